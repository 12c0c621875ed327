/*
 * Shows a spinner until ScribeChoosingBloc reaches ScribesLoaded, then pages the loaded scribes
 * two to a page in a QStackedWidget beside three fixed feature descriptions. The constructor
 * builds the widgets, connects stateChanged to render, renders once and only then sends
 * FetchScribes. Each render copies the scribes, rebuilds every page and refreshes the controls.
 * Clicking a card toggles m_selected by scribe index. updateControls keeps the chevrons, the
 * Proceed button and each card's "selected" style in step with m_currentPage and m_selected.
 */
#include "Views/pc_sign_up/pc_scribe_choosing_screen.h"

#include "Bloc/sign_up/scribe_choosing_bloc.h"
#include "Services/api_services.h"
#include "Services/build_config.h"
#include "Services/service_registry.h"
#include "Services/url_genrator.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/custom_cursor_animator_widget.h"
#include "Utils/loader_spinner.h"
#include "Utils/network_image.h"
#include "Utils/screen_units.h"
#include "Views/pc_sign_up/onboarding_widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One fixed feature entry. title, subTitle and leading are read as UTF-8, and color is read as
// Latin-1 into the icon's "tint" property.
struct FeatureCard {
    const char* title;
    const char* subTitle;
    const char* leading;
    const char* color;
};

// Three entries, shown top to bottom in this order beside the pager.
constexpr FeatureCard kFeatures[] = {
    {"Capture Encounter",
     "AI securely listens to the doctor-patient visit and generates the clinical note in real time.", "📄", "purple"},
    {"Review and finalize notes",
     "Your dedicated scribe reviews the AI-generated draft, refines it, and ensures accuracy before submission.", "✅",
     "indigo"},
    {"Chat with your scribe anytime",
     "Stay connected with your scribe for questions, clarifications, and ongoing support.", "💬", "blue"},
};

// A card that picks its scribe when clicked.
class ScribeCard : public QFrame {
public:
    ScribeCard(std::function<void()> onTap, QWidget* parent)
        : QFrame(parent)
        , m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The tap fires only when the release lands inside the card, so pressing and then dragging off
    // it does nothing. The event still goes on to QFrame.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

// Builds a row of a 48x48 tinted icon beside a title (22 pt bold) and a subtitle (16 pt bold). The
// subtitle gets 1-pixel letter spacing and a maximum width of ScreenUnits::w(25) so it wraps.
QWidget* discribeCard(const FeatureCard& feature, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("featureCard"));
    auto* row = new QHBoxLayout(card);
    QLabel* icon = AppStyle::label(QString::fromUtf8(feature.leading), QStringLiteral("featureIconLabel"), card);
    icon->setProperty("role", QStringLiteral("featureIcon"));
    icon->setProperty("tint", QString::fromLatin1(feature.color));
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    QLabel* title =
        onboardingLabel(QString::fromUtf8(feature.title), QStringLiteral("featureTitleLabel"), 22, QFont::Bold, card);
    texts->addWidget(title);
    QLabel* sub = onboardingLabel(QString::fromUtf8(feature.subTitle), QStringLiteral("featureSubTitleLabel"), 16,
                                  QFont::Bold, card);
    QFont font = sub->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    sub->setFont(font);
    sub->setMaximumWidth(qRound(ScreenUnits::w(25)));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    return card;
}

