/*
 * Shared building blocks for the patient forms. Factories create the labelled fields and register
 * the text fields with a FormState for validation, and picker fields open date and time dialogs
 * through an event filter and a trailing action. Template chips only report taps, and the owning
 * form chooses the selection and draws it through setSelected, following the chipAfterTap rule.
 * Save-time helpers choose a template from session data, check that the recording can be read, and
 * send the user home.
 */
#include "Views/patient_forms/patient_form_parts.h"

#include "Bloc/home_screen_pc/pc_appointment_bloc.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_colors.h"
#include "Utils/app_validators.h"
#include "Utils/confirm.h"
#include "Utils/context_extension.h"
#include "Utils/date_extensions.h"
#include "Utils/decorated_text_field.h"
#include "Utils/delays.h"
#include "Utils/form_state.h"
#include "Utils/kit_icons.h"
#include "Utils/logging.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace patient_form {

namespace {

// The date picker's range: from 1000 days before today to 60 days after.
constexpr int kDaysBack = 1000;
constexpr int kDaysAhead = 60;

// Opens the picker on a click or a key that presses a control, since the field takes no typing.
class PickOnPress : public QObject {
public:
    PickOnPress(std::function<void()> pick, QObject* parent)
        : QObject(parent)
        , m_pick(std::move(pick)) {}

protected:
    // Returning true consumes the event, so the read-only line edit never handles it. The dialog
    // opens on mouse release, not press.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_pick();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                m_pick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_pick;
};

} // namespace

CharacterFilter::CharacterFilter(QRegularExpression allowed, QObject* parent)
    : QValidator(parent)
    , m_allowed(std::move(allowed)) {}

// Drops disallowed characters instead of rejecting the edit, and moves the cursor back by the
// number dropped before it. With pattern ^[0-9]$, input "1a2" and cursor 3 become "12" and cursor
// 2. Every character is matched on its own, and the result is always Acceptable.
QValidator::State CharacterFilter::validate(QString& input, int& pos) const {
    QString kept;
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (!m_allowed.match(input.at(i)).hasMatch())
            continue;
        kept.append(input.at(i));
        if (i < pos)
            ++keptBeforeCursor;
    }
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
}

// The field is read-only and opens the dialog three ways: a mouse release, Return, Enter or Space,
// or the trailing icon action.
DecoratedTextField* pickerField(const QString& name, const QString& label, const QString& iconPath,
                                std::function<void()> pick, QWidget* parent) {
    DecoratedTextFieldOptions options;
    options.name = name;
    options.label = label;
    options.readOnly = true;
    auto* field = new DecoratedTextField(std::move(options), parent);
    QLineEdit* line = field->lineEdit();
    line->setCursor(Qt::PointingHandCursor);
    line->installEventFilter(new PickOnPress(pick, line));
    QAction* action = line->addAction(KitIcons::tinted(iconPath, AppColors::primaryColor), QLineEdit::TrailingPosition);
    action->setText(label);
    QObject::connect(action, &QAction::triggered, field, [pick] { pick(); });
    // The last tool button in the line edit is taken as the action's button and gets a name and
    // accessible name for lookup.
    const QList<QToolButton*> buttons = line->findChildren<QToolButton*>();
    if (!buttons.isEmpty()) {
        buttons.last()->setObjectName(name + QStringLiteral("PickButton"));
        buttons.last()->setAccessibleName(label);
    }
    return field;
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate current, QDate first, QDate last) {
    // Shared so the selection handler can update it after this frame is suspended in the dialog.
    // The calendar's range keeps the choice within first and last.
    auto chosen = std::make_shared<QDate>(current);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("appointmentDateCalendar"));
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(current);
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar,
                     [chosen, calendar] { *chosen = calendar->selectedDate(); });
    ConfirmRequest request;
    request.title = QStringLiteral("Appointment Date");
    request.content = calendar;
    request.cancelText = QStringLiteral("CANCEL");
    const bool ok = co_await confirm(context, std::move(request));
    // Cancel, or a date that is not valid, gives nullopt.
    if (!ok || !chosen->isValid())
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime start) {
    auto chosen = std::make_shared<QTime>(start);
    auto* entry = new QTimeEdit(start);
    entry->setObjectName(QStringLiteral("appointmentTimeEdit"));
    // Shows a 12-hour clock with an AM/PM marker.
    entry->setDisplayFormat(QStringLiteral("hh:mm AP"));
    QObject::connect(entry, &QTimeEdit::timeChanged, entry, [chosen](QTime time) { *chosen = time; });
    ConfirmRequest request;
    request.title = QStringLiteral("Appointment Time");
    request.content = entry;
    const bool ok = co_await confirm(context, std::move(request));
    if (!ok || !chosen->isValid())
        co_return std::nullopt;
    co_return *chosen;
}

