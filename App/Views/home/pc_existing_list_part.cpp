/*
 * Drives the appointment list pane, which holds a status filter, a day field with clear and add
 * buttons, a name search and a stacked body showing a loader, a no-network text, a no-records text
 * or the day-grouped cards. render reads the shared ListBloc state to pick the page, and
 * showGroups rebuilds the cards only when the rows, uploads, upload name or failed uploads differ
 * from the last drawing or when animation is asked for. Filter and day changes send FecthList
 * events to the list controller, while search only filters the loaded groups here. Card taps go to
 * the selection controller and menu choices go to CardActionBloc, whose states open a pop-up
 * loader, ask about deletion and then refetch. The filter's labels come from the session's
 * counters.
 */
#include "Views/home/pc_existing_list_part.h"

#include "Bloc/home_screen_pc/appointment_card_actions.h"
#include "Bloc/home_screen_pc/between_list_and_record_bloc.h"
#include "Bloc/home_screen_pc/card_action_bloc.h"
#include "Bloc/home_screen_pc/home_screen_pc_bloc.h"
#include "Bloc/home_screen_pc/pc_start_visit_bloc.h"
#include "Bloc/list/list_bloc.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/user_messages.h"
#include "Utils/animations/list_view_animations.h"
#include "Utils/app_bar/home_images.h"
#include "Utils/app_colors.h"
#include "Utils/app_designs.h"
#include "Utils/app_style.h"
#include "Utils/confirm.h"
#include "Utils/context_extension.h"
#include "Utils/date_extensions.h"
#include "Utils/delays.h"
#include "Utils/kit_icons.h"
#include "Utils/loader_spinner.h"
#include "Utils/screen_units.h"
#include "Utils/text_extensions.h"
#include "Views/home/appointment_card.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Each day's animated card list is given this duration and this stagger.
constexpr auto kCardDuration = 600ms;
constexpr auto kCardStagger = 150ms;
constexpr int kFieldHeight = 38;
constexpr qreal kDayHeaderRadius = 25;
constexpr int kLoaderSize = 96;
// The range the day picker offers.
const QDate kFirstDay(1900, 1, 1);
const QDate kLastDay(2100, 1, 1);

// The text shown on the empty pages.
QLabel* centredText(const QString& text, const QString& objectName, QWidget* parent) {
    QLabel* label = AppStyle::label(text, objectName, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(AppStyle::font(16));
    return label;
}

// The shared decoration; the sheet leaves room between the outline and the text.
void decorate(QWidget* field, const QString& hint = {}) {
    AppDesigns::inputDec(field, hint);
    field->setMinimumHeight(kFieldHeight);
}

QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setIcon(KitIcons::tinted(icon, AppColors::primaryColor));
    button->setIconSize(QSize(24, 24));
    return button;
}

// Flattens the days, in order, into one list of rows for the redraw check.
QList<AppointmentDetails> rowsOf(const QList<GroupedContent>& groups) {
    QList<AppointmentDetails> rows;
    for (const GroupedContent& group : groups)
        rows.append(group.appointments);
    return rows;
}

// The filter labels of the session's counters, keyed by their lower-case words, in the filter's order.
QList<std::pair<QString, QString>> counterLabels(const LocalDatas& session) {
    QList<std::pair<QString, QString>> labels;
    const OrderedJsonObject json = session.countData.toOrderedJson();
    for (const QString& key : json.keys())
        labels.append({key, json.value(key).toString()});
    return labels;
}

// Returns the first pair whose key matches exactly, or an empty string if none does, which leaves
// the selected category empty.
QString counterLabel(const LocalDatas& session, const QString& key) {
    for (const auto& [k, label] : counterLabels(session))
        if (k == key)
            return label;
    return {};
}

// The day's rounded box: corner radius 25, which a box lower than 50 reaches as a pill, as a rounded
// box shrinks its corners to fit; the tint is the palette's primary colour, read at paint time.
class DayHeaderLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The painter is ended in its own scope before QLabel paints the text with a painter of its
    // own. The radius is capped at half the height: height 30 gives 15, a full pill, and height 60
    // keeps 25. The fill is the Highlight colour at 20% opacity.
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ColorExtenstion::getOpacity(palette().color(QPalette::Highlight), 0.2));
            const qreal radius = std::min<qreal>(kDayHeaderRadius, height() / 2.0);
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        QLabel::paintEvent(event);
    }
};
// What decides a card's height: its elevation and whether it carries a status icon.
int cardLook(const AppointmentDetails& appointment, bool uploading) {
    // Bit 1 is set when is_read is "0", and bit 2 when a status icon shows, which happens while
    // uploading or for any status other than "empty"; the values 0 to 3 key the height cache.
    const QString key = chooseStatus(appointment);
    const bool icon = uploading || key != QLatin1String("empty");
    return (appointment.is_read == QLatin1String("0") ? 1 : 0) | (icon ? 2 : 0);
}

} // namespace

