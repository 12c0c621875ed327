#pragma once

#include "Services/user_messages.h"

// Draws messages on the screen that navigated last: refusals and transient messages as snack bars,
// banners as the gradient banner. Nothing is shown while no screen is current.
class OverlayUserMessages final : public UserMessages {
public:
    void showRefusal(const QString& message) override;
    void showBanner(const QString& message) override;
    void showTransient(const QString& message) override;
};
