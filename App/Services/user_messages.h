#pragma once

#include <QString>

// How services and controllers tell the user something without knowing about screens. The application
// registers the implementation that draws on the window; tests register a recorder.
class UserMessages {
public:
    virtual ~UserMessages() = default;

    // A request the server refused, or an action that failed: a transient message on the current screen.
    virtual void showRefusal(const QString& message) = 0;
    // A banner across the top of the window, above whatever is shown.
    virtual void showBanner(const QString& message) = 0;
    // A short message that needs no answer.
    virtual void showTransient(const QString& message) = 0;
};