QDate firstPickableDay(QDate today) {
    return today.addDays(-kDaysBack);
}

QDate lastPickableDay(QDate today) {
    return today.addDays(kDaysAhead);
}

TemplateChips::TemplateChips(const QList<TemplateModel>& templates, bool checkMarks, QWidget* parent)
    : QWidget(parent)
    , m_checkMarks(checkMarks) {
    setObjectName(QStringLiteral("templateChips"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < templates.size(); ++i) {
        auto* chip = new QPushButton(templates.at(i).template_name, this);
        chip->setObjectName(QStringLiteral("templateChip"));
        // Each chip stores its index in the template list given at construction.
        chip->setProperty("position", i);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setAccessibleName(templates.at(i).template_name);
        // The selection is the form's: a tap only reports, and setSelected draws.
        connect(chip, &QPushButton::clicked, this, [this, i, chip] {
            // Qt has already flipped the check state. This restores it to the form's selection, so
            // only setSelected changes what is drawn.
            chip->setChecked(m_selected == i);
            emit tapped(i);
        });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch();
}

// nullopt unchecks every chip. When check marks are on, only the selected chip gets the icon.
void TemplateChips::setSelected(std::optional<int> position) {
    m_selected = position;
    for (int i = 0; i < m_chips.size(); ++i) {
        QPushButton* chip = m_chips.at(i);
        const bool on = position == i;
        chip->setChecked(on);
        chip->setProperty("selected", on);
        if (m_checkMarks)
            chip->setIcon(on ? KitIcons::tinted(QStringLiteral(":/home/icons/verified.svg"), AppColors::primaryColor)
                             : QIcon());
    }
}

// A tap on a different chip selects it. A tap on the selected chip clears it only when custom
// templates exist to fall back on; otherwise it stays.
std::optional<int> chipAfterTap(std::optional<int> selected, int tapped, bool hasCustomTemplates) {
    if (selected != tapped)
        return tapped;
    if (!hasCustomTemplates)
        return selected;
    return std::nullopt;
}

// Plain text, so the label text is never read as rich text.
QWidget* formLabel(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(14);
    font.setBold(true);
    label->setFont(font);
    return label;
}

DecoratedTextField* nameField(FormState& form, const std::optional<QString>& allowed, QWidget* parent) {
    DecoratedTextFieldOptions options;
    options.name = QStringLiteral("patientName");
    options.label = QStringLiteral("Patient Name/ File Name");
    options.keyboard = KeyboardKind::Name;
    options.validator = [](const QString& text) {
        return Validators::validateName(text, QStringLiteral("Patient Name"));
    };
    auto* field = new DecoratedTextField(std::move(options), parent);
    if (allowed)
        field->lineEdit()->setValidator(new CharacterFilter(QRegularExpression(*allowed), field));
    // The field starts with a name made from the current time.
    field->setText(defaultPatientName(Clock::now()));
    form.add(field, field);
    return field;
}

DecoratedTextField* ageField(FormState& form, QWidget* parent) {
    DecoratedTextFieldOptions options;
    options.name = QStringLiteral("patientAge");
    options.label = QStringLiteral("Enter Age (Optional)");
    options.keyboard = KeyboardKind::Number;
    options.validator = &validateAge;
    auto* field = new DecoratedTextField(std::move(options), parent);
    // Each character is matched on its own, so only digits are kept.
    field->lineEdit()->setValidator(new CharacterFilter(QRegularExpression(QStringLiteral("^[0-9]$")), field));
    form.add(field, field);
    return field;
}

DecoratedTextField* reasonField(FormState& form, QWidget* parent) {
    DecoratedTextFieldOptions options;
    options.name = QStringLiteral("visitReason");
    options.label = QStringLiteral("Enter Reason for Visit");
    options.validator = &validateReason;
    auto* field = new DecoratedTextField(std::move(options), parent);
    form.add(field, field);
    return field;
}

// Each field's Return starts the save; the receiver is the connection context, so a deleted
// receiver drops it.
void saveOnEnter(std::initializer_list<DecoratedTextField*> fields, QObject* receiver, std::function<void()> save) {
    for (DecoratedTextField* field : fields)
        QObject::connect(field->lineEdit(), &QLineEdit::returnPressed, receiver, save);
}

DecoratedTextField* appointmentDateField(std::function<void()> pick, QWidget* parent) {
    return pickerField(QStringLiteral("appointmentDate"), QStringLiteral("Appointment Date"),
                       QStringLiteral(":/visit_forms/calendar.svg"), std::move(pick), parent);
}

DecoratedTextField* appointmentTimeField(std::function<void()> pick, QWidget* parent) {
    return pickerField(QStringLiteral("appointmentTime"), QStringLiteral("Appointment Time"),
                       QStringLiteral(":/visit_forms/clock.svg"), std::move(pick), parent);
}

// A null field is skipped. The time uses the system locale's short format.
void showAppointmentDateTime(DecoratedTextField* dateField, DecoratedTextField* timeField, QDate date, QTime time) {
    if (dateField)
        dateField->setText(DateTypes::toDisplayDate(QDateTime(date, QTime(0, 0))));
    if (timeField)
        timeField->setText(QLocale::system().toString(time, QLocale::ShortFormat));
}

// The range is counted from today, not from the current choice.
QCoro::Task<std::optional<QDate>> pickAppointmentDate(QWidget* context, QDate current) {
    const QDate today = Clock::now().date();
    co_return co_await pickDate(context, current, firstPickableDay(today), lastPickableDay(today));
}

QCoro::Task<std::optional<QTime>> pickAppointmentTime(QWidget* context) {
    const QTime now = Clock::now().time();
    // Seconds are dropped both from the starting time and from the result.
    const std::optional<QTime> chosen = co_await pickTime(context, QTime(now.hour(), now.minute()));
    if (!chosen)
        co_return std::nullopt;
    co_return QTime(chosen->hour(), chosen->minute());
}

// Button ids 0 and 1 match the record-type index the form uses. Conversation starts checked, and a
// click reports the id to the receiver.
RecordTypeToggles recordTypeToggles(QBoxLayout* row, QWidget* parent, QObject* receiver,
                                    std::function<void(int)> chosen) {
    RecordTypeToggles toggles;
    toggles.conversation = new QPushButton(QStringLiteral("Conversation"), parent);
    toggles.conversation->setObjectName(QStringLiteral("conversationToggleButton"));
    toggles.dictate = new QPushButton(QStringLiteral("Dictate"), parent);
    toggles.dictate->setObjectName(QStringLiteral("dictateToggleButton"));
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (QPushButton* part : {toggles.conversation, toggles.dictate}) {
        part->setCheckable(true);
        part->setCursor(Qt::PointingHandCursor);
        group->addButton(part, id++);
        row->addWidget(part);
    }
    toggles.conversation->setChecked(true);
    QObject::connect(group, &QButtonGroup::idClicked, receiver, std::move(chosen));
    row->addStretch();
    return toggles;
}

QComboBox* patientTypeBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("patientTypeComboBox"));
    box->setAccessibleName(QStringLiteral("Patient Type"));
    // The items and their order come from the session's patient types.
    box->addItems(getIt<LocalDatas>().patientTypes);
    return box;
}