PcExistingListPart::PcExistingListPart(HomeScreenScope scope, double width, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_session(getIt<LocalDatas>())
    , m_actions(new AppointmentCardActions(getIt<ApiServices>(), this))
    , m_cardActions(new CardActionBloc(*m_actions, m_session, getIt<UserMessages>(), this))
    , m_width(width) {
    setObjectName(QStringLiteral("existingListPart"));

    // Starts on the "all" counter's label and today, the same as the home screen's first fetch.
    m_selectedCategory = counterLabel(m_session, QStringLiteral("all"));
    m_day = Clock::now();

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("statusFilterComboBox"));
    decorate(m_filter);
    // activated fires only on a user's choice, not on setCurrentIndex, so refreshFilter's own
    // changes never trigger a fetch.
    connect(m_filter, &QComboBox::activated, this, [this](int index) { onCategoryChanged(m_filter->itemText(index)); });

    m_dayField = new QLineEdit(this);
    m_dayField->setObjectName(QStringLiteral("dayField"));
    m_dayField->setReadOnly(true);
    m_dayField->setCursor(Qt::PointingHandCursor);
    decorate(m_dayField, QStringLiteral("Pick a Date"));
    m_dayField->setText(DateTypes::toDisplayDate(*m_day));
    // A click on the read-only field opens the day picker through eventFilter.
    m_dayField->installEventFilter(this);

    m_clearButton = iconButton(QStringLiteral("clearDayButton"), HomeImages::clear, QStringLiteral("Clear"), this);
    // Clearing sets no day; render then turns this button into a refresh, and a click on it
    // refetches with no day.
    connect(m_clearButton, &QToolButton::clicked, this, [this] { onDateChanged(std::nullopt); });
    m_addButton = iconButton(QStringLiteral("addAppointmentButton"), HomeImages::personAdd,
                             QStringLiteral("Add Appointment"), this);
    connect(m_addButton, &QToolButton::clicked, this, &PcExistingListPart::onAddPressed);

    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    decorate(m_searchField, QStringLiteral("Search by Name"));
    m_searchField->addAction(KitIcons::tinted(HomeImages::search, AppColors::primaryColor),
                             QLineEdit::TrailingPosition);
    connect(m_searchField, &QLineEdit::textChanged, this, &PcExistingListPart::onSearchChanged);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("listDivider"));

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("listBody"));
    m_loaderPage = new QWidget(m_body);
    m_loaderPage->setObjectName(QStringLiteral("listLoader"));
    auto* loaderLayout = new QVBoxLayout(m_loaderPage);
    auto* spinner = new LoaderSpinner(kLoaderSize, m_loaderPage);
    spinner->setObjectName(QStringLiteral("listLoaderSpinner"));
    loaderLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_noNetworkPage = centredText(QStringLiteral("No Network !"), QStringLiteral("noNetworkLabel"), m_body);
    m_noRecordsPage = centredText(QStringLiteral("No Records Found!"), QStringLiteral("noRecordsLabel"), m_body);
    m_listPage = new QScrollArea(m_body);
    m_listPage->setObjectName(QStringLiteral("appointmentScrollArea"));
    m_listPage->setWidgetResizable(true);
    m_listPage->setFrameShape(QFrame::NoFrame);
    m_listPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QWidget* page : {m_loaderPage, m_noNetworkPage, m_noRecordsPage, static_cast<QWidget*>(m_listPage)})
        m_body->addWidget(page);

    auto* dayRow = new QHBoxLayout;
    dayRow->setSpacing(4);
    dayRow->addWidget(m_dayField, 1);
    dayRow->addWidget(m_clearButton);
    dayRow->addWidget(m_addButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 9, 0);
    layout->setSpacing(8);
    layout->addSpacing(static_cast<int>(ScreenUnits::h(1)));
    layout->addWidget(m_filter);
    layout->addLayout(dayRow);
    layout->addWidget(m_searchField);
    layout->addSpacing(static_cast<int>(ScreenUnits::h(1)));
    layout->addWidget(divider);
    layout->addWidget(m_body, 1);

    // The filter is filled before the first render.
    setPaneWidth(width);
    refreshFilter();

    connect(m_cardActions, &CardActionBloc::stateChanged, this, &PcExistingListPart::renderCardAction);
    // The cards follow the uploads as they start, end or fail, not only when the server's rows change; a
    // redraw that changes nothing returns early. Queued, as a card's own signal may be on the stack.
    connect(
        &m_session.uploadsWatch(), &UploadsWatch::changed, this,
        [this] {
            // Redraws only over a list that is already drawn, using the search result while
            // searching, and never animates.
            if (m_listDrawn && m_body->currentWidget() == m_listPage)
                showGroups(m_searchText.isEmpty() ? m_allGroups : m_foundGroups, false);
        },
        Qt::QueuedConnection);
    if (m_scope.list) {
        connect(m_scope.list, &ListBloc::stateChanged, this, &PcExistingListPart::render);
        // The first load is the home screen's; this pane only re-checks what it shows.
        m_recheckTimer = m_scope.list->startRechecks(this, [this] {
            list::CheckList check;
            check.groups = m_allGroups;
            check.statusLabel = m_selectedCategory;
            check.day = m_day;
            return check;
        });
    }
    // Picks the first page from whatever state the list controller holds now.
    render();
}

