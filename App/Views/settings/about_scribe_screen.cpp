/*
 * AboutScribeScreen keeps a three-page stack: the loader, the no-scribe text and a page that holds
 * the card. Each show that does not come from the window system starts load. load fetches the
 * scribe detail, and if its request is still the newest, it replaces the card page's content with
 * a new ProfileCard or switches to the no-scribe page. ProfileCard lays out a round photo column
 * beside a grid of ProfileInfoItem, and each item re-cuts its one-line value to its current width.
 */
#include "Views/settings/about_scribe_screen.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Utils/app_style.h"
#include "Utils/network_image.h"
#include "Views/settings/tab_parts.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The radius of 80 gives a photo of 160 by 160.
constexpr int kPhotoRadius = 80;
constexpr int kLeftColumnWidth = 180;
constexpr int kColumnGap = 80;

// A label and its value; a one-line value is cut with an ellipsis, a several-lines value wraps.
class ProfileInfoItem : public QWidget {
public:
    // The full value is kept in m_value, so each resize cuts from the whole text and not from an
    // already shortened one.
    ProfileInfoItem(const QString& label, const QString& value, bool severalLines, const QString& name, QWidget* parent)
        : QWidget(parent)
        , m_value(value)
        , m_severalLines(severalLines) {
        setObjectName(name + QStringLiteral("Item"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        QLabel* title = AppStyle::label(label, name + QStringLiteral("TitleLabel"), this, QStringLiteral("faded"));
        title->setFont(AppStyle::font(13));
        column->addWidget(title);
        m_label = AppStyle::label(value, name + QStringLiteral("ValueLabel"), this);
        m_label->setFont(AppStyle::font(15, QFont::Bold));
        m_label->setWordWrap(severalLines);
        // A one-line value may be cut, so its full text is offered as a tooltip; wrapped values
        // need none.
        m_label->setToolTip(severalLines ? QString() : value);
        if (!severalLines)
            m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(m_label);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (!m_severalLines)
            m_label->setText(m_label->fontMetrics().elidedText(m_value, Qt::ElideRight, width()));
    }

private:
    QString m_value;
    bool m_severalLines;
    QLabel* m_label;
};

} // namespace

ProfileCard::ProfileCard(const ScribeDetail& detail, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("scribeProfileCard"));
    setAttribute(Qt::WA_StyledBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    // The shadow colour comes from the palette's shadow role.
    shadow->setColor(palette().color(QPalette::Shadow));
    setGraphicsEffect(shadow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(kColumnGap);

    auto* left = new QWidget(this);
    left->setFixedWidth(kLeftColumnWidth);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* photo = new NetworkImageLabel(left);
    photo->setObjectName(QStringLiteral("scribePhotoLabel"));
    photo->setAttribute(Qt::WA_StyledBackground);
    photo->setFixedSize(2 * kPhotoRadius, 2 * kPhotoRadius);
    // The mask is set after the fixed size, so the ellipse covers the full 160 by 160 and the
    // photo is drawn as a circle.
    photo->setMask(QRegion(photo->rect(), QRegion::Ellipse));
    photo->setAccessibleName(detail.name);
    photo->load(QUrl(detail.dispPicPath));
    leftColumn->addWidget(photo, 0, Qt::AlignHCenter);
    QLabel* name = AppStyle::label(detail.name, QStringLiteral("scribeNameLabel"), left);
    name->setFont(AppStyle::font(18, QFont::Bold));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    leftColumn->addWidget(name);
    QLabel* specialty =
        AppStyle::label(detail.speciality_name, QStringLiteral("scribeSpecialtyLabel"), left, QStringLiteral("faded"));
    specialty->setFont(AppStyle::font(14));
    specialty->setAlignment(Qt::AlignCenter);
    specialty->setWordWrap(true);
    leftColumn->addWidget(specialty);
    row->addWidget(left, 0, Qt::AlignTop);

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(24);
    // Every info item is parented to the card, so all of them are deleted along with it.
    const auto item = [this](const QString& label, const QString& value, bool severalLines, const QString& key) {
        return new ProfileInfoItem(label, value, severalLines, key, this);
    };
    right->addWidget(item(QStringLiteral("Name"), detail.name, false, QStringLiteral("scribeInfoName")), 0, 0);
    right->addWidget(item(QStringLiteral("Email"), detail.email, false, QStringLiteral("scribeInfoEmail")), 0, 1);
    right->addWidget(
        item(QStringLiteral("Specialty"), detail.speciality_name, true, QStringLiteral("scribeInfoSpecialty")), 1, 0);
    right->addWidget(item(QStringLiteral("EHR"), detail.ehr_name, true, QStringLiteral("scribeInfoEhr")), 1, 1);
    // Experience spans both columns of row 2, under the two pairs above it.
    right->addWidget(
        item(QStringLiteral("Experience"), detail.year_of_exp, true, QStringLiteral("scribeInfoExperience")), 2, 0, 1,
        2);
    right->setColumnStretch(0, 1);
    right->setColumnStretch(1, 1);
    // All three rows stretch equally, so the grid height is shared evenly.
    for (int r = 0; r < 3; ++r)
        right->setRowStretch(r, 1);
    row->addLayout(right, 1);
}

AboutScribeScreen::AboutScribeScreen(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("AboutScribeScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("scribeBody"));
    m_body->addWidget(tabLoader(QStringLiteral("scribeLoader"), m_body));
    // Page 1 shows the no-scribe text; load switches to it when no detail comes back.
    QLabel* none = AppStyle::label(QString(noScribeText), QStringLiteral("noScribeLabel"), m_body);
    none->setFont(AppStyle::font(20));
    none->setAlignment(Qt::AlignCenter);
    m_body->addWidget(none);
    m_cardPage = new QWidget(m_body);
    m_cardPage->setObjectName(QStringLiteral("scribeCardPage"));
    auto* cardColumn = new QVBoxLayout(m_cardPage);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setAlignment(Qt::AlignTop);
    m_body->addWidget(m_cardPage);
    outer->addWidget(m_body);
}

AboutScribeScreen::~AboutScribeScreen() = default;

void AboutScribeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored,
    // and these do not reload.
    if (!event->spontaneous())
        load();
}

QCoro::Task<> AboutScribeScreen::load() {
    QPointer<AboutScribeScreen> self(this);
    // Each load takes a new number. If the tab is shown twice before the first reply, only the
    // reply whose number still equals m_latest is drawn.
    const quint64 request = ++m_latest;
    m_body->setCurrentIndex(0);
    const std::optional<ScribeDetail> detail = co_await getIt<ApiServices>().getScribeDetail();
    // This also stops when the screen was destroyed during the await.
    if (!self || request != m_latest)
        co_return;
    // The previous card is deleted before the new result is drawn, even when that result is empty.
    while (QLayoutItem* item = m_cardPage->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // An empty result shows page 1 instead of a card.
    if (!detail) {
        m_body->setCurrentIndex(1);
        co_return;
    }
    // Page 2 holds the freshly built card.
    m_cardPage->layout()->addWidget(new ProfileCard(*detail, m_cardPage));
    m_body->setCurrentIndex(2);
}
