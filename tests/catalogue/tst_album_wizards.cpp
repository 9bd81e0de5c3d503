// The album wizard, the CDDB wizard and the compilations form: their steps
// and buttons, the songs of the current side, Finish and Cancel, and what
// stays in the files.
#include "catalogue/albumwizards.h"
#include "catalogue/cataloguewindows.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/launchers.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "windowsteps.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace crx;
using namespace crx::test;

namespace {

// Drives the Album Wizard, the CDDB Wizard and the compilations form as a person would, by
// clicking buttons and typing into named fields, then counts what stays in the song and album
// files. Each Catalogue holds both files open over a temporary directory with CD and Vinyl media
// and the artist ABBA. init resets globals, settings and the form request before every test,
// because the wizards keep the song entry mode and current side there. A ScriptedInteraction
// records each message shown and gives the queued answers. The last tests dispatch windows through
// MainFrame by launcher name.
struct Catalogue {
    Catalogue() : files(dir.path())
    {
        songs = &files.use(FileId::Cantorix);
        albums = &files.use(FileId::Album);
        addMediaFormats(files, {"CD", "Vinyl"});
        addArtists(files, {"ABBA"});
    }
    ~Catalogue()
    {
        files.release(FileId::Cantorix);
        files.release(FileId::Album);
    }
    // Must stay declared before files, since members are built in declaration order and the
    // constructor passes dir.path() to files.
    QTemporaryDir dir;
    FileSet files;
    DataFile *songs, *albums;
};

// Another media than CD, whose Next does not read the disc in the drive.
void chooseMedia(QWidget &wizard, const QString &media)
{
    wizard.findChild<QComboBox *>("ALB:Media")->setCurrentText(media);
}

// Builds the form over the catalogue's files and shows it only when prepare succeeds; otherwise
// the result is null and nothing is shown.
template <typename Wizard>
std::unique_ptr<Wizard> open(Catalogue &cat)
{
    auto form = std::make_unique<Wizard>(cat.files);
    if (!form->prepare())
        return nullptr;
    form->show();
    return form;
}

} // namespace

class TestAlbumWizards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void albumWizardSteps();
    void albumWizardSidesAndFinish();
    void cancelGivesUpTheAlbumAndItsSongs();
    void cancelOfAnUntouchedWizardAsksNothing();
    void finishShowsABlankRequiredFieldOnItsStep();
    void cddbWizardGoesOnWithTheNextAlbum();
    void compilationsFormStartsEachAlbumAsVarious();
    void popupMenus();
    void theFrameStartsThem();
    void aNewAlbumIsACompactDisc_data();
    void aNewAlbumIsACompactDisc();
    void theFirstAlbumOfANewCatalogue_data();
    void theFirstAlbumOfANewCatalogue();
};

void TestAlbumWizards::init()
{
    // QtTest runs init before each test function. Without it, songEntryMode, side and the settings
    // one test sets would carry into the next.
    clearGlobals();
    settings() = Settings{};
    formRequest() = Request::None;
}

void TestAlbumWizards::albumWizardSteps()
{
    ScriptedInteraction person;
    Catalogue cat;
    // With this setting the first step opens with Compilation checked.
    settings().defaultWizardCompilation = true;
    auto wizard = open<AlbumWizard>(cat);
    QVERIFY(wizard);
    QCOMPARE(wizard->windowTitle(), QString("Album Wizard"));
    QCOMPARE(wizard->step(), 0);
    QVERIFY(!wizard->backButton()->isEnabled());
    QVERIFY(!wizard->finishButton()->isVisibleTo(wizard.get()));
    QVERIFY(wizard->option("Compilation")->isChecked());
    QVERIFY(wizard->option("One Disc or Side")->isChecked());
    // prepare alone fills the categories, before any Next.
    QCOMPARE(cat.files.file(FileId::Categories).records(), 5); // the five default categories
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    QCOMPARE(wizard->step(), 1);
    // A compilation on one disc or side gives the artist "Various", songEntryMode 3 and no side
    // control.
    QCOMPARE(wizard->findChild<QLineEdit *>("ALB:Artist")->text(), QString("Various"));
    QCOMPARE(globals().songEntryMode, 3);
    QVERIFY(!wizard->findChild<QWidget *>("side")->isVisibleTo(wizard.get())); // one side only
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    QCOMPARE(wizard->step(), 2);
    // The songs step is the last one, so Next is disabled and Finish shows.
    QVERIFY(!wizard->nextButton()->isEnabled());
    QVERIFY(wizard->finishButton()->isVisibleTo(wizard.get()));
    QTest::mouseClick(wizard->backButton(), Qt::LeftButton);
    QCOMPARE(wizard->step(), 1);
}

