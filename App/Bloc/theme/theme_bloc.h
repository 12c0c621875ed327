#pragma once

#include "Bloc/bloc.h"

#include <QString>

#include <qcoro/qcorotask.h>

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
    // Shown when the choice could not be written; the window keeps it for this session.
    static inline const QString kNotSavedMessage =
        QStringLiteral("Your theme choice could not be saved. It stays until Notewise closes.");

    // Where the light flag lives: `getTheme` answers true when nothing is stored; `storeTheme` keeps
    // the new flag in memory at once, so that the window restyles before the write is waited for, and
    // answers whether the write succeeded.
    struct ThemeStore {
        std::function<bool()> getTheme;
        std::function<QCoro::Task<bool>(bool isLight)> storeTheme;
    };

    ThemeBloc(bool isDark, ThemeStore store, QObject* parent = nullptr);

    // The local store's theme box, through the registry's HiveServices.
    static ThemeStore hiveStore();

    bool isDark() const { return m_isDark; }
    // What the window shows: the stored choice, not the controller's own flag.
    bool storedLight() const;

private:
    QCoro::Task<> changeTheme();

    bool m_isDark;
    ThemeStore m_store;
};
