/*
 * Runs the three upload jobs and the UI-side entry points that apply their answers to the session
 * record. handOverUpload fills the session's current-upload slot and starts
 * callOnlineUploadIsolate. That job copies the slot, posts the file with audioFields and, on
 * failure, hands its copy to keepForRetry, which marks the card failed and stores the model
 * through queueUpload. callUploadInIsolated does the same for a direct-visit job, turning it into
 * a queue entry with retryEntry. pendingUploads walks queued entries, registering those without
 * ids before uploading, and returns one outcome per entry. The shared state is the LocalDatas
 * session: uploadingIds, uploadPercent, failedUploadIds, the slot and offlineAudioCount.
 */
#include "Services/upload_workers.h"

#include "Services/dio_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/recordings_folder.h"
#include "Services/service_registry.h"
#include "Services/url_genrator.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>

#include <cmath>

namespace {

// The action and module passed to URLGenrator::actionUrl; all three jobs post to the upload
// action, and only the queue posts to the registration action.
constexpr auto kUploadAction = "addHSeekerAppAudioContent";
constexpr auto kRegistrationAction = "addUnknownAppAudioContent";
constexpr auto kModule = "ParlixNotes";
// The wait startUploadDirectVisit takes through Delays::wait before it checks or sends anything.
constexpr std::chrono::seconds kDirectVisitDelay{5};

// Log tag shared by the jobs when a recording cannot be read; the text is logged as it stands.
const QString kThreadError = QStringLiteral("indpendent thread error");

// The current-recording and queue jobs send "Bearer" and the token without a blank; the direct-visit job
// sends one blank. The server takes both, so neither is changed.
RequestHeaders bearer(const QString& token, bool blank) {
    // Answers a single Authorization header with the token UTF-8 encoded, e.g. token "abc" gives
    // "Bearer abc" with blank set and "Bearerabc" without.
    return {{QByteArrayLiteral("Authorization"),
             (blank ? QByteArrayLiteral("Bearer ") : QByteArrayLiteral("Bearer")) + token.toUtf8()}};
}

// An absent optional reads as an empty string, so callers can test and concatenate without
// checking presence.
QString text(const std::optional<QString>& value) {
    return value.value_or(QString());
}

// An entry counts as registered only when all three ids are non-empty; an absent optional id
// counts as empty.
bool hasIds(const UploadAudioModel& entry) {
    return !text(entry.appointment_id).isEmpty() && !text(entry.patient_id).isEmpty() && !entry.audioId.isEmpty();
}

// False for an empty path, a directory, a missing file or one without read permission; every job
// checks this before making any request.
bool readable(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

// The audio kinds a recording or a picked file can be; a look-up in the system's type database would cost
// the event loop a few hundred milliseconds on its first use.
QByteArray contentTypeFor(const QString& fileName) {
    static const QHash<QString, QByteArray> known{
        {QStringLiteral("m4a"), QByteArrayLiteral("audio/mp4")},
        {QStringLiteral("mp4"), QByteArrayLiteral("audio/mp4")},
        {QStringLiteral("aac"), QByteArrayLiteral("audio/aac")},
        {QStringLiteral("mp3"), QByteArrayLiteral("audio/mpeg")},
        {QStringLiteral("wav"), QByteArrayLiteral("audio/x-wav")},
        {QStringLiteral("ogg"), QByteArrayLiteral("audio/ogg")},
    };
    // Looks up the lower-cased suffix, so "Note.M4A" gives audio/mp4; an unknown or missing suffix
    // gives application/octet-stream.
    return known.value(QFileInfo(fileName).suffix().toLower(), QByteArrayLiteral("application/octet-stream"));
}

// Wraps the path as the one multipart file part, named audioFile.
QList<MultipartFile> audioFilePart(const QString& path, const QString& fileName, const QByteArray& contentType) {
    return {MultipartFile{QStringLiteral("audioFile"), path, fileName, contentType}};
}

// A 200 whose body calls itself an error or a failure was not accepted: the recording must not be dropped.
bool refusedInBody(const HttpAnswer& answer) {
    // A missing or non-string status reads as empty, which is not a refusal; the comparison
    // ignores case, so "Error" and "FAIL" both refuse.
    const QString status = answer.json().toObject().value(QLatin1StringView("status")).toString();
    return status.compare(QLatin1String("error"), Qt::CaseInsensitive) == 0 ||
           status.compare(QLatin1String("fail"), Qt::CaseInsensitive) == 0;
}

// A successful result is accepted unless its body refuses it. A failed result is accepted only
// when any2xx is set and the failure is an HTTP-status error with a 2xx code such as 201; the
// current and direct jobs pass false, so for them only a successful result counts.
bool accepted(const ApiResult<HttpAnswer>& outcome, bool any2xx) {
    if (outcome)
        return !refusedInBody(outcome.value());
    const int status = outcome.error().httpStatus;
    return any2xx && outcome.error().kind == ApiError::Kind::HttpStatus && status >= 200 && status < 300;
}

// Percent reports for one appointment's card, only when the whole percent moves.
UploadProgress cardProgress(const QString& appointmentId) {
    // last starts at -1 so the first report always passes; the lambda is mutable so last persists
    // across calls of this one callback.
    return [appointmentId, last = -1](qint64 sent, qint64 total) mutable {
        // Integer division truncates, e.g. 1023 of 2048 bytes gives 49 while the log line below
        // shows 49.95%.
        const int percent = static_cast<int>(sent * 100 / total);
        toLog(QString::number(100.0 * static_cast<double>(sent) / static_cast<double>(total), 'f', 2) +
                  QLatin1Char('%'),
              QStringLiteral("Upload Progress: "));
        if (percent == last)
            return;
        last = percent;
        LocalDatas& session = getIt<LocalDatas>();
        // Only a card still listed as under way gets a percent, so a late report after
        // dropUnderWay does not bring back a finished card's entry.
        if (!session.uploadingIds.contains(appointmentId))
            return;
        session.uploadPercent.insert(appointmentId, percent);
        session.notifyUploadsChanged();
    };
}

// The ids the queue's registration gave; none when it gave no usable ones.
QCoro::Task<std::optional<UploadAudioModel>> registerEntry(UploadAudioModel entry, QString token) {
    OrderedJsonObject body;
    // A picked file registers as type "upload", whatever its stored txtAudioType says.
    body.insert(QStringLiteral("txtAudioType"), entry.is_upload ? QStringLiteral("upload") : text(entry.txtAudioType));
    body.insert(QStringLiteral("usrSysTime"), text(entry.txtAppTime));
    RequestOptions options;
    options.headers = bearer(token, false);
    options.contentType = QByteArrayLiteral("application/json");
    // The server may have created the visit although the answer was lost.
    options.repeatable = false;
    const ApiResult<HttpAnswer> answer = co_await getIt<DioServices>().postMethod(
        upload_workers::registrationUrl(), QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact), options);
    // Anything but a 200 counts as failed, other 2xx codes included, and the entry stays
    // unregistered.
    if (!answer || answer->statusCode != 200) {
        toLog(answer ? QString::number(answer->statusCode) : answer.error().message, QStringLiteral("Error is here "));
        co_return std::nullopt;
    }
    const QJsonObject data = answer->json().toObject().value(QLatin1StringView("data")).toObject();
    // Ids may arrive as JSON strings or numbers; a number is written as an integer, e.g. 1234.0
    // becomes "1234", and any other type gives an empty id that hasIds then rejects.
    const auto id = [&data](const char* key) {
        const QJsonValue value = data.value(QLatin1StringView(key));
        return value.isString() ? value.toString() : value.isDouble() ? QString::number(value.toInteger()) : QString();
    };
    entry.appointment_id = id("appointment_id");
    entry.patient_id = id("patient_id");
    entry.audioId = id("audioId");
    if (!hasIds(entry)) {
        toLog(QStringLiteral("the registration gave no usable ids"), QStringLiteral("Error is here "));
        co_return std::nullopt;
    }
    toLog(*entry.appointment_id, QStringLiteral("Appointment created => "));
    // The ids are appended to the name, e.g. "visit" with appointment 12 and patient 34 becomes
    // "visit_1234.mp3"; pendingUploads looks for this ".mp3" ending on entries that already carry
    // ids.
    entry.txtFileName =
        text(entry.txtFileName) + QLatin1Char('_') + *entry.appointment_id + *entry.patient_id + QStringLiteral(".mp3");
    co_return entry;
}

// removeOne drops one occurrence; the percent is cleared only when no other occurrence of the id
// remains, since handOverUpload appends the id on each hand-over.
void dropUnderWay(LocalDatas& session, const QString& appointmentId) {
    session.uploadingIds.removeOne(appointmentId);
    if (!session.uploadingIds.contains(appointmentId))
        session.uploadPercent.remove(appointmentId);
}

// A failed current or direct upload: the card says so and the recording waits in the queue with its ids.
QCoro::Task<> keepForRetry(UploadAudioModel model) {
    // The card leaves the under-way list and joins the failed list, without duplicates, before the
    // queue store is awaited, so the UI shows the failure even while storing is slow or refused.
    LocalDatas& session = getIt<LocalDatas>();
    const QString id = text(model.appointment_id);
    dropUnderWay(session, id);
    if (!session.failedUploadIds.contains(id))
        session.failedUploadIds.append(id);
    session.notifyUploadsChanged();
    toLog(QStringLiteral("Not uploaded"));
    co_await queueUpload(std::move(model));
}

// The queue entry a failed direct upload leaves: the appointment's ids, so the queue does not register it
// anew, and no patient details, which the queue then does not send.
UploadAudioModel retryEntry(const UploadDirectAppointment& job) {
    UploadAudioModel model;
    model.appointment_id = job.appointmentId;
    model.patient_id = job.patientId;
    model.audioId = job.audioId;
    model.fileSize = job.fileSize;
    // Split into the yyyy-MM-dd and HH:mm strings that audioFields joins into dateTimeString for
    // the queue upload.
    model.selDate = job.apptDateTime.toString(QStringLiteral("yyyy-MM-dd"));
    model.txtAppTime = job.apptDateTime.toString(QStringLiteral("HH:mm"));
    model.txtAudioPriority = QStringLiteral("0");
    model.txtAudioType = job.txtAudioType;
    model.txtFileLength = job.txtFileLength;
    model.txtFileName = job.txtFileName;
    model.recordedPath = job.recordedPath;
    // A file the provider picked is never deleted, also when its queue entry leaves.
    model.is_upload = !RecordingsFolder::holds(job.recordedPath);
    model.audioCompleted = job.audioCompleted;
    // With patientName left empty, this makes audioFields leave out the patient detail fields when
    // the queue retries the entry.
    model.exsistingAppointment = true;
    return model;
}

} // namespace

