/*
 * Reads one addendum from the server's JSON through JsonReader. readResult then turns the reader's
 * outcome into the addendum or nothing, along with any error text.
 */
#include "Models/addendum.h"

#include "Models/json_read.h"

namespace {

QString textOrPlaceholder(JsonReader& r, const char* key, const QString& placeholder) {
    const std::optional<QString> text = r.textOrNull(key);
    // Whenever textOrNull gives nothing or an empty text, the placeholder is used: "" becomes "No
    // Notes available".
    return text && !text->isEmpty() ? *text : placeholder;
}

} // namespace

std::optional<Addendum> Addendum::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    Addendum a;
    a.id = r.requiredInteger("id");
    a.user_id = r.requiredInteger("user_id");
    a.posteddate = r.requiredDateTime("posteddate");
    a.displayVisitDt = r.requiredText("displayVisitDt");
    a.provider_id = r.requiredInteger("provider_id");
    a.practice_id = r.requiredText("practice_id");
    a.audioFilePath = r.requiredText("audioFilePath");
    a.file_name = r.requiredText("file_name");
    a.file_size = r.requiredText("file_size");
    a.audio_length = r.requiredText("audio_length");
    a.audioType = r.requiredText("audioType");
    a.transcribe_text = textOrPlaceholder(r, "transcribe_text", QStringLiteral("No Transcript available"));
    a.description = textOrPlaceholder(r, "description", QStringLiteral("No Notes available"));
    // Every field is read, even after a failed one, before readResult decides what comes back.
    return readResult(r, std::move(a), error);
}
