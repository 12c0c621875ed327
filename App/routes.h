#pragma once

#include "Models/paused_data.h"
#include "Models/soap.h"
#include "Utils/navigator.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// Argument of "/add_patient": the recording the add-patient screen saves.
struct AddPatientRouteArgs {
    std::optional<bool> isDictate; // true dictation, false conversation, none a picked file
    QString recordingLength;
    QString recordingPath;
    bool completed = false;
    std::optional<PausedData> pausedData;
};

// Argument of "print_screen".
struct PrintScreenRouteArgs {
    QString patientName;
    Soap soap;
    QStringList sectionTitles;
};

Q_DECLARE_METATYPE(AddPatientRouteArgs)
Q_DECLARE_METATYPE(PrintScreenRouteArgs)

// Turns a route name and its argument into a page. Names match exactly and case-sensitively; an unknown
// name, or an argument of the wrong type, gives the not-found page.
class AppRoutes {
public:
    static PageRoute generateRoute(const RouteSettings& settings);
    static PageRoute errorRoute();
    // Every name the table knows, in table order.
    static QStringList routeNames();
};
