/*
 * Keeps the appointment list up to date with two kinds of request: a full reload (fecthList) that
 * shows Loading and fetches the counters and then the rows, and quiet re-checks (checkList) posted
 * by the timer from startRechecks. Each request takes the next number from m_lastRequest.
 * m_latestReload, m_reloadPending and m_lastShown decide whether a late answer may still be drawn,
 * so an older answer is not drawn over a newer one. show() groups the rows by date and keeps the
 * raw rows in m_shownRows, which later re-checks compare against to skip emitting an unchanged
 * list.
 */
#include "Bloc/list/list_bloc.h"

#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <QJsonValue>
#include <QPointer>
#include <QTimer>

namespace {

// Field-by-field equality, used by sameRows to decide whether a re-check's answer differs from the
// rows shown.
bool sameRow(const AppointmentDetails& a, const AppointmentDetails& b) {
    return a.bookingappointment_id == b.bookingappointment_id && a.patient_id == b.patient_id &&
           a.booktime_date == b.booktime_date && a.is_read == b.is_read && a.ehr_posted_status == b.ehr_posted_status &&
           a.booktime_status == b.booktime_status && a.appDate == b.appDate && a.start_time == b.start_time &&
           a.patient_fname == b.patient_fname && a.patient_lname == b.patient_lname &&
           a.patient_name == b.patient_name && a.mrn == b.mrn && a.age == b.age && a.DOB == b.DOB &&
           a.gender == b.gender && a.phone_code == b.phone_code && a.mobile == b.mobile && a.email == b.email &&
           a.appreason_name == b.appreason_name && a.reason_forvisit == b.reason_forvisit &&
           a.audioType == b.audioType && a.assembly_ai_content == b.assembly_ai_content &&
           a.level4_edited_content == b.level4_edited_content && a.audioFile == b.audioFile &&
           a.audio_length == b.audio_length && a.documentStatus == b.documentStatus && a.audioId == b.audioId &&
           a.status == b.status && a.docFile == b.docFile && a.docId == b.docId && a.file_name == b.file_name &&
           a.visit_cc == b.visit_cc && a.MeetingID == b.MeetingID && a.isASRDocumented == b.isASRDocumented &&
           a.isPlainTextDocumented == b.isPlainTextDocumented && a.audio_status == b.audio_status;
}

} // namespace

ListBloc::ListBloc(LocalDatas& session, ApiServices& api, QObject* parent)
    : Bloc<list::ListState>(list::Loading{}, parent)
    , m_session(session)
    , m_api(api) {
    on<list::FecthList>([this](list::FecthList event) { return fecthList(std::move(event)); });
    on<list::CheckList>([this](list::CheckList event) { return checkList(std::move(event)); });
}

ListBloc::ListBloc(QObject* parent)
    : ListBloc(getIt<LocalDatas>(), getIt<ApiServices>(), parent) {}

ListBloc::~ListBloc() = default;

QTimer* ListBloc::startRechecks(QObject* owner, std::function<list::CheckList()> makeEvent) {
    // Parented to `owner`, so the timer and its re-checks stop when the pane that asked for them
    // is destroyed.
    auto* timer = new QTimer(owner);
    timer->setInterval(Delays::scaled(kRecheckPeriod));
    // The timer may outlive the bloc: the guard makes a tick after the bloc is gone do nothing.
    QPointer<ListBloc> self(this);
    // The timer is the connection's context, so the lambda and the moved `makeEvent` go away with
    // it.
    connect(timer, &QTimer::timeout, timer, [self, makeEvent = std::move(makeEvent)] {
        // A re-check still waiting for its answer keeps m_checksWaiting above zero, and the tick
        // is skipped.
        if (self && self->m_checksWaiting == 0)
            self->add(makeEvent());
    });
    timer->start();
    return timer;
}