namespace upload_workers {

QUrl uploadUrl() {
    return URLGenrator::actionUrl(QLatin1StringView(kUploadAction), QLatin1StringView(kModule));
}

QUrl registrationUrl() {
    return URLGenrator::actionUrl(QLatin1StringView(kRegistrationAction), QLatin1StringView(kModule));
}

QList<MultipartText> audioFields(const UploadAudioModel& model, FieldOrder order) {
    // A completed recording wins over an existing appointment; when neither holds, is_from is
    // audio_not_clear_pause.
    QString isFrom = QStringLiteral("audio_not_clear_pause");
    if (model.audioCompleted)
        isFrom = QStringLiteral("DirectVisit");
    else if (model.exsistingAppointment)
        isFrom = QStringLiteral("DirectVisit_pause");
    // Each of the 19 names in the lists below has an entry here; the lists only decide which
    // fields are sent and in what order.
    const QHash<QString, QString> values{
        {QStringLiteral("is_from"), isFrom},
        {QStringLiteral("PatientName"), model.patientName},
        {QStringLiteral("PatientTempId"), text(model.patient_id)},
        {QStringLiteral("AppointmentId"), text(model.appointment_id)},
        {QStringLiteral("ApptReason"), text(model.reason)},
        {QStringLiteral("txtFileName"), text(model.txtFileName)},
        {QStringLiteral("ApptTemplateId"), text(model.apptTemplateId)},
        {QStringLiteral("ApptTemplateTxt"), text(model.apptTemplateTxt)},
        {QStringLiteral("ApptDate"), text(model.selDate)},
        {QStringLiteral("ApptTime"), text(model.txtAppTime)},
        {QStringLiteral("txtAudioType"), text(model.txtAudioType)},
        {QStringLiteral("AppointmentType"), model.patientType},
        {QStringLiteral("AppointmentTypeId"), QString()},
        {QStringLiteral("age"), model.age},
        {QStringLiteral("genderTxt"), text(model.txtGender)},
        {QStringLiteral("AudioId"), model.audioId},
        {QStringLiteral("fileSize"), text(model.fileSize)},
        {QStringLiteral("duration"), text(model.txtFileLength)},
        {QStringLiteral("dateTimeString"),
         text(model.selDate) + QLatin1Char(' ') + text(model.txtAppTime) + QStringLiteral(":00")},
    };
    // Holds the same names as queued in a different order; the fields go out in list order.
    static const QStringList recorded{QStringLiteral("is_from"),
                                      QStringLiteral("PatientName"),
                                      QStringLiteral("PatientTempId"),
                                      QStringLiteral("AppointmentId"),
                                      QStringLiteral("ApptReason"),
                                      QStringLiteral("txtFileName"),
                                      QStringLiteral("ApptTemplateId"),
                                      QStringLiteral("ApptDate"),
                                      QStringLiteral("ApptTime"),
                                      QStringLiteral("txtAudioType"),
                                      QStringLiteral("AppointmentType"),
                                      QStringLiteral("AppointmentTypeId"),
                                      QStringLiteral("age"),
                                      QStringLiteral("genderTxt"),
                                      QStringLiteral("AudioId"),
                                      QStringLiteral("fileSize"),
                                      QStringLiteral("duration"),
                                      QStringLiteral("ApptTemplateTxt"),
                                      QStringLiteral("dateTimeString")};
    static const QStringList queued{QStringLiteral("is_from"),
                                    QStringLiteral("PatientName"),
                                    QStringLiteral("PatientTempId"),
                                    QStringLiteral("AppointmentId"),
                                    QStringLiteral("ApptReason"),
                                    QStringLiteral("ApptTemplateId"),
                                    QStringLiteral("ApptTemplateTxt"),
                                    QStringLiteral("ApptDate"),
                                    QStringLiteral("ApptTime"),
                                    QStringLiteral("txtAudioType"),
                                    QStringLiteral("AppointmentType"),
                                    QStringLiteral("AppointmentTypeId"),
                                    QStringLiteral("age"),
                                    QStringLiteral("genderTxt"),
                                    QStringLiteral("fileSize"),
                                    QStringLiteral("duration"),
                                    QStringLiteral("txtFileName"),
                                    QStringLiteral("AudioId"),
                                    QStringLiteral("dateTimeString")};
    // The detail fields left out when dropDetails holds; is_from, the three ids, the file name,
    // audio type, size, duration and dateTimeString are sent in every case.
    static const QStringList dropped{QStringLiteral("PatientName"),       QStringLiteral("ApptReason"),
                                     QStringLiteral("ApptTemplateId"),    QStringLiteral("ApptDate"),
                                     QStringLiteral("ApptTime"),          QStringLiteral("AppointmentType"),
                                     QStringLiteral("AppointmentTypeId"), QStringLiteral("age"),
                                     QStringLiteral("genderTxt"),         QStringLiteral("ApptTemplateTxt")};

    QStringList names = order == FieldOrder::Queue ? queued : recorded;
    // For a picked file in the current-recording order, the last name, dateTimeString, moves to
    // the front.
    if (order == FieldOrder::CurrentRecording && model.is_upload)
        names.move(names.size() - 1, 0);
    // A paused part of an existing visit leaves the visit's details as they are; so does the retry of a
    // listed appointment's recording, which carries no patient details to send.
    const bool dropDetails = model.exsistingAppointment && (!model.audioCompleted || model.patientName.isEmpty());
    // Worked case: a paused part of an existing visit (exsistingAppointment set, audioCompleted
    // clear) sends 9 fields; a completed recording with a patient name sends all 19.
    QList<MultipartText> fields;
    for (const QString& name : std::as_const(names))
        if (!dropDetails || !dropped.contains(name))
            fields.append(MultipartText{name, values.value(name)});
    return fields;
}

QList<MultipartText> directVisitFields(const UploadDirectAppointment& job) {
    // The fields go out in this fixed order; DEF is always empty, and is_from has no
    // audio_not_clear_pause case here, unlike audioFields.
    return {
        {QStringLiteral("fileSize"), job.fileSize},
        {QStringLiteral("duration"), job.txtFileLength},
        {QStringLiteral("txtFileName"), job.txtFileName},
        {QStringLiteral("txtAudioType"), job.txtAudioType},
        {QStringLiteral("ApptDate"), job.apptDateTime.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("ApptTime"), job.apptDateTime.toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("PatientId"), job.patientId},
        {QStringLiteral("DEF"), QString()},
        {QStringLiteral("AppointmentId"), job.appointmentId},
        {QStringLiteral("AudioId"), job.audioId},
        {QStringLiteral("is_from"),
         job.audioCompleted ? QStringLiteral("DirectVisit") : QStringLiteral("DirectVisit_pause")},
    };
}

QCoro::Task<bool> uploadAudioAlone(UploadAudioModel model, QString token, UploadProgress progress) {
    toLog(text(model.appointment_id) + QLatin1Char(' ') + text(model.txtFileName),
          QStringLiteral("file recived from current doctor : file content => "));
    const QString path = text(model.recordedPath);
    if (!readable(path)) {
        toLog(QStringLiteral("the recording cannot be read"), kThreadError);
        co_return false;
    }
    const QList<MultipartText> fields = audioFields(model, FieldOrder::CurrentRecording);
    // The part is sent as application/octet-stream whatever the suffix, and under the model's
    // txtFileName rather than the file's own name, unlike the queue and direct jobs.
    QList<MultipartFile> files = audioFilePart(path, text(model.txtFileName), "application/octet-stream");
    const ApiResult<HttpAnswer> outcome =
        co_await HttpServices::postMultipart(uploadUrl(), bearer(token, false), fields, files, std::move(progress));
    if (!accepted(outcome, false)) {
        toLog(outcome ? QStringLiteral("refused in the answer") : outcome.error().message, QStringLiteral("error :"));
        co_return false;
    }
    toLog(QStringLiteral("accepted"), QStringLiteral("Upload API ended with this data >> "));
    // Only a recording made in the app is removed after acceptance; a picked file (is_upload)
    // stays where it is.
    if (!model.is_upload)
        RecordingsFolder::remove(path);
    co_return true;
}

QCoro::Task<QList<QueueEntryOutcome>> pendingUploads(QList<UploadAudioModel> entries, QString token) {
    toLog(QString::number(entries.size()), QStringLiteral("files are recived from main function : file length => "));
    QList<QueueEntryOutcome> outcomes;
    // The entries run one after another, each request awaited before the next starts, so the
    // outcomes match the input order.
    for (const UploadAudioModel& entry : std::as_const(entries)) {
        QueueEntryOutcome outcome;
        const QString path = text(entry.recordedPath);
        if (!readable(path)) {
            // Registering would only leave an empty visit on the server; the entry waits for its file.
            toLog(QStringLiteral("a queued recording cannot be read; it stays queued"), kThreadError);
            // This outcome has uploaded false and no registered entry, the same as a failed
            // registration below.
            outcomes.append(outcome);
            continue;
        }
        UploadAudioModel sent = entry;
        // An entry with ids is never registered again; only a name without the ".mp3" ending is
        // completed from its ids.
        if (hasIds(entry)) {
            if (!text(entry.txtFileName).endsWith(QLatin1String(".mp3")))
                sent.txtFileName =
                    uploadFileName(text(entry.txtFileName), text(entry.appointment_id), text(entry.patient_id));
        } else {
            std::optional<UploadAudioModel> registered = co_await registerEntry(entry, token);
            if (!registered) {
                outcomes.append(outcome);
                continue;
            }
            sent = *registered;
            // registered is set before the upload, so it is reported even when the upload fails,
            // and the new ids are not lost to a later run.
            outcome.registered = *registered;
        }
        // The part takes the name and suffix-based content type of the file on disk, while the
        // txtFileName field still carries the model's name.
        const QString fileName = QFileInfo(path).fileName();
        QList<MultipartFile> files = audioFilePart(path, fileName, contentTypeFor(fileName));
        const ApiResult<HttpAnswer> answer = co_await HttpServices::postMultipart(
            uploadUrl(), bearer(token, false), audioFields(sent, FieldOrder::Queue), files);
        // The queue accepts any 2xx; the other two jobs need a successful result.
        outcome.uploaded = accepted(answer, true);
        toLog(outcome.uploaded ? QStringLiteral("accepted") : QStringLiteral("Not uploaded"),
              QStringLiteral("Upload API ended with this data >> "));
        outcomes.append(outcome);
    }
    co_return outcomes;
}

QCoro::Task<bool> startUploadDirectVisit(UploadDirectAppointment job, QString token, UploadProgress progress) {
    // The wait comes first, so the readability check and the request both happen only after it.
    co_await Delays::wait(kDirectVisitDelay);
    toLog(job.appointmentId + QLatin1Char(' ') + job.txtFileName, QStringLiteral("New Data : "));
    if (!readable(job.recordedPath)) {
        toLog(QStringLiteral("the recording cannot be read"), kThreadError);
        co_return false;
    }
    const QString fileName = QFileInfo(job.recordedPath).fileName();
    QList<MultipartFile> files = audioFilePart(job.recordedPath, fileName, contentTypeFor(fileName));
    // This job's Authorization header is the one with the blank.
    const ApiResult<HttpAnswer> outcome = co_await HttpServices::postMultipart(
        uploadUrl(), bearer(token, true), directVisitFields(job), files, std::move(progress));
    if (!accepted(outcome, false)) {
        toLog(outcome ? QStringLiteral("refused in the answer") : outcome.error().message,
              QStringLiteral("Upload Failed: "));
        co_return false;
    }
    toLog(QStringLiteral("accepted"), QStringLiteral("Upload Success! "));
    co_return true;
}

} // namespace upload_workers

