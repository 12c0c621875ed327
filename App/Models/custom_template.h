#pragma once

#include "Models/edit_template_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One row of the read-only template viewer.
struct TemplateDetail {
    QString name;
    QString value;
};

// A custom prompt template as the server lists it for the settings' template list.
struct CustomTemplate {
    std::optional<qint64> id;
    qint64 acc_id = 0;
    qint64 provider_id = 0;
    qint64 specialty = 0;
    QString template_name;
    QString appoint_typename;
    QString template_content;
    std::optional<QString> cc_pmpt;
    std::optional<QString> hpi_pmpt;
    QString allergies_pmpt;
    QString curmed;
    std::optional<QString> vaccine;
    QString past_medhis;
    QString surg_hoshis;
    QString social_his;
    QString family_his;
    QString ros_pmpt;
    QString vitals_pmpt;
    QString phy_exm;
    QString proc_pmpt;
    QString assmt_pmpt;
    QString test_pmpt;
    QString med_rx;
    QString medd_refill;
    QString orders_pmpt;
    QString plan_pmpt;
    QString followup_pmpt;
    std::optional<QString> patedu_counseling;
    std::optional<QString> prevent_measure;
    QString eval_mgmtcode;
    QString icd10_code;
    QString cpt_code;
    std::optional<QString> additional_pmpt;
    std::optional<QString> summary_pmpt;
    qint64 postedby = 0;
    QDateTime posteddate;
    qint64 updatedby = 0;
    QDateTime updateddate;
    qint64 pmpt_status = 0;
    QString subjective;
    QString objective;
    QString mediusePmpt;
    QString lifetympmpt;
    QString patientIns;
    QString medical_codes;
    QString visit_summary;
    QString practice_name;
    QString provNameWoTit;
    QString provNameWTit;
    qint64 speciality = 0;
    QString specialty_name;
    QString provider_name;
    QString status;

    // Fails when a required key is absent, null or of another kind, or a date does not parse.
    static std::optional<CustomTemplate> fromJson(const QJsonObject& json, QString* error = nullptr);
    // The viewer's 28 rows: practice, provider, appointment type, then the labelled sections.
    QList<TemplateDetail> toDetails() const;
    // The editor's copy: each switch on when its text is not empty.
    EditTemplateModel toEditModel() const;
};

Q_DECLARE_METATYPE(CustomTemplate)
