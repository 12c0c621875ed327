/*
 * Builds the app's modal pop-ups (a spinner loader, a titled alert with OK and Cancel, and a
 * content dialog), each in a ModalBarrier over the context's host. Every dialog has one shared
 * record whose dismiss finishes its completion with a value and removes the shown widget; the
 * returned DialogHandle and the close callbacks reach that record. When tests install a dialog
 * double, no barrier is built: the request goes to the double, and its content sits on a
 * never-shown StandInDialog. dialogOf finds a record again from any widget inside a dialog.
 */
#include "Utils/context_extension.h"

#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/loader_spinner.h"
#include "Utils/overlay_layer.h"
#include "Utils/screen_units.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace overlay;

namespace {

using Shared = OverlayHandle::Shared;

constexpr int kTitleFontPx = 18;

std::function<void(const DialogRequest&)> g_dialogDouble;

// Holds the content of a dialog that a test double answers instead of the screen; never shown.
class StandInDialog : public QWidget {
public:
    // Holding the record here keeps it alive as long as this widget and lets dialogOf return a
    // handle for it.
    void keep(std::shared_ptr<Shared> shared) { m_shared = std::move(shared); }
    std::shared_ptr<Shared> shared() const { return m_shared; }

private:
    std::shared_ptr<Shared> m_shared;
};

// Closing finishes the dialog with the value and removes what was shown; a second close does nothing.
std::shared_ptr<Shared> dialogRecord(QWidget* shown) {
    auto shared = std::make_shared<Shared>();
    shared->widget = shown;
    // Weak capture: a strong one would make the record own itself and never be freed.
    std::weak_ptr<Shared> weak = shared;
    shared->dismiss = [weak](const QVariant& value) {
        const auto locked = weak.lock();
        // A finished completion means an earlier close, so repeated dismissals do nothing and the
        // first value stands.
        if (!locked || locked->completion->isFinished())
            return;
        locked->completion->finish(value);
        // Hidden at once but deleted later, so a dismiss called from one of the widget's own
        // handlers does not destroy it under that handler.
        if (QWidget* widget = locked->widget) {
            widget->hide();
            widget->deleteLater();
        }
    };
    return shared;
}

std::shared_ptr<Shared> openDialog(ModalBarrier* barrier) {
    std::shared_ptr<Shared> shared = dialogRecord(barrier);
    std::weak_ptr<Shared> weak = shared;
    // A barrier tap closes with an empty value; the capture is weak because the barrier also holds
    // the record.
    barrier->setOnBarrierTap([weak] {
        if (const auto locked = weak.lock())
            locked->dismiss({});
    });
    barrier->keep(shared);
    barrier->present();
    return shared;
}

// Stands in for a dialog while the test double answers it. An alert or content dialog goes to the double
// on the next turn of the event loop, so that its caller holds the handle first, and is closed without a
// value if the double leaves it open; a loader goes at once and stays until its handle closes it.
DialogHandle openStandIn(DialogRequest request, QWidget* content) {
    // Parentless and never shown; the content is reparented onto it, so dismissing deletes both
    // through deleteLater.
    auto* holder = new StandInDialog;
    std::shared_ptr<Shared> shared = dialogRecord(holder);
    holder->keep(shared);
    if (content)
        content->setParent(holder);
    std::weak_ptr<Shared> weak = shared;
    request.content = content;
    request.handle = DialogHandle(shared);
    request.close = [weak](const QVariant& value) {
        if (const auto locked = weak.lock())
            locked->dismiss(value);
    };
    // Every request without its own cancel action, which includes all loader and content requests,
    // gets one that closes with an empty value, as the on-screen Cancel does.
    if (!request.pressCancel)
        request.pressCancel = [close = request.close] { close({}); };
    // Copied now, so the queued call answers with the double that was active when the dialog
    // opened.
    auto answer = g_dialogDouble;
    // A loader is answered at once and left open; only its handle closes it.
    if (request.kind == DialogRequest::Kind::Loader) {
        if (answer)
            answer(request);
        return DialogHandle(shared);
    }
    // Delay 0 lets the caller hold the handle before the double sees the request. The captured
    // copies keep the record alive until this runs; the final dismiss closes whatever the double
    // left open and does nothing if it already closed it.
    QTimer::singleShot(0, qApp, [shared, request, answer] {
        if (answer && !shared->completion->isFinished())
            answer(request);
        shared->dismiss({});
    });
    return DialogHandle(shared);
}

QFrame* dialogPanel(const QString& objectName, int padding) {
    auto* panel = new QFrame;
    panel->setObjectName(objectName);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setProperty("role", QStringLiteral("dialogPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    return panel;
}

// `role` is "dialogOk" (primary fill) or "dialogCancel" (grey fill).
QPushButton* dialogButton(const QString& text, const QString& objectName, const QString& role) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppStyle::font(14, QFont::Medium));
    button->setMinimumHeight(40);
    button->setProperty("role", role);
    return button;
}

} // namespace

