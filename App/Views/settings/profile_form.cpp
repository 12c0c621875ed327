/*
 * Builds the profile editing form: an avatar with change and remove buttons, the name, specialty
 * and practice fields, a contact row with dial code and phone verification, address fields and a
 * signature. Fields are filled once from the session's user info. Edits to the name, title,
 * specialty and practice rewrite the matching part of the signature through
 * profile_rules::changeSign. Phone verification runs through an OtpBloc: mobile edits, the verify
 * link, the last code box and the resend timer post events, and renderOtp redraws from its state.
 * save checks the form, builds a SaveUserInfo with the picture to send and calls updateBasicInfo,
 * while dataChanged tells the DetailsBloc after a removal or a save attempt.
 */
#include "Views/settings/profile_form.h"

#include "Bloc/otp/otp_bloc.h"
#include "Bloc/settings/profile_rules.h"
#include "Bloc/theme/details_bloc.h"
#include "Services/api_services.h"
#include "Services/dio_services.h"
#include "Services/file_picker_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_bar/home_images.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/country_drop_down_widget.h"
#include "Utils/country_list.h"
#include "Utils/decorated_text_field.h"
#include "Utils/delays.h"
#include "Utils/expiry_timer.h"
#include "Utils/gradient_button.h"
#include "Utils/kit_icons.h"
#include "Utils/logging.h"
#include "Utils/network_image.h"
#include "Utils/screen_units.h"
#include "Utils/spinning_icon.h"
#include "Views/settings/settings_widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// resizeEvent puts the avatar beside the fields at this width or more, and above them when the
// form is narrower.
constexpr int kWideWindow = 700;
constexpr int kAvatarSize = 200;
constexpr int kTextPx = 16;
constexpr int kCodeBoxWidth = 50;
// Number of one-digit boxes; the code sent with VerifyOTP is their texts joined in order.
constexpr int kCodeLength = 5;
// Handed to the ExpiryTimer that owns the Resend button.
constexpr int kResendSeconds = 120;
// Cap on typed length for city and state; kZipLength caps the ZIP in the same way.
constexpr int kPlaceLength = 10;
constexpr int kZipLength = 6;
constexpr int kSignatureLines = 5;
constexpr std::chrono::milliseconds kVerifiedDelay{1000};

const QString kCouldNotSave = QStringLiteral("Could not save profile");

