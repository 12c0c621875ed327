#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace test_support {

// Presses a widget with the left mouse button; a widget that was not found is passed over, so the
// assertion that follows says what is missing.
inline void click(QWidget* widget) {
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

} // namespace test_support
