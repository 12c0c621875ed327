#include "app_fixture.h"
#include "run_task.h"
#include "store_memory_secure_store.h"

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

#include <qcoro/qcorotimer.h>

#include <chrono>

using test_support::MemorySecureStore;
using test_support::runTask;

namespace {

using KeychainState = std::shared_ptr<MemorySecureStore::State>;

std::unique_ptr<HiveServices> makeHive(const KeychainState& keychain, HiveServices::FileDeleter deleter = {}) {
    return std::make_unique<HiveServices>(std::make_unique<MemorySecureStore>(keychain), std::move(deleter));
}

// The message openBoxes answered; "" when it opened.
QString openError(HiveServices& hive) {
    const std::optional<std::optional<QString>> result = runTask(hive.openBoxes());
    if (!result)
        return QStringLiteral("<timed out>");
    return result->value_or(QString());
}

UploadAudioModel entry(const QString& name, const std::optional<QString>& recordedPath = std::nullopt,
                       bool picked = false) {
    UploadAudioModel model;
    model.patientName = name;
    model.patientType = QStringLiteral("New Patient");
    model.age = QStringLiteral("41");
    model.audioId = QString();
    model.txtFileName = QStringLiteral("2024_03_05_14_07_09");
    model.txtAudioType = QStringLiteral("Record");
    model.recordedPath = recordedPath;
    model.is_upload = picked;
    model.audioCompleted = true;
    return model;
}

QStringList namesOf(const QList<UploadAudioModel>& entries) {
    QStringList names;
    for (const UploadAudioModel& e : entries)
        names << e.patientName;
    return names;
}

QString makeFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("audio");
    return path;
}

// What a box holds, read with the hive closed.
std::optional<boxframe::Value> boxValue(const QString& folder, const QString& box, const std::string& key) {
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
    return file && !(*file)->put(key, boxframe::Value::utf8(text.toStdString()));
}

QByteArray queueText(const QList<UploadAudioModel>& entries) {
    QJsonArray array;
    for (const UploadAudioModel& e : entries)
        array.append(e.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

bool anyFileContains(const QString& folder, const QByteArray& needle) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

// A deleter that takes its time, so that overlapping queue operations would interleave if nothing ordered them.
QCoro::Task<> slowDelete(QString path) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    QFile::remove(path);
}

} // namespace

class TestHiveServices : public QObject {
    Q_OBJECT

private:
    QTemporaryDir* m_dir = nullptr;
    KeychainState m_keychain;

    QString folder() const { return m_dir->path(); }

private slots:
    void init() {
        m_dir = new QTemporaryDir;
        StoreHome::set(m_dir->path());
        m_keychain = std::make_shared<MemorySecureStore::State>();
    }

    void cleanup() {
        delete m_dir;
        m_dir = nullptr;
        StoreHome::set({});
    }

