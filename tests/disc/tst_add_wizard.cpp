// The add wizard as a person uses it: opened from the frame's hot keys, the
// album explorer and the song form's add mode; tracks read from the virtual
// drive or typed in the track form, moved, edited one after another; OK's
// album and songs in the files, and the scratch rows it leaves (or not).
#include "catalogue/cataloguewindows.h"
#include "catalogue/explorerlists.h"
#include "catalogue/selectaddmode.h"
#include "catalogue/songform.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/runningorder.h"
#include "data/settings.h"
#include "disc/addwizardwindow.h"
#include "disc/cdaudio.h"
#include "disc/eventlog.h"
#include "disc/trackform.h"
#include "disc/virtualdrive.h"
#include "engine/formsession.h"
#include "frame/mainframe.h"
#include "heldfile.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "virtualdisc.h"
#include "windowsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace crx;
using namespace crx::test;

namespace {

// Builds a table-of-contents text for the virtual drive: one "TRACK n start" line per track, then
// a "LEADOUT" line. The first track starts at 150 and each next one 15000 later, so every track
// spans 15000; with tracks = 2 the result is "TRACK 1 150", "TRACK 2 15150", "LEADOUT 30150". With
// zero tracks only "LEADOUT 150" is produced.
QByteArray discOf(int tracks)
{
    QByteArray toc;
    for (int t = 0; t < tracks; ++t)
        toc += "TRACK " + QByteArray::number(t + 1) + ' ' + QByteArray::number(150 + t * 15000) + '\n';
    return toc + "LEADOUT " + QByteArray::number(150 + tracks * 15000) + '\n';
}

// Test fixture that prepares a catalogue on a virtual disc with the add-to-albums setting on, two
// media formats and one category. It keeps the song, album and scratch-row files in use for its
// whole life, so tests can read back what a wizard wrote.
struct Catalogue : VirtualDiscCatalogue {
    Catalogue()
    {
        // The wizard's add-to-albums check box starts from this setting;
        // aTwelveTrackAlbumFromTheDisc and theCheckBoxOff check that it is "1" again after OK.
        settings().autoAddToAlbums = QStringLiteral("1");
        // "CD" is added first; the single-artist wizard is expected to show it as its default
        // media.
        addMediaFormats(files, {"CD", "Vinyl"});
        addCategories(files, {{1, "Pop"}});
        // These pointers come from files.use and are released in the destructor, so they are valid
        // only while the Catalogue lives.
        songs = &files.use(FileId::Cantorix);
        albums = &files.use(FileId::Album);
        rows = &files.use(FileId::AddWizard);
    }
    // Releases the three files in the reverse order of use.
    ~Catalogue()
    {
        files.release(FileId::AddWizard);
        files.release(FileId::Album);
        files.release(FileId::Cantorix);
    }
    // Places a disc with the given number of tracks in the virtual drive; calling it again
    // replaces what the next read finds.
    void insert(int tracks) { insertDisc(discOf(tracks)); }
    // "id artist/album" of every album.
    QStringList albumList()
    {
        QStringList out;
        // Loops with next() until it returns anything but NoError, so an empty album file gives an
        // empty list.
        albums->setToStart(-1);
        while (albums->next() == NoError)
            out << QStringLiteral("%1 %2/%3")
                       .arg(albums->buffer().get("AlbumID").toInt())
                       .arg(albums->buffer().get("Artist").toString(), albums->buffer().get("Album").toString());
        return out;
    }
    // "album track artist/title time info1" of every song, in the order added.
    QStringList songList()
    {
        QStringList out;
        songs->setToStart(-1);
        while (songs->next() == NoError) {
            const Record &s = songs->buffer();
            // For example "1 1 ABBA/Track 1 20002 03:20". A carrier row with no album, no title
            // and no time reads "0 1 / 0 ".
            out << QStringLiteral("%1 %2 %3/%4 %5 %6")
                       .arg(s.get("AlbumID").toInt())
                       .arg(s.get("TrackNumber").toInt())
                       .arg(s.get("Artist").toString(), s.get("Title").toString())
                       .arg(s.get("Time").toInt())
                       .arg(s.get("AdditionalInformation1").toString());
        }
        return out;
    }
    // Counts every row in the scratch file, whatever wizard instance it belongs to.
    qint64 scratchRows() { return rows->records(); }

    ScriptedInteraction person;
    DataFile *songs, *albums, *rows;
};


// Walks the frame's MDI children from the newest to the oldest and returns the most recently
// created add wizard. Returns null if none is open.
AddWizardWindow *openedWizard(MainFrame &frame)
{
    const QList<QMdiSubWindow *> children = frame.workspace()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto *w = qobject_cast<AddWizardWindow *>((*it)->widget()))
            return w;
    return nullptr;
}

