#include "stand_in_sample_data.h"

#include "stand_in_chat.h"
#include "stand_in_flag_actions.h"
#include "stand_in_home_actions.h"
#include "stand_in_note_actions.h"
#include "stand_in_server.h"
#include "stand_in_settings_actions.h"
#include "stand_in_settings_b_actions.h"
#include "stand_in_signin_actions.h"
#include "stand_in_signup_actions.h"
#include "stand_in_ticket_actions.h"
#include "stand_in_upload_actions.h"
#include "stand_in_visit_actions.h"

namespace {

// The pages at the root of the server's host and a profile picture to download.
void installSiteSamples(StandInServer& server) {
    server.setStaticFile(QStringLiteral("/privacy-policymobile.html"),
                         QByteArrayLiteral("<html><head><title>Privacy policy</title></head><body><h1>Privacy "
                                           "policy</h1><p>Sample text of the stand-in server.</p></body></html>"),
                         QByteArrayLiteral("text/html"));
    server.setStaticFile(QStringLiteral("/terms-policymobile.html"),
                         QByteArrayLiteral("<html><head><title>Terms</title></head><body><h1>Terms</h1><p>Sample "
                                           "text of the stand-in server.</p></body></html>"),
                         QByteArrayLiteral("text/html"));
}

} // namespace

void installStandInSampleData(StandInServer& server) {
    installSiteSamples(server);
    installSigninServicesActions(server);
    // After sign-in's: the profile with a picture and a signature replaces theirs.
    installSettingsActions(server);
    // After sign-in's: the counters here are worked out from this day of appointments.
    installHomeServicesActions(server);
    // After the home screen's: the scribe's card here has a photo.
    installSettingsBActions(server);
    installSignupActions(server);
    installFlagImages(server);
    installTicketActions(server);
    // After the home screen's: the chat's history replaces theirs.
    installChatActions(server);
    // After the home screen's: new visits become rows of its day.
    installVisitActions(server);
    // After the visits': uploads go to the visits registered there.
    installUploadActions(server);
    installNoteActions(server);
}