// A fixed 40x40 page button whose accessible name doubles as its tooltip.
QPushButton* chevron(const QString& text, const QString& name, const QString& accessible, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(40, 40);
    button->setProperty("role", QStringLiteral("chevron"));
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Query and fragment are removed from the configured host and every trailing slash is chopped.
// This way joining adds exactly one slash, even for a host ending in "//". StrictMode makes a
// malformed result invalid rather than repaired.
QUrl PcScribeChoosingScreen::profileFolderUrl(const QString& encodedName) {
    QString base = BuildConfig::current().profileImageHost.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/devaudofiles/profile/") + encodedName, QUrl::StrictMode);
}

// Empty names give no URL. The scheme is lowercased, so "HTTPS" is treated like "https". A host is
// required, so a string like "https:pic.png" is treated as a name instead. Either way, the result
// is returned only if URLGenrator::isFetchable accepts it.
std::optional<QUrl> PcScribeChoosingScreen::pictureUrl(const QString& profilePicture) {
    if (profilePicture.isEmpty())
        return std::nullopt;
    const QUrl given(profilePicture, QUrl::StrictMode);
    const QString scheme = given.scheme().toLower();
    if (given.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
        !given.host().isEmpty()) {
        if (!URLGenrator::isFetchable(given))
            return std::nullopt;
        return given;
    }
    // Anything else is a name: one segment, so it cannot climb out of the folder or add a query.
    const QUrl url = profileFolderUrl(QString::fromLatin1(QUrl::toPercentEncoding(profilePicture)));
    if (!URLGenrator::isFetchable(url))
        return std::nullopt;
    return url;
}

// The bloc gets its ApiServices from the service registry and is a child of this screen. The
// spinner is 64 pixels.
PcScribeChoosingScreen::PcScribeChoosingScreen(QWidget* parent)
    : QWidget(parent)
    , m_bloc(new ScribeChoosingBloc(getIt<ApiServices>(), this))
    , m_loader(new LoaderSpinner(64, this))
    , m_content(new QWidget(this)) {
    setObjectName(QStringLiteral("PcScribeChoosingScreen"));
    setAttribute(Qt::WA_StyledBackground);
    m_loader->setObjectName(QStringLiteral("scribeLoader"));
    auto* outer = new QVBoxLayout(this);
    // The spinner and the content share the outer layout; render makes exactly one of them
    // visible.
    outer->addWidget(m_loader, 1, Qt::AlignCenter);
    outer->addWidget(m_content, 1);

    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(20);
    QLabel* title = onboardingLabel(
        QStringLiteral("Pick a scribe from our expert team and let them take care of the documentation for you"),
        QStringLiteral("scribeChoosingTitleLabel"), 24, QFont::Bold, m_content);
    title->setAlignment(Qt::AlignCenter);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title);

    auto* band = new QWidget(m_content);
    band->setObjectName(QStringLiteral("scribeBand"));
    band->setMinimumHeight(qRound(ScreenUnits::h(65)));
    auto* bandRow = new QHBoxLayout(band);
    auto* pagerCard = new QFrame(band);
    pagerCard->setObjectName(QStringLiteral("scribePagerCard"));
    pagerCard->setAttribute(Qt::WA_StyledBackground);
    pagerCard->setMinimumWidth(qRound(ScreenUnits::w(50)));
    auto* pagerRow = new QHBoxLayout(pagerCard);
    m_previous =
        chevron(QStringLiteral("‹"), QStringLiteral("previousPageButton"), QStringLiteral("Previous"), pagerCard);
    // goToPage ignores targets outside 0..pageCount()-1, so a click past either end changes
    // nothing.
    connect(m_previous, &QPushButton::clicked, this, [this] { goToPage(m_currentPage - 1); });
    m_pager = new QStackedWidget(pagerCard);
    m_pager->setObjectName(QStringLiteral("scribePager"));
    m_next = chevron(QStringLiteral("›"), QStringLiteral("nextPageButton"), QStringLiteral("Next"), pagerCard);
    connect(m_next, &QPushButton::clicked, this, [this] { goToPage(m_currentPage + 1); });
    pagerRow->addWidget(m_previous);
    pagerRow->addWidget(m_pager, 1);
    pagerRow->addWidget(m_next);
    bandRow->addWidget(pagerCard, 1);
    auto* features = new QVBoxLayout;
    // discribeCard is called once per kFeatures entry, in array order.
    for (const FeatureCard& feature : kFeatures)
        features->addWidget(discribeCard(feature, band));
    bandRow->addLayout(features, 1);
    column->addWidget(band, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* back =
        onboardingButton(QStringLiteral("Go Back"), QStringLiteral("goBackButton"), QStringLiteral("goBack"), this);
    connect(back, &QPushButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    buttons->addWidget(back);
    m_proceed =
        onboardingButton(QStringLiteral("Proceed"), QStringLiteral("proceedButton"), QStringLiteral("proceed"), this);
    // Only the route is pushed; the chosen index is not passed along.
    connect(m_proceed, &QPushButton::clicked, this,
            [this] { ContextExtension::navigationPush(this, QStringLiteral("pc_scribe_details_getting_screen")); });
    buttons->addWidget(m_proceed);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // The connection is made before FetchScribes is added so no state change from the fetch is
    // missed. The first render shows the spinner for any state other than ScribesLoaded.
    connect(m_bloc, &ScribeChoosingBloc::stateChanged, this, &PcScribeChoosingScreen::render);
    render();
    m_bloc->add(FetchScribes{});
}

// close is called while the bloc is still alive. As a child of this screen, it is deleted
// afterwards by QObject's destructor.
PcScribeChoosingScreen::~PcScribeChoosingScreen() {
    m_bloc->close();
}

// Any state that is not ScribesLoaded, such as loading or failure, shows only the spinner and
// leaves the pages untouched.
void PcScribeChoosingScreen::render() {
    const auto* loaded = std::get_if<ScribesLoaded>(&m_bloc->state());
    m_loader->setVisible(!loaded);
    m_content->setVisible(loaded != nullptr);
    if (!loaded)
        return;
    m_scribes = loaded->scribes;
    buildPages();
    updateControls();
}

// Old pages are removed and deleted together with their cards before m_cards is cleared, so no
// stale card pointer remains. Indexes are then paired: 5 scribes give pages {0,1}, {2,3} and {4},
// and 0 scribes give no pages.
void PcScribeChoosingScreen::buildPages() {
    while (m_pager->count() > 0) {
        QWidget* page = m_pager->widget(0);
        m_pager->removeWidget(page);
        delete page;
    }
    m_cards.clear();
    m_pages.clear();
    for (int i = 0; i < m_scribes.size(); i += 2) {
        QList<int> slice{i};
        if (i + 1 < m_scribes.size())
            slice.append(i + 1);
        m_pages.append(slice);
    }
    for (const QList<int>& slice : std::as_const(m_pages)) {
        auto* page = new QWidget(m_pager);
        page->setObjectName(QStringLiteral("scribePage"));
        auto* row = new QHBoxLayout(page);
        row->addStretch(1);
        // Cards are added in index order across pages, so m_cards ends up with card i at position
        // i. updateControls relies on this to match m_selected.
        for (const int index : slice) {
            row->addWidget(scribeCard(m_scribes.at(index), index));
            row->addStretch(1);
        }
        m_pager->addWidget(page);
    }
    // Every rebuild returns to the first page.
    m_currentPage = 0;
    if (m_pager->count() > 0)
        m_pager->setCurrentIndex(0);
}

// Each card captures its scribe index for toggle. The inner card, not the returned
// CustomCursorAnimatorWidget wrapper, is stored in m_cards, so the "selected" style is applied to
// the card itself.
QWidget* PcScribeChoosingScreen::scribeCard(const ScribeModel& scribe, int index) {
    auto* card = new ScribeCard([this, index] { toggle(index); }, nullptr);
    card->setObjectName(QStringLiteral("scribeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setProperty("role", QStringLiteral("scribeCard"));
    card->setFixedSize(qRound(ScreenUnits::w(18)), qRound(ScreenUnits::h(55)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 8);
    auto* photo = new NetworkImageLabel(card);
    photo->setObjectName(QStringLiteral("scribePhotoLabel"));
    photo->setFixedHeight(qRound(ScreenUnits::w(15)));
    // The photo loads only when pictureUrl yields a URL; otherwise the label stays blank.
    if (const std::optional<QUrl> url = pictureUrl(scribe.profile_picture))
        photo->load(*url);
    column->addWidget(photo);
    // The badge is a child of the photo placed at (8, 8) over the picture. It shows a 1-based
    // number, so index 0 reads "1".
    QLabel* badge = AppStyle::label(QString::number(index + 1), QStringLiteral("scribeNumberLabel"), photo,
                                    QStringLiteral("scribeBadge"));
    badge->move(8, 8);
    const auto text = [card](const QString& value, const QString& name, int size) {
        QLabel* label = onboardingLabel(value, name, size, QFont::Normal, card);
        label->setContentsMargins(10, 0, 10, 0);
        return label;
    };
    column->addWidget(text(scribe.name, QStringLiteral("scribeNameLabel"), 16));
    QLabel* specialty = text(scribe.speciality_name, QStringLiteral("scribeSpecialtyLabel"), 12);
    QFont italic = specialty->font();
    italic.setItalic(true);
    specialty->setFont(italic);
    column->addWidget(specialty);
    column->addWidget(text(QStringLiteral("🪪 ") + scribe.ehr_name, QStringLiteral("scribeEhrLabel"), 12));
    column->addStretch(1);
    m_cards.append(card);
    return new CustomCursorAnimatorWidget(card);
}

// Clicking the selected card clears the selection, and clicking another card moves it there.
// Either way the controls are refreshed.
void PcScribeChoosingScreen::toggle(int index) {
    if (m_selected == index)
        m_selected.reset();
    else
        m_selected = index;
    updateControls();
}

void PcScribeChoosingScreen::goToPage(int target) {
    if (target < 0 || target >= pageCount())
        return;
    m_currentPage = target;
    m_pager->setCurrentIndex(target);
    updateControls();
}

// For example, with 3 pages on page 2, Previous is enabled and Next is disabled. Proceed is
// enabled only while a scribe is selected. Comparing the empty optional with an index is false, so
// no card is styled as selected then.
void PcScribeChoosingScreen::updateControls() {
    m_previous->setEnabled(m_currentPage != 0);
    m_next->setEnabled(m_currentPage + 1 != pageCount());
    m_proceed->setEnabled(m_selected.has_value());
    for (int i = 0; i < m_cards.size(); ++i)
        AppStyle::setState(m_cards.at(i), "selected", m_selected == i);
}
