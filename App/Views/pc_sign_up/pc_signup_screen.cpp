/*
 * Builds the account-creation page as one row with two parts: a scrolling panel of marketing text
 * and benefit chips, and a shadowed card holding the form. The form widgets are created and
 * placed, but none of their values is read back, and every field gets acceptAll as its check.
 * Create Account only pushes the scribe-choosing route and Sign in only pops; the terms box
 * unticks itself whenever it is ticked. The split between the two parts comes from layout stretch
 * factors derived from kLeftPercent.
 */
#include "Views/pc_sign_up/pc_signup_screen.h"

#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/flow_layout.h"
#include "Utils/gradient_button.h"
#include "Utils/screen_units.h"
#include "Utils/sign_up_pc_field.h"
#include "Views/pc_sign_up/onboarding_widgets.h"
#include "Views/splash/app_logo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Stretch share of the left panel; the card gets 100 - 60 = 40, so the row's spare width is split
// 3:2 between them.
constexpr double kLeftPercent = 60;

// Check given to every SignUpPcField built by showField: it ignores the text and returns
// std::nullopt for any input, empty text included.
std::optional<QString> acceptAll(const QString&) {
    return std::nullopt;
}

// Combo box holding the given items with the first one selected and a minimum height of 44; when
// only one item is passed, as for the specialty box, that item is the only choice.
QComboBox* showDropDown(const QStringList& items, const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(0);
    box->setMinimumHeight(44);
    return box;
}

// Packs the arguments into SignUpPcField's config in the order name, label, password flag,
// keyboard kind, check, always with acceptAll as the check.
SignUpPcField* showField(const QString& name, const QString& label, KeyboardKind keyboard, bool password,
                         QWidget* parent) {
    return new SignUpPcField({name, label, password, keyboard, &acceptAll}, parent);
}

} // namespace

// Twenty benefit texts in chip order; the static local is built on the first call, and every later
// call returns that same list by reference.
const QStringList& PcSignupScreen::benefits() {
    static const QStringList list{
        QStringLiteral("Better patient connection"),
        QStringLiteral("Dedicated, tireless scribe"),
        QStringLiteral("Accurate, error-free notes"),
        QStringLiteral("Timely documentation, no backlog"),
        QStringLiteral("Streamlined workflow, more focus"),
        QStringLiteral("Improved practice efficiency"),
        QStringLiteral("Efficient day-end wrap-up"),
        QStringLiteral("24/7 assistant support"),
        QStringLiteral("Organized, efficient record-keeping"),
        QStringLiteral("Enhanced documentation accuracy"),
        QStringLiteral("Time-saving, satisfying work"),
        QStringLiteral("Charts done during visits"),
        QStringLiteral("Higher patient satisfaction"),
        QStringLiteral("Enhanced productivity, compliance"),
        QStringLiteral("Higher patient load, quality maintained"),
        QStringLiteral("Focused, patient-centered care"),
        QStringLiteral("Modernized, efficient practice"),
        QStringLiteral("Personalized patient experience"),
        QStringLiteral("Full attention on patients"),
        QStringLiteral("Reduced burnout, better care"),
    };
    return list;
}

