/*
 * Builds a clickable card for one appointment. The left column holds the name, date/time and visit
 * reason, followed by either an upload progress bar or an upload-failed note. The right column
 * holds a popup menu, a status icon and the visit type. Upload state is read from LocalDatas once,
 * at construction; after that only the progress bar keeps listening, through
 * UploadsWatch::changed. The card paints its own rounded body, raised with a shadow when m_read is
 * false, and emits tapped after a left press and release inside it.
 */
#include "Views/home/appointment_card.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_bar/home_images.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/date_extensions.h"
#include "Utils/kit_icons.h"
#include "Utils/logging.h"
#include "Utils/screen_units.h"
#include "Utils/spinning_icon.h"
#include "Utils/text_extensions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kStatusIconSize = 14;
// A full reason of at most 13 characters gets the 100-pixel tooltip box; a longer one gets 250.
constexpr int kNarrowTooltipChars = 13;
constexpr int kNarrowTooltipWidth = 100;
constexpr int kWideTooltipWidth = 250;
constexpr int kRadius = 6;
constexpr int kElevation = 5;
const QColor kPausedColor = QColor::fromRgba(0xFFFC7349);
const QString kUploadFailedText = QStringLiteral("Upload failed; it will be retried");

// A one-line label that cuts its text with an ellipsis; text() keeps the whole text.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // A minimum width of 0 lets the layout shrink the label below its text width; the paint event
    // then elides the text to fit.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        const QRect area = contentsRect();
        // Text wider than the contents rect is cut on the right with an ellipsis. Only the drawing
        // is shortened, so text() still holds the whole string.
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

QLabel* plainLabel(QLabel* label, const QString& objectName, const QString& text, int pixelSize, bool bold = false) {
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // Clamps the size to at least 1, so a computed size of 0 or less still yields a usable font.
    label->setFont(AppStyle::font(std::max(1, pixelSize), bold ? QFont::Bold : QFont::Normal));
    return label;
}

// Server text inside a rich-text tooltip, escaped, in a box of the given width.
QString boxedTooltip(const QString& text, int width) {
    // Escaping keeps server text from being read as markup in the rich-text tooltip; for example
    // "<b>" is shown literally.
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(width).arg(text.toHtmlEscaped());
}

QLabel* iconLabel(const QString& path, const QColor& color, const QString& key, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(KitIcons::tintedPixmap(path, color, QSize(kStatusIconSize, kStatusIconSize)));
    label->setFixedSize(kStatusIconSize, kStatusIconSize);
    label->setObjectName(QStringLiteral("cardStatusIcon"));
    // Tags the icon with its status, the same as the spinner branch in cardIcon does.
    label->setProperty("statusKey", key);
    return label;
}

} // namespace

