/*
 * Builds the panel shown beside a recording, in one of two forms chosen once in the constructor: a
 * read-only details view for a known patient, with a cover over it that catches every tap, or a
 * scrollable form that collects a new patient's data. The shown state follows the bloc. `render`
 * runs on each `stateChanged`. Once the state leaves `PcAppointmentInitial`, the cover is hidden
 * or the form appears. The two Save paths, `saveDetails` and `saveForm`, follow the same order.
 * Each checks the recording file, shows a loader, posts one event to the bloc (`DirectVisitUpload`
 * or `SaveAppointment`), waits 1 s and closes the loader; it then goes home, except when a details
 * save has no audio id. The record type, date, time and template choice live in members. The
 * toggles, pickers, chips and drop-down write those members, and `render` and `renderTemplates`
 * copy them back onto the widgets.
 */
#include "Views/patient_forms/pc_patient_screen.h"

#include "Bloc/add_appointment/patient_form_rules.h"
#include "Bloc/home_screen_pc/pc_appointment_bloc.h"
#include "Services/debouncer.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/confirm_go_back.h"
#include "Utils/context_extension.h"
#include "Utils/date_extensions.h"
#include "Utils/decorated_text_field.h"
#include "Utils/delays.h"
#include "Utils/form_state.h"
#include "Utils/gradient_button.h"
#include "Utils/logging.h"
#include "Views/patient_forms/patient_form_parts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The delay given to the Debouncer that sends the cover's message.
constexpr auto kCoverMessageDelay = 500ms;
// How long both saves wait after posting their event before they close the loader and leave.
constexpr auto kLeaveDelay = 1000ms;
// The share of `paneWidth` given to each detail row's title column; for example, a 400 px pane
// gives titles 120 px.
constexpr double kDetailLabelShare = 0.30;
// The width of the cover's message as a share of the window's width; for example, a 1000 px window
// gives 600 px.
constexpr double kCoverMessageShare = 0.60;
// Used as the patient-type drop-down's placeholder and as the type sent when nothing in the list
// is selected.
const QString kNewPatient = QStringLiteral("New Patient");

// With no appointment, the new-patient form is shown. An appointment without a first name still
// counts as known. Only a first name that, trimmed and compared case-insensitively, equals
// "unknown" (for example " Unknown ") sends the patient to the form.
bool isKnownPatient(const std::optional<AppointmentDetails>& appointment) {
    if (!appointment)
        return false;
    if (!appointment->patient_fname)
        return true;
    return appointment->patient_fname->trimmed().toLower() != QLatin1String("unknown");
}

