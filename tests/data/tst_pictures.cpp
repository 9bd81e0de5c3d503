// Pictures in both directions: a stored value shown as text, and a typed or
// imported text read back into the stored value.
#include "data/picture.h"

#include <QLocale>
#include <QtTest>
#include <limits>

using namespace crx;

namespace {
constexpr qlonglong Oct31_1959 = 58015; // 31 October 1959 as a day number
// Times are kept as hundredths of a second plus one. So 3 minutes 45 seconds is 18000 + 4500 + 1 =
// 22501, and 0 stays free to mean no time.
constexpr qlonglong Time3m45s = 3 * 6000 + 45 * 100 + 1;
} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bothWays_data();
    void bothWays();
    void readingAcceptsWhatPeopleType_data();
    void readingAcceptsWhatPeopleType();
    void textThatDoesNotFitIsRefused_data();
    void textThatDoesNotFitIsRefused();
    void picturesWithinBounds_data();
    void picturesWithinBounds();
    void systemDatesFollowTheLocale();
    void dateFormatSettingReplacesDatePictures_data();
    void dateFormatSettingReplacesDatePictures();
    void dayNumbersStartAt1801();
};

void TestPictures::bothWays_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "@s30" << QVariant("Björk") << "Björk";
    QTest::newRow("long text") << "@S1000" << QVariant(QString(1000, 'x')) << QString(1000, 'x');
    QTest::newRow("n3") << "@n3" << QVariant(12LL) << "12";
    QTest::newRow("n3 zero shows") << "@n3" << QVariant(0LL) << "0";
    // A trailing b shows zero as blank, while the same picture without b shows 0.
    QTest::newRow("n2b zero is blank") << "@n2b" << QVariant(0LL) << "";
    QTest::newRow("n2b") << "@n2b" << QVariant(2LL) << "2";
    QTest::newRow("n4b year") << "@n4b" << QVariant(1998LL) << "1998";
    QTest::newRow("n4b zero is blank") << "@n4b" << QVariant(0LL) << "";
    // A minus after n groups thousands with commas and shows a sign. An underscore pads to the
    // width with leading blanks and does not group.
    QTest::newRow("n-13 grouped") << "@n-13" << QVariant(1234567LL) << "1,234,567";
    QTest::newRow("n-13 negative") << "@n-13" << QVariant(-42000LL) << "-42,000";
    QTest::newRow("n_4 padded, not grouped") << "@n_4" << QVariant(1998LL) << "1998";
    QTest::newRow("n_4 short value padded") << "@n_4" << QVariant(7LL) << "   7";
    QTest::newRow("n_4b zero is blank") << "@n_4b" << QVariant(0LL) << "";
    // The digits after the point set how many decimals are shown, here nine.
    QTest::newRow("N30.9") << "@N30.9" << QVariant(12.5) << "12.500000000";
    // A number picture shows a day number as the plain number, not as a date.
    QTest::newRow("n4 keeps a day number whole") << "@n4" << QVariant(Oct31_1959) << "58015";
    QTest::newRow("d1") << "@d1" << QVariant(Oct31_1959) << "10/31/59";
    QTest::newRow("d2") << "@d2" << QVariant(Oct31_1959) << "10/31/1959";
    QTest::newRow("d3") << "@d3" << QVariant(Oct31_1959) << "OCT 31,1959";
    QTest::newRow("d4") << "@d4" << QVariant(Oct31_1959) << "October 31, 1959";
    QTest::newRow("d5") << "@d5" << QVariant(Oct31_1959) << "31/10/59";
    QTest::newRow("d6") << "@d6" << QVariant(Oct31_1959) << "31/10/1959";
    QTest::newRow("d7") << "@d7" << QVariant(Oct31_1959) << "31 OCT 59";
    QTest::newRow("d8") << "@d8" << QVariant(Oct31_1959) << "31 OCT 1959";
    QTest::newRow("d9") << "@d9" << QVariant(Oct31_1959) << "59/10/31";
    QTest::newRow("d10") << "@d10" << QVariant(Oct31_1959) << "1959/10/31";
    QTest::newRow("d11") << "@d11" << QVariant(Oct31_1959) << "591031";
    QTest::newRow("d12") << "@d12" << QVariant(Oct31_1959) << "19591031";
    // A date of 0 means no date and shows blank. Day number 4 is the first day shown, the start of
    // 1801.
    QTest::newRow("date zero is blank") << "@d6" << QVariant(0LL) << "";
    QTest::newRow("first day") << "@d6" << QVariant(4LL) << "01/01/1801";
    // The leading @ is optional, as in a date format setting.
    QTest::newRow("setting without @") << "d4" << QVariant(Oct31_1959) << "October 31, 1959";
    QTest::newRow("T4 3:45") << "@T4" << QVariant(Time3m45s) << "0:03:45";
    // Hours are not wrapped into days: (2*3600+5)*100+1 = 720501 shows as 2:00:05.
    QTest::newRow("T4 hours") << "@T4" << QVariant(qlonglong((2 * 3600 + 5) * 100 + 1)) << "2:00:05";
    QTest::newRow("T4 zero is blank") << "@T4" << QVariant(0LL) << "";
    QTest::newRow("T1") << "@t1" << QVariant(qlonglong((17 * 3600 + 30 * 60) * 100 + 1)) << "17:30";
    QTest::newRow("T5") << "@t5" << QVariant(qlonglong((17 * 3600 + 30 * 60 + 9) * 100 + 1)) << "173009";
    // t6 is a twelve-hour clock with AM or PM, so 17:30:09 shows as 5:30:09PM.
    QTest::newRow("T6") << "@t6" << QVariant(qlonglong((17 * 3600 + 30 * 60 + 9) * 100 + 1)) << "5:30:09PM";
    // Grouping must also handle the smallest 64-bit value, whose size has no positive counterpart.
    QTest::newRow("the most negative whole number") << "@n-30" << QVariant(std::numeric_limits<qlonglong>::min())
                                                   << "-9,223,372,036,854,775,808";
    QTest::newRow("the largest whole number") << "@n_19" << QVariant(std::numeric_limits<qlonglong>::max())
                                              << "9223372036854775807";
}

