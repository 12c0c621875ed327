/*
 * Puts a single QMimeData holding both the HTML and the plain-text form on the application's
 * clipboard.
 */
#include "clipboard_bridge/qt_clipboard_bridge_plugin.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool QtClipboardBridgePlugin::setRichText(const QString& html, const QString& plainText) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard pointer can be null when there is no clipboard; the caller then gets false,
    // and no QMimeData is allocated.
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(plainText);
    clipboard->setMimeData(data); // the clipboard owns it
    return true;
}
