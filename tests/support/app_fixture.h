#pragma once

#include <QFont>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWidget;

namespace test_support {

// A clean process state per test case: empty service and plug-in registries, shrunk delays, a crash
// log and documents folder of its own. The real Qt plug-ins are registered against `window`.
class AppFixture {
public:
    explicit AppFixture(QWidget* window = nullptr);
    ~AppFixture();

    QString root() const { return m_root.path(); }
    QString crashLogPath() const;

private:
    QTemporaryDir m_root;
    QPalette m_palette;
    QFont m_font;
};

} // namespace test_support
