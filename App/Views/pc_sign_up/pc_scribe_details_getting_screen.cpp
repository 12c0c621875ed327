/*
 * Builds the practice and schedule onboarding page as a card, sized to the window, of question
 * tiles. The tiles cover practice name, country and state, weekly schedule and patients per day.
 * Answers live only in members: m_country and m_state on activation, m_patientsPerDay on a chip
 * click, and m_schedule as start and end times per chosen day. Weekday chips call toggleDay, which
 * adds a 9:00–17:00 row or drops the day, then renderSchedule restyles the chips and rebuilds the
 * rows in weekday order. Time buttons open a popup through pickTime, and Continue pushes the EHR
 * page without checking any answer.
 */
#include "Views/pc_sign_up/pc_scribe_details_getting_screen.h"

#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/date_extensions.h"
#include "Utils/flow_layout.h"
#include "Utils/screen_units.h"
#include "Views/pc_sign_up/onboarding_widgets.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Windows wider than this get a card of ScreenUnits::w(50), others ScreenUnits::w(80); exactly 800
// counts as narrow.
constexpr int kWideWindow = 800;

// A question tile: the avatar, the question and its answer area.
QVBoxLayout* questionTile(const QString& question, const QString& name, QVBoxLayout* column, QWidget* parent) {
    auto* tile = new QFrame(parent);
    tile->setObjectName(name);
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setProperty("role", QStringLiteral("questionTile"));
    auto* row = new QHBoxLayout(tile);
    QLabel* avatar = AppStyle::label(QStringLiteral("👤"), QStringLiteral("questionAvatarLabel"), tile,
                                     QStringLiteral("questionAvatar"));
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto* answer = new QVBoxLayout;
    QLabel* text = onboardingLabel(question, QStringLiteral("questionLabel"), 14, QFont::Medium, tile);
    text->setProperty("role", QStringLiteral("onboardingDark"));
    answer->addWidget(text);
    row->addLayout(answer, 1);
    column->addWidget(tile);
    return answer;
}

