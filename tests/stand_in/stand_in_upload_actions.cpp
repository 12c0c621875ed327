/*
 * Registers the audio upload action, which checks a multipart upload, stamps the matching
 * appointment row in the home state, and later moves that row on to a finished note on a timer.
 * The handler checks in order: the Authorization header, then the audioFile part, then the
 * body-status knob, and only then changes a row. An upload naming an unknown appointment is still
 * counted as accepted. finishLater reads the row again when the timer fires, so a row that is gone
 * by then is left alone, and it emits noteReady only after the row is replaced.
 */
#include "stand_in_upload_actions.h"

#include "stand_in_home_actions.h"
#include "stand_in_server.h"

#include <QTimer>

namespace {

const QString kNotes = QStringLiteral("ParlixNotes");

// Lets the handlers look up a form field by a plain C string.
QString field(const StandInRequest& request, const char* name) {
    return request.field(QLatin1StringView(name));
}

} // namespace

StandInUploads::StandInUploads(StandInServer& server, StandInHome& home)
    : QObject(&server)
    , m_home(home) {
    setObjectName(QStringLiteral("standInUploads"));
    install(server);
}

void StandInUploads::finishLater(const QString& appointmentId) {
    // With a zero or negative delay no timer starts, so the row keeps the status the upload gave
    // it.
    if (m_transcriptionDelay.count() <= 0)
        return;
    // `this` is the timer's context, so the callback does not run if the uploads state is
    // destroyed first; the id is captured by value.
    QTimer::singleShot(m_transcriptionDelay, this, [this, appointmentId] {
        std::optional<QJsonObject> row = m_home.appointment(appointmentId);
        if (!row)
            return;
        // Dictated recordings finish at status "3" and every other audio type at "1"; audio_status
        // becomes "3" either way.
        const bool dictated = row->value(QLatin1StringView("audioType")).toString() == QLatin1String("dictate");
        row->insert(QStringLiteral("status"), dictated ? QStringLiteral("3") : QStringLiteral("1"));
        row->insert(QStringLiteral("audio_status"), QStringLiteral("3"));
        m_home.replaceAppointment(*row);
        emit noteReady(appointmentId);
    });
}

void StandInUploads::install(StandInServer& server) {
    server.addAction(QStringLiteral("addHSeekerAppAudioContent"), kNotes, [this](const StandInRequest& request) {
        if (request.header("Authorization").isEmpty())
            return StandInReply::refusal(QStringLiteral("Unauthorized"));
        const StandInPart* file = request.part(QStringLiteral("audioFile"));
        // A broken multipart body, a missing part, a part without a file name and an empty file
        // all get the same refusal.
        if (request.multipartBroken || !file || !file->fileName || file->data.isEmpty())
            return StandInReply::refusal(QStringLiteral("Audio file is required"));
        // The body-status knob answers before any row changes or counter moves, so an upload
        // failed in its body leaves the state as it was.
        if (m_uploadBodyStatus)
            return StandInReply::envelope(*m_uploadBodyStatus, QStringLiteral("Upload failed"));
        const QString id = field(request, "AppointmentId");
        if (std::optional<QJsonObject> row = m_home.appointment(id)) {
            const QString name = field(request, "PatientName");
            if (!name.isEmpty()) {
                row->insert(QStringLiteral("patient_name"), name);
                // Splits at the first space: "Ana de Souza" gives first name "Ana" and last name
                // "de Souza", and a single word leaves the last name empty.
                row->insert(QStringLiteral("patient_fname"), name.section(QLatin1Char(' '), 0, 0));
                row->insert(QStringLiteral("patient_lname"), name.section(QLatin1Char(' '), 1));
            }
            // Lower-cased, so a sent "Dictate" matches the "dictate" check in finishLater.
            const QString type = field(request, "txtAudioType").toLower();
            if (!type.isEmpty())
                row->insert(QStringLiteral("audioType"), type);
            const QString reason = field(request, "ApptReason");
            if (!reason.isEmpty())
                row->insert(QStringLiteral("reason_forvisit"), reason);
            const QString length = field(request, "duration");
            if (!length.isEmpty())
                row->insert(QStringLiteral("audio_length"), length);
            // Status "0" marks the row as uploaded and waiting; finishLater moves it on.
            row->insert(QStringLiteral("status"), QStringLiteral("0"));
            row->insert(QStringLiteral("file_name"), *file->fileName);
            m_home.replaceAppointment(*row);
            finishLater(id);
        }
        // These counts grow even when no appointment matched the sent id.
        ++m_accepted;
        m_acceptedBytes += file->data.size();
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Audio uploaded successfully"));
    });
}

void installUploadActions(StandInServer& server) {
    // The constructor parents the object to the server, so the server owns it. standInHome is
    // looked up here, so the home actions must already be installed.
    new StandInUploads(server, standInHome(server));
}

StandInUploads& standInUploads(StandInServer& server) {
    // Found by the object name the constructor sets, among the server's direct children only.
    auto* uploads = server.findChild<StandInUploads*>(QStringLiteral("standInUploads"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(uploads);
    return *uploads;
}