AppointmentCard::AppointmentCard(AppointmentDetails appointment, QWidget* parent)
    : QFrame(parent)
    , m_appointment(std::move(appointment)) {
    setObjectName(QStringLiteral("appointmentCard"));
    setProperty("appointmentId", m_appointment.bookingappointment_id);
    setCursor(Qt::PointingHandCursor);

    m_stateKey = chooseStatus(m_appointment);
    // m_read is true when is_read equals "0". It selects the flat, tinted look with no elevation
    // inset.
    m_read = m_appointment.is_read == QLatin1String("0");
    const QStringList& uploading = getIt<LocalDatas>().uploadingIds;
    // Every id in the uploading list that matches sets m_uploading; a duplicate id only logs
    // again.
    for (const QString& id : uploading) {
        if (id != m_appointment.bookingappointment_id)
            continue;
        m_uploading = true;
        toLog(QStringLiteral("Spining reflected for => %1").arg(id));
    }

    // The session's name is considered only while uploading. Otherwise the patient name goes
    // through makeSmall, and an absent or empty result becomes "Unknown".
    const std::optional<QString> override = m_uploading ? nameOverride(m_appointment) : std::nullopt;
    QString name = override.value_or(DevDebugExtension::makeSmall(m_appointment.patient_name.value_or(QString())));
    if (name.isEmpty())
        name = QStringLiteral("Unknown");

    const QString day =
        m_appointment.booktime_date ? DateTypes::toDisplayDate(*m_appointment.booktime_date) : QString();
    // trimmed strips only the outer whitespace. For example, with no date and a start time of
    // "10:00", the text begins "| 10:00".
    const QString dateTime = QStringLiteral("%1 | %2 %3")
                                 .arg(day, m_appointment.start_time.value_or(QString()), m_appointment.aLength())
                                 .trimmed();
    // The label shows the reason shortened by makeSmall, while the tooltip below shows the full
    // text; both fall back to "Not Mentioned".
    const QString reason = m_appointment.reason_forvisit.isEmpty()
                               ? QStringLiteral("Not Mentioned")
                               : DevDebugExtension::makeSmall(m_appointment.reason_forvisit);
    const QString fullReason =
        m_appointment.reason_forvisit.isEmpty() ? QStringLiteral("Not Mentioned") : m_appointment.reason_forvisit;

    auto* nameLabel = plainLabel(new ElidedLabel(this), QStringLiteral("cardNameLabel"), name, 13, true);
    nameLabel->setToolTip(boxedTooltip(name, kWideTooltipWidth));
    auto* dateLabel = plainLabel(new ElidedLabel(this), QStringLiteral("cardDateTimeLabel"), dateTime,
                                 static_cast<int>(ScreenUnits::sp(10)));
    dateLabel->setProperty("role", QStringLiteral("caption"));
    auto* reasonLabel = plainLabel(new ElidedLabel(this), QStringLiteral("cardReasonLabel"), reason, 12);
    // The box width is chosen from the full reason, not from the shortened one shown on the card.
    const int tooltipWidth = fullReason.size() <= kNarrowTooltipChars ? kNarrowTooltipWidth : kWideTooltipWidth;
    reasonLabel->setProperty("tooltipBoxWidth", tooltipWidth);
    reasonLabel->setToolTip(boxedTooltip(fullReason, tooltipWidth));

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(nameLabel);
    left->addWidget(dateLabel);
    left->addWidget(reasonLabel);
    if (m_uploading) {
        // Follows the upload as it goes, without the list being rebuilt for each step.
        auto* progress = new QProgressBar(this);
        progress->setObjectName(QStringLiteral("cardUploadProgressBar"));
        progress->setRange(0, 100);
        progress->setTextVisible(false);
        progress->setFixedHeight(4);
        progress->setAccessibleName(QStringLiteral("Upload progress"));
        const QString id = m_appointment.bookingappointment_id;
        // An id with no entry reads as 0. The lambda captures the bar pointer and a copy of the
        // id.
        const auto follow = [progress, id] { progress->setValue(getIt<LocalDatas>().uploadPercent.value(id, 0)); };
        follow();
        // With the bar as the context object, the connection ends when the bar is destroyed.
        connect(&getIt<LocalDatas>().uploadsWatch(), &UploadsWatch::changed, progress, follow);
        left->addWidget(progress);
    } else if (getIt<LocalDatas>().failedUploadIds.contains(m_appointment.bookingappointment_id)) {
        auto* failed = plainLabel(new QLabel(this), QStringLiteral("cardUploadFailedLabel"), kUploadFailedText, 11);
        failed->setProperty("role", QStringLiteral("error"));
        left->addWidget(failed);
    }

    // Whatever string the menu passes back is re-emitted as menuChosen.
    auto* menu = new PopUpMenuWidget([this](const QString& value) { emit menuChosen(value); }, menuItems(m_appointment),
                                     {}, this);
    auto* visitType = plainLabel(new QLabel(this), QStringLiteral("cardVisitTypeLabel"),
                                 m_appointment.appreason_name.value_or(QString()), 11);
    visitType->setProperty("role", QStringLiteral("faded"));

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(menu, 0, Qt::AlignRight);
    // cardIcon returns nullptr for keys it does not know, and then no icon is added.
    if (QWidget* icon = cardIcon(isBusy() ? QStringLiteral("loading") : m_stateKey, this))
        right->addWidget(icon, 0, Qt::AlignRight);
    right->addWidget(visitType, 0, Qt::AlignRight);
    right->addStretch();

    auto* row = new QHBoxLayout(this);
    // Cards with m_read false keep kElevation pixels free on the right and bottom, where
    // paintEvent draws the shadow.
    row->setContentsMargins(12, 8, 8 + (m_read ? 0 : kElevation), 8 + (m_read ? 0 : kElevation));
    row->addLayout(left, 1);
    row->addLayout(right);
}

