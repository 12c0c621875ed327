/*
 * Table-driven tests for the text helpers: date and time formatting and parsing, durations, padded
 * numbers, shortening and tag stripping of display text, developer log lines, and the form
 * validators. Most checks pair a _data slot, which adds typed columns and named rows, with a slot
 * of the same name that fetches the row and compares using QTEST, which looks up the expected
 * column by name. initTestCase sets a German default locale before any row runs, so text that
 * followed the default locale would come out with German month or day names and fail the English
 * expectations. Validators return an optional message: no value means the input passed, otherwise
 * the exact text shown to the user.
 */
#include "Utils/app_validators.h"
#include "Utils/date_extensions.h"
#include "Utils/logging.h"
#include "Utils/text_extensions.h"

#include <QLocale>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

using Answer = std::optional<QString>;

// An empty answer means the validator accepted the input.
const Answer kOk = std::nullopt;

Answer err(const char* text) {
    return QString::fromUtf8(text);
}

QString repeat(const QString& piece, int times) {
    return piece.repeated(times);
}

// Used only by logLines, which clears it first; only the developer category is kept, whatever the
// message level.
QStringList g_logLines;

void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "notewise.dev")
        g_logLines << message;
}

} // namespace

// Registering these std::optional types lets QTest::addColumn, QFETCH and QTEST store and compare
// them in rows.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(std::optional<QTime>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestKitText : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before every other slot, so every QLocale built with the default afterwards is
    // German.
    void initTestCase() {
        // The machine's own settings must not leak into any text.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Each instant is rendered in seven formats. The rows cover a morning, the midnight hour
    // (00:15 reads 12:15 AM), noon (12:00 reads 12:00 PM) and the last millisecond of a day.
    void dateTypes_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("normalDate");
        QTest::addColumn<QString>("ticketStamp");
        // The milliseconds are zero-padded to three digits: 7 ms becomes "007".
        QTest::addColumn<QString>("checkTime");
        QTest::addColumn<QString>("displayDate");
        QTest::addColumn<QString>("ticketDate");
        QTest::addColumn<QString>("chatDate");
        QTest::addColumn<QString>("normalTime");
        QTest::newRow("morning") << QDateTime(QDate(2024, 3, 7), QTime(9, 5, 4, 7)) << "2024-03-07"
                                 << "2024-03-07 09:05:04"
                                 << "2024-03-07 09:05:04 007"
                                 << "03/07/2024"
                                 << "03/07/2024 09:05 AM"
                                 << "Mar 07, 2024"
                                 << "09:05 AM";
        QTest::newRow("midnight reads 12 AM") << QDateTime(QDate(2023, 12, 31), QTime(0, 15)) << "2023-12-31"
                                              << "2023-12-31 00:15:00"
                                              << "2023-12-31 00:15:00 000"
                                              << "12/31/2023"
                                              << "12/31/2023 12:15 AM"
                                              << "Dec 31, 2023"
                                              << "12:15 AM";
        QTest::newRow("noon reads 12 PM") << QDateTime(QDate(2025, 1, 2), QTime(12, 0)) << "2025-01-02"
                                          << "2025-01-02 12:00:00"
                                          << "2025-01-02 12:00:00 000"
                                          << "01/02/2025"
                                          << "01/02/2025 12:00 PM"
                                          << "Jan 02, 2025"
                                          << "12:00 PM";
        // 23:59:59.999 shows as 11:59 PM, so the seconds never round the minute up.
        QTest::newRow("evening") << QDateTime(QDate(2024, 9, 30), QTime(23, 59, 59, 999)) << "2024-09-30"
                                 << "2024-09-30 23:59:59"
                                 << "2024-09-30 23:59:59 999"
                                 << "09/30/2024"
                                 << "09/30/2024 11:59 PM"
                                 << "Sep 30, 2024"
                                 << "11:59 PM";
    }

    void dateTypes() {
        QFETCH(QDateTime, at);
        QTEST(DateTypes::toNormalDate(at), "normalDate");
        QTEST(DateTypes::toCreateTicketDate(at), "ticketStamp");
        QTEST(DateTypes::tocheckTime(at), "checkTime");
        QTEST(DateTypes::toDisplayDate(at), "displayDate");
        QTEST(DateTypes::toTicketDate(at), "ticketDate");
        QTEST(DateTypes::toChatDate(at), "chatDate");
        QTEST(DateTypes::toNormalTime(at), "normalTime");
    }

    // Tokens such as yyyy, MM, dd, HH, mm and ss are mapped, EEE gives the short day name and EEEE
    // the full one, and quoted text is copied as it stands. 7 March 2024 is a Thursday, and
    // English names are expected despite the German default.
    void patternTranslation_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("upload file names") << "yyyy_MM_dd_HH_mm_ss"
                                           << "2024_03_07_21_05_04";
        QTest::newRow("week day and quoted text") << "EEE 'at' HH:mm"
                                                  << "Thu at 21:05";
        QTest::newRow("full week day") << "EEEE"
                                       << "Thursday";
    }

    void patternTranslation() {
        QFETCH(QString, pattern);
        QTEST(DatePattern::format(QDateTime(QDate(2024, 3, 7), QTime(21, 5, 4)), pattern), "text");
    }

    // "yy" reads 24 as 2024, "hh" with "aa" reads 09 PM as 21:05, and text that does not fit the
    // pattern gives an invalid QDateTime.
    void twoDigitYearsAreThisCentury() {
        QCOMPARE(DatePattern::parse(QStringLiteral("03/07/24"), QStringLiteral("MM/dd/yy")).date(), QDate(2024, 3, 7));
        QCOMPARE(DatePattern::parse(QStringLiteral("03/07/2024 09:05 PM"), QStringLiteral("MM/dd/yyyy hh:mm aa")),
                 QDateTime(QDate(2024, 3, 7), QTime(21, 5)));
        QVERIFY(!DatePattern::parse(QStringLiteral("tomorrow"), QStringLiteral("MM/dd/yyyy")).isValid());
    }

    // Only the first two colon-separated pieces are read ("09:30:00" gives 9:30), single digits
    // are accepted, and the hour must be 0 to 23 and the minute 0 to 59; anything else gives no
    // time.
    void toTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QTime>>("time");
        QTest::newRow("hours and minutes") << "09:30" << std::optional<QTime>(QTime(9, 30));
        QTest::newRow("seconds ignored, minute from the second piece")
            << "09:30:00" << std::optional<QTime>(QTime(9, 30));
        QTest::newRow("single digits") << "7:5" << std::optional<QTime>(QTime(7, 5));
        QTest::newRow("afternoon") << "17:0" << std::optional<QTime>(QTime(17, 0));
        QTest::newRow("midnight") << "00:00" << std::optional<QTime>(QTime(0, 0));
        QTest::newRow("no colon") << "0930" << std::optional<QTime>();
        QTest::newRow("empty") << "" << std::optional<QTime>();
        QTest::newRow("letters") << "ab:cd" << std::optional<QTime>();
        QTest::newRow("hour out of range") << "24:00" << std::optional<QTime>();
        QTest::newRow("minute out of range") << "10:60" << std::optional<QTime>();
        QTest::newRow("negative") << "-1:30" << std::optional<QTime>();
    }

    void toTime() {
        QFETCH(QString, text);
        QTEST(DateTimeFormats::toTime(text), "time");
    }

    // The display form is 12-hour with spaces around the colon, but hour 0 reads "00", not "12" as
    // toNormalTime shows it, and 13:00 reads "01 : 00 PM". The API form stays 24-hour.
    void timeOfDay_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("api");
        QTest::newRow("9:05") << QTime(9, 5) << "09 : 05 AM"
                              << "09:05";
        QTest::newRow("11:59") << QTime(11, 59) << "11 : 59 AM"
                               << "11:59";
        QTest::newRow("noon") << QTime(12, 0) << "12 : 00 PM"
                              << "12:00";
        QTest::newRow("12:30") << QTime(12, 30) << "12 : 30 PM"
                               << "12:30";
        QTest::newRow("13:00") << QTime(13, 0) << "01 : 00 PM"
                               << "13:00";
        QTest::newRow("23:45") << QTime(23, 45) << "11 : 45 PM"
                               << "23:45";
        QTest::newRow("midnight hour reads 00") << QTime(0, 15) << "00 : 15 AM"
                                                << "00:15";
        QTest::newRow("midnight") << QTime(0, 0) << "00 : 00 AM"
                                  << "00:00";
    }

    void timeOfDay() {
        QFETCH(QTime, time);
        QTEST(TimeRelatedExtension::toTimeOfDay(time), "display");
        // QTEST already fetched "display" itself, so the api column is fetched here separately.
        QFETCH(QString, api);
        QCOMPARE(TimeRelatedExtension::toApiTime(time), api);
        // What is sent reads back as the same time.
        QCOMPARE(DateTimeFormats::toTime(api), std::optional<QTime>(time));
    }

    // toRec drops partial seconds (59,900 ms gives 59 s) and does not wrap the hours: 3,723,000 ms
    // is 1 h 2 min 3 s, and 360,000,000 ms gives "100:00:00".
    void durations_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("65 s") << qint64(65'000) << "00:01:05";
        QTest::newRow("whole seconds only") << qint64(59'900) << "00:00:59";
        QTest::newRow("an hour and a bit") << qint64(3'723'000) << "01:02:03";
        QTest::newRow("hours not wrapped") << qint64(100LL * 3600 * 1000) << "100:00:00";
    }

    void durations() {
        QFETCH(qint64, ms);
        QTEST(DurConvertor::toRec(std::chrono::milliseconds(ms)), "text");
    }

    // Values below 10 get a leading zero; values with two or more digits are unchanged, so 123
    // stays three digits.
    void numbers_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("twoDigit");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("0") << 0 << "00"
                           << "00";
        QTest::newRow("7") << 7 << "07"
                           << "07";
        QTest::newRow("9") << 9 << "09"
                           << "09";
        QTest::newRow("10") << 10 << "10"
                            << "10";
        QTest::newRow("123") << 123 << "123"
                             << "123";
    }

    void numbers() {
        QFETCH(int, value);
        QTEST(IntegerExtentionForConversion::toTwoDigit(value), "twoDigit");
        QTEST(formatNumber(value), "formatted");
    }

    // Without a max, 37 units are kept and capitalised, while 38 units become 35 units plus "...",
    // so the result is still 38 long. With a max of 25, the three b rows fix what the code gives:
    // 30 units whole and capitalised, 40 units cut to 25 and not capitalised, and 40 units with
    // max 50 unchanged and not capitalised.
    void makeSmall_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("max");
        QTest::addColumn<QString>("result");
        const QString a37 = repeat(QStringLiteral("a"), 37);
        const QString a38 = repeat(QStringLiteral("a"), 38);
        QTest::newRow("empty") << QString() << std::optional<int>() << QString();
        QTest::newRow("short name capitalised") << "john smith" << std::optional<int>() << "John smith";
        QTest::newRow("37 capitalised, length kept") << a37 << std::optional<int>() << "A" + a37.mid(1);
        QTest::newRow("38 without max: 35 and ...")
            << a38 << std::optional<int>() << "A" + repeat(QStringLiteral("a"), 34) + "...";
        QTest::newRow("30 with max 25: whole, capitalised")
            << repeat(QStringLiteral("b"), 30) << std::optional<int>(25) << "B" + repeat(QStringLiteral("b"), 29);
        QTest::newRow("40 with max 25: cut, not capitalised")
            << repeat(QStringLiteral("b"), 40) << std::optional<int>(25) << repeat(QStringLiteral("b"), 25);
        QTest::newRow("40 with max 50: unchanged")
            << repeat(QStringLiteral("b"), 40) << std::optional<int>(50) << repeat(QStringLiteral("b"), 40);
        // An emoji is two units; the cut keeps it whole or drops it, never half of it.
        QTest::newRow("cut before a surrogate pair")
            << repeat(QStringLiteral("c"), 34) + QStringLiteral("\U0001F600") + repeat(QStringLiteral("c"), 5)
            << std::optional<int>() << "C" + repeat(QStringLiteral("c"), 33) + "...";
        // 24 d, the emoji and 20 d make 46 units. A cut at 25 would end inside the emoji, so 24 d
        // remain, not capitalised.
        QTest::newRow("max cut inside a surrogate pair")
            << repeat(QStringLiteral("d"), 24) + QStringLiteral("\U0001F600") + repeat(QStringLiteral("d"), 20)
            << std::optional<int>(25) << repeat(QStringLiteral("d"), 24);
        // The emoji and " x" make four units, short enough to keep, and capitalising leaves the
        // emoji unchanged.
        QTest::newRow("emoji first") << QStringLiteral("\U0001F600 x") << std::optional<int>()
                                     << QStringLiteral("\U0001F600 x");
    }

    void makeSmall() {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, max);
        QTEST(DevDebugExtension::makeSmall(text, max), "result");
    }

    // Tags are removed even when they span lines, then named and numeric entities are decoded. A
    // code point of 1114112, one past the last Unicode character, and a lone surrogate code stay
    // as literal text, and the result is trimmed.
    void removeTags_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::newRow("tags across lines") << "<p class=\"a\n b\">Plan</p>\n<br/>"
                                           << "Plan";
        QTest::newRow("named entities")
            << "A&amp;B &lt;x&gt; &quot;q&quot; &apos;s&#39; &copy;&reg;&deg;&euro;&nbsp;end"
            << "A&B <x> \"q\" 's' \u00A9\u00AE\u00B0\u20AC end";
        // Decoding happens after the tags are removed, so an encoded tag ends up as visible text.
        QTest::newRow("encoded tag survives as text") << "&lt;b&gt;bold&lt;/b&gt;"
                                                      << "<b>bold</b>";
        // "&amp;lt;" first becomes "&lt;" and then "<", so it is decoded twice.
        QTest::newRow("double encoding decoded once more") << "&amp;lt;"
                                                           << "<";
        QTest::newRow("numeric entities") << "<i>&#44;</i><b>&#x41;</b>"
                                          << ",A";
        QTest::newRow("beyond the last character stays") << "&#1114112;"
                                                         << "&#1114112;";
        QTest::newRow("surrogate code stays") << "&#xD800;"
                                              << "&#xD800;";
        QTest::newRow("astral character") << "&#x1F600;" << QStringLiteral("\U0001F600");
        QTest::newRow("trimmed") << "  <p> note </p>  "
                                 << "note";
    }

    void removeTags() {
        QFETCH(QString, html);
        QTEST(DevDebugExtension::removeTags(html), "plain");
    }

    // removeInt drops a parenthesised number on either side and lower-cases the rest. capitalize
    // upper-cases only the first character and leaves empty text empty. getOpacity at 0.5 gives
    // alpha 128 (0.5 × 255 = 127.5, rounded up) and keeps the colour channels.
    void removeIntAndCapitalize() {
        QCOMPARE(DevDebugExtension::removeInt(QStringLiteral("Pending (12)")), QStringLiteral("pending"));
        QCOMPARE(DevDebugExtension::removeInt(QStringLiteral("(3) Completed")), QStringLiteral("completed"));
        QCOMPARE(DevDebugExtension::capitalize(QStringLiteral("mary ann")), QStringLiteral("Mary ann"));
        QCOMPARE(DevDebugExtension::capitalize(QString()), QString());
        QCOMPARE(ColorExtenstion::getOpacity(QColor(10, 20, 30), 0.5).alpha(), 128);
        QCOMPARE(ColorExtenstion::getOpacity(QColor(10, 20, 30), 0.5).red(), 10);
    }

    // Without a label, toLog prefixes "dev log => ". With a label, the label and "=> " come before
    // the message, so "…error =>" turns into "…error =>=> boom".
    void logLines() {
        g_logLines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("notewise.dev.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        toLog(QStringLiteral("answer"));
        toLog(QStringLiteral("boom"), QStringLiteral("storeScheduleData got this error =>"));
        // The old handler is restored before QCOMPARE, because a failing QCOMPARE returns at once
        // and would leave the capture installed.
        qInstallMessageHandler(previous);
        QCOMPARE(g_logLines, (QStringList{QStringLiteral("dev log => answer"),
                                          QStringLiteral("storeScheduleData got this error =>=> boom")}));
    }

    void emailRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("empty") << "" << err("Login ID cannot be empty");
        // A space inside, or a trailing newline, fails the pattern rather than a separate
        // blank-space rule.
        QTest::newRow("blank inside fails the pattern")
            << "jo hn@example.com" << err("Please enter a valid email address");
        QTest::newRow("no domain dot") << "john@example" << err("Please enter a valid email address");
        QTest::newRow("trailing newline") << "john@example.com\n" << err("Please enter a valid email address");
        QTest::newRow("61 characters") << repeat(QStringLiteral("a"), 49) + "@example.com"
                                       << err("Login ID must be less than 60 characters");
        QTest::newRow("60 characters pass") << repeat(QStringLiteral("a"), 48) + "@example.com" << kOk;
        QTest::newRow("51 characters pass (the limit is 60)")
            << repeat(QStringLiteral("a"), 39) + "@example.com" << kOk;
        QTest::newRow("7 characters") << "a@b.com" << err("Login ID must contain 8 characters");
        QTest::newRow("8 characters pass") << "ab@c.com" << kOk;
    }

    void emailRules() {
        QFETCH(QString, text);
        QTEST(Validators::validateEmailTextField(text), "answer");
    }

    // basicPasswordValidation checks only for empty text and spaces. validatePasswordTextField
    // also checks length of at least 8, an upper-case letter, a lower-case letter, a digit, and a
    // special character from @$!%*?&, then compares with the other field. The two word their
    // messages differently ("can't" against "cannot").
    void passwordRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::addColumn<Answer>("basic");
        QTest::addColumn<Answer>("confirmed");
        QTest::newRow("empty") << ""
                               << "" << err("Password can't be empty") << err("Password cannot be empty");
        QTest::newRow("blank") << "Ab1@ cdef"
                               << "Ab1@ cdef" << err("Password can't contain spaces")
                               << err("Password cannot contain spaces");
        QTest::newRow("short") << "Ab1@"
                               << "Ab1@" << kOk << err("Password must be at least 8 characters long");
        QTest::newRow("lower case and digits")
            << "abcd1234"
            << "abcd1234" << kOk << err("Password must contain at least one uppercase letter");
        QTest::newRow("no lower case") << "ABCD1234@"
                                       << "ABCD1234@" << kOk
                                       << err("Password must contain at least one lowercase letter");
        QTest::newRow("no digit") << "Abcdefg@"
                                  << "Abcdefg@" << kOk << err("Password must contain at least one digit");
        QTest::newRow("no special") << "Abcdefg1"
                                    << "Abcdefg1" << kOk
                                    << err("Password must contain at least one special character (@$!%*?&)");
        // Both values meet every rule and differ only in the last character, so only the
        // comparison fails.
        QTest::newRow("mismatch") << "Abcdef1@"
                                  << "Abcdef1!" << kOk << err("Confirm Password mismatch");
        QTest::newRow("good") << "Abcdef1@"
                              << "Abcdef1@" << kOk << kOk;
    }

    void passwordRules() {
        QFETCH(QString, text);
        QFETCH(QString, other);
        QTEST(Validators::basicPasswordValidation(text), "basic");
        QTEST(Validators::validatePasswordTextField(text, other), "confirmed");
    }

    // Exactly five ASCII digits pass, and a leading zero is allowed. Signs, blanks, letters and
    // Arabic-Indic digits, although they are Unicode digits, all fail.
    void otpRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("empty") << "" << err("OTP Needs to be filled");
        QTest::newRow("five digits") << "01234" << kOk;
        QTest::newRow("four digits") << "1234" << err("Enter valid OTP !");
        QTest::newRow("six digits") << "123456" << err("Enter valid OTP !");
        QTest::newRow("a letter") << "12a45" << err("Enter valid OTP !");
        QTest::newRow("a sign") << "-1234" << err("Enter valid OTP !");
        QTest::newRow("a blank") << " 1234" << err("Enter valid OTP !");
        QTest::newRow("non-ASCII digits")
            << QStringLiteral("\u0661\u0662\u0663\u0664\u0665") << err("Enter valid OTP !");
    }

    void otpRules() {
        QFETCH(QString, text);
        QTEST(Validators::otpValidator(text), "answer");
    }

    // Messages are compared exactly, including their line breaks and the trailing space after
    // "empty". 16 digits fail and 15 pass, 6 fail and 7 pass, and the non-number message quotes
    // the input.
    void phoneRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("empty") << "" << err("Mobile Number can't be empty ");
        QTest::newRow("blank") << "555 1234" << err("Phone Number can't contain\n spaces");
        QTest::newRow("16 digits") << repeat(QStringLiteral("1"), 16) << err("Phone number must be under 15\n digits");
        QTest::newRow("15 digits pass") << repeat(QStringLiteral("1"), 15) << kOk;
        QTest::newRow("6 digits") << "123456" << err("Phone number must be above 6\n digits");
        QTest::newRow("7 digits pass") << "1234567" << kOk;
        QTest::newRow("not a number") << "12-34567" << err("\"12-34567\" is not a valid number");
    }

    void phoneRules() {
        QFETCH(QString, text);
        QTEST(Validators::phoneNumberValidation(text), "answer");
    }

    // The label passed by nameRules appears in every message. Letters of any script, spaces, dots,
    // apostrophes and hyphens pass, while underscores, curly quotes and backslashes fail. The
    // limit is 50 characters normally and 200 with practice set, and one letter is too few.
    void nameRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("practice");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("empty") << "" << false << err("Patient Name is required.");
        QTest::newRow("dot, apostrophe and hyphen pass") << "Mary-Ann O'Neil Jr." << false << kOk;
        QTest::newRow("other alphabets pass") << QStringLiteral("Jos\u00E9 \u5F20") << false << kOk;
        QTest::newRow("underscore") << "John_Smith" << false << err("Enter a valid Patient Name");
        QTest::newRow("curly quote") << QStringLiteral("\u201CJo\u201D") << false << err("Enter a valid Patient Name");
        QTest::newRow("backslash") << "Jo\\hn" << false << err("Enter a valid Patient Name");
        QTest::newRow("51 characters") << repeat(QStringLiteral("a"), 51) << false
                                       << err("Patient Name must be under 50 characters");
        QTest::newRow("50 characters pass") << repeat(QStringLiteral("a"), 50) << false << kOk;
        QTest::newRow("120 characters as a practice") << repeat(QStringLiteral("a"), 120) << true << kOk;
        QTest::newRow("201 characters as a practice")
            << repeat(QStringLiteral("a"), 201) << true << err("Patient Name must be less than 200 characters");
        QTest::newRow("one letter") << "a" << false << err("Patient Name must contain atleast 2 letters");
    }

    void nameRules() {
        QFETCH(QString, text);
        QFETCH(bool, practice);
        QTEST(Validators::validateName(text, QStringLiteral("Patient Name"), practice), "answer");
    }

    // When isName is false an empty text passes. A single blank still fails the two-letter
    // minimum, so a blank is not treated as empty.
    void templateRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isName");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("empty name") << "" << true << err("Please enter a template name.");
        QTest::newRow("empty section is optional") << "" << false << kOk;
        QTest::newRow("one letter") << "a" << true << err("Template name must contain atleast 2 letters");
        QTest::newRow("a blank is not trimmed") << " " << false << err("Template name must contain atleast 2 letters");
        QTest::newRow("two letters") << "ab" << true << kOk;
    }

    void templateRules() {
        QFETCH(QString, text);
        QFETCH(bool, isName);
        QTEST(Validators::nomralValidate(text, QStringLiteral("Template name"), isName), "answer");
    }
};

// Provides main() for this test object.
QTEST_MAIN(TestKitText)
#include "test_kit_text.moc"
