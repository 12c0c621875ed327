#pragma once

#include "Bloc/home_screen_pc/home_screen_scope.h"
#include "Models/appointment_details.h"
#include "Models/paused_data.h"

#include <QDate>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DecoratedTextField;
class Debouncer;
class FormState;
class PcAppointmentBloc;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedLayout;

namespace patient_form {
class TemplateChips;
}

// What the visit part gives the form; none of it changes while the form lives.
struct PcPatientScreenInputs {
    double paneWidth = 0;          // half of the visit pane; widths inside are shares of it
    std::optional<bool> isDictate; // false conversation, true dictation, none a picked audio file
    std::optional<AppointmentDetails> appointment;
    std::optional<PausedData> pausedData;
};

// The patient form beside a recording. For a known patient it shows the details and its "Save" hands the
// recording over with the appointment's ids; otherwise it collects a new patient's data for the save.
// Until the recording is finished the full form is hidden and the details are covered. "Save" does not
// wait for the upload: after 1 s it says so and goes home.
class PcPatientScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcPatientScreen)
public:
    // `bloc` is the visit's save-and-upload controller, `scope` the home screen's controllers.
    PcPatientScreen(PcPatientScreenInputs inputs, PcAppointmentBloc* bloc, HomeScreenScope scope,
                    QWidget* parent = nullptr);
    ~PcPatientScreen() override;

    bool showsDetails() const { return m_knownPatient; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildDetails();
    void buildForm();
    QWidget* buildRecordTypeRow();
    QWidget* buildTemplateRows();
    void render();
    void setRecordType(int index);
    void renderTemplates();
    void coverTapped();
    bool dictationFlag() const;

    QCoro::Task<> askToLeave();
    QCoro::Task<> saveForm();
    QCoro::Task<> saveDetails();
    QCoro::Task<> chooseDate();
    QCoro::Task<> chooseTime();
    // The end of either save: the banner and the home screen, once the form is still there 1 s later.
    void goHome();

    PcPatientScreenInputs m_inputs;
    QPointer<PcAppointmentBloc> m_bloc;
    HomeScreenScope m_scope;
    bool m_knownPatient = false;

    int m_recordType = 0; // 0 conversation, 1 dictation; read only for a picked file
    QDate m_date;
    QTime m_time;
    std::optional<int> m_chip = 2;
    std::optional<QString> m_customTemplate;
    bool m_saving = false;

    Debouncer* m_debouncer;
    std::unique_ptr<FormState> m_formState;
    QWidget* m_content = nullptr;
    QWidget* m_cover = nullptr;
    QPushButton* m_conversationToggle = nullptr;
    QPushButton* m_dictateToggle = nullptr;
    QRadioButton* m_conversationRadio = nullptr;
    QRadioButton* m_dictateRadio = nullptr;
    DecoratedTextField* m_name = nullptr;
    DecoratedTextField* m_age = nullptr;
    DecoratedTextField* m_reason = nullptr;
    DecoratedTextField* m_dateField = nullptr;
    DecoratedTextField* m_timeField = nullptr;
    QComboBox* m_patientType = nullptr;
    QComboBox* m_gender = nullptr;
    patient_form::TemplateChips* m_chips = nullptr;
    QComboBox* m_custom = nullptr;
};