QList<PopUpMenuItem> AppointmentCard::menuItems(const AppointmentDetails& appointment) {
    const QColor primary = AppColors::primaryColor;
    const PopUpMenuItem deleteItem =
        PopUpMenuWidget::popupMenu(QStringLiteral("Delete"), QIcon(HomeImages::deleteBin), kPausedColor);
    // Any booking status other than "1" offers only Restore.
    if (appointment.booktime_status != QStringLiteral("1"))
        return {PopUpMenuWidget::popupMenu(QStringLiteral("Restore"), QIcon(HomeImages::restore), primary)};
    const QString key = chooseStatus(appointment);
    // Only the loading and completed states get the read and EHR entries; any other state gets
    // Delete alone.
    if (key != QLatin1String("loading") && key != QLatin1String("completed"))
        return {deleteItem};
    // When is_read is "0" the entry offered is "Unread", otherwise "Read".
    const bool read = appointment.is_read == QLatin1String("0");
    const PopUpMenuItem readItem =
        read ? PopUpMenuWidget::popupMenu(QStringLiteral("Unread"), QIcon(HomeImages::markUnread), primary)
             : PopUpMenuWidget::popupMenu(QStringLiteral("Read"), QIcon(HomeImages::markRead), primary);
    // An ehr_posted_status of "0" offers "Posted in EHR"; any other value offers "Unpost in EHR".
    const PopUpMenuItem ehrItem = PopUpMenuWidget::popupMenu(appointment.ehr_posted_status == QLatin1String("0")
                                                                 ? QStringLiteral("Posted in EHR")
                                                                 : QStringLiteral("Unpost in EHR"),
                                                             QIcon(HomeImages::send), primary);
    return {readItem, ehrItem, deleteItem};
}

// Returns a new widget owned by parent, or nullptr for any key not handled below.
QWidget* AppointmentCard::cardIcon(const QString& stateKey, QWidget* parent) {
    if (stateKey == QLatin1String("loading")) {
        auto* spinner = new SpinningIcon(parent);
        spinner->setObjectName(QStringLiteral("cardStatusIcon"));
        spinner->setProperty("statusKey", stateKey);
        return spinner;
    }
    if (stateKey == QLatin1String("paused"))
        return iconLabel(HomeImages::pause, kPausedColor, stateKey, parent);
    if (stateKey == QLatin1String("warning"))
        return iconLabel(HomeImages::warning, Qt::red, stateKey, parent);
    if (stateKey == QLatin1String("completed"))
        return iconLabel(HomeImages::verified, AppColors::greenIconColor, stateKey, parent);
    return nullptr;
}

std::optional<QString> AppointmentCard::nameOverride(const AppointmentDetails& appointment) {
    const std::optional<UploadAudioModel>& upload = getIt<LocalDatas>().uploadAudioModel;
    // Several uploads can run at once while the session holds only the latest; its name belongs on
    // its own appointment's card only.
    if (!upload || upload->appointment_id != appointment.bookingappointment_id || upload->patientName.isEmpty())
        return std::nullopt;
    return upload->patientName;
}

void AppointmentCard::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Matches the layout margin that the constructor added for cards with m_read false.
    const int inset = m_read ? 0 : kElevation;
    // The half-pixel inset keeps the 1-pixel outline on whole pixels inside the widget.
    QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5 - inset, -0.5 - inset);
    if (!m_read) {
        // A soft shadow below and to the right stands for the raised card.
        QColor shadow = palette().color(QPalette::Shadow);
        // Layers are drawn from farthest to nearest: step 5 has alpha 0.05 and step 1 has alpha
        // 0.25, each offset 0.6·step right and step down, and the alphas add up where layers
        // overlap.
        for (int step = kElevation; step > 0; --step) {
            shadow.setAlphaF(0.05f * static_cast<float>(kElevation - step + 1));
            QPainterPath path;
            path.addRoundedRect(body.translated(step * 0.6, step), kRadius, kRadius);
            painter.fillPath(path, shadow);
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(body, kRadius, kRadius);
    // The opaque base fill covers the parts of the shadow that lie under the body.
    painter.fillPath(shape, palette().color(QPalette::Base));
    // Cards with m_read true get a 10% window-text tint over the base colour.
    if (m_read) {
        QColor tint = palette().color(QPalette::WindowText);
        tint.setAlphaF(0.1f);
        painter.fillPath(shape, tint);
    }
    QColor edge = AppColors::primaryColor;
    edge.setAlphaF(0.4f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

void AppointmentCard::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the click.
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void AppointmentCard::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the release inside the card; releasing outside cancels it. tapped is emitted
    // after the base class has handled the release.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        emit tapped();
}
