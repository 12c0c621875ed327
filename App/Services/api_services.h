#pragma once

#include "Services/api_result.h"
#include "Services/http_answer.h"
#include "Services/http_services.h"
#include "Services/store_retrive_keys.h"
#include "Services/url_genrator.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class OrderedJsonObject;
class QDateTime;
struct SaveUserInfo;
struct TemplateModel;
struct AppointmentDetails;
struct CreateAccountModel;
struct FeedbackModel;
struct IssueCategoryModel;
struct DirectAppointment;
struct PatientData;
struct NotificationsModel;
struct ScheduleModel;
struct ScribeDetail;
struct ScribeModel;
struct SearchPatientModel;
struct SupportModel;
struct Ticket;
struct Soap;
struct Addendum;
struct MacrosModel;
struct TicketMessage;

// How an answer's success is judged.
enum class SuccessTest {
    Envelope, // HTTP 200 and `status` "success"
    Status,   // HTTP 200, unless `status` says "error" or "fail" (any case)
};

// What the current screen shows when an answer arrived and failed its test.
enum class Refusal {
    Silent,            // logged only
    Message,           // the answer's `message` near the top right; nothing without one
    MessageOrFallback, // the `message`, or "Something Went Wrong !"
    Banner,            // the `message` on the top banner; nothing without one
    BannerOrFallback,  // the `message` on the top banner, or "Something Went Wrong !"
};

// How a sign-in ended.
enum class SignInResult {
    SignedIn,
    Refused,         // the server answered without a session; what it said, if anything, is shown
    Unreachable,     // no answer: no connection, the connection refused or dropped, or a time-out
    UntrustedServer, // the server's certificate is not trusted, so nothing was sent
};

// One server action: where it goes, what it carries and how its answer is judged.
struct ApiRequest {
    enum class Verb { Post, Get };

    QString action;
    QString module;
    QUrl url; // the action's address (both address forms); the chat history sets its own
    Verb verb = Verb::Post;
    bool sendsToken = true;
    std::optional<QByteArray> body; // JSON text; none for a bare POST
    QByteArray contentType;         // set explicitly; empty leaves the client's default
    RequestHeaders extraHeaders;
    QByteArray authorizationName = "Authorization";
    SuccessTest test = SuccessTest::Envelope;
    Refusal refusal = Refusal::Message;
    // A request that creates something on the server is never sent a second time: the first may have
    // been stored although its answer was lost.
    bool repeatable = true;

    static ApiRequest post(const QString& action, const QString& module);
    static ApiRequest get(const QString& action, const QString& module);

    ApiRequest& withBody(const OrderedJsonObject& object);
    ApiRequest& withBody(const QJsonObject& object);
    ApiRequest& withBody(const QJsonArray& list);
    // A JSON text the action encoded itself.
    ApiRequest& withJsonText(QByteArray text);
    ApiRequest& withJsonContentType();
    ApiRequest& withoutToken();
    ApiRequest& judgedBy(SuccessTest successTest);
    ApiRequest& reporting(Refusal onRefusal);
    ApiRequest& sentOnce();
};

// An answer that passed its action's test.
struct ApiAnswer {
    int statusCode = 0;
    QJsonObject envelope; // empty when the body is not a JSON object
    QByteArray body;

    QJsonValue data() const { return envelope.value(StoreRetriveKeys::dataKey); }
    std::optional<QString> message() const;
};

