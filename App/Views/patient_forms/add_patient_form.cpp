/*
 * Builds the add-appointment page for a finished recording and keeps it in step with an
 * AddAppointmentBloc controller. build() creates every widget once, and user edits become events
 * added to the controller. The controller's stateChanged signal runs render(), which copies
 * whatever the state carries into the page's members and redraws from them. The search card opens
 * an overlay whose typed text starts asynchronous patient lookups; a generation counter drops
 * stale answers, and picking a row sends the patient's values to the controller. save() validates
 * the form, checks the recording, sends one StartUploadEvent, waits, then leaves for home.
 */
#include "Views/patient_forms/add_patient_form.h"

#include "Bloc/add_appointment/patient_form_rules.h"
#include "Bloc/home_screen_pc/pc_appointment_bloc.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/context_extension.h"
#include "Utils/date_extensions.h"
#include "Utils/decorated_text_field.h"
#include "Utils/delays.h"
#include "Utils/form_state.h"
#include "Utils/gradient_button.h"
#include "Utils/logging.h"
#include "Utils/network_connection_checker.h"
#include "Views/patient_forms/patient_form_parts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace add_appointment;
using namespace std::chrono_literals;

namespace {

// How long save() keeps the loader up after sending the upload event before it leaves the page.
constexpr auto kLeaveDelay = 3000ms;
// Share of the window's height given to the search overlay; a window 800 pixels tall gives an
// overlay 320 pixels tall.
constexpr double kSearchHeightShare = 0.40;
const QString kSearchPrompt = QStringLiteral("Search Patient by Name / MRN");

// Prefers the full name; otherwise joins first and last name with no separator, with a missing
// part counting as empty, so "Ann" and "Lee" give "AnnLee".
QString shownName(const SearchPatientModel& patient) {
    if (patient.patientname)
        return *patient.patientname;
    return patient.patient_fname.value_or(QString()) + patient.patient_lname.value_or(QString());
}

// A missing gender becomes "null", which holds neither "fe" nor '1' and so gives 0. "Female"
// lowercases to "female" and gives 1, as does "1"; "Male" gives 0.
int genderIndexOf(const SearchPatientModel& patient) {
    const QString gender = patient.gender.value_or(QStringLiteral("null")).toLower();
    return gender.contains(QLatin1String("fe")) || gender.contains(QLatin1Char('1')) ? 1 : 0;
}

// The search view over the page: a field and the patients it finds. Escape closes it.
class SearchView : public QFrame {
public:
    explicit SearchView(QWidget* parent)
        : QFrame(parent) {
        setObjectName(QStringLiteral("patientSearchView"));
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("patientSearchLineEdit"));
        field->setPlaceholderText(kSearchPrompt);
        field->setAccessibleName(kSearchPrompt);
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("patientSearchList"));
        list->setAccessibleName(QStringLiteral("Patients found"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        // The list gets stretch factor 1 so it fills the height the field leaves.
        layout->addWidget(list, 1);
    }

    // Public so openSearch can set the text and wire both widgets after construction.
    QLineEdit* field;
    QListWidget* list;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            // deleteLater rather than delete, because the view is still inside its own event
            // handler.
            deleteLater();
            return;
        }
        QFrame::keyPressEvent(event);
    }
};

} // namespace