// Only ASCII letters and the plain space pass, so digits, accented letters, hyphens and tabs are
// refused in the name and practice fields.
bool isLetterOrBlank(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u' ';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// QChar::isSpace accepts any Unicode whitespace, so a ZIP may hold tabs or other spaces as well as
// ' '.
bool isDigitOrSpace(QChar c) {
    return isDigit(c) || c.isSpace();
}

// Keeps every character, so a TypingLimit built with it enforces only the length.
bool anyChar(QChar) {
    return true;
}

// Limits what the user types: characters `keep` refuses never land, and typing stops at `maxLength`
// (0: no limit). A longer stored value is still shown whole and can be shortened.
class TypingLimit : public QObject {
public:
    // The line edit becomes the parent, so the limiter is deleted with its field and the bare
    // `new` at each call site needs no owner.
    TypingLimit(QLineEdit* line, bool (*keep)(QChar), int maxLength)
        : QObject(line)
        , m_line(line)
        , m_keep(keep)
        , m_maxLength(maxLength) {
        line->installEventFilter(this);
        // textEdited is emitted for user edits only, including paste and drop that the key filter
        // never sees; refused characters are stripped from the result here, and setText does not
        // emit textEdited again.
        connect(line, &QLineEdit::textEdited, this, [this](const QString& typed) {
            QString kept;
            for (QChar c : typed)
                if (m_keep(c))
                    kept += c;
            if (kept != typed)
                m_line->setText(kept);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_line || event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Empty or unprintable key texts (arrows, backspace, shortcuts) pass through, so editing
        // keys keep working at full length.
        if (typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        for (QChar c : typed)
            if (!m_keep(c))
                return true;
        // Length after the press is the current length, minus the selection it replaces, plus the
        // typed text. With "12345" and "45" selected, typing "6" gives 5 - 2 + 1 = 4 and passes
        // the ZIP cap of 6; with "123456" and no selection, "7" gives 7 and is refused.
        const int after = m_line->text().size() - m_line->selectedText().size() + typed.size();
        return m_maxLength > 0 && after > m_maxLength;
    }

private:
    QLineEdit* m_line;
    bool (*m_keep)(QChar);
    int m_maxLength;
};

DecoratedTextField* textField(const QString& name, const QString& label, FieldValidator validator, QWidget* parent,
                              int lines = 1, bool readOnly = false) {
    DecoratedTextFieldOptions options;
    options.name = name;
    options.label = label;
    options.validator = std::move(validator);
    options.lines = lines;
    options.readOnly = readOnly;
    // More than one line switches the field to the multiline keyboard kind; the signature is the
    // only caller that asks for it.
    options.keyboard = lines > 1 ? KeyboardKind::Multiline : KeyboardKind::Text;
    return new DecoratedTextField(std::move(options), parent);
}

QComboBox* dropDown(const QString& hint, const QString& name, const QStringList& options, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->setAccessibleName(hint);
    box->addItems(options);
    // Nothing is selected at first, so the placeholder hint shows until the user chooses or
    // bindFunction sets an index.
    box->setCurrentIndex(-1);
    return box;
}

QPixmap defaultPicture() {
    return QIcon(HomeImages::accountIcon).pixmap(kAvatarSize, kAvatarSize);
}

} // namespace

ProfileForm::ProfileForm(QWidget* parent)
    : QWidget(parent)
    , m_userInfo(getIt<LocalDatas>().userInfo) {
    setObjectName(QStringLiteral("ProfileForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("profileFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* main = new QBoxLayout(QBoxLayout::LeftToRight, content);
    // Insets scale with ScreenUnits::sp; the spacing between the avatar and the fields stays
    // fixed.
    const int inset = qRound(ScreenUnits::sp(20));
    main->setContentsMargins(inset, inset, inset, inset);
    main->setSpacing(24);
    QWidget* avatar = buildAvatar();
    avatar->setParent(content);
    main->addWidget(avatar, 0, Qt::AlignTop | Qt::AlignHCenter);
    QWidget* fields = buildFields();
    fields->setParent(content);
    main->addWidget(fields, 1);
    // Kept so that resizeEvent can change the direction later.
    m_mainLayout = main;
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Binding runs after every widget and m_otp exist. setText does not emit textEdited, so
    // filling the fields neither rewrites the signature nor posts CheckNumberChange.
    bindFunction();
    renderAvatar();
    connect(m_otp, &OtpBloc::stateChanged, this, &ProfileForm::renderOtp);
    // One drawing from the bloc's starting state sets the mobile field's read-only state, the
    // verify link, the progress row and the code block.
    renderOtp();
}

ProfileForm::~ProfileForm() {
    // Closes the OtpBloc before the QObject base deletes it as a child.
    m_otp->close();
}

// bindFunction finds the stored title by its index in this same list, so the order must match the
// items in the title box.
QStringList ProfileForm::titles() {
    return {QStringLiteral("Dr"), QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Ms")};
}

void ProfileForm::mousePressEvent(QMouseEvent* event) {
    // A click on empty form space takes focus from whatever field holds it.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void ProfileForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Recomputed on every resize, so the form re-flows as the window crosses kWideWindow in either
    // direction.
    m_mainLayout->setDirection(width() >= kWideWindow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QWidget* ProfileForm::buildAvatar() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("profileAvatar"));
    box->setFixedSize(kAvatarSize, kAvatarSize);
    // m_avatar holds the default or picked picture and m_networkAvatar lies over it at the same
    // geometry for the stored one; the tool buttons, made later, sit above both.
    m_avatar = new QLabel(box);
    m_avatar->setObjectName(QStringLiteral("avatarImageLabel"));
    m_avatar->setGeometry(0, 0, kAvatarSize, kAvatarSize);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setScaledContents(true);
    AppStyle::setRole(m_avatar, QStringLiteral("profileAvatar"));
    m_networkAvatar = new NetworkImageLabel(box);
    m_networkAvatar->setObjectName(QStringLiteral("avatarNetworkImage"));
    m_networkAvatar->setGeometry(0, 0, kAvatarSize, kAvatarSize);
    connect(m_networkAvatar, &NetworkImageLabel::pictureArrived, this, [this] {
        // A picture that arrives late does not relabel the avatar once the user has picked a local
        // one.
        if (!m_pickedPicture)
            m_avatar->setProperty("source", QStringLiteral("network"));
    });

    auto* edit = new QToolButton(box);
    edit->setObjectName(QStringLiteral("editPictureButton"));
    edit->setIcon(KitIcons::tinted(SettingsImages::edit, AppColors::primaryColor));
    edit->setToolTip(QStringLiteral("Change picture"));
    edit->setAccessibleName(QStringLiteral("Change picture"));
    edit->setCursor(Qt::PointingHandCursor);
    edit->move(kAvatarSize - 36, kAvatarSize - 36);
    connect(edit, &QToolButton::clicked, this, [this] {
        // The task is dropped and the coroutine runs on; it checks with a QPointer that the form
        // still exists after each wait.
        auto task = pickPicture();
        Q_UNUSED(task);
    });
    auto* remove = new QToolButton(box);
    remove->setObjectName(QStringLiteral("deletePictureButton"));
    remove->setIcon(KitIcons::tinted(HomeImages::deleteBin, AppColors::primaryColor));
    remove->setToolTip(QStringLiteral("Remove picture"));
    remove->setAccessibleName(QStringLiteral("Remove picture"));
    remove->setCursor(Qt::PointingHandCursor);
    // Remove sits at the top right corner, edit at the bottom right.
    remove->move(kAvatarSize - 36, 4);
    connect(remove, &QToolButton::clicked, this, [this] {
        auto task = removePicture();
        Q_UNUSED(task);
    });
    return box;
}

QWidget* ProfileForm::buildFields() {
    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* nameRow = new QHBoxLayout;
    m_titleBox = dropDown(QStringLiteral("Title"), QStringLiteral("titleComboBox"), titles(), fields);
    m_titleBox->setMinimumWidth(qRound(ScreenUnits::w(10)));
    // activated is emitted only for the user's choice, so the index bindFunction sets does not
    // touch the signature.
    connect(m_titleBox, &QComboBox::activated, this, [this](int index) { chooseTitle(m_titleBox->itemText(index)); });
    nameRow->addWidget(m_titleBox, 0, Qt::AlignTop);
    m_name = textField(
        QStringLiteral("name"), QStringLiteral("Name"),
        [](const QString& text) { return Validators::validateName(text, QStringLiteral("Doctor Name")); }, fields);
    // Name takes letters and spaces with no length cap.
    new TypingLimit(m_name->lineEdit(), &isLetterOrBlank, 0);
    // After the typing limit has had its say: the line's text, not the typed one.
    connect(m_name->lineEdit(), &QLineEdit::textEdited, this, [this] { changeSign(1, m_name->text()); });
    nameRow->addWidget(m_name, 1);
    column->addLayout(nameRow);

    // Names are de-duplicated in order of first appearance; entries without a name are skipped.
    QStringList specialtyNames;
    for (const Speciality& speciality : getIt<LocalDatas>().specialities)
        if (speciality.speciality_name && !specialtyNames.contains(*speciality.speciality_name))
            specialtyNames.append(*speciality.speciality_name);
    m_specialtyBox = dropDown(QStringLiteral("Specialty"), QStringLiteral("specialtyComboBox"), specialtyNames, fields);
    connect(m_specialtyBox, &QComboBox::activated, this,
            [this](int index) { chooseSpecialty(m_specialtyBox->itemText(index)); });
    column->addWidget(m_specialtyBox);

    m_practice = textField(
        QStringLiteral("practiceName"), QStringLiteral("Practice Name"),
        [](const QString& text) { return Validators::validateName(text, QStringLiteral("Practice Name"), true); },
        fields);
    new TypingLimit(m_practice->lineEdit(), &isLetterOrBlank, 0);
    // Part 3 of the signature is the practice name; the name is part 1 and the specialty part 2.
    connect(m_practice->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { changeSign(3, text); });
    column->addWidget(m_practice);

    // Builds m_mobile and m_otp, which the form registration below and the constructor's connect
    // need.
    column->addWidget(buildContactRow(fields));
    // Hidden until renderOtp finds a code sent.
    m_codeBlock = buildCodeBlock(fields);
    column->addWidget(m_codeBlock);

    auto* addressRow = new QHBoxLayout;
    m_address1 =
        textField(QStringLiteral("address1"), QStringLiteral("Address 1"), &profile_rules::validateAddress, fields);
    m_address2 =
        textField(QStringLiteral("address2"), QStringLiteral("Address 2"), &profile_rules::validateAddress, fields);
    addressRow->addWidget(m_address1, 1);
    addressRow->addWidget(m_address2, 1);
    column->addLayout(addressRow);

    auto* placeRow = new QHBoxLayout;
    m_city = textField(QStringLiteral("city"), QStringLiteral("City"), &profile_rules::validateCity, fields);
    new TypingLimit(m_city->lineEdit(), &anyChar, kPlaceLength);
    m_city->setMinimumWidth(qRound(ScreenUnits::w(10)));
    m_state = textField(QStringLiteral("state"), QStringLiteral("State"), &profile_rules::validateState, fields);
    new TypingLimit(m_state->lineEdit(), &anyChar, kPlaceLength);
    m_state->setMinimumWidth(qRound(ScreenUnits::w(25) * 0.5));
    m_zip = textField(QStringLiteral("zip"), QStringLiteral("ZIP"), &profile_rules::validateZip, fields);
    new TypingLimit(m_zip->lineEdit(), &isDigitOrSpace, kZipLength);
    // City, state and ZIP share the row's extra width in the ratio 1:2:3.
    placeRow->addWidget(m_city, 1);
    placeRow->addWidget(m_state, 2);
    placeRow->addWidget(m_zip, 3);
    column->addLayout(placeRow);

    m_signature = textField(QStringLiteral("signature"), QStringLiteral("Signature"), &profile_rules::validateSignature,
                            fields, kSignatureLines);
    column->addWidget(m_signature);

    column->addWidget(settingsSaveButton(
                          QStringLiteral("profileSaveButton"),
                          [this] {
                              auto task = save();
                              Q_UNUSED(task);
                          },
                          fields),
                      0, Qt::AlignHCenter);
    column->addStretch(1);

    // Each editable text field is registered so that m_form.validate() in save covers it; the
    // read-only e-mail field is left out.
    for (DecoratedTextField* field :
         {m_name, m_practice, m_mobile, m_address1, m_address2, m_city, m_state, m_zip, m_signature})
        m_form.add(field, field);
    return fields;
}

QWidget* ProfileForm::buildContactRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Read-only with no validator: the e-mail is shown and sent back but cannot be edited here.
    m_email = textField(QStringLiteral("email"), QStringLiteral("E-mail"), {}, row, 1, true);
    layout->addWidget(m_email, 2, Qt::AlignTop);

    // Starts from the stored dial code, or unset without user info; the drop-down's callback
    // overwrites it on every choice.
    m_dialCode = m_userInfo ? m_userInfo->country_code : std::nullopt;
    auto* countryColumn = new QVBoxLayout;
    countryColumn->addWidget(
        settingsLabel(QStringLiteral("Country Code"), QStringLiteral("countryCodeTitleLabel"), kTextPx, row));
    // A new country only updates m_dialCode; it posts nothing to the OtpBloc, so the verify link
    // changes only on the next mobile edit.
    auto* country = new CountryDropDownWidget([this](const QString& dial) { m_dialCode = dial; },
                                              countryDropDownEntries(), m_dialCode, {}, row);
    country->setObjectName(QStringLiteral("countryCodeDropDown"));
    countryColumn->addWidget(country);
    countryColumn->addStretch(1);
    layout->addLayout(countryColumn);

    auto* mobileColumn = new QVBoxLayout;
    m_mobile = textField(QStringLiteral("mobileNumber"), QStringLiteral("Mobile Number"),
                         &Validators::phoneNumberValidation, row);
    m_mobile->setMinimumWidth(qRound(ScreenUnits::w(20)));
    new TypingLimit(m_mobile->lineEdit(), &isDigit, 0);
    // Each edit posts the current pair so the bloc can compare it with the verified one; an unset
    // dial code goes as an empty string.
    connect(m_mobile->lineEdit(), &QLineEdit::textEdited, this, [this] {
        m_otp->add(CheckNumberChange{{}, m_dialCode.value_or(QString()), m_mobile->text()});
    });
    mobileColumn->addWidget(m_mobile);
    m_verifyLink = new QPushButton(QStringLiteral("Verify Phone Number"), row);
    m_verifyLink->setObjectName(QStringLiteral("verifyPhoneButton"));
    m_verifyLink->setFlat(true);
    m_verifyLink->setCursor(Qt::PointingHandCursor);
    AppStyle::setRole(m_verifyLink, QStringLiteral("accentLink"));
    connect(m_verifyLink, &QPushButton::clicked, this, &ProfileForm::sendCode);
    mobileColumn->addWidget(m_verifyLink, 0, Qt::AlignRight);
    // A label and spinner shown only while the bloc is in OtpLoader.
    m_progress = new QWidget(row);
    m_progress->setObjectName(QStringLiteral("otpProgress"));
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(
        settingsLabel(QStringLiteral("Progressing  "), QStringLiteral("otpProgressLabel"), kTextPx, m_progress));
    progressRow->addWidget(new SpinningIcon(m_progress));
    mobileColumn->addWidget(m_progress, 0, Qt::AlignRight);
    mobileColumn->addStretch(1);
    layout->addLayout(mobileColumn, 1);

    // The verified pair is the stored one, whatever dial code the drop-down shows.
    m_otp = new OtpBloc(m_dialCode.value_or(QString()), m_userInfo ? m_userInfo->mobile.value_or(QString()) : QString(),
                        this);
    return row;
}

QWidget* ProfileForm::buildCodeBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("otpCodeBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(settingsLabel(QStringLiteral("Enter Verification Code"),
                                    QStringLiteral("enterVerificationCodeLabel"), kTextPx, block));
    header->addStretch(1);
    header->setObjectName(QStringLiteral("otpHeaderRow"));
    column->addLayout(header);
    auto* boxes = new QHBoxLayout;
    boxes->addStretch(1);
    // Each box takes at most one character, and the validator lets only a digit or nothing in.
    for (int i = 0; i < kCodeLength; ++i) {
        auto* box = new QLineEdit(block);
        box->setObjectName(QStringLiteral("otpDigitLineEdit"));
        box->setAccessibleName(QStringLiteral("Code digit %1").arg(i + 1));
        box->setFixedWidth(kCodeBoxWidth);
        box->setMaxLength(1);
        box->setAlignment(Qt::AlignCenter);
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), box));
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { codeBoxEdited(i, text); });
        // Only Return in the last box posts VerifyOTP. The code is all boxes joined, so with any
        // box empty it is shorter than kCodeLength.
        if (i == kCodeLength - 1) {
            connect(box, &QLineEdit::returnPressed, this, [this] {
                QString code;
                for (QLineEdit* digit : std::as_const(m_codeBoxes))
                    code += digit->text();
                m_otp->add(VerifyOTP{{}, m_dialCode.value_or(QString()), m_mobile->text(), code});
            });
        }
        m_codeBoxes.append(box);
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    column->addLayout(boxes);
    block->hide();
    return block;
}

