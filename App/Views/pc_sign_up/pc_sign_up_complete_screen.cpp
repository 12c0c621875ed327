/*
 * Builds the closing onboarding page as a fixed widget tree. A particle background holds a scroll
 * area with no vertical bar, and that area's body column carries a centred card, two thank-you
 * lines and a stretch. The card's width is recomputed from ScreenUnits whenever it signals a
 * change, while the scribe box and photo sizes are read once at construction. A TickSource made in
 * the initializer list drives buildHeadline, which cycles the three fixed headlines by advancing
 * m_counter before showing one. The only outgoing action is the dashboard button, which asks the
 * root Navigator to rebuild the route stack.
 */
#include "Views/pc_sign_up/pc_sign_up_complete_screen.h"

#include "Utils/app_style.h"
#include "Utils/custom_cursor_animator_widget.h"
#include "Utils/flow_layout.h"
#include "Utils/gradient_button.h"
#include "Utils/navigator.h"
#include "Utils/network_image.h"
#include "Utils/particle_screen.h"
#include "Utils/screen_units.h"
#include "Utils/tick_source.h"
#include "Views/pc_sign_up/onboarding_widgets.h"
#include "Views/pc_sign_up/pc_scribe_choosing_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Interval handed to the TickSource whose ticks call buildHeadline; with three headlines, three
// ticks bring the display back to the headline it started from.
constexpr auto kHeadlinePeriod = 2s;
// Particle count handed to the ParticleScreen background.
constexpr int kParticles = 100;
// Window width, read from ScreenUnits::instance().windowSize(), at and above which the card passes
// 50 instead of 80 to ScreenUnits::w; a width of exactly 800 already counts as wide.
constexpr int kWideWindow = 800;
// Used both in the scribe box and inside the closing sentence under the card, so one change here
// updates both places.
const QString kScribeName = QStringLiteral("Rowan Ashby");

// The dedicated scribe's photo: a fixed picture on the build's profile-image host.
QUrl scribePhotoUrl() {
    return PcScribeChoosingScreen::profileFolderUrl(QStringLiteral("dedicated_scribe.svg"));
}

// Section title for the card: icon and text joined by one space, size 20 bold, with the
// onboardingDark role; for example ("🚀", "What's Next?") gives "🚀 What's Next?".
QLabel* heading(const QString& icon, const QString& text, const QString& name, QWidget* parent) {
    QLabel* label = onboardingLabel(icon + QStringLiteral(" ") + text, name, 20, QFont::Bold, parent);
    label->setProperty("role", QStringLiteral("onboardingDark"));
    return label;
}

} // namespace

