/*
 * Tests the local store service, which keeps the theme, profile, appointment cache, upload queue
 * and sign-in flag in box files and keeps the token and passcode in a secure store. Each test gets
 * a fresh temporary folder as the store home and a new in-memory keychain state. Every hive in a
 * test shares that state, so a hive built after another is destroyed sees what it left, as after a
 * restart. Asynchronous calls are driven through runTask. The tests cover writes before opening,
 * secret migration out of boxes, log-out with a refusing keychain, failed disk syncs, a second
 * running instance and unusable store folders.
 */
#include "app_fixture.h"
#include "recording_user_messages.h"
#include "queue_entries.h"
#include "run_task.h"
#include "store_memory_secure_store.h"

#include "Bloc/theme/theme_bloc.h"
#include "Services/api_services.h"
#include "Services/appointment_rows.h"
#include "Services/bindings.h"
#include "Services/box_file.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/store_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using test_support::MemorySecureStore;
using test_support::runTask;

namespace {

using KeychainState = std::shared_ptr<MemorySecureStore::State>;

// Wraps a fresh in-memory secure store around the given shared state. An empty FileDeleter is
// passed unless a test supplies one.
std::unique_ptr<HiveServices> makeHive(const KeychainState& keychain, HiveServices::FileDeleter deleter = {}) {
    return std::make_unique<HiveServices>(std::make_unique<MemorySecureStore>(keychain), std::move(deleter));
}

// The message openBoxes answered; "" when it opened.
QString openError(HiveServices& hive) {
    // The outer optional is empty when runTask stops waiting. The inner one holds the error
    // message, and an empty inner one means the boxes opened, which this helper maps to an empty
    // string.
    const std::optional<std::optional<QString>> result = runTask(hive.openBoxes());
    if (!result)
        return QStringLiteral("<timed out>");
    return result->value_or(QString());
}

UploadAudioModel entry(const QString& name, const std::optional<QString>& recordedPath = std::nullopt,
                       bool picked = false) {
    return test_support::queueEntry(name, recordedPath, picked);
}

// Writes five bytes. unusableStoreFailsOpening checks that size later to show that the file was
// left untouched.
QString makeFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("audio");
    return path;
}

// What a box holds, read with the hive closed.
std::optional<boxframe::Value> boxValue(const QString& folder, const QString& box, const std::string& key) {
    // Any alternative of the open result other than an opened file reads as no value, the same as
    // a missing key.
    auto opened = BoxFile::open(folder, box);
    auto* file = std::get_if<std::unique_ptr<BoxFile>>(&opened);
    if (!file)
        return std::nullopt;
    const boxframe::Value* value = (*file)->get(key);
    return value ? std::optional(*value) : std::nullopt;
}

bool putBoxText(const QString& folder, const QString& box, const std::string& key, const QByteArray& text) {
    auto opened = BoxFile::open(folder, box);
    auto* file = std::get_if<std::unique_ptr<BoxFile>>(&opened);
    // put's answer is negated, so an empty or false answer from put is what counts as a successful
    // write here.
    return file && !(*file)->put(key, boxframe::Value::utf8(text.toStdString()));
}

bool anyFileContains(const QString& folder, const QByteArray& needle) {
    // Scans every file in all subfolders, hidden ones included, so a secret copied into any box or
    // side file is found.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

} // namespace

class TestHiveServices : public QObject {
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so each test function starts with an empty store
    // folder.
    QTemporaryDir* m_dir = nullptr;
    // Replaced in init, so keychain contents never carry over from one test function to the next.
    KeychainState m_keychain;

    QString folder() const { return m_dir->path(); }

private slots:
    void init() {
        m_dir = new QTemporaryDir;
        StoreHome::set(m_dir->path());
        m_keychain = std::make_shared<MemorySecureStore::State>();
    }

    void cleanup() {
        // Restores real disk syncing in case a test replaced it, before the folder is removed.
        BoxFile::setSyncForTests({});
        delete m_dir;
        m_dir = nullptr;
        StoreHome::set({});
    }

