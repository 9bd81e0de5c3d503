// The update form engine, told on the category form: insert with its
// placeholder, duplicate names, change, delete without a window, another
// station's change with ditto, and resizing.
#include "catalogue/updatecategories.h"
#include "data/datafile.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Builds a catalogue in a fresh temporary directory with categories 1 Rock and 2 Jazz, and one
// album whose CategoryID is 1. That album makes category 1 referenced, so it cannot be deleted
// while category 2 can.
struct Catalogue {
    // The initializer can use dir.path() because dir is declared before files, so the temporary
    // directory already exists when the FileSet is built from it.
    Catalogue() : files(dir.path())
    {
        // The two pointers are kept from the references that use returns, so the tests can reach
        // the files directly alongside any form built on the same FileSet.
        categories = &files.use(FileId::Categories);
        albums = &files.use(FileId::Album);
        add(1, "Rock");
        add(2, "Jazz");
        // The buffer is cleared first so no field left from the last category add is written into
        // the album.
        albums->buffer().clear();
        albums->buffer().set("AlbumID", 1);
        albums->buffer().set("Album", "Jazz");
        albums->buffer().set("CategoryID", 1);
        albums->add();
    }
    // Each add starts from a cleared buffer, so only the key and the name are set; the result of
    // add is not checked.
    void add(int id, const QString &name)
    {
        categories->buffer().clear();
        categories->buffer().set("CategoryID", id);
        categories->buffer().set("Category", name);
        categories->add();
    }
    // Reads one category into the buffer by KeyCategoryID, as a list does before it asks a form
    // for a change or a delete; the result of get is not checked.
    void select(int id)
    {
        categories->buffer().clear();
        categories->buffer().set("CategoryID", id);
        categories->get(categories->def().keyIndex("KeyCategoryID"));
    }
    // Walks the whole file in KeyCategoryID order and renders each record as "id name", e.g. "2
    // Jazz". The tests compare the entire file content through this, so any stray or placeholder
    // record shows up. It moves the buffer off whatever record was there.
    QStringList names()
    {
        QStringList out;
        categories->setToStart(categories->def().keyIndex("KeyCategoryID"));
        while (categories->next() == NoError)
            out << categories->buffer().get("CategoryID").toString() + " " + categories->buffer().get("Category").toString();
        return out;
    }

    QTemporaryDir dir;
    FileSet files;
    DataFile *categories, *albums;
};

// The wait for an active window is needed so that the key clicks that follow reach the form. A
// QVERIFY failure here returns only from this helper, but it is still recorded against the test.
void show(QWidget &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Selecting all first makes the typed text replace the entry's content instead of appending to it.
void type(QLineEdit *entry, const QString &text)
{
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

} // namespace

// QtTest runs these slots in declaration order, and each _data slot supplies the rows for the slot
// of the same name without the suffix.
class TestUpdateForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void insertThenCancelLeavesTheFileAsItWas();
    void insertCompletes();
    void duplicateNameInAnotherCaseStaysOpen();
    void changeWithoutEditingWritesNothing();
    void deleteOfACategoryUsedByAnAlbum_data();
    void deleteOfACategoryUsedByAnAlbum();
    void secondStationGetsTheFirstOnesTextAndDittoRecallsItsOwn();
    void resizedFormKeepsEntryHeightsAndButtons();
    void proportionalWindowsStretchEverything();
    void rangeCheckKeepsTheFormOnTheField();
    void comparingFormAsksBeforeItIsLeft();
    void insertOnlyFormsRefuseOtherRequests_data();
    void insertOnlyFormsRefuseOtherRequests();
    void navigationGoesBackToTheList_data();
    void navigationGoesBackToTheList();
    void lookupCheckWantsAKnownValue();
};

