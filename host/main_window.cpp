/*
 * Builds the main window around one child widget, which becomes the central widget handed to
 * appMain.
 */
#include "main_window.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_applicationView(new QWidget(this)) {
    setObjectName(QStringLiteral("mainWindow"));
    m_applicationView->setObjectName(QStringLiteral("applicationView"));
    setCentralWidget(m_applicationView);
}

MainWindow::~MainWindow() = default;
