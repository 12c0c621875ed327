#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

// The two forms the leave-with-unsaved-work question takes: the visit pane and the new-appointment form ask
// it without a closing full stop, the patient form beside a recording with one.
enum class GoBackQuestion { WithoutFullStop, WithFullStop };

// Asks whether to go back and lose what is not saved: "No, stay" on the left, "Yes, go back" on the right,
// a tap outside answers like "No, stay". True only for "Yes, go back".
QCoro::Task<bool> confirmGoBack(QWidget* context, GoBackQuestion question);
