#pragma once

#include "plugin.h"

#include <QString>

// Rich text and files on the clipboard.
class ClipboardBridgePlugin : public Plugin {
public:
    // Puts `html` as HTML and `plainText` as plain text on the system clipboard, so that a program that
    // takes formatting gets it and one that does not still gets the words. False when refused.
    virtual bool setRichText(const QString& html, const QString& plainText) = 0;
};
