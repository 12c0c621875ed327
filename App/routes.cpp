/*
 * Maps a route name and its argument to a page. generateRoute scans the kRoutes table for an exact
 * name match and checks that the argument's type is the one the route expects. buildPage then
 * makes the screen and its controller. Matched routes without a dedicated branch get a placeholder
 * page naming their screen. Unknown names and mistyped arguments get the "404 Not Found" page.
 */
#include "routes.h"

#include "Models/ticket.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/logging.h"
#include "Bloc/home_screen_pc/home_screen_pc_bloc.h"
#include "Views/appointment_creation/appointment_creation_screen.h"
#include "Views/forgot_password/forgot_password_screen.h"
#include "Views/help/about_screen.h"
#include "Views/home/home_screen_pc.h"
#include "Views/landing/landing_screen.h"
#include "Views/pc_sign_up/pc_ehr_information_screen.h"
#include "Views/pc_sign_up/pc_scribe_choosing_screen.h"
#include "Views/pc_sign_up/pc_scribe_details_getting_screen.h"
#include "Views/pc_sign_up/pc_sign_up_complete_screen.h"
#include "Views/pc_sign_up/pc_signup_screen.h"
#include "Views/patient_forms/add_patient_form.h"
#include "Views/placeholder_page.h"
#include "Views/settings/setting_screen.h"
#include "Views/sign_up/sign_up_screen_new.h"
#include "Views/splash/splash_screen.h"
#include "Views/web_view/custom_sample_web_view.h"
#include "Views/web_view/custom_web_view.h"
#include "Views/tickets/support_routes.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace {

// The one argument type each route accepts; None accepts any argument, including none.
enum class Argument { None, Flag, Text, Ticket, Soap, AddPatient, Print };

// One table row: the exact name to match, the screen's name used by the placeholder page, and the
// expected argument.
struct Route {
    const char* name;
    const char* screen;
    Argument argument;
};

// The table's order is the order of matching; every name is distinct.
constexpr std::array kRoutes{
    Route{"/", "SplashScreen", Argument::None},
    Route{"/home", "HomeScreenPc", Argument::None},
    Route{"/sign_up_screen_new", "SignUpScreenNew", Argument::None},
    Route{"/forgot_password_screen", "ForgotPasswordScreen", Argument::None},
    Route{"/landing_screen", "LandingScreen", Argument::None},
    Route{"/web_view", "CustomWebView", Argument::Flag},
    Route{"/sample_Web", "CustomSampleWebView", Argument::Text},
    Route{"/settings_screen", "SettingScreen", Argument::None},
    Route{"/add_patient", "AddPatientForm", Argument::AddPatient},
    Route{"/create_appointment", "AppointmentCreationScreen", Argument::None},
    Route{"/feedback_screen", "FeedbackScreen", Argument::None},
    Route{"/tickets_screen", "TicketsScreen", Argument::None},
    Route{"/ticket_chat_screen", "TicketChatScreen", Argument::Ticket},
    Route{"/create_ticket_screen", "CreateTicketScreen", Argument::None},
    Route{"/about_screent", "AboutScreen", Argument::Text},
    Route{"/full_screen", "FullScreenViewNotes", Argument::Soap},
    Route{"/pc_signup_screen", "PcSignupScreen", Argument::None},
    Route{"pc_scribe_choosing_screen", "PcScribeChoosingScreen", Argument::None},
    Route{"pc_scribe_details_getting_screen", "PcScribeDetailsGettingScreen", Argument::None},
    Route{"pc_ehr_information_screen", "PcEhrInformationScreen", Argument::None},
    Route{"pc_sign_up_complete_screen", "PcSignUpCompleteScreen", Argument::None},
    Route{"print_screen", "PrintScreen", Argument::Print},
};

// Compares exact meta types, with no conversion. A Flag route given an int 1 is therefore
// rejected, although the int could convert to bool.
template <class T> bool holds(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<T>();
}

// Example: "/web_view" passes with a bool argument; the same route given a QString fails and is
// logged.
bool argumentFits(Argument kind, const QVariant& value) {
    switch (kind) {
    case Argument::None:
        return true; // routes without an argument ignore any they are given
    case Argument::Flag:
        return holds<bool>(value);
    case Argument::Text:
        return holds<QString>(value);
    case Argument::Ticket:
        return holds<Ticket>(value);
    case Argument::Soap:
        return holds<Soap>(value);
    case Argument::AddPatient:
        return holds<AddPatientRouteArgs>(value);
    case Argument::Print:
        return holds<PrintScreenRouteArgs>(value);
    }
    // Reached only for a value outside the enum.
    return false;
}

