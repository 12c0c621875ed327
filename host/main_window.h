#pragma once

#include <QMainWindow>

// The one window; its central widget is the application view that App fills.
class MainWindow : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QWidget* applicationView() const { return m_applicationView; }

private:
    QWidget* m_applicationView;
};
