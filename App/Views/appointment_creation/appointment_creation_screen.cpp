/*
 * Builds the add-appointment form and passes each choice to a CreateAppointmentBloc. The bloc's
 * state changes come back through render(), and its appointmentSent signal ends the form through
 * sent(). The form starts from the session's patient types and templates, the current date and
 * time, and a generated patient name. Typing in the patient field runs a server search, and the
 * newest answer opens a list under the field; picking an entry sends its name, age and gender to
 * the bloc. The date and time fields open dialogs through eventFilter. save() validates the
 * registered fields, works out the template and sends a DirectAppointment while a loader shows.
 */
#include "Views/appointment_creation/appointment_creation_screen.h"

#include "Bloc/create_appointment/create_appointment_bloc.h"
#include "Models/direct_appointment.h"
#include "Models/user_info.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/user_messages.h"
#include "Utils/confirm_go_back.h"
#include "Utils/date_extensions.h"
#include "Utils/decorated_text_field.h"
#include "Utils/delays.h"
#include "Utils/gradient_button.h"
#include "Utils/logging.h"
#include "Utils/screen_units.h"
#include "Utils/text_extensions.h"
#include "Views/home/home_screen_pc.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace create_appointment;

namespace {

// The general-template chip selected at start; used only when the session lists at least three
// general templates.
constexpr int kInitialChip = 2;
// Ages above 116 or longer than three characters are refused, as are reasons longer than 225
// characters.
constexpr int kMaxAge = 116;
constexpr int kMaxAgeLength = 3;
constexpr int kMaxReason = 225;
constexpr int kLabelPx = 18;
constexpr int kRowGap = 20;
// save() sends this id and name when neither a chip nor a default own template supplies one.
const QString kDefaultTemplateId = QStringLiteral("128");
const QString kDefaultTemplateName = QStringLiteral("Default Template");
const QString kNewPatient = QStringLiteral("New Patient");

// Month, day, hour and minute are joined without padding, so 11, 2, 14 and 5 give "Patient
// 112145".
QString initialName(const QDateTime& now) {
    return QStringLiteral("Patient %1%2%3%4")
        .arg(now.date().month())
        .arg(now.date().day())
        .arg(now.time().hour())
        .arg(now.time().minute());
}

// Plain text keeps a label from being read as rich text; every row label uses the device face at
// 18 px, bold.
QLabel* rowLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(kLabelPx);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QComboBox* comboBox(const QString& objectName, const QString& accessibleName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    return box;
}

// A combo box under a title, as the text fields have one.
QWidget* titled(const QString& title, QWidget* field, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = new QLabel(title, holder);
    label->setTextFormat(Qt::PlainText);
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(14);
    font.setBold(true);
    label->setFont(font);
    column->addWidget(label);
    field->setParent(holder);
    column->addWidget(field);
    column->addStretch();
    return holder;
}

// "fe" (female) or "1" in the gender text, in any case, is female; everything else, "F" alone included, male.
int genderIndexOf(const std::optional<QString>& gender) {
    // A missing gender becomes an empty string, which matches neither test and maps to 0; "Female"
    // lowercased contains "fe" and maps to 1, "M" maps to 0.
    const QString text = gender.value_or(QString()).toLower();
    return text.contains(QLatin1String("fe")) || text.contains(QLatin1Char('1')) ? 1 : 0;
}

// The full patientname wins when present; otherwise the first and last names are joined with no
// space between them, and a missing part counts as empty.
QString optionText(const SearchPatientModel& option) {
    if (option.patientname)
        return *option.patientname;
    return option.patient_fname.value_or(QString()) + option.patient_lname.value_or(QString());
}

} // namespace

// The bloc is a child of the form, so it lives exactly as long as the form.
AppointmentCreationScreen::AppointmentCreationScreen(std::optional<int> paneWidth, QWidget* parent)
    : QWidget(parent)
    , m_paneWidth(paneWidth)
    , m_bloc(new CreateAppointmentBloc(getIt<ApiServices>(), this)) {
    setObjectName(QStringLiteral("AppointmentCreationScreen"));
    const LocalDatas& session = getIt<LocalDatas>();
    // The form keeps its own copies of the session's lists; later changes to the session do not
    // reach an open form.
    m_patientTypes = session.patientTypes;
    m_generalTemplates = session.generalTemplates;
    m_ownTemplates = session.templates;
    m_visitType = kNewPatient;
    // With fewer than three general templates, no chip is preselected.
    if (kInitialChip < m_generalTemplates.size())
        m_chipIndex = kInitialChip;
    m_day = Clock::now();
    // The time starts from the same moment as the day and is kept separately, so either picker can
    // change one without the other.
    m_time = m_day.time();

    buildForm();
    connect(m_bloc, &CreateAppointmentBloc::stateChanged, this, &AppointmentCreationScreen::render);
    connect(m_bloc, &CreateAppointmentBloc::appointmentSent, this, &AppointmentCreationScreen::sent);
    // An initial render pushes the starting values into the fields, the gender box, the visit-type
    // box and the chips.
    render();
}

