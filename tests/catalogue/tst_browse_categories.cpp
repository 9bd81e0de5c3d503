// The category list driven as a person would: keys, the step locator,
// insert through the form, delete, select mode, and opening from the frame.
#include "catalogue/browsecategories.h"
#include "catalogue/cataloguewindows.h"
#include "data/datafile.h"
#include "frame/launchers.h"
#include "frame/mainframe.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "ui/formwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Writes one category per name, with IDs from 1 in the order given, into a temporary file set; the
// directory is declared before the file set that uses its path.
struct Categories {
    explicit Categories(QStringList names) : files(dir.path())
    {
        DataFile &file = files.use(FileId::Categories);
        int id = 0;
        for (const QString &name : names) {
            file.buffer().clear();
            file.buffer().set("CategoryID", ++id);
            file.buffer().set("Category", name);
            file.add();
        }
        files.release(FileId::Categories);
    }
    QTemporaryDir dir;
    FileSet files;
};

// Gives the text of the list's current row, or an empty string when no row is current.
QString current(BrowseCategories &list)
{
    QTreeWidgetItem *item = list.listBox()->currentItem();
    return item ? item->text(0) : QString();
}

// Gives every row's text, top to bottom, as the list box shows them.
QStringList shown(BrowseCategories &list)
{
    QStringList out;
    for (int i = 0; i < list.listBox()->topLevelItemCount(); ++i)
        out << list.listBox()->topLevelItem(i)->text(0);
    return out;
}

// Answers the next form that opens: types the name and presses OK.
void answerForm(const QString &name)
{
    // The zero-delay timer runs from the event loop once the modal form is up; the key press that
    // opens the form does not return until the form closes.
    QTimer::singleShot(0, [name] {
        auto *form = qobject_cast<FormWindow *>(QApplication::activeModalWidget());
        // On failure the check ends only this timer callback, not the test function.
        QVERIFY(form);
        auto *entry = form->findChild<QLineEdit *>("CAT:Category");
        entry->setText(name);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
}

// Worked: 'A' to 'Y' is 25 letters, so 25 names from "A category" to "Y category", enough to fill
// the page.
QStringList many()
{
    QStringList names;
    for (char c = 'A'; c <= 'Y'; ++c)
        names << QStringLiteral("%1 category").arg(c);
    return names;
}

} // namespace

// Each slot opens the list over its own freshly written categories.
class TestBrowseCategories : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensInCategoryOrder();
    void stepLocatorAndKeys();
    void insertThatSortsOffThePageIsShownSelected();
    void deletingTheOnlyRecordLeavesAnEmptyList();
    void selectModeReturnsTheChosenCategory();
    void frameOpensTheList();
};

// Categories written as Soul, Blues, Ambient still appear in name order, with the first one
// current.
void TestBrowseCategories::opensInCategoryOrder()
{
    ScriptedInteraction person;
    Categories cat({"Soul", "Blues", "Ambient"});
    BrowseCategories list(cat.files);
    QVERIFY(list.start());
    list.show();
    QCOMPARE(list.windowTitle(), QString("Categories"));
    QCOMPARE(shown(list), QStringList({"Ambient", "Blues", "Soul"}));
    QCOMPARE(current(list), QString("Ambient"));
    // The select button stays hidden when the list is not in select mode.
    QVERIFY(!list.button("select")->isVisible());
    QVERIFY(!list.scrollBar()->isVisible()); // everything fits
    QCOMPARE(list.listBox()->headerItem()->text(0), QString("Category"));
}

// Worked on the name order Ambient, Bluegrass, Blues, Country, Rock: the first B lands on
// Bluegrass, the second on Blues, and Z, past every name, on Rock.
void TestBrowseCategories::stepLocatorAndKeys()
{
    ScriptedInteraction person;
    Categories cat({"Ambient", "Blues", "Bluegrass", "Country", "Rock"});
    BrowseCategories list(cat.files);
    QVERIFY(list.start());
    list.show();
    QTest::keyClick(list.listBox(), Qt::Key_B);
    QCOMPARE(current(list), QString("Bluegrass"));
    QTest::keyClick(list.listBox(), Qt::Key_B);
    QCOMPARE(current(list), QString("Blues"));
    QTest::keyClick(list.listBox(), Qt::Key_Z);
    QCOMPARE(current(list), QString("Rock"));
    QTest::keyClick(list.listBox(), Qt::Key_Home);
    QCOMPARE(current(list), QString("Ambient"));
    QTest::keyClick(list.listBox(), Qt::Key_Down);
    QCOMPARE(current(list), QString("Bluegrass"));
    QTest::keyClick(list.listBox(), Qt::Key_End);
    QCOMPARE(current(list), QString("Rock"));
}

