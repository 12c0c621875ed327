/*
 * The screen keeps the week being edited in m_week, which is overwritten from the bloc whenever
 * its state becomes ScheduleLoaded. Chip taps, time pickers and row removals change only m_week,
 * and drawWeek rebuilds the chip states and every row from it. The stacked body shows the loader
 * until a loaded state arrives. SAVE hands the whole m_week to the bloc as SetDocSchedule. Removal
 * confirmations and time popups stay open while the list can change, so they find their row again
 * by equality rather than trusting the index they were opened with.
 */
#include "Views/schedule/schedule_screen.h"

#include "Bloc/settings/schedule_bloc.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/confirm.h"
#include "Utils/context_extension.h"
#include "Utils/date_extensions.h"
#include "Utils/flow_layout.h"
#include "Utils/gradient_button.h"
#include "Utils/kit_icons.h"
#include "Utils/text_extensions.h"
#include "Views/settings/settings_widgets.h"
#include "Views/settings/tab_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

constexpr int kIconSize = 18;

// Day names match without regard to case, so a row spelled "monday" still marks the "Monday" chip
// as selected.
bool sameDay(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The list order is both the chip order and the sort key for rows: the position of a day in this
// list decides where its row is drawn.
const QStringList& ScheduleScreen::weekdays() {
    static const QStringList days{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                  QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                  QStringLiteral("Sunday")};
    return days;
}

QString ScheduleScreen::deleteQuestion(const QString& day) {
    // The day is inserted as given, and the embedded newline splits the question over two lines,
    // for example "Are you sure you want to" and then "delete Friday's schedule?".
    return QStringLiteral("Are you sure you want to \n delete %1's schedule?").arg(day);
}

ScheduleScreen::ScheduleScreen(QWidget* parent)
    : QWidget(parent)
    , m_bloc(new ScheduleBloc(this)) {
    setObjectName(QStringLiteral("ScheduleScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("scheduleBody"));
    // Page 0 is the loader and page 1 is the scrolling week; render switches between just these
    // two.
    m_body->addWidget(tabLoader(QStringLiteral("scheduleLoader"), m_body));
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("scheduleScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body->addWidget(scroll);
    outer->addWidget(m_body);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("schedulePage"));
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop);

    auto* chips = new QWidget(page);
    chips->setObjectName(QStringLiteral("scheduleDayChips"));
    auto* flow = new FlowLayout(chips, 5);
    for (const QString& day : weekdays()) {
        auto* chip = new QPushButton(day, chips);
        chip->setObjectName(QStringLiteral("dayChip") + day);
        chip->setProperty("role", QStringLiteral("scheduleChip"));
        chip->setCursor(Qt::PointingHandCursor);
        // The day is captured by value, so each chip's lambda keeps its own day after the loop
        // moves on.
        connect(chip, &QPushButton::clicked, this, [this, day] { tapChip(day); });
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(chips);

    m_rows = new QWidget(page);
    m_rows->setObjectName(QStringLiteral("scheduleDayRows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    column->addWidget(m_rows);
    // This label takes the place of the rows and the save button whenever the working list is
    // empty; drawWeek toggles all three.
    m_empty = AppStyle::label(QStringLiteral("Currently No Schedule"), QStringLiteral("noScheduleLabel"), page);
    m_empty->setFont(AppStyle::font(16));
    column->addWidget(m_empty);

    m_save = settingsSaveButton(
        QStringLiteral("saveScheduleButton"),
        [this] {
            // The working list is sent as it stands, including days that were added here but never
            // loaded. When the bloc next reaches a loaded state, render overwrites m_week with
            // that state.
            m_bloc->add(SetDocSchedule{{}, m_week});
        },
        page);
    column->addWidget(m_save, 0, Qt::AlignRight);

    // The first render shows whatever state the bloc starts in, and only then is the fetch queued.
    connect(m_bloc, &ScheduleBloc::stateChanged, this, &ScheduleScreen::render);
    render();
    m_bloc->add(GetDocSchedule{});
}

ScheduleScreen::~ScheduleScreen() {
    m_bloc->close();
}

// The sort is stable and keyed on the position in weekdays(), which is case sensitive. A day not
// spelled exactly as in the list gets -1 and sorts first. For example, [Friday, monday, Monday]
// becomes [monday, Monday, Friday].
QList<ScheduleModel> ScheduleScreen::shownSchedule() const {
    QList<ScheduleModel> shown = m_week;
    std::stable_sort(shown.begin(), shown.end(), [](const ScheduleModel& a, const ScheduleModel& b) {
        return weekdays().indexOf(a.day) < weekdays().indexOf(b.day);
    });
    return shown;
}

void ScheduleScreen::render() {
    // Any other state shows the loader and leaves m_week untouched.
    const auto* loaded = std::get_if<ScheduleLoaded>(&m_bloc->state());
    if (!loaded) {
        m_body->setCurrentIndex(0);
        return;
    }
    // Every loaded state replaces the working list, so edits that have not been saved are dropped.
    m_week = loaded->week;
    drawWeek();
    m_body->setCurrentIndex(1);
}

void ScheduleScreen::drawWeek() {
    for (QPushButton* chip : std::as_const(m_chips)) {
        const QString day = chip->text();
        const bool on = std::any_of(m_week.begin(), m_week.end(),
                                    [&day](const ScheduleModel& row) { return sameDay(row.day, day); });
        AppStyle::setState(chip, "selected", on);
    }
    // All old rows are deleted, and their time and clear buttons go with them, so no lambda
    // holding an old index stays reachable.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Rows are drawn sorted but edited where they stand in the working list.
    QList<int> order(m_week.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return weekdays().indexOf(m_week.at(a).day) < weekdays().indexOf(m_week.at(b).day);
    });
    for (const int index : std::as_const(order)) {
        const ScheduleModel& entry = m_week.at(index);
        auto* row = new QFrame(m_rows);
        row->setObjectName(QStringLiteral("scheduleDayRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setProperty("role", QStringLiteral("scheduleRow"));
        auto* layout = new QHBoxLayout(row);
        QLabel* name = AppStyle::label(DevDebugExtension::capitalize(entry.day), QStringLiteral("scheduleDayLabel"),
                                       row, QStringLiteral("accent"));
        name->setFont(AppStyle::font(14, QFont::DemiBold));
        name->setFixedWidth(110);
        layout->addWidget(name);
        const auto timeShower = [this, row, index](const QTime& time, bool start) {
            auto* box = new QPushButton(TimeRelatedExtension::toTimeOfDay(time), row);
            box->setObjectName(start ? QStringLiteral("startTimeButton") : QStringLiteral("endTimeButton"));
            box->setProperty("role", QStringLiteral("timeBox"));
            box->setIcon(KitIcons::tinted(TabImages::clock, Qt::black, {kIconSize, kIconSize}));
            // A right-to-left direction puts the clock icon after the time text.
            box->setLayoutDirection(Qt::RightToLeft);
            box->setCursor(Qt::PointingHandCursor);
            box->setAccessibleName((start ? QStringLiteral("Start time ") : QStringLiteral("End time ")) +
                                   TimeRelatedExtension::toTimeOfDay(time));
            // The index is a position in m_week at draw time. pickTime checks it against the
            // current size.
            connect(box, &QPushButton::clicked, this, [this, index, start] { pickTime(index, start); });
            return box;
        };
        layout->addWidget(timeShower(entry.start, true));
        layout->addWidget(AppStyle::label(QStringLiteral("   to   "), QStringLiteral("scheduleToLabel"), row));
        layout->addWidget(timeShower(entry.end, false));
        layout->addStretch(1);
        auto* clear = new QToolButton(row);
        clear->setObjectName(QStringLiteral("clearDayButton"));
        clear->setIcon(KitIcons::tinted(TabImages::clear, AppColors::errorTextColor, {24, 24}));
        clear->setAutoRaise(true);
        clear->setToolTip(QStringLiteral("Remove ") + entry.day);
        clear->setAccessibleName(clear->toolTip());
        const QString day = entry.day;
        // The row's clear button removes only this entry, whereas tapping a selected chip removes
        // every entry for that day.
        connect(clear, &QToolButton::clicked, this, [this, day, index] { askToRemove(day, false, index); });
        layout->addWidget(clear);
        m_rowsLayout->addWidget(row);
    }
    m_rows->setVisible(!m_week.isEmpty());
    m_empty->setVisible(m_week.isEmpty());
    m_save->setVisible(!m_week.isEmpty());
}

void ScheduleScreen::tapChip(const QString& day) {
    const bool selected =
        std::any_of(m_week.begin(), m_week.end(), [&day](const ScheduleModel& row) { return sameDay(row.day, day); });
    // A chip that is already selected is not toggled off directly; removing the day needs
    // confirmation.
    if (selected) {
        askToRemove(day, true, -1);
        return;
    }
    // A new day goes to the end of m_week with hours from 9:00 to 17:00. If a parse fails, the
    // fixed QTime is used. drawWeek still places the row in weekday order.
    m_week.append({day, DateTimeFormats::toTime(QStringLiteral("9:0")).value_or(QTime(9, 0)),
                   DateTimeFormats::toTime(QStringLiteral("17:0")).value_or(QTime(17, 0))});
    drawWeek();
}

QCoro::Task<> ScheduleScreen::askToRemove(QString day, bool wholeDay, int index) {
    // The screen may be destroyed while the question is awaited, so the QPointer is checked before
    // any member is touched.
    QPointer<ScheduleScreen> self(this);
    ConfirmRequest question;
    question.title = deleteQuestion(day);
    // The row to remove, as it stands now: the list may change while the question is open.
    const std::optional<ScheduleModel> row =
        index >= 0 && index < m_week.size() ? std::optional<ScheduleModel>(m_week.at(index)) : std::nullopt;
    // The coroutine suspends here, and other clicks and bloc updates can change m_week in the
    // meantime.
    const bool ok = co_await confirm(this, std::move(question));
    if (!self || !ok)
        co_return;
    if (wholeDay) {
        // Every entry for the day is removed, matched without regard to case.
        m_week.removeIf([&day](const ScheduleModel& entry) { return sameDay(entry.day, day); });
    } else if (row) {
        // The first entry equal to the copy taken before the question is removed. If no entry
        // equals it any more, nothing is removed.
        const qsizetype at = m_week.indexOf(*row);
        if (at >= 0)
            m_week.removeAt(at);
    }
    drawWeek();
}

void ScheduleScreen::pickTime(int index, bool start) {
    // A stale index from an older drawing is ignored once the list has shrunk.
    if (index < 0 || index >= m_week.size())
        return;
    // This copy is how the callback finds the row again after the list has been reordered,
    // extended or shrunk.
    const ScheduleModel row = m_week.at(index);
    auto* picker = new QTimeEdit(start ? row.start : row.end);
    picker->setObjectName(QStringLiteral("timePickerEdit"));
    picker->setDisplayFormat(QStringLiteral("hh:mm AP"));
    QPointer<ScheduleScreen> self(this);
    QPointer<QTimeEdit> edit(picker);
    // The callback captures the shared pointer before the handle is assigned, and it reads the
    // filled handle when it runs, so it can close its own popup.
    auto handle = std::make_shared<DialogHandle>();
    *handle = ContextExtension::showAlertPopUp(
        this, picker,
        [self, edit, row, start, handle] {
            if (self && edit) {
                // The row the picker was opened for, wherever it stands now.
                const qsizetype at = self->m_week.indexOf(row);
                if (at >= 0) {
                    ScheduleModel& target = self->m_week[at];
                    (start ? target.start : target.end) = edit->time();
                    self->drawWeek();
                }
            }
            // The popup is closed even when the screen or the editor has gone.
            handle->close(true);
        },
        start ? QStringLiteral("Start time") : QStringLiteral("End time"));
}