// Any loader still showing is closed along with the bloc, so neither outlives the form.
AppointmentCreationScreen::~AppointmentCreationScreen() {
    m_loader.close();
    m_bloc->close();
}

// Only these three exact names have a description; any other name gets an empty string, and its
// info button then falls back to the template name for its accessible name.
QString AppointmentCreationScreen::descriptionOf(const QString& generalTemplateName) {
    if (generalTemplateName == QLatin1String("Concised"))
        return QStringLiteral(
            "The Concised Template brief yet comprehensive medical summary that captures essential clinical "
            "information using precise language. It maintains clarity while eliminating redundancy, ensuring all "
            "crucial details are presented in a condensed format without losing clinical relevance.");
    if (generalTemplateName == QLatin1String("Elaborated"))
        return QStringLiteral(
            "The Elaborated Template detailed medical summary that provides in-depth coverage of the patient's "
            "clinical information. It includes comprehensive descriptions of symptoms, diagnoses, treatments, and "
            "outcomes, with thorough explanations of medical reasoning and interconnected health factors.");
    if (generalTemplateName == QLatin1String("Default"))
        return QStringLiteral(
            "The Default Template structured, list-based medical summary that presents information in a "
            "hierarchical format with clear categories such as chief complaints, history, examination findings, "
            "diagnoses, and management plans. This format emphasises easy scanning and quick information "
            "retrieval.");
    return {};
}

// Checks run in order: empty is fine because age is optional; "200" is whole but above 116; a
// digit string too long for int, such as "99999999999", is not whole; "0007" is whole and 7, but
// four characters long.
std::optional<QString> AppointmentCreationScreen::validateAge(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    bool whole = false;
    const int age = text.toInt(&whole);
    if (whole && age > kMaxAge)
        return QStringLiteral("Enter valid Age");
    if (!whole)
        return QStringLiteral("Enter Valid Age");
    if (text.size() > kMaxAgeLength)
        return QStringLiteral("Enter valid Age");
    return std::nullopt;
}

// Length alone is checked; an empty reason passes.
std::optional<QString> AppointmentCreationScreen::validateReason(const QString& text) {
    if (text.size() > kMaxReason)
        return QStringLiteral("Reason must be less than 225 characters");
    return std::nullopt;
}

// With a pane width, percent is taken of the pane: 30 of 800 gives 240. Without one,
// ScreenUnits::w gets windowPercent when it is given, else percent.
double AppointmentCreationScreen::share(double percent, std::optional<double> windowPercent) const {
    if (m_paneWidth)
        return *m_paneWidth * percent / 100.0;
    return ScreenUnits::w(windowPercent.value_or(percent));
}