// Lies over the details until the recording is finished and takes every tap.
class RecordingCover : public QWidget {
public:
    // Without a system background, the cover does not fill itself, so the details stay visible
    // under it while it takes the input. The cover is not in a layout; its owner sets its
    // geometry.
    RecordingCover(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("recordingCover"));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // The press is accepted so it does not reach the widgets below. The action runs on the
    // release, which Qt delivers to the widget that accepted the press.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Plain-text format keeps values such as names from being read as rich text. Word wrap lets long
// values fit the narrow pane.
QLabel* plainLabel(const QString& text, const QString& objectName, QWidget* parent, int pixelSize = 14,
                   bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

// `m_knownPatient` reads `m_inputs`, which is declared before it and so is already moved in when
// `isKnownPatient` runs.
PcPatientScreen::PcPatientScreen(PcPatientScreenInputs inputs, PcAppointmentBloc* bloc, HomeScreenScope scope,
                                 QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_bloc(bloc)
    , m_scope(std::move(scope))
    , m_knownPatient(isKnownPatient(m_inputs.appointment))
    , m_debouncer(new Debouncer(kCoverMessageDelay, this)) {
    setObjectName(QStringLiteral("PcPatientScreen"));
    // The default `paneWidth` of 0 leaves the width free; a fractional width is truncated.
    if (m_inputs.paneWidth > 0)
        setFixedWidth(static_cast<int>(m_inputs.paneWidth));
    // Seconds are dropped, so the default time is the current minute; for example, 14:37:52
    // becomes 14:37.
    const QDateTime now = Clock::now();
    m_date = now.date();
    m_time = QTime(now.time().hour(), now.time().minute());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_knownPatient) {
        buildDetails();
        layout->addWidget(m_content);
        // The cover is created after the content, so as a later sibling it stacks above the
        // details.
        m_cover = new RecordingCover([this] { coverTapped(); }, this);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("patientFormScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // `buildForm` leaves `m_content` without a parent; `setWidget` then gives it to the scroll
        // area.
        buildForm();
        scroll->setWidget(m_content);
        layout->addWidget(scroll);
        // From here on, `m_content` is the scroll area, so `render` shows and hides the whole
        // scroll area and not only the form inside it.
        m_content = scroll;
    }
    // Without a bloc, `render` never sees a finished state, so the cover stays up or the form
    // stays hidden.
    if (m_bloc)
        connect(m_bloc, &PcAppointmentBloc::stateChanged, this, &PcPatientScreen::render);
    // The first render applies the bloc's current state and fills the date and time fields.
    render();
}

PcPatientScreen::~PcPatientScreen() {
    // Stops any pending cover message before the children, the debouncer among them, are
    // destroyed.
    m_debouncer->cancel();
}

void PcPatientScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cover is not managed by a layout, so it is stretched over the whole screen on every
    // resize.
    if (m_cover)
        m_cover->setGeometry(rect());
}

// Only called for a known patient, so `m_inputs.appointment` is engaged here.
void PcPatientScreen::buildDetails() {
    const AppointmentDetails& appointment = *m_inputs.appointment;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("patientDetails"));
    auto* column = new QVBoxLayout(m_content);
    column->addWidget(
        plainLabel(QStringLiteral("Patient Details"), QStringLiteral("patientDetailsTitleLabel"), m_content, 18, true));
    auto* divider = new QFrame(m_content);
    divider->setObjectName(QStringLiteral("patientDetailsDivider"));
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(plainLabel(appointment.patient_name.value_or(QStringLiteral("Unknown")),
                                 QStringLiteral("patientNameLabel"), m_content, 20, true));

    // A `paneWidth` of 0 gives 0, and then the titles keep their natural width.
    const int labelWidth = static_cast<int>(m_inputs.paneWidth * kDetailLabelShare);
    // Adds a "title : value" row only when the value is present. Its object names are built from
    // `key`, for example "ageTitleLabel" and "ageValueLabel". The value label gets the row's spare
    // width.
    auto addRow = [&](const QString& label, const std::optional<QString>& value, const QString& key) {
        if (!value)
            return;
        auto* row = new QHBoxLayout;
        QLabel* title = plainLabel(label, key + QStringLiteral("TitleLabel"), m_content);
        if (labelWidth > 0)
            title->setFixedWidth(labelWidth);
        row->addWidget(title);
        row->addWidget(plainLabel(QStringLiteral(": ") + *value, key + QStringLiteral("ValueLabel"), m_content), 1);
        column->addLayout(row);
    };
    addRow(QStringLiteral("Age"), appointment.age, QStringLiteral("age"));
    std::optional<QString> gender = appointment.gender;
    // A gender stored as the word "gender", in any case, counts as unset and hides the row.
    if (gender && gender->toLower() == QLatin1String("gender"))
        gender.reset();
    addRow(QStringLiteral("Gender"), gender, QStringLiteral("gender"));
    addRow(QStringLiteral("Date"), appointment.appDate, QStringLiteral("date"));
    addRow(QStringLiteral("Time"), appointment.start_time, QStringLiteral("time"));
    // An empty reason hides the row, the same as an absent value.
    addRow(QStringLiteral("Reason"),
           appointment.reason_forvisit.isEmpty() ? std::nullopt : std::optional(appointment.reason_forvisit),
           QStringLiteral("reason"));

    // The choice is offered only for a picked audio file. The group's ids 0 and 1 match the values
    // of `m_recordType`.
    if (!m_inputs.isDictate) {
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(QStringLiteral("Record Type :"), QStringLiteral("recordTypeLabel"), m_content));
        m_conversationRadio = new QRadioButton(QStringLiteral("Conversation"), m_content);
        m_conversationRadio->setObjectName(QStringLiteral("conversationRadioButton"));
        m_dictateRadio = new QRadioButton(QStringLiteral("Dictate"), m_content);
        m_dictateRadio->setObjectName(QStringLiteral("dictateRadioButton"));
        auto* group = new QButtonGroup(m_content);
        group->addButton(m_conversationRadio, 0);
        group->addButton(m_dictateRadio, 1);
        m_conversationRadio->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, [this](int id) { setRecordType(id); });
        row->addWidget(m_conversationRadio);
        row->addWidget(m_dictateRadio);
        row->addStretch();
        column->addLayout(row);
    }

    auto* buttons = new QHBoxLayout;
    // The coroutine is started and not awaited; the button only sets it off.
    auto* cancel = new GradientButton(QStringLiteral("Cancel"), [this] {
        auto task = askToLeave();
        Q_UNUSED(task);
    });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* save = new GradientButton(QStringLiteral("Save"), [this] {
        auto task = saveDetails();
        Q_UNUSED(task);
    });
    save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    column->addStretch();
}

