#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class WebViewController;
class WebViewPlugin;

// A screen with a back-only top bar over a white area that an embedded page fills. The page's
// controller is made when the screen is first shown and its cache is cleared when the screen closes.
// Where the platform cannot show pages, the area says so instead.
class WebPageScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPageScreen)
public:
    ~WebPageScreen() override;

    // Null until the screen was first shown.
    WebViewController* controller() const { return m_controller.get(); }

protected:
    WebPageScreen(const QString& objectName, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Sets up the new controller and loads the screen's page.
    virtual void start(WebViewController& controller) = 0;

private:
    WebViewPlugin& m_plugin;
    QWidget* m_area;
    std::unique_ptr<WebViewController> m_controller;
    QLabel* m_unavailable = nullptr;
};
