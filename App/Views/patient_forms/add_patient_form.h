#pragma once

#include "Bloc/add_appointment/add_appointment_bloc.h"
#include "Models/search_patient_model.h"
#include "Models/template_model.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DecoratedTextField;
class FormState;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace patient_form {
class TemplateChips;
}

// The inputs "/add_patient" hands its page: a finished recording.
struct AddPatientFormInputs {
    std::optional<bool> isDictate; // false conversation, true dictation, none a picked audio file
    QString fileLength;
    QString recordingPath;
};

// The add-patient page: the patient form as a page of its own for a finished recording, with a search for
// an existing patient at its top. Its controller keeps the page's choices and does the save itself.
class AddPatientForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddPatientForm)
public:
    // Takes ownership of `bloc`, which is closed with the page.
    AddPatientForm(AddPatientFormInputs inputs, AddAppointmentBloc* bloc, QWidget* parent = nullptr);
    ~AddPatientForm() override;

    AddAppointmentBloc* bloc() const { return m_bloc; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildSearchRow();
    void build();
    // Takes over what the controller's state carries, then redraws.
    void render();
    void renderSearch();
    void setRecordType(int index);
    void chipTapped(int position);

    QCoro::Task<> openSearch();
    QCoro::Task<> search(QString text, QListWidget* list, std::shared_ptr<QList<SearchPatientModel>> rows);
    void picked(const SearchPatientModel& patient);
    QCoro::Task<> save();
    QCoro::Task<> chooseDate();
    QCoro::Task<> chooseTime();
    void back();

    AddPatientFormInputs m_inputs;
    QPointer<AddAppointmentBloc> m_bloc;
    QList<TemplateModel> m_generalTemplates;

    int m_recordType = 0;
    int m_genderIndex = 0;
    QString m_patientType = QStringLiteral("New Patient");
    QDate m_date;
    QTime m_time;
    std::optional<int> m_chip = 2;
    std::optional<QString> m_customTemplate;
    std::optional<bool> m_online; // the last connectivity broadcast; none before the first
    QString m_searchText;
    quint64 m_searchGeneration = 0;
    bool m_saving = false;

    std::unique_ptr<FormState> m_formState;
    QPushButton* m_searchCard = nullptr;
    QPushButton* m_conversationToggle = nullptr;
    QPushButton* m_dictateToggle = nullptr;
    DecoratedTextField* m_name = nullptr;
    DecoratedTextField* m_age = nullptr;
    DecoratedTextField* m_reason = nullptr;
    DecoratedTextField* m_dateField = nullptr;
    DecoratedTextField* m_timeField = nullptr;
    QRadioButton* m_male = nullptr;
    QRadioButton* m_female = nullptr;
    QComboBox* m_patientTypeBox = nullptr;
    QWidget* m_templateLabel = nullptr;
    patient_form::TemplateChips* m_chips = nullptr;
    QWidget* m_customRow = nullptr;
    QComboBox* m_custom = nullptr;
};
