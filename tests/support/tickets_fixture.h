#pragma once

#include "click.h"
#include "kit_fakes.h"
#include "protocol_fixture.h"
#include "stand_in_ticket_actions.h"

#include "Utils/context_extension.h"

#include <QList>
#include <QString>

#include <functional>

class Navigator;
class QStackedWidget;

namespace test_support {

// A signed-in session against the stand-in with its support desk, and an application page stack in the
// fixture's window. The ticket and feedback routes are the real ones; every other route is an empty page
// named "page:<route>". Dialogs go to `answerDialog` instead of the screen and are recorded; the file
// picker answers the paths in `picker.answers`.
class TicketsFixture {
public:
    TicketsFixture();
    ~TicketsFixture();

    ProtocolFixture& protocol() { return m_protocol; }
    StandInServer& server() { return m_protocol.server(); }
    StandInTickets& desk() { return standInTickets(m_protocol.server()); }
    const RecordingUserMessages& messages() const { return m_protocol.messages(); }
    Navigator& navigator() { return *m_navigator; }
    QWidget* currentPage() const;

    // Pushes `route` and answers its page once the page shows something other than its loader.
    QWidget* open(const QString& route, const QVariant& argument = {});

    // The shown widget of that name on the current page; the first one in child order.
    template <class T> T* shown(const QString& objectName) const {
        for (T* widget : currentPage()->findChildren<T*>(objectName))
            if (widget->isVisibleTo(currentPage()))
                return widget;
        return nullptr;
    }
    QList<QWidget*> allShown(const QString& objectName) const;
    // The texts of the shown labels of that name, in child order.
    QStringList texts(const QString& objectName) const;

    // A picture file in the test's folder.
    QString writePicture(const QString& fileName) const;

    FakeFilePicker picker;
    QList<DialogRequest> dialogs;
    std::function<void(const DialogRequest&)> answerDialog;

    static constexpr const char* kToken = "ticket-token";

private:
    ProtocolFixture m_protocol;
    QStackedWidget* m_stack;
    Navigator* m_navigator;
};

} // namespace test_support
