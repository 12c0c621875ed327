#pragma once

#include "Services/dio_services.h"
#include "Services/service_registry.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QtGlobal>

#include <memory>

namespace test_support {

// Counts the answers the app's server client has taken in since this was made. After the stand-in
// releases an answer that must change nothing, a test waits for this count instead of for time: the
// awaiting code resumes within the same signal, before the count can be read.
class TakenAnswers {
public:
    TakenAnswers()
        : m_count(std::make_shared<int>(0)) {
        auto* client = getIt<DioServices>().findChild<QNetworkAccessManager*>();
        if (!client)
            qFatal("TakenAnswers: the server client has no network manager");
        m_connection =
            QObject::connect(client, &QNetworkAccessManager::finished, client, [count = m_count] { ++*count; });
    }
    ~TakenAnswers() { QObject::disconnect(m_connection); }
    TakenAnswers(const TakenAnswers&) = delete;
    TakenAnswers& operator=(const TakenAnswers&) = delete;

    int count() const { return *m_count; }

private:
    std::shared_ptr<int> m_count;
    QMetaObject::Connection m_connection;
};

} // namespace test_support
