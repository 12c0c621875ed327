#pragma once

#include <QString>

#include <optional>

// A certificate authority made for one run and a server certificate it signed for localhost and
// 127.0.0.1. Clients trust the stand-in only through `caFile`, as the app does through its extra CA file.
struct StandInCertificate {
    QString caFile;
    QString certificateFile;
    QString keyFile;

    // Writes ca.pem, server.pem and server.key into `folder` (created when missing) with the openssl
    // tool; the authority's own key is deleted once it has signed. Nothing when the tool fails.
    static std::optional<StandInCertificate> generate(const QString& folder, QString* error = nullptr);
};
