// Settings files: reading and writing keys without disturbing the rest of the
// file, the preferences with their defaults, window placement, list formats
// and the last tab.
#include "data/placement.h"
#include "data/profile.h"
#include "data/settings.h"
#include "filehelpers.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// A window as placement sees it.
class FakeWindow : public PlacedWindow
{
public:
    // The window's state flags and its normal geometry, which placement reads and sets.
    bool maximized = false, minimized = false, resizable = true;
    QRect normal{10, 20, 300, 200};
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return minimized; }
    bool isResizable() const override { return resizable; }
    // showNormal leaves normal untouched, because a maximised window keeps the normal geometry it
    // had before.
    void showNormal() override { maximized = minimized = false; }
    void showMaximized() override { maximized = true; }
    QRect normalGeometry() const override { return normal; }
    // move changes only the position, so a window that is only moved keeps its 300 by 200 design
    // size.
    void move(int x, int y) override { normal.moveTo(x, y); }
    void setGeometry(const QRect &g) override { normal = g; }
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysMatchWithoutCase();
    void writingKeepsEverythingElse_data();
    void writingKeepsEverythingElse();
    void numbersAndFlagsReadLeniently_data();
    void numbersAndFlagsReadLeniently();
    void filesAreFoundAsTheProgramNamesThem();
    void missingPreferencesGiveEveryDefault();
    void preferencesAreReadAndCut();
    void placementRoundTrips();
    void maximisedWindowReopensMaximised();
    void minimisedWindowKeepsItsPlacement();
    void fixedSizeWindowIsOnlyMoved();
    void noPlacementLeavesTheDesign();
    void placementBeyondAnyScreen_data();
    void placementBeyondAnyScreen();
    void listFormatsFollowTheDesign();
    void lastTabOnlyWhenWanted();
};

void TestSettings::keysMatchWithoutCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CRXPro98.INI");
    // Sections and keys match without case, values lose surrounding blanks, and keys may contain
    // ':' and '?'.
    writeFileContents(path, "[settings]\ninterface = Explorer \nGLO:Delimiter=-\nSRCF?Browse:1=20L(2)|M~Artist~\n");
    QCOMPARE(readProfile(path, "Settings", "INTERFACE"), QString("Explorer"));
    QCOMPARE(readProfile(path, "SETTINGS", "glo:delimiter"), QString("-"));
    QCOMPARE(readProfile(path, "Settings", "SRCF?Browse:1"), QString("20L(2)|M~Artist~"));
    // A missing key, or a missing file, gives the fallback passed in.
    QCOMPARE(readProfile(path, "Settings", "Missing", "fallback"), QString("fallback"));
    QCOMPARE(readProfile(dir.filePath("none.ini"), "Settings", "Interface", "Standard"), QString("Standard"));
}

void TestSettings::writingKeepsEverythingElse_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");
    const QByteArray file = "; Cantorix settings\r\n[Settings]\r\nUDKPrompt=Crate\r\n\r\n# odd keys\r\n[Main]\r\n"
                            "XploreFont-?Browse=Arial\r\nXPosit=5\r\n";
    // Rewriting a value changes only that line. Comments, blank lines and CR LF endings stay as
    // they were.
    QTest::newRow("rewrite a value") << file << "main" << "xposit"
        << QByteArray("; Cantorix settings\r\n[Settings]\r\nUDKPrompt=Crate\r\n\r\n# odd keys\r\n[Main]\r\n"
                      "XploreFont-?Browse=Arial\r\nXPosit=99\r\n");
    // A new key goes at the end of its section, before the blank line that comes ahead of the next
    // section.
    QTest::newRow("add to a section") << file << "Settings" << "Tip"
        << QByteArray("; Cantorix settings\r\n[Settings]\r\nUDKPrompt=Crate\r\nTip=99\r\n\r\n# odd keys\r\n[Main]\r\n"
                      "XploreFont-?Browse=Arial\r\nXPosit=5\r\n");
    // A new section is added at the end after a blank line, with the same CR LF endings as the
    // file.
    QTest::newRow("add a section") << file << "Global Settings" << "Version"
        << QByteArray(file + "\r\n[Global Settings]\r\nVersion=99\r\n");
    // Lines that are not valid UTF-8 are written back byte for byte.
    QTest::newRow("Latin-1 lines stay as they were") << QByteArray("[Settings]\nUDKPrompt=Caf\xe9\nTip=1\n") << "Settings" << "Tip"
        << QByteArray("[Settings]\nUDKPrompt=Caf\xe9\nTip=99\n");
    // With no file, writing creates one, and its lines end in LF.
    QTest::newRow("new file") << QByteArray() << "Settings" << "Tip" << QByteArray("[Settings]\nTip=99\n");
}

void TestSettings::writingKeepsEverythingElse()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    // An empty before means that no file exists at all, not that an empty file does.
    if (!before.isEmpty())
        writeFileContents(path, before);
    QVERIFY(writeProfile(path, section, key, "99"));
    QCOMPARE(fileContents(path), after);
    QCOMPARE(readProfile(path, section, key), QString("99"));
    // After writing, the settings file must be the only file in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"POSITION.INI"})); // no temporary file left
}

