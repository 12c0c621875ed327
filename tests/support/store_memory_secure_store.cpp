/*
 * Provides an in-memory SecureStore whose read, write and remove each wait one event-loop turn and
 * then act on a shared State. A set error text for that operation makes it fail and change
 * nothing; otherwise it reads, inserts or removes in the map. registerOpenHiveServices points the
 * store home at a folder, registers HiveServices over a fresh in-memory store and opens its boxes.
 */
#include "store_memory_secure_store.h"

#include "run_task.h"

#include "Services/hive_services.h"
#include "Services/service_registry.h"
#include "Services/store_home.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace test_support {

namespace {

// One turn of the event loop, like a reply from the keychain daemon.
QCoro::Task<> nextTurn() {
    // A zero-length sleep suspends until the event loop turns again, so no caller ever gets a
    // result within its own call.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace

MemorySecureStore::MemorySecureStore()
    : m_state(std::make_shared<State>()) {}

MemorySecureStore::MemorySecureStore(std::shared_ptr<State> state)
    : m_state(std::move(state)) {}

QCoro::Task<SecretResult> MemorySecureStore::read(QString key) {
    // The state pointer is copied before suspending, so the state stays alive even if the store
    // itself is gone when the coroutine resumes.
    auto state = m_state;
    co_await nextTurn();
    if (state->readError)
        co_return SecretResult{false, std::nullopt, *state->readError};
    // A missing key is a success with no value, unlike a read error, which reports failure.
    if (!state->secrets.contains(key))
        co_return SecretResult{true, std::nullopt, {}};
    co_return SecretResult{true, state->secrets.value(key), {}};
}

QCoro::Task<SecretResult> MemorySecureStore::write(QString key, QString secret) {
    auto state = m_state;
    co_await nextTurn();
    if (state->writeError)
        co_return SecretResult{false, std::nullopt, *state->writeError};
    state->secrets.insert(key, secret);
    // Only successful writes are counted; a remove of an absent key still succeeds.
    ++state->writes;
    co_return SecretResult{true, std::nullopt, {}};
}

QCoro::Task<SecretResult> MemorySecureStore::remove(QString key) {
    auto state = m_state;
    co_await nextTurn();
    if (state->removeError)
        co_return SecretResult{false, std::nullopt, *state->removeError};
    state->secrets.remove(key);
    co_return SecretResult{true, std::nullopt, {}};
}

std::shared_ptr<MemorySecureStore::State> registerOpenHiveServices(const QString& folder) {
    StoreHome::set(folder);
    auto store = std::make_unique<MemorySecureStore>();
    auto state = store->state();
    serviceRegistry().registerSingleton(std::make_unique<HiveServices>(std::move(store)));
    // The outer optional is empty when the task gave no result; a set inner value is an error
    // text. Either case answers null.
    const std::optional<std::optional<QString>> error = runTask(getIt<HiveServices>().openBoxes());
    if (!error || *error)
        return nullptr;
    return state;
}

} // namespace test_support
