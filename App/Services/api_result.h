#pragma once

#include <QString>

#include <utility>
#include <variant>

// Why a request to the server gave no usable answer. Lower layers hand this back instead of throwing:
// exceptions do not travel reliably across co_await.
struct ApiError {
    enum class Kind {
        Connection, // no connection, refused, reset or closed early
        Timeout,    // nothing arrived within the transfer time-out
        Tls,        // the server's certificate was not trusted
        HttpStatus, // an answer outside 200-299 (or, for uploads, other than 200)
        Unreadable, // an answer of the wrong shape
        Refused,    // not sent: an address the client does not fetch
        File,       // a local file could not be read or written
    };

    Kind kind = Kind::Connection;
    int httpStatus = 0; // the answer's status when there was one
    QString message;    // for the log; never carries a header, body or query
    // The request cannot have reached the server (connection refused, host not found, handshake
    // failed), so sending it again cannot apply it twice.
    bool neverSent = false;
};

// A value or the error that stood in its way.
template <class T> class ApiResult {
public:
    ApiResult(T value)
        : m_value(std::in_place_index<0>, std::move(value)) {}
    ApiResult(ApiError error)
        : m_value(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_value); }
    T& value() & { return std::get<0>(m_value); }
    T&& value() && { return std::get<0>(std::move(m_value)); }
    const T* operator->() const { return &std::get<0>(m_value); }

    const ApiError& error() const { return std::get<1>(m_value); }

private:
    std::variant<T, ApiError> m_value;
};