PcExistingListPart::~PcExistingListPart() {
    // The loader is the window's and would outlive the pane.
    m_loader.close();
}

void PcExistingListPart::setPaneWidth(double width) {
    m_width = width;
    setFixedWidth(static_cast<int>(width));
}

QList<GroupedContent> PcExistingListPart::filterByString(const QList<GroupedContent>& groups, const QString& text) {
    // Matching is a lower-cased substring test, so "an" matches both "Anna" and "Dan". A row
    // without a name counts as empty, days left with no match are dropped, and the order is kept.
    const QString needle = text.toLower();
    QList<GroupedContent> found;
    for (const GroupedContent& group : groups) {
        GroupedContent kept;
        kept.day = group.day;
        for (const AppointmentDetails& appointment : group.appointments)
            if (appointment.patient_name.value_or(QString()).toLower().contains(needle))
                kept.appointments.append(appointment);
        if (!kept.appointments.isEmpty())
            found.append(std::move(kept));
    }
    return found;
}

void PcExistingListPart::render() {
    // The filter comes first because the counters may have changed. The clear button's icon and
    // tip are swapped only when the day's presence flips.
    refreshFilter();
    const QString clearTip = m_day ? QStringLiteral("Clear") : QStringLiteral("Refresh");
    if (m_clearButton->toolTip() != clearTip) {
        m_clearButton->setIcon(
            KitIcons::tinted(m_day ? HomeImages::clear : HomeImages::refresh, AppColors::primaryColor));
        m_clearButton->setToolTip(clearTip);
    }
    // The pages are checked in turn: no controller or an unfinished load shows the loader, an
    // error shows no network, and nothing to show shows no records. Each of these clears
    // m_listDrawn so the next loaded state draws in full.
    if (!m_scope.list) {
        m_body->setCurrentWidget(m_loaderPage);
        return;
    }
    const list::ListState& state = m_scope.list->state();
    if (std::holds_alternative<list::ErrorLoading>(state)) {
        m_body->setCurrentWidget(m_noNetworkPage);
        m_listDrawn = false;
        return;
    }
    const auto* loaded = std::get_if<list::Loaded>(&state);
    if (!loaded) {
        m_body->setCurrentWidget(m_loaderPage);
        m_listDrawn = false;
        return;
    }
    m_allGroups = loaded->groups;
    if (!m_searchText.isEmpty())
        m_foundGroups = filterByString(m_allGroups, m_searchText);
    const QList<GroupedContent>& shown = m_searchText.isEmpty() ? m_allGroups : m_foundGroups;
    if (shown.isEmpty()) {
        m_body->setCurrentWidget(m_noRecordsPage);
        m_listDrawn = false;
        return;
    }
    // The controller's changed flag decides whether the cards animate in.
    showGroups(shown, loaded->changed);
}