// An insert first writes a placeholder record, so while the form is open the file holds three
// records. Cancel must remove it, and a second round must be given number 3 again.
void TestUpdateForm::insertThenCancelLeavesTheFileAsItWas()
{
    ScriptedInteraction person;
    Catalogue cat;
    for (int round = 0; round < 2; ++round) {
        cat.categories->buffer().clear(); // as a list does before it asks for an insert
        // The request is a global that the form takes in prepare, so it must be set before prepare
        // and is read as cleared afterwards.
        formRequest() = Request::Insert;
        UpdateCategories form(cat.files);
        QVERIFY(form.prepare());
        QCOMPARE(form.windowTitle(), QString("Add Category"));
        QCOMPARE(formRequest(), Request::None); // taken and cleared
        // Rock, Jazz and the placeholder make 3 records.
        QCOMPARE(cat.categories->records(), 3);  // the placeholder
        QCOMPARE(cat.categories->buffer().get("CategoryID").toInt(), 3); // the number is given out again
        show(form);
        type(form.nameField(), "Blues");
        QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
        QCOMPARE(formResponse(), Response::Cancelled);
        QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Jazz"}));
    }
    // Neither round may show any message to the person.
    QVERIFY(person.shown.isEmpty());
}

// OK closes the form, reports Completed, writes the placeholder as "3 Blues", and leaves that
// record as the history record of the Categories file.
void TestUpdateForm::insertCompletes()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.categories->buffer().clear();
    formRequest() = Request::Insert;
    UpdateCategories form(cat.files);
    QVERIFY(form.prepare());
    show(form);
    type(form.nameField(), "Blues");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(formResponse(), Response::Completed);
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Jazz", "3 Blues"}));
    QCOMPARE(historyRecord(FileId::Categories).get("Category").toString(), QString("Blues"));
}

// "ROCK" clashes with "Rock" on KeyCategory even though the case differs. The form reports the
// duplicate, stays open, and puts the focus back on the name with its text selected, ready to be
// typed over.
void TestUpdateForm::duplicateNameInAnotherCaseStaysOpen()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.categories->buffer().clear();
    formRequest() = Request::Insert;
    UpdateCategories form(cat.files);
    QVERIFY(form.prepare());
    show(form);
    type(form.nameField(), "ROCK");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(person.shown.size(), 1);
    // The exact text is compared, so the key label that follows "key:" without a space is part of
    // what is checked.
    QCOMPARE(person.shown[0].text, QString("Adding this record creates a duplicate entry for the key:CAT:KeyCategory"));
    QVERIFY(form.isVisible());
    QVERIFY(form.nameField()->hasFocus());
    QCOMPARE(form.nameField()->selectedText(), QString("ROCK"));
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Jazz"}));
}

// OK on an unedited change must not write, which shows as an unchanged record version after the
// record is read back.
void TestUpdateForm::changeWithoutEditingWritesNothing()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(2);
    const qint64 version = cat.categories->buffer().version;
    formRequest() = Request::Change;
    UpdateCategories form(cat.files);
    QVERIFY(form.prepare());
    QCOMPARE(form.windowTitle(), QString("Change Category"));
    QCOMPARE(form.nameField()->text(), QString("Jazz"));
    show(form);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(formResponse(), Response::Completed);
    // The record is read again so the buffer holds the stored version and not the one the form
    // left behind.
    cat.select(2);
    QCOMPARE(cat.categories->buffer().version, version);
    QVERIFY(person.shown.isEmpty());
}

// Both rows answer the third message differently, and both must leave the category in place.
void TestUpdateForm::deleteOfACategoryUsedByAnAlbum_data()
{
    QTest::addColumn<int>("retry");
    QTest::newRow("no keeps the category") << int(No);
    QTest::newRow("cancel keeps it too") << int(Cancel);
}

