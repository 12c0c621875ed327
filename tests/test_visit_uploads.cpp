#include "home_services_fixture.h"
#include "queue_entries.h"
#include "run_task.h"
#include "stand_in_upload_actions.h"
#include "stand_in_visit_actions.h"

#include "Bloc/home_screen_pc/pc_appointment_bloc.h"
#include "Models/new_patient.h"
#include "Services/request_timeouts.h"
#include "Services/build_config.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/offline_upload_run.h"
#include "Services/recordings_folder.h"
#include "Services/service_registry.h"
#include "Services/upload_workers.h"
#include "Views/home/appointment_card.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using test_support::runTask;

namespace {

const QString kRegister = QStringLiteral("addUnknownAppAudioContent");
const QString kUpload = QStringLiteral("addHSeekerAppAudioContent");

// The part order of an upload sent straight from a new-patient save; withFile appends the audio
// part. The picked-file row rotates the last name, dateTimeString, to the front.
const QStringList kRecordedOrder{
    "is_from",  "PatientName", "PatientTempId", "AppointmentId",   "ApptReason",        "txtFileName", "ApptTemplateId",
    "ApptDate", "ApptTime",    "txtAudioType",  "AppointmentType", "AppointmentTypeId", "age",         "genderTxt",
    "AudioId",  "fileSize",    "duration",      "ApptTemplateTxt", "dateTimeString"};
// The part order when a queue run uploads an entry that it registered itself.
const QStringList kQueueOrder{"is_from",         "PatientName",       "PatientTempId", "AppointmentId", "ApptReason",
                              "ApptTemplateId",  "ApptTemplateTxt",   "ApptDate",      "ApptTime",      "txtAudioType",
                              "AppointmentType", "AppointmentTypeId", "age",           "genderTxt",     "fileSize",
                              "duration",        "txtFileName",       "AudioId",       "dateTimeString"};
// The part order for a resumed save that is not completed: only ids and file facts, none of the
// patient's details.
const QStringList kPausedOrder{"is_from", "PatientTempId", "AppointmentId", "txtFileName",   "txtAudioType",
                               "AudioId", "fileSize",      "duration",      "dateTimeString"};
// The queue's order without the visit's details.
const QStringList kPausedQueueOrder{"is_from",  "PatientTempId", "AppointmentId", "txtAudioType",  "fileSize",
                                    "duration", "txtFileName",   "AudioId",       "dateTimeString"};
// The part order of a direct visit upload. audioFile is already last here, so this list is used
// without withFile.
const QStringList kDirectOrder{"fileSize",  "duration", "txtFileName",   "txtAudioType", "ApptDate", "ApptTime",
                               "PatientId", "DEF",      "AppointmentId", "AudioId",      "is_from",  "audioFile"};

// Takes the list by value, so the shared constants stay unchanged; returns the names with the file
// part last.
QStringList withFile(QStringList names) {
    names.append(QStringLiteral("audioFile"));
    return names;
}

// The stand-in with the upload actions, a signed-in online session and the store open.
class UploadsFixture {
public:
    UploadsFixture() {
        installUploadActions(m_home.server());
        uploads().setTranscriptionDelay(std::chrono::milliseconds(0));
    }

    StandInServer& server() { return m_home.server(); }
    StandInUploads& uploads() { return standInUploads(m_home.server()); }
    StandInHome& home() { return m_home.home(); }
    // The session and the queue come from the service registry, so they are the objects whose
    // state the controller and workers change and the tests read back.
    LocalDatas& session() { return getIt<LocalDatas>(); }
    PendingUploadQueue& queue() { return getIt<HiveServices>().pendingUploads(); }
    const test_support::RecordingUserMessages& messages() { return m_home.protocol().messages(); }

    // A recording the app made, in its private folder.
    QString recording(const QString& name, qint64 size = 4096) {
        // createFile yields nullopt when the folder cannot hold the file; nothing in a test can go
        // on without it, so this aborts.
        const std::optional<QString> path = RecordingsFolder::createFile(name);
        if (!path)
            qFatal("no recording file");
        fill(*path, size);
        return *path;
    }
    // A file the provider picked, outside the app's folders.
    QString picked(const QString& name) {
        // mkpath creates the picked subfolder under the protocol's temporary folder if it is
        // missing. Picked files are always 2048 bytes.
        QDir(m_home.protocol().temporaryFolder()).mkpath(QStringLiteral("picked"));
        const QString path = m_home.protocol().temporaryFolder() + QStringLiteral("/picked/") + name;
        fill(path, 2048);
        return path;
    }

    QStringList partNames(const StandInRequest& request) { return request.partNames(); }

private:
    // Writes size bytes of 'a' in blocks of up to 1 MiB, and the last write is cut to the
    // remainder. For example, 4096 gives one write of 4096 bytes, 30 MiB gives 30 full blocks, and
    // 0 leaves an empty file.
    static void fill(const QString& path, qint64 size) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a sample recording");
        const QByteArray block(1 << 20, 'a');
        for (qint64 written = 0; written < size; written += block.size())
            file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }

