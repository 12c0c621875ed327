#pragma once

#include "Views/web_view/web_page_screen.h"

#include <QString>

// Any http(s) page by its address; other addresses are refused and the area stays empty.
class CustomSampleWebView : public WebPageScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomSampleWebView)
public:
    explicit CustomSampleWebView(QString address, QWidget* parent = nullptr);

protected:
    void start(WebViewController& controller) override;

private:
    QString m_address;
};
