// Record buffers: values normalised to their field types, access by name,
// and the shape of the record layouts.
#include "data/record.h"
#include "data/schema.h"

#include <QtTest>

using namespace crx;

class TestRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numbersWrapToTheirType_data();
    void numbersWrapToTheirType();
    void textIsCutAtItsWidthWithoutTrailingBlanks_data();
    void textIsCutAtItsWidthWithoutTrailingBlanks();
    void fieldsAreReachedByName();
    void layoutsMatchTheFileSet();
};

void TestRecords::numbersWrapToTheirType_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qlonglong>("stored");
    QTest::addColumn<qlonglong>("read");
    // Each field keeps only what its type holds. A byte keeps the low 8 bits, so 256 becomes 0 and
    // -1 becomes 255. A long keeps the low 32 bits, so 4294967297 = 2^32 + 1 becomes 1.
    QTest::newRow("byte 255 + 1 is 0") << "MUS:ChartNumber" << 256LL << 0LL;
    QTest::newRow("byte below zero wraps") << "MUS:Rating" << -1LL << 255LL;
    QTest::newRow("long keeps 32 bits") << "MUS:ID" << 4294967297LL << 1LL;
    QTest::newRow("long negative") << "MUS:BeatsPerMinute" << -120LL << -120LL;
    QTest::newRow("time 3:45") << "MUS:Time" << (3 * 6000 + 45 * 100 + 1LL) << 22501LL;
    // Time and date fields keep their values unchanged.
    QTest::newRow("date 1 January 1801") << "MUS:LastPlayed" << 4LL << 4LL;
    // A decimal6 field keeps the low 11 digits, so 123456789012 becomes 23456789012.
    QTest::newRow("decimal6 holds 11 digits") << "ALB:CategoryID" << 123456789012LL << 23456789012LL;
}

void TestRecords::numbersWrapToTheirType()
{
    QFETCH(QString, field);
    QFETCH(qlonglong, stored);
    QFETCH(qlonglong, read);
    // Fields with the ALB prefix are in the album layout, and every other field here is in the
    // Cantorix layout.
    Record r(fileDef(field.startsWith("ALB") ? FileId::Album : FileId::Cantorix));
    // set returns true because the field exists, even though the value then wraps.
    QVERIFY(r.set(field, stored));
    QCOMPARE(r.get(field).toLongLong(), read);
}

void TestRecords::textIsCutAtItsWidthWithoutTrailingBlanks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("trailing blanks dropped") << "Abba   " << "Abba";
    QTest::newRow("leading blanks kept") << "  Abba" << "  Abba";
    // MUS:EndType is six characters wide. The width counts characters, so six é fit even though
    // each takes two bytes in UTF-8.
    QTest::newRow("cut at 6 characters") << "Abruptly" << "Abrupt";
    QTest::newRow("width counts characters, not bytes") << "ééééééé" << "éééééé";
    // The text is cut first and trailing blanks are dropped after: "Slow  xx" is cut to "Slow  "
    // and kept as "Slow".
    QTest::newRow("blanks before the cut dropped") << "Slow  xx" << "Slow";
}

void TestRecords::textIsCutAtItsWidthWithoutTrailingBlanks()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Record r(fileDef(FileId::Cantorix));
    r.set("MUS:EndType", typed);
    QCOMPARE(r.get("MUS:EndType").toString(), kept);
}

void TestRecords::fieldsAreReachedByName()
{
    Record r(fileDef(FileId::Album));
    // Names match without case, and the file prefix may be left out. A name with another file's
    // prefix is refused, and an unknown name gives an invalid QVariant.
    QVERIFY(r.set("alb:artist", "Motörhead"));
    QCOMPARE(r.get("ALB:Artist").toString(), QString("Motörhead"));
    QCOMPARE(r.get("Artist").toString(), QString("Motörhead"));
    QVERIFY(!r.set("MUS:Artist", "x"));
    QVERIFY(!r.get("ALB:Nothing").isValid());
}

void TestRecords::layoutsMatchTheFileSet()
{
    // allFiles holds FileCount layouts, and fileDef gives back the very object that allFiles holds
    // for each id, not a copy.
    QCOMPARE(int(allFiles().size()), FileCount);
    for (const FileDef *def : allFiles()) {
        // Every file numbers its records but those keyed by a name alone.
        QVERIFY2(def->primaryKey() >= 0 || def->id == FileId::Media || def->id == FileId::Configuration
                     || def->id == FileId::Queries,
                 qPrintable(def->label));
        QCOMPARE(&fileDef(def->id), def);
    }
    const FileDef &songs = fileDef(FileId::Cantorix);
    QCOMPARE(int(songs.fields.size()), 33);
    // Field 26 of the 33 song fields is MUS:ID. Key names are found without the prefix but
    // returned with it.
    QCOMPARE(songs.fieldName(26), QString("MUS:ID"));
    QCOMPARE(songs.keyName(songs.keyIndex("SongsByAlbum")), QString("MUS:SongsByAlbum"));
    // ImportSongs uses the Cantorix layout, but its field names carry their own IS prefix.
    QCOMPARE(fileDef(FileId::ImportSongs).layout, QString("Cantorix"));
    QCOMPARE(fileDef(FileId::ImportSongs).fieldName(0), QString("IS:Artist"));
    QCOMPARE(fileByLabel("PlaylistDetails")->diskName, QString("crxpldet"));
}

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
