/*
 * Maps the template editor's sections to JSON keys through one table, so reading and writing walk
 * the same sections in the same order. Each entry names a section's switch key and text key and
 * points at the matching bool and string members. fromJson and toOrderedJson just loop over the
 * table, and CustomTemplate::toEditModel indexes into it by position.
 */
#include "Models/edit_template_model.h"

#include "Models/json_read.h"

const std::array<EditTemplateModel::Section, EditTemplateModel::kSectionCount>& EditTemplateModel::sections() {
    using M = EditTemplateModel;
    // Built once on first call and then shared; a section added to the model needs a row here, or
    // it is neither read nor written.
    static const std::array<Section, kSectionCount> table{{
        {"hasAllergies", "allergies", &M::hasAllergies, &M::allergies},
        {"hasMedications", "medications", &M::hasMedications, &M::medications},
        {"hasHistory", "medicalHistory", &M::hasHistory, &M::medicalHistory},
        {"hasSurgicalHospital", "surgicalHospitalHistory", &M::hasSurgicalHospital, &M::surgicalHospitalHistory},
        {"hasFamilyHospital", "familyHistory", &M::hasFamilyHospital, &M::familyHistory},
        {"hasSocialHistory", "socialHistory", &M::hasSocialHistory, &M::socialHistory},
        {"hasSubjective", "subjective", &M::hasSubjective, &M::subjective},
        {"hasReviewSystem", "reviewSystem", &M::hasReviewSystem, &M::reviewSystem},
        {"hasVitals", "vitals", &M::hasVitals, &M::vitals},
        {"hasPhysicalExam", "physicalExam", &M::hasPhysicalExam, &M::physicalExam},
        {"hasProcedure", "procedure", &M::hasProcedure, &M::procedure},
        {"hasTests", "tests", &M::hasTests, &M::tests},
        {"hasObjective", "objective", &M::hasObjective, &M::objective},
        {"hasAssessment", "assessment", &M::hasAssessment, &M::assessment},
        {"hasRx", "rx", &M::hasRx, &M::rx},
        {"hasRefill", "refill", &M::hasRefill, &M::refill},
        {"hasOrders", "orders", &M::hasOrders, &M::orders},
        {"hasFollowUp", "followUp", &M::hasFollowUp, &M::followUp},
        {"hasMedicationUsage", "medicationUsage", &M::hasMedicationUsage, &M::medicationUsage},
        {"hasLifeStyleChanges", "lifeStyleChanges", &M::hasLifeStyleChanges, &M::lifeStyleChanges},
        {"hasPlan", "plan", &M::hasPlan, &M::plan},
        {"hasPatientInstruction", "patientInstruction", &M::hasPatientInstruction, &M::patientInstruction},
        {"hasIcd10Codes", "icd10Codes", &M::hasIcd10Codes, &M::icd10Codes},
        {"hasCptCodes", "cptCodes", &M::hasCptCodes, &M::cptCodes},
        {"hasEvaluationCode", "evaluationCode", &M::hasEvaluationCode, &M::evaluationCode},
        {"hasMedicalCodes", "medicalCodes", &M::hasMedicalCodes, &M::medicalCodes},
        {"hasVisitSummary", "visitSummary", &M::hasVisitSummary, &M::visitSummary},
    }};
    return table;
}

std::optional<EditTemplateModel> EditTemplateModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    EditTemplateModel m;
    m.txtTempName = r.textOr("txtTempName", QString());
    m.id = r.textOrNull("id");
    for (const Section& section : sections()) {
        m.*section.enabled = r.flag(section.switchKey);
        // A missing text reads as "", never as null.
        m.*section.text = r.textOr(section.textKey, QString());
    }
    return readResult(r, std::move(m), error);
}

OrderedJsonObject EditTemplateModel::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("txtTempName"), txtTempName);
    // id is written as null when the model holds none.
    json.insert(QStringLiteral("id"), textOrNullValue(id));
    for (const Section& section : sections()) {
        // Each section writes its switch and then its text, so after txtTempName and id the object
        // alternates hasAllergies, allergies, hasMedications, medications and so on through to
        // visitSummary.
        json.insert(QLatin1String(section.switchKey), this->*section.enabled);
        json.insert(QLatin1String(section.textKey), this->*section.text);
    }
    return json;
}
