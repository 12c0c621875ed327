/*
 * Builds JSON objects whose text keeps keys in insertion order. Each entry holds the key, its
 * QJsonValue and a precomputed compact text. toJsonText joins those texts, so nested ordered
 * objects keep their own order. toObject and value go through the plain values, which QJsonObject
 * re-sorts. Inserts and lookups scan the entry list linearly.
 */
#include "Models/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray valueText(const QJsonValue& value) {
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument only writes objects and lists; a one-element list gives a scalar's exact JSON text.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Strips the surrounding brackets: for the string a, the wrapped text is ["a"] of size 5, and
    // mid(1, 3) gives "a" with its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

OrderedJsonObject& OrderedJsonObject::insert(const QString& key, const QJsonValue& value) {
    const QJsonValue stored = value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    for (Entry& entry : m_entries) {
        if (entry.key == key) {
            entry.value = stored;
            entry.text = valueText(stored);
            return *this;
        }
    }
    m_entries.append({key, stored, valueText(stored)});
    return *this;
}

OrderedJsonObject& OrderedJsonObject::insert(const QString& key, const OrderedJsonObject& nested) {
    // The plain insert stores the nested object's sorted text, which is then replaced by the
    // nested object's own ordered text, so toJsonText keeps the inner order while value() still
    // returns a QJsonObject.
    insert(key, QJsonValue(nested.toObject()));
    for (Entry& entry : m_entries) {
        if (entry.key == key)
            entry.text = nested.toJsonText();
    }
    return *this;
}

QStringList OrderedJsonObject::keys() const {
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        result.append(entry.key);
    return result;
}

QJsonValue OrderedJsonObject::value(const QString& key) const {
    for (const Entry& entry : m_entries) {
        if (entry.key == key)
            return entry.value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonObject OrderedJsonObject::toObject() const {
    QJsonObject object;
    for (const Entry& entry : m_entries)
        object.insert(entry.key, entry.value);
    return object;
}

QByteArray OrderedJsonObject::toJsonText() const {
    QByteArray text("{");
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            text += ',';
        // The key is written through valueText as a JSON string, so quotes and backslashes inside
        // it are escaped.
        text += valueText(QJsonValue(m_entries[i].key));
        text += ':';
        text += m_entries[i].text;
    }
    text += '}';
    return text;
}

QByteArray orderedJsonArrayText(const QList<OrderedJsonObject>& objects) {
    QByteArray text("[");
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0)
            text += ',';
        text += objects[i].toJsonText();
    }
    text += ']';
    return text;
}