void TestSettings::numbersAndFlagsReadLeniently_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("number") << "150" << 150;
    QTest::newRow("negative") << "-3" << -3;
    // profileNumber takes the leading digits and an optional minus sign. Text that does not start
    // with digits gives 0.
    QTest::newRow("digits then text") << "12abc" << 12;
    QTest::newRow("text") << "Yes" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestSettings::numbersAndFlagsReadLeniently()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(profileNumber(text), number);
}

void TestSettings::filesAreFoundAsTheProgramNamesThem()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("catalogue");
    const QString work = dir.filePath("catalogue");
    // Positions is in the working directory, and Deleted is in its parent.
    QCOMPARE(profilePath(work, settingsfile::Positions), QDir(work).filePath("POSITION.INI"));
    QCOMPARE(profilePath(work, settingsfile::Deleted), dir.filePath("DELETE.INI"));
    // A preferences file that already exists is found whatever the case of its name.
    writeFileContents(QDir(work).filePath("crxpro98.ini"), "[Settings]\nInterface=Explorer\n");
    QCOMPARE(profilePath(work, settingsfile::Preferences), QDir(work).filePath("crxpro98.ini"));
    QCOMPARE(loadSettings(work).interface, QString("Explorer"));
}

void TestSettings::missingPreferencesGiveEveryDefault()
{
    QTemporaryDir dir;
    const Settings s = loadSettings(dir.path());
    // With no preferences file, each setting takes its default.
    QCOMPARE(s.autoAddToAlbums, QString("1")); // songs are linked to albums
    QVERIFY(s.autoComplete);
    QVERIFY(s.showTips);
    QCOMPARE(s.interface, QString("Standard"));
    QVERIFY(!s.setupWizardComplete);
    QVERIFY(s.saveLastTab);
    QVERIFY(!s.useLog);
    QVERIFY(!s.openAlbumsAtStart);
    QCOMPARE(s.cdTimer, 150);
    QCOMPARE(s.udkPrompt, QString("Custom"));
    QCOMPARE(s.notesLabel, QString("Notes"));
    QCOMPARE(s.delimiter, QString("."));
    QCOMPARE(s.dateFormat, QString());
    // Keys that Settings does not hold come from readOtherSetting, which has defaults of its own.
    // LastDirectory defaults to the absolute path of the directory.
    QCOMPARE(readOtherSetting(dir.path(), "Tip"), QString("1"));
    QCOMPARE(readOtherSetting(dir.path(), "CDDBCategory"), QString("rock"));
    QCOMPARE(readOtherSetting(dir.path(), "LastDirectory"), QDir(dir.path()).absolutePath());
}

void TestSettings::preferencesAreReadAndCut()
{
    QTemporaryDir dir;
    writeFileContents(dir.filePath("CRXPro98.INI"), "[Settings]\nUDKPrompt=A prompt much longer than twenty-four\n"
                                        "GLO:Delimiter=)-\nShowTips=0\nSU_Songs=1\nCDTimer=abc\nDateFormat=d4\n"
                                        "[Global Settings]\nVersion=2.05\n");
    // reloadSettings reads the file into the shared object returned by settings(), and the checks
    // below read that object.
    reloadSettings(dir.path());
    const Settings &s = settings();
    // UDKPrompt is cut to 24 characters, and the delimiter to one.
    QCOMPARE(s.udkPrompt, QString("A prompt much longer tha"));
    QCOMPARE(s.delimiter, QString(")"));
    QVERIFY(!s.showTips);
    // SU_Songs=1 sets openSongsAtStart. CDTimer has no leading digits, so it reads as 0.
    QVERIFY(s.openSongsAtStart);
    QCOMPARE(s.cdTimer, 0);
    QCOMPARE(s.dateFormat, QString("d4"));
    // Keys under the Global Settings section are still reached through readOtherSetting.
    QCOMPARE(readOtherSetting(dir.path(), "Version"), QString("2.05"));
}

void TestSettings::placementRoundTrips()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    FakeWindow closing;
    closing.normal = QRect(40, 50, 640, 480);
    // Saving stores the normal geometry and a Maximize flag, which is No here.
    SaveWindowPlacement(path, "UpdateSong", closing);
    FakeWindow opening;
    RestoreWindowPlacement(path, "UpdateSong", opening);
    QCOMPARE(opening.normal, QRect(40, 50, 640, 480));
    QVERIFY(!opening.maximized);
    QCOMPARE(readProfile(path, "UpdateSong", "Maximize"), QString("No"));
}

void TestSettings::maximisedWindowReopensMaximised()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    FakeWindow closing;
    closing.normal = QRect(40, 50, 640, 480); // its size before it was maximised
    closing.maximized = true;
    // A maximised window is saved with its normal geometry. Restoring can then maximise the window
    // and still return it to that geometry.
    SaveWindowPlacement(path, "Main", closing);
    QCOMPARE(readProfile(path, "Main", "Maximize"), QString("Yes"));
    FakeWindow opening;
    RestoreWindowPlacement(path, "Main", opening);
    QVERIFY(opening.maximized);
    opening.showNormal();
    QCOMPARE(opening.normal, QRect(40, 50, 640, 480));
}