void TestAlbumWizards::albumWizardSidesAndFinish()
{
    ScriptedInteraction person;
    Catalogue cat;
    auto wizard = open<AlbumWizard>(cat);
    // Multi-Disc CD gives songEntryMode 2 and shows the side control.
    wizard->option("Multi-Disc CD")->setChecked(true);
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    QCOMPARE(globals().songEntryMode, 2);
    QVERIFY(wizard->findChild<QWidget *>("side")->isVisibleTo(wizard.get()));
    typeInto(*wizard, "ALB:Artist", "ABBA");
    typeInto(*wizard, "ALB:Album", "Gold");
    chooseMedia(*wizard, "Vinyl");
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    addSongTitled(*wizard, "Dancing Queen");
    QCOMPARE(wizard->trackList()->topLevelItemCount(), 1);
    // The next disc shows its own songs only.
    QTest::mouseClick(wizard->findChild<QPushButton *>("nextSide"), Qt::LeftButton);
    QCOMPARE(globals().side, 2);
    QCOMPARE(wizard->trackList()->topLevelItemCount(), 0);
    addSongTitled(*wizard, "Waterloo");
    QCOMPARE(wizard->trackList()->topLevelItemCount(), 1);
    // The first column puts the side in parentheses before the track number, here side 2, track 1.
    QCOMPARE(wizard->trackList()->topLevelItem(0)->text(0), QString("(2)  1"));
    QCOMPARE(wizard->trackList()->topLevelItem(0)->text(1), QString("ABBA")); // a single artist's album
    QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
    QVERIFY(person.shown.isEmpty());
    QVERIFY(!wizard->isVisible()); // the album wizard closes after Finish
    QCOMPARE(cat.albums->records(), 1);
    // Finish writes the one album and both songs, one from each side.
    QCOMPARE(cat.songs->records(), 2);
}

void TestAlbumWizards::cancelGivesUpTheAlbumAndItsSongs()
{
    ScriptedInteraction person;
    Catalogue cat;
    auto wizard = open<AlbumWizard>(cat);
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    chooseMedia(*wizard, "Vinyl");
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    addSongTitled(*wizard, "One");
    addSongTitled(*wizard, "Two");
    // The album record and both songs are already in the files while the wizard is open, so Cancel
    // has something to take back.
    QCOMPARE(cat.songs->records(), 2);
    QCOMPARE(cat.albums->records(), 1);
    // Asked first: No keeps the wizard open with nothing given up.
    person.answer({No});
    QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown.first().title, QString("Update Cancelled"));
    QVERIFY(wizard->isVisible());
    QCOMPARE(cat.songs->records(), 2);
    QCOMPARE(cat.albums->records(), 1);
    // Yes removes the album and both songs and closes the wizard.
    person.answer({Yes});
    QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
    QVERIFY(!wizard->isVisible());
    QCOMPARE(cat.songs->records(), 0);
    QCOMPARE(cat.albums->records(), 0);
}

void TestAlbumWizards::cancelOfAnUntouchedWizardAsksNothing()
{
    ScriptedInteraction person;
    Catalogue cat;
    auto wizard = open<AlbumWizard>(cat);
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    // With nothing typed or added, Cancel closes without a question and no album record remains.
    QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
    QVERIFY(person.shown.isEmpty());
    QVERIFY(!wizard->isVisible());
    QCOMPARE(cat.albums->records(), 0);
}

