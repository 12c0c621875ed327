/*
 * Builds the light and dark themes as ThemeData values, each holding its colours, a QPalette and a
 * full Qt style sheet. build fills the colour fields for one mode and then derives the palette and
 * the sheet from them. The sheet comes from one shared template whose "@name;" tokens fill
 * replaces with the theme's colours, some of them at reduced opacity. ThemeDatas builds both
 * themes once, in its initialiser list.
 */
#include "Utils/theme_datas.h"

#include "Utils/app_bar/home_images.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/text_extensions.h"

#include <QList>

#include <utility>

namespace {

// Keeps the colour's channels and replaces only its alpha, which getOpacity clamps to 0..1.
QColor withAlpha(const QColor& color, double opacity) {
    return ColorExtenstion::getOpacity(color, opacity);
}

// Starts from a default-constructed QPalette and sets the same roles in all three colour groups,
// so a window looks the same whether active or inactive. Roles not set here keep whatever the
// default-constructed palette holds.
QPalette paletteOf(const ThemeData& t) {
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, t.pageBackground);
        p.setColor(group, QPalette::WindowText, t.secondaryHeader);
        p.setColor(group, QPalette::Base, t.surface);
        p.setColor(group, QPalette::AlternateBase, t.lightPrimary);
        // Typed text and button text use onSurface, while window text uses the header colour, so
        // labels and input text can differ.
        p.setColor(group, QPalette::Text, t.onSurface);
        p.setColor(group, QPalette::Button, t.surface);
        p.setColor(group, QPalette::ButtonText, t.onSurface);
        p.setColor(group, QPalette::Highlight, t.primary);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Shadow, t.shadow);
        p.setColor(group, QPalette::ToolTipBase, t.surface);
        p.setColor(group, QPalette::ToolTipText, t.onSurface);
        // Placeholder text is the header colour at half opacity, and it is placed in all three
        // groups.
        p.setColor(group, QPalette::PlaceholderText, withAlpha(t.secondaryHeader, 0.5));
        p.setColor(group, QPalette::Link, t.primary);
        p.setColor(group, QPalette::BrightText, Qt::white);
    }
    // This runs after the loop, so it overrides the Disabled entries just set. Disabled text in
    // all three text roles becomes onSurface at 38% opacity, including window text, which is
    // otherwise the header colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withAlpha(t.onSurface, 0.38));
    return p;
}

// The sheet names its colours ("@primary10;"); each name is filled in with this theme's value.
QString fill(QString sheet, const QList<std::pair<QString, QColor>>& colors) {
    // Each pair replaces every "@name;" with the colour's CSS form followed by the semicolon. The
    // semicolon is part of the token, so "@primary;" cannot match inside "@primary10;" and the
    // order of the list does not matter. A token whose name is not in the list, or that has no
    // semicolon after it, stays in the sheet unchanged.
    for (const auto& [name, color] : colors)
        sheet.replace(QLatin1Char('@') + name + QLatin1Char(';'), AppStyle::css(color) + QLatin1Char(';'));
    return sheet;
}

// Widgets are selected by object name or by their "role" property; state flags ("error", "online",
// "floating", "decoration", "odd") are properties that AppStyle::setState re-polishes.
const char* const kSheet = R"(
QToolTip { background: @surface; color: @onSurface; border: 1px solid @primary40; }
QMenu { background: @surface; color: @header; border: 1px solid @primary40; }
QMenu::item { color: @header; background: transparent; padding: 6px 16px; }
QMenu::item:selected { background: @primary10; }
QMenu QLabel { color: @header; background: transparent; }
QComboBox QAbstractItemView { background: @surface; color: @header; selection-background-color: @primary10;
  selection-color: @header; border: 1px solid @primary40; }

QLineEdit, QTextEdit, QPlainTextEdit, QComboBox { border: 1px solid @primary; border-radius: 8px; padding: 6px 8px;
  background: @surface; color: @onSurface; }
QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QComboBox:hover { background: @primary10; }
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] {
  border-color: @error; }
*[decoration] { color: @header; }
*[decoration="web"] { border-radius: 5px; }
*[decoration]:disabled { border-color: transparent; }
*[decoration][error="true"], *[decoration][error="true"]:focus { border-color: @error; }
QComboBox#statusFilterComboBox, QLineEdit#dayField, QLineEdit#searchField { padding: 0px 8px; }
QComboBox#statusFilterComboBox::drop-down { border: none; width: 30px; }
QComboBox#statusFilterComboBox::down-arrow { image: url(@arrowDropDown); width: 25px; height: 25px; }

QLabel[role="fieldError"] { color: @error; }
QLabel[role="onFill"], QToolButton[role="onFill"] { color: white; background: transparent; }
QLabel[role="accent"] { color: @primary; background: transparent; }
QLabel[role="caption"] { color: @grey; }
QLabel[role="faded"] { color: @header80; }

