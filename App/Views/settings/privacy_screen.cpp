/*
 * Builds the Privacy settings tab as a scrollable column: an intro line, the HIPAA row (icon,
 * title, subtitle, switch), a notice for an unread value, a divider and two notes about audio
 * storage. Everything that changes on screen is driven by the HipaaBloc. A switch click posts
 * ChangeHipaaStatus, each stateChanged from the bloc calls render, and render reads the value,
 * whether it may change and whether it is unread. The constructor draws once from the bloc's
 * starting state before it posts FetchHipaaStatus, and the destructor closes the bloc.
 */
#include "Views/settings/privacy_screen.h"

#include "Bloc/settings/hipaa_bloc.h"
#include "Utils/app_style.h"
#include "Utils/kit_icons.h"
#include "Views/settings/tab_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 28;
const QColor kDeepPurple = QColor::fromRgba(0xFF673AB7);

// Makes a word-wrapped label at the given point size; the optional role is handed on to
// AppStyle::label unchanged.
QLabel* text(const QString& words, const QString& name, int size, QWidget* parent, const QString& role = {}) {
    QLabel* label = AppStyle::label(words, name, parent, role);
    label->setFont(AppStyle::font(size));
    label->setWordWrap(true);
    return label;
}

} // namespace

PrivacyScreen::PrivacyScreen(QWidget* parent)
    : QWidget(parent)
    , m_bloc(new HipaaBloc(this)) {
    setObjectName(QStringLiteral("PrivacyScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("privacyScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("privacyBody"));
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    column->addWidget(
        text(QStringLiteral("This section allows you to configure the privacy settings for the assistant."),
             QStringLiteral("privacyIntroLabel"), 14, body, QStringLiteral("caption")));

    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(body);
    icon->setObjectName(QStringLiteral("privacyIconLabel"));
    icon->setPixmap(KitIcons::tintedPixmap(TabImages::privacy, kDeepPurple, {kIconSize, kIconSize}));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    QLabel* title = text(QStringLiteral("HIPAA Compliance"), QStringLiteral("hipaaTitleLabel"), 16, body);
    // Replaces the plain font that text() set with a bold one of the same size.
    title->setFont(AppStyle::font(16, QFont::Bold));
    titles->addWidget(title);
    titles->addWidget(text(QStringLiteral("When enabled, no logs, recordings, or transcriptions will be stored."),
                           QStringLiteral("hipaaSubtitleLabel"), 13, body));
    row->addLayout(titles, 1);
    m_switch = new ToggleSwitch(body);
    m_switch->setObjectName(QStringLiteral("hipaaSwitch"));
    m_switch->setAccessibleName(QStringLiteral("HIPAA Compliance"));
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    column->addLayout(row);

    // Without the server's value the switch would claim "off"; say that it is unknown instead.
    m_unread = text(QStringLiteral("The privacy setting could not be loaded. Open this tab again to retry."),
                    QStringLiteral("privacyUnreadLabel"), 13, body, QStringLiteral("fieldError"));
    column->addWidget(m_unread);

    auto* divider = new QFrame(body);
    divider->setObjectName(QStringLiteral("privacyDivider"));
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    m_notes = new QWidget(body);
    m_notes->setObjectName(QStringLiteral("hipaaNotes"));
    auto* notes = new QVBoxLayout(m_notes);
    notes->setContentsMargins(0, 0, 0, 0);
    QLabel* warning = text(QStringLiteral("\u26A0\uFE0F Disable HIPAA Compliance to store audios."),
                           QStringLiteral("hipaaWarningLabel"), 14, m_notes);
    warning->setAlignment(Qt::AlignCenter);
    notes->addWidget(warning);
    notes->addWidget(
        text(QStringLiteral("Note : By default, all audios will be removed after 7 days from the date of recording."),
             QStringLiteral("hipaaNoteLabel"), 14, m_notes));
    column->addWidget(m_notes);
    column->addStretch(1);

    // A click turns the switch at once; the controller's state then says what it really shows.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool checked) {
        // Only the switch's own click signal posts a change, and setChecked in render does not
        // emit clicked, so redrawing never sends a change back to the server.
        m_bloc->add(ChangeHipaaStatus{{}, checked});
    });
    connect(m_bloc, &HipaaBloc::stateChanged, this, &PrivacyScreen::render);
    // The first drawing happens before the fetch, so the switch shows whatever valueOf and
    // canChange give for the bloc's starting state until an answer arrives.
    render();
    m_bloc->add(FetchHipaaStatus{});
}

PrivacyScreen::~PrivacyScreen() {
    // The bloc is a child of this widget, so it would be deleted only later, by the QObject base;
    // closing it here stops it before the screen's own members are gone.
    m_bloc->close();
}

void PrivacyScreen::render() {
    const HipaaState& state = m_bloc->state();
    const bool value = HipaaBloc::valueOf(state);
    m_switch->setChecked(value);
    m_switch->setEnabled(HipaaBloc::canChange(state));
    // The notes, including the hint to disable compliance in order to keep audio, are visible only
    // while the switch reads on.
    m_notes->setVisible(value);
    // The notice shows only in the HipaaUnread state; in every other state it is hidden and the
    // switch carries the meaning alone.
    m_unread->setVisible(std::holds_alternative<HipaaUnread>(state));
}
