#pragma once

#include <QString>
#include <QUrl>

// The deployment's addresses, fixed at configure time. Tests install their own with setForTests().
struct BuildConfig {
    QUrl apiBaseUrl;       // scheme, host and port of the API server
    QUrl webSiteUrl;       // public web site, probed for connectivity
    QString chatHost;      // host[:port] of the chat WebSocket
    QUrl flagImageHost;    // base address of the flag images
    QUrl profileImageHost; // base address of profile images
    QString extraCaFile;   // PEM file of extra trusted authorities, or empty

    static const BuildConfig& current();
    static BuildConfig production();
    static void setForTests(const BuildConfig& config);
    static void resetForTests();
};