void PcExistingListPart::showGroups(const QList<GroupedContent>& groups, bool animate) {
    const QList<AppointmentDetails> rows = rowsOf(groups);
    const QStringList uploading = m_session.uploadingIds;
    const std::optional<QString> uploadName =
        m_session.uploadAudioModel ? std::optional<QString>(m_session.uploadAudioModel->patientName) : std::nullopt;
    const QStringList failed = m_session.failedUploadIds;
    // Skips the rebuild only when the list page is already on show with exactly the same rows and
    // upload state and no animation is asked for.
    if (m_listDrawn && !animate && uploading == m_drawnUploading && uploadName == m_drawnUploadName &&
        failed == m_drawnFailed && ListBloc::sameRows(rows, m_drawnRows) && m_body->currentWidget() == m_listPage)
        return;
    // Keeps what is drawn now for the next comparison.
    m_drawnRows = rows;
    m_drawnUploading = uploading;
    m_drawnUploadName = uploadName;
    m_drawnFailed = failed;
    m_listDrawn = true;

    // Day headers take half the pane's width.
    const int headerWidth = static_cast<int>(m_width / 2);
    // The cards of the first two screens are there at once; the rest come as the list is scrolled.
    int eager = std::max(m_listPage->viewport()->height(), window()->height()) * 2;

    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("appointmentGroups"));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const GroupedContent& group : groups) {
        auto* entry = new QWidget(container);
        entry->setObjectName(QStringLiteral("dayGroup"));
        auto* entryLayout = new QVBoxLayout(entry);
        entryLayout->setContentsMargins(0, 0, 0, 0);
        entryLayout->setSpacing(0);
        // The rows whose day cannot be read come last, under no header.
        if (group.day.isValid()) {
            auto* header = new DayHeaderLabel(entry);
            header->setObjectName(QStringLiteral("dayHeaderLabel"));
            header->setTextFormat(Qt::PlainText);
            header->setText(DateTypes::toChatDate(group.day));
            header->setAlignment(Qt::AlignCenter);
            header->setFixedWidth(headerWidth);
            header->setFont(AppStyle::font(14, QFont::Bold));
            auto* headerRow = new QHBoxLayout;
            headerRow->setContentsMargins(2, 8, 2, 2);
            headerRow->addWidget(header, 0, Qt::AlignHCenter);
            entryLayout->addLayout(headerRow);
        }
        entryLayout->addSpacing(10);
        auto* cards = new AnimatedListWidgetOptimized(kCardDuration, kCardStagger, entry);
        cards->setObjectName(QStringLiteral("dayCards"));
        // The list keeps a shared copy of the day's rows so it can build cards later, as the list
        // is scrolled.
        auto items = std::make_shared<const QList<AppointmentDetails>>(group.appointments);
        cards->setItems<AppointmentDetails>(
            items, [this](const AppointmentDetails& appointment) { return cardWidget(appointment); }, animate,
            [this](const AppointmentDetails& appointment) { return estimatedCardHeight(appointment); }, eager);
        eager -= cards->sizeHint().height();
        entryLayout->addWidget(cards);
        entryLayout->addSpacing(10);
        layout->addWidget(entry);
    }
    // The stretch keeps a short list at the top.
    layout->addStretch();
    m_listPage->setWidget(container); // deletes the previous list
    m_body->setCurrentWidget(m_listPage);
}

int PcExistingListPart::estimatedCardHeight(const AppointmentDetails& appointment) {
    // Heights are cached per look, so at most four probe cards are ever built; the probe is
    // polished so the style sheet applies before sizeHint is read. The cache lasts as long as the
    // pane.
    const int look = cardLook(appointment, m_session.uploadingIds.contains(appointment.bookingappointment_id));
    const auto known = m_cardHeights.constFind(look);
    if (known != m_cardHeights.cend())
        return *known;
    AppointmentCard probe(appointment);
    probe.ensurePolished();
    const int height = probe.sizeHint().height();
    m_cardHeights.insert(look, height);
    return height;
}

QWidget* PcExistingListPart::cardWidget(const AppointmentDetails& appointment) {
    // The appointment is captured by value so the handlers still have the row after the card is
    // gone.
    auto* card = new AppointmentCard(appointment);
    // Queued: the handlers can redraw the list, which deletes the card that is still emitting.
    connect(
        card, &AppointmentCard::tapped, this, [this, appointment] { onCardTapped(appointment); }, Qt::QueuedConnection);
    connect(
        card, &AppointmentCard::menuChosen, this,
        [this, appointment](const QString& value) { onMenuChosen(appointment, value); }, Qt::QueuedConnection);
    return card;
}

