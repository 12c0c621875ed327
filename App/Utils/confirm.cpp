#include "Utils/confirm.h"

#include "Utils/context_extension.h"

#include <QPointer>
#include <QWidget>

#include <memory>

QCoro::Task<bool> confirm(QWidget* context, ConfirmRequest request) {
    if (!context) {
        delete request.content;
        co_return false;
    }
    // OK closes exactly this dialog with true; the handle exists only once the dialog does.
    auto handle = std::make_shared<DialogHandle>();
    AlertPopUpOptions options;
    options.barrierDismissible = request.barrierDismissible;
    options.okText = request.okText;
    options.cancelText = request.cancelText;
    options.changePlace = request.changePlace;
    options.cancelOnTap = [handle] { handle->close(false); };
    *handle = ContextExtension::showAlertPopUp(
        context, request.content, [handle] { handle->close(true); }, request.title, options);
    // Only OK closes with a boolean; a dialog that went any other way has no value or another one.
    const QVariant answer = co_await handle->result();
    co_return (answer.typeId() == QMetaType::Bool) && answer.toBool();
}