// The fields must all exist before relayout() runs at the end, because it sets every field's
// width; m_rowLabels gathers the row labels for it.
void AppointmentCreationScreen::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appointmentCreationBar"));
    auto* barRow = new QHBoxLayout(bar);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("appointmentBackButton"));
    back->setArrowType(Qt::LeftArrow);
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    // Back asks before leaving, as Cancel does; deleteAlert() decides where to go.
    connect(back, &QToolButton::clicked, this, [this] {
        auto task = deleteAlert();
        Q_UNUSED(task);
    });
    barRow->addWidget(back);
    auto* title = rowLabel(QStringLiteral("Add Appointment"), bar);
    title->setObjectName(QStringLiteral("appointmentTitleLabel"));
    barRow->addWidget(title);
    barRow->addStretch();
    outer->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("appointmentFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("appointmentFormBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 40, 10, 0);
    column->setSpacing(0);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Patient row.
    auto* patientRow = new QHBoxLayout;
    patientRow->setSpacing(10);
    m_rowLabels.append(rowLabel(QStringLiteral("Patient :"), body));
    patientRow->addWidget(m_rowLabels.last(), 0, Qt::AlignTop);
    DecoratedTextFieldOptions patient;
    patient.name = QStringLiteral("patientName");
    patient.label = QStringLiteral("Patient Name/ File Name");
    patient.keyboard = KeyboardKind::Name;
    // The shared name validator gets this field's display name for its message.
    patient.validator = [](const QString& text) {
        return Validators::validateName(text, QStringLiteral("Patient Name"));
    };
    // Submitting any text field runs save(), as the Save button does.
    patient.onSubmitted = [this](const QString&) { save(); };
    m_patientField = new DecoratedTextField(std::move(patient), body);
    // The line edit accepts only letters, digits and spaces, so other characters can never be
    // typed.
    m_patientField->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9 ]*")), m_patientField));
    // The filter gives Escape and Down special meaning here while the search list is open.
    m_patientField->lineEdit()->installEventFilter(this);
    // Only the provider's own typing searches; a name the form sets itself does not.
    connect(m_patientField->lineEdit(), &QLineEdit::textEdited, this, &AppointmentCreationScreen::searchChanged);
    // Only fields added to m_form are checked by save(); the read-only date field is never added,
    // because it always holds a date.
    m_form.add(m_patientField, m_patientField);
    patientRow->addWidget(m_patientField, 0, Qt::AlignTop);

    m_gender = comboBox(QStringLiteral("genderComboBox"), QStringLiteral("Select Gender"), body);
    m_gender->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unspecified")});
    // The choice is kept locally: Male and Female keep their index, and anything else becomes 2
    // (Unspecified).
    connect(m_gender, &QComboBox::activated, this,
            [this](int index) { m_genderIndex = index == 0 || index == 1 ? index : 2; });
    patientRow->addWidget(titled(QStringLiteral("Select Gender"), m_gender, body), 0, Qt::AlignTop);

    DecoratedTextFieldOptions age;
    age.name = QStringLiteral("age");
    age.label = QStringLiteral("Enter Age (Optional)");
    age.keyboard = KeyboardKind::Number;
    // The static validators take no instance, so they can be used as plain function pointers.
    age.validator = &AppointmentCreationScreen::validateAge;
    age.onSubmitted = [this](const QString&) { save(); };
    m_ageField = new DecoratedTextField(std::move(age), body);
    m_ageField->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_ageField));
    m_form.add(m_ageField, m_ageField);
    patientRow->addWidget(m_ageField, 1, Qt::AlignTop);
    column->addLayout(patientRow);
    column->addSpacing(kRowGap);

    // Appointment row.
    auto* appointmentRow = new QHBoxLayout;
    appointmentRow->setSpacing(10);
    m_rowLabels.append(rowLabel(QStringLiteral("Appointment :"), body));
    appointmentRow->addWidget(m_rowLabels.last(), 0, Qt::AlignTop);
    DecoratedTextFieldOptions day;
    day.name = QStringLiteral("appointmentDate");
    day.label = QStringLiteral("Appointment Date");
    day.readOnly = true;
    // Read-only, so it can only be changed through the calendar that eventFilter opens on a click
    // or key.
    m_dayField = new DecoratedTextField(std::move(day), body);
    m_dayField->lineEdit()->installEventFilter(this);
    m_dayField->lineEdit()->setAccessibleName(QStringLiteral("Appointment Date"));
    appointmentRow->addWidget(m_dayField, 0, Qt::AlignTop);

    DecoratedTextFieldOptions time;
    time.name = QStringLiteral("appointmentTime");
    time.label = QStringLiteral("Appointment Time");
    time.readOnly = true;
    // The time field is read-only but still registered, so an empty time blocks save().
    time.validator = [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("Select Appointment Time");
        return std::nullopt;
    };
    m_timeField = new DecoratedTextField(std::move(time), body);
    m_timeField->lineEdit()->installEventFilter(this);
    m_timeField->lineEdit()->setAccessibleName(QStringLiteral("Appointment Time"));
    m_form.add(m_timeField, m_timeField);
    appointmentRow->addWidget(m_timeField, 0, Qt::AlignTop);

    m_visitTypeBox = comboBox(QStringLiteral("visitTypeComboBox"), QStringLiteral("Visit Type"), body);
    m_visitTypeBox->addItems(m_patientTypes);
    // Only a non-empty type is sent; the bloc's state then sets m_visitType through render().
    connect(m_visitTypeBox, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_visitTypeBox->itemText(index);
        if (!chosen.isEmpty())
            m_bloc->add(ChangePatientType{{}, chosen});
    });
    appointmentRow->addWidget(titled(QStringLiteral("Visit Type"), m_visitTypeBox, body), 1, Qt::AlignTop);
    column->addLayout(appointmentRow);
    column->addSpacing(kRowGap);

    // Reason row, under the fields of the rows above.
    auto* reasonRow = new QHBoxLayout;
    reasonRow->setSpacing(10);
    // An empty row label takes the label column's width, so the reason field lines up under the
    // fields of the rows above.
    m_rowLabels.append(rowLabel(QString(), body));
    reasonRow->addWidget(m_rowLabels.last());
    DecoratedTextFieldOptions reason;
    reason.name = QStringLiteral("reason");
    reason.label = QStringLiteral("Visit Reason (Optional)");
    reason.validator = &AppointmentCreationScreen::validateReason;
    reason.onSubmitted = [this](const QString&) { save(); };
    m_reasonField = new DecoratedTextField(std::move(reason), body);
    m_form.add(m_reasonField, m_reasonField);
    reasonRow->addWidget(m_reasonField);
    reasonRow->addStretch();
    column->addLayout(reasonRow);

    // The template rows come between the reason and the buttons; either row is left out when its
    // list is empty.
    column->addWidget(buildTemplateRow());
    column->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(50);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), body);
    cancel->setObjectName(QStringLiteral("appointmentCancelButton"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        auto task = deleteAlert();
        Q_UNUSED(task);
    });
    buttons->addWidget(cancel);
    // GradientButton runs save() as its action, the same path as submitting a field.
    auto* saveButton = new GradientButton(
        QStringLiteral(" Save "), [this] { save(); }, body);
    saveButton->setObjectName(QStringLiteral("appointmentSaveButton"));
    buttons->addWidget(saveButton);
    buttons->addStretch();
    column->addSpacing(10);
    column->addLayout(buttons);
    column->addSpacing(10);
    column->addStretch();

    // The search's options open over the form, under the patient field.
    m_optionsBox = new QFrame(this);
    // The options box is a child of the form, not the scroll body, so it floats over the rows;
    // placeOptions() sets where it sits.
    m_optionsBox->setObjectName(QStringLiteral("patientOptionsBox"));
    m_optionsBox->setFrameShape(QFrame::StyledPanel);
    auto* optionsColumn = new QVBoxLayout(m_optionsBox);
    optionsColumn->setContentsMargins(4, 4, 4, 4);
    m_optionsList = new QListWidget(m_optionsBox);
    m_optionsList->setObjectName(QStringLiteral("patientOptionsList"));
    m_optionsList->setAccessibleName(QStringLiteral("Patients found"));
    optionsColumn->addWidget(m_optionsList);
    m_noOptions = new QLabel(QStringLiteral("No Records found !"), m_optionsBox);
    m_noOptions->setObjectName(QStringLiteral("noPatientOptionsLabel"));
    m_noOptions->setTextFormat(Qt::PlainText);
    m_noOptions->setAlignment(Qt::AlignCenter);
    optionsColumn->addWidget(m_noOptions);
    // m_options holds the results in the same order as the rows, so a row index picks the matching
    // option; out-of-range rows are ignored.
    connect(m_optionsList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = m_optionsList->row(item);
        if (row >= 0 && row < m_options.size())
            pickOption(m_options.at(row));
    });
    // A single click is forwarded as activation, so clicking and pressing Enter both pick an
    // option.
    connect(m_optionsList, &QListWidget::itemClicked, m_optionsList, &QListWidget::itemActivated);
    m_optionsBox->hide();

    // save() reads the patient name from the field itself, so this generated name is sent unless
    // the provider changes it.
    m_patientField->setText(initialName(m_day));
    relayout();
}