    // A first opening creates all seven box files with the data extension. It reads the theme as
    // true and finds no passcode, token, profile, queued upload or cached appointment.
    void freshInstallationDefaults() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QVERIFY(hive->getTheme());
        QVERIFY(!hive->getPin());
        QVERIFY(!hive->getJwtToken());
        QVERIFY(!hive->getUserData());
        QVERIFY(hive->pendingUploads().getPendingUploadAudios().isEmpty());
        QVERIFY(hive->getLocalAppointments().isEmpty());
        for (const char* name :
             {"doctor", "appointments", "userdata", "pendinguploadaudio", "securitypin", "theme", "google"})
            QVERIFY2(
                QFile::exists(QDir(folder()).filePath(QLatin1String(name) + QLatin1String(BoxFile::kDataExtension))),
                name);
    }

    // Before openBoxes, each write answers false and changes nothing. The keychain stays empty
    // even for the passcode, which does not go to a box.
    void readersAndWritersWithoutOpenBoxes() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(runTask(hive->storeTheme(false)), std::optional(false));
        QVERIFY(hive->getTheme());
        QCOMPARE(runTask(hive->storePin(QStringLiteral("1234"))), std::optional(false));
        QVERIFY(!hive->getPin());
        QCOMPARE(runTask(hive->pendingUploads().storePendingUploadAudios(entry(QStringLiteral("a")))),
                 std::optional(false));
        QVERIFY(m_keychain->secrets.isEmpty());
    }

    void secretsLiveOnlyInSecureStore() {
        const QString token = QStringLiteral("eyJ-session-token-4711");
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            // The write's task is held unrun so that the read below happens before the keychain
            // has answered.
            auto tokenWrite = hive->storeJwtToken(token);
            // Readers answer the new value before the keychain has replied.
            QCOMPARE(hive->getJwtToken(), std::optional(token));
            QCOMPARE(runTask(std::move(tokenWrite)), std::optional(true));
            QCOMPARE(runTask(hive->storePin(QStringLiteral("8642"))), std::optional(true));
            QCOMPARE(runTask(hive->storeTheme(false)), std::optional(true));
        }
        QCOMPARE(m_keychain->secrets.value(QStringLiteral("jwt")), token);
        QCOMPARE(m_keychain->secrets.value(QStringLiteral("securityPin")), QStringLiteral("8642"));
        // The token and passcode must reach only the keychain, so no file in the store folder may
        // contain their bytes.
        QVERIFY(!anyFileContains(folder(), token.toUtf8()));
        QVERIFY(!anyFileContains(folder(), "8642"));
        // The google box holds its isGoogle flag as false after the writes above.
        const std::optional<boxframe::Value> isGoogle = boxValue(folder(), QStringLiteral("google"), "isGoogle");
        QVERIFY(isGoogle && *isGoogle == boxframe::Value::flag(false));

        // A new hive on the same keychain state models a restart. getTheme false below is the
        // stored value surviving it.
        auto reopened = makeHive(m_keychain);
        QCOMPARE(openError(*reopened), QString());
        QCOMPARE(reopened->getJwtToken(), std::optional(token));
        QCOMPARE(reopened->getPin(), std::optional(QStringLiteral("8642")));
        QVERIFY(!reopened->getTheme());
    }

    void deletePinLeavesNoPasscode() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QCOMPARE(runTask(hive->storePin(QStringLiteral("1234"))), std::optional(true));
        QCOMPARE(runTask(hive->deletePin()), std::optional(true));
        QVERIFY(!hive->getPin());
        QVERIFY(!m_keychain->secrets.contains(QStringLiteral("securityPin")));
    }

    void failedSecretWriteKeepsPreviousValue() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QCOMPARE(runTask(hive->storePin(QStringLiteral("1111"))), std::optional(true));
        // From here the keychain refuses writes, so the new passcode must not replace the one
        // already held.
        m_keychain->writeError = QStringLiteral("locked collection");
        QCOMPARE(runTask(hive->storePin(QStringLiteral("2222"))), std::optional(false));
        QCOMPARE(hive->getPin(), std::optional(QStringLiteral("1111")));
    }

    // Each row names one piece of state filled before log-out and says whether it survives. The
    // passcode and theme stay, while the token, profile, queue, appointment cache and sign-in flag
    // go.
    void logOut_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("stays");
        QTest::newRow("token goes") << "token" << false;
        QTest::newRow("profile goes") << "profile" << false;
        QTest::newRow("queue goes, its recording stays on disk") << "queue" << false;
        QTest::newRow("appointment cache goes") << "appointments" << false;
        QTest::newRow("sign-in flag goes") << "google" << false;
        QTest::newRow("passcode stays") << "passcode" << true;
        QTest::newRow("theme stays") << "theme" << true;
    }

    void logOut() {
        QFETCH(QString, item);
        QFETCH(bool, stays);
        const QString recording = makeFile(QDir(folder()).filePath(QStringLiteral("rec.m4a")));
        // Answers whether the named item still holds what the test stored. For the token it also
        // looks in the keychain. The sign-in flag counts as present while the google box file is
        // non-empty.
        auto present = [&](HiveServices& hive) {
            if (item == QLatin1String("token"))
                return hive.getJwtToken().has_value() || m_keychain->secrets.contains(QStringLiteral("jwt"));
            if (item == QLatin1String("profile"))
                return hive.getUserData().has_value();
            if (item == QLatin1String("queue"))
                return !hive.pendingUploads().getPendingUploadAudios().isEmpty();
            if (item == QLatin1String("appointments"))
                return !hive.getLocalAppointments().isEmpty();
            if (item == QLatin1String("google"))
                return QFileInfo(QDir(folder()).filePath(QStringLiteral("google.nwbox"))).size() > 0;
            if (item == QLatin1String("passcode"))
                return hive.getPin() == QStringLiteral("2468");
            return !hive.getTheme();
        };
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            UserInfo user;
            user.provider_id = QStringLiteral("12");
            AppointmentDetails appointment;
            appointment.bookingappointment_id = QStringLiteral("153");
            QCOMPARE(runTask(hive->storeJwtToken(QStringLiteral("token"))), std::optional(true));
            QCOMPARE(runTask(hive->storeUserData(user)), std::optional(true));
            QCOMPARE(runTask(hive->pendingUploads().storePendingUploadAudios(entry(QStringLiteral("a"), recording))),
                     std::optional(true));
            QCOMPARE(runTask(hive->storeLocalAppointments({appointment})), std::optional(true));
            QCOMPARE(runTask(hive->storePin(QStringLiteral("2468"))), std::optional(true));
            QCOMPARE(runTask(hive->storeTheme(false)), std::optional(true));
            QVERIFY(present(*hive));

            // The log-out task is held unrun to check what memory reports before the keychain
            // removal completes.
            auto logOut = hive->clearAllDatas();
            // Memory forgets at once; the keychain's removal follows.
            QCOMPARE(item == QLatin1String("token") ? hive->getJwtToken().has_value() : present(*hive), stays);
            QCOMPARE(runTask(std::move(logOut)), std::optional(true));
        }
        auto reopened = makeHive(m_keychain);
        QCOMPARE(openError(*reopened), QString());
        QCOMPARE(present(*reopened), stays);
        // Clearing the queue forgets the entry but leaves the recorded audio file on disk.
        QVERIFY(QFile::exists(recording));
    }

    void deleteAllDatasClearsTheStoreFirst() {
        test_support::AppFixture fixture;
        // Registers an opened hive in the service registry and returns the keychain state it uses,
        // so LocalDatas reaches the same hive through getIt.
        const auto keychain = test_support::registerOpenHiveServices(folder());
        QVERIFY(keychain);
        serviceRegistry().registerSingleton(std::make_unique<LocalDatas>());
        HiveServices& hive = getIt<HiveServices>();
        QCOMPARE(runTask(hive.storeJwtToken(QStringLiteral("token"))), std::optional(true));
        QCOMPARE(runTask(hive.storePin(QStringLiteral("1357"))), std::optional(true));

        // The day's list kept in memory is given again for the same answer text; log-out forgets it.
        const ApiRequest request = ApiRequest::post(QStringLiteral("getAppointmentList"), QStringLiteral("notes"));
        const HttpAnswer day{200, R"({"status":"success","data":[{"bookingappointment_id":"153"}]})",
                             "application/json"};
        const std::optional<QList<AppointmentDetails>> kept = appointmentsFromAnswer(request, day);
        QVERIFY(kept && kept->size() == 1);
        // isSharedWith shows that the second call handed back the kept list rather than parsing a
        // new one.
        QVERIFY(appointmentsFromAnswer(request, day)->isSharedWith(*kept));

        // Before the task runs, the token is already gone from memory while the passcode stays, as
        // with clearAllDatas.
        auto logOut = getIt<LocalDatas>().deleteAllDatas();
        QVERIFY(!hive.getJwtToken());
        QCOMPARE(hive.getPin(), std::optional(QStringLiteral("1357")));
        QCOMPARE(runTask(std::move(logOut)), std::optional(true));
        QVERIFY(!keychain->secrets.contains(QStringLiteral("jwt")));
        // After log-out, the same answer text yields a newly built list.
        QVERIFY(!appointmentsFromAnswer(request, day)->isSharedWith(*kept));
    }

    void profileAndAppointmentCache() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        UserInfo user;
        user.provider_id = QStringLiteral("12");
        user.email = QStringLiteral("dr@example.com");
        QVERIFY(runTask(hive->storeUserData(user)).value_or(false));
        QCOMPARE(hive->getUserData()->toJson(), user.toJson());

        AppointmentDetails first;
        first.bookingappointment_id = QStringLiteral("153");
        AppointmentDetails second;
        second.bookingappointment_id = QStringLiteral("154");
        QVERIFY(runTask(hive->storeLocalAppointments({first, second})).value_or(false));
        // The second store replaces the cached list instead of merging into it, so only
        // appointment 154 remains.
        QVERIFY(runTask(hive->storeLocalAppointments({second})).value_or(false));
        const QList<AppointmentDetails> cached = hive->getLocalAppointments();
        QCOMPARE(cached.size(), 1);
        QCOMPARE(cached.first().bookingappointment_id, QStringLiteral("154"));
    }

    void unreadableProfileReadsAsNone() {
        // A profile whose store_id holds text where a flag is expected cannot be read. It must
        // come back as no profile without making opening fail.
        QVERIFY(putBoxText(folder(), QStringLiteral("userData"), "userData", R"({"store_id":"not a flag"})"));
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QVERIFY(!hive->getUserData());
    }

    // Each row plants a secret in a box file, optionally with a keychain copy or a keychain that
    // refuses writes. A value already in the keychain wins over the box copy. A refused move keeps
    // the box copy until the next start.
    void migratesSecretsLeftInBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("keychainFails");
        QTest::addColumn<QString>("inKeychain");
        QTest::newRow("token moves") << "doctor"
                                     << "jwt" << false << QString();
        QTest::newRow("passcode moves") << "securityPin"
                                        << "securityPin" << false << QString();
        QTest::newRow("token stays in its box while the keychain refuses, and moves at the next start")
            << "doctor"
            << "jwt" << true << QString();
        QTest::newRow("the keychain's token wins over a box copy") << "doctor"
                                                                   << "jwt" << false << "from-keychain";
        QTest::newRow("the keychain's passcode wins over a box copy") << "securityPin"
                                                                      << "securityPin" << false << "9999";
    }

    void migratesSecretsLeftInBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(bool, keychainFails);
        QFETCH(QString, inKeychain);
        const QString leftover = QStringLiteral("left-by-old-version");
        QVERIFY(putBoxText(folder(), box, key.toStdString(), leftover.toUtf8()));
        if (!inKeychain.isEmpty())
            m_keychain->secrets.insert(key, inKeychain);
        if (keychainFails)
            m_keychain->writeError = QStringLiteral("write refused");
        // For example, with 9999 planted in the keychain, the passcode reads 9999 and the box copy
        // is still removed. With nothing planted, the box text itself becomes the secret.
        const QString expected = inKeychain.isEmpty() ? leftover : inKeychain;
        auto secretOf = [&key](HiveServices& hive) {
            return key == QLatin1String("jwt") ? hive.getJwtToken() : hive.getPin();
        };
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            QCOMPARE(secretOf(*hive), std::optional(expected));
        }
        // The box entry is removed only once the keychain holds the secret, so exactly one of the
        // two has it after the first start.
        QCOMPARE(m_keychain->secrets.contains(key), !keychainFails);
        QCOMPARE(boxValue(folder(), box, key.toStdString()).has_value(), keychainFails);
        if (keychainFails) {
            // With writes accepted again, the next start finishes the move.
            m_keychain->writeError.reset();
            auto next = makeHive(m_keychain);
            QCOMPARE(openError(*next), QString());
            QCOMPARE(secretOf(*next), std::optional(expected));
        }
        QCOMPARE(m_keychain->secrets.value(key), expected);
        // In every row, no file in the store may still contain the planted text at the end.
        QVERIFY(!anyFileContains(folder(), leftover.toUtf8()));
    }

    void refusedLogOutStaysSignedOut_data() {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("the next start has no session and retries the removal") << false;
        QTest::newRow("a sign-in after it is kept across the restart") << true;
    }

    // When the keychain refuses to remove the token during log-out, the hive must still act signed
    // out, across restarts, until the removal succeeds. A sign-in made in the meantime must
    // survive a restart.
    void refusedLogOutStaysSignedOut() {
        QFETCH(bool, signInAgain);
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            QCOMPARE(runTask(hive->storeJwtToken(QStringLiteral("old-token"))), std::optional(true));
            m_keychain->removeError = QStringLiteral("collection locked");
            QCOMPARE(runTask(hive->clearAllDatas()), std::optional(false));
            QVERIFY(!hive->getJwtToken());
            if (signInAgain)
                QCOMPARE(runTask(hive->storeJwtToken(QStringLiteral("new-token"))), std::optional(true));
        }
        // The refused removal leaves the old token in the keychain, yet the restart below must not
        // read it as a session.
        if (!signInAgain)
            QCOMPARE(m_keychain->secrets.value(QStringLiteral("jwt")), QStringLiteral("old-token"));

        // Restarted while the keychain still refuses removals.
        {
            auto restarted = makeHive(m_keychain);
            QCOMPARE(openError(*restarted), QString());
            QCOMPARE(restarted->getJwtToken(),
                     signInAgain ? std::optional(QStringLiteral("new-token")) : std::optional<QString>());
        }
        if (signInAgain)
            return;

        // With removals allowed again, the next start completes the pending removal and deletes
        // the keychain entry.
        m_keychain->removeError.reset();
        {
            auto restarted = makeHive(m_keychain);
            QCOMPARE(openError(*restarted), QString());
            QVERIFY(!restarted->getJwtToken());
            QVERIFY(!m_keychain->secrets.contains(QStringLiteral("jwt")));
            // Once the keychain confirmed, the next sign-in is a session again after a restart.
            QCOMPARE(runTask(restarted->storeJwtToken(QStringLiteral("next-token"))), std::optional(true));
        }
        auto restarted = makeHive(m_keychain);
        QCOMPARE(openError(*restarted), QString());
        QCOMPARE(restarted->getJwtToken(), std::optional(QStringLiteral("next-token")));
    }

    void themeAnswersAtOnceAndReportsAFailedWrite() {
        test_support::AppFixture fixture;
        QVERIFY(test_support::registerOpenHiveServices(folder()));
        auto recorder = std::make_unique<test_support::RecordingUserMessages>();
        test_support::RecordingUserMessages& messages = *recorder;
        serviceRegistry().registerSingleton<UserMessages>(std::move(recorder));
        HiveServices& hive = getIt<HiveServices>();
        // After the ChangeTheme below, the bloc holds DarkTheme and getTheme reads false.
        ThemeBloc bloc(!hive.getTheme(), ThemeBloc::hiveStore());

        // The disk refuses to keep the write.
        BoxFile::setSyncForTests([](int, bool) { return false; });
        bloc.add(ChangeTheme{});
        // The state and the in-memory theme change at once even though the write failed.
        // storedLight stays false, and the user is told exactly once that the setting was not
        // saved.
        QVERIFY(std::holds_alternative<DarkTheme>(bloc.state()));
        QVERIFY(!hive.getTheme());
        QVERIFY(!bloc.storedLight());
        QTRY_COMPARE(messages.refusals, QStringList{ThemeBloc::kNotSavedMessage});

        BoxFile::setSyncForTests({});
        bloc.add(ChangeTheme{});
        QVERIFY(hive.getTheme());
        // The successful second change adds no further refusal message.
        QCOMPARE(messages.refusals, QStringList{ThemeBloc::kNotSavedMessage});
    }

    void unusableKeychainFailsOpening() {
        // An unreadable keychain must make opening fail with a message that names the keychain and
        // carries its error text.
        m_keychain->readError = QStringLiteral("no Secret Service");
        auto hive = makeHive(m_keychain);
        const QString error = openError(*hive);
        QVERIFY2(error.contains(QStringLiteral("keychain")) && error.contains(QStringLiteral("no Secret Service")),
                 qPrintable(error));
        QVERIFY(!hive->isOpen());

        // The boxes it opened on the way were released.
        m_keychain->readError.reset();
        // A second opening succeeds only if the failed one released the boxes it held. Otherwise
        // it would be refused as already running.
        auto next = makeHive(m_keychain);
        QCOMPARE(openError(*next), QString());
    }

    void secondInstanceIsRefused() {
        auto running = makeHive(m_keychain);
        QCOMPARE(openError(*running), QString());
        // A second hive on the same folder is refused, while the first keeps its boxes and can
        // still write.
        auto second = makeHive(m_keychain);
        QCOMPARE(openError(*second), QStringLiteral("Notewise is already running"));
        QVERIFY(runTask(running->storeTheme(false)).value_or(false));
        QVERIFY(!running->getTheme());
    }

    void startupReportsAlreadyRunning() {
        test_support::AppFixture fixture;
        StoreHome::set(folder());
        // Holding one box open from the test is enough for bindings() to report an instance
        // already running.
        auto held = BoxFile::open(folder(), QStringLiteral("doctor"));
        QVERIFY(std::holds_alternative<std::unique_ptr<BoxFile>>(held));

        // The outer optional is set when the task finished. The inner one holds the startup error
        // that is expected here.
        const std::optional<std::optional<StartupError>> result = runTask(bindings());
        QVERIFY(result);
        QVERIFY(result->has_value());
        QCOMPARE((*result)->message, QStringLiteral("Notewise is already running"));
    }

    void unusableStoreFailsOpening_data() {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("a plain file where the folder should be") << "folder";
        QTest::newRow("a box that links to another file") << "link";
    }

    void unusableStoreFailsOpening() {
        QFETCH(QString, blocker);
        const QString other = makeFile(QDir(folder()).filePath(QStringLiteral("other")));
        if (blocker == QLatin1String("folder")) {
            // No box can be created under a file, whoever runs the test.
            StoreHome::set(QDir(other).filePath(QStringLiteral("store")));
        } else {
            // A store folder whose theme box is a symbolic link to another file must be refused.
            QVERIFY(QDir().mkpath(QDir(folder()).filePath(QStringLiteral("store"))));
            StoreHome::set(QDir(folder()).filePath(QStringLiteral("store")));
            QVERIFY(QFile::link(other, QDir(StoreHome::path()).filePath(QStringLiteral("theme.nwbox"))));
        }
        auto hive = makeHive(m_keychain);
        const QString error = openError(*hive);
        QVERIFY2(error.startsWith(QStringLiteral("Notewise cannot open its local store")), qPrintable(error));
        QVERIFY(!hive->isOpen());
        // Five is the size makeFile wrote, so the link target was neither truncated nor rewritten.
        QCOMPARE(QFileInfo(other).size(), qint64(5));
    }
};

QTEST_MAIN(TestHiveServices)
#include "test_hive_services.moc"
