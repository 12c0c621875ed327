#include "Services/bindings.h"

#include "Services/audio_session_manager.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/chat_listener.h"

QCoro::Task<std::optional<StartupError>> bindings() {
    ServiceRegistry& registry = serviceRegistry();

    registry.registerSingleton(std::make_unique<AudioSessionManager>());
    co_await getIt<AudioSessionManager>().initialize();

    registry.registerSingleton(std::make_unique<LocalDatas>());
    registry.registerLazySingleton<ChatListener>([] { return std::make_unique<ChatListener>(); });

    co_return std::nullopt;
}
