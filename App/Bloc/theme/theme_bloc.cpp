/*
 * Flips the dark flag on each ChangeTheme, starts the store write, emits the matching theme state,
 * then waits for the write and reports a failure. Either store function may be absent: without
 * storeTheme the flip stays in memory only, and without getTheme storedLight falls back to the
 * flag.
 */
#include "Bloc/theme/theme_bloc.h"

#include "Services/hive_services.h"
#include "Services/service_registry.h"
#include "Services/user_messages.h"

#include <optional>

ThemeBloc::ThemeBloc(bool isDark, ThemeStore store, QObject* parent)
    : Bloc<ThemeState>(ThemeInitial{}, parent)
    , m_isDark(isDark)
    , m_store(std::move(store)) {
    on<ChangeTheme>([this](ChangeTheme) { return changeTheme(); });
}

QCoro::Task<> ThemeBloc::changeTheme() {
    m_isDark = !m_isDark;
    std::optional<QCoro::Task<bool>> write;
    if (m_store.storeTheme)
        write.emplace(m_store.storeTheme(!m_isDark));
    if (m_isDark)
        emitState(DarkTheme{});
    else
        emitState(LightTheme{});
    if (!write)
        co_return;
    // Nothing of this controller is touched after the wait: it may be closed by then.
    const bool stored = co_await std::move(*write);
    if (!stored)
        getIt<UserMessages>().showRefusal(kNotSavedMessage);
}

ThemeBloc::ThemeStore ThemeBloc::hiveStore() {
    ThemeStore store;
    store.getTheme = [] { return getIt<HiveServices>().getTheme(); };
    store.storeTheme = [](bool isLight) { return getIt<HiveServices>().storeTheme(isLight); };
    return store;
}

bool ThemeBloc::storedLight() const {
    return m_store.getTheme ? m_store.getTheme() : !m_isDark;
}