QString fileSizeString(qint64 bytes) {
    static const char* const units[] = {" b", " kb", " mb", " gb", " tb"};
    // Zero and negative counts answer "0 b" before the logarithm, which needs a positive argument.
    if (bytes <= 0)
        return QStringLiteral("0 b");
    // power is the floor of the logarithm to base 1024, capped at 4 for tb; e.g. 1,500,000 bytes
    // gives about 2.05, so power 2, scaled 1.43, answered as "1 mb".
    const int power =
        std::min(4, static_cast<int>(std::floor(std::log(static_cast<double>(bytes)) / std::log(1024.0))));
    const double scaled = static_cast<double>(bytes) / std::pow(1024.0, power);
    return QString::number(std::llround(scaled)) + QLatin1String(units[power]);
}

void handOverUpload(UploadAudioModel model) {
    LocalDatas& session = getIt<LocalDatas>();
    const QString id = text(model.appointment_id);
    // The slot is overwritten; a job already running works on the copy it took when it started.
    session.uploadAudioModel = std::move(model);
    session.uploadingIds.append(id);
    // A new attempt clears the failed mark, so the card shows as under way rather than failed.
    session.failedUploadIds.removeAll(id);
    session.notifyUploadsChanged();
    // The QCoro task starts at once and runs to its first suspension before this returns, so it
    // copies the slot filled just above.
    auto running = callOnlineUploadIsolate();
    Q_UNUSED(running); // runs on by itself and applies its own answer
}