void PcExistingListPart::refreshFilter() {
    // A label holding "all" in any case is re-read from the current "all" counter, since its count
    // changes.
    if (m_selectedCategory.contains(QLatin1String("all"), Qt::CaseInsensitive))
        m_selectedCategory = counterLabel(m_session, QStringLiteral("all"));
    // Labels are deduplicated in counter order, and the combo is rebuilt only when its items
    // differ, with signals blocked.
    QStringList labels;
    for (const auto& entry : counterLabels(m_session))
        if (!labels.contains(entry.second))
            labels.append(entry.second);
    QStringList current;
    for (int i = 0; i < m_filter->count(); ++i)
        current.append(m_filter->itemText(i));
    if (current != labels) {
        const QSignalBlocker blocker(m_filter);
        m_filter->clear();
        m_filter->addItems(labels);
    }
    // A selected label of another status keeps its old count; the filter shows that status's entry.
    int index = labels.indexOf(m_selectedCategory);
    // When no label matches by removeInt either, the index stays at -1 and the combo shows no
    // current item.
    if (index < 0) {
        const QString words = DevDebugExtension::removeInt(m_selectedCategory);
        for (int i = 0; i < labels.size() && index < 0; ++i)
            if (DevDebugExtension::removeInt(labels.at(i)) == words)
                index = i;
    }
    const QSignalBlocker blocker(m_filter);
    m_filter->setCurrentIndex(index);
}

void PcExistingListPart::onCategoryChanged(const QString& label) {
    // Offline, the choice is not stored, and refreshFilter puts the combo back on the previous
    // label.
    if (!m_session.isInternetOn) {
        ContextExtension::toGradientSnack(this, QStringLiteral("Internet connection issue!"));
        refreshFilter();
        return;
    }
    m_selectedCategory = label;
    fetchNotes();
    refreshFilter();
}

void PcExistingListPart::onDateChanged(std::optional<QDateTime> day) {
    // No day leaves the field empty, so it shows its hint; render runs to swap the clear button,
    // then the fetch goes out.
    m_day = std::move(day);
    m_dayField->setText(m_day ? DateTypes::toDisplayDate(*m_day) : QString());
    render();
    fetchNotes();
}

void PcExistingListPart::onSearchChanged(const QString& text) {
    // Search filters locally and never fetches.
    m_searchText = text;
    if (!m_searchText.isEmpty())
        m_foundGroups = filterByString(m_allGroups, m_searchText);
    else
        m_foundGroups.clear();
    m_listDrawn = false; // the shown rows change even when the list does not
    render();
}

void PcExistingListPart::onAddPressed() {
    // Offline, nothing happens apart from the notice.
    if (!m_session.isInternetOn) {
        ContextExtension::toGradientSnack(this, QStringLiteral("You're offline now !"));
        return;
    }
    // Any open visit is left before the tabs controller is switched to index 1.
    m_scope.leaveVisit();
    if (m_scope.tabs) {
        ChangeTab tab;
        tab.index = 1;
        m_scope.tabs->add(tab);
    }
}

void PcExistingListPart::fetchNotes() {
    if (!m_scope.list)
        return;
    list::FecthList fetch;
    fetch.statusLabel = m_selectedCategory;
    // The day may be absent, which fetches with no day.
    fetch.day = m_day;
    m_scope.list->add(fetch);
}

void PcExistingListPart::followCounters() {
    // Replaces the selected label with the current label of the counter whose key equals the label
    // after removeInt; when no counter matches, the label stays as it is.
    const QString label = counterLabel(m_session, DevDebugExtension::removeInt(m_selectedCategory));
    if (!label.isEmpty())
        m_selectedCategory = label;
    refreshFilter();
}

bool PcExistingListPart::eventFilter(QObject* watched, QEvent* event) {
    // The release is consumed, and the picker's task is not kept because pickDay checks its own
    // lifetime.
    if (watched == m_dayField && event->type() == QEvent::MouseButtonRelease) {
        auto task = pickDay();
        Q_UNUSED(task);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PcExistingListPart::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(AppColors::primaryColor, 1));
    // A 1 px line in the primary colour along the right edge, drawn after the default paint.
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

QCoro::Task<> PcExistingListPart::pickDay() {
    QPointer self(this);
    // The calendar starts on the chosen day or today; `picked` is shared so the last selection
    // outlives the calendar.
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("dayPickerCalendar"));
    calendar->setDateRange(kFirstDay, kLastDay);
    calendar->setSelectedDate(m_day ? m_day->date() : Clock::now().date());
    // The calendar goes with the dialog; its last selection is kept here.
    auto picked = std::make_shared<QDate>(calendar->selectedDate());
    connect(calendar, &QCalendarWidget::selectionChanged, calendar,
            [calendar, picked] { *picked = calendar->selectedDate(); });
    ConfirmRequest request;
    request.title = QStringLiteral("Select date");
    request.content = calendar;
    const bool chosen = co_await confirm(this, std::move(request));
    // The pane may be gone once the dialog closes.
    if (!self)
        co_return;
    // Takes keyboard focus off whatever holds it after the dialog.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // A cancel or an invalid date leaves the day unchanged; otherwise the chosen day is set at
    // midnight.
    if (!chosen || !picked->isValid())
        co_return;
    onDateChanged(QDateTime(*picked, QTime(0, 0)));
}

