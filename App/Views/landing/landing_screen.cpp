/*
 * Builds the sign-in page: a frameless scroll area holding one column with the app logo, the
 * LoginScreen form and a centred row of certificate logos. Beyond layout it does two things. A
 * press that reaches the filter on the scroll content clears the keyboard focus. And the page
 * makes itself CurrentScreen when built, once more after the event loop turns, and on every show,
 * so messages raised during sign-in land on it.
 */
#include "Views/landing/landing_screen.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_style.h"
#include "Utils/current_screen.h"
#include "Utils/kit_icons.h"
#include "Utils/screen_units.h"
#include "Views/landing/login_screen.h"
#include "Views/splash/app_logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// HIPAA, GDPR, cyber security and SOC 2, in that order.
const QStringList kCertificateLogos{QStringLiteral(":/signin/hipaa.svg"), QStringLiteral(":/signin/gdpr.svg"),
                                    QStringLiteral(":/signin/cyber.svg"), QStringLiteral(":/signin/soc2s.svg")};

// The last logo keeps its own colours; the others take the theme's header colour, again after each
// theme switch.
QWidget* certificateRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("certificateLogos"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(ScreenUnits::w(1)));
    // Equal stretches before and after the logos centre the row; each logo is a square 5 width
    // units wide, with 1 unit between them.
    layout->addStretch(1);
    const QStringList& logos = kCertificateLogos;
    const int side = qRound(ScreenUnits::w(5));
    for (qsizetype i = 0; i < logos.size(); ++i) {
        auto* logo = new QLabel(row);
        logo->setObjectName(QStringLiteral("certificateLogo%1Label").arg(i + 1));
        logo->setFixedSize(side, side);
        logo->setAlignment(Qt::AlignCenter);
        const bool last = i == logos.size() - 1;
        const QString path = logos.at(i);
        // followPalette re-runs its lambda on theme changes, re-tinting the logo with the current
        // WindowText colour; the last logo is drawn once from its own file and never re-tinted.
        if (last)
            logo->setPixmap(QIcon(path).pixmap(QSize(side, side)));
        else
            AppStyle::followPalette(logo, [logo, path, side] {
                logo->setPixmap(
                    KitIcons::tintedPixmap(path, logo->palette().color(QPalette::WindowText), QSize(side, side)));
            });
        layout->addWidget(logo);
    }
    layout->addStretch(1);
    return row;
}

} // namespace

LandingScreen::LandingScreen(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("LandingScreen"));
    // The page and its content take the light primary colour from the theme's sheet.
    setAttribute(Qt::WA_StyledBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("landingScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport paints no background of its own, so the content's styled background shows
    // through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    m_content = content;
    // The filter sits on the scroll content rather than on this page because presses on the page's
    // background arrive at the content widget; see eventFilter.
    content->installEventFilter(this);
    content->setObjectName(QStringLiteral("landingContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, qRound(ScreenUnits::h(3)));
    column->setSpacing(qRound(ScreenUnits::h(3)));
    column->addSpacing(qRound(ScreenUnits::h(5)));
    column->addWidget(new AppLogo(13, content), 0, Qt::AlignHCenter);
    m_login = new LoginScreen(content);
    column->addWidget(m_login, 0, Qt::AlignHCenter);
    column->addWidget(certificateRow(content));
    column->addStretch(1);
    scroll->setWidget(content);

    // The immediate call covers messages raised while the page is still being built; the deferred
    // call takes the slot back after the navigation has recorded its own screen.
    rememberAsContext();
    // The navigation that opened this page records its own screen once the push is done.
    QTimer::singleShot(0, this, &LandingScreen::rememberAsContext);
}

LandingScreen::~LandingScreen() = default;

void LandingScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every show makes this page current again, so a screen that took the slot in between does not
    // keep it.
    rememberAsContext();
}

bool LandingScreen::eventFilter(QObject* watched, QEvent* event) {
    // A tap outside the fields puts the keyboard focus away.
    if (event->type() == QEvent::MouseButtonPress && watched == m_content) {
        // With nothing focused nothing happens; the event is still passed on, so the press itself
        // is not swallowed.
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void LandingScreen::rememberAsContext() {
    CurrentScreen::set(this);
}
