#pragma once

#include "protocol_fixture.h"
#include "stand_in_home_actions.h"
#include "stand_in_visit_actions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace test_support {

// The protocol fixture with the home screen's actions on the stand-in, a signed-in session that is
// online, and the local store open (for the cached appointments list). The clock stands still on a fixed
// day, and the stand-in's sample day is that day: tests take "today" from Clock::now().
class HomeServicesFixture {
public:
    HomeServicesFixture();
    explicit HomeServicesFixture(ProtocolFixture::Options options);

    ProtocolFixture& protocol() { return m_protocol; }
    StandInServer& server() { return m_protocol.server(); }
    StandInHome& home() { return standInHome(m_protocol.server()); }
    StandInVisits& visits() { return standInVisits(m_protocol.server()); }

    // The JSON body of the last request of an action; empty when there was none.
    QJsonObject lastBody(const QString& action);
    QStringList lastBodyKeys(const QString& action);

    static constexpr const char* kToken = "home-token";

private:
    ProtocolFixture m_protocol;
};

// A row of the stand-in's day by patient name.
QJsonObject rowNamed(const QJsonArray& rows, const QString& name);

} // namespace test_support
