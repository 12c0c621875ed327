/*
 * Looks up the current screen at each call and draws on it through ContextExtension. Refusals and
 * transient messages both use the plain snack bar, and banners use the gradient one. The message
 * is dropped when no screen is current.
 */
#include "Utils/overlay_user_messages.h"

#include "Utils/context_extension.h"
#include "Utils/current_screen.h"

void OverlayUserMessages::showRefusal(const QString& message) {
    if (QWidget* screen = CurrentScreen::get())
        ContextExtension::toSnack(screen, message);
}

void OverlayUserMessages::showBanner(const QString& message) {
    if (QWidget* screen = CurrentScreen::get())
        ContextExtension::toGradientSnack(screen, message);
}

void OverlayUserMessages::showTransient(const QString& message) {
    if (QWidget* screen = CurrentScreen::get())
        ContextExtension::toSnack(screen, message);
}
