/*
 * Draws the passcode keypad and passes every key, clicked or typed, to a PasscodeLockController,
 * which owns the entry and its outcome. The controller's changed signal repaints the title, dots
 * and optional keys through render(), and its finished signal leaves through dismiss(), which
 * finishes the shared RouteCompletion the caller awaits. The screen is built hidden over its host
 * and must be shown with present(). An event filter on the host keeps it the host's size. If the
 * screen is destroyed before dismiss(), the destructor still finishes the completion, with an
 * empty value.
 */
#include "Views/app_lock/passcode_screen.h"

#include "Bloc/app_lock/passcode_lock_controller.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/user_messages.h"
#include "Utils/app_images.h"
#include "Utils/app_style.h"
#include "Utils/delays.h"
#include "Utils/kit_icons.h"
#include "Utils/navigator.h"
#include "Utils/screen_units.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The slide length is scaled by Delays; the other sizes are plain pixels, and the veil is black at
// alpha 51 of 255, about 20%.
constexpr auto kSlideDuration = 300ms;
constexpr int kKeySize = 68;
constexpr int kDotSize = 16;
constexpr int kDotGap = 18;
const QColor kVeil(0, 0, 0, 51);
const QString kBackspaceIcon = QStringLiteral(":/signin/backspace.svg");
const QString kFingerprintIcon = QStringLiteral(":/signin/fingerprint.svg");

} // namespace

// One dot per digit in the primary colour; the first `filled` are drawn solid.
class PasscodeDots : public QWidget {
public:
    PasscodeDots(int count, QWidget* parent)
        : QWidget(parent)
        , m_count(count) {
        setObjectName(QStringLiteral("passcodeDots"));
        // Each dot gets a cell of dot plus gap, so six digits give a 204 by 24 widget; a count of
        // zero or less still keeps one cell, so the size never collapses.
        setFixedSize(std::max(1, m_count) * (kDotSize + kDotGap), kDotSize + 8);
        setProperty("filled", 0);
    }

    void setFilled(int filled) {
        m_filled = filled;
        setProperty("filled", filled);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = palette().color(QPalette::Highlight);
        painter.setPen(QPen(color, 1.5));
        const int step = kDotSize + kDotGap;
        for (int i = 0; i < m_count; ++i) {
            // The half gap on each side centres a dot in its cell: the third dot (i = 2) starts at
            // x = 2 × 34 + 9 = 77.
            const QRectF dot(i * step + kDotGap / 2.0, 4, kDotSize, kDotSize);
            // Dots before m_filled are solid and the rest are outlines; a filled count above
            // m_count fills every dot.
            painter.setBrush(i < m_filled ? QBrush(color) : Qt::NoBrush);
            painter.drawEllipse(dot);
        }
    }

private:
    int m_count;
    int m_filled = 0;
};