// The sign-up form and the onboarding chain: pages without an argument or a controller of the route.
std::unique_ptr<QWidget> signUpPage(const QString& name) {
    if (name == QLatin1String("/sign_up_screen_new"))
        return std::make_unique<SignUpScreenNew>();
    if (name == QLatin1String("/pc_signup_screen"))
        return std::make_unique<PcSignupScreen>();
    if (name == QLatin1String("pc_scribe_choosing_screen"))
        return std::make_unique<PcScribeChoosingScreen>();
    if (name == QLatin1String("pc_scribe_details_getting_screen"))
        return std::make_unique<PcScribeDetailsGettingScreen>();
    if (name == QLatin1String("pc_ehr_information_screen"))
        return std::make_unique<PcEhrInformationScreen>();
    if (name == QLatin1String("pc_sign_up_complete_screen"))
        return std::make_unique<PcSignUpCompleteScreen>();
    return nullptr;
}

// Called only with a table row whose argument has already passed argumentFits, so the toBool,
// toString and value calls below read the expected type. The branch order matters only for
// readability, because the names are distinct.
PageRoute buildPage(const Route& route, const RouteSettings& settings) {
    const QString name = QString::fromLatin1(route.name);
    if (name == QLatin1String("/home")) {
        // Before the page exists: the connectivity checker reloads data only once home was reached.
        getIt<LocalDatas>().homeReached = true;
        // The route's tab controller lives with the page, which closes it.
        return {std::make_unique<HomeScreenPc>(new HomeScreenPcBloc), RouteTransition::Fade};
    }
    if (name == QLatin1String("/"))
        return {std::make_unique<SplashScreen>(), RouteTransition::Default};
    if (name == QLatin1String("/create_appointment"))
        return {std::make_unique<AppointmentCreationScreen>(), RouteTransition::Default};
    if (name == QLatin1String("/settings_screen"))
        return {std::make_unique<SettingScreen>(), RouteTransition::Default};
    if (name == QLatin1String("/landing_screen"))
        return {std::make_unique<LandingScreen>(), RouteTransition::Default};
    if (name == QLatin1String("/forgot_password_screen")) {
        // The controller is made at the screen's first lookup and closed with the route.
        return {std::make_unique<ForgotPasswordScreen>(
                    [] { return std::make_unique<ForgotPasswordBloc>(getIt<ApiServices>()); }),
                RouteTransition::Default};
    }
    // A null result means the name is not part of sign-up, and matching continues.
    if (std::unique_ptr<QWidget> page = signUpPage(name))
        return {std::move(page), RouteTransition::Default};
    if (name == QLatin1String("/web_view"))
        return {std::make_unique<CustomWebView>(settings.arguments.toBool()), RouteTransition::Default};
    if (name == QLatin1String("/sample_Web"))
        return {std::make_unique<CustomSampleWebView>(settings.arguments.toString()), RouteTransition::Default};
    if (name == QLatin1String("/about_screent"))
        return {std::make_unique<AboutScreen>(settings.arguments.toString()), RouteTransition::Default};
    // A null result means the route is not a support route, and matching continues with the
    // branches below.
    if (auto support = supportRoute(name, settings.arguments))
        return {std::move(support), RouteTransition::Default};
    if (name == QLatin1String("/add_patient")) {
        // The page takes the recording; its controller the completed flag and a resumed visit's ids.
        const auto args = settings.arguments.value<AddPatientRouteArgs>();
        return {std::make_unique<AddPatientForm>(
                    AddPatientFormInputs{args.isDictate, args.recordingLength, args.recordingPath},
                    new AddAppointmentBloc(args.completed, args.pausedData)),
                RouteTransition::Default};
    }
    // Any table route that no branch above built falls through to here, and the page shows its
    // screen and route names.
    return {std::make_unique<PlaceholderPage>(QString::fromLatin1(route.screen), name), RouteTransition::Default};
}

} // namespace

PageRoute AppRoutes::generateRoute(const RouteSettings& settings) {
    // A linear, case-sensitive scan that returns on the first matching name. For example, "/Home"
    // matches nothing and gets the error page.
    for (const Route& route : kRoutes) {
        if (settings.name != QLatin1String(route.name))
            continue;
        if (!argumentFits(route.argument, settings.arguments)) {
            toLog(QStringLiteral("%1 got an argument of type %2")
                      .arg(settings.name, QString::fromLatin1(settings.arguments.typeName())),
                  QStringLiteral("generateRoute"));
            // A wrong argument type gets the same not-found page as an unknown name, but it is
            // logged first.
            return errorRoute();
        }
        return buildPage(route, settings);
    }
    return errorRoute();
}

// A centred "404 Not Found" label with a 24-pixel font, using the default transition.
PageRoute AppRoutes::errorRoute() {
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("NotFoundPage"));
    auto* label = new QLabel(QStringLiteral("404 Not Found"), page.get());
    label->setObjectName(QStringLiteral("notFoundLabel"));
    QFont font = label->font();
    font.setPixelSize(24);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(page.get());
    layout->addWidget(label);
    return {std::move(page), RouteTransition::Default};
}

// Lists every route name in table order, spelled exactly as generateRoute matches them.
QStringList AppRoutes::routeNames() {
    QStringList names;
    for (const Route& route : kRoutes)
        names << QString::fromLatin1(route.name);
    return names;
}