QWidget* AppointmentCreationScreen::buildTemplateRow() {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("templateRows"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without general templates there are no chips, and m_chips stays empty.
    if (!m_generalTemplates.isEmpty()) {
        column->addSpacing(kRowGap);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        m_rowLabels.append(rowLabel(QStringLiteral("Template :"), holder));
        row->addWidget(m_rowLabels.last());
        for (int i = 0; i < m_generalTemplates.size(); ++i) {
            const TemplateModel& general = m_generalTemplates.at(i);
            auto* chip = new QPushButton(general.template_name, holder);
            chip->setObjectName(QStringLiteral("templateChip"));
            chip->setProperty("templateName", general.template_name);
            chip->setCheckable(true);
            chip->setAccessibleName(general.template_name);
            // Each chip captures its own index, which tapChip() uses to look up
            // m_generalTemplates.
            connect(chip, &QPushButton::clicked, this, [this, i] { tapChip(i); });
            // The info button is a child of the chip with its own row layout, so it sits inside
            // the chip at its right edge.
            auto* info = new QToolButton(chip);
            info->setObjectName(QStringLiteral("templateInfoButton"));
            info->setText(QStringLiteral("i"));
            info->setAutoRaise(true);
            const QString description = descriptionOf(general.template_name);
            info->setToolTip(description);
            info->setAccessibleName(description.isEmpty() ? general.template_name : description);
            auto* chipRow = new QHBoxLayout(chip);
            chipRow->setContentsMargins(6, 0, 6, 0);
            chipRow->addStretch();
            chipRow->addWidget(info);
            m_chips.append(chip);
            row->addWidget(chip);
        }
        row->addStretch();
        column->addLayout(row);
    }
    // Without own templates m_customTemplate stays null; relayout() and renderChips() check for
    // that.
    if (!m_ownTemplates.isEmpty()) {
        column->addSpacing(kRowGap);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        m_rowLabels.append(rowLabel(QStringLiteral("Custom Template :"), holder));
        row->addWidget(m_rowLabels.last());
        m_customTemplate =
            comboBox(QStringLiteral("customTemplateComboBox"), QStringLiteral("Custom Template"), holder);
        // The placeholder shows whenever the current index is -1, which renderChips() sets when no
        // own template matches.
        m_customTemplate->setPlaceholderText(QStringLiteral("Select"));
        for (const TemplateModel& own : m_ownTemplates)
            m_customTemplate->addItem(own.template_name);
        connect(m_customTemplate, &QComboBox::activated, this, &AppointmentCreationScreen::chooseCustomTemplate);
        row->addWidget(m_customTemplate);
        row->addStretch();
        column->addLayout(row);
    }
    return holder;
}

void AppointmentCreationScreen::relayout() {
    // Row labels are sized only inside a pane; in a full window they keep their natural width.
    for (QLabel* label : m_rowLabels)
        if (m_paneWidth)
            label->setFixedWidth(qRound(share(15)));
    m_patientField->setFixedWidth(qRound(share(30)));
    m_dayField->setFixedWidth(qRound(share(30)));
    // The gender box's titled holder is sized, not the box itself, so its title and box share the
    // width. Inside a 1000 px pane that is 150 px; in a full window it is 20% of the screen width.
    m_gender->parentWidget()->setFixedWidth(qRound(share(15, 20)));
    m_timeField->setFixedWidth(qRound(share(15, 20)));
    m_reasonField->setFixedWidth(qRound(share(46)));
    if (m_customTemplate)
        m_customTemplate->setFixedWidth(qRound(share(45)));
    // Inside a pane, four chips fill the pane width, e.g. 250 px each in a 1000 px pane.
    if (m_paneWidth)
        for (QPushButton* chip : m_chips)
            chip->setFixedWidth(*m_paneWidth / 4);
    // Roughly one visible item per 30 px of half the screen width, and never fewer than one.
    m_visitTypeBox->setMaxVisibleItems(std::max(1, qRound(ScreenUnits::w(50)) / 30));
    // The options box follows the patient field's new place and width.
    placeOptions();
}

void AppointmentCreationScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Each optional state field overwrites the local value only when the bloc has set it; unset fields
// leave the form as it is.
void AppointmentCreationScreen::render() {
    const UpdateState& state = m_bloc->state();
    if (state.visitType)
        m_visitType = *state.visitType;
    if (state.genderIndex)
        m_genderIndex = *state.genderIndex;
    // A custom template choice wins over the bloc's chosen template. Otherwise the chip whose id
    // matches is selected, and no match leaves every chip unselected.
    if (state.chosenTemplate && !m_customTemplateName) {
        m_chipIndex.reset();
        for (int i = 0; i < m_generalTemplates.size(); ++i)
            if (m_generalTemplates.at(i).id == state.chosenTemplate->id)
                m_chipIndex = i;
    }
    if (state.patientName)
        m_patientField->setText(*state.patientName);
    if (state.age)
        m_ageField->setText(*state.age);

    m_gender->setCurrentIndex(m_genderIndex);
    // A picked patient is "Established Patient", whether or not the server lists that type.
    if (m_visitTypeBox->findText(m_visitType) < 0)
        m_visitTypeBox->addItem(m_visitType);
    // The visit type is added above if missing, so findText always finds it here.
    m_visitTypeBox->setCurrentIndex(m_visitTypeBox->findText(m_visitType));
    renderDayAndTime();
    renderChips();
}

void AppointmentCreationScreen::renderDayAndTime() {
    m_dayField->setText(DateTypes::toDisplayDate(m_day));
    // Short locale format, so the display follows the system's 12- or 24-hour convention.
    m_timeField->setText(QLocale().toString(m_time, QLocale::ShortFormat));
}

void AppointmentCreationScreen::renderChips() {
    for (int i = 0; i < m_chips.size(); ++i) {
        QPushButton* chip = m_chips.at(i);
        // An empty optional never equals an index, so with no chip chosen every chip is unchecked.
        const bool selected = m_chipIndex == i;
        chip->setChecked(selected);
        chip->setProperty("selected", selected);
    }
    if (m_customTemplate) {
        // -1 clears the box to its placeholder. That happens when the custom name is not listed,
        // or when the provider's default template id is absent or has no match.
        int shown = -1;
        if (m_customTemplateName) {
            shown = m_customTemplate->findText(*m_customTemplateName);
        } else if (getIt<LocalDatas>().userInfo) {
            const QString defaultId = getIt<LocalDatas>().userInfo->defprompt_id;
            // The loop stops at the first own template with the provider's default prompt id.
            for (int i = 0; i < m_ownTemplates.size() && shown < 0; ++i)
                if (m_ownTemplates.at(i).id == defaultId)
                    shown = i;
        }
        m_customTemplate->setCurrentIndex(shown);
    }
}

void AppointmentCreationScreen::tapChip(int index) {
    // Tapping the selected chip deselects it only when own templates exist as a fallback;
    // otherwise one general chip stays selected.
    if (m_chipIndex != index)
        m_chipIndex = index;
    else if (!m_ownTemplates.isEmpty())
        m_chipIndex.reset();
    // A chip tap always drops the custom choice, so at most one of the two is chosen.
    m_customTemplateName.reset();
    renderChips();
    std::optional<TemplateModel> chosen;
    if (m_chipIndex)
        chosen = m_generalTemplates.at(*m_chipIndex);
    // The bloc always learns the chip choice, or nullopt after a deselection.
    m_bloc->add(ChangeTemplate{{}, chosen});
}

void AppointmentCreationScreen::chooseCustomTemplate(int comboIndex) {
    if (comboIndex < 0 || comboIndex >= m_ownTemplates.size())
        return;
    // Custom choices are kept by name and not sent to the bloc; save() looks the name up again
    // among the own templates.
    m_customTemplateName = m_ownTemplates.at(comboIndex).template_name;
    m_chipIndex.reset();
    renderChips();
}

void AppointmentCreationScreen::searchChanged(const QString& text) {
    // Each edit gets a new generation number that its search answer must match. Typing "A" then
    // "Al" gives 1 and 2, so a late answer for "A" is dropped.
    const int generation = ++m_searchGeneration;
    // Blank text skips the server and shows the box with its "No Records found !" label at once.
    if (text.trimmed().isEmpty()) {
        showOptions({});
        return;
    }
    auto task = lookUp(text.trimmed(), generation);
    Q_UNUSED(task);
}

QCoro::Task<> AppointmentCreationScreen::lookUp(QString text, int generation) {
    // The guard is taken before awaiting, because the form can be destroyed while the request is
    // pending.
    QPointer self(this);
    QList<SearchPatientModel> found = co_await getIt<ApiServices>().getPatientList(std::move(text));
    // Only the answer to the latest text is shown.
    if (!self || generation != m_searchGeneration)
        co_return;
    // Reached only when no edit, pick, Escape or background click came after this request; each of
    // those raises m_searchGeneration.
    showOptions(found);
}

void AppointmentCreationScreen::showOptions(const QList<SearchPatientModel>& options) {
    // The results are stored before the rows are built, so row indexes match m_options.
    m_options = options;
    m_optionsList->clear();
    for (const SearchPatientModel& option : options) {
        auto* item = new QListWidgetItem(optionText(option), m_optionsList);
        item->setData(Qt::AccessibleTextRole, optionText(option));
    }
    // The list and the empty label swap, so the box shows either the results or "No Records found
    // !".
    m_optionsList->setVisible(!options.isEmpty());
    m_noOptions->setVisible(options.isEmpty());
    placeOptions();
    m_optionsBox->show();
    m_optionsBox->raise();
}

void AppointmentCreationScreen::hideOptions() {
    // Raising the generation also voids any search still pending, so it cannot reopen the box.
    ++m_searchGeneration;
    m_optionsBox->hide();
}

void AppointmentCreationScreen::placeOptions() {
    // Returns until both widgets exist; the box is placed only after the form is built.
    if (!m_optionsBox || !m_patientField)
        return;
    // The top-left corner of the box is the bottom-left of the patient field, in the form's
    // coordinates.
    const QPoint below = m_patientField->mapTo(this, QPoint(0, m_patientField->height()));
    // The box is as wide as the pane, or the whole screen width, capped at the room left right of
    // the field; its height is 40% of the screen height.
    const int width = m_paneWidth ? *m_paneWidth : qRound(ScreenUnits::w(100));
    m_optionsBox->setGeometry(below.x(), below.y(), std::min(width, this->width() - below.x()),
                              qRound(ScreenUnits::h(40)));
}

void AppointmentCreationScreen::pickOption(const SearchPatientModel& option) {
    // Hiding first voids any search still pending, so a late answer cannot reopen the list over
    // the picked name.
    hideOptions();
    // Filled from the option shown in the list, so the field matches what was clicked, even when
    // patientname is missing.
    m_patientField->setText(optionText(option));
    UpdateValues values;
    values.genderIndex = genderIndexOf(option.gender);
    // patientname may be empty when only first and last names came back; render() then leaves the
    // field as set above.
    values.patientName = option.patientname;
    values.age = option.patient_age;
    // The bloc's new state comes back through render(), which fills the gender and age.
    m_bloc->add(values);
}

bool AppointmentCreationScreen::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release, or Space, Return or Enter, counts as opening the read-only date or time
    // field.
    const bool opens = event->type() == QEvent::MouseButtonRelease ||
                       (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter));
    if (m_dayField && watched == m_dayField->lineEdit() && opens) {
        auto task = pickDay();
        Q_UNUSED(task);
        // Returning true consumes the event, so the read-only line edit does not also handle it.
        return true;
    }
    if (m_timeField && watched == m_timeField->lineEdit() && opens) {
        auto task = pickTime();
        Q_UNUSED(task);
        return true;
    }
    if (m_patientField && watched == m_patientField->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape closes the list only while it is open; otherwise the key goes to the field as
        // usual.
        if (m_optionsBox->isVisible() && key->key() == Qt::Key_Escape) {
            hideOptions();
            return true;
        }
        // Down moves the keyboard into the list at its first row; Enter there activates the row.
        if (m_optionsBox->isVisible() && key->key() == Qt::Key_Down && m_optionsList->count() > 0) {
            m_optionsList->setFocus();
            m_optionsList->setCurrentRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppointmentCreationScreen::mousePressEvent(QMouseEvent* event) {
    // A tap on the form's background takes the keyboard focus away.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // A click on the background also closes the search list and voids any search still pending.
    hideOptions();
    QWidget::mousePressEvent(event);
}

QCoro::Task<> AppointmentCreationScreen::pickDay() {
    QPointer self(this);
    const QDateTime now = Clock::now();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("appointmentDatePicker"));
    auto* column = new QVBoxLayout(content);
    auto* calendar = new QCalendarWidget(content);
    calendar->setObjectName(QStringLiteral("appointmentCalendar"));
    // Dates from 1000 days back to 60 days ahead can be picked.
    calendar->setMinimumDate(now.addDays(-1000).date());
    calendar->setMaximumDate(now.addDays(60).date());
    calendar->setSelectedDate(m_day.date());
    column->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, content);
    column->addWidget(buttons);
    // The connections below use content as their context, so they are removed when the dialog's
    // content goes.
    const DialogHandle dialog = ContextExtension::showContentDialog(this, content);
    connect(buttons, &QDialogButtonBox::accepted, content,
            [dialog, calendar] { dialog.close(calendar->selectedDate()); });
    // Activating a day, by double-click or Enter, closes the dialog with that day, without
    // pressing OK.
    connect(calendar, &QCalendarWidget::activated, content, [dialog](QDate day) { dialog.close(day); });
    connect(buttons, &QDialogButtonBox::rejected, content, [dialog] { dialog.close(); });
    const QVariant picked = co_await dialog.result();
    if (!self)
        co_return;
    const QDate day = picked.toDate();
    // A cancelled dialog gives no QDate, so m_day keeps its value; a picked day keeps the time of
    // day already set.
    if (picked.metaType() == QMetaType::fromType<QDate>() && day.isValid())
        m_day = QDateTime(day, m_day.time());
    renderDayAndTime();
    // The bloc is told the date even after a cancel, so it always holds the form's current day.
    m_bloc->add(ChangeAppointmentDate{{}, m_day});
}

