#pragma once

#include <QString>

// A platform plug-in as the application reaches it. Kinds whose platform side is missing here answer
// false from isAvailable() and refuse every call.
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual bool isAvailable() const { return true; }
};
