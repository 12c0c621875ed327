#include "Bloc/theme/theme_bloc.h"

#include "Services/hive_services.h"
#include "Services/service_registry.h"

ThemeBloc::ThemeBloc(bool isDark, ThemeStore store, QObject* parent)
    : Bloc<ThemeState>(ThemeInitial{}, parent)
    , m_isDark(isDark)
    , m_store(std::move(store)) {
    on<ChangeTheme>([this](ChangeTheme) {
        m_isDark = !m_isDark;
        if (m_store.storeTheme)
            m_store.storeTheme(!m_isDark);
        if (m_isDark)
            emitState(DarkTheme{});
        else
            emitState(LightTheme{});
    });
}

ThemeBloc::ThemeStore ThemeBloc::hiveStore() {
    ThemeStore store;
    store.getTheme = [] { return getIt<HiveServices>().getTheme(); };
    store.storeTheme = [](bool isLight) {
        // Not awaited: the store answers the new flag from memory at once.
        auto write = getIt<HiveServices>().storeTheme(isLight);
        Q_UNUSED(write);
    };
    return store;
}

bool ThemeBloc::storedLight() const {
    return m_store.getTheme ? m_store.getTheme() : !m_isDark;
}
