#include "settings_b_fixture.h"

#include "stand_in_signin_actions.h"
#include "store_memory_secure_store.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/navigator.h"
#include "routes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

namespace test_support {

namespace {

PageRoute testRoute(const RouteSettings& settings) {
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("page:") + settings.name);
    // Every page gets a layout, because open<T>() adds the tab through currentPage()->layout(),
    // which would otherwise be null.
    new QVBoxLayout(page.get());
    return {std::move(page), RouteTransition::Default};
}

} // namespace

// Catches Show events on QLabels named "gradientSnackLabel" or "snackBarLabel" and keeps the text
// as it stands at that moment. Later text changes are not seen, and a label shown twice is
// recorded twice.
class SettingsBFixture::ShownSnacks : public QObject {
public:
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* label = qobject_cast<QLabel*>(watched)) {
                if (label->objectName() == QLatin1String("gradientSnackLabel") ||
                    label->objectName() == QLatin1String("snackBarLabel"))
                    texts.append(label->text());
            }
        }
        // Never swallows the event; the label still receives it.
        return QObject::eventFilter(watched, event);
    }
};

SettingsBFixture::SettingsBFixture()
    : m_snacks(new ShownSnacks) {
    // Installed before anything else, so snacks shown during the rest of setup are recorded too;
    // m_snacks has no parent and is deleted in the destructor after the filter is removed.
    qApp->installEventFilter(m_snacks);
    installSigninServicesActions(server());
    installSettingsBActions(server());
    m_protocol.setToken(QString::fromLatin1(kToken));
    getIt<LocalDatas>().isInternetOn = true;
    if (!registerOpenHiveServices(m_protocol.temporaryFolder()))
        qFatal("the local store does not open");
    m_stack = new QStackedWidget(&m_protocol.window());
    m_stack->setObjectName(QStringLiteral("testPageStack"));
    m_stack->resize(m_protocol.window().size());
    m_navigator = new Navigator(m_stack, &testRoute);
    m_navigator->pushNamed(QStringLiteral("/"));
    ContextExtension::setDialogDoubleForTests([this](const DialogRequest& request) {
        if (request.kind == DialogRequest::Kind::Loader) {
            loaders.append(request.handle);
            return;
        }
        dialogs.append(request);
        if (answerDialog)
            answerDialog(request);
    });
    m_protocol.window().show();
}

SettingsBFixture::~SettingsBFixture() {
    ContextExtension::setDialogDoubleForTests({});
    delete m_navigator;
    delete m_stack;
    qApp->removeEventFilter(m_snacks);
    delete m_snacks;
}

QWidget* SettingsBFixture::currentPage() const {
    return m_navigator->currentPage();
}

// Results come in findChildren order over the whole window, hidden widgets left out.
QList<QWidget*> SettingsBFixture::visible(const QString& objectName) const {
    QList<QWidget*> result;
    for (QWidget* widget : m_protocol.window().findChildren<QWidget*>(objectName))
        if (widget->isVisible())
            result.append(widget);
    return result;
}

QStringList SettingsBFixture::visibleTexts(const QString& objectName) const {
    QStringList result;
    // Labels and buttons give their text; any other widget with that name is skipped, so the list
    // can be shorter than visible().
    for (QWidget* widget : visible(objectName)) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            result.append(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            result.append(button->text());
    }
    return result;
}

QStringList SettingsBFixture::shownMessages() const {
    // Snack texts come first, then the services' refusals, banners and transients, in that order.
    return m_snacks->texts + messages().all();
}

bool SettingsBFixture::loaderShown() const {
    return std::any_of(loaders.begin(), loaders.end(), [](const DialogHandle& loader) { return loader.isOpen(); });
}

} // namespace test_support
