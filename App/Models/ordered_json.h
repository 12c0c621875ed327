#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// A JSON object that keeps its keys in insertion order. QJsonObject sorts its keys, but the texts we store and the
// bodies we send list their keys in the order the server and earlier stored queues use.
class OrderedJsonObject {
public:
    // An undefined value is written as null. A key inserted twice keeps its first place and takes the new value.
    OrderedJsonObject& insert(const QString& key, const QJsonValue& value);
    OrderedJsonObject& insert(const QString& key, const OrderedJsonObject& nested);

    QStringList keys() const;
    QJsonValue value(const QString& key) const;
    qsizetype size() const { return m_entries.size(); }

    QJsonObject toObject() const;
    // Compact JSON text with the keys in order.
    QByteArray toJsonText() const;

private:
    struct Entry {
        QString key;
        QJsonValue value;
        QByteArray text;
    };
    QList<Entry> m_entries;
};

// Compact JSON text of a list of ordered objects.
QByteArray orderedJsonArrayText(const QList<OrderedJsonObject>& objects);