// The label sits above the box in a column appended to row. The box starts with no selection,
// showing the hint. Its width is set once from ScreenUnits::w(widthPercent) and is not updated on
// window changes.
QComboBox* labelledDropDown(const QString& label, const QString& hint, const QStringList& items, const QString& name,
                            double widthPercent, QHBoxLayout* row, QWidget* parent) {
    auto* column = new QVBoxLayout;
    column->addWidget(AppStyle::label(label, name + QStringLiteral("Label"), parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(name + QStringLiteral("ComboBox"));
    box->setPlaceholderText(hint);
    box->setAccessibleName(label);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setFixedWidth(qRound(ScreenUnits::w(widthPercent)));
    column->addWidget(box);
    row->addLayout(column);
    return box;
}

// Only styling and cursor are set here; callers mark the chosen chips through AppStyle::setState.
QPushButton* chip(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("role", QStringLiteral("choiceChip"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Built once. Each day's index, Monday 0 to Sunday 6, is the sort key in shownSchedule.
const QStringList& PcScribeDetailsGettingScreen::weekdays() {
    static const QStringList days{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                  QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                  QStringLiteral("Sunday")};
    return days;
}

PcScribeDetailsGettingScreen::PcScribeDetailsGettingScreen(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PcScribeDetailsGettingScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("detailsScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("detailsBody"));
    scroll->setWidget(body);
    auto* centre = new QHBoxLayout(body);
    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("practiceCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setProperty("role", QStringLiteral("onboardingCard"));
    // Re-runs on every ScreenUnits change. Passing card as the context ends the connection when
    // the card is destroyed.
    const auto applyWidth = [card] {
        const double percent = ScreenUnits::instance().windowSize().width() > kWideWindow ? 50 : 80;
        card->setFixedWidth(qRound(ScreenUnits::w(percent)));
    };
    applyWidth();
    connect(&ScreenUnits::instance(), &ScreenUnits::changed, card, applyWidth);
    centre->addStretch(1);
    centre->addWidget(card, 0, Qt::AlignTop);
    centre->addStretch(1);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    QLabel* title = onboardingLabel(QStringLiteral("Practice & Schedule Information"),
                                    QStringLiteral("practiceTitleLabel"), 25, QFont::Medium, card);
    title->setProperty("role", QStringLiteral("onboardingDark"));
    column->addWidget(title);
    column->addWidget(onboardingLabel(QStringLiteral("Your scribe needs the following information to help you set up "
                                                     "your AI scribe service\neffectively."),
                                      QStringLiteral("practiceSubtitleLabel"), 14, QFont::Normal, card));

    QVBoxLayout* practice = questionTile(QStringLiteral("May I know your practice name?"),
                                         QStringLiteral("practiceNameTile"), column, card);
    auto* practiceName = new QLineEdit(card);
    practiceName->setObjectName(QStringLiteral("practiceNameLineEdit"));
    practiceName->setPlaceholderText(QStringLiteral("Enter your practice name"));
    practiceName->setAccessibleName(QStringLiteral("Practice name"));
    practice->addWidget(practiceName);

    QVBoxLayout* location =
        questionTile(QStringLiteral("What is your practice location?"), QStringLiteral("locationTile"), column, card);
    auto* locationRow = new QHBoxLayout;
    QComboBox* countryBox =
        labelledDropDown(QStringLiteral("Country"), QStringLiteral("Select country"),
                         {QStringLiteral("India"), QStringLiteral("United States"), QStringLiteral("Australia"),
                          QStringLiteral("China"), QStringLiteral("Japan")},
                         QStringLiteral("country"), 20, locationRow, card);
    // activated fires only for user choices. The displayed text is stored, and once set it is
    // never cleared by this page.
    connect(countryBox, &QComboBox::activated, this,
            [this, countryBox](int) { m_country = countryBox->currentText(); });
    QComboBox* stateBox = labelledDropDown(
        QStringLiteral("State"), QStringLiteral("Select state"),
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
        QStringLiteral("state"), 19, locationRow, card);
    connect(stateBox, &QComboBox::activated, this, [this, stateBox](int) { m_state = stateBox->currentText(); });
    locationRow->addStretch(1);
    location->addLayout(locationRow);

    QVBoxLayout* weekly = questionTile(QStringLiteral("Could you share your weekly schedule?"),
                                       QStringLiteral("scheduleTile"), column, card);
    auto* days = new QWidget(card);
    days->setObjectName(QStringLiteral("weekdayChips"));
    auto* dayFlow = new FlowLayout(days, 5);
    for (const QString& day : weekdays()) {
        // Object names follow the day, such as "weekdayChipMonday". day is captured by value for
        // the click handler.
        QPushButton* button = chip(day, QStringLiteral("weekdayChip") + day, days);
        connect(button, &QPushButton::clicked, this, [this, day] { toggleDay(day); });
        dayFlow->addWidget(button);
        // renderSchedule finds each chip's day from its text, so a chip's text must stay equal to
        // the weekday name.
        m_dayChips.append(button);
    }
    weekly->addWidget(days);
    m_rows = new QWidget(card);
    m_rows->setObjectName(QStringLiteral("scheduleRows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    weekly->addWidget(m_rows);

    QVBoxLayout* patients = questionTile(QStringLiteral("How many patients do you typically see per day?"),
                                         QStringLiteral("patientsTile"), column, card);
    auto* patientRow = new QHBoxLayout;
    patientRow->setSpacing(20);
    for (const QString& count :
         {QStringLiteral("1-10"), QStringLiteral("10-20"), QStringLiteral("20-40"), QStringLiteral("40+")}) {
        QPushButton* button = chip(count, QStringLiteral("patientsChip") + count, card);
        // Once chosen, a count can be changed but not cleared.
        connect(button, &QPushButton::clicked, this, [this, count] {
            m_patientsPerDay = count;
            for (QPushButton* other : std::as_const(m_patientChips))
                AppStyle::setState(other, "selected", other->text() == count);
        });
        patientRow->addWidget(button);
        m_patientChips.append(button);
    }
    patientRow->addStretch(1);
    patients->addLayout(patientRow);

    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    auto* buttons = new QHBoxLayout;
    QPushButton* back =
        onboardingButton(QStringLiteral("Go Back"), QStringLiteral("goBackButton"), QStringLiteral("outlined"), card);
    connect(back, &QPushButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    QPushButton* next =
        onboardingButton(QStringLiteral("Continue"), QStringLiteral("continueButton"), QStringLiteral("proceed"), card);
    // Continue pushes the next route without reading or validating the answers.
    connect(next, &QPushButton::clicked, this,
            [this] { ContextExtension::navigationPush(this, QStringLiteral("pc_ehr_information_screen")); });
    buttons->addWidget(next);
    column->addLayout(buttons);
}

// Works on a copy, so m_schedule keeps click order. For example, clicking Friday and then Monday
// stores Friday first but shows Monday first. stable_sort keeps rows with equal days in their
// stored order.
QList<DayScheduleModel> PcScribeDetailsGettingScreen::shownSchedule() const {
    QList<DayScheduleModel> shown = m_schedule;
    std::stable_sort(shown.begin(), shown.end(), [](const DayScheduleModel& a, const DayScheduleModel& b) {
        return weekdays().indexOf(a.day) < weekdays().indexOf(b.day);
    });
    return shown;
}

// An existing day has all of its rows removed; a new day gets one row appended. If parsing "9:0"
// or "17:0" fails, the QTime fallbacks still give 9:00 and 17:00.
void PcScribeDetailsGettingScreen::toggleDay(const QString& day) {
    const auto isDay = [&day](const DayScheduleModel& row) { return row.day == day; };
    if (std::any_of(m_schedule.begin(), m_schedule.end(), isDay))
        m_schedule.removeIf(isDay);
    else
        m_schedule.append({day, DateTimeFormats::toTime(QStringLiteral("9:0")).value_or(QTime(9, 0)),
                           DateTimeFormats::toTime(QStringLiteral("17:0")).value_or(QTime(17, 0))});
    renderSchedule();
}

// A day that is no longer scheduled opens no picker. The editor starts at the row's current start
// or end time and displays 12-hour time with AM/PM.
void PcScribeDetailsGettingScreen::pickTime(const QString& day, bool start) {
    const auto it = std::find_if(m_schedule.begin(), m_schedule.end(),
                                 [&day](const DayScheduleModel& row) { return row.day == day; });
    if (it == m_schedule.end())
        return;
    auto* picker = new QTimeEdit(start ? it->start : it->end);
    picker->setObjectName(QStringLiteral("timePickerEdit"));
    picker->setDisplayFormat(QStringLiteral("hh:mm AP"));
    QPointer<PcScribeDetailsGettingScreen> self(this);
    QPointer<QTimeEdit> edit(picker);
    // The handle is filled only after showAlertPopUp returns. The callback, which captures the
    // same shared pointer, uses it to close the dialog.
    auto handle = std::make_shared<DialogHandle>();
    *handle = ContextExtension::showAlertPopUp(
        this, picker,
        [self, edit, day, start, handle] {
            // The screen or the editor may be gone by the time the callback runs. Then nothing is
            // written, but the dialog handle is still closed.
            if (self && edit) {
                // Every row for the day is updated, though toggleDay keeps at most one per day.
                for (DayScheduleModel& row : self->m_schedule) {
                    if (row.day != day)
                        continue;
                    (start ? row.start : row.end) = edit->time();
                }
                self->renderSchedule();
            }
            handle->close(true);
        },
        start ? QStringLiteral("Start time") : QStringLiteral("End time"));
}

// Chips are restyled from m_schedule first. Then every old row is taken out and deleted, which
// also deletes its time buttons and their connections, before rows are rebuilt in sorted order.
void PcScribeDetailsGettingScreen::renderSchedule() {
    for (QPushButton* dayChip : std::as_const(m_dayChips)) {
        const QString day = dayChip->text();
        const bool on = std::any_of(m_schedule.begin(), m_schedule.end(),
                                    [&day](const DayScheduleModel& row) { return row.day == day; });
        AppStyle::setState(dayChip, "selected", on);
    }
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const DayScheduleModel& entry : shownSchedule()) {
        auto* row = new QFrame(m_rows);
        row->setObjectName(QStringLiteral("scheduleRow") + entry.day);
        row->setAttribute(Qt::WA_StyledBackground);
        row->setProperty("role", QStringLiteral("scheduleRow"));
        row->setFixedHeight(50);
        auto* layout = new QHBoxLayout(row);
        QLabel* name = AppStyle::label(entry.day, QStringLiteral("scheduleDayLabel"), row, QStringLiteral("accent"));
        name->setFont(AppStyle::font(14, QFont::DemiBold));
        name->setFixedWidth(100);
        layout->addWidget(name);
        const QString day = entry.day;
        // Each time button shows TimeRelatedExtension::toTimeOfDay(time) with a clock mark. On
        // click it calls pickTime with the row's day and which end it edits. day is copied because
        // entry is a temporary from shownSchedule.
        const auto timeShower = [this, row, day](const QTime& time, bool start) {
            auto* box = new QPushButton(TimeRelatedExtension::toTimeOfDay(time) + QStringLiteral("  🕒"), row);
            box->setObjectName(start ? QStringLiteral("startTimeButton") : QStringLiteral("endTimeButton"));
            box->setProperty("role", QStringLiteral("timeBox"));
            box->setCursor(Qt::PointingHandCursor);
            connect(box, &QPushButton::clicked, this, [this, day, start] { pickTime(day, start); });
            return box;
        };
        layout->addWidget(timeShower(entry.start, true));
        layout->addWidget(AppStyle::label(QStringLiteral("   to   "), QStringLiteral("scheduleToLabel"), row));
        layout->addWidget(timeShower(entry.end, false));
        layout->addStretch(1);
        m_rowsLayout->addWidget(row);
    }
}
