/*
 * Drives the sign-up calls of ApiServices, the scribe list and the country drop-down against the
 * fixture's local server, then checks what each request carried and what the caller got back. Each
 * test builds a SigninFixture and installs the server actions it needs. It then runs ApiServices
 * coroutines to completion with runTask and reads the server's recorded requests and the fixture's
 * snack messages. The send helper maps an Action value onto one of the five sign-up calls, so
 * data-driven rows can share one test body. The flag tests point BuildConfig's flag host at the
 * server and register a FolderDiskCache plugin before building any widget, so image fetches go
 * through a disk cache that the test can seed or reopen.
 */
#include "run_task.h"
#include "signin_fixture.h"

#include "Models/create_account_model.h"
#include "Models/scribe_model.h"
#include "Services/api_services.h"
#include "Services/build_config.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/country_drop_down_widget.h"
#include "Utils/country_list.h"
#include "local_database/local_database_plugin.h"
#include "plugin_registry.h"
#include "stand_in_flag_actions.h"
#include "stand_in_server.h"
#include "stand_in_signup_actions.h"

#include <QAbstractNetworkCache>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using test_support::runTask;
using test_support::SigninFixture;

namespace {

// These are the verification codes the server's sign-up actions accept, held as QString so they
// can be passed straight to the verify calls.
const QString kEmailCode = QString(signup_sample::kEmailCode);
const QString kMobileCode = QString(signup_sample::kMobileCode);

// Every sign-up test uses this account; the password is compared back from the recorded requests,
// so changing it changes what requestsCarryTheirFieldsAndNoToken expects.
CreateAccountModel sampleAccount() {
    CreateAccountModel model;
    model.txtProvEmail = QStringLiteral("new.provider@clinic.test");
    model.txtProvPassword = QStringLiteral("Secret-Pass1");
    model.txtProvMobileCountryCode = QStringLiteral("+1");
    model.txtProvMobileNo = QStringLiteral("5550123");
    model.txtProvTitle = QStringLiteral("Dr");
    model.txtProvFName = QStringLiteral("Sam Lee");
    model.txtProvSpecialtyId = QStringLiteral("4");
    model.txtProvSpecialtyName = QStringLiteral("Pediatrics");
    return model;
}

// These are the nine keys createAccount sends, in order; the tests compare jsonKeysInOrder against
// this exact list, so order matters as much as membership.
const QStringList kModelKeys{QStringLiteral("accId"),
                             QStringLiteral("txtProvEmail"),
                             QStringLiteral("txtProvPassword"),
                             QStringLiteral("txtProvMobileCountryCode"),
                             QStringLiteral("txtProvMobileNo"),
                             QStringLiteral("txtProvTitle"),
                             QStringLiteral("txtProvFName"),
                             QStringLiteral("txtProvSpecialtyId"),
                             QStringLiteral("txtProvSpecialtyName")};

// There is one value per sign-up call, so a data row can name the call; Q_DECLARE_METATYPE below
// lets QTest columns hold it.
enum class Action { Create, ResendMobile, ResendEmail, VerifyMobile, VerifyEmail };

// Calls the matching method on the registered ApiServices and moves the model in; code is only
// passed to the two verify calls. Q_UNREACHABLE marks the fall-through past the switch as
// impossible, since every enumerator returns.
QCoro::Task<bool> send(Action action, CreateAccountModel model, QString code) {
    ApiServices& api = getIt<ApiServices>();
    switch (action) {
    case Action::Create:
        return api.createAccount(std::move(model));
    case Action::ResendMobile:
        return api.resendNewUserMobileOTP(std::move(model));
    case Action::ResendEmail:
        return api.resendNewUserEmailOTP(std::move(model));
    case Action::VerifyMobile:
        return api.verifyNewUserMobileOTP(std::move(model), std::move(code));
    case Action::VerifyEmail:
        return api.verifyNewUserEmailOTP(std::move(model), std::move(code));
    }
    Q_UNREACHABLE();
}

QJsonObject scribe(int id) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("user_id"), QStringLiteral("u%1").arg(id)},
                       {QStringLiteral("name"), QStringLiteral("Scribe %1").arg(id)},
                       {QStringLiteral("email"), QStringLiteral("s%1@x.test").arg(id)},
                       {QStringLiteral("year_of_exp"), QStringLiteral("3")},
                       {QStringLiteral("ehr_name"), QStringLiteral("Epic")},
                       {QStringLiteral("speciality_name"), QStringLiteral("Pediatrics")},
                       {QStringLiteral("profile_picture"), QStringLiteral("p.png")},
                       {QStringLiteral("gender"), QStringLiteral("Female")},
                       {QStringLiteral("no_of_prov_assigned"), QStringLiteral("1")},
                       {QStringLiteral("scribe_type"), QStringLiteral("Dedicated")},
                       {QStringLiteral("posteddate"), QStringLiteral("2024-01-01")},
                       {QStringLiteral("updateddate"), QStringLiteral("2024-01-02")}};
}

