#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

// What a confirmation asks. `content` (may be null) becomes the dialog's and is deleted with it.
struct ConfirmRequest {
    QString title;
    QWidget* content = nullptr;
    QString okText = QStringLiteral("OK");
    QString cancelText = QStringLiteral("CANCEL");
    // Cancel on the left, OK on the right.
    bool changePlace = false;
    bool barrierDismissible = true;
};

// Asks on `context`'s window and completes with true only when OK was pressed; Cancel, a tap outside or
// the dialog going any other way answers false. False at once on a null context.
QCoro::Task<bool> confirm(QWidget* context, ConfirmRequest request);
