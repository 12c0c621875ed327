#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One addition to a finished note, as the server lists it: a text, a short recording, or both.
struct Addendum {
    qint64 id = 0;
    qint64 user_id = 0;
    QDateTime posteddate;
    QString displayVisitDt;
    qint64 provider_id = 0;
    QString practice_id;
    QString audioFilePath; // empty when it has no recording
    QString file_name;
    QString file_size;
    QString audio_length;
    QString audioType;
    QString transcribe_text;
    QString description;

    // Every key but the last two is required; those two fall back to their "No ... available" texts.
    static std::optional<Addendum> fromJson(const QJsonObject& json, QString* error = nullptr);
};