// Initial date and time are set before build() and render() because render() shows them. The state
// connection comes after build(), and the closing render() applies whatever the controller holds.
AddPatientForm::AddPatientForm(AddPatientFormInputs inputs, AddAppointmentBloc* bloc, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_bloc(bloc)
    , m_generalTemplates(getIt<LocalDatas>().generalTemplates)
    , m_formState(std::make_unique<FormState>()) {
    setObjectName(QStringLiteral("AddPatientForm"));
    // Parenting the controller to the page lets Qt delete it with the page; m_bloc is a QPointer,
    // so it reads null once the controller is gone.
    m_bloc->setParent(this);
    const QDateTime now = Clock::now();
    m_date = now.date();
    // Seconds and milliseconds are dropped, so the default time is on the minute.
    m_time = QTime(now.time().hour(), now.time().minute());
    build();
    connect(m_bloc, &AddAppointmentBloc::stateChanged, this, &AddPatientForm::render);
    // Each connectivity broadcast is stored and the search card redrawn. The card's click handler
    // reads the stored value.
    connect(&getIt<NetworkConnectionChecker>(), &NetworkConnectionChecker::stream, this, [this](bool online) {
        m_online = online;
        renderSearch();
    });
    render();
}

AddPatientForm::~AddPatientForm() {
    // Closes the controller before the QObject base deletes it as a child; the QPointer check
    // skips this if it was already destroyed.
    if (m_bloc)
        m_bloc->close();
}

QWidget* AddPatientForm::buildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("addPatientTitleBar"));
    auto* row = new QHBoxLayout(bar);
    // isDictate is an optional, so this is true only when it is empty (a picked audio file), not
    // when it holds false.
    if (!m_inputs.isDictate) {
        auto* backButton = new QToolButton(bar);
        backButton->setObjectName(QStringLiteral("backButton"));
        backButton->setArrowType(Qt::LeftArrow);
        backButton->setToolTip(QStringLiteral("Back"));
        backButton->setAccessibleName(QStringLiteral("Back"));
        connect(backButton, &QToolButton::clicked, this, &AddPatientForm::back);
        row->addWidget(backButton);
    }
    auto* title = new QLabel(QStringLiteral("Add Appointment"), bar);
    title->setObjectName(QStringLiteral("addPatientTitleLabel"));
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(20);
    font.setBold(true);
    title->setFont(font);
    row->addWidget(title);
    row->addStretch();
    return bar;
}

QWidget* AddPatientForm::buildSearchRow() {
    m_searchCard = new QPushButton(kSearchPrompt, this);
    m_searchCard->setObjectName(QStringLiteral("patientSearchCard"));
    m_searchCard->setAccessibleName(kSearchPrompt);
    m_searchCard->setCursor(Qt::PointingHandCursor);
    connect(m_searchCard, &QPushButton::clicked, this, [this] {
        // Comparing the optional with false is true only when a broadcast said offline, so before
        // the first broadcast the search still opens.
        if (m_online == false) {
            ContextExtension::toSnack(this, QStringLiteral("Mobile network is poor !"));
            return;
        }
        auto task = openSearch();
        Q_UNUSED(task);
    });
    return m_searchCard;
}

