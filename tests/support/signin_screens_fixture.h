#pragma once

#include "signin_fixture.h"

#include "Utils/context_extension.h"

#include "device_auth/device_auth_plugin.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MyApp;
class PasscodeScreen;
class QLineEdit;
class QWidget;

namespace test_support {

// The device owner's check with a preset answer; it counts the requests and keeps their reasons.
class FakeDeviceAuth final : public DeviceAuthPlugin {
public:
    DeviceAuthResult answer = DeviceAuthResult::NotAvailable;
    QStringList reasons;

    bool isAvailable() const override { return answer != DeviceAuthResult::NotAvailable; }
    QCoro::Task<DeviceAuthResult> authenticate(QString reason) override {
        reasons << reason;
        co_return answer;
    }
};

// The sign-in road's screens in a shown window: the sign-in fixture's stand-in and local store, the app
// lock service, a device-owner check with a preset answer, and a dialog double that records every alert
// and answers it as told, and keeps every loader. The application view starts on "/" with start().
class SigninScreensFixture {
public:
    enum class AlertAnswer { LeaveOpen, Ok, Cancel };

    SigninScreensFixture();
    ~SigninScreensFixture();

    SigninFixture& signin() { return *m_signin; }
    StandInServer& server() { return m_signin->server(); }
    QWidget& window() const { return m_signin->protocol().window(); }
    FakeDeviceAuth& deviceAuth() { return *m_deviceAuth; }

    // What the next alerts get: OK, Cancel or nothing.
    void answerAlerts(AlertAnswer answer) { m_answer = answer; }
    // The answers of the next alerts one by one, before the one of answerAlerts.
    void answerAlertsInTurn(QList<AlertAnswer> answers) { m_answersInTurn = std::move(answers); }
    const QList<DialogRequest>& alerts() const { return m_alerts; }

    // A stored session token and passcode, as an earlier run left them.
    void storeToken(const QString& token);
    void storePin(const QString& pin);
    std::optional<QString> storedPin() const;
    std::optional<QString> storedToken() const;
    // Keychain entries as the credential store holds them.
    bool keychainHolds(const QString& key) const;

    // Builds the application view, which opens "/".
    void start();
    QString route() const;
    QWidget* page() const;

    // The shown passcode screen, if any.
    PasscodeScreen* passcodeScreen() const;
    // Types digits on the keyboard of the shown passcode screen.
    void typePasscode(const QString& digits) const;

    // A widget of the current page by object name.
    template <class T> T* find(const QString& name) const {
        QWidget* current = page();
        return current ? current->findChild<T*>(name) : nullptr;
    }
    QLineEdit* lineEdit(const QString& name) const;
    // Whether a widget of that name is shown anywhere on the window.
    bool shown(const QString& name) const;
    // Every transient message since the fixture began, also those already gone: the snack bars the
    // screens drew, in order, then the refusals the services reported, in order.
    QStringList snacks() const;
    // Whether a loader is up (loaders go to the dialog double too).
    bool loaderShown() const;

private:
    class SnackRecorder;

    std::unique_ptr<SigninFixture> m_signin;
    std::unique_ptr<SnackRecorder> m_snacks;
    FakeDeviceAuth* m_deviceAuth = nullptr;
    MyApp* m_app = nullptr;
    AlertAnswer m_answer = AlertAnswer::Cancel;
    QList<AlertAnswer> m_answersInTurn;
    QList<DialogRequest> m_alerts;
    QList<DialogHandle> m_loaders;
};

} // namespace test_support
