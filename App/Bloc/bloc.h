#pragma once

#include <QObject>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

// The signal half of a controller; templates cannot carry Q_OBJECT.
class BlocBase : public QObject {
    Q_OBJECT
public:
    explicit BlocBase(QObject* parent = nullptr);
    ~BlocBase() override;

    // After close() the controller emits nothing, so handlers that resume late stay silent.
    void close();
    bool isClosed() const { return m_closed; }

signals:
    void stateChanged();
    void closed();

protected:
    bool m_closed = false;
};

// Event/state controller: one handler per event type; handlers may be coroutines and are not serialised.
template <class State> class Bloc : public BlocBase {
public:
    explicit Bloc(State initial, QObject* parent = nullptr)
        : BlocBase(parent)
        , m_state(std::move(initial)) {}

    const State& state() const { return m_state; }

    // Starts the event's handler at once; an event without a handler is a programming error.
    template <class Event> void add(Event event) {
        if (m_closed)
            return;
        const auto it = m_handlers.find(typeid(Event));
        if (it == m_handlers.end()) {
            qWarning("%s has no handler for event %s", metaObject()->className(), typeid(Event).name());
            return;
        }
        std::any boxed(std::move(event));
        it->second(boxed);
    }

protected:
    // Registers the handler of one event type. The handler takes the event by value and returns void or a
    // QCoro::Task<>; a task keeps running after add() returns.
    template <class Event, class Handler> void on(Handler handler) {
        m_handlers[typeid(Event)] = [handler = std::move(handler)](std::any& boxed) {
            Event event = std::any_cast<Event>(std::move(boxed));
            if constexpr (std::is_void_v<std::invoke_result_t<Handler, Event>>) {
                handler(std::move(event));
            } else {
                auto task = handler(std::move(event));
                Q_UNUSED(task); // a discarded QCoro task runs to completion on its own
            }
        };
    }

    void emitState(State state) {
        if (m_closed)
            return;
        m_state = std::move(state);
        emit stateChanged();
    }

private:
    State m_state;
    std::unordered_map<std::type_index, std::function<void(std::any&)>> m_handlers;
};