void AddPatientForm::build() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("addPatientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);

    // Holding a value means the recording type is already fixed: the label shows it, and the
    // record-type toggles below are not built.
    if (m_inputs.isDictate) {
        auto* type = new QLabel(*m_inputs.isDictate ? QStringLiteral("Selected Type : Dictate")
                                                    : QStringLiteral("Selected Type : Conversation"),
                                body);
        type->setObjectName(QStringLiteral("selectedTypeLabel"));
        column->addWidget(type);
    }
    column->addWidget(buildSearchRow());
    if (!m_inputs.isDictate) {
        auto* row = new QHBoxLayout;
        const patient_form::RecordTypeToggles toggles =
            patient_form::recordTypeToggles(row, body, this, [this](int index) { setRecordType(index); });
        m_conversationToggle = toggles.conversation;
        m_dictateToggle = toggles.dictate;
        column->addLayout(row);
    }

    // No allowed-character pattern is passed, so the name field has no character filter.
    m_name = patient_form::nameField(*m_formState, std::nullopt, body);
    column->addWidget(m_name);
    m_age = patient_form::ageField(*m_formState, body);
    column->addWidget(m_age);

    auto* genderRow = new QHBoxLayout;
    m_male = new QRadioButton(QStringLiteral("Male"), body);
    m_male->setObjectName(QStringLiteral("maleRadioButton"));
    m_female = new QRadioButton(QStringLiteral("Female"), body);
    m_female->setObjectName(QStringLiteral("femaleRadioButton"));
    // The button ids 0 and 1 match m_genderIndex. A click only sends an event, and render() checks
    // the buttons once the state comes back.
    auto* genders = new QButtonGroup(body);
    genders->addButton(m_male, 0);
    genders->addButton(m_female, 1);
    connect(genders, &QButtonGroup::idClicked, this, [this](int index) {
        ChangeGender event;
        event.genderIndex = index;
        m_bloc->add(event);
    });
    genderRow->addWidget(m_male);
    genderRow->addWidget(m_female);
    genderRow->addStretch();
    column->addLayout(genderRow);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(
        patient_form::formLabel(QStringLiteral("Patient Type :  "), QStringLiteral("patientTypeLabel"), body));
    m_patientTypeBox = patient_form::patientTypeBox(body);
    // activated fires only on a user choice, not on render()'s setCurrentIndex. An empty item text
    // sends nothing.
    connect(m_patientTypeBox, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_patientTypeBox->itemText(index);
        if (chosen.isEmpty())
            return;
        ChangePatientType event;
        event.patientType = chosen;
        m_bloc->add(event);
    });
    typeRow->addWidget(m_patientTypeBox, 1);
    column->addLayout(typeRow);

    m_dateField = patient_form::appointmentDateField(
        [this] {
            auto task = chooseDate();
            Q_UNUSED(task);
        },
        body);
    column->addWidget(m_dateField);
    m_timeField = patient_form::appointmentTimeField(
        [this] {
            auto task = chooseTime();
            Q_UNUSED(task);
        },
        body);
    column->addWidget(m_timeField);
    m_reason = patient_form::reasonField(*m_formState, body);
    column->addWidget(m_reason);

    m_templateLabel = patient_form::formLabel(QStringLiteral("Template :"), QStringLiteral("templateLabel"), body);
    // With no general templates, the label is hidden and the chip row is empty.
    m_templateLabel->setVisible(!m_generalTemplates.isEmpty());
    column->addWidget(m_templateLabel);
    m_chips = new patient_form::TemplateChips(m_generalTemplates, true, body);
    connect(m_chips, &patient_form::TemplateChips::tapped, this, &AddPatientForm::chipTapped);
    column->addWidget(m_chips);

    m_customRow = new QWidget(body);
    auto* customRow = new QHBoxLayout(m_customRow);
    customRow->setContentsMargins(0, 0, 0, 0);
    customRow->addWidget(patient_form::formLabel(QStringLiteral("Custom Template :"),
                                                 QStringLiteral("customTemplateLabel"), m_customRow));
    m_custom = patient_form::customTemplateBox(m_customRow);
    m_custom->setPlaceholderText(QStringLiteral("Select Template"));
    // Index -1 shows the placeholder, so no custom template is chosen until the user picks one.
    m_custom->setCurrentIndex(-1);
    // The custom choice is kept on the page only and is used by save() when it picks the template.
    connect(m_custom, &QComboBox::activated, this, [this](int index) { m_customTemplate = m_custom->itemText(index); });
    customRow->addWidget(m_custom, 1);
    column->addWidget(m_customRow);

    auto* buttons = new QHBoxLayout;
    // Cancel exists only when the recording type was not given.
    if (!m_inputs.isDictate) {
        auto* cancel = new GradientButton(QStringLiteral("Cancel"), [this] { back(); });
        cancel->setObjectName(QStringLiteral("cancelButton"));
        buttons->addWidget(cancel);
    }
    auto* saveButton = new GradientButton(QStringLiteral("Save"), [this] {
        auto task = save();
        Q_UNUSED(task);
    });
    saveButton->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    column->addStretch();
    scroll->setWidget(body);

    // Return in the name, age or reason field starts the same save as the button.
    patient_form::saveOnEnter({m_name, m_age, m_reason}, this, [this] {
        auto task = save();
        Q_UNUSED(task);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(scroll, 1);
}

void AddPatientForm::render() {
    // Each optional state field replaces its member only when present, so an absent field keeps
    // the last value.
    const UpdateState& state = m_bloc->state();
    if (state.patientType)
        m_patientType = *state.patientType;
    if (state.genderIndex)
        m_genderIndex = *state.genderIndex;
    // A chip is matched by both id and name; with no match, m_chip stays as it was.
    if (state.templateModel) {
        for (int i = 0; i < m_generalTemplates.size(); ++i) {
            const TemplateModel& model = m_generalTemplates.at(i);
            if (model.id == state.templateModel->id && model.template_name == state.templateModel->template_name) {
                m_chip = i;
                break;
            }
        }
    }

    m_male->setChecked(m_genderIndex == 0);
    m_female->setChecked(m_genderIndex == 1);
    m_patientTypeBox->setPlaceholderText(m_patientType);
    // findText gives -1 for a type not among the items, which clears the selection while the
    // placeholder still shows the type.
    m_patientTypeBox->setCurrentIndex(m_patientTypeBox->findText(m_patientType));
    patient_form::showAppointmentDateTime(m_dateField, m_timeField, m_date, m_time);
    // m_chip starts at 2. With two general templates, 2 is out of range, so no chip is selected
    // and the custom row may show.
    const bool chipInRange = m_chip && *m_chip >= 0 && *m_chip < m_generalTemplates.size();
    m_chips->setSelected(chipInRange ? m_chip : std::nullopt);
    // The custom row shows only when the state carries no template, the session has custom
    // templates, and no chip is validly selected.
    m_customRow->setVisible(!state.templateModel && !getIt<LocalDatas>().templates.isEmpty() && !chipInRange);
    // The toggles exist only when the recording type was not given, and both are created together.
    if (m_conversationToggle) {
        m_conversationToggle->setChecked(m_recordType == 0);
        m_dictateToggle->setChecked(m_recordType == 1);
    }
    renderSearch();
    // A picked patient's name and age win over edits for as long as the state carries them.
    if (state.patientName)
        m_name->setText(*state.patientName);
    if (state.age)
        m_age->setText(*state.age);
}

void AddPatientForm::renderSearch() {
    m_searchCard->setText(m_searchText.isEmpty() ? kSearchPrompt : m_searchText);
}

// The record type stays on the page and is read by save(); it is not sent to the controller.
void AddPatientForm::setRecordType(int index) {
    m_recordType = index;
    render();
}

void AddPatientForm::chipTapped(int position) {
    const bool hasCustom = !getIt<LocalDatas>().templates.isEmpty();
    // Applied here as well as through the controller: a state without a template leaves the chip as it
    // was, so a cleared selection would otherwise come back.
    m_chip = patient_form::chipAfterTap(m_chip, position, hasCustom);
    ChangeTemplate event;
    // A cleared or out-of-range chip sends the event with no template.
    if (m_chip && *m_chip < m_generalTemplates.size())
        event.templateModel = m_generalTemplates.at(*m_chip);
    m_bloc->add(event);
    render();
}

void AddPatientForm::mousePressEvent(QMouseEvent* event) {
    // A click on the page's background takes focus away from a field inside the page, which closes
    // any on-screen editing state.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

QCoro::Task<> AddPatientForm::openSearch() {
    // Only one overlay is kept: an open one is scheduled for deletion before the new one is made.
    if (auto* open = findChild<QFrame*>(QStringLiteral("patientSearchView")))
        open->deleteLater();
    auto* view = new SearchView(this);
    const QWidget* top = window();
    const int height = static_cast<int>(top->height() * kSearchHeightShare);
    // The card's bottom-left corner in page coordinates, so the overlay starts just below the card
    // and spans the page's width.
    const QPoint below = m_searchCard->mapTo(this, QPoint(0, m_searchCard->height()));
    view->setGeometry(0, below.y(), width(), height);
    view->show();
    view->raise();
    // The text is set before textChanged is connected, so reopening shows the last query without
    // starting a new search.
    view->field->setText(m_searchText);
    view->field->setFocus(Qt::PopupFocusReason);
    // Shared between the search coroutine that fills it and the pick handler that reads it. Row i
    // of the list is entry i here.
    auto rows = std::make_shared<QList<SearchPatientModel>>();
    // Connections use the view as context, so they drop when the overlay is deleted.
    connect(view->field, &QLineEdit::textChanged, view, [this, view, rows](const QString& text) {
        m_searchText = text;
        auto task = search(text, view->list, rows);
        Q_UNUSED(task);
    });
    // A click and an activation of the same item (a double-click gives both) pick once.
    auto pick = [this, view, rows](QListWidgetItem* item) {
        const int row = view->list->row(item);
        if (view->property("picked").toBool() || row < 0 || row >= rows->size())
            return;
        view->setProperty("picked", true);
        const SearchPatientModel patient = rows->at(row);
        // The overlay is deleted later, so the handler can finish before picked() updates the
        // page.
        view->deleteLater();
        picked(patient);
    };
    connect(view->list, &QListWidget::itemActivated, view, pick);
    connect(view->list, &QListWidget::itemClicked, view, pick);
    co_return;
}

QCoro::Task<> AddPatientForm::search(QString text, QListWidget* list, std::shared_ptr<QList<SearchPatientModel>> rows) {
    QPointer self(this);
    QPointer<QListWidget> shown(list);
    // Each call takes a new number; only the call still holding the latest number may fill the
    // list.
    const quint64 generation = ++m_searchGeneration;
    const QList<SearchPatientModel> found = co_await getIt<ApiServices>().getPatientList(text.trimmed());
    // Only the answer to the latest text is shown; earlier ones may arrive after it.
    if (!self || !shown || generation != m_searchGeneration)
        co_return;
    *rows = found;
    shown->clear();
    for (const SearchPatientModel& patient : found) {
        auto* item = new QListWidgetItem(shownName(patient), shown);
        item->setData(Qt::AccessibleTextRole, shownName(patient));
    }
}

void AddPatientForm::picked(const SearchPatientModel& patient) {
    // The card keeps showing the picked patient's name. Name, gender, MRN and age reach the fields
    // only through the controller's state and render().
    m_searchText = shownName(patient);
    UpdateValues event;
    event.genderIndex = genderIndexOf(patient);
    // A patient without an MRN sends an empty string.
    event.mrn = patient.mrn.value_or(QString());
    event.patientName = patient.patientname;
    event.age = patient.patient_age;
    m_bloc->add(event);
    renderSearch();
}

QCoro::Task<> AddPatientForm::save() {
    // A press during a save, or with a field that fails validation, does nothing.
    if (m_saving || !m_formState->validate())
        co_return;
    // A missing or unreadable recording stops the save before the loader shows or any state
    // changes.
    if (patient_form::recordingMissing(this, m_inputs.recordingPath, QStringLiteral("AddPatientForm ")))
        co_return;
    // Guards the code after the wait against the page having been destroyed meanwhile.
    QPointer self(this);
    m_saving = true;
    const DialogHandle loader = ContextExtension::showPopUpLoader(this);
    patient_form::FormValues values;
    values.name = m_name->text();
    values.age = m_age->text();
    values.reason = m_reason->text();
    values.gender = m_genderIndex == 1 ? QStringLiteral("Female") : QStringLiteral("Male");
    values.date = m_date;
    values.time = patient_form::appointmentTime(m_time, false);
    values.patientType = m_patientType;
    values.templateChoice = patient_form::sessionTemplateChoice(m_chip, m_generalTemplates, m_customTemplate);
    StartUploadEvent event;
    event.addPatient = patient_form::buildAddPatient(values);
    patient_form::logPatientData(event.addPatient.toJson(), QStringLiteral("Provided Data"));
    // A given recording type wins; otherwise toggle index 1 means dictation.
    event.isDictate = m_inputs.isDictate ? *m_inputs.isDictate : m_recordType == 1;
    event.recordingPath = m_inputs.recordingPath;
    event.fileLength = m_inputs.fileLength;
    // Only a picked audio file, with no type given, counts as an upload.
    event.isUpload = !m_inputs.isDictate.has_value();
    m_bloc->add(std::move(event));
    // The upload runs in the controller; the page only waits, then closes the loader and goes home
    // unless it was destroyed.
    co_await Delays::wait(kLeaveDelay);
    if (!self)
        co_return;
    loader.close();
    patient_form::leaveForHome(this);
}

// The date is kept on the page and sent as midnight of that day. A cancelled dialog, or a page
// destroyed while it was open, changes nothing.
QCoro::Task<> AddPatientForm::chooseDate() {
    QPointer self(this);
    const std::optional<QDate> chosen = co_await patient_form::pickAppointmentDate(this, m_date);
    if (!self || !chosen)
        co_return;
    m_date = *chosen;
    ChangeAppointmentDate event;
    event.date = QDateTime(*chosen, QTime(0, 0));
    m_bloc->add(event);
    render();
}

// The time picker opens at the current minute, not at the earlier choice. Cancelling keeps the old
// time.
QCoro::Task<> AddPatientForm::chooseTime() {
    QPointer self(this);
    const std::optional<QTime> chosen = co_await patient_form::pickAppointmentTime(this);
    if (!self || !chosen)
        co_return;
    m_time = *chosen;
    ChangeAppointmentTime event;
    event.time = m_time;
    m_bloc->add(event);
    render();
}

void AddPatientForm::back() {
    ContextExtension::navigatorPop(this);
}
