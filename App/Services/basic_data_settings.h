#pragma once

#include <qcoro/qcorotask.h>

// The steps that fill the session record from the server after a sign-in and at a start with a stored
// token: profile, today's counters, the pending-upload count, templates, general templates and patient
// types, each awaited in turn; then the pending-upload run is started, not awaited. Every step reports its
// own failure and answers a neutral value, so this always completes.
QCoro::Task<> basicDataSettings();

// Re-reads the signed-in provider's profile into the session record.
QCoro::Task<> userDetailsDataSettings();
