#pragma once

#include "click.h"
#include "home_services_fixture.h"
#include "shown_messages.h"

#include "Bloc/home_screen_pc/home_screen_scope.h"
#include "Utils/context_extension.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class HomeScreenPc;
class Navigator;
class QStackedWidget;
class QWidget;

namespace test_support {

// A signed-in, online session against the stand-in with its sample day, and an application page stack
// in the fixture's window. "/home" is the real route; every other route is an empty page named
// "page:<route>". Dialogs go to `answerDialog` instead of the screen; each one is recorded, and so is
// each loader.
class HomeScreensFixture {
public:
    HomeScreensFixture();
    explicit HomeScreensFixture(ProtocolFixture::Options options);
    ~HomeScreensFixture();

    HomeServicesFixture& services() { return m_services; }
    StandInServer& server() { return m_services.server(); }
    StandInHome& home() { return m_services.home(); }
    QWidget& window() { return m_services.protocol().window(); }
    Navigator& navigator() { return *m_navigator; }

    // Opens "/home" and waits for the first list to be shown.
    HomeScreenPc* openHome();
    HomeScreenPc* homeScreen() const;
    HomeScreenScope scope() const;

    template <class T> T* find(const QString& objectName) const {
        return m_services.protocol().window().findChild<T*>(objectName);
    }
    // Visible widgets of that name.
    QList<QWidget*> visible(const QString& objectName) const;
    // The patient names on the cards the list shows, top to bottom.
    QStringList cardNames() const;
    QWidget* cardOf(const QString& patientName) const;

    // Every top banner and snack message shown since the fixture started, in order, also those that
    // have already left the screen, and those reported through UserMessages.
    QStringList bannerTexts() const;
    QStringList snackTexts() const;
    // Whether a loader is up.
    bool loaderShown() const;

    // The connection is lost: the session says so and the checker's probes fail.
    void goOffline();

    QList<DialogRequest> dialogs;
    // Loaders go to the double as well; they stay open until their caller closes them.
    QList<DialogHandle> loaders;
    // Runs for each dialog as it would open; by default nothing is pressed and the dialog closes.
    std::function<void(const DialogRequest&)> answerDialog;

private:
    mutable HomeServicesFixture m_services;
    std::unique_ptr<ShownMessages> m_shown;
    QStackedWidget* m_stack;
    Navigator* m_navigator;
};

} // namespace test_support
