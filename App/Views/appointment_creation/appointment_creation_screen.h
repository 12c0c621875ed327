#pragma once

#include "Models/search_patient_model.h"
#include "Models/template_model.h"
#include "Utils/context_extension.h"
#include "Utils/form_state.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class CreateAppointmentBloc;
class DecoratedTextField;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

// The new-appointment form: a patient (typed, or picked from a search of the provider's patients),
// gender, age, day, time, visit type, reason and note template; Save creates the appointment on the
// server and opens the home screen afresh. Shown in the home screen's work pane, or on its own by its
// route. Its controller lives and goes with it.
class AppointmentCreationScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppointmentCreationScreen)
public:
    // `paneWidth`: the width the form may use; none takes shares of the window's width.
    explicit AppointmentCreationScreen(std::optional<int> paneWidth = std::nullopt, QWidget* parent = nullptr);
    ~AppointmentCreationScreen() override;

    CreateAppointmentBloc* bloc() const { return m_bloc; }

    // The general template whose chip is selected; none without a selected chip.
    std::optional<int> chipIndex() const { return m_chipIndex; }

    static QString descriptionOf(const QString& generalTemplateName);
    // The age rule: empty passes; above 116, not a whole number or longer than three characters fail.
    static std::optional<QString> validateAge(const QString& text);
    static std::optional<QString> validateReason(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    QWidget* buildTemplateRow();
    void render();
    void renderChips();
    void renderDayAndTime();
    void tapChip(int index);
    void chooseCustomTemplate(int comboIndex);
    void searchChanged(const QString& text);
    QCoro::Task<> lookUp(QString text, int generation);
    void showOptions(const QList<SearchPatientModel>& options);
    void hideOptions();
    void pickOption(const SearchPatientModel& option);
    void placeOptions();
    QCoro::Task<> pickDay();
    QCoro::Task<> pickTime();
    QCoro::Task<> deleteAlert();
    void save();
    void sent(bool accepted, const QString& patientName);
    double share(double percent, std::optional<double> windowPercent = std::nullopt) const;
    void relayout();

    std::optional<int> m_paneWidth;
    CreateAppointmentBloc* m_bloc;

    QStringList m_patientTypes;
    QList<TemplateModel> m_generalTemplates;
    QList<TemplateModel> m_ownTemplates;
    QString m_visitType;
    int m_genderIndex = 0;
    std::optional<QString> m_customTemplateName;
    std::optional<int> m_chipIndex;
    QDateTime m_day;
    QTime m_time;
    int m_searchGeneration = 0;
    QList<SearchPatientModel> m_options;

    FormState m_form;
    DecoratedTextField* m_patientField = nullptr;
    QComboBox* m_gender = nullptr;
    DecoratedTextField* m_ageField = nullptr;
    DecoratedTextField* m_dayField = nullptr;
    DecoratedTextField* m_timeField = nullptr;
    QComboBox* m_visitTypeBox = nullptr;
    DecoratedTextField* m_reasonField = nullptr;
    QComboBox* m_customTemplate = nullptr;
    QList<QPushButton*> m_chips;
    QFrame* m_optionsBox = nullptr;
    QListWidget* m_optionsList = nullptr;
    QLabel* m_noOptions = nullptr;
    QList<QLabel*> m_rowLabels;
    DialogHandle m_loader;
};
