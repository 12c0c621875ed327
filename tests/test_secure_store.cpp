// Runs against the Secret Service of the session bus (scripts/with-services starts a throwaway keyring).
#include "run_task.h"

#include "Services/box_file.h"
#include "Services/hive_services.h"
#include "Services/secure_store.h"
#include "Services/store_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using test_support::runTask;

namespace {

// A service name of its own per run, so that runs never see each other's items.
QString uniqueService() {
    // The name joins the process id with a random 32-bit value printed as eight zero-padded hex
    // digits, so a draw of 0xA3 becomes 000000a3; two runs with the same process id still get
    // different names unless their draws match.
    return QStringLiteral("NotewiseTest-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

class TestSecureStore : public QObject {
    Q_OBJECT

private slots:
    // Fails the whole class before any slot runs, because every keychain call below goes through
    // the session bus named by this variable.
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QFAIL("no session bus: run the tests through scripts/with-services");
    }

    void keychainRoundTrip() {
        KeychainSecureStore store(uniqueService());
        const QString key = QStringLiteral("jwt");

        // An empty optional from runTask means the task gave no result, so it is checked before
        // dereferencing; a fresh service name means the first read must succeed with no value.
        std::optional<SecretResult> read = runTask(store.read(key));
        QVERIFY(read);
        QVERIFY2(read->ok, qPrintable(read->error));
        QVERIFY(!read->value); // a missing entry is no error

        // Writing the same key twice checks that the second write replaces the first value instead
        // of failing or keeping the old one.
        for (const QString& secret : {QStringLiteral("first-token"), QStringLiteral("replaced-token")}) {
            const std::optional<SecretResult> written = runTask(store.write(key, secret));
            QVERIFY(written);
            QVERIFY2(written->ok, qPrintable(written->error));
            read = runTask(store.read(key));
            QVERIFY(read && read->ok);
            QCOMPARE(read->value, std::optional(secret));
        }

        for (int i = 0; i < 2; ++i) { // removing twice is no error either
            const std::optional<SecretResult> removed = runTask(store.remove(key));
            QVERIFY(removed);
            QVERIFY2(removed->ok, qPrintable(removed->error));
        }
        read = runTask(store.read(key));
        QVERIFY(read && read->ok);
        QVERIFY(!read->value);
    }

    // Moves a token left in an old box file into the keychain, then checks that logging out clears
    // only the token.
    void storeMovesOldSecretsIntoKeychain() {
        const QString service = uniqueService();
        QTemporaryDir dir;
        // Points StoreHome at the temporary directory, so BoxFile and HiveServices below both use
        // it; it is set back to empty at the end.
        StoreHome::set(dir.path());
        {
            // The box file lives in its own scope, so it is closed before HiveServices opens the
            // same directory; the test treats a false result from put as success.
            auto doctor = BoxFile::open(dir.path(), QStringLiteral("doctor"));
            QVERIFY(std::holds_alternative<std::unique_ptr<BoxFile>>(doctor));
            QVERIFY(
                !std::get<std::unique_ptr<BoxFile>>(doctor)->put("jwt", boxframe::Value::utf8("old-install-token")));
        }
        {
            HiveServices hive(std::make_unique<KeychainSecureStore>(service));
            // The outer optional is empty when the task gave no result; the inner one holds an
            // error message and is empty on success.
            const std::optional<std::optional<QString>> error = runTask(hive.openBoxes());
            QVERIFY(error);
            QVERIFY2(!*error, qPrintable(error->value_or(QString())));
            QCOMPARE(hive.getJwtToken(), std::optional(QStringLiteral("old-install-token")));
            QCOMPARE(runTask(hive.storePin(QStringLiteral("9753"))), std::optional(true));
        }

        // A fresh store on the same service name, after HiveServices is gone, shows that the token
        // and the pin (as securityPin) now live in the keychain.
        KeychainSecureStore keychain(service);
        std::optional<SecretResult> read = runTask(keychain.read(QStringLiteral("jwt")));
        QVERIFY(read && read->ok);
        QCOMPARE(read->value, std::optional(QStringLiteral("old-install-token")));
        read = runTask(keychain.read(QStringLiteral("securityPin")));
        QVERIFY(read && read->ok);
        QCOMPARE(read->value, std::optional(QStringLiteral("9753")));

        // The box data file must no longer hold the token's text once it has moved.
        QFile doctorFile(QDir(dir.path()).filePath(QStringLiteral("doctor") + QLatin1String(BoxFile::kDataExtension)));
        QVERIFY(doctorFile.open(QIODevice::ReadOnly));
        QVERIFY(!doctorFile.readAll().contains("old-install-token"));
        doctorFile.close();

        // Log-out takes the token out of the keychain and leaves the passcode.
        {
            HiveServices hive(std::make_unique<KeychainSecureStore>(service));
            // value_or with a non-empty message turns a missing result into a failure, since only
            // nullopt passes the comparison.
            QVERIFY(runTask(hive.openBoxes()).value_or(QStringLiteral("timed out")) == std::nullopt);
            QVERIFY(runTask(hive.clearAllDatas()).value_or(false));
            QVERIFY(!hive.getJwtToken());
            // QTRY_VERIFY repeats the read until the jwt entry is gone, so the removal may finish
            // after clearAllDatas returns.
            QTRY_VERIFY(runTask(keychain.read(QStringLiteral("jwt"))).value_or(SecretResult{}).value == std::nullopt);
        }
        read = runTask(keychain.read(QStringLiteral("securityPin")));
        QVERIFY(read && read->ok);
        QCOMPARE(read->value, std::optional(QStringLiteral("9753")));
        QVERIFY(runTask(keychain.remove(QStringLiteral("securityPin"))).value_or(SecretResult{}).ok);
        // Without this reset, later tests would keep using a directory that QTemporaryDir deletes
        // when it goes out of scope.
        StoreHome::set({});
    }
};

QTEST_GUILESS_MAIN(TestSecureStore)
#include "test_secure_store.moc"
