#pragma once

#include <QLatin1StringView>

class StandInServer;

// The sample provider the demo signs in with, and the codes the stand-in "sends".
namespace signin_sample {

inline constexpr QLatin1StringView kEmail{"demo@notewise.test"};
inline constexpr QLatin1StringView kPassword{"Demo-1234"};
// Fixed, so that a token stored by the app stays good across restarts of the stand-in.
inline constexpr QLatin1StringView kToken{"stand-in-session-demo-provider"};
inline constexpr QLatin1StringView kRecoveryCode{"12345"};
inline constexpr QLatin1StringView kMobileCode{"54321"};
inline constexpr int kProviderId = 17;

} // namespace signin_sample

// Sign-in, password recovery and change, the provider's profile and preferences, the mobile-number and
// privacy actions, specialties, patient types, list counters and both template lists.
void installSigninServicesActions(StandInServer& server);