void TestAlbumWizards::finishShowsABlankRequiredFieldOnItsStep()
{
    ScriptedInteraction person;
    Catalogue cat;
    auto wizard = open<AlbumWizard>(cat);
    // The window must be active for the focus check on the Artist field below to hold.
    wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wizard.get()));
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    typeInto(*wizard, "ALB:Album", "Gold");
    chooseMedia(*wizard, "Vinyl");
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    // Artist was left blank, so Finish stops on it.
    QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown.first().title, QString("Required Field"));
    QCOMPARE(person.shown.first().text, QString("Artist must be filled in."));
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->step(), 1); // back on "General", with its own buttons
    QVERIFY(wizard->findChild<QLineEdit *>("ALB:Artist")->hasFocus());
    QVERIFY(!wizard->finishButton()->isVisibleTo(wizard.get()));
    QVERIFY(wizard->nextButton()->isEnabled());
    QCOMPARE(cat.albums->records(), 1); // the placeholder only
}

void TestAlbumWizards::cddbWizardGoesOnWithTheNextAlbum()
{
    ScriptedInteraction person;
    Catalogue cat;
    // call runs the wizard until it closes, so the script is queued on a zero timer and runs once
    // call's loop is going.
    CDDBWizard wizard(cat.files);
    Response response = Response::Cancelled;
    QTimer::singleShot(0, [&] {
        QCOMPARE(wizard.windowTitle(), QString("CDDB Wizard"));
        // A CDDB album starts as a CD.
        QCOMPARE(wizard.findChild<QComboBox *>("ALB:Media")->currentText(), QString("CD"));
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        typeInto(wizard, "ALB:Artist", "ABBA");
        typeInto(wizard, "ALB:Album", "Arrival");
        typeInto(wizard, "ALB:FileNumber", "CD-1");
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QCOMPARE(globals().songEntryMode, 3);
        addSongTitled(wizard, "Money, Money, Money");
        // Finish writes the album and starts the next one at step 0 instead of closing, which adds
        // a second album record.
        QTest::mouseClick(wizard.finishButton(), Qt::LeftButton);
        QVERIFY(wizard.isVisible()); // goes on with another album
        QCOMPARE(wizard.step(), 0);
        QCOMPARE(wizard.findChild<QLabel *>("firstLine")->text(), QString("Step 1:  Insert another CD and press Next."));
        QCOMPARE(wizard.findChild<QLineEdit *>("ALB:Album")->text(), QString());
        QCOMPARE(wizard.trackList()->topLevelItemCount(), 0);
        QCOMPARE(cat.albums->records(), 2); // the one written and the next one begun
        // Cancelling the begun album leaves only the one written, and call still reports
        // Completed.
        QTest::mouseClick(wizard.cancelButton(), Qt::LeftButton);
    });
    response = wizard.call();
    QCOMPARE(response, Response::Completed);
    QCOMPARE(wizard.albumsWritten(), 1);
    QCOMPARE(cat.albums->records(), 1);
    QCOMPARE(currentAlbum().get("ALB:Album").toString(), QString("Arrival"));
    QCOMPARE(cat.songs->records(), 1);
    cat.songs->setToStart(-1);
    QCOMPARE(cat.songs->next(), int(NoError));
    // The song takes its FileNumber from the album.
    QCOMPARE(cat.songs->buffer().get("FileNumber").toString(), QString("CD-1"));
}

void TestAlbumWizards::compilationsFormStartsEachAlbumAsVarious()
{
    ScriptedInteraction person;
    Catalogue cat;
    auto form = open<MultiCompilationWizard>(cat);
    QCOMPARE(form->windowTitle(), QString("Compilations from Clipboard  (New)"));
    QCOMPARE(cat.files.use(FileId::Categories).records(), 0); // only the two wizards fill it
    // Pairs the use above, so the file set's count of users is back where it was.
    cat.files.release(FileId::Categories);
    QVERIFY(form->okButton()->isVisibleTo(form.get()));
    QVERIFY(!form->nextButton()->isVisibleTo(form.get()));
    QVERIFY(!form->finishButton()->isVisibleTo(form.get()));
    QCOMPARE(form->findChild<QLineEdit *>("ALB:Artist")->text(), QString("Various"));
    QCOMPARE(globals().songEntryMode, 3);
    typeInto(*form, "ALB:Album", "Summer Hits");
    addSongTitled(*form, "Vogue");
    // OK writes the album and starts another at once: the form stays open with Album emptied and
    // Artist set to Various again.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<QLineEdit *>("ALB:Artist")->text(), QString("Various"));
    QCOMPARE(form->findChild<QLineEdit *>("ALB:Album")->text(), QString());
    QCOMPARE(form->albumsWritten(), 1);
    QCOMPARE(cat.songs->records(), 1);
}

