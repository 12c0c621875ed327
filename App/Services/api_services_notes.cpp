// The visit's note, its addenda and the provider's macros.

#include "Models/addendum.h"
#include "Models/macros_model.h"
#include "Models/ordered_json.h"
#include "Models/soap.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// Module for the note, SOAP section and macro requests.
const QString kNotesModule = QStringLiteral("ParlixNotes");
// Module for the addendum requests.
const QString kAddendumModule = QStringLiteral("Addendum");

// Every row of `data`, or nothing at all: one unreadable row empties the list.
template <class T, class Reader>
QList<T> allRowsOf(const std::optional<ApiAnswer>& answer, const QString& label, Reader read) {
    // When call gave no answer, the result is an empty list and nothing is logged here.
    if (!answer)
        return {};
    if (!answer->data().isArray()) {
        toLog(QStringLiteral("the answer's data is not a list"), label);
        return {};
    }
    QList<T> rows;
    const QJsonArray list = answer->data().toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Default reason for the case where the element is not an object and read never runs. When
        // read does run, it can replace this text.
        QString error = QStringLiteral("not an object");
        std::optional<T> row;
        if (list.at(i).isObject())
            row = read(list.at(i).toObject(), &error);
        if (!row) {
            toLog(QStringLiteral("row %1 unreadable, list dropped: %2").arg(i).arg(error), label);
            // Rows already read are discarded. For example, if rows 0 and 1 are readable and row 2
            // is not, the result is empty and the log names row 2.
            return {};
        }
        rows.append(std::move(*row));
    }
    return rows;
}

} // namespace

QCoro::Task<std::optional<Soap>> ApiServices::getSoapNote(QString audioId) {
    QPointer<ApiServices> self(this);
    // The audio id is written to the log; the note itself is not.
    toLog(QStringLiteral("current audio id ") + audioId);
    OrderedJsonObject body;
    body.insert(QStringLiteral("AudioId"), audioId);
    ApiRequest request = ApiRequest::post(QStringLiteral("getAudioSoapNote"), kNotesModule);
    request.withBody(body).withJsonContentType().reporting(Refusal::MessageOrFallback);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self || !answer)
        co_return std::nullopt;
    // The SOAP list is read from the answer's envelope, not from data().
    const QJsonValue list = answer->envelope.value(QLatin1StringView("SOAP"));
    if (!list.isArray()) {
        reportUnreadable(request, QStringLiteral("SOAP is not a list"));
        co_return std::nullopt;
    }
    // An empty SOAP list means there is no note, and it is not reported as unreadable.
    if (list.toArray().isEmpty())
        co_return std::nullopt;
    // The server stores apostrophes as this one entity in every text of the note.
    QByteArray text = QJsonDocument(list.toArray().first().toObject()).toJson(QJsonDocument::Compact);
    text.replace("&#039;", "'");
    // An apostrophe needs no escaping in JSON, so the replaced text still parses back into the
    // same structure.
    const QJsonDocument repaired = QJsonDocument::fromJson(text);
    QString error;
    // When reading fails, fromJson leaves its reason in error, which is then reported against the
    // request.
    std::optional<Soap> note = Soap::fromJson(repaired.object(), &error);
    if (!note)
        reportUnreadable(request, error);
    co_return note;
}

// Maps a section title to the server's field name. Two titles have fixed names. Any other title
// loses its spaces and then its edge whitespace, so "History of Present Illness" becomes
// "HistoryofPresentIllness".
QString ApiServices::soapFieldType(const QString& sectionTitle) {
    if (sectionTitle == QLatin1String("Medical Coding"))
        return QStringLiteral("MedicalCode");
    if (sectionTitle == QLatin1String("Transcript"))
        return QStringLiteral("transcriptSummary");
    return QString(sectionTitle).remove(QLatin1Char(' ')).trimmed();
}