// The server client: one method per server action on this common core. Failures are reported here,
// never thrown: a refusal shows the server's message on the current screen as its action says, a
// failed request or an answer of the wrong shape is logged, and the action answers its neutral value.
class ApiServices : public QObject, public URLGenrator, public StoreRetriveKeys {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiServices)
public:
    explicit ApiServices(QObject* parent = nullptr);
    ~ApiServices() override;

    // Sends the request through DioServices (a JSON POST once more after a failure) and judges the
    // answer; nothing when it failed, after reporting it.
    QCoro::Task<std::optional<ApiAnswer>> call(ApiRequest request);
    // The same for a multipart form, sent once through HttpServices.
    QCoro::Task<std::optional<ApiAnswer>> upload(ApiRequest request, QList<MultipartText> fields,
                                                 QList<MultipartFile> files = {}, UploadProgress progress = {});

    // The headers of a request: "Authorization: Bearer <token>" when it sends the token and the session
    // holds one, then the request's own. The token is read from the session record at each call.
    static RequestHeaders headersFor(const ApiRequest& request);
    // Judges an outcome by the request's test and reports a failure.
    static std::optional<ApiAnswer> evaluate(const ApiRequest& request, const ApiResult<HttpAnswer>& outcome);
    // An answer that passed but whose contents are of the wrong shape: logged, nothing shown.
    static void reportUnreadable(const ApiRequest& request, const QString& why);
    // The server's words on the current screen, as `refusal` says.
    static void showRefusal(Refusal refusal, const std::optional<QString>& message);

    static constexpr QLatin1StringView fallbackMessage{"Something Went Wrong !"};

    // signin_services: sign-in, password recovery, log-out and password change.
    // SignedIn once the provider is signed in and the basic data are loaded.
    QCoro::Task<SignInResult> login(QString password, QString userName);
    // The steps after a passed sign-in: the session token, the specialties and the basic data.
    QCoro::Task<> doBasicThings(QString token);
    QCoro::Task<bool> forgotPassword(QString email);
    QCoro::Task<bool> forgotPasswordOTPverify(QString email, QString code);
    QCoro::Task<bool> resetPasswordRequest(QString email, QString newPassword);
    // Ends the local session (the passcode and the theme stay); nothing goes to the server.
    QCoro::Task<> logout();
    // True when the server accepted the change; its message is shown either way.
    QCoro::Task<bool> updatePassword(QString oldPassword, QString newPassword, QString confirmPassword);

    // signin_services: the provider's profile, preferences and the lists that come with it.
    // Puts the best profile available into the session: the server's, else the stored one, else none.
    QCoro::Task<> getBasicInfo();
    // True when the server accepted the save (the profile is then reloaded), false when it refused it
    // (its message is shown) or answered something unreadable; the error when the upload failed.
    QCoro::Task<ApiResult<bool>> updateBasicInfo(std::optional<QString> imagePath, SaveUserInfo info);
    QCoro::Task<bool> removeProfileImage();
    QCoro::Task<bool> updatePreference(QString templateId, QString templateName, bool enableConsent,
                                       QString consentText);
    QCoro::Task<bool> sendOTP(QString mobile, QString countryCode);
    QCoro::Task<bool> verifyOTP(QString mobile, QString countryCode, QString code);
    QCoro::Task<bool> hipaaValueCheck();
    // The same reading, but nothing when the server's value could not be read, so a caller can tell a
    // failure from "off".
    QCoro::Task<std::optional<bool>> hipaaStatus();
    QCoro::Task<bool> hipaaComplainceActivate(bool isHipaa);
    // Replaces the session's specialty list in place; a failure keeps what it held.
    QCoro::Task<> getAllSpec();
    // The patient-type names; "New Patient" alone on any failure.
    QCoro::Task<QStringList> getPatientTypes();

    // signin_services: the lists of the basic-data step.
    // Replaces the session's counters for that day (none sends a null day); a failure keeps them.
    QCoro::Task<> dropDownCounts(std::optional<QDateTime> day);
    // The provider's own templates; empty on failure.
    QCoro::Task<QList<TemplateModel>> getTemplates();
    // The same; nothing when they could not be loaded, so a caller can tell a failure from an empty list.
    QCoro::Task<std::optional<QList<TemplateModel>>> getTemplatesIfLoaded();
    // The general templates; empty on failure.
    QCoro::Task<QList<TemplateModel>> genralTemplates();

    // home_services: the appointment list, its card actions and the patient search.
    // The day's rows for a filter label (none asks for every day), in the server's order; a row that
    // cannot be read is logged and left out. Nothing when the request got no answer, so a caller can keep
    // what it shows; an empty list when the server answered without a list of success.
    QCoro::Task<std::optional<QList<AppointmentDetails>>> getAppointments(QString statusLabel,
                                                                          std::optional<QDateTime> day);
    // True only when the server accepted it; a refusal shows the server's message on the top banner.
    QCoro::Task<bool> changeAsReadNotes(QString appointmentId, QString action = QStringLiteral("read"));
    QCoro::Task<bool> postAndUnpostInEHR(QString appointmentId);
    // Accepted, it also drops the appointment from the local appointments list before answering.
    QCoro::Task<bool> deleteSOUPNotes(QString appointmentId);
    // Patients whose names match; empty on failure.
    QCoro::Task<QList<SearchPatientModel>> getPatientList(QString searchText);

    // home_services: the scribe chat's partner and history, and the bell's notifications.
    QCoro::Task<QList<SupportModel>> getSupportChat(QString scribeUserId);
    QCoro::Task<std::optional<qint64>> getConvID();
    // The scribe's name ("Scribe" when the server has none) and picture address.
    QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>> getScribeNameAndProfile();
    QCoro::Task<std::optional<ScribeDetail>> getScribeDetail();
    // Answers 3 s after the call at the earliest. Nothing when the request got no answer, so the bell
    // keeps its last list; any answer that is not a success is an empty inbox.
    QCoro::Task<std::optional<QList<NotificationsModel>>> getNotification();

    // signup: account creation, its two one-time codes and the scribes offered. None sends a token.
    QCoro::Task<bool> createAccount(CreateAccountModel model);
    QCoro::Task<bool> resendNewUserMobileOTP(CreateAccountModel model);
    QCoro::Task<bool> resendNewUserEmailOTP(CreateAccountModel model);
    QCoro::Task<bool> verifyNewUserMobileOTP(CreateAccountModel model, QString code);
    QCoro::Task<bool> verifyNewUserEmailOTP(CreateAccountModel model, QString code);
    // Empty on any failure, also when one scribe cannot be read.
    QCoro::Task<QList<ScribeModel>> getScribeList();
    // tickets: support tickets and feedback. The lists are empty on any failure, after the server's
    // refusal was shown (the feedback list only logs it).
    QCoro::Task<QList<IssueCategoryModel>> getIssueCate();
    QCoro::Task<QList<Ticket>> getTickets();
    // True only when the server answered 200 with `status` "success"; a refusal or a failed upload is
    // logged and shows nothing, so the form says what happened.
    QCoro::Task<bool> createTicket(QString supportType, QString priorityType, QString description,
                                   std::optional<QString> attachmentPath);
    QCoro::Task<QList<TicketMessage>> getTicketChat(qint64 ticketId);
    // True when the server took the reply, so that a refused one can stay in front of the provider.
    QCoro::Task<bool> sendTicketReply(QString message, qint64 ticketId);
    // A ticket's attachment: `attachmentPath` taken as a path under `base` (the API's base address),
    // percent-encoded, so that it can never name another host or add a query.
    static QUrl ticketAttachmentUrl(const QString& base, const QString& attachmentPath);
    // The picture's bytes; nothing when it could not be fetched. The token goes with it only to the
    // API server itself.
    QCoro::Task<std::optional<QByteArray>> getTicketAttachment(QUrl url);
    QCoro::Task<QList<FeedbackModel>> getFeedbacks();
    QCoro::Task<bool> sendFeedBack(QString feedback);
    // visit_actions: creating appointments and registering new recordings. Neither is repeated after a
    // failure.
    // True for an HTTP 200 answer that does not say "error" or "fail"; a failure is logged, not shown.
    QCoro::Task<bool> createDirectAppointment(DirectAppointment appointment);
    // Registers a new recording of that kind ("upload", "Dictate" or "Record") and answers the ids of the
    // placeholder patient, appointment and audio the server made. Nothing when the server refused (its
    // message, or "Something Went Wrong !", is shown), the request failed, the answer was unreadable or
    // it lacked one of the three ids: a caller then has no visit to upload to.
    QCoro::Task<std::optional<PatientData>> addUnknownPerson(QString audioType);

    // settings: the provider's weekly availability. Neither shows anything; failures are only logged.
    // True when the server answered 200.
    QCoro::Task<bool> setDocSchedule(QList<ScheduleModel> week);
    // The week as the server holds it, in the answer's order; empty on any failure.
    QCoro::Task<QList<ScheduleModel>> getDocSchedule();
    // notes: the visit's note, its addenda and the provider's macros.
    // The note of one recording; nothing when there is none or it could not be read.
    QCoro::Task<std::optional<Soap>> getSoapNote(QString audioId);
    // Saves one section's HTML; true for an HTTP 200 answer that does not refuse. A failure is only logged,
    // so the caller says what happened.
    QCoro::Task<bool> updateSoapNotes(QString audioId, QString sectionTitle, QString html);
    // The field type a section is saved under.
    static QString soapFieldType(const QString& sectionTitle);
    // Empty on any failure, also when one addendum cannot be read.
    QCoro::Task<QList<Addendum>> getAddendum(QString audioId);
    // True when the server took it; sent once, without a session token not at all.
    QCoro::Task<bool> sendAddendum(QString audioId, std::optional<QString> audioPath, std::optional<QString> fileSize,
                                   QString description, std::optional<QString> audioLength);
    // Empty on any failure, also when one macro cannot be read.
    QCoro::Task<QList<MacrosModel>> getMacrosList();
    QCoro::Task<bool> deleteMacros(qint64 id);
    // Inserts a macro without id, changes one with.
    QCoro::Task<bool> updateMacros(MacrosModel macro);

private:
    // One of the two template lists; empty on failure.
    QCoro::Task<QList<TemplateModel>> fetchTemplates(QString action, Refusal refusal);
    QCoro::Task<std::optional<QList<TemplateModel>>> fetchTemplateList(QString action, Refusal refusal);
};