void PcExistingListPart::onCardTapped(const AppointmentDetails& appointment) {
    // A busy card, whether uploading or loading, is never selected: an upload shows its own
    // notice, and otherwise the row's message shows only when it is in progress.
    const QString stateKey = chooseStatus(appointment);
    const bool read = appointment.is_read == QLatin1String("0");
    const bool uploading = m_session.uploadingIds.contains(appointment.bookingappointment_id);
    const bool busy = stateKey == QLatin1String("loading") || uploading;
    const auto [message, inProgress] = appointment.showSnackText();
    if (busy) {
        if (uploading)
            ContextExtension::toGradientSnack(this, QStringLiteral("Uploading audio please wait..."));
        else if (message && inProgress)
            ContextExtension::toGradientSnack(this, *message);
        return;
    }
    // A row that is not completed, or whose is_read is "0", shows its message if it has one and is
    // selected without marking anything.
    if (stateKey != QLatin1String("completed") || read) {
        if (message)
            ContextExtension::toGradientSnack(this, *message);
        if (m_scope.selection)
            m_scope.selection->add(BetweenListAndRecordEvent{appointment});
        return;
    }
    // A completed row whose is_read is anything other than "0" is marked read for the current day
    // and the counters are followed before selection.
    m_actions->markReadOnOpen(appointment.bookingappointment_id, m_day);
    followCounters();
    if (m_scope.selection)
        m_scope.selection->add(BetweenListAndRecordEvent{appointment});
}

void PcExistingListPart::onMenuChosen(const AppointmentDetails& appointment, const QString& value) {
    // Unknown menu values are ignored.
    const std::optional<AppointmentCardActions::Action> action = AppointmentCardActions::actionFor(value);
    if (!action)
        return;
    card_action::RunCardAction run;
    run.action = *action;
    run.appointmentId = appointment.bookingappointment_id;
    run.day = m_day;
    m_cardActions->add(std::move(run));
}

void PcExistingListPart::renderCardAction() {
    const card_action::CardActionState& state = m_cardActions->state();
    // While working, the loader is opened once. A deletion question starts askDeletion only if one
    // is not already waiting, and returns without clearing the search.
    if (const auto* working = std::get_if<card_action::Working>(&state)) {
        if (!m_loader.isOpen())
            m_loader = ContextExtension::showPopUpLoader(this);
        if (working->askingDeletion) {
            if (!m_askingDeletion) {
                auto task = askDeletion();
                Q_UNUSED(task);
            }
            return;
        }
        // The action shows the whole list afterwards.
        m_searchField->clear();
        return;
    }
    // At the end, the counters are followed if they were refreshed, the loader closes and the list
    // is refetched; other states do nothing here.
    if (const auto* ended = std::get_if<card_action::Ended>(&state)) {
        if (ended->countsRefreshed)
            followCounters();
        m_loader.close();
        fetchNotes();
    }
}

QCoro::Task<> PcExistingListPart::askDeletion() {
    QPointer self(this);
    // The flag is set before the wait so Working states that arrive while the dialog is open do
    // not ask a second time.
    m_askingDeletion = true;
    ConfirmRequest request;
    request.title = QStringLiteral("Are you sure you want to delete?");
    request.okText = QStringLiteral("Confirm");
    request.cancelText = QStringLiteral("Cancel");
    request.barrierDismissible = false;
    const bool confirmed = co_await confirm(this, std::move(request));
    if (!self)
        co_return;
    m_askingDeletion = false;
    // The answer goes back whether it is yes or no; if the pane was deleted while the dialog was
    // open, nothing is sent.
    card_action::AnswerDeletion answer;
    answer.confirmed = confirmed;
    m_cardActions->add(answer);
}
