#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

struct StartupError {
    QString message;
};

// Fills the service registry in its fixed order; completes once every entry exists and the local store
// is open, or with the error of the step that failed.
QCoro::Task<std::optional<StartupError>> bindings();
