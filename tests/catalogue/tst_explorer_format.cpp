// The explorer lists' format dialog, opened by "View Properties" in a list
// opened from the frame as the menu opens it: columns hidden, shown, moved and
// changed as a person does it, each change shown in the list at once and kept
// for the next time the list opens; the list's look (line height, font,
// scroll bars); Default; a design changed by the program; the frame's Exit
// while the dialog is open.
#include "catalogue/cataloguewindows.h"
#include "catalogue/explorerlists.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/mainframe.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "ui/xploreformat.h"
#include "windowsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Writes `songs` songs into a temporary file set, cycling through three artist, title and media
// rows; positions() gives the profile file in that directory where list layouts are kept.
struct Catalogue {
    explicit Catalogue(int songs = 3) : files(dir.path())
    {
        DataFile &file = files.use(FileId::Cantorix);
        const char *const rows[][3] = {{"Abba", "Waterloo", "CD"}, {"Blondie", "Atomic", "LP"}, {"Cure", "Lullaby", "MC"}};
        for (int i = 0; i < songs; ++i) {
            file.buffer().clear();
            file.buffer().set("MUS:ID", i + 1);
            // Worked: i = 4 gives "Blondie4", so past the first three songs each artist name is
            // unique; the first three keep the bare names.
            file.buffer().set("MUS:Artist", QString(rows[i % 3][0]) + (i < 3 ? "" : QString::number(i)));
            file.buffer().set("MUS:Title", rows[i % 3][1]);
            file.buffer().set("MUS:Media", rows[i % 3][2]);
            // Beats per minute run from 100 upward, so the first song's BPM cell reads "100".
            file.buffer().set("MUS:BeatsPerMinute", 100 + i);
            file.add();
        }
        files.release(FileId::Cantorix);
    }
    QString positions() const { return profilePath(dir.path(), settingsfile::Positions); }
    QTemporaryDir dir;
    FileSet files;
};

// Stops at the list's column count, so a list with fewer columns gives a shorter result and the
// comparison fails.
QStringList headers(const BrowseWindow &list, int count)
{
    QStringList out;
    for (int i = 0; i < count && i < list.listBox()->columnCount(); ++i)
        out << list.listBox()->headerItem()->text(i);
    return out;
}

// Reads the first row's cells; it needs at least one row and `count` columns to be present.
QStringList firstRow(const BrowseWindow &list, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << list.listBox()->topLevelItem(0)->text(i);
    return out;
}

// Finds a child by object name; the check sits in an immediately called lambda because a failed
// QVERIFY2 returns, which this function, returning a pointer, cannot do directly.
template <typename T>
T *control(QWidget *dialog, const QString &name)
{
    auto *found = dialog->findChild<T *>(name);
    [&] { QVERIFY2(found, qPrintable(name)); }();
    return found;
}

// Makes the exact-text item current in the named list widget, as a click on it would.
void selectIn(QWidget *dialog, const char *list, const QString &text)
{
    auto *box = control<QListWidget>(dialog, list);
    const QList<QListWidgetItem *> found = box->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    box->setCurrentItem(found.front());
}

// Sends a context menu event to the list's viewport at the item's centre, with the global position
// mapped from the viewport.
void rightClick(QWidget *dialog, const char *list, const QString &text)
{
    auto *box = control<QListWidget>(dialog, list);
    const QList<QListWidgetItem *> found = box->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    const QPoint at = box->visualItemRect(found.front()).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->viewport()->mapToGlobal(at));
    QApplication::sendEvent(box->viewport(), &event);
}

