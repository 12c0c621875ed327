#include "Utils/overlay_user_messages.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/context_extension.h"

namespace {

// The screen may have gone while the answer that led to the message was on its way.
QWidget* currentScreen() {
    return getIt<LocalDatas>().context.data();
}

} // namespace

void OverlayUserMessages::showRefusal(const QString& message) {
    if (QWidget* screen = currentScreen())
        ContextExtension::toSnack(screen, message);
}

void OverlayUserMessages::showBanner(const QString& message) {
    if (QWidget* screen = currentScreen())
        ContextExtension::toGradientSnack(screen, message);
}

void OverlayUserMessages::showTransient(const QString& message) {
    if (QWidget* screen = currentScreen())
        ContextExtension::toSnack(screen, message);
}