DialogHandle ContextExtension::showPopUpLoader(QWidget* context) {
    QWidget* host = hostOf(context);
    // With no host there is nothing to cover, so an empty handle comes back and nothing is
    // created.
    if (!host)
        return {};
    if (g_dialogDouble) {
        DialogRequest request;
        request.kind = DialogRequest::Kind::Loader;
        request.barrierDismissible = false;
        return openStandIn(std::move(request), nullptr);
    }
    auto* barrier = new ModalBarrier(host, false);
    barrier->setObjectName(QStringLiteral("popUpLoader"));
    auto* spinner = new LoaderSpinner(64);
    spinner->setObjectName(QStringLiteral("popUpLoaderSpinner"));
    barrier->setPanel(spinner);
    return DialogHandle(openDialog(barrier));
}

DialogHandle ContextExtension::showAlertPopUp(QWidget* context, QWidget* content, std::function<void()> okAction,
                                              const QString& title, AlertPopUpOptions options) {
    QWidget* host = hostOf(context);
    if (!host) {
        // Content is handed over by the caller, so it is deleted when no dialog can take it.
        delete content;
        return {};
    }
    if (g_dialogDouble) {
        DialogRequest request;
        request.kind = DialogRequest::Kind::Alert;
        request.title = title;
        request.okText = options.okText;
        request.cancelText = options.cancelText;
        request.changePlace = options.changePlace;
        request.barrierDismissible = options.barrierDismissible;
        request.pressOk = okAction;
        request.pressCancel = options.cancelOnTap;
        return openStandIn(std::move(request), content);
    }

    auto* barrier = new ModalBarrier(host, options.barrierDismissible);
    barrier->setObjectName(QStringLiteral("alertPopUp"));
    QFrame* panel = dialogPanel(QStringLiteral("alertPopUpPanel"), 15);
    panel->setMinimumWidth(280);
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    column->setSpacing(15);
    QLabel* titleLabel = AppStyle::label(title, QStringLiteral("alertTitleLabel"), panel);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(AppStyle::font(kTitleFontPx));
    column->addWidget(titleLabel);
    if (content)
        column->addWidget(content);

    auto* row = new QHBoxLayout;
    row->setSpacing(qRound(ScreenUnits::w(3)));
    QPushButton* ok = dialogButton(options.okText, QStringLiteral("alertOkButton"), QStringLiteral("dialogOk"));
    QPushButton* cancelButton =
        dialogButton(options.cancelText, QStringLiteral("alertCancelButton"), QStringLiteral("dialogCancel"));
    // changePlace puts Cancel before OK; both stretch equally.
    if (options.changePlace) {
        row->addWidget(cancelButton, 1);
        row->addWidget(ok, 1);
    } else {
        row->addWidget(ok, 1);
        row->addWidget(cancelButton, 1);
    }
    column->addLayout(row);
    // OK only runs okAction and never closes the dialog itself; closing is left to that action,
    // for example through the handle.
    QObject::connect(ok, &QPushButton::clicked, panel, [okAction] {
        if (okAction)
            okAction();
    });
    barrier->setPanel(panel);
    std::shared_ptr<Shared> shared = openDialog(barrier);
    // Built after openDialog because the default Cancel needs the record it closes.
    std::function<void()> cancel = options.cancelOnTap;
    if (!cancel) {
        // Without an action of its own, Cancel closes exactly this dialog.
        std::weak_ptr<Shared> weak = shared;
        cancel = [weak] {
            if (const auto locked = weak.lock())
                locked->dismiss({});
        };
    }
    QObject::connect(cancelButton, &QPushButton::clicked, panel, [cancel] { cancel(); });
    return DialogHandle(shared);
}

DialogHandle ContextExtension::showContentDialog(QWidget* context, QWidget* templateViewer) {
    QWidget* host = hostOf(context);
    if (!host) {
        delete templateViewer;
        return {};
    }
    if (g_dialogDouble) {
        DialogRequest request;
        request.kind = DialogRequest::Kind::Content;
        return openStandIn(std::move(request), templateViewer);
    }
    auto* barrier = new ModalBarrier(host, true);
    barrier->setObjectName(QStringLiteral("contentDialog"));
    QFrame* panel = dialogPanel(QStringLiteral("contentDialogPanel"), 0);
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    column->setSpacing(0);
    if (templateViewer)
        column->addWidget(templateViewer);
    column->addSpacing(qRound(ScreenUnits::h(1)));
    barrier->setPanel(panel);
    return DialogHandle(openDialog(barrier));
}

DialogHandle ContextExtension::dialogOf(QWidget* inside) {
    // Walks up the parent chain and returns the first barrier or StandInDialog it meets; outside
    // any dialog the handle is empty.
    for (QWidget* widget = inside; widget; widget = widget->parentWidget()) {
        if (auto* barrier = dynamic_cast<ModalBarrier*>(widget))
            return DialogHandle(barrier->shared());
        if (auto* standIn = dynamic_cast<StandInDialog*>(widget))
            return DialogHandle(standIn->shared());
    }
    return {};
}

void ContextExtension::setDialogDoubleForTests(std::function<void(const DialogRequest&)> answer) {
    // An empty function goes back to real dialogs; alerts and content dialogs already queued keep
    // the double they captured.
    g_dialogDouble = std::move(answer);
}