// Steps as a person takes them in the dialog: "select:Album" (a displayed column), "field:Album"
// (an available field), "press:hide", "erase:Album" / "display:Album" (right clicks), "type:Song"
// (the header), "check:border", "set:width=90", "choose:fieldJustification=Right".
void take(QWidget *dialog, const QStringList &steps)
{
    for (const QString &step : steps) {
        // The verb is what comes before the first colon; section(':', 1) keeps everything after
        // it, including any later colons.
        const QString what = step.section(':', 0, 0), rest = step.section(':', 1);
        if (what == "select")
            selectIn(dialog, "displayed", rest);
        else if (what == "field")
            selectIn(dialog, "available", rest);
        else if (what == "press")
            QTest::mouseClick(control<QPushButton>(dialog, rest), Qt::LeftButton);
        else if (what == "erase")
            rightClick(dialog, "displayed", rest);
        else if (what == "display")
            rightClick(dialog, "available", rest);
        else if (what == "tick" || what == "untick") {
            // Tick and untick act on the available-field list's check boxes directly.
            auto *fields = control<QListWidget>(dialog, "available");
            const QList<QListWidgetItem *> found = fields->findItems(rest, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(rest));
            found.front()->setCheckState(what == "tick" ? Qt::Checked : Qt::Unchecked);
            // Lets any queued reaction to the check change run before the next step.
            QCoreApplication::processEvents();
        }
        else if (what == "type") {
            auto *header = control<QLineEdit>(dialog, "header");
            // Selecting all first makes the typed text replace the header rather than add to it.
            header->selectAll();
            QTest::keyClicks(header, rest);
        } else if (what == "check") {
            auto *box = control<QCheckBox>(dialog, rest);
            // The click is made at x = 6, on the box itself, so it toggles the check box.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); // on its box
        } else if (what == "set")
            control<QSpinBox>(dialog, rest.section('=', 0, 0))->setValue(rest.section('=', 1).toInt());
        else if (what == "choose")
            control<QComboBox>(dialog, rest.section('=', 0, 0))->setCurrentText(rest.section('=', 1));
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

// Opens the dialog from the list's button, takes the steps, checks what the list shows meanwhile
// (with `meanwhile`), and closes the dialog.
void format(BrowseWindow &list, const QStringList &steps, std::function<void(QWidget *)> meanwhile = {})
{
    // The handler is registered before the click because the click opens the dialog modally and
    // does not return until it closes.
    onModals({[steps, meanwhile](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Format Listbox..."));
        take(dialog, steps);
        // `meanwhile` runs while the dialog is still open, so its checks see each change applied
        // to the list at once.
        if (meanwhile)
            meanwhile(dialog);
        QTest::mouseClick(control<QPushButton>(dialog, "close"), Qt::LeftButton);
    }});
    QTest::mouseClick(list.button("properties"), Qt::LeftButton);
}

} // namespace

// Each slot opens its lists through a frame, as the menu does, over a fresh catalogue in its own
// temporary directory.
class TestExplorerFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The catalogue windows are registered once, for every slot.
    void initTestCase() { registerCatalogueWindows(); }
    // Runs before each slot, clearing globals and resetting settings.
    void init();
    void columnsChangedShowAtOnceAndAreKept_data();
    void columnsChangedShowAtOnceAndAreKept();
    void movesPastAnEndAndTheLastColumnAreRefused();
    void columnFlagsReachTheFormat();
    void lookShowsAtOnceAndIsKept();
    void horizontalScrollKeepsFixedColumns();
    void aColumnDraggedKeepsItsWidth();
    void defaultBringsBackTheDesign();
    void aChangedDesignForgetsTheLayout();
    void albumsKeepTheirsUnderTheirOwnKey();
    void frameExitWaitsForTheDialog();
};

void TestExplorerFormat::init()
{
    clearGlobals();
    settings() = Settings{};
}

