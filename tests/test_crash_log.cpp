/*
 * Checks the crash log service: how timestamps and entries are turned into text, that errors
 * reported through the installed Qt message handler are appended after the existing log content,
 * that a newly created log is unreadable by group and others, and that append answers false when
 * its path cannot be written. The fixture supplies the log path. The handler must be uninstalled
 * before the file is read back, so that no later message lands in it.
 */
#include "app_fixture.h"

#include "Services/crash_log.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestCrashLog : public QObject {
    Q_OBJECT

private slots:
    // The rows cover the milliseconds-only form and the six-digit form. With 12 ms and 7
    // microseconds, the fraction becomes .012007, with the microseconds padded to three digits. A
    // whole second still shows .000.
    void timestampText_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("expected");
        const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4, 12));
        QTest::newRow("no microseconds: milliseconds only") << t << 0 << QStringLiteral("2026-03-07 09:05:04.012");
        QTest::newRow("microseconds appended, zero-padded") << t << 7 << QStringLiteral("2026-03-07 09:05:04.012007");
        QTest::newRow("whole second") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << 0
                                      << QStringLiteral("2026-12-31 23:59:59.000");
    }

    void timestampText() {
        QFETCH(QDateTime, time);
        QFETCH(int, micros);
        QFETCH(QString, expected);
        QCOMPARE(CrashLog::timestampText(time, micros), expected);
    }

    void entryText() {
        // An empty stack argument is written as the word null. Each entry is therefore a leading
        // newline, the bracketed time and the message, then the stack or null on its own line.
        QCOMPARE(CrashLog::entryText(QStringLiteral("T"), QStringLiteral("Bad layout"), {}),
                 QStringLiteral("\n[T] Bad layout\nnull\n"));
        QCOMPARE(CrashLog::entryText(QStringLiteral("T"), QStringLiteral("E"), QStringLiteral("#0 frame")),
                 QStringLiteral("\n[T] E\n#0 frame\n"));
    }

    void reportedErrorsAppendEntriesAndKeepEarlierOnes() {
        test_support::AppFixture fixture;
        {
            QFile existing(fixture.crashLogPath());
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("earlier entry\n");
        }
        CrashLog::installUiErrorHandler();
        qCritical("first failure");
        qCritical("second failure");
        // Restores Qt's default handler so that later test output is not written into the
        // fixture's log.
        qInstallMessageHandler(nullptr);

        QFile log(fixture.crashLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // Anchored at both ends, so the earlier content must survive unchanged and each failure
        // must appear exactly once, in call order. The optional three digits accept either
        // timestamp form.
        static const QRegularExpression entry(QStringLiteral(
            "^earlier entry\n"
            "\n\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?\\] first failure\nnull\n"
            "\n\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?\\] second failure\nnull\n$"));
        QVERIFY2(entry.match(text).hasMatch(), qPrintable(text));
    }

    void newLogIsPrivateToTheUser() {
        test_support::AppFixture fixture;
        QVERIFY(CrashLog::append(QStringLiteral("boom")));
        QCOMPARE(QFile::permissions(fixture.crashLogPath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    void unwritableLogIsLostQuietly() {
        test_support::AppFixture fixture;
        // A path under /proc cannot be created, so append must report failure.
        CrashLog::setPathForTests(QStringLiteral("/proc/notewise/nwis_crash_log.txt"));
        QVERIFY(!CrashLog::append(QStringLiteral("lost")));
    }
};

QTEST_MAIN(TestCrashLog)
#include "test_crash_log.moc"
