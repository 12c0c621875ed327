#pragma once

#include "Services/secure_store.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class HiveServices;

namespace test_support {

// An in-memory credential store that answers from the event loop, in call order, as the keychain does.
// Its state is shared, so a test keeps a handle after handing the store to the service.
class MemorySecureStore final : public SecureStore {
public:
    struct State {
        QMap<QString, QString> secrets;
        // When set, the operation fails with this text and changes nothing.
        std::optional<QString> readError;
        std::optional<QString> writeError;
        std::optional<QString> removeError;
        int writes = 0;
    };

    MemorySecureStore();
    explicit MemorySecureStore(std::shared_ptr<State> state);

    std::shared_ptr<State> state() const { return m_state; }

    QCoro::Task<SecretResult> read(QString key) override;
    QCoro::Task<SecretResult> write(QString key, QString secret) override;
    QCoro::Task<SecretResult> remove(QString key) override;

private:
    std::shared_ptr<State> m_state;
};

// Sets the store's home to `folder`, registers HiveServices over an in-memory credential store and opens
// its boxes; answers that store's state, or nothing when opening failed.
std::shared_ptr<MemorySecureStore::State> registerOpenHiveServices(const QString& folder);

} // namespace test_support
