/*
 * Lays out a horizontal bar with a back arrow button, plus a title label when a title is given,
 * held to the left by a trailing stretch. The widget passed as screen is both the bar's parent and
 * the widget handed to ContextExtension::navigatorPop when the button is clicked.
 */
#include "Views/help/back_top_bar.h"

#include "Utils/app_style.h"
#include "Utils/context_extension.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

BackTopBar::BackTopBar(const QString& title, QWidget* screen)
    : QWidget(screen) {
    setObjectName(QStringLiteral("topBar"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(12, 8, 12, 8);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("\u2190"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(AppStyle::font(22));
    // With screen as the context object, the connection is dropped if the screen is destroyed
    // before a click.
    connect(back, &QToolButton::clicked, screen, [screen] { ContextExtension::navigatorPop(screen); });
    bar->addWidget(back);
    // Only a null title skips the label: an empty but non-null string still creates an empty
    // label, so title() returns nullptr only in the null case.
    if (!title.isNull()) {
        m_title = AppStyle::label(title, QStringLiteral("topBarTitleLabel"), this);
        m_title->setFont(AppStyle::font(20, QFont::Medium));
        bar->addWidget(m_title);
    }
    bar->addStretch(1);
}
