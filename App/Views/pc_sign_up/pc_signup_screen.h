#pragma once

#include <QStringList>
#include <QWidget>

// The first onboarding page: the benefits beside a create-account card that is for show. Nothing typed
// or picked here is read; "Create Account" goes on to the scribe choosing page.
class PcSignupScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcSignupScreen)
public:
    explicit PcSignupScreen(QWidget* parent = nullptr);

    // The benefit chips, in the order shown.
    static const QStringList& benefits();
};