// The platform's picture cache, in a folder of the test's own.
class FolderDiskCache final : public LocalDatabasePlugin {
public:
    // The cache is opened in the constructor, so networkImageCache is usable as soon as the plugin
    // is registered.
    FolderDiskCache() { reopen(); }
    // Returns the current cache without giving up ownership; reopen destroys that object, so
    // callers must not hold the pointer across a reopen.
    QAbstractNetworkCache* networkImageCache() override { return m_cache.get(); }

    // A new cache over the same folder, as the next run of the app opens it.
    void reopen() {
        // Replacing the unique_ptr destroys the old QNetworkDiskCache, but the files in m_folder
        // stay, so the new cache sees whatever the old one wrote.
        m_cache = std::make_unique<QNetworkDiskCache>();
        m_cache->setCacheDirectory(m_folder.path());
    }

    // Keeps `data` as a 200 answer for `url`, as an earlier run could have left a damaged file.
    void keep(const QUrl& url, const QByteArray& data) {
        // The metadata carries what the disk cache needs to store and later serve an entry: the
        // URL, save-to-disk, a 200 status and a PNG content type.
        QNetworkCacheMetaData metaData;
        metaData.setUrl(url);
        metaData.setSaveToDisk(true);
        metaData.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200}});
        metaData.setRawHeaders({{"Content-Type", "image/png"}});
        // prepare hands back a device for the body and insert commits it, so the bytes sit on disk
        // under the URL whether or not they decode as an image.
        QIODevice* device = m_cache->prepare(metaData);
        device->write(data);
        m_cache->insert(device);
    }

private:
    // QTemporaryDir deletes its folder when it is destroyed, so each FolderDiskCache starts empty,
    // while reopen keeps reusing this same path.
    QTemporaryDir m_folder;
    std::unique_ptr<QNetworkDiskCache> m_cache;
};

// The stand-in's flags as the flag-image host, fetched through a disk cache of the test's own.
FolderDiskCache& flagsFromTheStandIn(SigninFixture& f) {
    // Serves the flag images from the fixture's server, then sets flagImageHost to the server's
    // base URL plus the flag path, so the widgets fetch their flags from it.
    installFlagImages(f.server());
    BuildConfig config = BuildConfig::current();
    config.flagImageHost = QUrl(f.server().baseUrl().toString() + QString(flag_sample::kFlagPath));
    BuildConfig::setForTests(config);
    // The registry takes ownership of the plugin. The returned reference lets the tests call
    // reopen or keep afterwards.
    auto cache = std::make_unique<FolderDiskCache>();
    FolderDiskCache& kept = *cache;
    pluginRegistry().registerPlugin<LocalDatabasePlugin>(QStringLiteral("FolderDiskCache"), std::move(cache));
    return kept;
}

// Keeps only the requests whose path starts with the flag path, dropping the sign-up and other
// traffic the server recorded.
QList<StandInRequest> flagRequests(const StandInServer& server) {
    QList<StandInRequest> flags;
    for (const StandInRequest& request : server.requests())
        if (request.path.startsWith(QString(flag_sample::kFlagPath)))
            flags.append(request);
    return flags;
}

// Returns true when every combo row reports an "image" flag; a combo box with no rows also gives
// true.
bool showsEveryFlag(const CountryDropDownWidget& dropDown) {
    for (int i = 0; i < dropDown.comboBox()->count(); ++i)
        if (dropDown.flagShownAt(i) != QLatin1String("image"))
            return false;
    return true;
}

