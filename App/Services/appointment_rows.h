#pragma once

#include "Models/appointment_details.h"
#include "Services/api_result.h"
#include "Services/http_answer.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

struct ApiRequest;

// The rows of an appointment-list answer's `data`, in the server's order, each with every "&#039;" the
// server left in it turned into an apostrophe. A row that cannot be read is logged under `logLabel` and
// left out, so one bad row never costs the provider the rest of the day. Nothing when `data` is not a
// list. `body` is the answer's text, looked at only to skip the apostrophe pass when it cannot apply.
std::optional<QList<AppointmentDetails>> readAppointmentRows(const QJsonValue& data, const QByteArray& body,
                                                             const QString& logLabel);

// A JSON value with "&#039;" replaced by "'" in every text and key, however deeply nested.
QJsonValue withApostrophes(const QJsonValue& value);

// What getAppointments makes of the outcome of its request: nothing when the request got no answer (no
// connection, a time-out, an HTTP failure), an empty list when the server answered without a readable
// list (a status other than "success"), else its rows. An answer whose text equals the last one read
// gives the same rows (the same shared list) without being parsed again.
std::optional<QList<AppointmentDetails>> appointmentsFromAnswer(const ApiRequest& request,
                                                                ApiResult<HttpAnswer> outcome);

// Log-out: the last answer kept by appointmentsFromAnswer is forgotten, so that no row of this session is
// given again after it.
void dropAppointmentAnswerCache();
