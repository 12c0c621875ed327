/*
 * Reads a visit note from a server object and serves its sections by title. sectionTitles fixes
 * the order, and section maps a title to a field through a parallel table of member pointers.
 * getTitleList, toCopySelectedSoap and getAsList each walk that fixed order and look each section
 * up by title.
 */
#include "Models/soap.h"

#include "Models/html_text.h"
#include "Models/json_read.h"

const QStringList& Soap::sectionTitles() {
    static const QStringList titles{
        QStringLiteral("Visit Summary"),  QStringLiteral("Subjective"),          QStringLiteral("ROS"),
        QStringLiteral("Objective"),      QStringLiteral("Assessment"),          QStringLiteral("Plan"),
        QStringLiteral("Medical Coding"), QStringLiteral("Patient Instruction"),
    };
    return titles;
}

std::optional<Soap> Soap::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    Soap s;
    s.id = r.textForm("id");
    s.provider_id = r.textForm("provider_id");
    s.date = r.dateTimeOrNull("date");
    s.displayVisitDt = r.textOrNull("displayVisitDt");
    s.appointment_id = r.textForm("appointment_id");
    s.patient_id = r.textForm("patient_id");
    s.patient_name = r.textOrNull("patient_name");
    s.audioFilePath = r.textOrNull("audioFilePath");
    s.file_name = r.textOrNull("file_name");
    s.assembly_ai_content = r.textOrNull("assembly_ai_content");
    s.visit_cc = r.textOrNull("visit_cc");
    s.patient_instruction = r.textOrNull("patient_instruction");
    s.subjective_note = r.textOrNull("subjective_note");
    s.objective_note = r.textOrNull("objective_note");
    s.assessment_note = r.textOrNull("assessment_note");
    s.plan_note = r.textOrNull("plan_note");
    s.ros_note = r.textOrNull("ros_note");
    // medcode_note is the only section accepted as any JSON kind: its text form has its tags
    // removed, and a null or missing key leaves it empty.
    if (const QJsonValue medcode = r.value("medcode_note"); !medcode.isNull() && !medcode.isUndefined())
        s.medcode_note = removeTags(jsonTextForm(medcode));
    s.visitsummary_note = r.textOrNull("visitsummary_note");
    s.postdate = r.dateTimeOrNull("postdate");
    s.updatedate = r.dateTimeOrNull("updatedate");
    return readResult(r, std::move(s), error);
}

std::optional<QString> Soap::section(const QString& title) const {
    // This table must follow the order of sectionTitles exactly; index 6, Medical Coding, picks
    // medcode_note.
    static const std::optional<QString> Soap::*const fields[] = {
        &Soap::visitsummary_note, &Soap::subjective_note, &Soap::ros_note,     &Soap::objective_note,
        &Soap::assessment_note,   &Soap::plan_note,       &Soap::medcode_note, &Soap::patient_instruction,
    };
    const qsizetype index = sectionTitles().indexOf(title);
    if (index < 0)
        return std::nullopt;
    return this->*fields[index];
}

QStringList Soap::getTitleList(const QString& audioType) const {
    QStringList titles;
    for (const QString& title : sectionTitles()) {
        // A dictation leaves out patient instructions even when that section has text.
        if (title == QLatin1String("Patient Instruction") && audioType == QLatin1String("dictate"))
            continue;
        const auto text = section(title);
        // A null section and an empty string both count as having no text.
        if (text && !text->isEmpty())
            titles.append(title);
    }
    return titles;
}

QString Soap::toCopySelectedSoap(const QStringList& selected) const {
    QString text;
    for (const QString& title : sectionTitles()) {
        if (selected.contains(title))
            text += title + QStringLiteral(": \n\n") + section(title).value_or(QString()) + QStringLiteral("\n\n");
    }
    return text;
}

QList<SoapSection> Soap::getAsList(const QStringList& selected) const {
    QList<SoapSection> sections;
    for (const QString& title : sectionTitles()) {
        if (selected.contains(title))
            sections.append({title, section(title).value_or(QString()) + QStringLiteral("\n\n")});
    }
    return sections;
}