// The fields take the `FormState` that `saveForm` validates later, so the state is created before
// any field.
void PcPatientScreen::buildForm() {
    const LocalDatas& session = getIt<LocalDatas>();
    m_formState = std::make_unique<FormState>();
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("patientForm"));
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(12);
    column->addWidget(buildRecordTypeRow());

    // The pattern matches one character at a time: letters, digits and spaces.
    m_name = patient_form::nameField(*m_formState, QStringLiteral("^[A-Za-z0-9 ]$"), m_content);
    column->addWidget(m_name);
    m_age = patient_form::ageField(*m_formState, m_content);
    column->addWidget(m_age);

    auto* choices = new QGridLayout;
    choices->addWidget(
        patient_form::formLabel(QStringLiteral("Patient Type"), QStringLiteral("patientTypeLabel"), m_content), 0, 0);
    m_patientType = patient_form::patientTypeBox(m_content);
    // "New Patient" is the start value even when the server's list lacks it.
    m_patientType->setPlaceholderText(kNewPatient);
    // `indexOf` gives -1 when the server's list lacks the entry. That leaves nothing selected and
    // the placeholder showing, and `saveForm` then sends `kNewPatient`.
    m_patientType->setCurrentIndex(session.patientTypes.indexOf(kNewPatient));
    choices->addWidget(m_patientType, 1, 0);
    choices->addWidget(
        patient_form::formLabel(QStringLiteral("Select Gender"), QStringLiteral("genderLabel"), m_content), 0, 1);
    m_gender = new QComboBox(m_content);
    m_gender->setObjectName(QStringLiteral("genderComboBox"));
    m_gender->setAccessibleName(QStringLiteral("Select Gender"));
    // The index is what `saveForm` hands to `genderText`, so the order of these entries matters.
    m_gender->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unspecified")});
    choices->addWidget(m_gender, 1, 1);
    column->addLayout(choices);

    m_dateField = patient_form::appointmentDateField(
        [this] {
            auto task = chooseDate();
            Q_UNUSED(task);
        },
        m_content);
    column->addWidget(m_dateField);
    m_timeField = patient_form::appointmentTimeField(
        [this] {
            auto task = chooseTime();
            Q_UNUSED(task);
        },
        m_content);
    column->addWidget(m_timeField);
    m_reason = patient_form::reasonField(*m_formState, m_content);
    column->addWidget(m_reason);

    column->addWidget(buildTemplateRows());

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_content);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("tone", QStringLiteral("grey"));
    cancel->setCursor(Qt::PointingHandCursor);
    connect(cancel, &QPushButton::clicked, this, [this] {
        auto task = askToLeave();
        Q_UNUSED(task);
    });
    auto* save = new GradientButton(QStringLiteral("Save"), [this] {
        auto task = saveForm();
        Q_UNUSED(task);
    });
    save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    column->addStretch();

    // Enter starts the same `saveForm` as the button; its `m_saving` check stops a second event
    // from repeated presses.
    patient_form::saveOnEnter({m_name, m_age, m_reason}, this, [this] {
        auto task = saveForm();
        Q_UNUSED(task);
    });
}