    test_support::HomeServicesFixture m_home;
};

// The name is lower case on purpose: the tests expect "Grace hopper" on the server, so the code
// under test capitalises the first letter. The age of "0" is sent empty for a new visit, but as
// "0" for a resumed completed one.
AddPatient form() {
    AddPatient patient;
    patient.patientName = QStringLiteral("grace hopper");
    patient.txtGender = QStringLiteral("Female");
    patient.txtAppTime = QStringLiteral("10:15");
    patient.txtAppReason = QStringLiteral("follow-up");
    patient.txtPatientType = QStringLiteral("New Patient");
    patient.txtage = QStringLiteral("0");
    patient.apptTemplateId = QStringLiteral("12");
    patient.apptTemplateTxt = QStringLiteral("SOAP");
    return patient;
}

// A queued recording as an offline save leaves it.
UploadAudioModel entry(const QString& name, const QString& path, bool picked = false) {
    UploadAudioModel model = test_support::queueEntry(name, path, picked);
    model.txtAppTime = QStringLiteral("10:15");
    model.selDate = QStringLiteral("2025-03-12");
    return model;
}

// The process's resident memory in kB.
qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Waits until the uploads the session knows of have all ended.
bool settled(LocalDatas& session) {
    return session.uploadingIds.isEmpty();
}

} // namespace

class TestVisitUploads : public QObject {
    Q_OBJECT

private slots:
    // Every way a new-patient save can go, from what the controller sends to what it leaves behind.
    void saveAppointmentPaths_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("dictate");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("registrationStatus"); // 0: answered normally
        QTest::addColumn<int>("uploadStatus");
        QTest::addColumn<QString>("kind");      // the registration's kind; empty: no registration
        QTest::addColumn<QStringList>("parts"); // the upload's parts; empty: no upload
        QTest::addColumn<QString>("isFrom");
        QTest::addColumn<QString>("age");
        // How many entries the pending queue must hold afterwards; offlineAudioCount must match
        // it.
        QTest::addColumn<int>("queued");
        // Whether the queued entry carries an audioId, meaning the registration had succeeded
        // before the upload failed.
        QTest::addColumn<bool>("queuedWithIds");
        // Whether the source file still exists after the save has settled.
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<bool>("markedFailed");

