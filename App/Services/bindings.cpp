/*
 * Fills the process's service registry at start-up in a fixed order, awaiting the audio-session
 * set-up and the opening of the local store. The network checker is registered first but started
 * only after ApiServices exists. A store that fails to open ends the run with a StartupError
 * before the blocs are registered. ThemeBloc's first value is read from the opened store.
 */
#include "Services/bindings.h"

#include "Services/api_services.h"
#include "Bloc/theme/details_bloc.h"
#include "Bloc/theme/theme_bloc.h"
#include "Services/audio_session_manager.h"
#include "Services/device_info_services.h"
#include "Services/file_picker_services.h"
#include "Services/dio_services.h"
#include "Services/hive_services.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/secure_store.h"
#include "Services/service_registry.h"
#include "Utils/chat_listener.h"
#include "Utils/network_connection_checker.h"

QCoro::Task<std::optional<StartupError>> bindings() {
    ServiceRegistry& registry = serviceRegistry();

    // Its 2-second poll starts at once and runs for the life of the process.
    registry.registerSingleton(std::make_unique<NetworkConnectionChecker>());
    registry.registerSingleton(std::make_unique<LocalAuthServices>());
    registry.registerSingleton(std::make_unique<AudioSessionManager>());
    co_await getIt<AudioSessionManager>().initialize();
    registry.registerSingleton(std::make_unique<FilePickerServices>());
    registry.registerSingleton(std::make_unique<DeviceInfoServices>());

    registry.registerSingleton(std::make_unique<DioServices>());
    registry.registerSingleton(std::make_unique<LocalDatas>());
    // ChatListener alone is lazy: it is constructed at its first lookup, not here.
    registry.registerLazySingleton<ChatListener>([] { return std::make_unique<ChatListener>(); });

    registry.registerSingleton(std::make_unique<ApiServices>());
    // Registered first, the checker polls only once what its probes report to exists.
    getIt<NetworkConnectionChecker>().start();
    registry.registerSingleton(std::make_unique<HiveServices>(std::make_unique<KeychainSecureStore>()));
    if (std::optional<QString> error = co_await getIt<HiveServices>().openBoxes())
        co_return StartupError{*error};

    registry.registerSingleton(std::make_unique<DetailsBloc>());
    // The stored theme flag is negated before ThemeBloc receives it.
    registry.registerSingleton(std::make_unique<ThemeBloc>(!getIt<HiveServices>().getTheme(), ThemeBloc::hiveStore()));

    co_return std::nullopt;
}