// Clicks the push button whose object name is given. If there is no such button, QVERIFY2 records
// a failure with the name as its message and returns from this helper.
void press(QWidget &window, const char *button)
{
    auto *b = window.findChild<QPushButton *>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Gives one string per row, made of the trimmed cells joined by '|'. Single-artist rows read like
// "1|Track 1|03:20"; compilation rows have an extra artist column, as in "1|Various|Track
// 1|03:20".
QStringList rowTexts(AddWizardWindow &wizard)
{
    QStringList out;
    QTreeWidget *list = wizard.rowList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c).trimmed();
        out << cells.join('|');
    }
    return out;
}

// A track form step: types the title (and artist) and presses Ok, or presses Cancel.
std::function<void(QWidget *)> trackForm(const QString &title, const QString &artist = {}, bool ok = true)
{
    // Captures by value, because onModals runs the step later, after this function has returned.
    return [=](QWidget *modal) {
        auto *form = qobject_cast<TrackForm *>(modal);
        QVERIFY(form);
        if (!ok) {
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
            return;
        }
        typeInto(*form, "AW:Title", title);
        // An empty artist leaves the artist field as the form filled it.
        if (!artist.isEmpty())
            typeInto(*form, "AW:Artist", artist);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    };
}

} // namespace

// Each slot below drives real wizard windows against a fresh Catalogue; modal forms are answered
// by steps queued with onModals before the button that opens them is pressed.
class TestAddWizard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the window kinds once, so that F6, the explorer buttons and the song form can
    // create wizards.
    void initTestCase()
    {
        registerCatalogueWindows();
        registerDiscWindows();
    }
    // Resets the form request before every test, because theSongFormsAddMode sets it to Insert.
    void init() { formRequest() = Request::None; }

    // Each row gives the entry to move in {1, 2, 3, 4}, the move, and the indexes of the entries
    // it passes, in passing order. For example, moving 3 to the top passes index 1 (entry 2) and
    // then index 0 (entry 1). A number not in the list, or a move already at its end, passes
    // nothing.
    void passedOver_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("passed");
        QTest::newRow("first up") << 1 << int(Move::UpOne) << QList<int>{};
        QTest::newRow("last down") << 4 << int(Move::DownOne) << QList<int>{};
        QTest::newRow("up one") << 3 << int(Move::UpOne) << QList<int>{1};
        QTest::newRow("to the top") << 3 << int(Move::ToTop) << QList<int>{1, 0};
        QTest::newRow("to the bottom") << 2 << int(Move::ToBottom) << QList<int>{2, 3};
        QTest::newRow("no such entry") << 7 << int(Move::ToTop) << QList<int>{};
    }
    void passedOver()
    {
        QFETCH(int, number);
        QFETCH(int, mode);
        // Converts from size_t indexes to a QList<int> so that QTEST can compare against the data
        // column.
        const std::vector<size_t> passed = crx::passedOver({1, 2, 3, 4}, number, Move(mode));
        const QList<int> found(passed.begin(), passed.end());
        QTEST(found, "passed");
    }

    // Instance numbers are taken in the scratch directory: two live at once get 1 and 2, and once
    // 1 is freed the next instance gets 1 again.
    void instancesAreNeverShared()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<WizardInstance>(dir.path());
        WizardInstance second(dir.path());
        QCOMPARE(first->number(), qint64(1));
        QCOMPARE(second.number(), qint64(2));
        first.reset();
        WizardInstance again(dir.path());
        QCOMPARE(again.number(), qint64(1)); // a wizard after a cancelled one finds its rows
    }

    // F6, the disc read into twelve rows, OK: one album and its twelve songs.
    void aTwelveTrackAlbumFromTheDisc()
    {
        Catalogue cat;
        cat.insert(12);
        // A full frame is used so that the F6 hot key and the MDI workspace take part, unlike the
        // later tests, which build wizards directly.
        MainFrame frame(cat.files);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // F6 opens the single-artist wizard as a child of the frame's workspace; openedWizard then
        // finds it there.
        QTest::keyClick(&frame, Qt::Key_F6);
        AddWizardWindow *wizard = openedWizard(frame);
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Add Album by Single Artist"));
        // Allows 10% below 730, so any width of at least 657 passes.
        QVERIFY(wizard->size().width() >= 730 * 0.9);
        // The default media is the first format the fixture added, and the check box follows the
        // setting of "1".
        QCOMPARE(qobject_cast<QComboBox *>(wizard->control("MUS:Media"))->currentText(), QStringLiteral("CD"));
        QVERIFY(qobject_cast<QCheckBox *>(wizard->control("addToAlbums"))->isChecked());
        typeInto(*wizard, "MUS:Artist", "ABBA");
        typeInto(*wizard, "MUS:Album", "Gold");
        typeInto(*wizard, "MUS:FileNumber", "CD-12");
        qobject_cast<QComboBox *>(wizard->control("category"))->setCurrentText("Pop");
        // Alt+R from the artist field is the wizard's, not the frame's Reports menu.
        wizard->control("MUS:Artist")->setFocus();
        QTest::keyClick(wizard->control("MUS:Artist"), Qt::Key_R, Qt::AltModifier);
        // QTRY_COMPARE polls until all twelve rows are listed or it times out, so the read need
        // not finish within the key click.
        QTRY_COMPARE(wizard->rowList()->topLevelItemCount(), 12);
        QCOMPARE(rowTexts(*wizard).first(), QStringLiteral("1|Track 1|03:20"));
        // Before OK only the wizard's carrier song exists, with album 0 and track 1.
        QCOMPARE(cat.songList(), QStringList{"0 1 / 0 "}); // only the carrier so far, as it was added
        press(*wizard, "ok");
        QVERIFY(cat.person.shown.isEmpty());
        QCOMPARE(cat.albumList(), QStringList{"1 ABBA/Gold"});
        const QStringList songs = cat.songList();
        // Twelve songs and not thirteen, so OK must remove the carrier while it writes the tracks.
        QCOMPARE(songs.size(), 12); // the carrier is gone
        QCOMPARE(songs.first(), QStringLiteral("1 1 ABBA/Track 1 20002 03:20"));
        QCOMPARE(songs.last(), QStringLiteral("1 12 ABBA/Track 12 19902 03:19"));
        QCOMPARE(cat.scratchRows(), qint64(0));
        cat.albums->setToStart(-1);
        QCOMPARE(cat.albums->next(), int(NoError));
        // Only the first two characters of the disc identifier are compared; they match the track
        // count of 12.
        QCOMPARE(cat.albums->buffer().get("CDIdentifier").toString().left(2), QStringLiteral("12"));
        QCOMPARE(cat.albums->buffer().get("FileNumber").toString(), QStringLiteral("CD-12"));
        QCOMPARE(cat.albums->buffer().get("CategoryID").toInt(), 1);
        // The check box is not written back to the setting; the setting still reads "1" after the
        // wizard closes.
        QCOMPARE(settings().autoAddToAlbums, QStringLiteral("1")); // from the setting again
    }

    // A track typed in without a time gets no time: each song starts from the album's values,
    // not from the song written before it.
    void aTrackWithoutATime()
    {
        Catalogue cat;
        cat.insert(2);
        MainFrame frame(cat.files);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_F6);
        AddWizardWindow *wizard = openedWizard(frame);
        QVERIFY(wizard);
        typeInto(*wizard, "MUS:Artist", "ABBA");
        typeInto(*wizard, "MUS:Album", "Gold");
        // Two rows from the disc, then a third added by hand with a title only.
        press(*wizard, "readCd");
        onModals({trackForm("Bonus")});
        press(*wizard, "addTrack");
        // The hand-added row has an empty time cell.
        QCOMPARE(rowTexts(*wizard).last(), QStringLiteral("3|Bonus|"));
        press(*wizard, "ok");
        // "Bonus" gets time 0 and an empty info field even though the song written just before it
        // had both, so each song's values come from the album and not from the previous song.
        QCOMPARE(cat.songList(), (QStringList{"1 1 ABBA/Track 1 20002 03:20", "1 2 ABBA/Track 2 19902 03:19",
                                              "1 3 ABBA/Bonus 0 "}));
    }

    // A second read only renews the times; a track added by hand follows the disc's last.
    void aSecondReadAndAHandAddedTrack()
    {
        Catalogue cat;
        cat.insert(3);
        AddSingleArtist wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        // The first read lists three rows; the track form step then renames row index 1 through
        // changeTrack.
        press(wizard, "readCd");
        onModals({trackForm("Waterloo")});
        wizard.rowList()->setCurrentItem(wizard.rowList()->topLevelItem(1));
        press(wizard, "changeTrack");
        // Inserting the disc again makes the second read find the same three tracks.
        cat.insert(3);
        press(wizard, "readCd");
        // The renamed title "Waterloo" stays after the second read, which only renews the times.
        QCOMPARE(rowTexts(wizard), (QStringList{"1|Track 1|03:20", "2|Waterloo|03:20", "3|Track 3|03:19"}));
        onModals({trackForm("Bonus")});
        press(wizard, "addTrack");
        QCOMPARE(rowTexts(wizard).last(), QStringLiteral("4|Bonus|"));
        QCOMPARE(wizard.rowList()->currentItem()->text(1), QStringLiteral("Bonus"));
        // A track form left with Cancel adds nothing.
        onModals({trackForm({}, {}, false)});
        press(wizard, "addTrack");
        QCOMPARE(wizard.rowList()->topLevelItemCount(), 4);
        // Every listed row is already in the scratch file before OK, three read rows plus Bonus.
        QCOMPARE(cat.scratchRows(), qint64(4));
    }

    void moves_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("titles");
        // Moves that would leave the list's ends keep the order as it was.
        const QStringList unchanged{"A", "B", "C", "D"};
        QTest::newRow("first up") << 0 << "moveUp" << unchanged;
        QTest::newRow("first to the top") << 0 << "moveTop" << unchanged;
        QTest::newRow("last down") << 3 << "moveDown" << unchanged;
        QTest::newRow("up one") << 2 << "moveUp" << QStringList{"A", "C", "B", "D"};
        QTest::newRow("to the top") << 2 << "moveTop" << QStringList{"C", "A", "B", "D"};
        QTest::newRow("down one") << 1 << "moveDown" << QStringList{"A", "C", "B", "D"};
        QTest::newRow("to the bottom") << 0 << "moveBottom" << QStringList{"B", "C", "D", "A"};
    }
    void moves()
    {
        QFETCH(int, row);
        QFETCH(QString, button);
        Catalogue cat;
        AddSingleArtist wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        // Rows added by hand have no times, so rowTexts gives "n|title|" and only the first two
        // sections matter here.
        for (const char *title : {"A", "B", "C", "D"}) {
            onModals({trackForm(QString::fromLatin1(title))});
            press(wizard, "addTrack");
        }
        wizard.rowList()->setCurrentItem(wizard.rowList()->topLevelItem(row));
        const QString moved = wizard.rowList()->currentItem()->text(1);
        press(wizard, button.toLatin1().constData());
        QStringList titles, numbers;
        for (const QString &r : rowTexts(wizard)) {
            numbers << r.section('|', 0, 0);
            titles << r.section('|', 1, 1);
        }
        QTEST(titles, "titles");
        // After any move the numbers are renumbered 1 to 4 in list order, whatever row moved.
        QCOMPARE(numbers, (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(wizard.rowList()->currentItem()->text(1), moved); // the moved row stays highlighted
        // No move with the file free shows any message.
        QVERIFY(cat.person.shown.isEmpty());
    }

    // Another program holds the scratch file: the move is refused as a whole, with its message.
    void aMoveThatCannotBeWrittenChangesNothing()
    {
        Catalogue cat;
        AddSingleArtist wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        for (const char *title : {"A", "B"}) {
            onModals({trackForm(QString::fromLatin1(title))});
            press(wizard, "addTrack");
        }
        {
            // The hold lasts only for this block, so the file is free again for the checks after
            // it.
            const HeldFile held(cat.dir.filePath("CRXAdWiz.tps"));
            QVERIFY(held.held());
            wizard.rowList()->setCurrentItem(wizard.rowList()->topLevelItem(0));
            press(wizard, "moveDown");
        }
        // The list cannot be read again while the file is held either; it keeps what it showed.
        QCOMPARE(cat.person.shown.size(), 2);
        // The swap error comes first and the failed re-read second, so index 1 is the later
        // message.
        QCOMPARE(cat.person.shown[1].title, QStringLiteral("Unexpected Error"));
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("Error!"));
        QVERIFY2(cat.person.shown[0].text.startsWith("Record swap error: "), qPrintable(cat.person.shown[0].text));
        // The message names the file and key, and the key fields of the row that could not be
        // swapped: instance 1, side 1, and a track number that is not compared.
        QVERIFY2(cat.person.shown[0].text.contains(
                     "|AddWizard, AW:KeyInstance|Key Field AW:Instance = 1|Key Field AW:Side = 1|Key Field AW:Track = "),
                 qPrintable(cat.person.shown[0].text));
        // The list still shows A then B, the order before the refused move.
        QCOMPARE(rowTexts(wizard), (QStringList{"1|A|", "2|B|"}));
    }

    // Another program holds the song file at OK: nothing lands, every row stays for another try.
    void anOkThatCannotBeWrittenKeepsTheRows()
    {
        Catalogue cat;
        AddSingleArtist wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        typeInto(wizard, "MUS:Artist", "ABBA");
        typeInto(wizard, "MUS:Album", "Gold");
        onModals({trackForm("Waterloo")});
        press(wizard, "addTrack");
        {
            // Holding this file makes OK fail before any album or song is stored.
            const HeldFile held(cat.dir.filePath("crxdata.tps"));
            QVERIFY(held.held());
            press(wizard, "ok");
        }
        // Exactly one message is shown, and the wizard stays open with its one scratch row.
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("Transaction Framing Error"));
        QVERIFY(wizard.isVisible());
        QCOMPARE(cat.albumList(), QStringList());
        QCOMPARE(cat.scratchRows(), qint64(1));
        // The same OK after the file is freed stores the album and the song and empties the
        // scratch file.
        press(wizard, "ok");
        QCOMPARE(cat.albumList(), QStringList{"1 ABBA/Gold"});
        QCOMPARE(cat.songList(), QStringList{"1 1 ABBA/Waterloo 0 "});
        QCOMPARE(cat.scratchRows(), qint64(0));
    }

    // The same album three times: stored, then as "Gold (Copy)", then the duplicate warning.
    void aDuplicateAlbum()
    {
        Catalogue cat;
        // Each round creates a fresh wizard that is never shown, and adds the same artist and
        // album with one hand-typed song.
        for (int round = 0; round < 3; ++round) {
            AddSingleArtist wizard(cat.files);
            QVERIFY(wizard.prepare());
            typeInto(wizard, "MUS:Artist", "ABBA");
            typeInto(wizard, "MUS:Album", "Gold");
            onModals({trackForm(QStringLiteral("Song %1").arg(round))});
            press(wizard, "addTrack");
            press(wizard, "ok");
        }
        // The first round stores "Gold", the second "Gold (Copy)", and the third stores no album.
        QCOMPARE(cat.albumList(), (QStringList{"1 ABBA/Gold", "2 ABBA/Gold (Copy)"}));
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("Warning"));
        QCOMPARE(cat.person.shown[0].text,
                 QStringLiteral("The artist and album information is a duplicate of information already in the database"));
        // The third album's song is written all the same, with no album.
        QCOMPARE(cat.songList(), (QStringList{"1 1 ABBA/Song 0 0 ", "2 1 ABBA/Song 1 0 ", "0 1 ABBA/Song 2 0 "}));
    }

    void theCheckBoxOff_data()
    {
        QTest::addColumn<bool>("albumThere");
        QTest::newRow("no such album") << false;
        QTest::newRow("the album is there") << true;
    }
    void theCheckBoxOff()
    {
        QFETCH(bool, albumThere);
        Catalogue cat;
        if (albumThere) {
            // Adds album 7 with the same artist and album straight to the album file, before the
            // wizard opens.
            cat.albums->buffer().clear();
            cat.albums->buffer().set("AlbumID", 7);
            cat.albums->buffer().set("Artist", "ABBA");
            cat.albums->buffer().set("Album", "Gold");
            QCOMPARE(cat.albums->add(), int(NoError));
        }
        AddSingleArtist wizard(cat.files);
        QVERIFY(wizard.prepare());
        typeInto(wizard, "MUS:Artist", "ABBA");
        typeInto(wizard, "MUS:Album", "Gold");
        qobject_cast<QCheckBox *>(wizard.control("addToAlbums"))->setChecked(false);
        // Unchecking the box clears the setting at once, so an empty string is expected while the
        // wizard is open.
        QCOMPARE(settings().autoAddToAlbums, QString()); // what the song form goes by meanwhile
        // A blank title and no time.
        onModals({trackForm({})});
        press(wizard, "addTrack");
        press(wizard, "ok");
        QCOMPARE(cat.albumList().size(), albumThere ? 1 : 0);
        // A blank title is stored as "Track 1". The song joins album 7 when that album exists;
        // otherwise it gets album 0 and no album is created, as the size check above shows.
        QCOMPARE(cat.songList(), QStringList{QStringLiteral("%1 1 ABBA/Track 1 0 ").arg(albumThere ? 7 : 0)});
        QCOMPARE(settings().autoAddToAlbums, QStringLiteral("1"));
    }

    // The compilation: the album by "Various", each song by its track's artist.
    void aCompilation()
    {
        Catalogue cat;
        cat.insert(2);
        AddCompilation wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Add Compilation"));
        // The compilation wizard has no artist field; "Various" takes its place in every read row.
        QVERIFY(!wizard.control("MUS:Artist"));
        typeInto(wizard, "MUS:Album", "Hits 1977");
        press(wizard, "readCd");
        QCOMPARE(rowTexts(wizard), (QStringList{"1|Various|Track 1|03:20", "2|Various|Track 2|03:19"}));
        // Changes row 0 to "Dancing Queen" by "ABBA"; row 1 keeps "Various".
        onModals({trackForm("Dancing Queen", "ABBA")});
        wizard.rowList()->setCurrentItem(wizard.rowList()->topLevelItem(0));
        press(wizard, "changeTrack");
        // A media name that is not in the list keeps the person in the field, without a message.
        auto *media = qobject_cast<QComboBox *>(wizard.control("MUS:Media"));
        media->setCurrentText("Wax cylinder");
        // With an unknown media name, OK neither writes nor shows a message, and the wizard stays
        // visible.
        press(wizard, "ok");
        QVERIFY(cat.person.shown.isEmpty());
        QVERIFY(wizard.isVisible());
        media->setCurrentText("CD");
        press(wizard, "ok");
        QCOMPARE(cat.albumList(), QStringList{"1 Various/Hits 1977"});
        // Each song takes the artist from its own row, while the album is stored under "Various".
        QCOMPARE(cat.songList(), (QStringList{"1 1 ABBA/Dancing Queen 20001 03:20", "1 2 Various/Track 2 19902 03:19"}));
    }

    // A scratch row that cannot be read (its title runs on into an overflow page whose chain is
    // broken): a compilation writes the tracks after it, a single artist's album stops there.
    void aRowThatCannotBeRead_data()
    {
        QTest::addColumn<bool>("compilation");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<qint64>("left");
        // Track 2 is the unreadable row. A compilation skips it and writes tracks 1 and 3, leaving
        // only row 2. A single artist writes track 1 and stops, leaving rows 2 and 3.
        QTest::newRow("compilation") << true
                                     << QStringList{"1 1 Various/Track 1 20002 03:20", "1 3 Various/Track 3 19902 03:19"}
                                     << qint64(1);
        QTest::newRow("single artist") << false << QStringList{"1 1 ABBA/Track 1 20002 03:20"} << qint64(2);
    }
    void aRowThatCannotBeRead()
    {
        QFETCH(bool, compilation);
        Catalogue cat;
        cat.insert(3);
        std::unique_ptr<AddWizardWindow> wizard;
        // Both kinds are held as AddWizardWindow, so the steps below run the same way for each.
        if (compilation)
            wizard = std::make_unique<AddCompilation>(cat.files);
        else
            wizard = std::make_unique<AddSingleArtist>(cat.files);
        QVERIFY(wizard->prepare());
        wizard->show();
        if (!compilation)
            typeInto(*wizard, "MUS:Artist", "ABBA");
        typeInto(*wizard, "MUS:Album", "Hits");
        press(*wizard, "readCd");
        QCOMPARE(wizard->rowList()->topLevelItemCount(), 3);

        // The scratch file is an SQLite database with a "records" table; a second connection is
        // opened on it here, apart from the wizard's own.
        const QString path = cat.rows->path();
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // hex(zeroblob(6000)) gives 12000 '0' characters and the replace turns them into 12000
        // 'x', longer than a page, so track 2's title spills into overflow pages.
        QCOMPARE(sqlite3_exec(db, "UPDATE records SET Title = replace(hex(zeroblob(6000)), '00', 'xx') WHERE Track = 2",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_stmt *stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db,
                                    "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                                    "WHERE name = 'records' AND pagetype = 'overflow' ORDER BY pageno LIMIT 1",
                                    -1, &stmt, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        const qint64 overflowPage = sqlite3_column_int64(stmt, 0), pageSize = sqlite3_column_int64(stmt, 1);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page n starts at (n - 1) * pageSize. The first 4 bytes
        // of an overflow page hold the number of the next overflow page.
        QVERIFY(file.seek((overflowPage - 1) * pageSize));
        file.write(QByteArray(4, char(0))); // the chain ends a page short of the title
        file.close();

        // OK is pressed only after the database connection is closed and the file written, so the
        // wizard reads the damaged row.
        press(*wizard, "ok");
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("Error!"));
        // The compared text ends with two spaces; whatever follows them is not compared.
        QVERIFY2(cat.person.shown[0].text.startsWith("Error adding from Wizard:  "), qPrintable(cat.person.shown[0].text));
        // QTEST compares against the "written" and "left" columns of the current data row.
        QTEST(cat.songList(), "written");
        QTEST(cat.scratchRows(), "left");
    }

    // Cancel keeps the rows; the next wizard of the same instance shows them; another wizard
    // open beside it has rows of its own.
    void rowsBelongToTheirInstance()
    {
        Catalogue cat;
        {
            AddSingleArtist wizard(cat.files);
            QVERIFY(wizard.prepare());
            wizard.show();
            onModals({trackForm("Kept")});
            press(wizard, "addTrack");
            // The wizard is destroyed at the end of the block, which frees its instance number for
            // the next wizard.
            press(wizard, "cancel");
        }
        QCOMPARE(cat.songList(), QStringList()); // the carrier went with Cancel
        // Gets the freed instance again, so it lists the row kept from the cancelled wizard.
        AddSingleArtist again(cat.files);
        QVERIFY(again.prepare());
        again.show();
        QCOMPARE(rowTexts(again), QStringList{"1|Kept|"});
        AddCompilation beside(cat.files);
        QVERIFY(beside.prepare());
        beside.show();
        // Opened while "again" is still open, so it gets a different instance and sees none of its
        // rows.
        QVERIFY(beside.instance() != again.instance());
        QCOMPARE(beside.rowList()->topLevelItemCount(), 0);
        onModals({trackForm("Other", "Someone")});
        press(beside, "addTrack");
        typeInto(again, "MUS:Artist", "ABBA");
        typeInto(again, "MUS:Album", "Gold");
        press(again, "ok");
        // After "again" is OK'd, one of the two songs is "Kept" and the other is the carrier of
        // the compilation that is still open.
        QCOMPARE(cat.songList().size(), 2); // Kept, and the carrier of the wizard still open
        QVERIFY(cat.songList().contains("1 1 ABBA/Kept 0 "));
        QCOMPARE(rowTexts(beside), QStringList{"1|Someone|Other|"});
        // The one scratch row left is the compilation's "Other"; the rows of "again" went with its
        // OK.
        QCOMPARE(cat.scratchRows(), qint64(1));
    }

    void editAllSongs()
    {
        Catalogue cat;
        cat.insert(2);
        AddSingleArtist wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        press(wizard, "readCd");
        // One track form step for each of the two rows, answered in row order.
        onModals({trackForm("One"), trackForm("Two")});
        press(wizard, "editAllSongs");
        QCOMPARE(rowTexts(wizard), (QStringList{"1|One|03:20", "2|Two|03:19"}));
        // After the last row, one information message tells that the songs are done.
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("Information"));
        QCOMPARE(cat.person.shown[0].text, QStringLiteral("End of songs on this album."));
        // Cancel on the first form stops, without the message.
        cat.person.shown.clear();
        // Only one step is queued: Cancel on the first form ends the walk without the end message.
        onModals({trackForm({}, {}, false)});
        press(wizard, "editAllSongs");
        QVERIFY(cat.person.shown.isEmpty());
        QCOMPARE(rowTexts(wizard).first(), QStringLiteral("1|One|03:20"));
    }

    // The track form's captions, and its ditto key from the track saved last.
    void theTrackForm()
    {
        Catalogue cat;
        AddSingleArtist wizard(cat.files);
        QVERIFY(wizard.prepare());
        wizard.show();
        // An add opens the form with the caption "Track Will Be Added  (New)", with two spaces
        // before the bracket.
        onModals({[](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Track Will Be Added  (New)"));
            trackForm("Mamma Mia")(modal);
        }});
        press(wizard, "addTrack");
        onModals({[](QWidget *modal) {
            auto *title = modal->findChild<QLineEdit *>("AW:Title");
            // The modal form must be the active window before the key click, for Ctrl+` to reach
            // the focused title field.
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            title->setFocus();
            // Ctrl+` on the title fills in the title of the track saved last, "Mamma Mia".
            QTest::keyClick(title, Qt::Key_QuoteLeft, Qt::ControlModifier);
            QCOMPARE(title->text(), QStringLiteral("Mamma Mia"));
            QTest::mouseClick(qobject_cast<TrackForm *>(modal)->okButton(), Qt::LeftButton);
        }});
        press(wizard, "addTrack");
        onModals({[](QWidget *modal) {
            // A change shows the row number in the caption, here "(2)" for row index 1.
            QCOMPARE(modal->windowTitle(), QStringLiteral("Track Will Be Changed  (2)"));
            QTest::mouseClick(qobject_cast<TrackForm *>(modal)->cancelButton(), Qt::LeftButton);
        }});
        wizard.rowList()->setCurrentItem(wizard.rowList()->topLevelItem(1));
        press(wizard, "changeTrack");
        // The second row was added by the ditto key, and Cancel on the change left it as it was.
        QCOMPARE(rowTexts(wizard), (QStringList{"1|Mamma Mia|", "2|Mamma Mia|"}));
    }

    // The song form's add mode: "A" asks while the new song is blank, "C" and "S" go straight
    // to a wizard; the song form then does not show itself.
    void theSongFormsAddMode_data()
    {
        // "filled" names a song field set before the form opens, "chosen" the answer to the
        // add-mode question (empty when no question is expected), and "opened" the caption of the
        // wizard expected, or "song form".
        QTest::addColumn<QString>("addMode");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opened");
        QTest::newRow("ask, compilation") << "A" << "" << "Compilation" << "Add Compilation";
        QTest::newRow("ask, single artist") << "Ask" << "" << "Single Artist" << "Add Album by Single Artist";
        QTest::newRow("ask, normal") << "A" << "" << "Normal" << "song form";
        // With a title or a file number already typed, "A" does not ask and the song form shows
        // itself.
        QTest::newRow("ask with a title typed") << "A" << "MUS:Title" << "" << "song form";
        QTest::newRow("ask with a file number") << "A" << "MUS:FileNumber" << "" << "song form";
        // "C" goes to a compilation even when the artist field is filled in.
        QTest::newRow("compilation") << "C" << "MUS:Artist" << "" << "Add Compilation";
        QTest::newRow("single artist") << "s" << "" << "" << "Add Album by Single Artist";
        QTest::newRow("normal") << "1" << "" << "" << "song form";
    }
    void theSongFormsAddMode()
    {
        QFETCH(QString, addMode);
        QFETCH(QString, filled);
        QFETCH(QString, chosen);
        QFETCH(QString, opened);
        Catalogue cat;
        settings().addMode = addMode;
        // Steps run in the order the modals appear: first the add-mode question if one is
        // expected, then the wizard.
        QList<std::function<void(QWidget *)>> steps;
        if (!chosen.isEmpty())
            steps << [chosen](QWidget *modal) {
                auto *ask = qobject_cast<SelectAddMode *>(modal);
                QVERIFY(ask);
                ask->mode(chosen)->setChecked(true);
                QTest::mouseClick(ask->findChild<QPushButton *>("ok"), Qt::LeftButton);
            };
        QString seen;
        if (opened != QLatin1String("song form"))
            steps << [&seen](QWidget *modal) {
                seen = modal->windowTitle();
                QTest::mouseClick(qobject_cast<FormWindow *>(modal)->cancelButton(), Qt::LeftButton);
            };
        onModals(steps);
        // Starts from an empty song record, so that only the "filled" field differs between data
        // rows.
        cat.songs->buffer().clear();
        if (!filled.isEmpty())
            cat.songs->buffer().set(filled, "x");
        // Puts the song form in insert mode, where it applies the add mode.
        formRequest() = Request::Insert;
        UpdateSong form(cat.files);
        // prepare() returns true only when the song form itself is to be shown; when a wizard took
        // over, it returns false.
        const bool shown = form.prepare();
        QCOMPARE(shown, opened == QLatin1String("song form"));
        if (!shown)
            QCOMPARE(seen, opened);
    }

    // The album explorer's two buttons, and the CD player's request to read at once.
    void theExplorersButtonsAndTheReadRequest()
    {
        Catalogue cat;
        cat.insert(4);
        // Makes the next wizard read the disc as it opens; the flag is expected to be cleared
        // after one use.
        globals().readDiscInAddWizard = true;
        XploreAlbums explorer(cat.files);
        QVERIFY(explorer.start());
        explorer.show();
        int rows = -1;
        onModals({[&rows](QWidget *modal) {
            auto *wizard = qobject_cast<AddCompilation *>(modal);
            QVERIFY(wizard);
            // Polls until the four tracks of the inserted disc are listed, without pressing Read.
            QTRY_COMPARE(wizard->rowList()->topLevelItemCount(), 4);
            rows = wizard->rowList()->topLevelItemCount();
            typeInto(*wizard, "MUS:Album", "Read at once");
            QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
        }});
        press(explorer, "compilationWizard");
        QCOMPARE(rows, 4);
        QVERIFY(!globals().readDiscInAddWizard); // one shot
        QCOMPARE(cat.albumList(), QStringList{"1 Various/Read at once"});
        // The explorer's list shows the album just written.
        QCOMPARE(explorer.listBox()->topLevelItemCount(), 1);
        onModals({[](QWidget *modal) {
            auto *wizard = qobject_cast<AddSingleArtist *>(modal);
            QVERIFY(wizard);
            // The second wizard opens with no rows: the flag is already cleared, and the first
            // wizard's rows went with its OK.
            QCOMPARE(wizard->rowList()->topLevelItemCount(), 0);
            QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
        }});
        press(explorer, "singleArtistWizard");
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include below is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestAddWizard)
#include "tst_add_wizard.moc"