// A digit moves focus forward and a cleared box moves it back. A digit in box 2 focuses box 3,
// clearing box 2 focuses box 1, and a digit in the last box keeps focus there.
void ProfileForm::codeBoxEdited(int index, const QString& text) {
    if (!text.isEmpty() && index < kCodeLength - 1)
        m_codeBoxes.at(index + 1)->setFocus();
    else if (text.isEmpty() && index > 0)
        m_codeBoxes.at(index - 1)->setFocus();
}

void ProfileForm::bindFunction() {
    // Without user info every field stays empty, title and specialty stay unset and no signature
    // is made.
    if (!m_userInfo)
        return;
    const UserInfo& info = *m_userInfo;
    // First and last name are joined by a space, so with neither stored the field holds a single
    // space.
    m_name->setText(info.f_name.value_or(QString()) + QLatin1Char(' ') + info.l_name.value_or(QString()));
    m_practice->setText(info.practice_name.value_or(QString()));
    m_mobile->setText(info.mobile.value_or(QString()));
    m_email->setText(info.email.value_or(QString()));
    m_address1->setText(info.adr1.value_or(QString()));
    m_address2->setText(info.adr2.value_or(QString()));
    m_city->setText(info.city.value_or(QString()));
    m_state->setText(info.state.value_or(QString()));
    m_zip->setText(info.zip);
    if (info.specialty_name && !info.specialty_name->isEmpty())
        m_specialty = info.specialty_name;
    m_title = profile_rules::titleChoice(info.title);
    m_titleBox->setCurrentIndex(m_title ? titles().indexOf(*m_title) : -1);
    // findText gives -1 for a name missing from the list, so the box can show nothing while
    // m_specialty is still set and used by save.
    m_specialtyBox->setCurrentIndex(m_specialty ? m_specialtyBox->findText(*m_specialty) : -1);
    if (info.provider_signature && !info.provider_signature->isEmpty())
        m_signature->setText(profile_rules::storedSignature(*info.provider_signature));
    else
        m_signature->setText(profile_rules::defaultSignature(info.title.value_or(QString()), m_name->text(),
                                                             m_specialty.value_or(QString()), m_practice->text()));
}

