#pragma once

#include <QLatin1StringView>
#include <QString>

// The names the server's answers and the local store share, and the API's base address.
class StoreRetriveKeys {
public:
    // Answer envelope.
    static constexpr QLatin1StringView statusKey{"status"};
    static constexpr QLatin1StringView messageKey{"message"};
    static constexpr QLatin1StringView dataKey{"data"};
    static constexpr QLatin1StringView soapKey{"SOAP"};
    static constexpr QLatin1StringView successValue{"success"};
    // The token in the sign-in answer's data, and the local store's keys.
    static constexpr QLatin1StringView jwtKey{"jwt"};
    static constexpr QLatin1StringView isGoogleKey{"isGoogle"};

    // The server's scheme, host and port from the build settings, then "/NotewiseAiNotes/api/".
    static QString baseUrl();
};