// With 25 categories the page is full; "Zydeco" sorts after all of them, yet after the insert it
// is current and shown as the last row.
void TestBrowseCategories::insertThatSortsOffThePageIsShownSelected()
{
    ScriptedInteraction person;
    Categories cat(many());
    BrowseCategories list(cat.files);
    QVERIFY(list.start());
    list.show();
    QVERIFY(list.page().full());
    QVERIFY(list.scrollBar()->isVisible());
    // The page is what the list box shows: its last row is in view, and not much room is left over.
    QTreeWidget *box = list.listBox();
    // The last row lies within the viewport and less than two rows of space are left below it.
    const QRect last = box->visualItemRect(box->topLevelItem(box->topLevelItemCount() - 1));
    QVERIFY(last.bottom() <= box->viewport()->height());
    QVERIFY(box->viewport()->height() - last.bottom() < 2 * last.height());
    // The answer is set up before Insert because the form opened by Insert is modal.
    answerForm("Zydeco");
    QTest::keyClick(list.listBox(), Qt::Key_Insert);
    QCOMPARE(current(list), QString("Zydeco"));
    QCOMPARE(shown(list).last(), QString("Zydeco"));
    // The count of 1 left after the insert is the list's own use.
    QCOMPARE(cat.files.useCount(FileId::Categories), 1); // the form let go of the file
}

// Deleting the last category leaves an empty list that can only be inserted into.
void TestBrowseCategories::deletingTheOnlyRecordLeavesAnEmptyList()
{
    ScriptedInteraction person;
    Categories cat({"Polka"});
    BrowseCategories list(cat.files);
    QVERIFY(list.start());
    list.show();
    // OK is queued before Delete so the confirmation is answered without blocking the test.
    person.answer({OK});
    QTest::keyClick(list.listBox(), Qt::Key_Delete);
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown[0].title, QString("Confirm Delete"));
    QVERIFY(shown(list).isEmpty());
    QVERIFY(!list.button("change")->isEnabled());
    QVERIFY(!list.button("delete")->isEnabled());
    QVERIFY(list.button("insert")->isEnabled());
}

// In select mode the list opens on the category in the caller's buffer and writes the chosen one
// back into that same buffer.
void TestBrowseCategories::selectModeReturnsTheChosenCategory()
{
    ScriptedInteraction person;
    Categories cat(many());
    // The test holds the file itself so it can preset and later read the buffer the list shares;
    // it releases it at the end.
    DataFile &file = cat.files.use(FileId::Categories);
    file.buffer().clear();
    file.buffer().set("Category", "M category"); // the caller's current choice
    BrowseCategories list(cat.files);
    list.setSelectMode(true);
    QVERIFY(list.start());
    list.show();
    QCOMPARE(current(list), QString("M category"));
    QVERIFY(list.button("select")->isVisible());
    // Down moves from "M category" to "N category", which the select button then returns.
    QTest::keyClick(list.listBox(), Qt::Key_Down);
    QTest::mouseClick(list.button("select"), Qt::LeftButton);
    QCOMPARE(list.response(), Response::Completed);
    QCOMPARE(file.buffer().get("Category").toString(), QString("N category"));
    cat.files.release(FileId::Categories);
}

// Each trigger of the menu action opens a new list, even of the same kind; closing the frame lets
// go of every use of the file.
void TestBrowseCategories::frameOpensTheList()
{
    ScriptedInteraction person;
    Categories cat({"Jazz"});
    registerCatalogueWindows();
    MainFrame frame(cat.files);
    frame.show();
    QAction *categories = frame.action("&Browse", "&Categories");
    QVERIFY(categories->isEnabled());
    categories->trigger();
    categories->trigger(); // two lists of the same kind side by side
    QCOMPARE(frame.workspace()->subWindowList().size(), 2);
    QVERIFY(frame.close());
    QCOMPARE(cat.files.useCount(FileId::Categories), 0);
    // Drops the "BrowseCategories" launcher entry at the end of the test.
    launchers().remove("BrowseCategories");
}

QTEST_MAIN(TestBrowseCategories)
#include "tst_browse_categories.moc"
