#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The answer of one credential-store operation. A missing entry is not an error: a read then holds no value.
struct SecretResult {
    bool ok = false;
    std::optional<QString> value;
    QString error; // never contains the secret
};

// The platform's credential store, the only place the session token and the passcode are kept. No
// implementation falls back to a plain file.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<SecretResult> read(QString key) = 0;
    virtual QCoro::Task<SecretResult> write(QString key, QString secret) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<SecretResult> remove(QString key) = 0;
};

// QtKeychain: the user's keychain on macOS, the Secret Service on Linux.
class KeychainSecureStore final : public SecureStore {
public:
    static constexpr const char* kDefaultService = "Notewise";

    explicit KeychainSecureStore(QString service = QString::fromLatin1(kDefaultService));

    QCoro::Task<SecretResult> read(QString key) override;
    QCoro::Task<SecretResult> write(QString key, QString secret) override;
    QCoro::Task<SecretResult> remove(QString key) override;

private:
    QString m_service;
};
