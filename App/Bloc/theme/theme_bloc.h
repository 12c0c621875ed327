#pragma once

#include "Bloc/bloc.h"

#include <functional>
#include <variant>

struct ThemeInitial {};
struct LightTheme {};
struct DarkTheme {};
using ThemeState = std::variant<ThemeInitial, LightTheme, DarkTheme>;

// Flips between the light and the dark theme.
struct ChangeTheme {};

// The application's theme switch; it remembers the choice in the local store.
class ThemeBloc : public Bloc<ThemeState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeBloc)
public:
    // Where the light flag lives: `getTheme` answers true when nothing is stored; `storeTheme` keeps
    // the new flag in memory at once and writes it without being waited for.
    struct ThemeStore {
        std::function<bool()> getTheme;
        std::function<void(bool isLight)> storeTheme;
    };

    ThemeBloc(bool isDark, ThemeStore store, QObject* parent = nullptr);

    // The local store's theme box, through the registry's HiveServices.
    static ThemeStore hiveStore();

    bool isDark() const { return m_isDark; }
    // What the window shows: the stored choice, not the controller's own flag.
    bool storedLight() const;

private:
    bool m_isDark;
    ThemeStore m_store;
};