// A delete opens no window, so prepare returns false. Category 1 is referenced by the album, which
// produces three messages in turn: the confirm, the reference from Album, and the update error.
void TestUpdateForm::deleteOfACategoryUsedByAnAlbum()
{
    QFETCH(int, retry);
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(1);
    formRequest() = Request::Delete;
    UpdateCategories form(cat.files);
    // Answers are taken in the order the messages appear: OK to the confirm, OK to the reference
    // notice, then the row's button to the update error.
    person.answer({OK, OK, Button(retry)});
    QVERIFY(!form.prepare()); // no window for a delete
    QCOMPARE(person.shown.size(), 3);
    QCOMPARE(person.shown[0].title, QString("Confirm Delete"));
    QVERIFY(person.shown[1].text.startsWith("This record is referenced from the file Album."));
    QCOMPARE(person.shown[2].title, QString("Record Update Error"));
    QCOMPARE(formResponse(), Response::Cancelled);
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Jazz"}));

    // An unused category goes at once.
    cat.select(2);
    // With no album pointing at category 2, a single OK to the confirm deletes it and the response
    // is Completed.
    formRequest() = Request::Delete;
    UpdateCategories again(cat.files);
    person.answer({OK});
    QVERIFY(!again.prepare());
    QCOMPARE(formResponse(), Response::Completed);
    QCOMPARE(cat.names(), QStringList({"1 Rock"}));
}

void TestUpdateForm::secondStationGetsTheFirstOnesTextAndDittoRecallsItsOwn()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(2);
    formRequest() = Request::Change;
    UpdateCategories mine(cat.files);
    QVERIFY(mine.prepare());
    show(mine);

    // Another station changes the same category and saves first.
    FileSet other(cat.dir.path());
    // A second FileSet on the same directory opens the files independently of cat.files.
    DataFile &theirs = other.use(FileId::Categories);
    theirs.buffer().set("CategoryID", 2);
    theirs.get(theirs.def().keyIndex("KeyCategoryID"));
    formRequest() = Request::Change;
    UpdateCategories first(other);
    QVERIFY(first.prepare());
    // setText is enough here because this form is never shown and needs no focus or key events.
    first.nameField()->setText("Cool Jazz");
    QTest::mouseClick(first.okButton(), Qt::LeftButton);
    QCOMPARE(formResponse(), Response::Completed);

    type(mine.nameField(), "Bebop");
    QTest::mouseClick(mine.okButton(), Qt::LeftButton);
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown[0].title, QString("Record Was Not Updated"));
    // After the refusal the entry shows the stored text, not the text this station typed.
    QCOMPARE(mine.nameField()->text(), QString("Cool Jazz"));
    QVERIFY(mine.isVisible());
    // Ctrl with the backquote key is the keyboard ditto and restores this station's own typed
    // value into the focused entry.
    QTest::keyClick(mine.nameField(), Qt::Key_QuoteLeft, Qt::ControlModifier);
    QCOMPARE(mine.nameField()->text(), QString("Bebop"));
    // The ditto button does the same for the entry that had the focus.
    mine.nameField()->setText("x");
    QTest::mouseClick(mine.addDittoButton(QRect(10, 60, 60, 25)), Qt::LeftButton);
    QCOMPARE(mine.nameField()->text(), QString("Bebop"));
    QTest::mouseClick(mine.okButton(), Qt::LeftButton);
    QCOMPARE(formResponse(), Response::Completed);
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Bebop"}));
}

// Doubling the width must stretch the entry's width but keep its height. The OK button must keep
// its size and its distance from the bottom-right corner.
void TestUpdateForm::resizedFormKeepsEntryHeightsAndButtons()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(1);
    formRequest() = Request::Change;
    UpdateCategories form(cat.files);
    QVERIFY(form.prepare());
    show(form);
    const QRect entry = form.nameField()->geometry();
    const QRect ok = form.okButton()->geometry();
    const QSize before = form.size();
    // Offsets are taken from the far corner: if the form were 460 wide with OK at x 370, the
    // offset would be 90, and at 920 wide OK must then sit at x 830.
    const QPoint okFromCorner(before.width() - ok.x(), before.height() - ok.y());
    form.resize(before.width() * 2, before.height());
    QCOMPARE(form.nameField()->height(), entry.height());
    QCOMPARE(form.nameField()->width(), entry.width() * 2);
    QCOMPARE(form.okButton()->size(), ok.size());
    QCOMPARE(QPoint(form.width() - form.okButton()->x(), form.height() - form.okButton()->y()), okFromCorner);
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
}

