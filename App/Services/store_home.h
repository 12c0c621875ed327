#pragma once

#include <QString>

// The folder the local store keeps its box files in, set once at start-up.
class StoreHome {
public:
    static void set(const QString& folder);
    static QString path();
};
