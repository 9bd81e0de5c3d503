// The exchange windows as a person uses them from Tools ▸ ASCII
// (Comma-separated Values): choosing a file (an empty one refused), assigning
// columns, a picture refused and one given, Next, the import running beside
// the other windows, the imported songs joined to albums on Yes; choosing
// fields for the export, their pictures and order, the file written, and a
// target left as it was when the songs cannot all be read.
#include "catalogue/cataloguewindows.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/record.h"
#include "data/settings.h"
#include "exchange/exchangewindows.h"
#include "frame/launchers.h"
#include "frame/mainframe.h"
#include "maintenance/housekeepingwindows.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "windowsteps.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <sqlite3.h>

using namespace crx;
using namespace crx::test;

namespace {

// Each test builds its own catalogue: a temporary directory, a FileSet opened on it, and the
// scripted person who answers the dialogs. The member order matters. dir is declared before files,
// so it is constructed first and files(dir.path()) gets an existing path.
struct Catalogue {
    Catalogue() : files(dir.path())
    {
        // Resets the shared settings to a default-constructed Settings, so choices one test makes
        // do not carry into the next.
        settings() = Settings();
        // The checks of albums later in this file start from this record: album 1 with an empty
        // artist and the title Gold.
        addOneAlbum(files);
    }
    // Writes bytes to a file of that name in the temporary directory and returns its full path.
    // WriteOnly truncates, so writing the same name twice replaces the first contents.
    QString write(const QByteArray &bytes, const QString &name)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Lists every song as "artist/title" in the order of the title key. For example, songs
    // Waterloo by Abba and Hey Jude by Beatles, The give {"Beatles, The/Hey Jude",
    // "Abba/Waterloo"}.
    QStringList titles()
    {
        QStringList out;
        DataFile &songs = files.use(FileId::Cantorix);
        // The buffer is cleared before the key is chosen, so that positioning begins from empty
        // key values and the walk takes in the first title.
        songs.buffer().clear();
        songs.set(songs.def().keyIndex("MUS:SongsByTitle"));
        // next() keeps returning NoError until the key runs out, so this loop takes every song
        // once.
        while (songs.next() == NoError)
            out << songs.buffer().get("MUS:Artist").toString() + '/' + songs.buffer().get("MUS:Title").toString();
        // Each use() of a file is paired with a release() before the helper returns.
        files.release(FileId::Cantorix);
        return out;
    }
    // Must stay declared before files; see the constructor.
    QTemporaryDir dir;
    FileSet files;
    // Feeds queued file paths, answers and list choices to the dialogs the windows open. It
    // records each message in shown, with its title and text, and each file dialog's arguments in
    // dialogs.
    ScriptedInteraction person;
};

// The housekeeping passes registered for one test: the import's question then offers them.
struct Housekeeping {
    // Registering the maintenance windows adds their launchers. The destructor removes each one by
    // name, so a later test's import asks no housekeeping question.
    Housekeeping() { registerMaintenanceWindows(); }
    ~Housekeeping()
    {
        for (const char *name : {"BuildAlbums", "TestAlbumLinks", "SetSidesToOne", "PadFileNumbers", "CalculateAlbumTimes",
                                 "ConvertDatesToYears", "FileManager", "DeleteAlbumsSelection"})
            launchers().remove(QString::fromLatin1(name));
    }
};

// "field|field|..." of every record of a file in the order of a key.
QStringList records(FileSet &files, FileId id, const char *key, const QStringList &fields)
{
    // Each entry joins the named fields with "|". For example, album 2 by Abba titled Waterloo
    // reads "2|Abba|Waterloo".
    return recordsInKeyOrder(files, id, key, fields);
}

// Damages a page of the songs' records halfway through the file, as a bad disk block would:
// the records before it read, those on it do not.
void damageSongsHalfway(const QString &path)
{
    // The database is opened read-only only to locate pages. It is closed again before any raw
    // bytes are written to the file.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    // The dbstat virtual table lists the leaf pages of the records table, each with the database's
    // page size, in page order.
    QCOMPARE(sqlite3_prepare_v2(db,
                                "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                                "WHERE name = 'records' AND pagetype = 'leaf' ORDER BY pageno",
                                -1, &stmt, nullptr),
             SQLITE_OK);
    // Each pair holds a page number and that page's size in bytes.
    std::vector<std::pair<qint64, qint64>> leaves;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        leaves.emplace_back(sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // More than four leaf pages make sure the middle page has readable pages before it and after
    // it.
    QVERIFY2(leaves.size() > 4, "enough songs for several pages");
    // Picks the middle leaf. With 10 leaves, index 5 is taken, which is the sixth leaf page.
    const auto [page, size] = leaves[leaves.size() / 2];
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page p starts at (p-1)*size. For example, page 3 with
    // 4096-byte pages starts at offset 8192.
    QVERIFY(file.seek((page - 1) * size));
    // Overwrites the whole page with 0xFF bytes, so no record stored on it can be decoded.
    file.write(QByteArray(int(size), '\xFF'));
}

// Makes current the item whose first column exactly matches the text. The check fails with that
// text as its message when no item matches.
void highlight(QTreeWidget *list, const QString &first)
{
    const QList<QTreeWidgetItem *> found = list->findItems(first, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(first));
    list->setCurrentItem(found.front());
}

// Every song as "field=value" for each field that is the song's own (not its numbers, not its
// link), its category by name, in artist order.
QList<QStringList> songFields(FileSet &files)
{
    // Maps each category identifier to its name. A song's category is compared by name because the
    // two catalogues number their categories differently.
    std::map<qint64, QString> categoryNames;
    DataFile &categories = files.use(FileId::Categories);
    categories.setToStart(-1);
    while (categories.next() == NoError)
        categoryNames[categories.buffer().get("CAT:CategoryID").toLongLong()] =
            categories.buffer().get("CAT:Category").toString();
    files.release(FileId::Categories);
    QList<QStringList> out;
    DataFile &songs = files.use(FileId::Cantorix);
    const FileDef &def = songs.def();
    songs.buffer().clear();
    songs.set(def.keyIndex("MUS:SongsByArtist"));
    while (songs.next() == NoError) {
        QStringList fields;
        // Walks every field by index, in the order of the file's definition, so both catalogues
        // produce their lists in the same order.
        for (int f = 0; f < int(def.fields.size()); ++f) {
            const QString name = def.fieldName(f);
            if (name == "MUS:ID" || name == "MUS:AlbumID" || name == "MUS:CDDBString")
                continue;
            const QVariant value = songs.buffer().get(name);
            // operator[] gives an empty name for an identifier with no category. For example, a
            // song with category 0 yields "MUS:CategoryID=".
            fields << name + '='
                          + (name == "MUS:CategoryID" ? categoryNames[value.toLongLong()] : value.toString());
        }
        out << fields;
    }
    files.release(FileId::Cantorix);
    return out;
}

} // namespace

// QtTest runs the private slots in the order they are declared. initTestCase runs once before all
// the others.
class TestExchangeWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Registers the windows so that the menu actions triggered below exist.
        registerCatalogueWindows();
        registerExchangeWindows();
    }

    void importThroughTheWindow()
    {
        Catalogue cat;
        // The file dialog takes these paths in order: the empty file is refused, then the archive,
        // and songs.csv is accepted third.
        cat.person.paths.enqueue(cat.write("", "empty.csv"));
        // The length is given explicitly so that the embedded zero bytes stay in the twelve bytes
        // written.
        cat.person.paths.enqueue(cat.write(QByteArray("PK\3\4\0\0binary", 12), "archive.zip"));
        cat.person.paths.enqueue(cat.write("\"Title\",\"Artist\",\"Year\"\n\"Waterloo\",\"Abba\",1974\n"
                                           "\"Hey Jude\",\"Beatles, The\",1968\n",
                                           "songs.csv"));
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/ASCII (Comma-separated Values)", "&Import")->trigger();
        auto *window = child<ImportDelimitedFile>(frame);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Assign fields for Import..."));
        // One message for each of the two refused files, in the order they were offered.
        QCOMPARE(cat.person.shown.size(), 2);
        QCOMPARE(cat.person.shown[0].text, QStringLiteral("That file is empty!  Please pick another file."));
        QCOMPARE(cat.person.shown[1].text, QStringLiteral("That file is not a text file!  Please pick another file."));
        // The file dialog got its title, the catalogue directory as the start, and the filter.
        QCOMPARE(cat.person.dialogs[0], (QStringList{"Import File", cat.dir.path(), "Import Files (*.CSV *.csv);;All Files (*)"}));
        QTreeWidget *columns = window->columnList(), *targets = window->targetList();
        QCOMPARE(columnTexts(*columns, 0), (QStringList{"Field_1", "Field_2", "Field_3"}));
        // The quoted first-line values got a text picture and the unquoted 1974 a numeric one.
        QCOMPARE(columnTexts(*columns, 1), (QStringList{"@S1000", "@S1000", "@N30.9"}));
        // The third column shows the values of the line now displayed, here the first line of the
        // file.
        QCOMPARE(columnTexts(*columns, 2), (QStringList{"Title", "Artist", "Year"}));
        // One target for each song field the import can fill.
        QCOMPARE(targets->topLevelItemCount(), 30);
        // Every target and the column given to it show whole.
        highlight(columns, "Field_1");
        highlight(targets, "MUS:UserDefinedKeyField");
        QTest::mouseClick(window->button("assign"), Qt::LeftButton);
        QCOMPARE(targets->currentItem()->text(2), QStringLiteral("Field_1"));
        // Empty lists mean no target name or assigned column text is cut short in its cell.
        QCOMPARE(cutCells(*targets), QStringList());
        QCOMPARE(cutTexts(*window), QStringList());
        QTest::mouseClick(window->button("unassign"), Qt::LeftButton);
        QCOMPARE(targets->currentItem()->text(2), QString());

        // Next shows the second line.
        QTest::mouseClick(window->button("next"), Qt::LeftButton);
        // Next moves the displayed line, so the third column now shows the second line's values
        // and the label reads Rec# 2.
        QCOMPARE(columnTexts(*columns, 2), (QStringList{"Waterloo", "Abba", "1974"}));
        QCOMPARE(window->findChild<QLabel *>("record")->text(), QStringLiteral("Rec# 2"));
        // Auto stays off once the window shows a line past the first.
        QVERIFY(!window->button("auto")->isEnabled());

        // A picture without "@" is refused; one with it is taken.
        highlight(columns, "Field_3");
        // The handler is queued before the click because the picture dialog is modal: it runs
        // while the click below is still blocked inside the dialog.
        onModals({[&](QWidget *dialog) {
            auto *entry = dialog->findChild<QLineEdit *>("picture");
            entry->setText("n4");
            QTest::keyClick(entry, Qt::Key_Return);
            QCOMPARE(cat.person.shown.last().title, QStringLiteral("Invalid Picture!"));
            QCOMPARE(cat.person.shown.last().text, QStringLiteral("Pictures must begin with \"@\""));
            // After the refusal the dialog stays open, so the second entry is made in the same
            // dialog.
            QVERIFY(dialog->isVisible());
            entry->setText("@n4");
            QTest::keyClick(entry, Qt::Key_Return);
        }});
        QTest::mouseClick(window->button("picture"), Qt::LeftButton);
        QCOMPARE(columnTexts(*columns, 1)[2], QStringLiteral("@n4"));

        // OK with nothing assigned says so and stays.
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        QCOMPARE(cat.person.shown.last().title, QStringLiteral("No Fields Selected for Import!"));

        // Assigns each column to its target in turn: the column is made current, then the target,
        // then Assign is clicked.
        for (const auto &[column, target] : {std::pair{"Field_1", "MUS:Title"}, std::pair{"Field_2", "MUS:Artist"},
                                             std::pair{"Field_3", "MUS:ReleaseDate"}}) {
            highlight(columns, column);
            highlight(targets, target);
            QTest::mouseClick(window->button("assign"), Qt::LeftButton);
        }
        // Item 1 is MUS:Title. "=" marks it as assigned and its third column names the column that
        // fills it.
        QCOMPARE(targets->topLevelItem(1)->text(1), QStringLiteral("="));
        QCOMPARE(targets->topLevelItem(1)->text(2), QStringLiteral("Field_1"));
        // A column highlights its target.
        highlight(columns, "Field_2");
        QCOMPARE(targets->currentItem()->text(0), QStringLiteral("MUS:Artist"));
        highlight(targets, "MUS:ReleaseDate");
        // ReleaseDate is unassigned again, so only the title and artist are imported.
        QTest::mouseClick(window->button("unassign"), Qt::LeftButton);
        QCOMPARE(targets->currentItem()->text(1), QString());

        // Ticking strip-header keeps the "Title","Artist","Year" line from being imported as a
        // song, so exactly two songs arrive.
        QTest::mouseClick(window->stripHeader(), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        // The import finishes and the window closes after the click has returned, so the check
        // retries until the window is gone.
        QTRY_VERIFY(!child<ImportDelimitedFile>(frame));
        QCOMPARE(cat.person.shown.last().title, QStringLiteral("Import Complete"));
        QCOMPARE(cat.titles(), (QStringList{"Beatles, The/Hey Jude", "Abba/Waterloo"}));
    }

    // Yes to the question at the end: the imported songs, numbered as they were added, are
    // joined to albums made for them.
    void importedSongsJoinedToAlbums()
    {
        Housekeeping housekeeping;
        Catalogue cat;
        DataFile &songs = cat.files.use(FileId::Cantorix);
        songs.buffer().clear();
        // An existing song with identifier 7 in album 1 means the imported songs are numbered from
        // 8.
        songs.buffer().set("MUS:ID", 7);
        songs.buffer().set("MUS:AlbumID", 1);
        songs.buffer().set("MUS:Title", "Typed In");
        songs.add();
        cat.files.release(FileId::Cantorix);
        cat.person.paths.enqueue(cat.write("\"MUS:Title\",\"MUS:Artist\",\"MUS:Album\"\n"
                                           "\"Waterloo\",\"Abba\",\"Waterloo\"\n"
                                           "\"Honey Honey\",\"Abba\",\"Waterloo\"\n"
                                           "\"Hey Jude\",\"Beatles, The\",\"Hey Jude\"\n",
                                           "songs.csv"));
        // Yes answers the question after the import. Choice 0 is Proceed for the housekeeping pass
        // that follows.
        cat.person.answer({Yes});
        cat.person.choices.enqueue(0); // Proceed
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/ASCII (Comma-separated Values)", "&Import")->trigger();
        auto *window = child<ImportDelimitedFile>(frame);
        QVERIFY(window);
        // Auto assigns the columns by the field names in the file's first line.
        QTest::mouseClick(window->button("auto"), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        QTRY_VERIFY(!child<ImportDelimitedFile>(frame));
        QCOMPARE(cat.person.shown[0].title, QStringLiteral("Import Complete"));
        QCOMPARE(cat.person.shown[1].title, QStringLiteral("Housekeeping"));
        // The passes run beside the other windows.
        QTRY_COMPARE(records(cat.files, FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID", "ALB:Artist", "ALB:Album"}),
                     (QStringList{"1||Gold", "2|Abba|Waterloo", "3|Beatles, The|Hey Jude"}));
        QCOMPARE(records(cat.files, FileId::Cantorix, "MUS:KeyID", {"MUS:ID", "MUS:AlbumID", "MUS:Title"}),
                 (QStringList{"7|1|Typed In", "8|2|Waterloo", "9|2|Honey Honey", "10|3|Hey Jude"}));
    }

    // Songs an older import left without an identifier are numbered and joined too, whether the
    // pass starts from the menu or from the offer at start-up.
    void songsWithoutIdentifierJoinedToAlbums()
    {
        Housekeeping housekeeping;
        Catalogue cat;
        DataFile &songs = cat.files.use(FileId::Cantorix);
        // One song already numbered 3, and two Arrival songs with identifier 0 that the pass must
        // number.
        for (const auto &[id, title] : {std::pair{3, "Gold"}, std::pair{0, "Arrival"}, std::pair{0, "Arrival"}}) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", id);
            songs.buffer().set("MUS:Artist", "Abba");
            songs.buffer().set("MUS:Album", title);
            songs.add();
        }
        cat.files.release(FileId::Cantorix);
        cat.person.choices.enqueue(0); // Proceed
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/Database", "&Create Album Database from Song Database")->trigger();
        // The unnumbered songs take 4 and 5, after the highest identifier, 3. Abba's Gold gets a
        // new album 2, because album 1 Gold has no artist; both Arrival songs share album 3.
        QTRY_COMPARE(records(cat.files, FileId::Cantorix, "MUS:KeyID", {"MUS:ID", "MUS:AlbumID", "MUS:Album"}),
                     (QStringList{"3|2|Gold", "4|3|Arrival", "5|3|Arrival"}));
        QCOMPARE(records(cat.files, FileId::Album, "ALB:KeyAlbumID", {"ALB:AlbumID", "ALB:Artist", "ALB:Album"}),
                 (QStringList{"1||Gold", "2|Abba|Gold", "3|Abba|Arrival"}));
    }

    // A song that cannot be read part-way through: the target keeps what it held, and the
    // person is told the export failed rather than that it completed.
    void anExportThatCannotReadEveryRecord()
    {
        Catalogue cat;
        DataFile &songs = cat.files.use(FileId::Cantorix);
        // The 2000 songs are added in stream mode and flushed before the file's path is read and
        // the file released.
        songs.stream();
        // 2000 songs with long titles fill many leaf pages, enough for the damage helper's check
        // of more than four.
        for (int n = 1; n <= 2000; ++n) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", n);
            // Artists are padded to four digits, for example "Artist 0007", so their text order
            // matches their numbers.
            songs.buffer().set("MUS:Artist", QStringLiteral("Artist %1").arg(n, 4, 10, QChar('0')));
            songs.buffer().set("MUS:Title", QStringLiteral("A title long enough to fill the pages %1").arg(n));
            QCOMPARE(songs.add(), int(NoError));
        }
        songs.flush();
        const QString songFile = songs.path();
        // Released before damaging, so the catalogue has the song file closed while its bytes are
        // overwritten.
        cat.files.release(FileId::Cantorix);
        damageSongsHalfway(songFile);
        // The target already holds a line, so the check below can tell whether the failed export
        // touched it.
        const QString target = cat.write("\"the export of last week\"\n", "out.csv");
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/ASCII (Comma-separated Values)", "&Export")->trigger();
        auto *window = child<ExportSongsDelimited>(frame);
        QVERIFY(window);
        window->allFields()->setCurrentRow(1);
        window->allFields()->item(1)->setSelected(true);
        // Adds the field in row 1 to the export; the count of 1 confirms it.
        QTest::mouseClick(window->button("add"), Qt::LeftButton);
        QCOMPARE(window->exportFields()->count(), 1);
        cat.person.paths.enqueue(target);
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        QTRY_VERIFY(!child<ExportSongsDelimited>(frame));
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // After the failure the target holds exactly the line it held before.
        QCOMPARE(out.readAll(), QByteArray("\"the export of last week\"\n"));
        QCOMPARE(cat.person.shown.last().title, QStringLiteral("Export Failed"));
        QCOMPARE(cat.person.shown.last().text,
                 QStringLiteral("The export stopped at a record that could not be read.  %1 was left as it was.").arg(target));
        // No hidden file matching .export-* may remain in the directory after the failure.
        QCOMPARE(QDir(cat.dir.path()).entryList({".export-*"}, QDir::Files | QDir::Hidden), QStringList{});
    }

    void exportThroughTheWindow()
    {
        Catalogue cat;
        DataFile &songs = cat.files.use(FileId::Cantorix);
        // A title with quotes checks that the export doubles quotes inside a quoted text.
        for (const char *title : {"Waterloo", "Say \"Hi\""}) {
            songs.buffer().clear();
            songs.buffer().set("MUS:Artist", "Abba");
            songs.buffer().set("MUS:Title", title);
            songs.buffer().set("MUS:ReleaseDate", 1974);
            songs.add();
        }
        cat.files.release(FileId::Cantorix);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&File/&Tools/ASCII (Comma-separated Values)", "&Export")->trigger();
        auto *window = child<ExportSongsDelimited>(frame);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Choose Fields for Export..."));
        // 31 choices: the 30 song fields plus CAT:Category, the category name, which is the last
        // column in the export of every field below.
        QCOMPARE(window->allFields()->count(), 31);
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        QCOMPARE(cat.person.shown.last().title, QStringLiteral("No Fields Selected for Export!"));
        // Nothing marked: Add adds nothing.
        QTest::mouseClick(window->button("add"), Qt::LeftButton);
        // With nothing marked, Add leaves the export list empty.
        QCOMPARE(window->exportFields()->count(), 0);
        // Mark Artist, Title and ReleaseDate with Ctrl held, then Add.
        QListWidget *all = window->allFields();
        // Rows 0, 1 and 6 are Artist, Title and ReleaseDate. The Ctrl modifier adds each click to
        // the selection instead of replacing it.
        for (int row : {0, 1, 6})
            QTest::mouseClick(all->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              all->visualItemRect(all->item(row)).center());
        QTest::mouseClick(window->button("add"), Qt::LeftButton);
        QCOMPARE(window->exportFields()->count(), 3);
        // The label shows the kind of the current field in the export list.
        QCOMPARE(window->findChild<QLabel *>("kind")->text(), QStringLiteral("Alpha-numeric"));
        // Title first.
        window->exportFields()->setCurrentRow(1);
        // Up moves the current field one row earlier, so Title, in row 1, becomes the first
        // column.
        QTest::mouseClick(window->button("up"), Qt::LeftButton);
        QCOMPARE(window->exportFields()->item(0)->text(), QStringLiteral("MUS:Title"));
        window->exportFields()->setCurrentRow(2);
        QCOMPARE(window->findChild<QLabel *>("kind")->text(), QStringLiteral("Numeric"));
        // Ticking the header option makes the first line of the file the quoted field names.
        QTest::mouseClick(window->header(), Qt::LeftButton);
        const QString path = cat.dir.filePath("out.csv");
        cat.person.paths.enqueue(path);
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
        QTRY_VERIFY(!child<ExportSongsDelimited>(frame));
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Texts are quoted with inner quotes doubled, and the numeric ReleaseDate is written bare.
        QCOMPARE(QString::fromUtf8(out.readAll()),
                 QStringLiteral("\"MUS:Title\",\"MUS:Artist\",\"MUS:ReleaseDate\"\n"
                                "\"Say \"\"Hi\"\"\",\"Abba\",1974\n"
                                "\"Waterloo\",\"Abba\",1974\n"));
    }

    // Every song field exported with its header, then imported with Auto into a catalogue
    // without songs or categories: the same songs, each in a category of the same name.
    void exportImportsBack()
    {
        Catalogue from;
        // Two categories, 3 and 7, which the first two songs refer to by number.
        addCategories(from.files, {{3, "Chanson"}, {7, "Jazz"}});
        DataFile &songs = from.files.use(FileId::Cantorix);
        const FileDef &def = songs.def();
        // Two songs with every field filled (texts with a comma, quotes and an accent), and one
        // with all but its artist blank or zero.
        for (int n = 1; n <= 2; ++n) {
            Record &song = songs.buffer();
            song.clear();
            for (int f = 0; f < int(def.fields.size()); ++f) {
                const FieldDef &field = def.fields[size_t(f)];
                if (field.isText())
                    song.setText(f, QStringLiteral("%1 \"%2\", é").arg(field.name).arg(n).left(field.width));
                else
                    song.setNumber(f, n * 10 + f);
            }
            song.set("MUS:Media", n == 1 ? "CD" : "Vinyl");
            song.set("MUS:CategoryID", n == 1 ? 3 : 7);
            song.set("MUS:ReleaseDate", dayNumber(1977, 5, n));
            // In the 1900s: the export writes it in the system's short date format, whose year may
            // have two digits, and those read back as a year of the 1900s.
            song.set("MUS:LastPlayed", dayNumber(1999, 12, 29 + n));
            // Gives each song its own time: 28501 for song 1 and 34501 for song 2.
            song.set("MUS:Time", 22501 + n * 6000);
            QCOMPARE(songs.add(), int(NoError));
        }
        // The third song keeps every field blank or zero except its artist.
        songs.buffer().clear();
        songs.buffer().set("MUS:Artist", "Zappa");
        QCOMPARE(songs.add(), int(NoError));
        from.files.release(FileId::Cantorix);

        const QString path = from.dir.filePath("every field.csv");
        {
            MainFrame frame(from.files);
            frame.show();
            frame.action("&File/&Tools/ASCII (Comma-separated Values)", "&Export")->trigger();
            auto *window = child<ExportSongsDelimited>(frame);
            QVERIFY(window);
            // Ctrl+A in the list marks every field, so Add moves all 31 across.
            QTest::keyClick(window->allFields(), Qt::Key_A, Qt::ControlModifier); // marks every field
            QTest::mouseClick(window->button("add"), Qt::LeftButton);
            QCOMPARE(window->exportFields()->count(), 31);
            QTest::mouseClick(window->header(), Qt::LeftButton);
            from.person.paths.enqueue(path);
            QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
            QTRY_VERIFY(!child<ExportSongsDelimited>(frame));
        }
        // Python's csv module reads a header of field names and 31 fields on every line, the
        // categories by name in the last column.
        QProcess python;
        // python3 has to be on the path. The script prints the row count, the distinct column
        // counts, two header names and the last column of each song row.
        python.start("python3", {"-c", "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline='')))\n"
                                       "print(len(rows)); print(sorted(set(len(r) for r in rows)));"
                                       "print(rows[0][7], rows[0][30]); print([r[30] for r in rows[1:]])",
                                 path});
        QVERIFY(python.waitForFinished());
        // Four rows: the header and three songs. Every row has 31 columns, and the third song's
        // category name is empty.
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).split('\n').mid(0, 4),
                 (QStringList{"4", "[31]", "MUS:CategoryID CAT:Category", "['Chanson', 'Jazz', '']"}));

        // A second, separate catalogue receives the import.
        Catalogue to;
        {
            MainFrame frame(to.files);
            frame.show();
            to.person.paths.enqueue(path);
            frame.action("&File/&Tools/ASCII (Comma-separated Values)", "&Import")->trigger();
            auto *window = child<ImportDelimitedFile>(frame);
            QVERIFY(window);
            QTest::mouseClick(window->button("auto"), Qt::LeftButton);
            // Auto ticks strip-header, because the first line holds field names.
            QVERIFY(window->stripHeader()->isChecked());
            // All 30 targets are assigned.
            QCOMPARE(columnTexts(*window->targetList(), 1).count("="), 30);
            highlight(window->targetList(), "MUS:CategoryID");
            // MUS:CategoryID takes Field_31, the column of category names, and not the column of
            // numbers from the first catalogue.
            QCOMPARE(window->targetList()->currentItem()->text(2), QStringLiteral("Field_31")); // the names
            QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
            QTRY_VERIFY(!child<ImportDelimitedFile>(frame));
            QCOMPARE(to.person.shown.last().title, QStringLiteral("Import Complete"));
        }
        // Both lists are in artist order, so index n is the same song in each catalogue.
        const QList<QStringList> imported = songFields(to.files), exported = songFields(from.files);
        QCOMPARE(imported.size(), 3);
        for (int n = 0; n < 3; ++n)
            QCOMPARE(imported[n], exported[n]);
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestExchangeWindows)
#include "tst_exchange_windows.moc"
