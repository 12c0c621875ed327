#include "Utils/country_drop_down_widget.h"

#include "Services/build_config.h"
#include "Services/local_datas.h"
#include "Utils/app_colors.h"
#include "Utils/app_designs.h"
#include "Utils/network_image.h"
#include "Utils/screen_units.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>

namespace {

constexpr int kDialRole = Qt::UserRole;
constexpr int kFlagShownRole = Qt::UserRole + 1;
constexpr int kFlagWidth = 40;

QString emojiText(const CountryEntry& entry) {
    return entry.flag + QStringLiteral("  ") + entry.dialCode;
}

} // namespace

CountryEntry CountryEntry::fromJson(const QJsonObject& json) {
    return {json.value(QStringLiteral("code")).toString(), json.value(QStringLiteral("dial_code")).toString(),
            json.value(QStringLiteral("flag")).toString()};
}

CountryDropDownWidget::CountryDropDownWidget(std::function<void(const QString&)> onChanged,
                                             QList<CountryEntry> countries, std::optional<QString> selected,
                                             std::function<void(QWidget*)> decoration, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_combo(new QComboBox(this))
    , m_network(newImageNetwork(this)) {
    setObjectName(QStringLiteral("countryDropDown"));
    m_combo->setObjectName(QStringLiteral("countryCodeComboBox"));
    m_combo->setPlaceholderText(QStringLiteral("Country Code"));
    m_combo->setIconSize(QSize(kFlagWidth / 2, kFlagWidth / 3));
    // Only the hint's colour is the combo's own (a sheet cannot set it); every other role follows the
    // application's palette through a theme switch.
    QPalette hint;
    hint.setColor(QPalette::PlaceholderText, AppColors::primaryColor);
    m_combo->setPalette(hint);
    if (decoration)
        decoration(m_combo);
    else
        AppDesigns::inputDec(m_combo);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    const auto applyWidth = [this] { setFixedWidth(qRound(ScreenUnits::w(10))); };
    applyWidth();
    connect(&ScreenUnits::instance(), &ScreenUnits::changed, this, applyWidth);

    for (const CountryEntry& entry : countries) {
        m_combo->addItem(emojiText(entry), entry.dialCode);
        const int index = m_combo->count() - 1;
        m_combo->setItemData(index, QStringLiteral("emoji"), kFlagShownRole);
        loadFlag(index, entry.code);
    }
    // The first entry that carries the selected code shows it; none shows the hint.
    m_combo->setCurrentIndex(selected ? m_combo->findData(*selected, kDialRole) : -1);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_onChanged && index >= 0)
            m_onChanged(m_combo->itemData(index, kDialRole).toString());
    });
}

CountryDropDownWidget::~CountryDropDownWidget() = default;

QString CountryDropDownWidget::flagShownAt(int index) const {
    return m_combo->itemData(index, kFlagShownRole).toString();
}

void CountryDropDownWidget::loadFlag(int index, const QString& code) {
    static const QRegularExpression isoCode(QStringLiteral("^[a-z]{2}$"));
    const QString lower = code.toLower();
    QString base = BuildConfig::current().flagImageHost.toString();
    // Only a two-letter code becomes part of the address.
    if (base.isEmpty() || !isoCode.match(lower).hasMatch())
        return;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    fetchFlag(index, QUrl(base + QStringLiteral("w40/") + lower + QStringLiteral(".png")), true);
}

void CountryDropDownWidget::fetchFlag(int index, const QUrl& url, bool allowCache) {
    // A flag kept on disk is shown without asking the server, so a second drop-down, and the next run of
    // the app, fetch none of them again.
    QNetworkReply* reply = m_network->get(allowCache ? cacheFirstImageRequest(*m_network, url) : imageRequest(url));
    // The combo goes first when the widget closes; a reply that still finishes then changes nothing.
    QPointer<QComboBox> combo(m_combo);
    connect(reply, &QNetworkReply::finished, this, [this, combo, reply, index, url, allowCache] {
        reply->deleteLater();
        if (!combo)
            return;
        QPixmap flag;
        // A local folder of flags answers without an HTTP status.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool good = reply->error() == QNetworkReply::NoError && (!status.isValid() || status.toInt() == 200) &&
                          flag.loadFromData(reply->readAll(), "PNG");
        if (!good) {
            // Whatever was kept of a bad answer goes, so that the next drop-down asks again; a damaged
            // copy on disk is fetched afresh once.
            forgetImage(*m_network, url);
            if (allowCache && cameFromCache(*reply))
                fetchFlag(index, url, false);
            return;
        }
        combo->setItemIcon(index, QIcon(flag));
        combo->setItemText(index, combo->itemData(index, kDialRole).toString());
        combo->setItemData(index, QStringLiteral("image"), kFlagShownRole);
    });
}