QCoro::Task<> AppointmentCreationScreen::pickTime() {
    QPointer self(this);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("appointmentTimePicker"));
    auto* column = new QVBoxLayout(content);
    // The editor starts at the current clock time, not at the time already chosen.
    auto* edit = new QTimeEdit(Clock::now().time(), content);
    edit->setObjectName(QStringLiteral("appointmentTimeEdit"));
    edit->setDisplayFormat(QStringLiteral("hh:mm AP"));
    column->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, content);
    column->addWidget(buttons);
    const DialogHandle dialog = ContextExtension::showContentDialog(this, content);
    connect(buttons, &QDialogButtonBox::accepted, content, [dialog, edit] { dialog.close(edit->time()); });
    connect(buttons, &QDialogButtonBox::rejected, content, [dialog] { dialog.close(); });
    edit->setFocus();
    const QVariant picked = co_await dialog.result();
    if (!self)
        co_return;
    // As with the day, only a valid QTime replaces m_time; a cancel leaves it as it was.
    if (picked.metaType() == QMetaType::fromType<QTime>() && picked.toTime().isValid())
        m_time = picked.toTime();
    renderDayAndTime();
    m_bloc->add(ChangeAppointmentTime{{}, m_time});
}

QCoro::Task<> AppointmentCreationScreen::deleteAlert() {
    QPointer self(this);
    // Going back is confirmed first, and the coroutine stops if the form was destroyed while the
    // question was open.
    const bool leave = co_await confirmGoBack(this, GoBackQuestion::WithoutFullStop);
    if (!self || !leave)
        co_return;
    const HomeScreenScope scope = HomeScreenPc::scopeOf(this);
    // Inside the home screen's split view the visit pane is closed; on its own the form pops off
    // the navigator.
    if (scope.isValid())
        scope.leaveVisit();
    else
        ContextExtension::navigatorPop(this);
}

