// List column formats: parsed into the columns shown, written back unchanged
// but for the widths a person gave them, date pictures replaced by the
// DateFormat setting.
#include "engine/listformat.h"

#include <QtTest>

using namespace crx;

class TestListFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnsAreRead_data();
    void columnsAreRead();
    void datePicturesFollowTheSetting_data();
    void datePicturesFollowTheSetting();
    void widthsAreWrittenIntoTheFormat_data();
    void widthsAreWrittenIntoTheFormat();
    void columnsWrittenFromTheirValues_data();
    void columnsWrittenFromTheirValues();
};

// What the format dialog changes: a column read, its flags changed, written back and read again.
void TestListFormat::columnsWrittenFromTheirValues_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("headerAlignment");
    QTest::addColumn<int>("headerOffset");
    QTest::addColumn<int>("source");
    // A header with no alignment after it reads as L(0), and that alignment is written out
    // explicitly.
    QTest::newRow("header without its alignment") << "120L(2)|M~Artist~@s50@" << "120L(2)|M~Artist~L(0)@s50@" << "L" << 0 << 0;
    // `#9#` after the picture is read as the column's source, 9. A column already written in full
    // comes back unchanged.
    QTest::newRow("header aligned, another column shown") << "35R(2)|M~BPM~R(3)@n4b@#9#" << "35R(2)|M~BPM~R(3)@n4b@#9#" << "R" << 3 << 9;
    // Flags given after the header are written back ahead of it.
    QTest::newRow("flags after the header") << "40C(1)~Time~C(-2)_F@T4@" << "40C(1)_F~Time~C(-2)@T4@" << "C" << -2 << 0;
    // Text between the tildes stays header text even when it looks like widths, sources or
    // pictures.
    QTest::newRow("a header like a format") << "50L(0)~100% #2# @x~L(0)@s20@" << "50L(0)~100% #2# @x~L(0)@s20@" << "L" << 0 << 0;
}

void TestListFormat::columnsWrittenFromTheirValues()
{
    QFETCH(QString, format);
    QFETCH(QString, written);
    QFETCH(QString, headerAlignment);
    QFETCH(int, headerOffset);
    QFETCH(int, source);
    const std::vector<ListColumn> read = parseListFormat(format);
    QCOMPARE(read.size(), size_t(1));
    QCOMPARE(QString(read.front().headerAlignment), headerAlignment);
    QCOMPARE(read.front().headerOffset, headerOffset);
    QCOMPARE(read.front().source, source);
    QCOMPARE(listColumnText(read.front()), written);
    ListColumn changed = read.front();
    // Turning '|' on and 'M' off, and toggling '_', must show up after a write and a second read
    // as rightBorder, not resizable and the flipped underline. All other properties stay as they
    // were.
    changed.setFlag('|', true);
    changed.setFlag('M', false);
    changed.setFlag('_', !changed.underlined());
    const std::vector<ListColumn> again = parseListFormat(listColumnText(changed));
    QCOMPARE(again.size(), size_t(1));
    QVERIFY(again.front().rightBorder());
    QVERIFY(!again.front().resizable());
    QCOMPARE(again.front().underlined(), !read.front().underlined());
    QCOMPARE(again.front().fixed(), read.front().fixed());
    QCOMPARE(again.front().header, read.front().header);
    QCOMPARE(again.front().source, source);
}

void TestListFormat::widthsAreWrittenIntoTheFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QString>("written");
    // Each width replaces the leading number of the column in the same place: 120 becomes 95 and
    // 80 becomes 100.
    QTest::newRow("every column") << "120L(2)|M~Artist~@s50@80R(2)|M~Release Date~C(0)@d6@" << QList<int>({95, 100})
                                  << "95L(2)|M~Artist~@s50@100R(2)|M~Release Date~C(0)@d6@";
    // With fewer widths than columns, the columns without one keep their own width.
    QTest::newRow("fewer widths") << "120L(2)|M~Artist~@s50@80R(2)~Time~@T4@" << QList<int>({7})
                                  << "7L(2)|M~Artist~@s50@80R(2)~Time~@T4@";
    // Text that is not a format comes back as it is, whatever widths are given.
    QTest::newRow("not a format") << "Category" << QList<int>({50}) << "Category";
}

void TestListFormat::widthsAreWrittenIntoTheFormat()
{
    QFETCH(QString, format);
    QFETCH(QList<int>, widths);
    QFETCH(QString, written);
    QCOMPARE(listFormatWithWidths(format, std::vector<int>(widths.begin(), widths.end())), written);
}

void TestListFormat::columnsAreRead_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QList<int>>("widths");
    // Width 80, alignment L with offset 2, flags | and M, header, header alignment, then the
    // picture.
    QTest::newRow("categories") << "80L(2)|M~Category~L(2)@s30@" << QStringList({"Category"})
                                << QStringList({"@s30@"}) << QList<int>({80});
    QTest::newRow("three columns") << "120L(2)|M~Artist~@s50@80R(2)|M~Release Date~C(0)@d6@40L(2)~Time~@T4@"
                                   << QStringList({"Artist", "Release Date", "Time"})
                                   << QStringList({"@s50@", "@d6@", "@T4@"}) << QList<int>({120, 80, 40});
    // Text that does not parse gives no columns.
    QTest::newRow("not a format") << "Category" << QStringList() << QStringList() << QList<int>();
}

void TestListFormat::columnsAreRead()
{
    QFETCH(QString, format);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, pictures);
    QFETCH(QList<int>, widths);
    const std::vector<ListColumn> columns = parseListFormat(format);
    QStringList h, p;
    QList<int> w;
    for (const ListColumn &c : columns) {
        h << c.header;
        p << c.picture;
        w << c.width;
    }
    QCOMPARE(h, headers);
    QCOMPARE(p, pictures);
    QCOMPARE(w, widths);
    if (!columns.empty()) {
        // Writing the parsed columns must give back exactly the text they were read from.
        QCOMPARE(listFormatText(columns), format);
        QVERIFY(columns.front().resizable());
        QVERIFY(columns.front().rightBorder());
        QCOMPARE(columns.front().offset, 2);
    }
}

void TestListFormat::datePicturesFollowTheSetting_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("result");
    // A @d6@ picture is replaced by the picture the setting names.
    QTest::newRow("date column") << "80R(2)|M~Released~@d6@" << "d4" << "80R(2)|M~Released~@d4@";
    // With an empty setting, @D17-@ becomes @n4b@, while the time picture is left alone.
    QTest::newRow("year only") << "80R(2)|M~Released~@D17-@40L~Time~@T4@" << "" << "80R(2)|M~Released~@n4b@40L~Time~@T4@";
    // A format without a date picture is returned unchanged.
    QTest::newRow("no dates") << "80L(2)|M~Category~L(2)@s30@" << "d4" << "80L(2)|M~Category~L(2)@s30@";
}

void TestListFormat::datePicturesFollowTheSetting()
{
    QFETCH(QString, format);
    QFETCH(QString, setting);
    QFETCH(QString, result);
    QCOMPARE(listFormatWithDateFormat(format, setting), result);
}

// Builds a `main` that creates no application object.
QTEST_APPLESS_MAIN(TestListFormat)
#include "tst_list_format.moc"