void TestSettings::minimisedWindowKeepsItsPlacement()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    FakeWindow window;
    window.normal = QRect(40, 50, 640, 480);
    SaveWindowPlacement(path, "BrowseSongs", window);
    const QByteArray saved = fileContents(path);
    window.normal = QRect(1, 1, 10, 10);
    window.minimized = true;
    // Saving while minimised writes nothing, so the file keeps the earlier placement.
    SaveWindowPlacement(path, "BrowseSongs", window);
    QCOMPARE(fileContents(path), saved);
}

void TestSettings::fixedSizeWindowIsOnlyMoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    writeFileContents(path, "[CompileDate]\nXPosit=70\nYPosit=80\nWidth=900\nHeight=900\nMaximize=No\n");
    FakeWindow window;
    window.resizable = false;
    // A window that cannot be resized takes only XPosit and YPosit, and the saved 900 by 900 size
    // is ignored.
    RestoreWindowPlacement(path, "CompileDate", window);
    QCOMPARE(window.normal, QRect(70, 80, 300, 200));
}

void TestSettings::noPlacementLeavesTheDesign()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    FakeWindow window;
    // With no saved section, the window keeps its design geometry.
    RestoreWindowPlacement(path, "BrowseAlbums", window);
    QCOMPARE(window.normal, QRect(10, 20, 300, 200));
    // An XPosit of 0 counts as no placement, so the whole section is ignored, Maximize included.
    writeFileContents(path, "[BrowseAlbums]\nXPosit=0\nYPosit=80\nWidth=900\nHeight=900\nMaximize=Yes\n");
    RestoreWindowPlacement(path, "BrowseAlbums", window);
    QCOMPARE(window.normal, QRect(10, 20, 300, 200));
    QVERIFY(!window.maximized);
}

// A position or size no window could have left leaves the design; one far out but possible is
// taken (the frame keeps the window inside its workspace).
void TestSettings::placementBeyondAnyScreen_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QRect>("placed");
    const QRect design(10, 20, 300, 200);
    // A position or size at the int limits, or a negative height, leaves the design geometry in
    // place.
    QTest::newRow("x at the largest number") << QByteArray("XPosit=2147483647\nYPosit=80\nWidth=900\nHeight=900\n")
                                             << design;
    QTest::newRow("y at the smallest number") << QByteArray("XPosit=70\nYPosit=-2147483648\nWidth=900\nHeight=900\n")
                                              << design;
    QTest::newRow("width at the largest number") << QByteArray("XPosit=70\nYPosit=80\nWidth=2147483647\nHeight=9\n")
                                                 << design;
    QTest::newRow("negative height") << QByteArray("XPosit=70\nYPosit=80\nWidth=900\nHeight=-5\n") << design;
    // A position far off but still in range is taken as saved, and the size with it.
    QTest::newRow("far but possible") << QByteArray("XPosit=-5000\nYPosit=9000\nWidth=7680\nHeight=4320\n")
                                      << QRect(-5000, 9000, 7680, 4320);
}

void TestSettings::placementBeyondAnyScreen()
{
    QFETCH(QByteArray, keys);
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    writeFileContents(path, "[BrowseSongs]\n" + keys);
    FakeWindow window;
    RestoreWindowPlacement(path, "BrowseSongs", window);
    QTEST(window.normal, "placed");
}

void TestSettings::listFormatsFollowTheDesign()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("POSITION.INI");
    const QString designed = "80L(2)|M~Artist~@s50@";
    // With nothing saved, the design is returned. It is also recorded under the key with
    // SRCFOriginal in front, so a later change of design can be seen.
    QCOMPARE(restoreListFormat(path, "BrowseSongs", "?Browse:1", designed), designed);
    QCOMPARE(readProfile(path, "BrowseSongs", "SRCFOriginal?Browse:1"), designed);
    saveListFormat(path, "BrowseSongs", "?Browse:1", "120L(2)|M~Artist~@s50@");
    QCOMPARE(restoreListFormat(path, "BrowseSongs", "?Browse:1", designed), QString("120L(2)|M~Artist~@s50@"));
    // The program's design changed: the user's old format gives way.
    const QString redesigned = "90L(2)|M~Artist~@s50@";
    // When the design passed in differs from the recorded one, the saved user format is dropped
    // and the new design is recorded.
    QCOMPARE(restoreListFormat(path, "BrowseSongs", "?Browse:1", redesigned), redesigned);
    QCOMPARE(readProfile(path, "BrowseSongs", "SRCFOriginal?Browse:1"), redesigned);
}

void TestSettings::lastTabOnlyWhenWanted()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CRXPro98.INI");
    // With nothing saved, the default tab, 1, is returned.
    QCOMPARE(restoreLastTab(path, "SongTab", 1, true), 1);
    saveLastTab(path, "SongTab", 4);
    QCOMPARE(restoreLastTab(path, "SongTab", 1, true), 4);
    // When the flag is false, the saved tab is ignored and the default is returned.
    QCOMPARE(restoreLastTab(path, "SongTab", 1, false), 1);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