// For proportional resizing, every recorded geometry scales with the window. Going from 400×200 to
// 800×400 doubles every figure: the button becomes 600,320,160,50 and the entry 20,20,400,44.
void TestUpdateForm::proportionalWindowsStretchEverything()
{
    QWidget window;
    window.resize(400, 200);
    auto *button = new QPushButton("Select", &window);
    button->setGeometry(300, 160, 80, 25);
    auto *entry = new QLineEdit(&window);
    entry->setGeometry(10, 10, 200, 22);
    // record must see the window at its base size before apply, because apply scales from the
    // geometries recorded here.
    ControlLayout layout;
    layout.record(window);
    QCOMPARE(resizingOf("BrowseCategories"), Resizing::Proportional);
    layout.apply(QSize(800, 400), Resizing::Proportional);
    QCOMPARE(button->geometry(), QRect(600, 320, 160, 50));
    QCOMPARE(entry->geometry(), QRect(20, 20, 400, 44));
    QCOMPARE(resizingOf("About"), Resizing::None);
}

namespace {

// A form with a numbered field under a range check, as the song and album forms have.
class NumberedForm : public FormWindow
{
public:
    // Binds a name field to CAT:Category and a number field to CAT:CategoryID on the Categories
    // file. Only the number field carries a check, which accepts 1 to 99.
    explicit NumberedForm(FileSet &files)
        : FormWindow(files, FileId::Categories, "UpdateCategories", {"Add", "Change"}, QSize(460, 130))
    {
        name = addField("&Category:", "CAT:Category", "@s30", QRect(10, 16, 70, 22), QRect(85, 16, 365, 22));
        number = addField("&Number:", "CAT:CategoryID", "@n3", QRect(10, 46, 70, 22), QRect(85, 46, 60, 22),
                          rangeCheck("Number", 1, 99));
    }
    // These are the entries that addField returns, kept so the test can type into them and inspect
    // their focus.
    QLineEdit *name, *number;
};

} // namespace

// 150 breaks the 1 to 99 range, so OK shows a Range Error, keeps the form open, moves the focus to
// the number, and writes nothing, not even the changed name. With 12 the record's key goes from 2
// to 12.
void TestUpdateForm::rangeCheckKeepsTheFormOnTheField()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(2);
    formRequest() = Request::Change;
    NumberedForm form(cat.files);
    QVERIFY(form.prepare());
    show(form);
    // The number is typed before the name, so the focus is on the name at OK; finding it on the
    // number afterwards shows that the check moved it.
    type(form.number, "150");
    type(form.name, "Modern Jazz");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    // The list is checked for emptiness first because last() on an empty list is undefined.
    QVERIFY(!person.shown.isEmpty());
    QCOMPARE(person.shown.last().title, QString("Range Error"));
    QCOMPARE(person.shown.last().text, QString("The value of Number must be between 1 and 99."));
    QVERIFY(form.isVisible());
    QVERIFY(form.number->hasFocus());
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Jazz"}));
    type(form.number, "12");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(formResponse(), Response::Completed);
    QCOMPARE(cat.names(), QStringList({"1 Rock", "12 Modern Jazz"}));
}

void TestUpdateForm::comparingFormAsksBeforeItIsLeft()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(1);
    formRequest() = Request::Change;
    UpdateCategories form(cat.files);
    // setComparesRecord is set before prepare. With it on, cancelling after an edit asks first: No
    // keeps the form open, Yes closes it as Cancelled without writing.
    form.setComparesRecord(true);
    QVERIFY(form.prepare());
    show(form);
    type(form.nameField(), "Hard Rock");
    // The answer is queued before the click because the question appears during the click.
    person.answer({No});
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown[0].title, QString("Update Cancelled"));
    QVERIFY(form.isVisible());
    person.answer({Yes});
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(formResponse(), Response::Cancelled);
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Jazz"}));
}