// m_headlines is filled here with three {title, icon} pairs in cycle order, before buildHeadline
// first reads it further down.
PcSignUpCompleteScreen::PcSignUpCompleteScreen(QWidget* parent)
    : QWidget(parent)
    , m_headlines{{QStringLiteral("Welcome to the future for medical documentation !"), QStringLiteral("✨")},
                  {QStringLiteral("You're all set to revolutionize your workflow!"), QStringLiteral("🚀")},
                  {QStringLiteral("Congratulations! Your onboarding is complete!"), QStringLiteral("🎉")}}
    , m_ticks(new TickSource(kHeadlinePeriod, this)) {
    setObjectName(QStringLiteral("PcSignUpCompleteScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new ParticleScreen(kParticles, this);
    outer->addWidget(background);
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(background);
    scroll->setObjectName(QStringLiteral("completeScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The bar is hidden, and neither the viewport nor the body (below) fills its background, so
    // the particles behind the scroll area stay visible through it.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    backgroundLayout->addWidget(scroll);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("completeBody"));
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setSpacing(16);

    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("completeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setProperty("role", QStringLiteral("onboardingCard"));
    // Card width: a 1000-wide window gives ScreenUnits::w(50), a 700-wide one ScreenUnits::w(80).
    // The lambda captures only the card, and the card is the connection's context, so the
    // connection ends when the card is destroyed.
    const auto applyWidth = [card] {
        const double percent = ScreenUnits::instance().windowSize().width() >= kWideWindow ? 50 : 80;
        card->setFixedWidth(qRound(ScreenUnits::w(percent)));
    };
    // Applied at once so the card has its width before any ScreenUnits::changed signal arrives.
    applyWidth();
    connect(&ScreenUnits::instance(), &ScreenUnits::changed, card, applyWidth);
    bodyColumn->addWidget(card, 0, Qt::AlignHCenter);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    QLabel* badge = AppStyle::label(QStringLiteral("✓"), QStringLiteral("completeBadgeLabel"), card,
                                    QStringLiteral("successBadge"));
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(AppStyle::font(32, QFont::Bold));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto* headlineRow = new QHBoxLayout;
    m_headlineIcon = new GradientText(QString(), QStringLiteral("headlineIconLabel"), card, true);
    m_headlineIcon->setFont(AppStyle::font(40));
    m_headlineIcon->setWordWrap(false);
    m_headlineTitle = new GradientText(QString(), QStringLiteral("headlineTitleLabel"), card, true);
    m_headlineTitle->setFont(AppStyle::font(30, QFont::Bold));
    m_headlineTitle->setAlignment(Qt::AlignCenter);
    headlineRow->addStretch(1);
    headlineRow->addWidget(m_headlineIcon);
    headlineRow->addWidget(m_headlineTitle, 1);
    headlineRow->addStretch(1);
    column->addLayout(headlineRow);
    // Called before the tick connection is made: m_counter goes from 0 to 1, so the first headline
    // shown is the second entry, and the ticks that follow show entries 2, 0, 1, 2 and so on.
    buildHeadline();
    connect(m_ticks, &TickSource::ticked, this, &PcSignUpCompleteScreen::buildHeadline);

    column->addWidget(
        heading(QStringLiteral("✨"), QStringLiteral("Your Setup Summary"), QStringLiteral("setupSummaryLabel"), card));
    column->addWidget(heading(QStringLiteral("♡"), QStringLiteral("Your Dedicated Scribe"),
                              QStringLiteral("dedicatedScribeLabel"), card));
    auto* scribeBox = new QFrame(card);
    scribeBox->setObjectName(QStringLiteral("dedicatedScribeBox"));
    scribeBox->setAttribute(Qt::WA_StyledBackground);
    scribeBox->setProperty("role", QStringLiteral("scribeBox"));
    // The box height and the photo diameter below are read from ScreenUnits once and are not tied
    // to ScreenUnits::changed, so they keep their construction-time size.
    scribeBox->setFixedHeight(qRound(ScreenUnits::h(20)));
    auto* scribeRow = new QHBoxLayout(scribeBox);
    auto* photo = new NetworkImageLabel(scribeBox);
    photo->setObjectName(QStringLiteral("dedicatedScribePhotoLabel"));
    const int diameter = qRound(ScreenUnits::h(10));
    photo->setFixedSize(diameter, diameter);
    photo->setProperty("role", QStringLiteral("scribePhoto"));
    photo->load(scribePhotoUrl());
    scribeRow->addWidget(photo);
    auto* names = new QVBoxLayout;
    names->addWidget(
        onboardingLabel(kScribeName, QStringLiteral("dedicatedScribeNameLabel"), 18, QFont::Bold, scribeBox));
    names->addWidget(onboardingLabel(QStringLiteral("Pediatrics"), QStringLiteral("dedicatedScribeSpecialtyLabel"), 14,
                                     QFont::Normal, scribeBox));
    scribeRow->addLayout(names, 1);
    column->addWidget(scribeBox);

    column->addWidget(
        heading(QStringLiteral("🚀"), QStringLiteral("What's Next?"), QStringLiteral("whatsNextLabel"), card));
    auto* steps = new QWidget(card);
    steps->setObjectName(QStringLiteral("nextSteps"));
    auto* flow = new FlowLayout(steps, 20, true);
    flow->addWidget(nextStepsCard(QStringLiteral("EHR Access Setup"),
                                  QStringLiteral("We'll contact your team to get your scribe's EHR access set up. Once "
                                                 "credentials are received and verified, the scribe will begin "
                                                 "working."),
                                  QStringLiteral("✔")));
    flow->addWidget(
        nextStepsCard(QStringLiteral("Scribe Availability"),
                      QStringLiteral("Your scribe will work in coordination with your clinical workflow and "
                                     "remain available for up to one hour after your last patient to "
                                     "review, finalize, and post notes to the EHR."),
                      QStringLiteral("▶")));
    flow->addWidget(nextStepsCard(QStringLiteral("Get Support"),
                                  QStringLiteral("Reach out to our support team whenever you need assistance — we're "
                                                 "here to help."),
                                  QStringLiteral("♥")));
    column->addWidget(steps);

    // Onboarding ends in the account form itself; its pages go, so that the form's way back is the
    // sign-in screen the chain started from.
    auto* dashboard = new GradientButton(QStringLiteral("🚀 Go To Dashboard ➜"), [] {
        // Without a root navigator the click does nothing.
        Navigator* navigator = Navigator::root();
        if (!navigator)
            return;
        // Pushes the account form and drops every route above the first one named /landing_screen;
        // the predicate compares only the route name.
        navigator->pushNamedAndRemoveUntil(QStringLiteral("/sign_up_screen_new"), [](const RouteSettings& route) {
            return route.name == QLatin1String("/landing_screen");
        });
    });
    dashboard->setObjectName(QStringLiteral("goToDashboardButton"));
    dashboard->setAccessibleName(QStringLiteral(" Go To Dashboard "));
    dashboard->setMinimumHeight(48);
    // The button goes into the column wrapped in a CustomCursorAnimatorWidget, centred
    // horizontally.
    column->addWidget(new CustomCursorAnimatorWidget(dashboard), 0, Qt::AlignHCenter);
    QLabel* ready =
        onboardingLabel(QStringLiteral("Go to Dashboard Your personalized dashboard is ready! Let's get started! 🎯"),
                        QStringLiteral("dashboardReadyLabel"), 14, QFont::Normal, card);
    ready->setAlignment(Qt::AlignCenter);
    column->addWidget(ready);

    QLabel* thanks = onboardingLabel(QStringLiteral("Thank you for choosing Notewise!"), QStringLiteral("thanksLabel"),
                                     22, QFont::Bold, body);
    // This line and the next sit in the body column under the card, on the particle fill, and
    // carry the onFill role rather than the card's onboardingDark one.
    thanks->setProperty("role", QStringLiteral("onFill"));
    thanks->setAlignment(Qt::AlignCenter);
    bodyColumn->addWidget(thanks);
    QLabel* excited =
        onboardingLabel(QStringLiteral("We're excited to be part of your medical practice journey. ") + kScribeName +
                            QStringLiteral(" is ready to assist you every step of the way."),
                        QStringLiteral("excitedLabel"), 16, QFont::Normal, body);
    excited->setProperty("role", QStringLiteral("onFill"));
    excited->setAlignment(Qt::AlignCenter);
    bodyColumn->addWidget(excited);
    bodyColumn->addStretch(1);
}

PcSignUpCompleteScreen::~PcSignUpCompleteScreen() = default;

void PcSignUpCompleteScreen::buildHeadline() {
    // Increments before showing and wraps by the list size: with three headlines, a counter of 2
    // becomes 0 and the first entry is shown.
    m_counter = (m_counter + 1) % static_cast<int>(m_headlines.size());
    const Headline& headline = m_headlines.at(m_counter);
    m_headlineIcon->setText(headline.icon);
    m_headlineTitle->setText(headline.title);
}

// Builds one fixed 250×230 step card: an icon of size 32 with the accent role, a bold title and
// body text, each centred, plus a trailing stretch. It is made without a parent and returned
// inside a CustomCursorAnimatorWidget, which the caller adds to the flow layout.
QWidget* PcSignUpCompleteScreen::nextStepsCard(const QString& title, const QString& text, const QString& icon) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("nextStepCard"));
    card->setFixedSize(250, 230);
    auto* column = new QVBoxLayout(card);
    QLabel* iconLabel = AppStyle::label(icon, QStringLiteral("nextStepIconLabel"), card, QStringLiteral("accent"));
    iconLabel->setFont(AppStyle::font(32));
    iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(iconLabel);
    QLabel* titleLabel = onboardingLabel(title, QStringLiteral("nextStepTitleLabel"), 16, QFont::Bold, card);
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel);
    QLabel* textLabel = onboardingLabel(text, QStringLiteral("nextStepTextLabel"), 13, QFont::Normal, card);
    textLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(textLabel);
    column->addStretch(1);
    return new CustomCursorAnimatorWidget(card);
}
