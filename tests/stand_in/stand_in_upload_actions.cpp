#include "stand_in_upload_actions.h"

#include "stand_in_home_actions.h"
#include "stand_in_server.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace {

const QString kNotes = QStringLiteral("ParlixNotes");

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

QJsonObject StandInUploads::registerVisit(const QString& kind) {
    const QString id = QString::number(m_nextId++);
    const QDate today = QDate::currentDate();
    QJsonObject row = StandInHome::sampleRow(id, today);
    const QTime now = QTime::currentTime();
    row.insert(QStringLiteral("patient_fname"), QStringLiteral("Unknown"));
    row.insert(QStringLiteral("patient_lname"), QString());
    row.insert(QStringLiteral("patient_name"), QStringLiteral("Unknown"));
    row.insert(QStringLiteral("start_time"), now.toString(QStringLiteral("hh:mm AP")));
    row.insert(QStringLiteral("booktime_date"), QDateTime(today, now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    row.insert(QStringLiteral("audioType"), kind.toLower());
    row.insert(QStringLiteral("status"), QStringLiteral("0"));
    row.insert(QStringLiteral("audio_status"), QStringLiteral("1"));
    row.insert(QStringLiteral("reason_forvisit"), QString());
    m_home.replaceAppointment(row);
    const QString audioId = QString::number(row.value(QLatin1StringView("audioId")).toInteger());
    return QJsonObject{
        {QStringLiteral("resStatus"), QStringLiteral("1")},
        {QStringLiteral("resMessgae"), QStringLiteral("Appointment created")},
        {QStringLiteral("appointment_id"), m_registrationWithoutIds ? QString() : id},
        {QStringLiteral("patient_id"),
         m_registrationWithoutIds ? QString() : row.value(QLatin1StringView("patient_id"))},
        {QStringLiteral("audioId"), m_registrationWithoutIds ? QString() : audioId},
        {QStringLiteral("generalProviderId"), QStringLiteral("7")},
    };
}

void StandInUploads::finishLater(const QString& appointmentId) {
    if (m_transcriptionDelay.count() <= 0)
        return;
    QTimer::singleShot(m_transcriptionDelay, this, [this, appointmentId] {
        std::optional<QJsonObject> row = m_home.appointment(appointmentId);
        if (!row)
            return;
        const bool dictated = row->value(QLatin1StringView("audioType")).toString() == QLatin1String("dictate");
        row->insert(QStringLiteral("status"), dictated ? QStringLiteral("3") : QStringLiteral("1"));
        row->insert(QStringLiteral("audio_status"), QStringLiteral("3"));
        m_home.replaceAppointment(*row);
        emit noteReady(appointmentId);
    });
}

void StandInUploads::install(StandInServer& server) {
    server.addAction(QStringLiteral("addUnknownAppAudioContent"), kNotes, [this](const StandInRequest& request) {
        if (request.header("Authorization").isEmpty())
            return StandInReply::refusal(QStringLiteral("Unauthorized"));
        const QString kind = field(request, "txtAudioType");
        if (kind.isEmpty())
            return StandInReply::refusal(QStringLiteral("Audio type is required"));
        const QJsonObject data = registerVisit(kind);
        QJsonObject answer{
            {QStringLiteral("status"), QStringLiteral("success")},
            {QStringLiteral("message"), QStringLiteral("Appointment created")},
            {QStringLiteral("AppointmentId"), data.value(QLatin1StringView("appointment_id"))},
            {QStringLiteral("PatientId"), data.value(QLatin1StringView("patient_id"))},
            {QStringLiteral("AudioId"), data.value(QLatin1StringView("audioId"))},
            {QStringLiteral("data"), data},
        };
        return StandInReply::json(answer);
    });

    server.addAction(QStringLiteral("addHSeekerAppAudioContent"), kNotes, [this](const StandInRequest& request) {
        if (request.header("Authorization").isEmpty())
            return StandInReply::refusal(QStringLiteral("Unauthorized"));
        const StandInPart* file = request.part(QStringLiteral("audioFile"));
        if (request.multipartBroken || !file || !file->fileName || file->data.isEmpty())
            return StandInReply::refusal(QStringLiteral("Audio file is required"));
        if (m_uploadBodyStatus)
            return StandInReply::envelope(*m_uploadBodyStatus, QStringLiteral("Upload failed"));
        const QString id = field(request, "AppointmentId");
        if (std::optional<QJsonObject> row = m_home.appointment(id)) {
            const QString name = field(request, "PatientName");
            if (!name.isEmpty()) {
                row->insert(QStringLiteral("patient_name"), name);
                row->insert(QStringLiteral("patient_fname"), name.section(QLatin1Char(' '), 0, 0));
                row->insert(QStringLiteral("patient_lname"), name.section(QLatin1Char(' '), 1));
            }
            const QString type = field(request, "txtAudioType").toLower();
            if (!type.isEmpty())
                row->insert(QStringLiteral("audioType"), type);
            const QString reason = field(request, "ApptReason");
            if (!reason.isEmpty())
                row->insert(QStringLiteral("reason_forvisit"), reason);
            const QString length = field(request, "duration");
            if (!length.isEmpty())
                row->insert(QStringLiteral("audio_length"), length);
            row->insert(QStringLiteral("status"), QStringLiteral("0"));
            row->insert(QStringLiteral("file_name"), *file->fileName);
            m_home.replaceAppointment(*row);
            finishLater(id);
        }
        ++m_accepted;
        m_acceptedBytes += file->data.size();
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Audio uploaded successfully"));
    });
}

void installUploadActions(StandInServer& server) {
    new StandInUploads(server, standInHome(server));
}

StandInUploads& standInUploads(StandInServer& server) {
    auto* uploads = server.findChild<StandInUploads*>(QStringLiteral("standInUploads"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(uploads);
    return *uploads;
}
