#pragma once

#include <QLatin1StringView>

class StandInServer;

// The codes the stand-in "sends" to a new provider, and the sample scribes' pictures.
namespace signup_sample {

inline constexpr QLatin1StringView kEmailCode{"24680"};
inline constexpr QLatin1StringView kMobileCode{"13579"};
inline constexpr int kScribeCount = 5;
// Where the sample pictures are served, under the profile-image host.
inline constexpr QLatin1StringView kPicturePath{"/devaudofiles/profile/"};

} // namespace signup_sample

// The in-app sign-up: account creation, its e-mail and mobile codes (sent, resent, verified) and the
// scribes offered during onboarding, with their pictures. Faults come from the server's own knobs, by
// action name.
void installSignupActions(StandInServer& server);