// Each row must hold in both directions: formatValue turns the value into the text, and readValue
// turns that text back into the same value.
void TestPictures::bothWays()
{
    QFETCH(QString, picture);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(formatValue(picture, value), text);
    bool ok = false;
    const QVariant read = readValue(picture, text, &ok);
    QVERIFY(ok);
    // Each row is compared in the type of its expected value, so a double is not judged by its
    // whole-number conversion.
    if (value.typeId() == QMetaType::Double)
        QCOMPARE(read.toDouble(), value.toDouble());
    else if (value.typeId() == QMetaType::QString)
        QCOMPARE(read.toString(), value.toString());
    else
        QCOMPARE(read.toLongLong(), value.toLongLong());
}

void TestPictures::readingAcceptsWhatPeopleType_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("value");
    // Reading ignores surrounding blanks and the commas that grouping puts in.
    QTest::newRow("grouping and blanks") << "@n-13" << " 1,234 " << 1234LL;
    QTest::newRow("negative") << "@n-13" << "-17" << -17LL;
    // Empty text reads as zero and still counts as a success.
    QTest::newRow("empty number is zero") << "@n3" << "" << 0LL;
    // Decimals are rounded to the nearest whole number, so 2.6 gives 3.
    QTest::newRow("decimals round") << "@n3" << "2.6" << 3LL;
    // Month and day may have one digit. 58081 is Oct31_1959 plus 66 days: 30 to the end of that
    // month, 31 in the next, then 5.
    QTest::newRow("single-digit month and day") << "@d2" << "1/5/1960" << 58081LL;
    QTest::newRow("month name in any case") << "@d3" << "oct 31, 1959" << Oct31_1959;
    QTest::newRow("full month name for d4") << "@d4" << "october 31 1959" << Oct31_1959;
    QTest::newRow("empty date is none") << "@d6" << "  " << 0LL;
    // A month and year reads as the first day of that month: 57985 is Oct31_1959 minus 30.
    QTest::newRow("month and year") << "@d14" << "10/1959" << 57985LL;
    QTest::newRow("time with blanks") << "@T4" << " 0:03:45 " << Time3m45s;
    QTest::newRow("hours and minutes only") << "@T4" << "1:30" << qlonglong(5400 * 100 + 1);
    // Midnight is stored as 1, not 0, because of the plus-one offset, so it is not taken for no
    // time.
    QTest::newRow("twelve o'clock at night") << "@t6" << "12:00:00AM" << 1LL;
    // Under t2, hours are not limited to a day: 99:59 is accepted.
    QTest::newRow("99 hours under hhmm") << "@t2" << "99:59" << qlonglong((99 * 3600 + 59 * 60) * 100 + 1);
}

void TestPictures::readingAcceptsWhatPeopleType()
{
    QFETCH(QString, picture);
    QFETCH(QString, text);
    QFETCH(qlonglong, value);
    bool ok = false;
    QCOMPARE(readValue(picture, text, &ok).toLongLong(), value);
    QVERIFY(ok);
}