// Each row gives dialog steps and the headers and first-row cells expected both while the dialog
// is open and after the list opens again.
void TestExplorerFormat::columnsChangedShowAtOnceAndAreKept_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("as designed") << QStringList() << QStringList{"Artist", "Title", "Album", "Media"}
                                 << QStringList{"Abba", "Waterloo", "", "CD"};
    QTest::newRow("hidden") << QStringList{"select:Album", "press:hide"} << QStringList{"Artist", "Title", "Media"}
                            << QStringList{"Abba", "Waterloo", "CD"};
    QTest::newRow("erased by a right click") << QStringList{"erase:Title"} << QStringList{"Artist", "Album", "Media"}
                                             << QStringList{"Abba", "", "CD"};
    // The "shown again by a right click" row shows that a field put back is placed after the
    // selected column: Artist comes back after Title.
    QTest::newRow("shown again after the selected")
        << QStringList{"select:Album", "press:hide", "field:Album", "press:add"}
        << QStringList{"Artist", "Title", "Media", "Album"} << QStringList{"Abba", "Waterloo", "CD", ""};
    QTest::newRow("shown again by a right click") << QStringList{"erase:Artist", "select:Title", "display:Artist"}
                                                  << QStringList{"Title", "Artist", "Album"}
                                                  << QStringList{"Waterloo", "Abba", ""};
    QTest::newRow("moved right") << QStringList{"select:Artist", "press:moveRight"}
                                 << QStringList{"Title", "Artist", "Album"} << QStringList{"Waterloo", "Abba", ""};
    // Worked: Media starts in column 3 and two moves left put it in column 1, before Title.
    QTest::newRow("moved left twice") << QStringList{"select:Media", "press:moveLeft", "press:moveLeft"}
                                      << QStringList{"Artist", "Media", "Title"} << QStringList{"Abba", "CD", "Waterloo"};
    QTest::newRow("renamed") << QStringList{"select:Title", "type:Song~Name"} << QStringList{"Artist", "SongName"}
                             << QStringList{"Abba", "Waterloo"};
    QTest::newRow("tick cleared") << QStringList{"untick:Title"} << QStringList{"Artist", "Album"}
                                  << QStringList{"Abba", ""};
    QTest::newRow("ticked again") << QStringList{"untick:Title", "select:Album", "tick:Title"}
                                  << QStringList{"Artist", "Album", "Title"} << QStringList{"Abba", "", "Waterloo"};
}

// The first frame is closed inside the braces, so the second one opens the list from what the
// first saved.
void TestExplorerFormat::columnsChangedShowAtOnceAndAreKept()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, cells);
    ScriptedInteraction person;
    Catalogue cat;
    {
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
        QVERIFY(list);
        QStringList seen, shown;
        format(*list, steps, [&](QWidget *) {
            // The global-scope qualifier reaches the helper function, since the local `headers`
            // list hides its name.
            seen = ::headers(*list, int(headers.size()));
            shown = firstRow(*list, int(cells.size()));
        });
        QCOMPARE(seen, headers);
        QCOMPARE(shown, cells);
        frame.close();
    }
    // The next time the list opens.
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    QVERIFY(list);
    QCOMPARE(::headers(*list, int(headers.size())), headers);
    QCOMPARE(firstRow(*list, int(cells.size())), cells);
    // Ordered by a moved column's header, the list orders on that column's field.
    list->headerClicked(1);
    // After a header click, column 1's header gains the ">" mark, whichever field was moved into
    // that column.
    QCOMPARE(list->listBox()->headerItem()->text(1), ">" + headers[1]);
}

// Moving the first column left, or the last column right, leaves the format exactly as designed.
void TestExplorerFormat::movesPastAnEndAndTheLastColumnAreRefused()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    const QString designed = list->listFormat();
    format(*list, {"select:Artist", "press:moveLeft", "select:Rating", "press:moveRight"});
    QCOMPARE(list->listFormat(), designed);
    // Hidden down to one column: it fills the list, and it stays.
    QStringList steps{"select:Artist"};
    // Worked: the design has 15 columns, so at most 14 of these 15 presses can hide one, and the
    // last column cannot be hidden.
    for (int i = 0; i < 15; ++i)
        steps << "press:hide";
    steps << "untick:Rating";
    format(*list, steps, [](QWidget *dialog) {
        // Rating is item 14 of the available fields; its tick survives the attempt to clear it.
        QCOMPARE(control<QListWidget>(dialog, "available")->item(14)->checkState(), Qt::Checked);
    });
    QCOMPARE(list->listBox()->columnCount(), 1);
    QCOMPARE(list->listBox()->headerItem()->text(0), QString("Rating"));
    // The single remaining column is as wide as the whole viewport.
    QCOMPARE(list->listBox()->header()->sectionSize(0), list->listBox()->viewport()->width());
}