void ProfileForm::changeSign(int index, const QString& text, bool isTitle) {
    const QString before = m_signature->text();
    const QString after = profile_rules::changeSign(before, index, text, isTitle);
    // Setting the text only on a real change leaves the signature's cursor and edit state alone
    // for no-op rewrites.
    if (after != before)
        m_signature->setText(after);
}

void ProfileForm::chooseTitle(const QString& title) {
    // The signature is rewritten before m_title takes the new title.
    changeSign(1, title, true);
    m_title = title;
}

void ProfileForm::chooseSpecialty(const QString& specialty) {
    changeSign(2, specialty);
    m_specialty = specialty;
}

void ProfileForm::renderAvatar() {
    // A picked local picture wins over both the stored and the default one, and the network label
    // is hidden.
    if (m_pickedPicture) {
        m_networkAvatar->hide();
        m_avatar->setPixmap(QPixmap(*m_pickedPicture));
        m_avatar->setProperty("source", QStringLiteral("picked"));
        return;
    }
    // The default goes underneath first; with a stored path the network label shows over it, and
    // pictureArrived marks the source once the picture loads.
    m_avatar->setPixmap(defaultPicture());
    m_avatar->setProperty("source", QStringLiteral("default"));
    const std::optional<QString> stored = m_userInfo ? m_userInfo->profileImagePath : std::nullopt;
    if (stored && !stored->isEmpty()) {
        // The old image is cleared so that a previous picture does not show while the new one
        // loads.
        m_networkAvatar->clear();
        m_networkAvatar->show();
        m_networkAvatar->load(QUrl(*stored));
    } else {
        m_networkAvatar->hide();
    }
}