// When the recording already fixed the type, only a label is shown. For a picked file, the user
// gets the two toggles, which report 0 or 1 to `setRecordType`.
QWidget* PcPatientScreen::buildRecordTypeRow() {
    auto* row = new QWidget(m_content);
    row->setObjectName(QStringLiteral("recordTypeRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_inputs.isDictate) {
        layout->addWidget(plainLabel(*m_inputs.isDictate ? QStringLiteral("Selected Type : Dictate")
                                                         : QStringLiteral("Selected Type : Conversation"),
                                     QStringLiteral("selectedTypeLabel"), row));
        return row;
    }
    const patient_form::RecordTypeToggles toggles =
        patient_form::recordTypeToggles(layout, row, this, [this](int index) { setRecordType(index); });
    m_conversationToggle = toggles.conversation;
    m_dictateToggle = toggles.dictate;
    return row;
}

// Each section exists only when its session list is non-empty. Otherwise `m_chips` or `m_custom`
// stays null, and `renderTemplates` checks for that.
QWidget* PcPatientScreen::buildTemplateRows() {
    const LocalDatas& session = getIt<LocalDatas>();
    auto* rows = new QWidget(m_content);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    if (!session.generalTemplates.isEmpty()) {
        column->addWidget(patient_form::formLabel(QStringLiteral("Template :"), QStringLiteral("templateLabel"), rows));
        m_chips = new patient_form::TemplateChips(session.generalTemplates, false, rows);
        connect(m_chips, &patient_form::TemplateChips::tapped, this, [this](int position) {
            // A chip tap clears any custom choice. For example, tapping the selected chip 2 gives
            // nothing when custom templates exist, and keeps 2 when they do not.
            m_chip = patient_form::chipAfterTap(m_chip, position, !getIt<LocalDatas>().templates.isEmpty());
            m_customTemplate.reset();
            renderTemplates();
        });
        column->addWidget(m_chips);
    }
    if (!session.templates.isEmpty()) {
        column->addWidget(
            patient_form::formLabel(QStringLiteral("Custom Template :"), QStringLiteral("customTemplateLabel"), rows));
        m_custom = patient_form::customTemplateBox(rows);
        // `activated` fires only on a user choice. The programmatic `setCurrentIndex` calls in
        // `renderTemplates` therefore do not loop back here.
        connect(m_custom, &QComboBox::activated, this, [this](int index) {
            m_customTemplate = m_custom->itemText(index);
            m_chip.reset();
            renderTemplates();
        });
        column->addWidget(m_custom);
    }
    // Shows the starting chip from `m_chip`'s default of 2 before any tap.
    renderTemplates();
    return rows;
}

// The chips mirror `m_chip`. The drop-down shows either the custom name the user picked or, with
// no selection, the default as placeholder text.
void PcPatientScreen::renderTemplates() {
    if (m_chips)
        m_chips->setSelected(m_chip);
    if (!m_custom)
        return;
    const LocalDatas& session = getIt<LocalDatas>();
    if (m_customTemplate) {
        // `findText` gives -1 when the name is no longer in the list, which leaves the drop-down
        // blank.
        m_custom->setCurrentIndex(m_custom->findText(*m_customTemplate));
        return;
    }
    // Shown only: the provider's default is not chosen by being shown.
    const std::optional<QString> shown = patient_form::defaultCustomName(
        session.templates, session.userInfo ? std::optional(session.userInfo->defprompt_id) : std::nullopt);
    m_custom->setPlaceholderText(shown.value_or(QStringLiteral("Select Template")));
    m_custom->setCurrentIndex(-1);
}

// "Finished" means there is a bloc and its state is anything other than `PcAppointmentInitial`.
void PcPatientScreen::render() {
    const bool finished = m_bloc && !std::holds_alternative<PcAppointmentInitial>(m_bloc->state());
    if (m_knownPatient) {
        m_cover->setVisible(!finished);
        if (!finished) {
            m_cover->setGeometry(rect());
            // Raised again on each render, so the cover stays above any widget added to the screen
            // later.
            m_cover->raise();
        }
    } else {
        m_content->setVisible(finished);
    }
    patient_form::showAppointmentDateTime(m_dateField, m_timeField, m_date, m_time);
}

// Only one pair of widgets exists: the toggles on the form, or the radios on the details view.
// Both buttons of that pair are set together, so exactly one is checked.
void PcPatientScreen::setRecordType(int index) {
    m_recordType = index;
    if (m_conversationToggle) {
        m_conversationToggle->setChecked(index == 0);
        m_dictateToggle->setChecked(index == 1);
    }
    if (m_conversationRadio) {
        m_conversationRadio->setChecked(index == 0);
        m_dictateRadio->setChecked(index == 1);
    }
}

void PcPatientScreen::coverTapped() {
    // The debounced call can run after the screen is gone; the `QPointer` and the window check
    // skip it then.
    QPointer self(this);
    m_debouncer->call([self] {
        if (!self || !self->window())
            return;
        ContextExtension::toSnack(self, QStringLiteral("Complete your recording to fill or save the appointment"),
                                  self->window()->width() * kCoverMessageShare);
    });
}

// A type fixed by the recording wins. For a picked file, the user's choice of 1 means dictation.
bool PcPatientScreen::dictationFlag() const {
    return m_inputs.isDictate ? *m_inputs.isDictate : m_recordType == 1;
}

QCoro::Task<> PcPatientScreen::askToLeave() {
    QPointer self(this);
    // The confirmation suspends the coroutine, so the screen may be destroyed before it returns;
    // `self` is checked before any member is used.
    const bool leave = co_await confirmGoBack(this, GoBackQuestion::WithFullStop);
    if (!self || !leave)
        co_return;
    // The recording is not saved; the selection in the list stays.
    if (m_scope.tabs) {
        ChangeTab tab;
        tab.index = 0;
        m_scope.tabs->add(tab);
    }
    if (m_scope.startVisit)
        m_scope.startVisit->add(CloseCurrentRecording{});
}

// Refuses to save while a save is running or before the recording is finished, then validates the
// fields before it checks the file. `m_saving` stays set because this path always leaves for home.
QCoro::Task<> PcPatientScreen::saveForm() {
    if (m_saving || !m_bloc || std::holds_alternative<PcAppointmentInitial>(m_bloc->state()))
        co_return;
    if (!m_formState->validate())
        co_return;
    // Null for a finished state of another kind. Then no event is posted, but the wait and the way
    // home still follow.
    const auto* shown = std::get_if<PcShowAppointment>(&m_bloc->state());
    if (shown && patient_form::recordingMissing(this, shown->path, QStringLiteral("PcPatientScreen ")))
        co_return;
    QPointer self(this);
    m_saving = true;
    const DialogHandle loader = ContextExtension::showPopUpLoader(this);

    patient_form::FormValues values;
    values.name = m_name->text();
    values.age = m_age->text();
    values.reason = m_reason->text();
    values.gender = patient_form::genderText(m_gender->currentIndex());
    values.date = m_date;
    values.time = patient_form::appointmentTime(m_time, true);
    // Index -1 means no list entry is selected, and the default type is sent.
    values.patientType = m_patientType->currentIndex() >= 0 ? m_patientType->currentText() : kNewPatient;
    values.templateChoice =
        patient_form::sessionTemplateChoice(m_chip, getIt<LocalDatas>().generalTemplates, m_customTemplate);
    const AddPatient patient = patient_form::buildAddPatient(values);
    patient_form::logPatientData(patient.toJson(), QStringLiteral("Provided Data"));

    if (shown) {
        SaveAppointment save;
        save.path = shown->path;
        save.audioCompleted = shown->audioCompleted;
        save.txtFileLength = shown->txtFileLength;
        save.addPatient = patient;
        // `isUpload` is true only for a picked audio file, which has no `isDictate`.
        save.isUpload = !m_inputs.isDictate.has_value();
        save.isDictate = dictationFlag();
        save.pausedData = m_inputs.pausedData;
        m_bloc->add(std::move(save));
    }
    co_await Delays::wait(kLeaveDelay);
    // The screen may be destroyed during the 1 s wait; the loader is then left untouched.
    if (!self)
        co_return;
    loader.close();
    goHome();
}

QCoro::Task<> PcPatientScreen::saveDetails() {
    // An unfinished recording answers as a cover tap does, with the debounced message.
    if (!m_bloc || std::holds_alternative<PcAppointmentInitial>(m_bloc->state())) {
        // Keyboard presses reach here past the cover; they get the cover's answer.
        coverTapped();
        co_return;
    }
    if (m_saving)
        co_return;
    const auto* shown = std::get_if<PcShowAppointment>(&m_bloc->state());
    if (shown && patient_form::recordingMissing(this, shown->path, QStringLiteral("PcPatientScreen ")))
        co_return;
    QPointer self(this);
    m_saving = true;
    const DialogHandle loader = ContextExtension::showPopUpLoader(this);
    // Without an audio id the controller refuses the upload and says so; nothing here may claim it.
    const bool uploadable = m_inputs.appointment->audioId && !m_inputs.appointment->audioId->isEmpty();
    if (shown) {
        DirectVisitUpload upload;
        upload.path = shown->path;
        upload.audioCompleted = shown->audioCompleted;
        upload.appointment = *m_inputs.appointment;
        upload.isDictate = dictationFlag();
        upload.txtFileLength = shown->txtFileLength;
        m_bloc->add(std::move(upload));
    }
    co_await Delays::wait(kLeaveDelay);
    if (!self)
        co_return;
    loader.close();
    // When the upload is refused, the screen stays. Clearing `m_saving` lets Save be pressed
    // again.
    if (!uploadable) {
        m_saving = false;
        co_return;
    }
    goHome();
}

// The picker is limited to the pickable days and opens on `m_date`. Closing it without a day
// leaves the date as it was. `render` then rewrites both fields.
QCoro::Task<> PcPatientScreen::chooseDate() {
    QPointer self(this);
    const std::optional<QDate> chosen = co_await patient_form::pickAppointmentDate(this, m_date);
    if (!self || !chosen)
        co_return;
    m_date = *chosen;
    render();
}

QCoro::Task<> PcPatientScreen::chooseTime() {
    QPointer self(this);
    // The time entry opens at the current time, not at `m_time`.
    const std::optional<QTime> chosen = co_await patient_form::pickAppointmentTime(this);
    if (!self || !chosen)
        co_return;
    m_time = *chosen;
    render();
}

void PcPatientScreen::goHome() {
    patient_form::leaveForHome(this);
}