// Settings made for one column in the dialog must show up in the list's format string and in its
// header.
void TestExplorerFormat::columnFlagsReachTheFormat()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    format(*list, {"select:BPM", "check:border", "check:resize", "check:underline", "check:fixed", "set:width=90",
                   "set:offset=4", "set:headerOffset=3", "choose:headerJustification=Center",
                   "choose:fieldJustification=Left", "press:moveLeft"});
    const std::vector<ListColumn> columns = parseListFormat(list->listFormat());
    QCOMPARE(columns.size(), size_t(15));
    // BPM is column 7 once moved left from 8; Release Date, which was column 7, becomes column 8.
    const ListColumn &bpm = columns[7];
    QCOMPARE(bpm.header, QString("BPM"));
    QCOMPARE(bpm.source, 9);
    QCOMPARE(bpm.width, 90);
    QCOMPARE(bpm.alignment, QChar('L'));
    QCOMPARE(bpm.offset, 4);
    QCOMPARE(bpm.headerAlignment, QChar('C'));
    QCOMPARE(bpm.headerOffset, 3);
    // Border and resize were on by design, so the clicks cleared them, while underline and fixed
    // were turned on.
    QVERIFY(!bpm.rightBorder());
    QVERIFY(!bpm.resizable());
    QVERIFY(bpm.underlined());
    QVERIFY(bpm.fixed());
    QCOMPARE(columns[8].source, 8); // Release Date, moved right by one
    // A fixed column's header section cannot be resized.
    QCOMPARE(list->listBox()->header()->sectionResizeMode(7), QHeaderView::Fixed);
    QCOMPARE(list->listBox()->headerItem()->textAlignment(7), int(Qt::AlignHCenter | Qt::AlignVCenter));
    QCOMPARE(list->listBox()->headerItem()->text(7), QString("BPM"));
    QCOMPARE(list->listBox()->topLevelItem(0)->text(7), QString("100"));
}

// Forty songs are enough to fill the page, so the row capacity and the scroll bar can be seen to
// change.
void TestExplorerFormat::lookShowsAtOnceAndIsKept()
{
    ScriptedInteraction person;
    Catalogue cat(40);
    FontChoice chosen;
    chosen.face = QApplication::font().family();
    chosen.pointSize = 17;
    chosen.weight = 700;
    // The queued font answers the font dialog opened by the "font" button.
    person.fonts.enqueue(chosen);
    int rowsBefore = 0, rowsTaller = 0, rowsInFont = 0;
    bool barShown = true;
    {
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
        rowsBefore = list->page().capacity();
        QVERIFY(list->scrollBar()->isVisible());
        // A first step up from the font's height starts at it, not at a height the text overlaps.
        format(*list, {"set:lineHeight=1"}, [&](QWidget *dialog) {
            // Setting 1 makes the spin box jump to 8 or more, and the row capacity does not
            // change.
            QVERIFY(control<QSpinBox>(dialog, "lineHeight")->value() >= 8);
            QCOMPARE(list->page().capacity(), rowsBefore);
        });
        format(*list, {"set:lineHeight=30"}, [&](QWidget *) { rowsTaller = list->page().capacity(); });
        // Clicking the check box clears the vertical scroll setting, which was on by design.
        format(*list, {"check:verticalScroll", "press:font"}, [&](QWidget *) {
            barShown = list->scrollBar()->isVisible();
            rowsInFont = list->page().capacity();
        });
        QCOMPARE(list->listBox()->font().pointSize(), 17);
        QVERIFY(list->listBox()->font().bold());
        frame.close();
    }
    QVERIFY(rowsTaller < rowsBefore);
    QVERIFY(rowsInFont < rowsTaller); // 30 dialog units of a larger font
    QVERIFY(!barShown);
    // The line height, scroll setting, point size and weight are saved under the list's profile
    // section, and so is a width.
    QCOMPARE(readProfile(cat.positions(), "XploreSongs", "XploreLineHeight-?Browse"), QString("30"));
    QCOMPARE(readProfile(cat.positions(), "XploreSongs", "XploreVscroll-?Browse"), QString("0"));
    QCOMPARE(readProfile(cat.positions(), "XploreSongs", "XplorePoint-?Browse"), QString("17"));
    QCOMPARE(readProfile(cat.positions(), "XploreSongs", "XploreStyle-?Browse"), QString("700"));
    QVERIFY(!readProfile(cat.positions(), "XploreSongs", "XploreWidth-?Browse").isEmpty());
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    QCOMPARE(list->listLook().lineHeight, 30);
    QVERIFY(!list->listLook().verticalScroll);
    QVERIFY(!list->scrollBar()->isVisible());
    QCOMPARE(list->listBox()->font().pointSize(), 17);
    // The reopened list has the same row capacity as before it closed.
    QCOMPARE(list->page().capacity(), rowsInFont);
}

