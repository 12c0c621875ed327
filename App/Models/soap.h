#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One section picked for printing.
struct SoapSection {
    QString name;
    QString content;
};

// One visit note as the server writes it. Section texts are HTML fragments, except medcode_note, which is read as
// plain text.
struct Soap {
    QString id = QStringLiteral("null");
    QString provider_id = QStringLiteral("null");
    std::optional<QDateTime> date;
    std::optional<QString> displayVisitDt;
    QString appointment_id = QStringLiteral("null");
    QString patient_id = QStringLiteral("null");
    std::optional<QString> patient_name;
    std::optional<QString> audioFilePath;
    std::optional<QString> file_name;
    std::optional<QString> assembly_ai_content; // the transcript
    std::optional<QString> visit_cc;
    std::optional<QString> patient_instruction;
    std::optional<QString> subjective_note;
    std::optional<QString> objective_note;
    std::optional<QString> assessment_note;
    std::optional<QString> plan_note;
    std::optional<QString> ros_note;
    std::optional<QString> medcode_note;
    std::optional<QString> visitsummary_note;
    std::optional<QDateTime> postdate;
    std::optional<QDateTime> updatedate;

    // The section titles in their fixed order; they are also the keys the note panel and editor use.
    static const QStringList& sectionTitles();

    // Fails when a text key holds another kind of value or a date does not parse.
    static std::optional<Soap> fromJson(const QJsonObject& json, QString* error = nullptr);

    // The section of a title of the fixed order; nothing for another title.
    std::optional<QString> section(const QString& title) const;
    // Titles of the sections with text; no "Patient Instruction" for a dictation.
    QStringList getTitleList(const QString& audioType) const;
    // The selected sections as clipboard text, in the fixed order whatever the selection's order.
    QString toCopySelectedSoap(const QStringList& selected) const;
    // The selected sections for printing, in the fixed order.
    QList<SoapSection> getAsList(const QStringList& selected) const;
};

Q_DECLARE_METATYPE(Soap)
