#pragma once

#include "Bloc/bloc.h"
#include "Models/appointment_details.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class ApiServices;
class LocalDatas;
class QObject;
class QTimer;

// Other controllers have states named the same; these are ListBloc's own.
namespace list {

struct ListEvent {};
// A full reload: the counters, then the list of one filter label and day (none: every day).
struct FecthList : ListEvent {
    QString statusLabel;
    std::optional<QDateTime> day;
};
// A quiet re-check. `groups` is the pane's whole list of the last Loaded state, not what a name search
// leaves of it.
struct CheckList : ListEvent {
    QList<GroupedContent> groups;
    QString statusLabel;
    std::optional<QDateTime> day;
};

struct Loading {};
struct Loaded {
    QList<GroupedContent> groups; // newest day first
    bool changed = false;         // the number of appointments changed: the cards enter animated
};
// No connection at the time of a full reload, or the reload got no answer. A server that answered
// without a list of success gives an empty Loaded instead.
struct ErrorLoading {};
using ListState = std::variant<Loading, Loaded, ErrorLoading>;

} // namespace list

// The appointment list's controller. Handlers are not serialised, so answers can overlap; an answer to
// a request that a newer one replaced is dropped rather than drawn over the newer list.
class ListBloc : public Bloc<list::ListState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListBloc)
public:
    static constexpr std::chrono::milliseconds kRecheckPeriod{5000};

    ListBloc(LocalDatas& session, ApiServices& api, QObject* parent = nullptr);
    // Takes LocalDatas and ApiServices from the registry.
    explicit ListBloc(QObject* parent = nullptr);
    ~ListBloc() override;

    // The pane's re-check: a timer owned by `owner` that, every 5 s (through Delays) and first 5 s from
    // now, posts the event `makeEvent` builds at that moment. A tick while a re-check is still waiting for
    // its answer is skipped, so a slow server never has several of them piling up.
    QTimer* startRechecks(QObject* owner, std::function<list::CheckList()> makeEvent);

    // Whether two answers hold the same rows, field by field and in the same order.
    static bool sameRows(const QList<AppointmentDetails>& a, const QList<AppointmentDetails>& b);
    // The appointments in `groups`.
    static qsizetype countAppointments(const QList<GroupedContent>& groups);

private:
    QCoro::Task<> fecthList(list::FecthList event);
    QCoro::Task<> checkList(list::CheckList event);
    void show(QList<AppointmentDetails> rows, bool changed, quint64 request);

    LocalDatas& m_session;
    ApiServices& m_api;
    int m_checksWaiting = 0;    // re-checks sent and not yet answered
    quint64 m_lastRequest = 0;  // every request gets the next number
    quint64 m_latestReload = 0; // the newest full reload
    bool m_reloadPending = false;
    quint64 m_lastShown = 0; // the request whose answer the state shows
    QList<AppointmentDetails> m_shownRows;
};
