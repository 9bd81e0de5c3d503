// The media format and artist default lists and forms, and the popup menus
// of the lists.
#include "catalogue/browsecategories.h"
#include "catalogue/mediaandartists.h"
#include "data/datafile.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Flattens the list's popup menu into one string per action, so one QCOMPARE checks wording, order
// and state: a separator reads "-" and a disabled action gets a leading "~", e.g. a disabled
// "&Change" reads "~&Change".
QStringList menuTexts(BrowseWindow &list)
{
    QStringList out;
    // The menu is held in a unique_ptr, so it is deleted when the function returns.
    const std::unique_ptr<QMenu> menu = list.popupMenu();
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QString("-") : (a->isEnabled() ? "" : "~") + a->text());
    return out;
}

// Types into the next form that opens and presses OK; with cancelAfter, presses Cancel once it stays open.
void answerForm(const QString &field, const QString &text, bool cancelAfter = false)
{
    // A zero-delay single shot runs only once the event loop turns, which happens inside the modal
    // loop of the form opened by the caller's next call, so answerForm must be called before the
    // action that opens the form.
    QTimer::singleShot(0, [=] {
        auto *form = qobject_cast<FormWindow *>(QApplication::activeModalWidget());
        QVERIFY(form);
        form->findChild<QLineEdit *>(field)->setText(text);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        // The form stays visible only when OK was refused; Cancel then ends its modal loop so the
        // calling action can return.
        if (cancelAfter && form->isVisible())
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    });
}

} // namespace

class TestMediaAndArtists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void popupMenusAsEachListWordsThem();
    void duplicateMediaFormatIsRefused();
    void renamingAMediaFormatRenamesItsSongs();
    void artistDefaults();
};

void TestMediaAndArtists::popupMenusAsEachListWordsThem()
{
    ScriptedInteraction person;
    QTemporaryDir dir;
    FileSet files(dir.path());
    BrowseCategories categories(files);
    QVERIFY(categories.start());
    // The categories file in a new directory is empty, and only Insert is enabled.
    QCOMPARE(menuTexts(categories), QStringList({"&Insert", "~&Change", "~&Delete", "-", "~&Select"}));
    DataFile &media = files.use(FileId::Media);
    media.buffer().set("Media", "CD");
    media.add();
    BrowseMedia list(files);
    QVERIFY(list.start());
    QCOMPARE(list.windowTitle(), QString("Browse Media Formats"));
    QCOMPARE(menuTexts(list), QStringList({"~&Select", "&Add", "&Change", "&Delete"}));
    // Select mode enables the Select entry; the other entries keep their state.
    list.setSelectMode(true);
    QCOMPARE(menuTexts(list), QStringList({"&Select", "&Add", "&Change", "&Delete"}));
    QCOMPARE(list.button("close")->text(), QString("E&xit"));
    files.release(FileId::Media);
}

void TestMediaAndArtists::duplicateMediaFormatIsRefused()
{
    ScriptedInteraction person;
    QTemporaryDir dir;
    FileSet files(dir.path());
    DataFile &media = files.use(FileId::Media);
    media.buffer().set("Media", "CD");
    media.add();
    BrowseMedia list(files);
    QVERIFY(list.start());
    list.show();
    // Lowercase "cd" against the stored "CD" is still refused as a duplicate key, so OK leaves the
    // form open and cancelAfter closes it.
    answerForm("MED:Media", "cd", true);
    list.insertRecord();
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown[0].text, QString("Adding this record creates a duplicate entry for the key:MED:KeyMedia"));
    // The refused insert leaves the one record in place.
    QCOMPARE(media.records(), 1);
    files.release(FileId::Media);
}

void TestMediaAndArtists::renamingAMediaFormatRenamesItsSongs()
{
    ScriptedInteraction person;
    QTemporaryDir dir;
    FileSet files(dir.path());
    DataFile &media = files.use(FileId::Media);
    DataFile &songs = files.use(FileId::Cantorix);
    media.buffer().set("Media", "LP");
    media.add();
    for (int id = 1; id <= 3; ++id) {
        songs.buffer().clear();
        songs.buffer().set("ID", id);
        songs.buffer().set("Media", "LP");
        songs.add();
    }
    BrowseMedia list(files);
    QVERIFY(list.start());
    list.show();
    // Renames the one media record; the walk below checks that all three songs stored with "LP"
    // now carry the new name.
    answerForm("MED:Media", "Vinyl LP");
    list.changeRecord();
    QCOMPARE(list.listBox()->currentItem()->text(0), QString("Vinyl LP"));
    // Reads every song from the start until next() stops returning NoError.
    songs.setToStart(-1);
    QStringList names;
    while (songs.next() == NoError)
        names << songs.buffer().get("Media").toString();
    QCOMPARE(names, QStringList({"Vinyl LP", "Vinyl LP", "Vinyl LP"}));
    files.release(FileId::Media);
    files.release(FileId::Cantorix);
}

void TestMediaAndArtists::artistDefaults()
{
    ScriptedInteraction person;
    QTemporaryDir dir;
    FileSet files(dir.path());
    BrowseArtists list(files);
    QVERIFY(list.start());
    list.show();
    QCOMPARE(list.windowTitle(), QString("Artists (for Auto-Completion)"));
    QCOMPARE(list.button("insert")->text(), QString("&New"));
    answerForm("ART:Artist", "Björk");
    // The Insert key opens the same form as the New button, and the single shot set up above
    // answers it.
    QTest::keyClick(list.listBox(), Qt::Key_Insert);
    QCOMPARE(list.listBox()->currentItem()->text(0), QString("Björk"));
    // Help opens the list's page, or the contents while it has none.
    QTest::mouseClick(list.button("help"), Qt::LeftButton);
    QCOMPARE(person.documents.size(), 1);
    QVERIFY(person.documents.first().endsWith("/help/BrowseArtists.html")
            || person.documents.first().endsWith("/help/index.html"));
}

QTEST_MAIN(TestMediaAndArtists)
#include "tst_media_and_artists.moc"