// Each row pairs a refused request, stored as an int, with the start of the message it must
// produce.
void TestUpdateForm::insertOnlyFormsRefuseOtherRequests_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("text");
    QTest::newRow("change") << int(Request::Change) << "This procedure was called to change a record";
    QTest::newRow("delete") << int(Request::Delete) << "This procedure was called to delete a record";
}

void TestUpdateForm::insertOnlyFormsRefuseOtherRequests()
{
    QFETCH(int, request);
    QFETCH(QString, text);
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(2);
    formRequest() = Request(request);
    UpdateCategories form(cat.files);
    // The session is made insert-only before prepare, so prepare refuses the change or delete at
    // once, shows one message, and opens no window.
    form.session().setInsertOnly(true);
    QVERIFY(!form.prepare());
    QCOMPARE(person.shown.size(), 1);
    QVERIFY(person.shown[0].text.startsWith(text));
    QCOMPARE(formResponse(), Response::Cancelled);
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 Jazz"}));
    QCOMPARE(cat.files.useCount(FileId::Categories), 1); // the form let its file go
}

// Navigation saves first only when the entry differs from the stored "Jazz"; otherwise the
// response stays Cancelled.
void TestUpdateForm::navigationGoesBackToTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("response");
    QTest::newRow("unchanged: no response") << "Jazz" << int(Response::Cancelled);
    QTest::newRow("changed: saved first") << "Bebop" << int(Response::Completed);
}

void TestUpdateForm::navigationGoesBackToTheList()
{
    QFETCH(QString, typed);
    QFETCH(int, response);
    ScriptedInteraction person;
    Catalogue cat;
    cat.select(2);
    formRequest() = Request::Change;
    UpdateCategories form(cat.files);
    QVERIFY(form.prepare());
    show(form);
    type(form.nameField(), typed);
    // navigate is called directly instead of through a button. It closes the form and records Next
    // for the list to act on.
    form.navigate(Navigation::Next);
    QVERIFY(!form.isVisible());
    QCOMPARE(int(formResponse()), response);
    QCOMPARE(formNavigation(), Navigation::Next);
    // One expectation covers both rows: "2 Jazz" unchanged, or "2 Bebop" written.
    QCOMPARE(cat.names(), QStringList({"1 Rock", "2 " + typed}));
}

// The Media field of album 1 must name a record found through MED:KeyMedia. "Wax Cylinder" is
// refused with a message and the form stays open. "cd" is accepted against the stored "CD" and is
// saved as typed.
void TestUpdateForm::lookupCheckWantsAKnownValue()
{
    ScriptedInteraction person;
    Catalogue cat;
    DataFile &media = cat.files.use(FileId::Media);
    media.buffer().set("Media", "CD");
    media.add();
    // Album 1 is read by KeyAlbumID so the change form starts on that record.
    cat.albums->buffer().clear();
    cat.albums->buffer().set("AlbumID", 1);
    cat.albums->get(cat.albums->def().keyIndex("KeyAlbumID"));
    formRequest() = Request::Change;
    // A bare FormWindow on the Album file with one field added shows that checks work without a
    // form subclass.
    FormWindow form(cat.files, FileId::Album, "UpdateAlbum", {"Add Album", "Change Album"}, QSize(460, 130));
    QLineEdit *entry = form.addField("&Media:", "ALB:Media", "@s20", QRect(10, 16, 70, 22), QRect(85, 16, 200, 22),
                                     form.lookupCheck("Media", FileId::Media, "MED:KeyMedia"));
    QVERIFY(form.prepare());
    show(form);
    type(entry, "Wax Cylinder");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(person.shown.last().text, QString("The value for Media must be found in the Media file."));
    QVERIFY(form.isVisible());
    type(entry, "cd");
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(formResponse(), Response::Completed);
    // The album is read again so the buffer holds the stored Media value and not the one in the
    // form.
    cat.albums->get(cat.albums->def().keyIndex("KeyAlbumID"));
    QCOMPARE(cat.albums->buffer().get("Media").toString(), QString("cd"));
}

// QTEST_MAIN builds the application object that these widget tests need before the slots run.
QTEST_MAIN(TestUpdateForm)
#include "tst_update_form.moc"