void TestAlbumWizards::popupMenus()
{
    ScriptedInteraction person;
    Catalogue cat;
    // Lists the track menu's entries, with "-" for a separator and a leading "~" for a disabled
    // action. With no song in the list, Edit, Delete and Edit All Songs come out disabled.
    const auto texts = [](UpdateAlbum &form) {
        QStringList out;
        const std::unique_ptr<QMenu> menu = form.trackMenu();
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QString("-") : (a->isEnabled() ? "" : "~") + a->text());
        return out;
    };
    {
        auto cddb = open<CDDBWizard>(cat);
        QCOMPARE(texts(*cddb), QStringList({"&Add", "~&Edit", "~&Delete", "~Edit All Son&gs", "-", "Swap Artist/Titles",
                                            "Cascade Album Changes to Songs"}));
    }
    auto multi = open<MultiCompilationWizard>(cat);
    QCOMPARE(texts(*multi), QStringList({"&Add", "~&Edit", "~&Delete", "-", "Replace..."}));
}

void TestAlbumWizards::theFrameStartsThem()
{
    // Registration puts each window under the name the frame dispatches it by.
    registerCatalogueWindows();
    for (const char *name : {"AlbumWizard", "CDDBWizard", "ToolMultiCompilationWizard"})
        QVERIFY2(launchers().has(QString::fromLatin1(name)), name);
}

// Whatever comes first in the media list, a new album starts as a CD, and the Album Wizard's
// Next then reads the disc; it is released in the current year, shown as dates are shown.
void TestAlbumWizards::aNewAlbumIsACompactDisc_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("released");
    const QString year = QString::number(QDate::currentDate().year());
    // "n4b" shows the year alone and "d2" a full date. The Album Wizard row with an empty format
    // also gives the year alone.
    QTest::newRow("the album list's Add") << "BrowseAlbums" << "n4b" << year;
    QTest::newRow("the album list's Add, full dates") << "BrowseAlbums" << "d2" << "01/01/" + year;
    QTest::newRow("Album Wizard") << "AlbumWizard" << "" << year;
    QTest::newRow("Album Wizard, full dates") << "AlbumWizard" << "d2" << "01/01/" + year;
}

void TestAlbumWizards::aNewAlbumIsACompactDisc()
{
    QFETCH(QString, window);
    QFETCH(QString, dateFormat);
    registerCatalogueWindows();
    QTemporaryDir dir;
    // As the preferences leave it; the frame reads it at its start.
    writeProfile(profilePath(dir.path(), settingsfile::Preferences), "Settings", "DateFormat", dateFormat);
    FileSet files(dir.path());
    // "7\" Single" comes first in the list, so a CD default cannot come from list order.
    addMediaFormats(files, {"7\" Single", "CD", "Vinyl"});
    ScriptedInteraction person;
    MainFrame frame(files);
    frame.show();
    frame.dispatch(window);
    QString shown, released;
    // The album list opens its form as a modal on insert, so the handler that reads the fields and
    // cancels is set up before the click. The wizard opens as a child of the frame and is read
    // directly.
    if (auto *list = child<BrowseWindow>(frame)) {
        onModals({[&](QWidget *modal) {
            shown = modal->findChild<QComboBox *>("ALB:Media")->currentText();
            released = modal->findChild<QLineEdit *>("ALB:ReleaseDate")->text();
            QTest::mouseClick(qobject_cast<FormWindow *>(modal)->cancelButton(), Qt::LeftButton);
        }});
        click(*list, "insert");
    } else {
        auto *wizard = child<AlbumWizard>(frame);
        QVERIFY(wizard);
        shown = wizard->findChild<QComboBox *>("ALB:Media")->currentText();
        released = wizard->findChild<QLineEdit *>("ALB:ReleaseDate")->text();
    }
    QCOMPARE(shown, QStringLiteral("CD"));
    // Compared with the row's "released" column.
    QTEST(released, "released");
}