        QTest::newRow("online new recording: registered, uploaded, deleted")
            << true << false << false << false << true << 0 << 0 << "Record" << withFile(kRecordedOrder)
            << "DirectVisit"
            << "" << 0 << false << false << false;
        // A picked file is registered with kind "upload" and is never deleted. Its parts are
        // kRecordedOrder with the last name, dateTimeString, moved to the front.
        QTest::newRow("online picked file: kind upload, time first, kept")
            << true << false << true << false << true << 0 << 0 << "upload"
            << withFile(QStringList{"dateTimeString"} + kRecordedOrder.mid(0, kRecordedOrder.size() - 1))
            << "DirectVisit"
            << "" << 0 << false << true << false;
        // A dictation that is not completed goes out with is_from "audio_not_clear_pause" and is
        // still deleted after it is accepted.
        QTest::newRow("online new dictation, paused") << true << false << false << true << false << 0 << 0 << "Dictate"
                                                      << withFile(kRecordedOrder) << "audio_not_clear_pause"
                                                      << "" << 0 << false << false << false;
        // pausedData is set, so no registration is sent. The full field list goes out, with age as
        // "0".
        QTest::newRow("online resumed, completed: no registration, all fields")
            << true << true << false << false << true << 0 << 0 << "" << withFile(kRecordedOrder) << "DirectVisit"
            << "0" << 0 << false << false << false;
        // Resumed but not completed: kPausedOrder and is_from "DirectVisit_pause".
        QTest::newRow("online resumed, paused: details left out")
            << true << true << false << false << false << 0 << 0 << "" << withFile(kPausedOrder) << "DirectVisit_pause"
            << "" << 0 << false << false << false;
        // Offline nothing is sent. The entry is queued without ids, and the recording stays for
        // the later run.
        QTest::newRow("offline: queued without ids")
            << false << false << false << false << true << 0 << 0 << "" << QStringList() << ""
            << "" << 1 << false << true << false;
        QTest::newRow("offline resumed: queued with its ids")
            << false << true << false << false << true << 0 << 0 << "" << QStringList() << ""
            << "" << 1 << true << true << false;
        // A failed registration leaves no ids to upload to, so the entry is queued bare and is not
        // marked failed.
        QTest::newRow("registration fails: queued, not dropped")
            << true << false << false << false << true << 500 << 0 << "Record" << QStringList() << ""
            << "" << 1 << false << true << false;
        // The registration succeeded, so the queued entry keeps its ids and its appointment lands
        // in failedUploadIds for the card.
        QTest::newRow("upload refused: queued with its ids, card says so")
            << true << false << false << false << true << 0 << 500 << "Record" << withFile(kRecordedOrder)
            << "DirectVisit"
            << "" << 1 << true << true << true;
    }
    void saveAppointmentPaths() {
        QFETCH(bool, online);
        QFETCH(bool, paused);
        QFETCH(bool, picked);
        QFETCH(bool, dictate);
        QFETCH(bool, completed);
        QFETCH(int, registrationStatus);
        QFETCH(int, uploadStatus);
        QFETCH(QString, kind);
        QFETCH(QStringList, parts);
        QFETCH(QString, isFrom);
        QFETCH(QString, age);
        QFETCH(int, queued);
        QFETCH(bool, queuedWithIds);
        QFETCH(bool, fileKept);
        QFETCH(bool, markedFailed);

        UploadsFixture f;
        // isInternetOn decides whether the save sends at once or queues the recording.
        f.session().isInternetOn = online;
        if (registrationStatus)
            f.server().setFault(kRegister, StandInFault::withStatus(registrationStatus));
        if (uploadStatus)
            f.server().setFault(kUpload, StandInFault::withStatus(uploadStatus));
        const QString path =
            picked ? f.picked(QStringLiteral("visit.mp3")) : f.recording(QStringLiteral("audio-1.m4a"));
        // The spy is made before the save so that no change of the watch is missed; it is checked
        // only for rows that queue.
        QSignalSpy watched(&f.session().uploadsWatch(), &UploadsWatch::changed);

        PcAppointmentBloc bloc;
        // The save is added while the controller shows the appointment; this check proves that
        // state before the save.
        bloc.add(ShowAppointment{{}, path, completed, QStringLiteral("0:01:10")});
        QVERIFY(std::holds_alternative<PcShowAppointment>(bloc.state()));
        SaveAppointment save;
        save.path = path;
        save.audioCompleted = completed;
        save.addPatient = form();
        save.isUpload = picked;
        save.isDictate = dictate;
        save.txtFileLength = QStringLiteral("0:01:10");
        // The second and third values return in the upload as AppointmentId "177" and AudioId
        // "1077".
        if (paused)
            save.pausedData = PausedData{QStringLiteral("p77"), QStringLiteral("177"), QStringLiteral("1077")};
        bloc.add(save);
        // The controller is already loading when add returns; the network work goes on in the
        // event loop and is awaited below.
        QVERIFY(std::holds_alternative<PcAppointmentLoading>(bloc.state()));

        // When an upload is expected, the test waits for it to reach the server first, so the
        // settled check cannot pass before the upload has begun.
        if (!parts.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(kUpload), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(f.session()), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(f.queue().getPendingUploadAudios().size(), qsizetype(queued), 5000);
        // The pending count follows once the entry is on the disk.
        QTRY_COMPARE_WITH_TIMEOUT(f.session().offlineAudioCount, queued, 5000);

        // Exactly one registration is expected whenever kind is set. Its txtAudioType is the kind:
        // "Record", "Dictate", or "upload" for a picked file.
        QCOMPARE(f.server().countFor(kRegister), kind.isEmpty() ? 0 : 1);
        if (!kind.isEmpty())
            QCOMPARE(f.server().lastRequestFor(kRegister)->field(QStringLiteral("txtAudioType")), kind);
        QCOMPARE(f.server().countFor(kUpload), parts.isEmpty() ? 0 : 1);
        if (!parts.isEmpty()) {
            const StandInRequest upload = *f.server().lastRequestFor(kUpload);
            QCOMPARE(upload.partNames(), parts);
            QCOMPARE(upload.field(QStringLiteral("is_from")), isFrom);
            QCOMPARE(upload.header("Authorization"), QByteArray("Bearer") + test_support::HomeServicesFixture::kToken);
            // The upload's own audio type is only ever "Record" or "Dictate", even for a picked
            // file.
            QCOMPARE(upload.field(QStringLiteral("txtAudioType")), dictate ? QString("Dictate") : QString("Record"));
            const StandInPart* file = upload.part(QStringLiteral("audioFile"));
            // The file part is named with the .mp3 txtFileName, even though the recording on disk
            // is .m4a.
            QVERIFY(file->fileName->endsWith(QLatin1String(".mp3")));
            QCOMPARE(*file->fileName, upload.field(QStringLiteral("txtFileName")));
            // When the recording was deleted after the upload, the body sent must have been its
            // full 4096 bytes; when the file remains, the size is not checked.
            QCOMPARE(file->data.size(), QFileInfo(path).exists() || fileKept ? file->data.size() : 4096);
            if (parts.contains(QStringLiteral("age")))
                QCOMPARE(upload.field(QStringLiteral("age")), age);
            // A resumed save takes its ids from pausedData. A new one carries the patient name
            // with its first letter raised.
            if (paused) {
                QCOMPARE(upload.field(QStringLiteral("AppointmentId")), QStringLiteral("177"));
                QCOMPARE(upload.field(QStringLiteral("AudioId")), QStringLiteral("1077"));
            } else {
                QCOMPARE(upload.field(QStringLiteral("PatientName")), QStringLiteral("Grace hopper"));
            }
        }
        // Recordings are kept for picked files, for offline saves and for any failure, and are
        // deleted only after an accepted upload.
        QCOMPARE(QFileInfo::exists(path), fileKept);
        QCOMPARE(f.session().offlineAudioCount, queued);
        QCOMPARE(f.session().failedUploadIds.isEmpty(), !markedFailed);
        QVERIFY(f.session().uploadingIds.isEmpty());
        if (queued) {
            const UploadAudioModel entry = f.queue().getPendingUploadAudios().constFirst();
            QCOMPARE(entry.recordedPath, std::optional(path));
            QCOMPARE(!entry.audioId.isEmpty(), queuedWithIds);
            QCOMPARE(entry.exsistingAppointment, paused);
            // Without ids the file name is still 19 characters, the length of a stem like
            // "2024_03_05_14_07_09"; the ids and ".mp3" are joined to it at upload time.
            if (!queuedWithIds)
                QCOMPARE(entry.txtFileName->size(), qsizetype(19)); // the bare stem
            QVERIFY(!watched.isEmpty());
        }
    }

    // A file gone before the save: nothing is sent or queued, and the provider is told.
    void saveWithMissingFileSaysSo() {
        // The file is removed after it is created, so both the save and the direct upload find it
        // missing. Both refusals are compared right away, so each is issued while add runs.
        UploadsFixture f;
        PcAppointmentBloc bloc;
        SaveAppointment save;
        save.path = f.recording(QStringLiteral("audio-2.m4a"));
        save.addPatient = form();
        QFile::remove(save.path);
        bloc.add(save);
        DirectVisitUpload direct;
        direct.path = save.path;
        // An audio id is set so that the missing file, not a missing id, is the reason for the
        // refusal.
        direct.appointment.audioId = QStringLiteral("900");
        bloc.add(direct);
        QCOMPARE(f.messages().refusals,
                 QStringList({PcAppointmentBloc::kFileMissing, PcAppointmentBloc::kFileMissing}));
        QCOMPARE(f.server().countFor(kRegister), 0);
        QVERIFY(f.queue().getPendingUploadAudios().isEmpty());
        QVERIFY(f.session().uploadingIds.isEmpty());
    }

    void directVisitUpload_data() {
        QTest::addColumn<QString>("audioId");
        QTest::addColumn<QString>("bodyStatus"); // the upload's answer; empty: success
        QTest::addColumn<int>("uploads");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("message");
        QTest::newRow("with an audio id") << "905"
                                          << "" << 1 << false << "";
        // Without an audio id no upload job starts, nothing is marked as uploading, and the
        // provider gets kNoAudioId.
        QTest::newRow("without an audio id: no job") << ""
                                                     << "" << 0 << false << QString(PcAppointmentBloc::kNoAudioId);
        // The upload is answered but refused in its body, so the entry is queued with the
        // appointment's ids.
        QTest::newRow("refused in the body: queued with its ids") << "905"
                                                                  << "fail" << 1 << true << "";
    }
    void directVisitUpload() {
        QFETCH(QString, audioId);
        QFETCH(QString, bodyStatus);
        QFETCH(int, uploads);
        QFETCH(bool, queued);
        QFETCH(QString, message);

        UploadsFixture f;
        if (!bodyStatus.isEmpty())
            f.uploads().setUploadBodyStatus(bodyStatus);
        const QString path = f.recording(QStringLiteral("audio-3.m4a"));
        AppointmentDetails appointment;
        appointment.bookingappointment_id = QStringLiteral("105");
        appointment.patient_id = QStringLiteral("p105");
        appointment.appDate = QStringLiteral("03/12/2025");
        appointment.start_time = QStringLiteral("09:30 AM");
        if (!audioId.isEmpty())
            appointment.audioId = audioId;

        PcAppointmentBloc bloc;
        bloc.add(DirectVisitUpload{{}, path, false, appointment, true, QStringLiteral("0:02:00")});
        // The booking id enters uploadingIds as soon as add returns, before any answer arrives.
        QCOMPARE(f.session().uploadingIds, uploads ? QStringList{"105"} : QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(settled(f.session()), 5000);
        QCOMPARE(f.server().countFor(kUpload), uploads);
        QCOMPARE(f.messages().refusals, message.isEmpty() ? QStringList() : QStringList{message});
        // A direct visit upload keeps its recording in every case, including success.
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(f.queue().getPendingUploadAudios().size(), qsizetype(queued ? 1 : 0));
        if (uploads) {
            const StandInRequest upload = *f.server().lastRequestFor(kUpload);
            QCOMPARE(upload.partNames(), kDirectOrder);
            QCOMPARE(upload.header("Authorization"), QByteArray("Bearer ") + test_support::HomeServicesFixture::kToken);
            // The appointment's "03/12/2025" and "09:30 AM" are sent as "2025-03-12" and "09:30".
            QCOMPARE(upload.field(QStringLiteral("ApptDate")), QStringLiteral("2025-03-12"));
            QCOMPARE(upload.field(QStringLiteral("ApptTime")), QStringLiteral("09:30"));
            QCOMPARE(upload.field(QStringLiteral("is_from")), QStringLiteral("DirectVisit_pause"));
            QCOMPARE(upload.field(QStringLiteral("txtAudioType")), QStringLiteral("Dictate"));
            // txtFileName ends with "_", the booking id and the patient id, then ".mp3":
            // "_105p105.mp3" is its last 12 characters.
            QCOMPARE(upload.field(QStringLiteral("txtFileName")).right(12), QStringLiteral("_105p105.mp3"));
            // Unlike txtFileName, the file part keeps the recording's own name and an audio/mp4
            // type.
            QCOMPARE(upload.part(QStringLiteral("audioFile"))->fileName, std::optional<QString>("audio-3.m4a"));
            QCOMPARE(upload.part(QStringLiteral("audioFile"))->contentType, QByteArray("audio/mp4"));
        }
        if (queued) {
            const UploadAudioModel entry = f.queue().getPendingUploadAudios().constFirst();
            QCOMPARE(entry.appointment_id, std::optional<QString>("105"));
            QCOMPARE(entry.audioId, audioId);
            QVERIFY(entry.exsistingAppointment);
            QCOMPARE(f.session().failedUploadIds, QStringList{"105"});
            // The retry sends no patient details it does not have.
            f.uploads().setUploadBodyStatus(std::nullopt);
            QVERIFY(runTask(runOfflineUploads()));
            QCOMPARE(f.server().countFor(kRegister), 0);
            QCOMPARE(f.server().lastRequestFor(kUpload)->partNames(), withFile(kPausedQueueOrder));
            QVERIFY(f.queue().getPendingUploadAudios().isEmpty());
            QVERIFY(f.session().failedUploadIds.isEmpty());
        }
    }

    // One run over a queue of one entry of each kind: what is sent, what stays and what is deleted.
    void queueRun_data() {
        QTest::addColumn<QString>("entryKind");
        // A change made to the server or session after the entry is stored and before the run;
        // empty means none.
        QTest::addColumn<QString>("knob");
        QTest::addColumn<int>("registrations");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("fileExists");

        QTest::newRow("fresh: registered, uploaded, deleted") << "fresh"
                                                              << "" << 1 << 1 << false << false;
        QTest::newRow("with ids: not registered again") << "ids"
                                                        << "" << 0 << 1 << false << false;
        QTest::newRow("picked file: uploaded and kept") << "picked"
                                                        << "" << 1 << 1 << false << true;
        // The file is removed before the run, so the entry is neither registered nor uploaded and
        // stays queued.
        QTest::newRow("unreadable file: not registered, stays") << "unreadable"
                                                                << "" << 0 << 0 << true << false;
        // The registration is answered with empty ids, so there is nothing to upload to; the entry
        // and its file stay.
        QTest::newRow("registration without ids: stays") << "fresh"
                                                         << "noIds" << 1 << 0 << true << true;
        QTest::newRow("registration refused: stays") << "fresh"
                                                     << "register500" << 1 << 0 << true << true;
        QTest::newRow("upload refused: stays with its new ids") << "fresh"
                                                                << "upload500" << 1 << 1 << true << true;
        // A 201 answer counts as acceptance, the same as a normal success.
        QTest::newRow("upload answered 201: accepted") << "fresh"
                                                       << "upload201" << 1 << 1 << false << false;
        // Without a token the run sends nothing at all and leaves the entry untouched.
        QTest::newRow("no token: nothing sent, stays") << "fresh"
                                                       << "noToken" << 0 << 0 << true << true;
    }
    void queueRun() {
        QFETCH(QString, entryKind);
        QFETCH(QString, knob);
        QFETCH(int, registrations);
        QFETCH(int, uploads);
        QFETCH(bool, stays);
        QFETCH(bool, fileExists);

        UploadsFixture f;
        QString path = entryKind == QLatin1String("picked") ? f.picked(QStringLiteral("a.mp3"))
                                                            : f.recording(QStringLiteral("audio-4.m4a"));
        UploadAudioModel queued = entry(QStringLiteral("Ada"), path, entryKind == "picked");
        if (entryKind == QLatin1String("ids")) {
            queued.appointment_id = QStringLiteral("153");
            queued.patient_id = QStringLiteral("87");
            queued.audioId = QStringLiteral("1153");
            // A file name already set on an entry with ids is sent unchanged, as the check further
            // down shows.
            queued.txtFileName = QStringLiteral("2024_03_05_14_07_09_15387.mp3");
        }
        if (entryKind == QLatin1String("unreadable"))
            QFile::remove(path);
        // The store must finish and report true before the run is started.
        QVERIFY(*runTask(f.queue().storePendingUploadAudios(queued)));
        // The count is set by hand to match the stored entry; the run must leave it at 1 or 0
        // depending on whether the entry stays.
        f.session().offlineAudioCount = 1;
        if (knob == QLatin1String("noIds"))
            standInVisits(f.server()).setRegistration(StandInVisits::Registration::EmptyIds);
        if (knob == QLatin1String("register500"))
            f.server().setFault(kRegister, StandInFault::withStatus(500));
        if (knob == QLatin1String("upload500"))
            f.server().setFault(kUpload, StandInFault::withStatus(500));
        if (knob == QLatin1String("upload201"))
            f.server().setFault(kUpload, StandInFault::withStatus(201));
        if (knob == QLatin1String("noToken"))
            f.session().jwt.reset();

        QVERIFY(runTask(runOfflineUploads()));
        QCOMPARE(f.server().countFor(kRegister), registrations);
        QCOMPARE(f.server().countFor(kUpload), uploads);
        const QList<UploadAudioModel> left = f.queue().getPendingUploadAudios();
        QCOMPARE(left.size(), qsizetype(stays ? 1 : 0));
        QCOMPARE(f.session().offlineAudioCount, stays ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path), fileExists);
        // For an entry registered in this run, the file name joins the fixed stem, the new
        // AppointmentId and the PatientTempId. For example, ids 153 and 87 give
        // "2024_03_05_14_07_09_15387.mp3".
        if (uploads && entryKind != QLatin1String("ids")) {
            const StandInRequest upload = *f.server().lastRequestFor(kUpload);
            QCOMPARE(upload.partNames(), withFile(kQueueOrder));
            QCOMPARE(upload.header("Authorization"), QByteArray("Bearer") + test_support::HomeServicesFixture::kToken);
            const QString id = upload.field(QStringLiteral("AppointmentId"));
            QCOMPARE(upload.field(QStringLiteral("txtFileName")), QStringLiteral("2024_03_05_14_07_09_") + id +
                                                                      upload.field(QStringLiteral("PatientTempId")) +
                                                                      QStringLiteral(".mp3"));
            QCOMPARE(upload.field(QStringLiteral("dateTimeString")), QStringLiteral("2025-03-12 10:15:00"));
        }
        if (entryKind == QLatin1String("ids"))
            QCOMPARE(f.server().lastRequestFor(kUpload)->field(QStringLiteral("txtFileName")),
                     QStringLiteral("2024_03_05_14_07_09_15387.mp3"));
        // After the failed upload, the entry keeps the ids from its registration. The total
        // registration count stays at 1 across both runs, which shows the retry did not register
        // again.
        if (knob == QLatin1String("upload500")) {
            // The visit it created is kept: the next run uploads to it without registering again.
            QVERIFY(!left.constFirst().audioId.isEmpty());
            f.server().clearFaults();
            QVERIFY(runTask(runOfflineUploads()));
            QCOMPARE(f.server().countFor(kRegister), 1);
            QVERIFY(f.queue().getPendingUploadAudios().isEmpty());
            QVERIFY(!QFileInfo::exists(path));
        }
    }

    // True, false, true: the first and third leave with their recordings; the second stays where it was.
    void queueAppliesOutcomesByEntry() {
        UploadsFixture f;
        const QString first = f.recording(QStringLiteral("audio-5.m4a"));
        const QString second = f.recording(QStringLiteral("audio-6.m4a"));
        const QString third = f.recording(QStringLiteral("audio-7.m4a"));
        // Only the second recording is missing, so only its entry fails. The count must drop from
        // 3 to 1, and B must be the entry that is left.
        QFile::remove(second);
        for (const auto& [name, path] : {std::pair{"A", first}, std::pair{"B", second}, std::pair{"C", third}})
            QVERIFY(*runTask(f.queue().storePendingUploadAudios(entry(name, path))));
        f.session().offlineAudioCount = 3;
        QVERIFY(runTask(runOfflineUploads()));
        const QList<UploadAudioModel> left = f.queue().getPendingUploadAudios();
        QCOMPARE(left.size(), qsizetype(1));
        QCOMPARE(left.constFirst().patientName, QStringLiteral("B"));
        QCOMPARE(f.session().offlineAudioCount, 1);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(!QFileInfo::exists(third));
    }

    // Triggers during a run: the run does not start twice, and one more run follows for what came meanwhile.
    void twoTriggersGiveOneRunThenOneMore() {
        UploadsFixture f;
        QVERIFY(*runTask(f.queue().storePendingUploadAudios(
            entry(QStringLiteral("A"), f.recording(QStringLiteral("audio-8.m4a"))))));
        f.session().offlineAudioCount = 1;
        // Holding the registration stops the first run partway, so the later triggers arrive while
        // it is still going.
        f.server().hold(kRegister);
        QSignalSpy held(&f.server(), &StandInServer::requestHeld);
        startUploadOfflineAudios();
        QTRY_COMPARE_WITH_TIMEOUT(f.server().heldCount(kRegister), 1, 5000);
        startUploadOfflineAudios();
        startUploadOfflineAudios();
        // Saved offline while the run is under way.
        QVERIFY(*runTask(f.queue().storePendingUploadAudios(
            entry(QStringLiteral("B"), f.recording(QStringLiteral("audio-9.m4a"))))));
        f.session().offlineAudioCount = 2;
        // Still one held registration after the two extra triggers: no second run started
        // alongside the first.
        QCOMPARE(f.server().heldCount(kRegister), 1);
        f.server().releaseAll(kRegister);
        // Waits until the queue is empty and no run is going, which needs the follow-up run that
        // handles B.
        QTRY_VERIFY_WITH_TIMEOUT(f.queue().getPendingUploadAudios().isEmpty() && !f.queue().isRunning(), 5000);
        QCOMPARE(f.server().countFor(kRegister), 2);
        QCOMPARE(f.server().countFor(kUpload), 2);
        // A is uploaded by the first run and B by the follow-up, in that order.
        QCOMPARE(f.server().requestsFor(kUpload).at(0).field(QStringLiteral("PatientName")), QStringLiteral("A"));
        QCOMPARE(f.server().requestsFor(kUpload).at(1).field(QStringLiteral("PatientName")), QStringLiteral("B"));
        QCOMPARE(f.session().offlineAudioCount, 0);
    }

    // Two saves in a row: each upload's answer goes to its own appointment, and the card follows both.
    void overlappingUploadsEachClearTheirOwnId() {
        UploadsFixture f;
        // Holding uploads keeps both jobs in flight at once, so their answers can be released in
        // any order.
        f.server().hold(kUpload);
        for (const char* id : {"201", "202"}) {
            UploadAudioModel model =
                entry(QStringLiteral("N") + id, f.recording(QStringLiteral("audio-%1.m4a").arg(id)));
            model.appointment_id = QString::fromLatin1(id);
            model.patient_id = QStringLiteral("p");
            model.audioId = QStringLiteral("a");
            handOverUpload(model);
        }
        // Both appointment ids are marked as uploading as soon as handOverUpload returns.
        QCOMPARE(f.session().uploadingIds, QStringList({"201", "202"}));
        QTRY_COMPARE_WITH_TIMEOUT(f.server().heldCount(kUpload), 2, 5000);
        // The later save's answer first; the slot held its model and is cleared with it.
        const QList<StandInRequest> arrived = f.server().requestsFor(kUpload);
        // The index of the 202 request among the held ones: 0 if it arrived first, otherwise 1.
        const int later = arrived.at(0).field(QStringLiteral("AppointmentId")) == QLatin1String("202") ? 0 : 1;
        QVERIFY(f.server().release(kUpload, later));
        // Answering 202 clears only its own id, while 201 is still held.
        QTRY_COMPARE_WITH_TIMEOUT(f.session().uploadingIds, QStringList({"201"}), 5000);
        QVERIFY(!f.session().uploadAudioModel);
        f.server().releaseAll(kUpload);
        QTRY_VERIFY_WITH_TIMEOUT(settled(f.session()), 5000);
        QVERIFY(!f.session().uploadAudioModel);
    }

    // The card shows the upload's progress while it goes and says when it failed.
    void cardFollowsItsUpload() {
        UploadsFixture f;
        AppointmentDetails appointment;
        appointment.bookingappointment_id = QStringLiteral("301");
        // The card is built while its booking id is uploading, so it shows a progress bar starting
        // at 0.
        f.session().uploadingIds = {QStringLiteral("301")};
        AppointmentCard uploading(appointment);
        auto* bar = uploading.findChild<QProgressBar*>(QStringLiteral("cardUploadProgressBar"));
        QVERIFY(bar);
        QCOMPARE(bar->value(), 0);
        f.session().uploadPercent.insert(QStringLiteral("301"), 42);
        // The bar reads the session's percentage for its id when the change is announced, so 42
        // shows only after the notify call.
        f.session().notifyUploadsChanged();
        QCOMPARE(bar->value(), 42);

        f.session().uploadingIds.clear();
        f.session().failedUploadIds = {QStringLiteral("301")};
        // The second card is built with the id failed and not uploading, so it shows the failure
        // label instead of a bar.
        AppointmentCard failed(appointment);
        QVERIFY(!failed.findChild<QProgressBar*>(QStringLiteral("cardUploadProgressBar")));
        auto* label = failed.findChild<QLabel*>(QStringLiteral("cardUploadFailedLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Upload failed; it will be retried"));
    }

    // File names reach the server as one parameter whatever characters they hold.
    void multipartFileNamesAreEscaped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sent");
        // A quote becomes %22 and a backslash becomes %5C. Carriage return and line feed are
        // dropped, so a name cannot start a header line. Plain names pass unchanged.
        QTest::newRow("quote") << "a\"b.mp3" << QByteArray("a%22b.mp3");
        QTest::newRow("backslash") << "a\\b.mp3" << QByteArray("a%5Cb.mp3");
        QTest::newRow("line break") << "a\r\nX-Evil: 1.mp3" << QByteArray("aX-Evil: 1.mp3");
        QTest::newRow("plain") << "2024_03_05_14_07_09_15387.mp3" << QByteArray("2024_03_05_14_07_09_15387.mp3");
    }
    void multipartFileNamesAreEscaped() {
        QFETCH(QString, name);
        QFETCH(QByteArray, sent);
        // The escaping is checked directly first, then through a real upload below.
        QCOMPARE(dispositionValue(name), sent);

        UploadsFixture f;
        UploadAudioModel model = entry(QStringLiteral("Ada"), f.recording(QStringLiteral("audio-10.m4a")));
        model.txtFileName = name;
        // The token "t" is passed straight to the worker, which yields true once the upload is
        // accepted.
        QCOMPARE(runTask(upload_workers::uploadAudioAlone(model, QStringLiteral("t"))), std::optional(true));
        const StandInRequest upload = *f.server().lastRequestFor(kUpload);
        QVERIFY(!upload.multipartBroken);
        QCOMPARE(upload.part(QStringLiteral("audioFile"))->fileName, std::optional(QString::fromUtf8(sent)));
        QCOMPARE(upload.part(QStringLiteral("audioFile"))->contentType, QByteArray("application/octet-stream"));
        QVERIFY(!upload.hasHeader("X-Evil"));
    }

    // A long recording goes out as it is read from disk: the app's memory does not grow by the file's size.
    // The stand-in runs as a process of its own here, since it keeps each body it receives.
    void longRecordingStreamsFromDisk() {
        UploadsFixture f;
        // On a busy machine the other process can go quiet for seconds while it takes in 30 MB.
        RequestTimeouts::setForTests(std::chrono::seconds(2), std::chrono::seconds(30));
        QProcess server;
        server.start(QStringLiteral(NOTEWISE_STAND_IN_EXE), {QStringLiteral("--port"), QStringLiteral("0"),
                                                             QStringLiteral("--record-limit"), QStringLiteral("0")});
        QVERIFY(server.waitForStarted(10000));
        QByteArray out;
        // Reads standard output until the first full line, or until 10 seconds pass with no
        // output.
        while (!out.contains('\n') && server.waitForReadyRead(10000))
            out += server.readAllStandardOutput();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("listening on (\\S+)")).match(QString::fromUtf8(out));
        QVERIFY(match.hasMatch());
        BuildConfig config = BuildConfig::current();
        config.apiBaseUrl = QUrl(match.captured(1));
        BuildConfig::setForTests(config);

        constexpr qint64 kBytes = 30LL * 1024 * 1024;
        UploadAudioModel model = entry(QStringLiteral("Ada"), f.recording(QStringLiteral("audio-long.m4a"), kBytes));
        model.appointment_id = QStringLiteral("1");
        const qint64 before = residentKb();
        QVERIFY(before > 0);
        qint64 peak = before;
        QTimer sampler;
        // Samples resident memory every millisecond whenever the event loop runs during the
        // upload; the final sample below also covers the end.
        QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = std::max(peak, residentKb()); });
        sampler.start(1);
        const std::optional<bool> uploaded =
            runTask(upload_workers::uploadAudioAlone(model, QStringLiteral("t")), std::chrono::seconds(60));
        sampler.stop();
        peak = std::max(peak, residentKb());
        // The process is stopped before the checks, since a failing check returns from the test.
        server.kill();
        server.waitForFinished(5000);
        QCOMPARE(uploaded, std::optional(true));
        // A whole-file read, or a body built in memory, would add at least 30 MB.
        QVERIFY2(peak - before < 12 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(peak - before)));
    }

    // A new visit's upload is accepted, and a little later the server's row says its note is ready.
    void acceptedUploadBecomesANote() {
        UploadsFixture f;
        // The 50 ms delay puts the note's readiness after the upload's answer, so the spy made
        // after the save still catches it.
        f.uploads().setTranscriptionDelay(std::chrono::milliseconds(50));
        PcAppointmentBloc bloc;
        SaveAppointment save;
        save.path = f.recording(QStringLiteral("audio-11.m4a"));
        save.audioCompleted = true;
        save.addPatient = form();
        bloc.add(save);
        QSignalSpy ready(&f.uploads(), &StandInUploads::noteReady);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 5000);
        const QString id = ready.at(0).at(0).toString();
        const QJsonObject row = *f.home().appointment(id);
        QCOMPARE(row.value(QLatin1StringView("status")).toString(), QStringLiteral("1"));
        QCOMPARE(row.value(QLatin1StringView("patient_name")).toString(), QStringLiteral("Grace hopper"));
    }
};

// QTEST_MAIN supplies the application and main, and the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestVisitUploads)
#include "test_visit_uploads.moc"