void ProfileForm::renderOtp() {
    const OtpState& state = m_otp->state();
    // The number can be edited only in OtpInitial or NumberChanged; while sending, entering a code
    // or verified it is read-only.
    const bool editable = std::holds_alternative<OtpInitial>(state) || std::holds_alternative<NumberChanged>(state);
    m_mobile->lineEdit()->setReadOnly(!editable);
    m_verifyLink->setVisible(std::holds_alternative<NumberChanged>(state));
    m_progress->setVisible(std::holds_alternative<OtpLoader>(state));
    const bool codeShown = std::holds_alternative<OtpSent>(state) || std::holds_alternative<OtpWrong>(state);
    // m_codeShown holds the previous drawing, so a timer is made only when the block first
    // appears; OtpWrong after OtpSent keeps the running countdown. Deleting a null m_expiry on the
    // first send does nothing.
    if (codeShown && !m_codeShown) {
        // A fresh countdown for each code sent.
        delete m_expiry;
        auto* resend = new QPushButton(QStringLiteral("Resend"));
        resend->setObjectName(QStringLiteral("resendCodeButton"));
        AppStyle::setRole(resend, QStringLiteral("filled"));
        m_expiry = new ExpiryTimer(
            resend, kResendSeconds,
            [this] {
                toLog(QStringLiteral("Resend Tapped "));
                // Resend posts SendOTP directly, without the empty dial code check that sendCode
                // makes.
                m_otp->add(SendOTP{{}, m_dialCode.value_or(QString()), m_mobile->text()});
            },
            m_codeBlock);
        m_expiry->setObjectName(QStringLiteral("otpExpiryTimer"));
        // The header row is found by the object name given in buildCodeBlock, and the timer goes
        // at its right end.
        if (auto* header = m_codeBlock->findChild<QHBoxLayout*>(QStringLiteral("otpHeaderRow")))
            header->addWidget(m_expiry);
    }
    m_codeShown = codeShown;
    m_codeBlock->setVisible(codeShown);
    if (std::holds_alternative<OtpDone>(state)) {
        // On OtpDone the digits are cleared and the success message follows after kVerifiedDelay.
        for (QLineEdit* box : std::as_const(m_codeBoxes))
            box->clear();
        auto task = showVerified();
        Q_UNUSED(task);
    }
}

