/*
 * Holds the resource paths of the home screen's logo and icons as static QString constants, built
 * once from string literals so callers share one copy instead of repeating paths. The first two
 * sit under the logo and others folders. The rest are icons under :/home/icons, which callers can
 * tint before showing, as the notification bell does with the bell path.
 */
#pragma once

#include <QString>

// The home screen's own pictures, in its resource file.
struct HomeImages {
    static inline const QString appBarLogo = QStringLiteral(":/home/logo/app_bar_logo.svg");
    static inline const QString accountIcon = QStringLiteral(":/home/others/account_icon.svg");

    // Each path must match an entry in the home resource file; a wrong path is not caught at
    // compile time and only gives an empty picture when loaded.
    static inline const QString person = QStringLiteral(":/home/icons/person.svg");
    static inline const QString ticket = QStringLiteral(":/home/icons/ticket.svg");
    static inline const QString feedback = QStringLiteral(":/home/icons/feedback.svg");
    static inline const QString key = QStringLiteral(":/home/icons/key.svg");
    static inline const QString logout = QStringLiteral(":/home/icons/logout.svg");
    static inline const QString bell = QStringLiteral(":/home/icons/bell.svg");
    static inline const QString clear = QStringLiteral(":/home/icons/clear.svg");
    static inline const QString refresh = QStringLiteral(":/home/icons/refresh.svg");
    static inline const QString personAdd = QStringLiteral(":/home/icons/person_add.svg");
    static inline const QString search = QStringLiteral(":/home/icons/search.svg");
    static inline const QString restore = QStringLiteral(":/home/icons/restore.svg");
    // Named deleteBin because delete is a C++ keyword and cannot be a member name.
    static inline const QString deleteBin = QStringLiteral(":/home/icons/delete.svg");
    static inline const QString markUnread = QStringLiteral(":/home/icons/mark_unread.svg");
    static inline const QString markRead = QStringLiteral(":/home/icons/mark_read.svg");
    static inline const QString send = QStringLiteral(":/home/icons/send.svg");
    static inline const QString pause = QStringLiteral(":/home/icons/pause.svg");
    static inline const QString warning = QStringLiteral(":/home/icons/warning.svg");
    static inline const QString verified = QStringLiteral(":/home/icons/verified.svg");
    static inline const QString arrowDropDown = QStringLiteral(":/home/icons/arrow_drop_down.svg");
};
