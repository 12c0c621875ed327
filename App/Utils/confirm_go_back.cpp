#include "Utils/confirm_go_back.h"

#include "Utils/confirm.h"

QCoro::Task<bool> confirmGoBack(QWidget* context, GoBackQuestion question) {
    ConfirmRequest request;
    request.title = QStringLiteral("Are you sure you want to go back?\n Any unsaved data may be lost");
    if (question == GoBackQuestion::WithFullStop)
        request.title += QLatin1Char('.');
    request.okText = QStringLiteral("Yes, go back");
    request.cancelText = QStringLiteral("No, stay");
    request.changePlace = true;
    request.barrierDismissible = true;
    co_return co_await confirm(context, std::move(request));
}
