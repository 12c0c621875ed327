#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

// The custom-template editor's working copy: the name, the id (none for a template not yet saved) and one switch
// and prompt text per note section. The editor changes it in place and saves it whole.
struct EditTemplateModel {
    QString txtTempName;
    std::optional<QString> id;
    bool hasAllergies = false;
    QString allergies;
    bool hasMedications = false;
    QString medications;
    bool hasHistory = false;
    QString medicalHistory;
    bool hasSurgicalHospital = false;
    QString surgicalHospitalHistory;
    bool hasFamilyHospital = false;
    QString familyHistory;
    bool hasSocialHistory = false;
    QString socialHistory;
    bool hasSubjective = false;
    QString subjective;
    bool hasReviewSystem = false;
    QString reviewSystem;
    bool hasVitals = false;
    QString vitals;
    bool hasPhysicalExam = false;
    QString physicalExam;
    bool hasProcedure = false;
    QString procedure;
    bool hasTests = false;
    QString tests;
    bool hasObjective = false;
    QString objective;
    bool hasAssessment = false;
    QString assessment;
    bool hasRx = false;
    QString rx;
    bool hasRefill = false;
    QString refill;
    bool hasOrders = false;
    QString orders;
    bool hasFollowUp = false;
    QString followUp;
    bool hasMedicationUsage = false;
    QString medicationUsage;
    bool hasLifeStyleChanges = false;
    QString lifeStyleChanges;
    bool hasPlan = false;
    QString plan;
    bool hasPatientInstruction = false;
    QString patientInstruction;
    bool hasIcd10Codes = false;
    QString icd10Codes;
    bool hasCptCodes = false;
    QString cptCodes;
    bool hasEvaluationCode = false;
    QString evaluationCode;
    bool hasMedicalCodes = false;
    QString medicalCodes;
    bool hasVisitSummary = false;
    QString visitSummary;

    // One section's switch and text with their keys, in the saved order.
    struct Section {
        const char* switchKey;
        const char* textKey;
        bool EditTemplateModel::*enabled;
        QString EditTemplateModel::*text;
    };
    static constexpr int kSectionCount = 27;
    static const std::array<Section, kSectionCount>& sections();

    // Missing or null keys keep the empty template's values; a value of another kind fails.
    static std::optional<EditTemplateModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    // 56 keys: name, id (text or null), then each switch followed by its text.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