    void freshInstallationDefaults() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QVERIFY(hive->getTheme());
        QVERIFY(!hive->getPin());
        QVERIFY(!hive->getJwtToken());
        QVERIFY(!hive->getUserData());
        QVERIFY(hive->getPendingUploadAudios().isEmpty());
        QVERIFY(hive->getLocalAppointments().isEmpty());
        for (const char* name :
             {"doctor", "appointments", "userdata", "pendinguploadaudio", "securitypin", "theme", "google"})
            QVERIFY2(
                QFile::exists(QDir(folder()).filePath(QLatin1String(name) + QLatin1String(BoxFile::kDataExtension))),
                name);
    }

    void readersAndWritersWithoutOpenBoxes() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(runTask(hive->storeTheme(false)), std::optional(false));
        QVERIFY(hive->getTheme());
        QCOMPARE(runTask(hive->storePin(QStringLiteral("1234"))), std::optional(false));
        QVERIFY(!hive->getPin());
        QCOMPARE(runTask(hive->storePendingUploadAudios(entry(QStringLiteral("a")))), std::optional(false));
        QVERIFY(m_keychain->secrets.isEmpty());
    }

    void secretsLiveOnlyInSecureStore() {
        const QString token = QStringLiteral("eyJ-session-token-4711");
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            auto tokenWrite = hive->storeJwtToken(token);
            // Readers answer the new value before the keychain has replied.
            QCOMPARE(hive->getJwtToken(), std::optional(token));
            QCOMPARE(runTask(std::move(tokenWrite)), std::optional(true));
            QCOMPARE(runTask(hive->storePin(QStringLiteral("8642"))), std::optional(true));
            QCOMPARE(runTask(hive->storeTheme(false)), std::optional(true));
        }
        QCOMPARE(m_keychain->secrets.value(QStringLiteral("jwt")), token);
        QCOMPARE(m_keychain->secrets.value(QStringLiteral("securityPin")), QStringLiteral("8642"));
        QVERIFY(!anyFileContains(folder(), token.toUtf8()));
        QVERIFY(!anyFileContains(folder(), "8642"));
        const std::optional<boxframe::Value> isGoogle = boxValue(folder(), QStringLiteral("google"), "isGoogle");
        QVERIFY(isGoogle && *isGoogle == boxframe::Value::flag(false));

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
        m_keychain->writeError = QStringLiteral("locked collection");
        QCOMPARE(runTask(hive->storePin(QStringLiteral("2222"))), std::optional(false));
        QCOMPARE(hive->getPin(), std::optional(QStringLiteral("1111")));
    }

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
        auto present = [&](HiveServices& hive) {
            if (item == QLatin1String("token"))
                return hive.getJwtToken().has_value() || m_keychain->secrets.contains(QStringLiteral("jwt"));
            if (item == QLatin1String("profile"))
                return hive.getUserData().has_value();
            if (item == QLatin1String("queue"))
                return !hive.getPendingUploadAudios().isEmpty();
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
            QCOMPARE(runTask(hive->storePendingUploadAudios(entry(QStringLiteral("a"), recording))),
                     std::optional(true));
            QCOMPARE(runTask(hive->storeLocalAppointments({appointment})), std::optional(true));
            QCOMPARE(runTask(hive->storePin(QStringLiteral("2468"))), std::optional(true));
            QCOMPARE(runTask(hive->storeTheme(false)), std::optional(true));
            QVERIFY(present(*hive));

            hive->clearAllDatas();
            // Memory forgets at once; the keychain's removal follows.
            QCOMPARE(item == QLatin1String("token") ? hive->getJwtToken().has_value() : present(*hive), stays);
        }
        auto reopened = makeHive(m_keychain);
        QCOMPARE(openError(*reopened), QString());
        QCOMPARE(present(*reopened), stays);
        QVERIFY(QFile::exists(recording));
    }

    void deleteAllDatasClearsTheStoreFirst() {
        test_support::AppFixture fixture;
        const auto keychain = test_support::registerOpenHiveServices(folder());
        QVERIFY(keychain);
        serviceRegistry().registerSingleton(std::make_unique<LocalDatas>());
        HiveServices& hive = getIt<HiveServices>();
        QCOMPARE(runTask(hive.storeJwtToken(QStringLiteral("token"))), std::optional(true));
        QCOMPARE(runTask(hive.storePin(QStringLiteral("1357"))), std::optional(true));

        getIt<LocalDatas>().deleteAllDatas();
        QVERIFY(!hive.getJwtToken());
        QCOMPARE(hive.getPin(), std::optional(QStringLiteral("1357")));
        QTRY_VERIFY(!keychain->secrets.contains(QStringLiteral("jwt")));
    }

    void queueAppendsInOrder() {
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            for (const char* name : {"a", "b", "c"})
                QCOMPARE(runTask(hive->storePendingUploadAudios(entry(QLatin1String(name)))), std::optional(true));
            QCOMPARE(namesOf(hive->getPendingUploadAudios()), (QStringList{"a", "b", "c"}));
        }
        auto reopened = makeHive(m_keychain);
        QCOMPARE(openError(*reopened), QString());
        const QList<UploadAudioModel> entries = reopened->getPendingUploadAudios();
        QCOMPARE(namesOf(entries), (QStringList{"a", "b", "c"}));
        QCOMPARE(entries.first().toJson(), entry(QStringLiteral("a")).toJson());
    }

    void removeHead_data() {
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("fileStays");
        QTest::newRow("recording made here is deleted") << true << false << false;
        QTest::newRow("picked file stays") << true << true << true;
        QTest::newRow("head without a path deletes nothing") << false << false << true;
    }

    void removeHead() {
        QFETCH(bool, hasPath);
        QFETCH(bool, picked);
        QFETCH(bool, fileStays);
        const QString headFile = makeFile(QDir(folder()).filePath(QStringLiteral("head.m4a")));
        const QString secondFile = makeFile(QDir(folder()).filePath(QStringLiteral("second.m4a")));
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QVERIFY(*runTask(hive->storePendingUploadAudios(
            entry(QStringLiteral("head"), hasPath ? std::optional(headFile) : std::nullopt, picked))));
        QVERIFY(*runTask(hive->storePendingUploadAudios(entry(QStringLiteral("second"), secondFile))));

        QCOMPARE(runTask(hive->removePendingUploadAudio()), std::optional(true));
        QCOMPARE(namesOf(hive->getPendingUploadAudios()), QStringList{QStringLiteral("second")});
        QCOMPARE(QFile::exists(headFile), fileStays);
        QVERIFY(QFile::exists(secondFile));
    }

    void removeFromEmptyQueueWritesEmptyList() {
        const QString unrelated = makeFile(QDir(folder()).filePath(QStringLiteral("other.m4a")));
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            QCOMPARE(runTask(hive->removePendingUploadAudio()), std::optional(true));
            QVERIFY(hive->getPendingUploadAudios().isEmpty());
        }
        const auto stored = boxValue(folder(), QStringLiteral("pendingUploadAudio"), "pendingUploadAudio");
        QVERIFY(stored && *stored == boxframe::Value::utf8("[]"));
        QVERIFY(QFile::exists(unrelated));
    }

    void queueOperationsRunInCallOrder() {
        QStringList files;
        for (const char* name : {"a", "b", "c"})
            files << makeFile(QDir(folder()).filePath(QLatin1String(name) + QLatin1String(".m4a")));
        auto hive = makeHive(m_keychain, &slowDelete);
        QCOMPARE(openError(*hive), QString());
        for (int i = 0; i < 3; ++i)
            QVERIFY(*runTask(hive->storePendingUploadAudios(entry(QFileInfo(files[i]).baseName(), files[i]))));

        // Started together, as two upload runs and a new offline recording would.
        auto first = hive->removePendingUploadAudio();
        auto append = hive->storePendingUploadAudios(entry(QStringLiteral("d")));
        auto second = hive->removePendingUploadAudio();
        QCOMPARE(runTask(std::move(first)), std::optional(true));
        QCOMPARE(runTask(std::move(append)), std::optional(true));
        QCOMPARE(runTask(std::move(second)), std::optional(true));

        QCOMPARE(namesOf(hive->getPendingUploadAudios()), (QStringList{"c", "d"}));
        QVERIFY(!QFile::exists(files[0]));
        QVERIFY(!QFile::exists(files[1]));
        QVERIFY(QFile::exists(files[2]));
    }

    void removesGivenEntriesByIdentity() {
        const QString a = makeFile(QDir(folder()).filePath(QStringLiteral("a.m4a")));
        const QString b = makeFile(QDir(folder()).filePath(QStringLiteral("b.m4a")));
        const QString c = makeFile(QDir(folder()).filePath(QStringLiteral("c.m4a")));
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QVERIFY(*runTask(hive->storePendingUploadAudios(entry(QStringLiteral("a"), a))));
        QVERIFY(*runTask(hive->storePendingUploadAudios(entry(QStringLiteral("b"), b))));
        QVERIFY(*runTask(hive->storePendingUploadAudios(entry(QStringLiteral("c"), c, true))));

        // The upload run read the queue; a recording was queued after that; the first and third were sent.
        const QList<UploadAudioModel> sent = hive->getPendingUploadAudios();
        QVERIFY(*runTask(hive->storePendingUploadAudios(entry(QStringLiteral("d")))));
        QCOMPARE(runTask(hive->removePendingUploadAudios({sent[0], sent[2]})), std::optional(true));

        QCOMPARE(namesOf(hive->getPendingUploadAudios()), (QStringList{"b", "d"}));
        QVERIFY(!QFile::exists(a));
        QVERIFY(QFile::exists(b)); // failed upload keeps its audio
        QVERIFY(QFile::exists(c)); // picked file

        // An entry already gone is not matched against another one.
        QCOMPARE(runTask(hive->removePendingUploadAudios({sent[0]})), std::optional(true));
        QCOMPARE(namesOf(hive->getPendingUploadAudios()), (QStringList{"b", "d"}));
    }

    void unreadableQueue_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("readable");
        QTest::addColumn<QByteArray>("keptAside");
        const QByteArray good = queueText({entry(QStringLiteral("a")), entry(QStringLiteral("b"))});
        QByteArray withBadEntry = good;
        withBadEntry.insert(withBadEntry.indexOf(",{") + 1, R"({"patientName":5},)");
        QTest::newRow("damaged entry skipped and kept aside")
            << withBadEntry << QStringList{"a", "b"} << QByteArray(R"([{"patientName":5}])");
        QTest::newRow("unreadable text kept aside whole")
            << QByteArray("[{\"patientName\":\"a\"") << QStringList{} << QByteArray("[{\"patientName\":\"a\"");
    }

    void unreadableQueue() {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, readable);
        QFETCH(QByteArray, keptAside);
        QVERIFY(putBoxText(folder(), QStringLiteral("pendingUploadAudio"), "pendingUploadAudio", stored));
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            QCOMPARE(namesOf(hive->getPendingUploadAudios()), readable);
            QVERIFY(*runTask(hive->storePendingUploadAudios(entry(QStringLiteral("new")))));
            QCOMPARE(namesOf(hive->getPendingUploadAudios()), readable + QStringList{QStringLiteral("new")});
        }
        const auto aside = boxValue(folder(), QStringLiteral("pendingUploadAudio"), "pendingUploadAudio.unreadable.1");
        QVERIFY(aside);
        QCOMPARE(QByteArray::fromStdString(aside->text), keptAside);
    }

    void profileAndAppointmentCache() {
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        UserInfo user;
        user.provider_id = QStringLiteral("12");
        user.email = QStringLiteral("dr@example.com");
        QVERIFY(*runTask(hive->storeUserData(user)));
        QCOMPARE(hive->getUserData()->toJson(), user.toJson());

        AppointmentDetails first;
        first.bookingappointment_id = QStringLiteral("153");
        AppointmentDetails second;
        second.bookingappointment_id = QStringLiteral("154");
        QVERIFY(*runTask(hive->storeLocalAppointments({first, second})));
        QVERIFY(*runTask(hive->storeLocalAppointments({second})));
        const QList<AppointmentDetails> cached = hive->getLocalAppointments();
        QCOMPARE(cached.size(), 1);
        QCOMPARE(cached.first().bookingappointment_id, QStringLiteral("154"));
    }

    void unreadableProfileReadsAsNone() {
        QVERIFY(putBoxText(folder(), QStringLiteral("userData"), "userData", R"({"store_id":"not a flag"})"));
        auto hive = makeHive(m_keychain);
        QCOMPARE(openError(*hive), QString());
        QVERIFY(!hive->getUserData());
    }

    void migratesSecretsLeftInBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("keychainFails");
        QTest::newRow("token moves") << "doctor"
                                     << "jwt" << false;
        QTest::newRow("passcode moves") << "securityPin"
                                        << "securityPin" << false;
        QTest::newRow("token stays in its box while the keychain refuses") << "doctor"
                                                                           << "jwt" << true;
    }

    void migratesSecretsLeftInBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(bool, keychainFails);
        QVERIFY(putBoxText(folder(), box, key.toStdString(), "left-by-old-version"));
        if (keychainFails)
            m_keychain->writeError = QStringLiteral("write refused");
        {
            auto hive = makeHive(m_keychain);
            QCOMPARE(openError(*hive), QString());
            const std::optional<QString> value = key == QLatin1String("jwt") ? hive->getJwtToken() : hive->getPin();
            QCOMPARE(value, std::optional(QStringLiteral("left-by-old-version")));
        }
        QCOMPARE(m_keychain->secrets.contains(key), !keychainFails);
        QCOMPARE(boxValue(folder(), box, key.toStdString()).has_value(), keychainFails);
        if (!keychainFails)
            QVERIFY(!anyFileContains(folder(), "left-by-old-version"));
    }

    void unusableKeychainFailsOpening() {
        m_keychain->readError = QStringLiteral("no Secret Service");
        auto hive = makeHive(m_keychain);
        const QString error = openError(*hive);
        QVERIFY2(error.contains(QStringLiteral("keychain")) && error.contains(QStringLiteral("no Secret Service")),
                 qPrintable(error));
        QVERIFY(!hive->isOpen());

        // The boxes it opened on the way were released.
        m_keychain->readError.reset();
        auto next = makeHive(m_keychain);
        QCOMPARE(openError(*next), QString());
    }

    void secondInstanceIsRefused() {
        auto running = makeHive(m_keychain);
        QCOMPARE(openError(*running), QString());
        auto second = makeHive(m_keychain);
        QCOMPARE(openError(*second), QStringLiteral("Notewise is already running"));
        QVERIFY(*runTask(running->storeTheme(false)));
        QVERIFY(!running->getTheme());
    }

    void startupReportsAlreadyRunning() {
        test_support::AppFixture fixture;
        StoreHome::set(folder());
        auto held = BoxFile::open(folder(), QStringLiteral("doctor"));
        QVERIFY(std::holds_alternative<std::unique_ptr<BoxFile>>(held));

        const std::optional<std::optional<StartupError>> result = runTask(bindings());
        QVERIFY(result);
        QVERIFY(result->has_value());
        QCOMPARE((*result)->message, QStringLiteral("Notewise is already running"));
    }

    void unusableFolderFailsOpening() {
        // A plain file where the folder should be: no box can be created under it, whoever runs the test.
        const QString blocker = makeFile(QDir(folder()).filePath(QStringLiteral("blocker")));
        StoreHome::set(QDir(blocker).filePath(QStringLiteral("store")));
        auto hive = makeHive(m_keychain);
        const QString error = openError(*hive);
        QVERIFY2(error.startsWith(QStringLiteral("Notewise cannot open its local store")), qPrintable(error));
        QVERIFY(!hive->isOpen());
    }
};

QTEST_MAIN(TestHiveServices)
#include "test_hive_services.moc"