// The column bar leaves out the first columns not fixed; a fixed column stays.
void TestExplorerFormat::horizontalScrollKeepsFixedColumns()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    QVERIFY(!list->columnScrollBar()->isVisible());
    // With Artist fixed and horizontal scroll on, a column scroll bar appears.
    format(*list, {"select:Artist", "check:fixed", "check:horizontalScroll"});
    QScrollBar *bar = list->columnScrollBar();
    QVERIFY(bar->isVisible());
    // 13 is one less than the 14 columns that are not fixed.
    QCOMPARE(bar->maximum(), 13);
    QHeaderView *header = list->listBox()->header();
    const int titleWidth = header->sectionSize(1);
    QVERIFY(titleWidth > 0);
    // Worked: at value 2 the first two columns that are not fixed, Title and Album, shrink to zero
    // width, while fixed Artist and then Media stay.
    bar->setValue(2);
    QVERIFY(header->sectionSize(0) > 0); // Artist, fixed
    QCOMPARE(header->sectionSize(1), 0);
    QCOMPARE(header->sectionSize(2), 0);
    QVERIFY(header->sectionSize(3) > 0); // Media
    // The column bar lies below the list box, and the vertical bar ends level with the list box's
    // bottom.
    QVERIFY(list->listBox()->geometry().bottom() < bar->geometry().top());
    QCOMPARE(list->scrollBar()->geometry().bottom(), list->listBox()->geometry().bottom());
}

// A column the person drags wider keeps its width: in the dialog, and the next time.
void TestExplorerFormat::aColumnDraggedKeepsItsWidth()
{
    ScriptedInteraction person;
    Catalogue cat;
    int kept = 0;
    {
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
        QHeaderView *header = list->listBox()->header();
        const int wider = header->sectionSize(0) + 60;
        // Resizing the section directly stands in for dragging its edge.
        header->resizeSection(0, wider); // the drag
        QCOMPARE(header->sectionSize(0), wider);
        // The others fit around it: together they fill the list.
        int filled = 0;
        for (int i = 0; i < header->count(); ++i)
            filled += header->sectionSize(i);
        // The other columns shrink or grow so that all of them together fill the viewport exactly.
        QCOMPARE(filled, list->listBox()->viewport()->width());
        kept = parseListFormat(list->listFormat()).front().width;
        format(*list, {"select:Media", "check:underline"}, [&](QWidget *dialog) {
            selectIn(dialog, "displayed", "Artist");
            // Selecting Artist in the dialog shows the dragged width, not a width from the design.
            QCOMPARE(control<QSpinBox>(dialog, "width")->value(), kept);
        });
        // Changing another column's flags leaves the dragged width as it was.
        QCOMPARE(parseListFormat(list->listFormat()).front().width, kept);
        frame.close();
    }
    QVERIFY(kept > 150);
    MainFrame frame(cat.files);
    frame.show();
    QCOMPARE(parseListFormat(openFromFrame<XploreSongs>(frame, "XploreSongs")->listFormat()).front().width, kept);
}

// Default puts back the designed columns, ticks and look, and undoes the changes made earlier in
// the same dialog.
void TestExplorerFormat::defaultBringsBackTheDesign()
{
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    format(*list, {"erase:Title", "select:Artist", "press:moveRight", "set:lineHeight=25", "check:verticalScroll",
                   "press:default"},
           [](QWidget *dialog) {
               QCOMPARE(control<QListWidget>(dialog, "displayed")->count(), 15);
               // The designed line height is 0 and the designed scroll setting is on.
               QCOMPARE(control<QSpinBox>(dialog, "lineHeight")->value(), 0);
               QVERIFY(control<QCheckBox>(dialog, "verticalScroll")->isChecked());
               QCOMPARE(control<QListWidget>(dialog, "available")->item(1)->checkState(), Qt::Checked);
           });
    QCOMPARE(list->listFormat(), list->designedFormat());
    QCOMPARE(::headers(*list, 2), (QStringList{"Artist", "Title"}));
    QCOMPARE(list->listLook().lineHeight, 0);
    // The bar may stay hidden only when the page is not full.
    QVERIFY(list->scrollBar()->isVisible() || !list->page().full());
}