// A new catalogue has no artist defaults: the artist typed is offered as the first one,
// with the album's category, instead of being cleared unasked.
void TestAlbumWizards::theFirstAlbumOfANewCatalogue_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("artist");   // in the field after the question
    QTest::addColumn<QStringList>("added"); // "artist=category" of the defaults afterwards
    QTest::newRow("Yes") << int(Yes) << "Nina Simone" << QStringList{"Nina Simone=3"};
    QTest::newRow("No") << int(No) << "" << QStringList{};
}

void TestAlbumWizards::theFirstAlbumOfANewCatalogue()
{
    QFETCH(int, answer);
    QFETCH(QString, artist);
    registerCatalogueWindows();
    QTemporaryDir dir;
    FileSet files(dir.path());
    addMediaFormats(files, {"CD", "Vinyl"});
    ScriptedInteraction person;
    MainFrame frame(files);
    frame.show();
    // The frame must be active so that moving focus out of the Artist field delivers the focus
    // change that raises the question.
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    frame.dispatch("AlbumWizard");
    auto *wizard = child<AlbumWizard>(frame);
    QVERIFY(wizard);
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    chooseMedia(*wizard, "Vinyl");
    wizard->findChild<QComboBox *>("category")->setCurrentText("Jazz"); // one of the five the wizard adds
    auto *artistField = wizard->findChild<QLineEdit *>("ALB:Artist");
    auto *albumField = wizard->findChild<QLineEdit *>("ALB:Album");
    artistField->setFocus();
    QTest::keyClicks(artistField, "Nina Simone");
    const qsizetype shownBefore = person.shown.size();
    // The answer is queued before focus leaves Artist, because the question comes as soon as it
    // does.
    person.answer({Button(answer)});
    albumField->setFocus();
    QCOMPARE(person.shown.size(), shownBefore + 1);
    // Leaving the field asks once whether to add the new artist.
    QCOMPARE(person.shown.last().text,
             QString("\"Nina Simone\" is not among the artist defaults.  Add this artist to the artist defaults?"));
    QCOMPARE(artistField->text(), artist);
    // After No the field is emptied and focus goes back to it; after Yes the focus stays on Album.
    QCOMPARE(artistField->hasFocus(), artist.isEmpty());
    QStringList defaults;
    DataFile &artists = files.use(FileId::Artists);
    artists.setToStart(-1);
    // Reads every artist default as artist=category, to compare with the row's "added" list.
    while (artists.next() == NoError)
        defaults << artists.buffer().get("ART:Artist").toString() + '=' + artists.buffer().get("ART:CategoryID").toString();
    files.release(FileId::Artists);
    QTEST(defaults, "added");
    // After No the album is never finished, so the test ends here.
    if (artist.isEmpty())
        return;

    albumField->setFocus();
    QTest::keyClicks(albumField, "Little Girl Blue");
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
    // Finish does not ask about the artist a second time.
    QCOMPARE(person.shown.size(), shownBefore + 1); // asked once
    // QTRY_VERIFY keeps polling until the wizard has gone from the frame's children.
    QTRY_VERIFY(!child<AlbumWizard>(frame));
    DataFile &albums = files.use(FileId::Album);
    QCOMPARE(albums.records(), 1);
    albums.setToStart(-1);
    QCOMPARE(albums.next(), int(NoError));
    QCOMPARE(albums.buffer().get("ALB:Artist").toString(), QString("Nina Simone"));
    QCOMPARE(albums.buffer().get("ALB:Album").toString(), QString("Little Girl Blue"));
    // The album keeps the category chosen on the General step, 3 for Jazz.
    QCOMPARE(albums.buffer().get("ALB:CategoryID").toInt(), 3);
    files.release(FileId::Album);
}

QTEST_MAIN(TestAlbumWizards)
#include "tst_album_wizards.moc"
