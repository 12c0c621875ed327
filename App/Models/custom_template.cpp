/*
 * Reads a custom template from the server's JSON and reshapes it for two screens: labelled rows
 * for the read-only viewer, and an EditTemplateModel for the editor. fromJson requires most keys
 * and reads the rest as optional text. toEditModel pairs editSources with
 * EditTemplateModel::sections() index by index. For each section it copies the text and switches
 * the section on only when that text is not empty.
 */
#include "Models/custom_template.h"

#include "Models/json_read.h"

namespace {

// The template's text behind each of the editor's sections, in the editor's order.
const std::array<QString CustomTemplate::*, EditTemplateModel::kSectionCount>& editSources() {
    using T = CustomTemplate;
    // Built once on first use. Entries pair index for index with EditTemplateModel::sections():
    // entry 0, allergies_pmpt, feeds allergies, and entry 2, past_medhis, feeds medicalHistory.
    // Reordering either table alone would send text into the wrong section.
    static const std::array<QString T::*, EditTemplateModel::kSectionCount> sources{{
        &T::allergies_pmpt, &T::curmed,        &T::past_medhis,   &T::surg_hoshis, &T::family_his,  &T::social_his,
        &T::subjective,     &T::ros_pmpt,      &T::vitals_pmpt,   &T::phy_exm,     &T::proc_pmpt,   &T::test_pmpt,
        &T::objective,      &T::assmt_pmpt,    &T::med_rx,        &T::medd_refill, &T::orders_pmpt, &T::followup_pmpt,
        &T::mediusePmpt,    &T::lifetympmpt,   &T::plan_pmpt,     &T::patientIns,  &T::icd10_code,  &T::cpt_code,
        &T::eval_mgmtcode,  &T::medical_codes, &T::visit_summary,
    }};
    return sources;
}

} // namespace

std::optional<CustomTemplate> CustomTemplate::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    CustomTemplate t;
    // id is the one integer that may be absent or null; every other integer and both dates are
    // required.
    t.id = r.integerOrNull("id");
    t.acc_id = r.requiredInteger("acc_id");
    t.provider_id = r.requiredInteger("provider_id");
    t.specialty = r.requiredInteger("specialty");
    t.template_name = r.requiredText("template_name");
    t.appoint_typename = r.requiredText("appoint_typename");
    t.template_content = r.requiredText("template_content");
    // The optional prompts read here (cc_pmpt, hpi_pmpt, vaccine and the like) stay on the record
    // only; neither toDetails nor toEditModel reads them.
    t.cc_pmpt = r.textOrNull("cc_pmpt");
    t.hpi_pmpt = r.textOrNull("hpi_pmpt");
    t.allergies_pmpt = r.requiredText("allergies_pmpt");
    t.curmed = r.requiredText("curmed");
    t.vaccine = r.textOrNull("vaccine");
    t.past_medhis = r.requiredText("past_medhis");
    t.surg_hoshis = r.requiredText("surg_hoshis");
    t.social_his = r.requiredText("social_his");
    t.family_his = r.requiredText("family_his");
    t.ros_pmpt = r.requiredText("ros_pmpt");
    t.vitals_pmpt = r.requiredText("vitals_pmpt");
    t.phy_exm = r.requiredText("phy_exm");
    t.proc_pmpt = r.requiredText("proc_pmpt");
    t.assmt_pmpt = r.requiredText("assmt_pmpt");
    t.test_pmpt = r.requiredText("test_pmpt");
    t.med_rx = r.requiredText("med_rx");
    t.medd_refill = r.requiredText("medd_refill");
    t.orders_pmpt = r.requiredText("orders_pmpt");
    t.plan_pmpt = r.requiredText("plan_pmpt");
    t.followup_pmpt = r.requiredText("followup_pmpt");
    t.patedu_counseling = r.textOrNull("patedu_counseling");
    t.prevent_measure = r.textOrNull("prevent_measure");
    t.eval_mgmtcode = r.requiredText("eval_mgmtcode");
    t.icd10_code = r.requiredText("icd10_code");
    t.cpt_code = r.requiredText("cpt_code");
    t.additional_pmpt = r.textOrNull("additional_pmpt");
    t.summary_pmpt = r.textOrNull("summary_pmpt");
    t.postedby = r.requiredInteger("postedby");
    t.posteddate = r.requiredDateTime("posteddate");
    t.updatedby = r.requiredInteger("updatedby");
    t.updateddate = r.requiredDateTime("updateddate");
    t.pmpt_status = r.requiredInteger("pmpt_status");
    t.subjective = r.requiredText("subjective");
    t.objective = r.requiredText("objective");
    t.mediusePmpt = r.requiredText("mediusePmpt");
    t.lifetympmpt = r.requiredText("lifetympmpt");
    t.patientIns = r.requiredText("patientIns");
    t.medical_codes = r.requiredText("medical_codes");
    t.visit_summary = r.requiredText("visit_summary");
    t.practice_name = r.requiredText("practice_name");
    t.provNameWoTit = r.requiredText("provNameWoTit");
    t.provNameWTit = r.requiredText("provNameWTit");
    // speciality is a separate required key from specialty, read above, so a row lacking either
    // one fails.
    t.speciality = r.requiredInteger("speciality");
    t.specialty_name = r.requiredText("specialty_name");
    t.provider_name = r.requiredText("provider_name");
    t.status = r.requiredText("status");
    return readResult(r, std::move(t), error);
}

