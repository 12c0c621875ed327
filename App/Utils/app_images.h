/*
 * Names the kit's resource image paths as static string constants, and returns the certificate
 * logos as a list that the landing page lays out in order.
 */
#pragma once

#include <QString>
#include <QStringList>

// The kit's own images, in its resource file.
struct AppImages {
    // The landing page's four certificate logos.
    static QStringList certificateLogos() {
        // The list is built anew on each call, and its order is the order in which the logos are
        // handed out.
        return {QStringLiteral(":/kit/certificates/certificate_1.svg"),
                QStringLiteral(":/kit/certificates/certificate_2.svg"),
                QStringLiteral(":/kit/certificates/certificate_3.svg"),
                QStringLiteral(":/kit/certificates/certificate_4.svg")};
    }
    static inline const QString visibility = QStringLiteral(":/kit/icons/visibility.svg");
    static inline const QString visibilityOff = QStringLiteral(":/kit/icons/visibility_off.svg");
    static inline const QString moreVert = QStringLiteral(":/kit/icons/more_vert.svg");
    static inline const QString settings = QStringLiteral(":/kit/icons/settings.svg");
    static inline const QString close = QStringLiteral(":/kit/icons/close.svg");
};