QCoro::Task<bool> queueUpload(UploadAudioModel model) {
    const bool stored = co_await getIt<HiveServices>().pendingUploads().storePendingUploadAudios(std::move(model));
    if (!stored) {
        toLog(QStringLiteral("the store refused the recording; its file stays on disk"),
              QStringLiteral("storePendingUploadAudios "));
        co_return false;
    }
    LocalDatas& session = getIt<LocalDatas>();
    // The count grows only after the store accepted the entry, so a refusal leaves it unchanged.
    ++session.offlineAudioCount;
    session.notifyUploadsChanged();
    co_return true;
}

QCoro::Task<> callOnlineUploadIsolate() {
    LocalDatas& session = getIt<LocalDatas>();
    if (!session.uploadAudioModel) {
        toLog(QStringLiteral("nothing in the current-upload slot"), QStringLiteral("callOnlineUploadIsolate "));
        co_return;
    }
    // The job keeps its own copy: a later save may fill the slot before this answer comes.
    const UploadAudioModel model = *session.uploadAudioModel;
    const QString id = text(model.appointment_id);
    // The token is read once here; the job keeps this value for its whole run.
    const std::optional<QString> token = session.jwt;
    bool uploaded = false;
    // An absent or empty token skips the request, so uploaded stays false and the model goes
    // through keepForRetry.
    if (token && !token->isEmpty())
        uploaded = co_await upload_workers::uploadAudioAlone(model, *token, cardProgress(id));
    else
        toLog(QStringLiteral("no session token; the recording is queued"), QStringLiteral("callOnlineUploadIsolate "));

    // The slot is cleared only when it still holds this job's model, compared by JSON form, so a
    // recording handed over meanwhile stays in it.
    LocalDatas& after = getIt<LocalDatas>();
    if (after.uploadAudioModel && after.uploadAudioModel->toJson() == model.toJson())
        after.uploadAudioModel.reset();
    if (!uploaded) {
        // The failure path queues this job's copy, not whatever the slot holds now.
        co_await keepForRetry(model);
        co_return;
    }
    dropUnderWay(after, id);
    after.failedUploadIds.removeAll(id);
    after.notifyUploadsChanged();
}

QCoro::Task<> callUploadInIsolated(UploadDirectAppointment job) {
    const std::optional<QString> token = getIt<LocalDatas>().jwt;
    bool uploaded = false;
    // As in callOnlineUploadIsolate, an absent or empty token means no request and a queued retry.
    if (token && !token->isEmpty())
        uploaded = co_await upload_workers::startUploadDirectVisit(job, *token, cardProgress(job.appointmentId));
    else
        toLog(QStringLiteral("no session token; the recording is queued"), QStringLiteral("callUploadInIsolated "));
    if (!uploaded) {
        // The retry entry carries the appointment's ids, so the queue uploads it without
        // registering a new visit.
        co_await keepForRetry(retryEntry(job));
        co_return;
    }
    LocalDatas& session = getIt<LocalDatas>();
    // On success the card leaves the under-way list, and any failed mark from an earlier attempt
    // is cleared.
    dropUnderWay(session, job.appointmentId);
    session.failedUploadIds.removeAll(job.appointmentId);
    session.notifyUploadsChanged();
}