void AppointmentCreationScreen::save() {
    hideOptions();
    // An invalid registered field stops the save before any loader shows.
    if (!m_form.validate())
        return;
    // Any earlier loader is closed first, so at most one loader is open.
    m_loader.close();
    m_loader = ContextExtension::showPopUpLoader(this);

    // The template is worked out in order: a selected chip; then, with no custom name, the own
    // template with the provider's default prompt id; then the custom name looked up among the own
    // templates. Whatever is not found keeps the default id or name.
    QString templateId = kDefaultTemplateId;
    QString templateName = kDefaultTemplateName;
    if (m_chipIndex && *m_chipIndex < m_generalTemplates.size()) {
        templateId = m_generalTemplates.at(*m_chipIndex).id;
        templateName = m_generalTemplates.at(*m_chipIndex).template_name;
    } else if (!m_customTemplateName) {
        // Without provider info no own template matches, so the default template is sent.
        const std::optional<UserInfo>& provider = getIt<LocalDatas>().userInfo;
        const QString defaultId = provider ? provider->defprompt_id : QString();
        for (const TemplateModel& own : m_ownTemplates) {
            if (provider && own.id == defaultId) {
                templateId = own.id;
                templateName = own.template_name;
                break;
            }
        }
    } else {
        templateName = *m_customTemplateName;
        for (const TemplateModel& own : m_ownTemplates) {
            if (own.template_name == *m_customTemplateName) {
                templateId = own.id;
                break;
            }
        }
    }

    DirectAppointment appointment;
    appointment.PatientName = m_patientField->text();
    const QString reason = m_reasonField->text();
    // An empty reason is left out of the appointment rather than sent blank.
    if (!reason.isEmpty())
        appointment.ApptReason = DevDebugExtension::capitalize(reason);
    appointment.ApptTemplateTxt = templateName;
    appointment.ApptTemplateId = templateId;
    appointment.ApptDate = DateTypes::toNormalDate(m_day);
    // Hour and minute are not padded, so 9:05 is sent as "9:5".
    appointment.ApptTime = QStringLiteral("%1:%2").arg(m_time.hour()).arg(m_time.minute());
    appointment.AppointmentType = m_visitType;
    // An empty age is sent as "0".
    appointment.age = m_ageField->text().isEmpty() ? QStringLiteral("0") : m_ageField->text();
    // The gender index picked in the box or taken from a chosen patient becomes its text here.
    appointment.genderTxt = genderText(m_genderIndex);
    // Patient details: the developer category only, which is off unless a logging rule turns it on.
    toLog(QString::fromUtf8(appointment.toOrderedJson().toJsonText()), QStringLiteral("Provided Data"));
    // The bloc sends the appointment; its appointmentSent signal brings the answer to sent().
    m_bloc->add(CreateDirectAppointment{{}, std::move(appointment)});
}

void AppointmentCreationScreen::sent(bool accepted, const QString& patientName) {
    // The loader closes whatever the answer was.
    m_loader.close();
    // Opening home afresh removes this form with every other page.
    ContextExtension::navigationPushRemoveUntil(this, QStringLiteral("/home"));
    // Home opens either way; only an accepted appointment shows a banner with the patient's name.
    if (accepted)
        getIt<UserMessages>().showBanner(patientName + QStringLiteral(" appointment created !"));
}
