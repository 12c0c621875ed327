#include "Views/patient_forms/patient_form_parts.h"

#include "Services/local_datas.h"
#include "Utils/app_colors.h"
#include "Utils/confirm.h"
#include "Utils/decorated_text_field.h"
#include "Utils/kit_icons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace patient_form {

namespace {

constexpr int kDaysBack = 1000;
constexpr int kDaysAhead = 60;

// Opens the picker on a click or a key that presses a control, since the field takes no typing.
class PickOnPress : public QObject {
public:
    PickOnPress(std::function<void()> pick, QObject* parent)
        : QObject(parent)
        , m_pick(std::move(pick)) {}

protected:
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
    const QList<QToolButton*> buttons = line->findChildren<QToolButton*>();
    if (!buttons.isEmpty()) {
        buttons.last()->setObjectName(name + QStringLiteral("PickButton"));
        buttons.last()->setAccessibleName(label);
    }
    return field;
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate current, QDate first, QDate last) {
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
    if (!ok || !chosen->isValid())
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime start) {
    auto chosen = std::make_shared<QTime>(start);
    auto* entry = new QTimeEdit(start);
    entry->setObjectName(QStringLiteral("appointmentTimeEdit"));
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
        chip->setProperty("position", i);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setAccessibleName(templates.at(i).template_name);
        // The selection is the form's: a tap only reports, and setSelected draws.
        connect(chip, &QPushButton::clicked, this, [this, i, chip] {
            chip->setChecked(m_selected == i);
            emit tapped(i);
        });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch();
}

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

std::optional<int> chipAfterTap(std::optional<int> selected, int tapped, bool hasCustomTemplates) {
    if (selected != tapped)
        return tapped;
    if (!hasCustomTemplates)
        return selected;
    return std::nullopt;
}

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

} // namespace patient_form