PasscodeScreen::PasscodeScreen(QWidget* host, PasscodeLockRequest request)
    : QWidget(host)
    , m_controller(
          new PasscodeLockController(getIt<LocalAuthServices>(), getIt<UserMessages>(), std::move(request), this))
    , m_completion(std::make_shared<RouteCompletion>()) {
    setObjectName(QStringLiteral("passcodeScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The screen's background comes from paintEvent's veil, not the style sheet; the panel below
    // opts in so the style sheet can paint the card.
    setAttribute(Qt::WA_StyledBackground, false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("passcodePanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_panel, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(40, 32, 40, 32);
    column->setSpacing(24);

    m_title = new QLabel(m_panel);
    m_title->setObjectName(QStringLiteral("passcodeTitleLabel"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = LocalDatas::deviceFontStyle();
    titleFont.setPixelSize(qRound(ScreenUnits::sp(20)));
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    column->addWidget(m_title, 0, Qt::AlignHCenter);

    m_dots = new PasscodeDots(m_controller->digits(), m_panel);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);

    auto* keys = new QGridLayout;
    keys->setSpacing(16);
    QFont keyFont = LocalDatas::deviceFontStyle();
    keyFont.setPixelSize(26);
    auto makeButton = [this](const QString& name) {
        auto* button = new QToolButton(m_panel);
        button->setObjectName(name);
        button->setFixedSize(kKeySize, kKeySize);
        // Keys never take focus, so the keyboard stays on the screen itself and keyPressEvent sees
        // every key press.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(28, 28));
        QSizePolicy policy = button->sizePolicy();
        // Hidden keys keep their cell, so the grid does not shift when the delete, cancel or
        // device-owner key is hidden.
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        return button;
    };
    for (int digit = 0; digit <= 9; ++digit) {
        QToolButton* key = makeButton(QStringLiteral("passcodeDigit%1Button").arg(digit));
        key->setText(QString::number(digit));
        key->setFont(keyFont);
        key->setProperty("role", QStringLiteral("passcodeKey"));
        connect(key, &QToolButton::clicked, m_controller, [this, digit] { m_controller->typeDigit(digit); });
        // Phone layout: digit d from 1 to 9 goes to row (d − 1) / 3, column (d − 1) % 3, so 5
        // lands at row 1, column 1, and 0 sits in the middle of the fourth row.
        if (digit == 0)
            keys->addWidget(key, 3, 1);
        else
            keys->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }

    m_custom = makeButton(QStringLiteral("passcodeCustomButton"));
    m_custom->setProperty("role", QStringLiteral("passcodePlain"));
    // The device owner's unlock, on the lock screen only.
    if (m_controller->offersDeviceOwner()) {
        // The lambda captures the button pointer and the icon by value and redraws the icon in the
        // button's current WindowText colour.
        QToolButton* customButton = m_custom;
        const QIcon customIcon(kFingerprintIcon);
        AppStyle::followPalette(customButton, [customButton, customIcon] {
            customButton->setIcon(
                KitIcons::recoloured(customIcon, customButton->palette().color(QPalette::WindowText), QSize(28, 28)));
        });
    }
    m_custom->setToolTip(QStringLiteral("Unlock as the device owner"));
    m_custom->setVisible(m_controller->offersDeviceOwner());
    connect(m_custom, &QToolButton::clicked, m_controller, &PasscodeLockController::unlockByDeviceOwner);
    keys->addWidget(m_custom, 3, 0);

    // Delete and cancel share the cell right of the 0.
    m_delete = makeButton(QStringLiteral("passcodeDeleteButton"));
    m_delete->setProperty("role", QStringLiteral("passcodePlain"));
    QToolButton* deleteButton = m_delete;
    AppStyle::followPalette(deleteButton, [deleteButton] {
        deleteButton->setIcon(
            KitIcons::tinted(kBackspaceIcon, deleteButton->palette().color(QPalette::WindowText), QSize(28, 28)));
    });
    m_delete->setToolTip(QStringLiteral("Delete"));
    connect(m_delete, &QToolButton::clicked, m_controller, &PasscodeLockController::deleteDigit);
    keys->addWidget(m_delete, 3, 2);
    m_cancel = makeButton(QStringLiteral("passcodeCancelButton"));
    m_cancel->setProperty("role", QStringLiteral("passcodePlain"));
    QToolButton* cancelButton = m_cancel;
    AppStyle::followPalette(cancelButton, [cancelButton] {
        cancelButton->setIcon(
            KitIcons::tinted(AppImages::close, cancelButton->palette().color(QPalette::WindowText), QSize(28, 28)));
    });
    m_cancel->setToolTip(QStringLiteral("Cancel"));
    connect(m_cancel, &QToolButton::clicked, m_controller, &PasscodeLockController::cancel);
    // Cancel goes into the same cell as delete; render() sets the visibility of each separately:
    // delete while digits are entered, cancel while the controller offers it.
    keys->addWidget(m_cancel, 3, 2);
    column->addLayout(keys);

    connect(m_controller, &PasscodeLockController::changed, this, &PasscodeScreen::render);
    // The controller's bool reaches dismiss() as a QVariant, so the awaiting code reads true or
    // false.
    connect(m_controller, &PasscodeLockController::finished, this, [this](bool result) { dismiss(result); });
    host->installEventFilter(this);
    // render() fills the title, dots and keys before the first show; the screen then stays hidden
    // until present().
    render();
    hide();
}

PasscodeScreen::~PasscodeScreen() {
    // Gone with its window: whoever waits is released without a value.
    m_completion->finish({});
}

void PasscodeScreen::present() {
    setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(static_cast<int>(Delays::scaled(kSlideDuration).count()));
    // The screen starts one host height below and eases up to the top, e.g. from y = 800 to 0 in a
    // window 800 pixels tall.
    slide->setStartValue(QPoint(0, parentWidget()->height()));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // The animation deletes itself when it stops; as a child of the screen, it also goes with the
    // screen.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void PasscodeScreen::dismiss(const QVariant& result) {
    // Because of this guard, later calls return at once, so dismiss() finishes the completion at
    // most once.
    if (m_leaving)
        return;
    m_leaving = true;
    m_controller->setBusy(true);
    hide();
    // Deletion is deferred, so a call that comes from the controller's finished signal returns
    // before the controller, a child of this screen, is destroyed.
    deleteLater();
    // The awaiting code resumes only once the screen is hidden and scheduled for deletion.
    m_completion->finish(result);
}

QString PasscodeScreen::title() const {
    return m_title->text();
}

int PasscodeScreen::enteredDigits() const {
    return m_controller->entered();
}

void PasscodeScreen::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Qt's digit key codes are consecutive, so Key_7 minus Key_0 gives 7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        m_controller->typeDigit(key - Qt::Key_0);
    else if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        m_controller->deleteDigit();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        m_controller->confirm();
    else if (key == Qt::Key_Escape)
        m_controller->cancel();
    // Nothing reaches the screen beneath.
    event->accept();
}

void PasscodeScreen::mousePressEvent(QMouseEvent* event) {
    // Clicks on the veil stop here, and each click brings the focus back to the screen for typing.
    event->accept();
    setFocus(Qt::MouseFocusReason);
}

void PasscodeScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kVeil);
}

bool PasscodeScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

bool PasscodeScreen::focusNextPrevChild(bool) {
    // Tab never leaves the keypad for the page beneath.
    return true;
}

void PasscodeScreen::render() {
    m_title->setText(m_controller->title());
    m_dots->setFilled(m_controller->entered());
    m_delete->setVisible(m_controller->entered() > 0);
    m_cancel->setVisible(m_controller->offersCancel());
}

void PasscodeScreen::relayout() {
    resize(parentWidget()->size());
}
