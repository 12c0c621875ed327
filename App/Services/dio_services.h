#pragma once

#include "Services/api_result.h"
#include "Services/http_answer.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// Per-call request options: the headers, the content type and whether a failed POST may be repeated.
struct RequestOptions {
    RequestHeaders headers;
    QByteArray contentType; // empty: "application/json" for a POST
    bool repeatable = true; // false: a POST is sent once, whatever happened to it
};

// The one HTTP client of the server calls. A failure comes back as an ApiError, never as an exception;
// every status outside 200 to 299 is a failure. Only https is fetched (http where the API server is).
class DioServices : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DioServices)
public:
    explicit DioServices(QObject* parent = nullptr);
    ~DioServices() override;

    // A GET, sent once.
    QCoro::Task<ApiResult<HttpAnswer>> getMethod(QUrl url, RequestOptions options = {});
    // A POST of `body` (JSON text; none for a bare POST). A request that never reached the server
    // (refused, unknown host, failed handshake) is logged and sent exactly once more, with the same body
    // and options; the second outcome is the answer. An answer with any status, or a time-out, is final,
    // and so is every outcome of a request that is not repeatable.
    QCoro::Task<ApiResult<HttpAnswer>> postMethod(QUrl url, std::optional<QByteArray> body = std::nullopt,
                                                  RequestOptions options = {});
    // Downloads `url` into our folder inside the temporary folder as `<fileName>.jpeg`
    // ("profile_notewise.jpeg" without a name), replacing an earlier file of that name; answers its path.
    // Only a 2xx answer is written; only https (and http where the API server is http) is fetched.
    QCoro::Task<ApiResult<QString>> downloadFile(QUrl url, std::optional<QString> fileName = std::nullopt);

    // The folder downloads go to: created owner-only inside the temporary folder; nothing when it is
    // missing or not ours.
    static std::optional<QString> downloadFolder();

private:
    QCoro::Task<ApiResult<HttpAnswer>> send(QByteArray verb, QUrl url, std::optional<QByteArray> body,
                                            RequestOptions options);

    QNetworkAccessManager m_client{this};
};
