#include "Utils/network_connection_checker.h"

#include "Services/api_services.h"
#include "Services/build_config.h"
#include "Services/http_answer.h"
#include "Services/local_datas.h"
#include "Services/offline_upload_run.h"
#include "Services/request_timeouts.h"
#include "Services/service_registry.h"
#include "Services/tls_trust.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds kPollInterval{2000};
// A probe that takes longer than this counts as offline; never longer than any other JSON request waits.
constexpr std::chrono::milliseconds kProbeTimeout{5000};

bool isOnlineStatus(int status) {
    // The site answers 500 while it is being worked on, which still proves the connection.
    return status == 200 || status == 500;
}

} // namespace

NetworkConnectionChecker::NetworkConnectionChecker(QObject* parent)
    : QObject(parent) {
    m_timer.setInterval(Delays::scaled(kPollInterval));
    connect(&m_timer, &QTimer::timeout, this, &NetworkConnectionChecker::tick);
}

void NetworkConnectionChecker::start() {
    m_timer.start();
}

NetworkConnectionChecker::~NetworkConnectionChecker() = default;

void NetworkConnectionChecker::tick() {
    if (m_probing)
        return;
    auto probe = checkGoogleSite();
    Q_UNUSED(probe);
}

QCoro::Task<> NetworkConnectionChecker::checkGoogleSite() {
    QPointer<NetworkConnectionChecker> self(this);
    m_probing = true;
    QNetworkRequest request(BuildConfig::current().webSiteUrl.resolved(QUrl(QStringLiteral("/"))));
    TlsTrust::applyTo(request);
    request.setTransferTimeout(static_cast<int>(std::min(kProbeTimeout, RequestTimeouts::json()).count()));
    QNetworkReply* pending = m_network.get(request);
    QNetworkReply* finished = co_await pending;
    ReplyPointer reply{finished};
    if (!self)
        co_return;
    m_probing = false;

    // A failed request (no network, name, TLS, refused, timed out) has no status and reads as offline.
    const int status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    LocalDatas& session = getIt<LocalDatas>();
    if (!isOnlineStatus(status)) {
        toLog(QStringLiteral("data is turned off"), QStringLiteral("Network checker "));
        session.isInternetOn = false;
        emit stream(false);
        co_return;
    }
    // The flag goes first, so that the probes that follow the reload see no second change.
    const bool cameBack = !session.isInternetOn && session.homeReached;
    session.isInternetOn = true;
    emit stream(true);
    if (cameBack) {
        auto refresh = cameBackOnline();
        Q_UNUSED(refresh);
    }
}

QCoro::Task<> NetworkConnectionChecker::cameBackOnline() {
    QPointer<NetworkConnectionChecker> self(this);
    co_await getIt<ApiServices>().getAllSpec();
    if (!self)
        co_return;
    if (getIt<LocalDatas>().offlineAudioCount > 0)
        startUploadOfflineAudios();
}