void TestPictures::textThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    QTest::newRow("not a number") << "@n3" << "abc";
    QTest::newRow("number with letters") << "@n-13" << "12x";
    // The date must exist: a day past the end of its month is refused, not rolled over into the
    // next month.
    QTest::newRow("no such date") << "@d2" << "02/30/1999";
    QTest::newRow("not a date") << "@d4" << "soon";
    QTest::newRow("unknown month") << "@d8" << "31 ABC 1959";
    // d12 needs all eight digits, so seven are refused.
    QTest::newRow("wrong length") << "@d12" << "1959103";
    QTest::newRow("minutes past 59") << "@T4" << "0:75:00";
    QTest::newRow("not a time") << "@T4" << "later";
    // One beyond the largest 64-bit value is refused, not wrapped.
    QTest::newRow("beyond the whole numbers") << "@n-30" << "9,223,372,036,854,775,808";
    QTest::newRow("far below the whole numbers") << "@n-30" << "-1e300";
    // t2 and t5 take at most 99 hours, so 142 and 100 hours fail.
    QTest::newRow("a hundred hours under hhmm") << "@t2" << "142:00";
    QTest::newRow("a hundred hours under hhmmss") << "@t5" << "100:00:00";
}

void TestPictures::textThatDoesNotFitIsRefused()
{
    QFETCH(QString, picture);
    QFETCH(QString, text);
    // ok starts true, so the test only passes if readValue sets it to false. A refused text must
    // also give 0.
    bool ok = true;
    const QVariant value = readValue(picture, text, &ok);
    QVERIFY(!ok);
    QCOMPARE(value.toLongLong(), 0LL);
}

// A number picture asks for so many characters of each value: beyond its bounds it is no
// picture, and a value passes through it as it is (without a gigabyte of zeros).
void TestPictures::picturesWithinBounds_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Width 255 is the widest padded picture. At 256 or more the picture no longer applies, and
    // the value shows as plain text.
    QTest::newRow("the widest") << "@n_255" << QVariant(7LL) << QString(254, ' ') + '7';
    QTest::newRow("too wide") << "@n_256" << QVariant(7LL) << "7";
    // Up to 30 decimals are shown. A larger count, even one too big for an int, shows the value as
    // it is.
    QTest::newRow("the most decimals") << "@n-3.30" << QVariant(0.5) << "0.5" + QString(29, '0');
    QTest::newRow("a huge count of decimals") << "@n-3.00710649451" << QVariant(0.5) << "0.5";
    QTest::newRow("decimals beyond a whole number") << "@n3.99999999999" << QVariant(0.5) << "0.5";
    // A width too big for an int also falls back to the plain value.
    QTest::newRow("a width beyond a whole number") << "@n_99999999999" << QVariant(7LL) << "7";
}

void TestPictures::picturesWithinBounds()
{
    QFETCH(QString, picture);
    QFETCH(QVariant, value);
    QTEST(formatValue(picture, value), "text");
}

void TestPictures::systemDatesFollowTheLocale()
{
    // The default locale is changed, yet d17 and d18 must still match the system locale's short
    // and long formats.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDate oct31(1959, 10, 31);
    QCOMPARE(formatValue("@d17", Oct31_1959), QLocale::system().toString(oct31, QLocale::ShortFormat));
    QCOMPARE(formatValue("@d18", Oct31_1959), QLocale::system().toString(oct31, QLocale::LongFormat));
    bool ok = false;
    // Text in the system's long format reads back to the same day number.
    QCOMPARE(readValue("@d18", QLocale::system().toString(oct31, QLocale::LongFormat), &ok).toLongLong(), Oct31_1959);
    QVERIFY(ok);
}

void TestPictures::dateFormatSettingReplacesDatePictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("result");
    // withDateFormat replaces any date picture with the setting, whatever its number, case or
    // suffix. It keeps the @ if the picture had one and leaves it out if not.
    QTest::newRow("date picture") << "@d6" << "d4" << "@d4";
    QTest::newRow("upper-case D") << "@D17-" << "d1" << "@d1";
    QTest::newRow("year only") << "@d6" << "n4b" << "@n4b";
    // An empty setting stands for showing the year alone, as @n4b.
    QTest::newRow("empty setting is year only") << "@d6" << "" << "@n4b";
    QTest::newRow("without @") << "d2" << "d8" << "d8";
    // Number and text pictures are left as they are.
    QTest::newRow("other pictures stay") << "@n4" << "d4" << "@n4";
    QTest::newRow("text stays") << "@s30" << "d4" << "@s30";
}

void TestPictures::dateFormatSettingReplacesDatePictures()
{
    QFETCH(QString, picture);
    QFETCH(QString, setting);
    QFETCH(QString, result);
    QCOMPARE(withDateFormat(picture, setting), result);
}

void TestPictures::dayNumbersStartAt1801()
{
    // Day numbers count so that the first day of 1801 is 4. An impossible date gives 0.
    QCOMPARE(dayNumber(1801, 1, 1), 4);
    QCOMPARE(dayNumber(1959, 10, 31), Oct31_1959);
    QCOMPARE(dayNumber(1959, 2, 30), 0);
    int y = 0, m = 0, d = 0;
    QVERIFY(dateOfDay(Oct31_1959, &y, &m, &d));
    QCOMPARE(QList<int>({y, m, d}), QList<int>({1959, 10, 31}));
    // dateOfDay refuses 0, the value that means no date.
    QVERIFY(!dateOfDay(0, &y, &m, &d));
}

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