// India and Kosovo, as the full table has them.
QList<CountryEntry> twoCountries() {
    // Filters the full entry list instead of building new entries, so the table's order holds:
    // India comes first, and the tests read index 0 as India and index 1 as Kosovo.
    QList<CountryEntry> two;
    for (const CountryEntry& entry : countryDropDownEntries())
        if (entry.code == QLatin1String("IN") || entry.code == QLatin1String("XK"))
            two.append(entry);
    return two;
}

} // namespace

// This lets QTest::addColumn<Action> and QFETCH store the enum in data rows.
Q_DECLARE_METATYPE(Action)

class TestSignupServices : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the action key the server sees, the JSON keys in the exact order they must be
    // sent, and whether accId travels as a JSON string rather than a number.
    void requestsCarryTheirFieldsAndNoToken_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("accIdIsText");
        const QStringList contact{QStringLiteral("txtProvEmail"), QStringLiteral("txtProvMobileCountryCode"),
                                  QStringLiteral("txtProvMobileNo")};
        QTest::newRow("create sends the nine fields")
            << Action::Create << "directSignupProvider" << kModelKeys << false;
        // The resend rows and the e-mail verify row send the contact fields plus accId. isFrom is
        // added to the mobile resend and to the e-mail verify, each in its own order, and that
        // order is compared exactly.
        QTest::newRow("mobile resend") << Action::ResendMobile << "signUpProviderResendMobileOTPSend"
                                       << contact + QStringList{QStringLiteral("accId"), QStringLiteral("isFrom")}
                                       << false;
        QTest::newRow("e-mail resend sends the account id as a number")
            << Action::ResendEmail << "signUpProviderResendEmailOTPSend"
            << contact + QStringList{QStringLiteral("accId")} << false;
        QTest::newRow("mobile verify sends eleven fields")
            << Action::VerifyMobile << "signupProvMobileOTPVerify"
            << kModelKeys + QStringList{QStringLiteral("isFrom"), QStringLiteral("txtVerifyOTP")} << false;
        QTest::newRow("e-mail verify sends the account id as text")
            << Action::VerifyEmail << "signupProvEmailOTPVerify"
            << contact + QStringList{QStringLiteral("accId"), QStringLiteral("txtVerifyOTP"), QStringLiteral("isFrom")}
            << true;
    }

    void requestsCarryTheirFieldsAndNoToken() {
        QFETCH(Action, action);
        QFETCH(QString, key);
        QFETCH(QStringList, keys);
        QFETCH(bool, accIdIsText);
        SigninFixture f;
        installSignupActions(f.server());
        // A session left over must not travel with a sign-up request.
        getIt<LocalDatas>().jwt = QStringLiteral("left-over-token");
        // The code 24680 is only sent by the two verify rows. The row only needs the call to
        // finish, not to succeed, so just has_value is checked.
        const std::optional<bool> sent = runTask(send(action, sampleAccount(), QStringLiteral("24680")));
        QVERIFY(sent.has_value());
        const std::optional<StandInRequest> request = f.server().lastRequestFor(key);
        QVERIFY(request);
        // Every sign-up action is addressed to the devTest module.
        QCOMPARE(request->module, QStringLiteral("devTest"));
        QCOMPARE(request->jsonKeysInOrder(), keys);
        QVERIFY(!request->hasHeader("Authorization"));
        QCOMPARE(request->header("Content-Type"), QByteArray("application/json"));
        // The JSON type of accId is checked per row, and its value 2 in either form, since
        // toVariant().toInt() turns both "2" and 2 into 2.
        const QJsonValue accId = request->json.toObject().value(QStringLiteral("accId"));
        QCOMPARE(accId.isString(), accIdIsText);
        QCOMPARE(accId.toVariant().toInt(), 2);
        // isFrom is checked only in rows that send it, and every such row sends "Mobile", the
        // e-mail verify included.
        if (keys.contains(QStringLiteral("isFrom")))
            QCOMPARE(request->field(QStringLiteral("isFrom")), QStringLiteral("Mobile"));
        if (keys.contains(QStringLiteral("txtProvPassword")))
            QCOMPARE(request->field(QStringLiteral("txtProvPassword")), QStringLiteral("Secret-Pass1"));
    }

    // Walks one account through create, a wrong e-mail code, the right one, a mobile resend and a
    // mobile verify, in that order. The last create fails only because the first one succeeded.
    void theAccountRoadAgainstTheStandIn() {
        SigninFixture f;
        installSignupActions(f.server());
        ApiServices& api = getIt<ApiServices>();
        const CreateAccountModel model = sampleAccount();
        QCOMPARE(runTask(api.createAccount(model)), std::optional<bool>(true));
        // A wrong code answers false and shows the server's message as the one and only snack.
        QCOMPARE(runTask(api.verifyNewUserEmailOTP(model, QStringLiteral("11111"))), std::optional<bool>(false));
        QCOMPARE(f.snacks(), QStringList{QStringLiteral("Invalid OTP")});
        QCOMPARE(runTask(api.verifyNewUserEmailOTP(model, kEmailCode)), std::optional<bool>(true));
        QCOMPARE(runTask(api.resendNewUserMobileOTP(model)), std::optional<bool>(true));
        QCOMPARE(runTask(api.verifyNewUserMobileOTP(model, kMobileCode)), std::optional<bool>(true));
        // The same address cannot sign up twice; the server's words are shown.
        QCOMPARE(runTask(api.createAccount(model)), std::optional<bool>(false));
        QCOMPARE(f.snacks().last(), QStringLiteral("This email is already registered."));
    }

    // In every row the server action refuses with no message; the rows differ only in what the
    // client shows then.
    void refusalsShowWhatTheActionSays_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("shown");
        // On a refusal with no message, createAccount shows nothing, while the e-mail resend and
        // the mobile verify show a fixed fallback text.
        QTest::newRow("create without a message shows nothing")
            << Action::Create << "directSignupProvider" << QStringList{};
        QTest::newRow("e-mail resend without a message falls back")
            << Action::ResendEmail << "signUpProviderResendEmailOTPSend"
            << QStringList{QStringLiteral("Something Went Wrong !")};
        QTest::newRow("mobile verify without a message falls back")
            << Action::VerifyMobile << "signupProvMobileOTPVerify"
            << QStringList{QStringLiteral("Something Went Wrong !")};
    }

    void refusalsShowWhatTheActionSays() {
        QFETCH(Action, action);
        QFETCH(QString, key);
        QFETCH(QStringList, shown);
        SigninFixture f;
        // Installs one action for this key that always refuses without a message, so no
        // installSignupActions call is needed.
        f.server().addAction(key, QStringLiteral("devTest"),
                             [](const StandInRequest&) { return StandInReply::refusal(std::nullopt); });
        // kEmailCode is passed as the code, but only the verify row uses it.
        QCOMPARE(runTask(send(action, sampleAccount(), kEmailCode)), std::optional<bool>(false));
        QCOMPARE(f.snacks(), shown);
    }

    // Covers two transport failures, an HTTP 500 and a dropped connection; both must end in a
    // value of false rather than an empty optional.
    void aFailedRequestAnswersFalse() {
        SigninFixture f;
        installSignupActions(f.server());
        // setFault overrides the reply for that key. The second fault targets a different key, so
        // the first stays in place but plays no part in the second call.
        f.server().setFault(QStringLiteral("directSignupProvider"), StandInFault::withStatus(500));
        QCOMPARE(runTask(getIt<ApiServices>().createAccount(sampleAccount())), std::optional<bool>(false));
        f.server().setFault(QStringLiteral("signupProvEmailOTPVerify"), StandInFault::dropped());
        QCOMPARE(runTask(getIt<ApiServices>().verifyNewUserEmailOTP(sampleAccount(), kEmailCode)),
                 std::optional<bool>(false));
    }

    void theScribeListFromTheStandIn() {
        SigninFixture f;
        installSignupActions(f.server());
        // A session token is set so the header check below shows that the scribe list request does
        // not carry it.
        getIt<LocalDatas>().jwt = QStringLiteral("left-over-token");
        const std::optional<QList<ScribeModel>> scribes = runTask(getIt<ApiServices>().getScribeList());
        QVERIFY(scribes);
        QCOMPARE(scribes->size(), signup_sample::kScribeCount);
        QCOMPARE(scribes->first().name, QStringLiteral("Rowan Ashby"));
        // Numbers where texts are kept become their decimal text; a missing one reads "null".
        QCOMPARE(scribes->first().id, QStringLiteral("1"));
        QCOMPARE(scribes->first().user_id, QStringLiteral("101"));
        QCOMPARE(scribes->first().updatedby, QStringLiteral("null"));
        QCOMPARE(scribes->at(2).profile_picture, QStringLiteral("scribe_3.svg"));
        // The scribe list goes to a path ending in "/api//" and carries no body, unlike the
        // sign-up calls, which send JSON.
        const std::optional<StandInRequest> request = f.server().lastRequestFor(QStringLiteral("getScribeDetails"));
        QVERIFY(request);
        QVERIFY(request->path.endsWith(QStringLiteral("/api//")));
        QVERIFY(!request->hasHeader("Authorization"));
        QVERIFY(request->body.isEmpty());
        // Round-trips the first scribe through toJson and fromJson and checks that the key set
        // survives, so fromJson reads back every field toJson writes.
        QCOMPARE(ScribeModel::fromJson(scribes->first().toJson().toObject())->toJson().keys(),
                 scribes->first().toJson().keys());
    }

    // Each row spoils the response in one way. The test expects an empty list rather than no
    // result, and no snack.
    void anUnreadableScribeListIsEmpty_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonArray>("list");
        // The spoilers are a number year_of_exp in the second entry, a missing name in the first
        // entry, and a non-200 status. Each one alone empties the whole list, even though the
        // other entries are well formed.
        QJsonObject numberYears = scribe(2);
        numberYears.insert(QStringLiteral("year_of_exp"), 3);
        QJsonObject noName = scribe(3);
        noName.remove(QStringLiteral("name"));
        QTest::newRow("one scribe's experience is a number") << 200 << QJsonArray{scribe(1), numberYears};
        QTest::newRow("one scribe has no name") << 200 << QJsonArray{noName, scribe(1)};
        QTest::newRow("a status other than 200") << 500 << QJsonArray{scribe(1)};
    }

    void anUnreadableScribeListIsEmpty() {
        QFETCH(int, status);
        QFETCH(QJsonArray, list);
        SigninFixture f;
        // Registers the action under its own module name and the double-slash path, the place
        // getScribeList sends to.
        f.server().addAction(
            QStringLiteral("getScribeDetails"), QStringLiteral("ParlixNotes"),
            [status, list](const StandInRequest&) {
                StandInReply reply = StandInReply::success(list);
                // success() builds a normal reply, and overriding status afterwards lets the 500
                // row send a valid list body with a failing status.
                reply.status = status;
                return reply;
            },
            StandInPath::ApiDoubleSlash);
        const std::optional<QList<ScribeModel>> scribes = runTask(getIt<ApiServices>().getScribeList());
        QVERIFY(scribes);
        QVERIFY(scribes->isEmpty());
        QVERIFY(f.snacks().isEmpty());
    }

    void theCountryTable() {
        const QList<CountryRecord>& table = countrys();
        QCOMPARE(table.size(), 245);
        // Getting the same address from two calls shows that countrys returns one shared table
        // rather than a new copy.
        QCOMPARE(&table, &countrys());
        QCOMPARE(table.first().name, QStringLiteral("India"));
        QCOMPARE(table.first().dial_code, QStringLiteral("+91"));
        QStringList codes;
        int exactlyOne = 0;
        for (const CountryRecord& entry : table) {
            codes << entry.code;
            QVERIFY2(entry.dial_code.startsWith(QLatin1Char('+')), qPrintable(entry.name));
            // Only one entry may carry exactly "+1", and it must be US. CA is absent, and other
            // places carry longer codes, such as +1939 for Puerto Rico.
            if (entry.dial_code == QLatin1String("+1")) {
                ++exactlyOne;
                QCOMPARE(entry.code, QStringLiteral("US"));
            }
        }
        QCOMPARE(exactlyOne, 1);
        // With 245 distinct codes for 245 entries, no code repeats.
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 245);
        for (const char* absent : {"CA", "BQ", "CW", "EH", "SX", "UM"})
            QVERIFY2(!codes.contains(QLatin1String(absent)), absent);
        // find_if is dereferenced without a check, so every name looked up below must exist in the
        // table.
        const auto entry = [&table](const QString& name) {
            return *std::find_if(table.begin(), table.end(),
                                 [&name](const CountryRecord& record) { return record.name == name; });
        };
        // Netherlands Antilles has an empty flag but still has a dial code.
        QCOMPARE(entry(QStringLiteral("Netherlands Antilles")).flag, QString());
        QCOMPARE(entry(QStringLiteral("Netherlands Antilles")).dial_code, QStringLiteral("+599"));
        QCOMPARE(entry(QStringLiteral("Kosovo")).code, QStringLiteral("XK"));
        QCOMPARE(entry(QStringLiteral("Cayman Islands")).dial_code, QStringLiteral("+345"));
        QCOMPARE(entry(QStringLiteral("Puerto Rico")).dial_code, QStringLiteral("+1939"));
        QCOMPARE(entry(QStringLiteral("India")).flag, QStringLiteral("🇮🇳"));
        // A few entries stand outside the alphabetical order, where the drop-down has always had them.
        QCOMPARE(codes.indexOf(QStringLiteral("RE")), codes.indexOf(QStringLiteral("RW")) + 1);
        QCOMPARE(codes.indexOf(QStringLiteral("SS")) + 1, codes.indexOf(QStringLiteral("GS")));
        QCOMPARE(codes.indexOf(QStringLiteral("SZ")), codes.indexOf(QStringLiteral("SJ")) + 1);
        // AX sits at index 2, so only one entry stands between India and it.
        QCOMPARE(codes.at(2), QStringLiteral("AX"));
    }

    // Each row gives a dial code that several entries share, and the country code of the entry the
    // drop-down must select for it.
    void aSharedDialCodeShowsItsFirstCountry_data() {
        QTest::addColumn<QString>("dialCode");
        QTest::addColumn<QString>("code");
        QTest::newRow("+1 is the United States") << "+1"
                                                 << "US";
        QTest::newRow("+44 is Guernsey") << "+44"
                                         << "GG";
        QTest::newRow("+7 is Kazakhstan") << "+7"
                                          << "KZ";
        QTest::newRow("+672 is Antarctica") << "+672"
                                            << "AQ";
        QTest::newRow("+262 is French Southern Territories") << "+262"
                                                             << "TF";
    }

    void aSharedDialCodeShowsItsFirstCountry() {
        QFETCH(QString, dialCode);
        QFETCH(QString, code);
        SigninFixture f;
        // The dial code is the initial selection. The selected index is read straight into
        // countryDropDownEntries, so the combo rows and that list must line up one to one.
        CountryDropDownWidget dropDown({}, countryDropDownEntries(), dialCode);
        const int index = dropDown.comboBox()->currentIndex();
        QVERIFY(index >= 0);
        QCOMPARE(countryDropDownEntries().at(index).code, code);
        // Whatever is selected, row 0 still ends with India's +91, so selecting a country does not
        // reorder the rows.
        QCOMPARE(dropDown.comboBox()->itemText(0).endsWith(QStringLiteral("+91")), true);
    }

    void flagsComeFromTheDiskCacheAfterTheFirstDropDown() {
        SigninFixture f;
        // The disk cache is registered before any widget exists, so every flag fetch below goes
        // through it.
        FolderDiskCache& cache = flagsFromTheStandIn(f);
        getIt<LocalDatas>().jwt = QStringLiteral("left-over-token");
        const QList<CountryEntry>& entries = countryDropDownEntries();
        {
            CountryDropDownWidget first({}, entries, QStringLiteral("+1"));
            // The widget is destroyed at the end of the scope; waiting first for every row to show
            // an image means all the fetches finished and went through the cache.
            QTRY_VERIFY_WITH_TIMEOUT(showsEveryFlag(first), 30000);
        }
        const QList<StandInRequest> fetched = flagRequests(f.server());
        QSet<QString> paths;
        for (const StandInRequest& request : fetched) {
            paths.insert(request.path);
            // A flag request carries nothing of a session.
            QVERIFY(!request.hasHeader("Authorization"));
            for (const auto& [name, value] : request.headers)
                QVERIFY2(!value.contains("left-over-token"), name.constData());
        }
        // One request per entry and as many distinct paths means each flag was fetched once and
        // none twice.
        QCOMPARE(fetched.size(), entries.size());
        QCOMPARE(paths.size(), entries.size());
        QVERIFY(paths.contains(QStringLiteral("/flags/w40/in.png")));

        // Clearing the log means the final count covers only the second widget and the run after
        // reopen; a count of zero shows both were served from disk.
        f.server().clearRequests();
        {
            CountryDropDownWidget second({}, entries, QStringLiteral("+91"));
            QTRY_VERIFY_WITH_TIMEOUT(showsEveryFlag(second), 30000);
        }
        // The next run of the app: a cache of its own over the same folder.
        cache.reopen();
        {
            // std::nullopt gives no initial selection, and the flags still all load, here from the
            // reopened cache.
            CountryDropDownWidget afterRestart({}, entries, std::nullopt);
            QTRY_VERIFY_WITH_TIMEOUT(showsEveryFlag(afterRestart), 30000);
        }
        QCOMPARE(flagRequests(f.server()).size(), 0);
    }

    // Each row is a status the server answers once for India's flag; no such answer may be kept
    // and served in place of the flag.
    void aFlagThatDidNotArriveIsAskedForAgain_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << 404;
        // Qt's own rules would keep a "gone" answer for as long as its headers say.
        QTest::newRow("gone, with a year's caching headers") << 410;
        QTest::newRow("server error") << 500;
    }

    void aFlagThatDidNotArriveIsAskedForAgain() {
        QFETCH(int, status);
        SigninFixture f;
        flagsFromTheStandIn(f);
        const QString india = QStringLiteral("/flags/w40/in.png");
        const QString kosovo = QStringLiteral("/flags/w40/xk.png");
        // The trailing 1 limits the fault to one answer, which the count of 2 below depends on:
        // the second widget's request for India succeeds.
        f.server().setFault(india, StandInFault::withStatus(status, 1));
        const QList<CountryEntry> entries = twoCountries();
        {
            CountryDropDownWidget first({}, entries, std::nullopt);
            // Kosovo at index 1 loads normally. Waiting for India's request count and for no
            // pending QNetworkReply children makes sure the failed answer has been handled before
            // index 0 is read.
            QTRY_COMPARE(first.flagShownAt(1), QStringLiteral("image"));
            QTRY_COMPARE(f.server().countFor(india), 1);
            QTRY_VERIFY(first.findChildren<QNetworkReply*>().isEmpty());
            // A failed fetch leaves India showing its emoji.
            QCOMPARE(first.flagShownAt(0), QStringLiteral("emoji"));
        }
        {
            CountryDropDownWidget second({}, entries, std::nullopt);
            QTRY_COMPARE(second.flagShownAt(0), QStringLiteral("image"));
            QCOMPARE(second.flagShownAt(1), QStringLiteral("image"));
        }
        // India was asked for twice, once per widget, while Kosovo was asked for once because the
        // first widget cached it.
        QCOMPARE(f.server().countFor(india), 2);
        QCOMPARE(f.server().countFor(kosovo), 1);
    }

    void aDamagedFlagOnDiskIsFetchedAfresh() {
        SigninFixture f;
        FolderDiskCache& cache = flagsFromTheStandIn(f);
        // Builds the same URL the widget uses for India, the host plus w40/in.png, so the seeded
        // entry is the one the widget looks up.
        const QUrl india(BuildConfig::current().flagImageHost.toString() + QStringLiteral("w40/in.png"));
        // Seeds a 200 entry whose bytes are not an image, before any widget runs.
        cache.keep(india, QByteArrayLiteral("not a picture"));
        const QList<CountryEntry> entries = twoCountries();
        {
            CountryDropDownWidget first({}, entries, std::nullopt);
            QTRY_COMPARE(first.flagShownAt(0), QStringLiteral("image"));
        }
        // One request means the damaged entry was not shown and India was fetched from the server
        // instead.
        QCOMPARE(f.server().countFor(india.path()), 1);
        {
            CountryDropDownWidget second({}, entries, std::nullopt);
            QTRY_COMPARE(second.flagShownAt(0), QStringLiteral("image"));
        }
        // Still only one request after a second widget, so the fresh download replaced the damaged
        // entry in the cache.
        QCOMPARE(f.server().countFor(india.path()), 1);
    }
};

// Provides main, which runs each private slot as a test and feeds each _data slot's rows to its
// test.
QTEST_MAIN(TestSignupServices)
#include "test_signup_services.moc"
