#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class RouteCompletion;
class PasscodeDots;
class PasscodeLockController;
struct PasscodeLockRequest;

// A passcode keypad over the whole window: a title, a dot per digit and the keys 0 to 9, on a black
// veil at 20%. It slides in from below and keeps the keyboard: digits type, Backspace deletes, Enter
// confirms a full entry, Escape cancels where cancelling is allowed. Its controller runs the entry; the
// screen leaves with the controller's result.
class PasscodeScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasscodeScreen)
public:
    PasscodeScreen(QWidget* host, PasscodeLockRequest request);
    ~PasscodeScreen() override;

    // Shows the screen over everything on its window and takes the keyboard focus.
    void present();
    // Takes the screen away; its completion finishes with `result`. Later calls do nothing.
    void dismiss(const QVariant& result);
    // Finishes when the screen leaves, also when its window goes first (then without a value).
    std::shared_ptr<RouteCompletion> completion() const { return m_completion; }

    PasscodeLockController* controller() const { return m_controller; }

    QString title() const;
    int enteredDigits() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void render();
    void relayout();

    PasscodeLockController* m_controller;
    std::shared_ptr<RouteCompletion> m_completion;
    bool m_leaving = false;

    QWidget* m_panel = nullptr;
    QLabel* m_title = nullptr;
    PasscodeDots* m_dots = nullptr;
    QToolButton* m_custom = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_cancel = nullptr;
};