bool ListBloc::sameRows(const QList<AppointmentDetails>& a, const QList<AppointmentDetails>& b) {
    if (a.size() != b.size())
        return false;
    // An unchanged answer comes back as the very list shown.
    if (a.constData() == b.constData())
        return true;
    // Rows are compared pairwise by position, so the same rows in another order count as
    // different.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameRow(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

// For example, groups holding 2 and 3 appointments give 5.
qsizetype ListBloc::countAppointments(const QList<GroupedContent>& groups) {
    qsizetype count = 0;
    for (const GroupedContent& group : groups)
        count += group.appointments.size();
    return count;
}

QCoro::Task<> ListBloc::fecthList(list::FecthList event) {
    QPointer<ListBloc> self(this);
    // Re-checks and reloads share this counter, so their numbers are comparable in checkList.
    const quint64 request = ++m_lastRequest;
    // A reload replaces every request before it, whether it goes to the server or not.
    m_latestReload = request;
    // The offline path also clears m_reloadPending, or every later re-check would be dropped as if
    // a reload were still on its way.
    if (!m_session.isInternetOn) {
        m_reloadPending = false;
        m_lastShown = request;
        m_shownRows.clear();
        emitState(list::ErrorLoading{});
        co_return;
    }
    // Set before the first await, so re-checks that answer while this reload runs are dropped.
    m_reloadPending = true;
    emitState(list::Loading{});
    // The counters' result is not read here; the call only has to finish before the rows are asked
    // for.
    co_await m_api.dropDownCounts(event.day);
    // A newer reload began during the wait: this one quits and leaves m_reloadPending to it.
    if (!self || request != m_latestReload)
        co_return;
    std::optional<QList<AppointmentDetails>> rows = co_await m_api.getAppointments(event.statusLabel, event.day);
    if (!self || request != m_latestReload)
        co_return;
    m_reloadPending = false;
    if (!rows) {
        // No answer: an empty "No Records Found!" would tell the provider the day is free.
        m_lastShown = request;
        m_shownRows.clear();
        emitState(list::ErrorLoading{});
        co_return;
    }
    // A full reload always passes `changed` as true, so its cards enter animated.
    show(std::move(*rows), true, request);
}

QCoro::Task<> ListBloc::checkList(list::CheckList event) {
    QPointer<ListBloc> self(this);
    const quint64 request = ++m_lastRequest;
    // Counted before the await, so the timer skips its ticks until this answer is in.
    ++m_checksWaiting;
    std::optional<QList<AppointmentDetails>> rows = co_await m_api.getAppointments(event.statusLabel, event.day);
    if (!self)
        co_return;
    // The count drops before the staleness tests, so a dropped answer still frees the timer. With
    // reload 5 pending, check 6's answer is dropped; check 4 landing after reload 5 began is older
    // than it.
    --m_checksWaiting;
    // Dropped: asked before the newest reload (for an older filter or day), while that reload is still on
    // its way, or older than the answer already shown.
    if (request < m_latestReload || m_reloadPending || request < m_lastShown)
        co_return;
    // A re-check that got no answer keeps what the list shows.
    if (!rows)
        co_return;
    // Compared only while a Loaded state is shown; after Loading or ErrorLoading even identical
    // rows emit Loaded again.
    if (std::holds_alternative<list::Loaded>(state()) && sameRows(*rows, m_shownRows)) {
        // Nothing changed: no new state, so the pane does not rebuild its cards every 5 s.
        m_lastShown = request;
        co_return;
    }
    // Measured against the pane's list when the event was built: 5 shown and 6 returned gives
    // true.
    const bool changed = rows->size() != countAppointments(event.groups);
    show(std::move(*rows), changed, request);
}

void ListBloc::show(QList<AppointmentDetails> rows, bool changed, quint64 request) {
    // Recorded first, so a slower, older re-check landing later fails the `request < m_lastShown`
    // test.
    m_lastShown = request;
    // Grouped before the rows are moved into m_shownRows.
    QList<GroupedContent> groups = groupItemsByDate(rows);
    m_shownRows = std::move(rows);
    emitState(list::Loaded{std::move(groups), changed});
}
