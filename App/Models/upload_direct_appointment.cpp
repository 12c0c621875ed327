#include "Models/upload_direct_appointment.h"

#include "Models/appointment_details.h"
#include "Models/json_read.h"

std::optional<QDateTime> appointmentDateTime(const AppointmentDetails& appointment) {
    if (!appointment.appDate || !appointment.start_time)
        return std::nullopt;
    return parseMonthDayYearTime(*appointment.appDate + QLatin1Char(' ') + *appointment.start_time);
}