QCoro::Task<bool> ApiServices::updateSoapNotes(QString audioId, QString sectionTitle, QString html) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("AudioId"), audioId);
    body.insert(QStringLiteral("soapNoteText"), html);
    // The field type comes from the title, so the same html can be saved to any section.
    body.insert(QStringLiteral("fieldType"), soapFieldType(sectionTitle));
    ApiRequest request = ApiRequest::post(QStringLiteral("saveSoapNote"), kNotesModule);
    // Success is decided by the status test, and a refusal shows the user nothing.
    request.withBody(body).judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return false;
    // Logs only the section title and the outcome, never the html.
    toLog(sectionTitle, answer ? QStringLiteral("Updated part") : QStringLiteral("Error on"));
    co_return answer.has_value();
}

QCoro::Task<QList<Addendum>> ApiServices::getAddendum(QString audioId) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("audio_id"), audioId);
    ApiRequest request = ApiRequest::post(QStringLiteral("getAddendumDetails"), kAddendumModule);
    request.withBody(body).judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return QList<Addendum>();
    // All or nothing: a single unreadable addendum gives the caller an empty list.
    co_return allRowsOf<Addendum>(answer, QStringLiteral("getAddendumDetails got this error =>"), &Addendum::fromJson);
}

QCoro::Task<bool> ApiServices::sendAddendum(QString audioId, std::optional<QString> audioPath,
                                            std::optional<QString> fileSize, QString description,
                                            std::optional<QString> audioLength) {
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::post(QStringLiteral("saveAddendumAudioFile"), kAddendumModule);
    request.judgedBy(SuccessTest::Status).reporting(Refusal::Silent).sentOnce();
    // Without a session token, the method stops before building or uploading anything.
    if (!getIt<LocalDatas>().jwt) {
        toLog(QStringLiteral("no session token"), QStringLiteral("sendAddendum "));
        co_return false;
    }
    // Every field is sent as text. A missing size or length is sent as an empty string, and
    // has_audio is "1" only when an audio path is given.
    const QList<MultipartText> fields{
        {QStringLiteral("audio_id"), audioId},
        {QStringLiteral("audioType"), QStringLiteral("addendum")},
        {QStringLiteral("file_size"), fileSize.value_or(QString())},
        {QStringLiteral("description"), description},
        {QStringLiteral("audio_length"), audioLength.value_or(QString())},
        {QStringLiteral("has_audio"), audioPath ? QStringLiteral("1") : QStringLiteral("0")},
    };
    // The upload bypasses call() but uses the request's URL and headers. evaluate then judges the
    // outcome by the request's success test and refusal setting.
    const ApiResult<HttpAnswer> outcome =
        co_await HttpServices::uploadAddendumAudioFile(request.url, headersFor(request), fields, audioPath);
    if (!self)
        co_return false;
    // Only the outcome: the answer may repeat the addendum's words.
    const bool sent = evaluate(request, outcome).has_value();
    toLog(sent ? QStringLiteral("addendum sent") : QStringLiteral("addendum not sent"),
          QStringLiteral("sendAddendum "));
    co_return sent;
}

QCoro::Task<QList<MacrosModel>> ApiServices::getMacrosList() {
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::post(QStringLiteral("getAllMacroDetails"), kNotesModule);
    request.judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return QList<MacrosModel>();
    // All or nothing, as with addenda: one unreadable macro empties the list.
    co_return allRowsOf<MacrosModel>(answer, QStringLiteral("getAllMacroDetails got this error =>"),
                                     &MacrosModel::fromJson);
}

QCoro::Task<bool> ApiServices::deleteMacros(qint64 id) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("id"), id);
    ApiRequest request = ApiRequest::post(QStringLiteral("deleteMacro"), kNotesModule);
    request.withBody(body).judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    // Reports false when the service is gone, even if the server did delete the macro.
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::updateMacros(MacrosModel macro) {
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::post(QStringLiteral("upsertMacroLongText"), kNotesModule);
    // When macro.id tests true, the full JSON is sent so the macro is updated. Otherwise the
    // insert form is sent and a new macro is created.
    request.withBody(macro.id ? macro.toJson() : macro.toInsetJson())
        .judgedBy(SuccessTest::Status)
        .reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    co_return self&& answer.has_value();
}