QComboBox* customTemplateBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("customTemplateComboBox"));
    box->setAccessibleName(QStringLiteral("Custom Template"));
    // Items follow the session's template order, so an index here matches that list.
    for (const TemplateModel& model : getIt<LocalDatas>().templates)
        box->addItem(model.template_name);
    return box;
}

TemplateChoice sessionTemplateChoice(std::optional<int> chip, const QList<TemplateModel>& general,
                                     const std::optional<QString>& custom) {
    const LocalDatas& session = getIt<LocalDatas>();
    // The choice also uses the session's internet flag, its custom templates and, when user info
    // exists, the user's default prompt id.
    return chooseTemplate(session.isInternetOn, chip, general, custom, session.templates,
                          session.userInfo ? std::optional(session.userInfo->defprompt_id) : std::nullopt);
}

// Returns true when the recording is missing or unreadable, after logging it under source and
// showing the missing-file message.
bool recordingMissing(QWidget* context, const QString& path, const QString& source) {
    if (recordingReadable(path))
        return false;
    toLog(QStringLiteral("the recording to save is missing or unreadable; nothing was saved"), source);
    ContextExtension::toSnack(context, QString(PcAppointmentBloc::kFileMissing));
    return true;
}

void leaveForHome(QWidget* context) {
    ContextExtension::toGradientSnack(context, QStringLiteral("Audio will be uploaded soon!"));
    // Shows the upload notice, then navigates to "/home" through
    // ContextExtension::navigationPushRemoveUntil.
    ContextExtension::navigationPushRemoveUntil(context, QStringLiteral("/home"));
}

} // namespace patient_form
