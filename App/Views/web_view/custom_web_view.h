#pragma once

#include "Views/web_view/web_page_screen.h"

#include <QUrl>

// One of the two public policy pages from the root of the server's host.
class CustomWebView : public WebPageScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomWebView)
public:
    // `isPrivacy`: the privacy policy when true, the terms when false.
    explicit CustomWebView(bool isPrivacy, QWidget* parent = nullptr);

    // https on the API server's host and port, at the root.
    static QUrl pageUrl(bool isPrivacy);

protected:
    void start(WebViewController& controller) override;

private:
    bool m_isPrivacy;
};