QCoro::Task<> ProfileForm::showVerified() {
    // The guard covers the form being destroyed during the wait; the snack is shown only if it
    // still exists.
    QPointer self(this);
    co_await Delays::wait(kVerifiedDelay);
    if (!self)
        co_return;
    ContextExtension::toSnack(this, QStringLiteral("Verified Succeffuly !"));
}

void ProfileForm::sendCode() {
    // A code is requested only with a dial code chosen; the number goes as typed.
    if (!m_dialCode || m_dialCode->isEmpty()) {
        ContextExtension::toSnack(this, QStringLiteral("Select Country Code !"));
        return;
    }
    m_otp->add(SendOTP{{}, *m_dialCode, m_mobile->text()});
}

QCoro::Task<> ProfileForm::pickPicture() {
    QPointer self(this);
    const std::optional<PickedFile> file = co_await getIt<FilePickerServices>().selectFiles(false);
    if (!self)
        co_return;
    // Cancelling the chooser brings back the stored (or default) picture.
    m_pickedPicture = file ? std::optional<QString>(file->path) : std::nullopt;
    renderAvatar();
}

QCoro::Task<> ProfileForm::removePicture() {
    QPointer self(this);
    // The server is asked first; local state changes only when the removal succeeds, and a failure
    // leaves everything as it was without a message here.
    const bool removed = co_await getIt<ApiServices>().removeProfileImage();
    if (!self || !removed)
        co_return;
    ContextExtension::toSnack(this, QStringLiteral("Profile picture cleared successfully!"));
    m_pickedPicture.reset();
    if (m_userInfo)
        m_userInfo->profileImagePath.reset();
    // The session's record too, so that the app bar and a later save no longer offer the old picture.
    if (std::optional<UserInfo>& current = getIt<LocalDatas>().userInfo)
        current->profileImagePath.reset();
    renderAvatar();
    dataChanged();
}

