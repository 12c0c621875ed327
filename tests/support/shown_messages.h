#pragma once

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>

namespace test_support {

// Collects the banners and snack bars drawn on any window as they appear: with shrunk delays they leave
// within milliseconds, too soon to be looked for afterwards.
class ShownMessages : public QObject {
public:
    ShownMessages() { qApp->installEventFilter(this); }
    ~ShownMessages() override { qApp->removeEventFilter(this); }

    QStringList banners;
    QStringList snacks;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* label = qobject_cast<QLabel*>(watched)) {
                if (label->objectName() == QLatin1String("gradientSnackLabel"))
                    banners.append(label->text());
                else if (label->objectName() == QLatin1String("snackBarLabel"))
                    snacks.append(label->text());
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace test_support
