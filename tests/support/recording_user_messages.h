#pragma once

#include "Services/user_messages.h"

#include <QStringList>

namespace test_support {

// Keeps every message in the order it was shown, one list per kind.
class RecordingUserMessages final : public UserMessages {
public:
    QStringList refusals;
    QStringList banners;
    QStringList transients;

    void showRefusal(const QString& message) override { refusals << message; }
    void showBanner(const QString& message) override { banners << message; }
    void showTransient(const QString& message) override { transients << message; }

    QStringList all() const { return refusals + banners + transients; }
};

} // namespace test_support