QPushButton[elevated="true"] { background: @primary; color: white; border: none; border-radius: 20px;
  padding: 8px 16px; }
QPushButton[role="filled"] { background: @primary; color: white; border: none; border-radius: 8px;
  padding: 6px 14px; }
QPushButton#otpResendButton { border-radius: 14px; padding: 6px 16px; }
QPushButton[role="link"], QPushButton[role="accentLink"] { color: @header; background: transparent; border: none;
  padding: 2px; }
QPushButton[role="accentLink"] { color: @primary; }

QWidget#LandingScreen, QWidget#landingContent { background: @lightPrimary; }

QFrame[role="signUpBox"] { background: @fieldFill; border: none; border-radius: 4px; }
QFrame[role="signUpBox"][error="true"] { border: 1px solid @error; }
QLineEdit[role="signUpInput"] { background: transparent; border: none; color: black; padding: 0px; }
QLabel[role="signUpLabel"] { color: @grey; background: transparent; }
QLabel[role="signUpLabel"][floating="true"] { color: @primary; }
QFrame[role="sheetPanel"] { background: @surface; border: 1px solid @primary40; border-top-left-radius: 16px;
  border-top-right-radius: 16px; }

QWidget#PcSignupScreen, QWidget#benefitsPanel, QWidget#PcScribeDetailsGettingScreen, QWidget#detailsBody,
QWidget#PcEhrInformationScreen, QWidget#ehrBody { background: #F3EEFF; }
QFrame[role="onboardingCard"] { background: white; border-radius: 12px; }
QFrame[role="onboardingCard"] QLabel { color: #3A3A4A; background: transparent; }
QFrame[role="onboardingCard"] QLabel[role="accent"] { color: @primary; }
QFrame[role="onboardingCard"] QLabel[role="fieldError"] { color: @error; }
QLabel[role="onboardingDark"] { color: black; background: transparent; }
QLabel[role="gradientChip"] { color: white; border-radius: 14px; padding: 6px 14px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F8565E, stop:1 #8E53FD); }
QWidget#PcScribeChoosingScreen { background: #2A1B4D; }
QWidget#PcScribeChoosingScreen QLabel { color: white; background: transparent; }
QFrame#scribePagerCard { background: rgba(255, 255, 255, 25); border-radius: 16px; }
QFrame[role="scribeCard"] { background: #1E293B; border-radius: 12px; border: 3px solid transparent; }
QFrame[role="scribeCard"][selected="true"] { border-color: #8B5CF6; }
QLabel[role="scribeBadge"] { background: #2563EB; color: white; border-radius: 8px; padding: 2px 8px; }
QLabel[role="featureIcon"] { border-radius: 10px; background: #7E3AF2; color: white; }
QLabel[role="featureIcon"][tint="indigo"] { background: #4F46E5; }
QLabel[role="featureIcon"][tint="blue"] { background: #2563EB; }
QPushButton[role="chevron"] { color: white; background: rgba(255, 255, 255, 30); border: none; border-radius: 8px; }
QPushButton[role="chevron"]:disabled { color: grey; background: transparent; }
QPushButton[role="goBack"] { background: #E53935; color: white; border: none; border-radius: 8px; padding: 8px 20px; }
QPushButton[role="proceed"] { background: @primary; color: white; border: none; border-radius: 8px; padding: 8px 20px; }
QPushButton[role="proceed"]:disabled { background: @grey; }
QPushButton[role="outlined"] { background: white; color: #3A3A4A; border: 1px solid #3A3A4A; border-radius: 8px;
  padding: 8px 20px; }
QFrame[role="questionTile"] { background: #F5F5F5; border-radius: 8px; }
QLabel[role="questionAvatar"] { background: @primary40; border-radius: 18px; }
QPushButton[role="choiceChip"] { background: white; color: black; border: 1px solid @grey; border-radius: 14px;
  padding: 6px 14px; }
QPushButton[role="choiceChip"][selected="true"] { color: @primary; border-color: @primary; }
QFrame[role="scheduleRow"] { border: 1px solid @primary; border-radius: 10px; background: white; }
QPushButton[role="timeBox"] { background: #EEEEEE; color: black; border: none; border-radius: 8px; padding: 6px 10px; }
QLabel[role="tipBox"] { background: #FFF8E1; color: #3A3A4A; border-radius: 8px; padding: 8px; }
QLabel[role="successBadge"] { background: @green; color: white; border-radius: 32px; }
QFrame[role="scribeBox"] { background: @primary10; border: 1px solid @primary40; border-radius: 10px; }
QScrollArea#completeScrollArea, QWidget#completeBody { background: transparent; }

QPushButton[role="scheduleChip"] { background: @page; color: @primary; border: 1px solid @primary; border-radius: 14px;
  padding: 6px 14px; }
QPushButton[role="scheduleChip"][selected="true"] { background: @primary; color: white; }
QFrame#scribeProfileCard { background: @surface; border-radius: 12px; }
QLabel#scribePhotoLabel { background: @primary10; border-radius: 80px; }

QWidget#cursorAnimatorCard { background: @surface; border-radius: 20px; }
QToolButton#popUpMenuButton { border: none; padding: 0px; }

QWidget#passcodePanel { background: @surface; border-radius: 16px; }
QLabel#passcodeTitleLabel { color: @header; background: transparent; }
QToolButton[role="passcodeKey"] { color: @header; background: transparent; border: 1px solid @primary;
  border-radius: 34px; }
QToolButton[role="passcodeKey"]:hover { background: @lightPrimary; }
QToolButton[role="passcodePlain"] { background: transparent; border: none; }
QToolButton[role="passcodePlain"]:hover { background: @lightPrimary; border-radius: 34px; }

QLabel#passwordUpdatedLabel { color: white; background: @primary; border-radius: 8px; padding: 8px; }

QFrame[role="dialogPanel"] { background: @surface; border: 1px solid @primary40; border-radius: 6px; }
QLabel#alertTitleLabel { color: @header; background: transparent; border: none; }
QPushButton[role="dialogOk"], QPushButton[role="dialogCancel"] { background: @primary; color: white; border: none;
  border-radius: 8px; padding: 8px; }
QPushButton[role="dialogCancel"] { background: @grey; }
QFrame#snackBar { background: @page; border-radius: 4px; }
QFrame#snackBar[role="action"] { background: @primary80; border-radius: 0px; }
QFrame#snackBar QLabel#snackBarLabel { color: @header; background: transparent; }
QFrame#snackBar[role="action"] QLabel#snackBarLabel { color: white; }
QToolButton#snackBarCloseButton { color: @header; background: transparent; border: none; }
QPushButton#snackBarActionButton { color: @header; background: @page; border: none; padding: 6px 12px; }

QLabel#statusDot { background: @error; border: 2px solid white; border-radius: 6px; }
QLabel#statusDot[online="true"] { background: @green; }
QLabel#notificationBadge { background: @error; color: white; border-radius: 10px; }
QWidget#notificationEntry[odd="true"] { background: @grey20; }
QMenu#accountMenu::item { min-height: 48px; max-height: 48px; padding: 0px 16px; }

QLabel#dayHeaderLabel { padding: 4px; }

QWidget#supportPageBar QToolButton[role="headerAction"], QToolButton#ticketAttachmentButton { color: @header; }
QFrame#ticketCard { background: @page; border: 1px solid @primary10; border-radius: 8px; }
QFrame#ticketCard[replied="true"] { background: @hover; }
QFrame#ticketCard:focus { border-color: @primary; }
QLabel#ticketNumberLabel { background: @shadow; border-radius: 20px; }
QLabel[priority="low"] { background: @green; border-radius: 5px; }
QLabel[priority="medium"] { background: @yellow; border-radius: 5px; }
QLabel[priority="high"] { background: @error; border-radius: 5px; }
QLabel#priorityDot { border-radius: 7px; }
QLabel#ticketStatusChip { border-radius: 10px; padding: 10px; background: @primary20; }
QLabel#ticketStatusChip[status="pending"] { background: @header20; }
QLabel#ticketStatusChip[status="inprogress"] { background: @hover20; }
QFrame#ticketDescriptionSection { border: 1px solid @primary; border-radius: 10px; }
QFrame#ticketDetailsCard, QFrame#ticketMessageCard, QFrame#feedbackCard { background: @surface;
  border-radius: 8px; }
QFrame#messageDivider { background: @header20; }
QFrame#feedbackDivider { background: @primary; }
QFrame#ticketReplySheet, QFrame#supportTypeSheet { background: @page; border: 1px solid @primary40;
  border-top-left-radius: 16px; border-top-right-radius: 16px; }
QToolButton#ticketChatButton { background: @primary; color: white; border: none; border-radius: 28px; }
QToolButton#ticketChatButton:disabled { background: @grey; }
QPushButton[role="pictureTile"] { color: @header; background: transparent; border: 1px solid @primary; }
QFrame#chatContainer { background: @page; border: 1px solid @primary40; border-radius: 8px; }
QListView#chatMessageList { background: transparent; border: none; }
QLabel#chatErrorLabel { color: @header; background: transparent; }
QToolButton#chatButton, QToolButton#chatSendButton { background: @primary; border: none; border-radius: 28px; }
QToolButton#chatSendButton { border-radius: 20px; }
QToolButton#chatSendButton:disabled { background: @grey; }
QToolButton#chatCloseButton { border: none; background: transparent; }
QLabel#chatUnreadMarker { background: @error; border: 2px solid white; border-radius: 7px; }
QTabBar#settingsTabBar::tab { color: @header; background: transparent; padding: 10px 16px;
  border-bottom: 4px solid transparent; }
QTabBar#settingsTabBar::tab:selected { color: @primary; border-bottom: 4px solid @primary; }
QFrame[role="uploadCard"] { background: @primary10; border: none; border-radius: 8px; }
QLabel[role="uploadCardText"] { color: @header; background: transparent; }
QLabel[role="profileAvatar"] { background: @header20; border-radius: 100px; }
)";

// Fills the template with this theme's values. The template is read as Latin-1, so it must keep to
// single-byte characters. Some rules in it use fixed hex colours and look the same in both themes.
QString styleSheetOf(const ThemeData& t) {
    // A number after a name means the base colour at that fraction of opacity, so "primary40" is
    // primary at 0.4 and "grey20" is grey at 0.2. Error, grey, green, yellow and fieldFill are
    // fixed colours shared by both themes; every other name follows this ThemeData.
    QString sheet = fill(QString::fromLatin1(kSheet), {{QStringLiteral("primary10"), withAlpha(t.primary, 0.1)},
                                                       {QStringLiteral("primary20"), withAlpha(t.primary, 0.2)},
                                                       {QStringLiteral("primary40"), withAlpha(t.primary, 0.4)},
                                                       {QStringLiteral("primary80"), withAlpha(t.primary, 0.8)},
                                                       {QStringLiteral("primary"), t.primary},
                                                       {QStringLiteral("lightPrimary"), t.lightPrimary},
                                                       {QStringLiteral("header80"), withAlpha(t.secondaryHeader, 0.8)},
                                                       {QStringLiteral("header20"), withAlpha(t.secondaryHeader, 0.2)},
                                                       {QStringLiteral("header"), t.secondaryHeader},
                                                       {QStringLiteral("hover20"), withAlpha(t.hover, 0.2)},
                                                       {QStringLiteral("hover"), t.hover},
                                                       {QStringLiteral("shadow"), t.shadow},
                                                       {QStringLiteral("yellow"), QColor::fromRgba(0xFFFFEB3B)},
                                                       {QStringLiteral("page"), t.pageBackground},
                                                       {QStringLiteral("surface"), t.surface},
                                                       {QStringLiteral("onSurface"), t.onSurface},
                                                       {QStringLiteral("error"), AppColors::errorTextColor},
                                                       {QStringLiteral("grey20"), withAlpha(AppColors::greyColor, 0.2)},
                                                       {QStringLiteral("grey"), AppColors::greyColor},
                                                       {QStringLiteral("green"), AppColors::greenIconColor},
                                                       {QStringLiteral("fieldFill"), QColor::fromRgba(0xFFEEEEEE)}});
    // The drop-down arrow is an image path, not a colour, and its token sits inside url() with no
    // semicolon after it. fill cannot reach it, so it is replaced here after all the colours.
    return sheet.replace(QStringLiteral("@arrowDropDown"), HomeImages::arrowDropDown);
}

// Builds one theme. Primary and hover are the same in both modes, and the other colours switch on
// dark. In the dark theme, lightPrimary, pageBackground and surface are all set from the same
// constant.
ThemeData build(bool dark) {
    ThemeData t;
    t.dark = dark;
    t.primary = AppColors::primaryColor;
    t.lightPrimary = dark ? QColor::fromRgba(0xFF070710) : QColor::fromRgba(0xFFF7F1FC);
    t.secondaryHeader = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF060609);
    t.pageBackground = dark ? QColor::fromRgba(0xFF070710) : QColor::fromRgba(0xFFF5F5F5);
    t.shadow = dark ? AppDarkColors::shadow : AppLightColors::shadow;
    // The sheet uses the hover colour for replied ticket cards and, at 20% opacity, for
    // in-progress status chips.
    t.hover = blueGreyAt(0.2);
    t.onSurface = dark ? QColor::fromRgba(0xFFCCCEEF) : QColor::fromRgba(0xDE000000);
    t.surface = dark ? QColor::fromRgba(0xFF070710) : QColor(Qt::white);
    // The palette and the sheet read the colour fields of t, so they must be built after every
    // colour above is set. Moving these lines up would build them from default-constructed
    // colours.
    t.palette = paletteOf(t);
    t.styleSheet = styleSheetOf(t);
    return t;
}

} // namespace

// Both themes are built up front, each by its own call to build, so readers of lightTheme and
// darkTheme always get complete values.
ThemeDatas::ThemeDatas()
    : lightTheme(build(false))
    , darkTheme(build(true)) {}
