#pragma once

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// A shown snack bar, banner, loader or dialog. Closing it more than once, or after it has gone, does
// nothing; its result completes when it leaves the screen.
class OverlayHandle {
public:
    struct Shared;

    OverlayHandle() = default;
    explicit OverlayHandle(std::shared_ptr<Shared> shared);

    // A dialog completes with `value`; a snack bar leaves with its exit animation.
    void close(const QVariant& value = {}) const;
    bool isOpen() const;
    // The shown widget, while it is shown.
    QWidget* widget() const;
    // The value the element was closed with; an invalid value when it went without one.
    QCoro::Task<QVariant> result() const;

private:
    std::shared_ptr<Shared> m_shared;
};

using SnackBarController = OverlayHandle;
using DialogHandle = OverlayHandle;

struct AlertPopUpOptions {
    bool barrierDismissible = true;
    // Runs instead of closing the dialog when Cancel is pressed.
    std::function<void()> cancelOnTap;
    QString cancelText = QStringLiteral("CANCEL");
    // Lays the button row out right to left: Cancel on the left, OK on the right.
    bool changePlace = false;
    QString okText = QStringLiteral("OK");
};

// What a dialog would have shown, handed to the test double instead of showing it.
struct DialogRequest {
    enum class Kind { Alert, Content, Loader };
    Kind kind = Kind::Alert;
    QString title;
    QString okText;
    QString cancelText;
    bool changePlace = false;
    bool barrierDismissible = true;
    QWidget* content = nullptr; // owned by the dialog until it closes
    // Exactly what pressing OK / Cancel would run.
    std::function<void()> pressOk;
    std::function<void()> pressCancel;
    // Closes the dialog with a value, as its caller's handle would.
    std::function<void(const QVariant&)> close;
    // The handle its caller holds: whether it is still open, and what it closed with.
    DialogHandle handle;
};

// Operations on the screen a widget belongs to: navigation by route name, transient messages, the modal
// loader and dialogs. Every helper does nothing on a null context. Elements are drawn on the context's
// window, above its pages.
class ContextExtension {
public:
    // Navigation on the application navigator; the push helpers remember `context` as the current
    // screen (CurrentScreen).
    static void navigationPush(QWidget* context, const QString& routeName, const QVariant& arg = {});
    static void navigationPushRemoveUntil(QWidget* context, const QString& routeName);
    // Completes with the value the pushed route is popped with (invalid when popped without one).
    static QCoro::Task<QVariant> forwardAndBack(QWidget* context, QString routeName, QVariant arg = {});
    // Pops the current route. A dialog is never closed this way, only through its own handle.
    static void navigatorPop(QWidget* context, const QVariant& value = {});

    // A message near the top right, shown 3 s; messages queue one after the other. `width` is the
    // bar's left margin in logical pixels (75% of the window width when not given).
    static SnackBarController toSnack(QWidget* context, const QString& message,
                                      std::optional<double> width = std::nullopt);
    // The short-recording notice along the bottom edge, with a "Delete" action.
    static SnackBarController toSnackWithButton(QWidget* context, std::function<void()> onDelete);
    // A gradient banner at the top of the window for 3 s, above everything shown at the time.
    static void toGradientSnack(QWidget* context, const QString& message);

    // A modal loader that taps do not close; the caller closes it through the handle.
    static DialogHandle showPopUpLoader(QWidget* context);
    // The dialog under confirm(...). OK runs `okAction` and nothing else; Cancel runs `cancelOnTap` or
    // closes the dialog. `content` (may be null) becomes the dialog's. Yes/no questions use confirm().
    static DialogHandle showAlertPopUp(QWidget* context, QWidget* content, std::function<void()> okAction,
                                       const QString& title, AlertPopUpOptions options = {});
    // A dialog holding `templateViewer`, closed by a tap outside.
    static DialogHandle showContentDialog(QWidget* context, QWidget* templateViewer);
    // The dialog that `inside` is shown in, for content that closes its own dialog; an empty handle when
    // it is in none.
    static DialogHandle dialogOf(QWidget* inside);

    // Tests: dialogs are not shown but handed to `answer`. An alert or content dialog goes on the next
    // turn of the event loop and, left open by the double, is closed without a value once it returns; a
    // loader goes at once and stays open until its handle closes it.
    static void setDialogDoubleForTests(std::function<void(const DialogRequest&)> answer);
};
