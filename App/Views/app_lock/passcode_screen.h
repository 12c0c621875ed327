#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class RouteCompletion;
class PasscodeDots;
class PasscodeScreen;

// What one passcode keypad screen asks for.
struct PasscodeScreenOptions {
    enum class Mode {
        Verify, // the digits must equal `correctString`
        Create, // a first entry, then the same digits again
    };

    Mode mode = Mode::Verify;
    QString title;
    QString confirmTitle; // Create: the title while the first entry is repeated
    QString correctString;
    int digits = 4;
    // A clear control closes the screen (and Escape does) while no digit is entered.
    bool canCancel = false;

    // The button left of the 0, e.g. the device-owner unlock; none without an icon. A single-colour
    // icon, drawn in the theme's header colour.
    QIcon customButtonIcon;
    QString customButtonToolTip;
    std::function<void(PasscodeScreen*)> onCustomButton;

    // Verify: every `maxRetries`-th wrong entry in a row calls `onMaxRetries` and counts from 1 again.
    int maxRetries = 0;
    std::function<void(PasscodeScreen*)> onMaxRetries;

    // Each is handed the screen it came from.
    std::function<void(PasscodeScreen*)> onUnlocked;
    std::function<void(PasscodeScreen*, const QString& passcode)> onConfirmed;
    std::function<void(PasscodeScreen*)> onCancelled;
};

// A passcode keypad over the whole window: a title, a dot per digit and the keys 0 to 9, on a black
// veil at 20%. It slides in from below and keeps the keyboard: digits type, Backspace deletes, Enter
// confirms a full entry, Escape cancels where cancelling is allowed. The entered digits never leave it
// except through the option callbacks.
class PasscodeScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasscodeScreen)
public:
    PasscodeScreen(QWidget* host, PasscodeScreenOptions options);
    ~PasscodeScreen() override;

    // Shows the screen over everything on its window and takes the keyboard focus.
    void present();
    // Takes the screen away; its completion finishes with `result`. Later calls do nothing.
    void dismiss(const QVariant& result);
    // Finishes when the screen leaves, also when its window goes first (then without a value).
    std::shared_ptr<RouteCompletion> completion() const { return m_completion; }

    // While busy the keypad takes no input (a passcode being stored, a log-out running).
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Starts the current step again with no digit entered.
    void restart();

    QString title() const;
    int enteredDigits() const { return static_cast<int>(m_entered.size()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void typeDigit(int digit);
    void deleteDigit();
    void confirm();
    void cancel();
    void refuse();
    void updateControls();
    void relayout();

    PasscodeScreenOptions m_options;
    std::shared_ptr<RouteCompletion> m_completion;
    QString m_entered;
    QString m_firstEntry;
    bool m_confirming = false;
    int m_attempt = 1;
    bool m_busy = false;
    bool m_leaving = false;

    QWidget* m_panel = nullptr;
    QLabel* m_title = nullptr;
    PasscodeDots* m_dots = nullptr;
    QToolButton* m_custom = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_cancel = nullptr;
};
