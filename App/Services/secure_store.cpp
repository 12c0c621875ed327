/*
 * Turns QtKeychain jobs into coroutines. Each operation builds a job for this store's service name
 * and key, awaits its finished signal through JobFinished, and maps the job's error to a
 * SecretResult. Jobs are not auto-deleted, so their error and text data can still be read after
 * the await; each is then queued for deletion.
 */
#include "Services/secure_store.h"

#include <qt6keychain/keychain.h>

#include <QObject>

#include <coroutine>
#include <memory>
#include <utility>

namespace {

// Resumes the awaiting coroutine when the job finishes. Made before the job starts, because a job can finish
// (with an error) inside start().
class JobFinished {
public:
    // The state is shared between the awaiter and the connected lambda; when the signal fires
    // before the co_await, done is already set and await_ready skips suspending.
    explicit JobFinished(QKeychain::Job* job)
        : m_state(std::make_shared<State>()) {
        QObject::connect(job, &QKeychain::Job::finished, job, [state = m_state] {
            state->done = true;
            // Clearing the handle means a second finished signal resumes nothing.
            if (std::coroutine_handle<> handle = std::exchange(state->handle, {}))
                handle.resume();
        });
    }

    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { m_state->handle = handle; }
    void await_resume() const noexcept {}

private:
    struct State {
        bool done = false;
        std::coroutine_handle<> handle;
    };
    std::shared_ptr<State> m_state;
};

template <class JobType> JobType* makeJob(const QString& service, const QString& key) {
    auto* job = new JobType(service);
    // Without this the job would be deleted after finished, before the resumed coroutine reads its
    // error and data.
    job->setAutoDelete(false);
    // No unencrypted fallback storage is used when no keychain is available.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

SecretResult failure(QKeychain::Job* job) {
    return SecretResult{false, std::nullopt, job->errorString()};
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<SecretResult> KeychainSecureStore::read(QString key) {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    JobFinished finished(job);
    job->start();
    co_await finished;
    // The job may still be inside its finished signal; it goes once control is back in the event loop.
    job->deleteLater();
    if (job->error() == QKeychain::NoError)
        co_return SecretResult{true, job->textData(), {}};
    // A missing entry is a successful read with no value, so callers can tell "nothing stored"
    // from a failure.
    if (job->error() == QKeychain::EntryNotFound)
        co_return SecretResult{true, std::nullopt, {}};
    co_return failure(job);
}

QCoro::Task<SecretResult> KeychainSecureStore::write(QString key, QString secret) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    JobFinished finished(job);
    job->start();
    co_await finished;
    job->deleteLater();
    if (job->error() == QKeychain::NoError)
        co_return SecretResult{true, std::nullopt, {}};
    co_return failure(job);
}

QCoro::Task<SecretResult> KeychainSecureStore::remove(QString key) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    JobFinished finished(job);
    job->start();
    co_await finished;
    job->deleteLater();
    // Deleting an entry that is already gone counts as success, as the interface requires.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return SecretResult{true, std::nullopt, {}};
    co_return failure(job);
}