// A list whose design the program changed opens in the new design, its old layout forgotten.
void TestExplorerFormat::aChangedDesignForgetsTheLayout()
{
    // The profile holds an original-format entry that is not the list's design, plus a saved
    // layout, line height and scroll setting.
    ScriptedInteraction person;
    Catalogue cat;
    writeProfile(cat.positions(), "XploreSongs", "XploreOrigFormatString-?Browse", "120L(2)|M~Artist~L(2)@s50@");
    writeProfile(cat.positions(), "XploreSongs", "?Browse", "120L(2)|M~Title~L(2)@s50@#2#");
    writeProfile(cat.positions(), "XploreSongs", "XploreLineHeight-?Browse", "40");
    writeProfile(cat.positions(), "XploreSongs", "XploreVscroll-?Browse", "0");
    {
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openFromFrame<XploreSongs>(frame, "XploreSongs");
        QCOMPARE(::headers(*list, 2), (QStringList{"Artist", "Title"}));
        // The saved line height and scroll setting are dropped along with the saved layout.
        QCOMPARE(list->listLook().lineHeight, 0);
        QVERIFY(list->listLook().verticalScroll);
        frame.close();
    }
    QCOMPARE(readProfile(cat.positions(), "XploreSongs", "XploreLineHeight-?Browse"), QString("0"));
    // The saved original format is replaced by the list's current design, which includes Rating.
    QVERIFY(readProfile(cat.positions(), "XploreSongs", "XploreOrigFormatString-?Browse").contains("~Rating~"));
}

// The albums list saves its layout in its own profile section under the "?Browse:1" key, and
// reopens with it.
void TestExplorerFormat::albumsKeepTheirsUnderTheirOwnKey()
{
    ScriptedInteraction person;
    Catalogue cat;
    {
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openFromFrame<XploreAlbums>(frame, "XploreAlbums");
        QVERIFY(list);
        format(*list, {"select:Album", "press:moveRight"});
        QCOMPARE(::headers(*list, 2), (QStringList{"Artist", "Album"}));
        frame.close();
    }
    QVERIFY(readProfile(cat.positions(), "XploreAlbums", "?Browse:1").startsWith("120L(2)|M~Artist~L(2)@s50@#2#"));
    MainFrame frame(cat.files);
    frame.show();
    QCOMPARE(::headers(*openFromFrame<XploreAlbums>(frame, "XploreAlbums"), 2), (QStringList{"Artist", "Album"}));
}

// The list waits for the dialog: the frame's Exit closes nothing until it has closed, and the
// change made meanwhile is kept.
void TestExplorerFormat::frameExitWaitsForTheDialog()
{
    // Closing the frame while the dialog is open is held until the dialog closes, then it goes
    // ahead.
    ScriptedInteraction person;
    Catalogue cat;
    MainFrame frame(cat.files);
    frame.show();
    // A QPointer becomes null when the list is deleted, so the test can see the list close.
    QPointer<XploreSongs> list = openFromFrame<XploreSongs>(frame, "XploreSongs");
    format(*list, {"erase:Title"}, [&](QWidget *) {
        frame.close();
        QVERIFY(frame.isVisible());
        QVERIFY(list);
        // While the dialog is open the list's window is still in the workspace.
        QCOMPARE(frame.workspace()->subWindowList().size(), 1);
    });
    // The frame closes only after the dialog has closed, so the checks poll until that has
    // happened.
    QTRY_VERIFY(!frame.isVisible());
    QTRY_VERIFY(!list);
    // The erase made before the frame closed was saved with the layout.
    QVERIFY(readProfile(cat.positions(), "XploreSongs", "?Browse").startsWith("120L(2)|M~Artist~L(2)@s50@120L(2)|M~Album~"));
}

// Builds the test program's main, which runs every private slot, with initTestCase first and init
// before each test.
QTEST_MAIN(TestExplorerFormat)
#include "tst_explorer_format.moc"
