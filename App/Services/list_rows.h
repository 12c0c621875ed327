#pragma once

#include "Utils/logging.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Reads every row of a server list with `read` (a record's fromJson: the row and where to say why it
// failed). A row that is not an object, or that `read` refuses (a value of the wrong kind, no usable
// id), is logged under `logLabel` and left out, so one bad row never costs the provider the rest.
template <class T, class Reader> QList<T> readEachRow(const QJsonArray& rows, const QString& logLabel, Reader&& read) {
    QList<T> result;
    result.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonValue row = rows.at(i);
        QString error = QStringLiteral("not an object");
        std::optional<T> record;
        if (row.isObject())
            record = read(row.toObject(), &error);
        if (!record) {
            toLog(QStringLiteral("row %1 left out: %2").arg(i).arg(error), logLabel);
            continue;
        }
        result.append(std::move(*record));
    }
    return result;
}
