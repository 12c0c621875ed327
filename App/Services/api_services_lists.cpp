/*
 * Fetches the dropdown counters and the provider's template lists from the notes module through
 * the class's shared call(). dropDownCounts posts an optional day and replaces the counters in
 * LocalDatas, but only when its answer belongs to the newest request made. Each template fetch
 * goes through fetchTemplateList, which sends a GET for the given action, reads the data list with
 * readTemplates and logs when no list came back. fetchTemplates turns a missing list into an empty
 * one, while getTemplatesIfLoaded keeps "no list" apart from "empty list".
 */
#include "Services/api_services.h"

#include "Models/count_list.h"
#include "Models/ordered_json.h"
#include "Models/template_model.h"
#include "Services/list_rows.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/date_extensions.h"
#include "Utils/logging.h"

#include <QDateTime>
#include <QPointer>

namespace {

// Module name that every request in this file is addressed to.
const QString kNotesModule = QStringLiteral("ParlixNotes");

// Answers nothing when `data` is not a list; rows that cannot be read are left out.
std::optional<QList<TemplateModel>> readTemplates(const ApiAnswer& answer, const QString& logLabel) {
    const QJsonValue data = answer.data();
    if (!data.isArray())
        return std::nullopt;
    return readEachRow<TemplateModel>(data.toArray(), logLabel, &TemplateModel::fromJson);
}

} // namespace

QCoro::Task<> ApiServices::dropDownCounts(std::optional<QDateTime> day) {
    // The counters follow the newest request: an older answer that arrives late must not overwrite them.
    static quint64 newestRequest = 0;
    // The counter is a function-level static, so all ApiServices instances share it. For example,
    // with requests 1 and 2 in flight, newestRequest is already 2 when request 1 answers, so
    // request 1's counts are dropped.
    const quint64 thisRequest = ++newestRequest;
    // Becomes null if the service is destroyed during the await. It is checked before anything is
    // touched afterwards.
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    // With no day, selDate is still sent, as a JSON null rather than being left out.
    body.insert(QStringLiteral("selDate"),
                day ? QJsonValue(DateTypes::toNormalDate(*day)) : QJsonValue(QJsonValue::Null));
    const ApiRequest request = ApiRequest::post(QStringLiteral("get_dropdown_counts_2"), kNotesModule)
                                   .withBody(body)
                                   .withJsonContentType()
                                   .reporting(Refusal::Message);
    const std::optional<ApiAnswer> answer = co_await call(request);
    // Stops when the service is gone, when the call gave no answer, or when a newer request has
    // been made since this one.
    if (!self || !answer || thisRequest != newestRequest)
        co_return;
    const QJsonValue data = answer->data();
    if (!data.isObject()) {
        reportUnreadable(request, QStringLiteral("data is not an object"));
        co_return;
    }
    // Replaces the whole counters object rather than merging into it.
    getIt<LocalDatas>().countData = CountList::fromJson(data.toObject());
}

QCoro::Task<QList<TemplateModel>> ApiServices::getTemplates() {
    // Differs from genralTemplates only in its action and in how a refusal is reported.
    return fetchTemplates(QStringLiteral("getProvtemplatename"), Refusal::Silent);
}

QCoro::Task<QList<TemplateModel>> ApiServices::genralTemplates() {
    return fetchTemplates(QStringLiteral("templatename"), Refusal::MessageOrFallback);
}

// Same request as getTemplates, but a failed fetch yields nullopt instead of an empty list.
QCoro::Task<std::optional<QList<TemplateModel>>> ApiServices::getTemplatesIfLoaded() {
    return fetchTemplateList(QStringLiteral("getProvtemplatename"), Refusal::Silent);
}

QCoro::Task<QList<TemplateModel>> ApiServices::fetchTemplates(QString action, Refusal refusal) {
    const std::optional<QList<TemplateModel>> templates = co_await fetchTemplateList(action, refusal);
    // Both a failed fetch and an empty server list come out as an empty list here.
    co_return templates.value_or(QList<TemplateModel>());
}

QCoro::Task<std::optional<QList<TemplateModel>>> ApiServices::fetchTemplateList(QString action, Refusal refusal) {
    QPointer<ApiServices> self(this);
    const ApiRequest request = ApiRequest::get(action, kNotesModule).reporting(refusal);
    const std::optional<ApiAnswer> answer = co_await call(request);
    // Returns before reading the answer or logging, since the service no longer exists.
    if (!self)
        co_return std::nullopt;
    const std::optional<QList<TemplateModel>> templates =
        answer ? readTemplates(*answer, request.action) : std::nullopt;
    if (!templates)
        toLog(QStringLiteral("get Template check issue"), request.action);
    co_return templates;
}