void ProfileForm::dataChanged() {
    // Tells the DetailsBloc with the name as currently typed, whether or not it was saved.
    getIt<DetailsBloc>().add(details::DataChanged{{}, m_name->text()});
}

QCoro::Task<> ProfileForm::save() {
    // validate runs before the other checks, so field errors show even when a choice is missing.
    // The snack names the first of dial code, specialty and title that is missing; invalid fields
    // alone give no snack.
    const bool valid = m_form.validate();
    const bool noDialCode = !m_dialCode || m_dialCode->isEmpty();
    if (!valid || !m_title || !m_specialty || noDialCode) {
        if (noDialCode)
            ContextExtension::toSnack(this, QStringLiteral("Select the Country Code !"));
        else if (!m_specialty)
            ContextExtension::toSnack(this, QStringLiteral("Select the Specialty !"));
        else if (!m_title)
            ContextExtension::toSnack(this, QStringLiteral("Select the Title !"));
        co_return;
    }
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Looks the id up by name in the session's specialities; a name without an id stops the save
    // like an unchosen specialty.
    const std::optional<QString> specialtyId =
        profile_rules::specialtyId(getIt<LocalDatas>().specialities, *m_specialty);
    if (!specialtyId) {
        ContextExtension::toSnack(this, QStringLiteral("Select the Specialty !"));
        co_return;
    }
    SaveUserInfo info;
    // The title is sent with a trailing period: "Dr" goes as "Dr.".
    info.txtProvTitle = *m_title + QLatin1Char('.');
    // Only the name is trimmed; every other field goes exactly as typed.
    info.txtProvName = m_name->text().trimmed();
    info.txtProvSpecialtyId = *specialtyId;
    info.txtProvSpecialtyName = *m_specialty;
    info.txtPracticeName = m_practice->text();
    info.txtProvSign = m_signature->text();
    info.txtProvEmail = m_email->text();
    info.txtProvPhone = m_mobile->text();
    info.txtProvCountryCode = *m_dialCode;
    info.txtAddress1 = m_address1->text();
    info.txtAddress2 = m_address2->text();
    info.txtCity = m_city->text();
    info.txtState = m_state->text();
    info.txtZipcode = m_zip->text();

    QPointer self(this);
    // The loader is closed on every exit path after this point.
    const DialogHandle loader = ContextExtension::showPopUpLoader(this);
    std::optional<QString> picture = m_pickedPicture;
    const std::optional<QString> stored = m_userInfo ? m_userInfo->profileImagePath : std::nullopt;
    if (!picture && stored && !stored->isEmpty()) {
        // The server takes the whole profile with its picture: the stored one goes again.
        const ApiResult<QString> downloaded = co_await getIt<DioServices>().downloadFile(QUrl(*stored));
        if (!self) {
            loader.close();
            co_return;
        }
        if (!downloaded) {
            toLog(downloaded.error().message, QStringLiteral("profile picture download failed "));
            loader.close();
            dataChanged();
            ContextExtension::toSnack(this, kCouldNotSave);
            co_return;
        }
        // The downloaded result takes the place of a picked path, so the stored picture is
        // uploaded again.
        picture = downloaded.value();
    }
    // With nothing picked and nothing stored, the profile is sent with no picture.
    const ApiResult<bool> saved = co_await getIt<ApiServices>().updateBasicInfo(picture, info);
    // Closed before the self check because the handle works without the form.
    loader.close();
    if (!self)
        co_return;
    if (!saved) {
        toLog(saved.error().message, QStringLiteral("profile save failed "));
        dataChanged();
        ContextExtension::toSnack(this, kCouldNotSave);
        co_return;
    }
    // A refusal has shown the server's words; the form stays as typed.
    if (!saved.value())
        co_return;
    // Success alone shows the gradient snack; dataChanged follows every outcome that reached the
    // server's answer except a refusal.
    ContextExtension::toGradientSnack(this, QStringLiteral("Saved Successfully!"));
    dataChanged();
}