PcSignupScreen::PcSignupScreen(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PcSignupScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);

    // Left: the benefits, scrolling without a visible bar.
    auto* leftScroll = new QScrollArea(this);
    leftScroll->setObjectName(QStringLiteral("benefitsScrollArea"));
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("benefitsPanel"));
    leftScroll->setWidget(left);
    auto* column = new QVBoxLayout(left);
    column->setSpacing(12);
    column->addWidget(new AppLogo(13, left), 0, Qt::AlignLeft);
    auto* heading = new GradientText(QStringLiteral("Free Up Your Time for What Matters"),
                                     QStringLiteral("onboardingHeadingLabel"), left);
    heading->setFont(AppStyle::font(34, QFont::Bold));
    column->addWidget(heading);
    auto* signUpNow = new GradientText(QStringLiteral("Sign Up Now and"), QStringLiteral("signUpNowLabel"), left);
    signUpNow->setFont(AppStyle::font(22, QFont::Bold));
    column->addWidget(signUpNow);
    QLabel* discover = onboardingLabel(
        QStringLiteral("Discover how over 500+ clinicians are saving 3 hours every day with Notewise Ai's instant, "
                       "HIPAA-compliant clinical notes – "),
        QStringLiteral("discoverLabel"), 16, QFont::Normal, left);
    discover->setProperty("role", QStringLiteral("onboardingDark"));
    discover->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(discover);
    auto* revolution = new GradientText(QStringLiteral("revolutionizing the way you document patient care."),
                                        QStringLiteral("revolutionLabel"), left);
    revolution->setFont(AppStyle::font(16, QFont::DemiBold));
    column->addWidget(revolution);
    QLabel* love = onboardingLabel(QStringLiteral("See why our customers love us:"), QStringLiteral("customersLabel"),
                                   16, QFont::Bold, left);
    love->setProperty("role", QStringLiteral("accent"));
    column->addWidget(love);
    auto* chips = new QWidget(left);
    chips->setObjectName(QStringLiteral("benefitChips"));
    auto* flow = new FlowLayout(chips, 12);
    // One chip per benefit in list order, so reordering benefits() reorders the chips.
    for (const QString& benefit : benefits())
        flow->addWidget(new GradientChip(benefit, chips));
    column->addWidget(chips);
    column->addStretch(1);
    // The left panel takes stretch 60 of the row; the card added at the end takes the remaining
    // 40.
    row->addWidget(leftScroll, static_cast<int>(kLeftPercent));

    // Right: the card.
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("createAccountCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setProperty("role", QStringLiteral("onboardingCard"));
    // The effect is parented to the card and then installed on it; its colour is set through
    // AppStyle::followPalette from the card palette's Highlight colour rather than from a fixed
    // value.
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 4);
    AppStyle::followPalette(card, [shadow, card] { shadow->setColor(card->palette().color(QPalette::Highlight)); });
    card->setGraphicsEffect(shadow);
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(24, 24, 24, 24);
    form->setSpacing(12);
    QLabel* title = onboardingLabel(QStringLiteral("Create your Notewise accounts"),
                                    QStringLiteral("createAccountTitleLabel"), 20, QFont::Bold, card);
    title->setAlignment(Qt::AlignCenter);
    form->addWidget(title);
    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    form->addWidget(line);

    // The title combo and the name field share the row 1:3; AlignTop keeps the combo at the top
    // edge when the field is taller than it, and the phone row below does the same.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(showDropDown({QStringLiteral("Dr."), QStringLiteral("Mr."), QStringLiteral("Ms.")},
                                    QStringLiteral("titleComboBox"), card),
                       1, Qt::AlignTop);
    nameRow->addWidget(showField(QStringLiteral("name"), QStringLiteral("Name"), KeyboardKind::Name, false, card), 3);
    form->addLayout(nameRow);
    form->addWidget(showDropDown({QStringLiteral("Specialty")}, QStringLiteral("specialtyComboBox"), card));
    auto* phoneRow = new QHBoxLayout;
    phoneRow->addWidget(
        showDropDown({QStringLiteral("+1"), QStringLiteral("+91")}, QStringLiteral("dialCodeComboBox"), card), 1,
        Qt::AlignTop);
    phoneRow->addWidget(
        showField(QStringLiteral("phone"), QStringLiteral("Phone number"), KeyboardKind::Phone, false, card), 3);
    form->addLayout(phoneRow);
    form->addWidget(showField(QStringLiteral("email"), QStringLiteral("Email"), KeyboardKind::Email, false, card));
    form->addWidget(
        showField(QStringLiteral("password"), QStringLiteral("Password"), KeyboardKind::VisiblePassword, true, card));

    auto* termsRow = new QHBoxLayout;
    auto* tick = new QCheckBox(card);
    tick->setObjectName(QStringLiteral("termsCheckBox"));
    tick->setAccessibleName(QStringLiteral("I agree to the terms of Notewise"));
    // The box is for show: it stays unticked.
    connect(tick, &QCheckBox::toggled, tick, [tick](bool on) {
        // setChecked(false) emits toggled(false) again, which this branch ignores, so the reset
        // does not loop.
        if (on)
            tick->setChecked(false);
    });
    termsRow->addWidget(tick, 0, Qt::AlignTop);
    QLabel* terms =
        AppStyle::label(QStringLiteral("I agree to the terms of Notewise "), QStringLiteral("termsLabel"), card);
    terms->setTextInteractionFlags(Qt::TextSelectableByMouse);
    termsRow->addWidget(terms);
    QLabel* policies = AppStyle::label(QStringLiteral("Privacy Policy, BAA and Terms of Use."),
                                       QStringLiteral("policiesLabel"), card, QStringLiteral("accent"));
    policies->setTextInteractionFlags(Qt::TextSelectableByMouse);
    policies->setWordWrap(true);
    termsRow->addWidget(policies, 1);
    form->addLayout(termsRow);

    // Moves on to the scribe-choosing route without reading or checking any field or the terms
    // box.
    auto* create = new GradientButton(QStringLiteral("Create Account"), [this] {
        ContextExtension::navigationPush(this, QStringLiteral("pc_scribe_choosing_screen"));
    });
    create->setObjectName(QStringLiteral("createAccountButton"));
    create->setFixedHeight(48);
    form->addWidget(create);

    auto* signInRow = new QHBoxLayout;
    signInRow->addStretch(1);
    signInRow->addWidget(
        AppStyle::label(QStringLiteral("Already have an account? "), QStringLiteral("haveAccountLabel"), card));
    auto* signIn = new QPushButton(QStringLiteral("Sign in"), card);
    signIn->setObjectName(QStringLiteral("signInButton"));
    signIn->setFlat(true);
    signIn->setCursor(Qt::PointingHandCursor);
    signIn->setProperty("role", QStringLiteral("accentLink"));
    // Sign in only asks the navigator to pop this page; no other screen is pushed.
    connect(signIn, &QPushButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    signInRow->addWidget(signIn);
    signInRow->addStretch(1);
    form->addLayout(signInRow);
    form->addStretch(1);

    // The card is centred vertically in the row instead of being stretched to the row's full
    // height.
    row->addWidget(card, static_cast<int>(100 - kLeftPercent), Qt::AlignVCenter);
}