// Rows are listed even when their text is empty, so the viewer always shows the same labels in the
// same places.
QList<TemplateDetail> CustomTemplate::toDetails() const {
    // The viewer's own order; assessment and medical codes are not shown.
    return {
        {QStringLiteral("Practice"), practice_name},
        {QStringLiteral("Provider"), provider_name},
        {QStringLiteral("Appointment Type"), appoint_typename},
        {QStringLiteral("Visit Summary"), visit_summary},
        {QStringLiteral("Allergies"), allergies_pmpt},
        {QStringLiteral("Current Medications"), curmed},
        {QStringLiteral("Past Medical History"), past_medhis},
        {QStringLiteral("Surgical and Hospitalization History"), surg_hoshis},
        {QStringLiteral("Social History"), social_his},
        {QStringLiteral("Family History"), family_his},
        {QStringLiteral("Subjective"), subjective},
        {QStringLiteral("Review of System"), ros_pmpt},
        {QStringLiteral("Vitals"), vitals_pmpt},
        {QStringLiteral("Physical Examination"), phy_exm},
        {QStringLiteral("Procedure"), proc_pmpt},
        {QStringLiteral("Tests"), test_pmpt},
        {QStringLiteral("Objective"), objective},
        {QStringLiteral("Rx"), med_rx},
        {QStringLiteral("Refill"), medd_refill},
        {QStringLiteral("Orders"), orders_pmpt},
        {QStringLiteral("Follow Up"), followup_pmpt},
        {QStringLiteral("Medication Usage"), mediusePmpt},
        {QStringLiteral("Life Style Changes"), lifetympmpt},
        {QStringLiteral("Plan"), plan_pmpt},
        {QStringLiteral("Evaluation and Management Code"), eval_mgmtcode},
        {QStringLiteral("ICD 10 Codes"), icd10_code},
        {QStringLiteral("CPT Codes"), cpt_code},
        {QStringLiteral("Patient Instruction"), patientIns},
    };
}

EditTemplateModel CustomTemplate::toEditModel() const {
    // Only the name, the id and the sections reach the editor; provider, practice, dates and the
    // other fields are not copied.
    EditTemplateModel model;
    model.txtTempName = template_name;
    // Without an id the model's id is left as it was; with one, 42 becomes "42".
    if (id)
        model.id = QString::number(*id);
    const auto& sections = EditTemplateModel::sections();
    const auto& sources = editSources();
    for (int i = 0; i < EditTemplateModel::kSectionCount; ++i) {
        // Example: a template whose curmed is "" leaves medications empty with its switch off,
        // while any non-empty text, even a single space, turns its switch on.
        const QString& text = this->*sources[i];
        model.*sections[i].text = text;
        model.*sections[i].enabled = !text.isEmpty();
    }
    return model;
}
