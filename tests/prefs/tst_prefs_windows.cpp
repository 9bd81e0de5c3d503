// The preferences and the setup wizard as a person uses them through the
// frame's File > Setup (F10): the wizard until it has been finished once, its
// steps and what Finish stores, the date format list and its questions, the
// dates of songs and albums turned into years on Yes, Cancel undoing every
// change, and what OK writes.
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/mainframe.h"
#include "maintenance/filemanager.h"
#include "maintenance/housekeepingwindows.h"
#include "prefs/preferences.h"
#include "prefs/prefswindows.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "windowsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Tests of the setup wizard and preferences windows, each on a catalogue with one album in a
// temporary directory. Catalogue's constructor writes SetupWizardComplete, which decides whether
// File > Setup opens the wizard or the preferences. pressF10 queues the handler for the modal
// window and then triggers the action, and click fails with the button's name when the button is
// missing. Message boxes and file dialogs go through the person member, whose queued answers and
// paths a test fills in before opening a window and whose shown list it checks afterwards. Results
// are read back from the profile with stored() and from settings().
struct Catalogue {
    explicit Catalogue(bool wizardDone)
        : files(dir.path())
    {
        // Resets the global settings before anything reads them, so a value set by an earlier test
        // is not carried into this one.
        settings() = Settings();
        addOneAlbum(files);
        writeProfile(preferences(), "Settings", "SetupWizardComplete", wizardDone ? "1" : "0");
    }
    QString preferences() const { return profilePath(dir.path(), settingsfile::Preferences); }
    // An unset key reads back empty, which some tests accept as "not written".
    QString stored(const char *key) const { return readProfile(preferences(), "Settings", QLatin1String(key)); }
    QTemporaryDir dir;
    FileSet files;
    ScriptedInteraction person;
};

// The handler has to be queued before trigger(), because the modal window blocks inside trigger()
// until it is closed.
void pressF10(MainFrame &frame, std::function<void(QWidget *)> step)
{
    onModals({std::move(step)});
    frame.action("&File", "&Setup")->trigger();
}

void click(QWidget *window, const char *name)
{
    QPushButton *b = window->findChild<QPushButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestPrefsWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The maintenance windows are needed because the File Manager is opened from the preferences.
    void initTestCase()
    {
        registerPrefsWindows();
        registerMaintenanceWindows();
    }

    // dateFormatText maps a stored picture to its list text and returns an unknown picture
    // unchanged. dateFormatPicture maps a chosen text to its picture and keeps the current picture
    // when the text is empty or not in the list. asksYearConversion asks when Year Only is chosen
    // and the picture is not already n4b, unless the third argument is true.
    void dateFormatTable()
    {
        QCOMPARE(dateFormatText("d17"), QStringLiteral("Windows Default"));
        QCOMPARE(dateFormatText("n4b"), QStringLiteral("Year Only"));
        QCOMPARE(dateFormatText("d9"), QStringLiteral("d9"));
        QCOMPARE(dateFormatPicture("31/10/1959", "d2"), QStringLiteral("d6"));
        QCOMPARE(dateFormatPicture("", "d2"), QStringLiteral("d2"));
        QCOMPARE(dateFormatPicture("d9", "d2"), QStringLiteral("d2"));
        QCOMPARE(dateFormatTexts().size(), 15);
        QVERIFY(!asksYearConversion("n4b", "Year Only", false));
        QVERIFY(asksYearConversion("d2", "Year Only", false));
        QVERIFY(!asksYearConversion("", "Year Only", true));
        QVERIFY(asksYearConversion("", "Year Only", false));
    }

    // Runs the wizard twice: a Cancel leaves SetupWizardComplete at 0, and a Finish sets it to 1.
    // Between the two, the test walks steps 1 to 5, where Back is off at the start and Finish
    // shows only on the last step, with Next off there.
    void wizardUntilFinishedOnce()
    {
        Catalogue cat(false);
        MainFrame frame(cat.files);
        frame.show();
        // Cancel: the wizard again next time.
        pressF10(frame, [](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Setup Wizard"));
            click(modal, "cancel");
        });
        QCOMPARE(cat.stored("SetupWizardComplete"), QStringLiteral("0"));
        pressF10(frame, [](QWidget *modal) {
            auto *wizard = qobject_cast<SetupWizard *>(modal);
            QVERIFY(wizard);
            QCOMPARE(wizard->step(), 1);
            QVERIFY(!wizard->findChild<QPushButton *>("back")->isEnabled());
            QVERIFY(!wizard->findChild<QPushButton *>("finish")->isVisible());
            click(wizard, "next");
            // On step 2 the date list already offers Year Only, so Finish stores n4b without a
            // choice being made.
            QCOMPARE(wizard->findChild<QComboBox *>("dateFormat")->currentText(), QStringLiteral("Year Only"));
            click(wizard, "next");
            auto *udk = wizard->findChild<QLineEdit *>("udkPrompt");
            udk->clear();
            QTest::keyClicks(udk, "Label");
            // Two more Next clicks take the wizard from step 3 to step 5.
            click(wizard, "next");
            click(wizard, "next");
            QCOMPARE(wizard->step(), 5);
            QVERIFY(!wizard->findChild<QPushButton *>("next")->isEnabled());
            QVERIFY(wizard->findChild<QPushButton *>("finish")->isVisible());
            click(wizard, "finish");
        });
        QCOMPARE(cat.stored("SetupWizardComplete"), QStringLiteral("1"));
        QCOMPARE(cat.stored("DateFormat"), QStringLiteral("n4b"));
        QCOMPARE(cat.stored("UDKPrompt"), QStringLiteral("Label"));
        QVERIFY(cat.person.shown.isEmpty()); // no date question at a first start
        // Now F10 opens the preferences.
        pressF10(frame, [](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Preferences"));
            click(modal, "cancel");
        });
    }

    // Each row gives the stored picture, the text chosen in the list, the titles of the messages
    // expected in order, and the picture stored after OK. Only a real change of format brings a
    // message; Year Only adds the conversion question.
    void preferencesDateFormat_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("after");
        QTest::newRow("Year Only already stored") << "n4b" << "Year Only" << QStringList{} << "n4b";
        QTest::newRow("unchanged Windows Default") << "d17" << "Windows Default" << QStringList{} << "d17";
        QTest::newRow("to Year Only") << "d2" << "Year Only" << QStringList{"Information", "Basic Format Changed"} << "n4b";
        QTest::newRow("to day/month/year") << "d2" << "31/10/1959" << QStringList{"Information"} << "d6";
        QTest::newRow("a picture not in the table kept") << "d9" << "d9" << QStringList{} << "d9";
    }
    // Every question is answered No. Both the profile and the in-memory settings must hold the
    // row's picture afterwards.
    void preferencesDateFormat()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        QFETCH(QStringList, messages);
        QFETCH(QString, after);
        Catalogue cat(true);
        writeProfile(cat.preferences(), "Settings", "DateFormat", stored);
        cat.person.answer({Button::No});
        MainFrame frame(cat.files);
        frame.show();
        pressF10(frame, [chosen](QWidget *modal) {
            auto *list = modal->findChild<QComboBox *>("dateFormat");
            list->setCurrentText(chosen);
            click(modal, "ok");
        });
        QStringList titles;
        for (const ShownMessage &m : cat.person.shown)
            titles << m.title;
        QCOMPARE(titles, messages);
        QCOMPARE(cat.stored("DateFormat"), after);
        QCOMPARE(settings().dateFormat, after);
    }

    // Yes to the Year Only question turns every full date into its year, in the songs (those
    // without an identifier too) and the albums, from either window.
    void yearOnlyConvertsTheDates_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::addColumn<QList<int>>("answers");
        // The preferences first show an Information message, answered OK, and then ask the
        // question, answered Yes. The wizard asks only the question.
        QTest::newRow("Preferences") << false << QList<int>{int(OK), int(Yes)};
        QTest::newRow("Setup Wizard") << true << QList<int>{int(Yes)};
    }
    // The wizard row leaves the wizard unfinished so that F10 opens it. The starting picture is
    // d2, so choosing Year Only asks the conversion question.
    void yearOnlyConvertsTheDates()
    {
        QFETCH(bool, wizard);
        QFETCH(QList<int>, answers);
        Catalogue cat(!wizard);
        writeProfile(cat.preferences(), "Settings", "DateFormat", "d2");
        DataFile &songs = cat.files.use(FileId::Cantorix);
        // A song with ID 0 checks that records without an identifier are converted too. A value
        // already stored as a year, 1960, must come through unchanged, while dayNumber(1998, 3,
        // 14) must become 1998.
        for (const auto &[id, date] : {std::pair{1, dayNumber(1998, 3, 14)}, std::pair{0, dayNumber(1975, 6, 1)},
                                       std::pair{2, qint64(1960)}}) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", id);
            songs.buffer().set("MUS:ReleaseDate", date);
            QCOMPARE(songs.add(), int(NoError));
        }
        cat.files.release(FileId::Cantorix);
        DataFile &albums = cat.files.use(FileId::Album);
        // The album comes from addOneAlbum. It is fetched by key and given a full date so that the
        // conversion has something to change in the albums too.
        albums.buffer().set("ALB:AlbumID", 1);
        QCOMPARE(albums.get(albums.def().keyIndex("ALB:KeyAlbumID")), int(NoError));
        albums.buffer().set("ALB:ReleaseDate", dayNumber(1980, 1, 2));
        QCOMPARE(albums.put(), int(NoError));
        cat.files.release(FileId::Album);
        for (int button : answers)
            cat.person.answers.enqueue(Button(button));

        MainFrame frame(cat.files);
        frame.show();
        pressF10(frame, [wizard](QWidget *modal) {
            if (wizard) {
                click(modal, "next");
                modal->findChild<QComboBox *>("dateFormat")->setCurrentText("Year Only");
                // The wizard is on step 2 after the first Next; three more Next clicks reach step
                // 5, where Finish is shown.
                for (int step = 2; step < 5; ++step)
                    click(modal, "next");
                click(modal, "finish");
            } else {
                modal->findChild<QComboBox *>("dateFormat")->setCurrentText("Year Only");
                click(modal, "ok");
            }
        });
        QCOMPARE(cat.person.shown.last().title, QStringLiteral("Basic Format Changed"));
        QCOMPARE(cat.stored("DateFormat"), QStringLiteral("n4b"));
        QStringList dates;
        DataFile &after = cat.files.use(FileId::Cantorix);
        // The expected list follows the order in which the songs were added, not their ids.
        after.setToStart(-1);
        while (after.next() == NoError)
            dates << after.buffer().get("MUS:ReleaseDate").toString();
        cat.files.release(FileId::Cantorix);
        QCOMPARE(dates, (QStringList{"1998", "1975", "1960"}));
        DataFile &album = cat.files.use(FileId::Album);
        album.buffer().set("ALB:AlbumID", 1);
        QCOMPARE(album.get(album.def().keyIndex("ALB:KeyAlbumID")), int(NoError));
        QCOMPARE(album.buffer().get("ALB:ReleaseDate").toLongLong(), 1980);
        cat.files.release(FileId::Album);
    }

    // First checks that Cancel leaves both the in-memory UDK prompt and the profile as they were.
    // Then Browse, with the path queued for the file dialog, and one check box changed are written
    // by OK, including the DiscTalk profile's AutomaticMode.
    void okWritesAndCancelUndoes()
    {
        Catalogue cat(true);
        // The path is handed to the next file dialog that the person is asked to fill in.
        cat.person.paths.enqueue(cat.dir.filePath("logo.gif"));
        MainFrame frame(cat.files);
        frame.show();
        const QString udkBefore = settings().udkPrompt;
        pressF10(frame, [](QWidget *modal) {
            modal->findChild<QLineEdit *>("udkPrompt")->setText("Mood");
            click(modal, "cancel");
        });
        QCOMPARE(settings().udkPrompt, udkBefore);
        QVERIFY(cat.stored("UDKPrompt").isEmpty() || cat.stored("UDKPrompt") == udkBefore);
        // Only the logo changed: no date message.
        pressF10(frame, [](QWidget *modal) {
            click(modal, "browse");
            modal->findChild<QCheckBox *>("CDDBAutomaticMode")->setChecked(true);
            click(modal, "ok");
        });
        QVERIFY(cat.person.shown.isEmpty());
        QCOMPARE(cat.stored("Logo"), cat.dir.filePath("logo.gif"));
        QCOMPARE(cat.stored("Setup"), QStringLiteral("1"));
        QCOMPARE(cat.stored("CDDBAutomaticMode"), QStringLiteral("1"));
        QCOMPARE(readProfile(profilePath(cat.dir.path(), settingsfile::DiscTalk), "Default", "AutomaticMode"),
                 QStringLiteral("Y"));
        // The file dialog's title is recorded as the first value of the last dialog entry.
        QCOMPARE(cat.person.dialogs.last().value(0), QStringLiteral("Choose a File"));
    }

    void interfaceOptionSaysStyle()
    {
        Catalogue cat(true);
        MainFrame frame(cat.files);
        frame.show();
        pressF10(frame, [](QWidget *modal) {
            QGroupBox *box = nullptr;
            // If more than one box is titled Interface, the last one found is used.
            for (QGroupBox *b : modal->findChildren<QGroupBox *>())
                if (b->title() == "Interface")
                    box = b;
            QVERIFY(box);
            auto *prompt = box->findChild<QLabel *>("interfaceStyle");
            QVERIFY(prompt);
            QCOMPARE(prompt->text(), QStringLiteral("Style:"));
            for (QRadioButton *r : box->findChildren<QRadioButton *>()) {
                // The prompt label must not overlap any radio button in the box.
                QVERIFY(!r->geometry().intersects(prompt->geometry()));
                if (r->text() == "Explorer")
                    r->click();
            }
            click(modal, "ok");
        });
        QCOMPARE(cat.stored("Interface"), QStringLiteral("Explorer"));
    }

    // The File Manager opened from the preferences comes over them, usable at once, and
    // the preferences take input again when it closes.
    void fileManagerOverThePreferences()
    {
        // The File Manager's handler is queued inside the preferences handler, just before the
        // click that opens it, because it is a second modal window stacked over the first.
        Catalogue cat(true);
        MainFrame frame(cat.files);
        frame.show();
        QString over, counted;
        pressF10(frame, [&](QWidget *preferences) {
            onModals({[&](QWidget *manager) {
                QCOMPARE(manager->objectName(), QStringLiteral("FileManager"));
                // The manager's parent is expected to be the preferences window, which is
                // identified by its object name.
                over = manager->parentWidget() ? manager->parentWidget()->objectName() : QString();
                auto *list = manager->findChild<QTreeWidget *>();
                const QList<QTreeWidgetItem *> albums = list->findItems("Albums", Qt::MatchExactly, FileManager::Database);
                list->setCurrentItem(albums.front());
                // The record count in the Records column is filled in by Info. With the single
                // album from addOneAlbum, it reads 1.
                click(manager, "info");
                counted = albums.front()->text(FileManager::Records);
                click(manager, "done");
            }});
            click(preferences, "fileManager");
            // Once the manager closes, the preferences must again be the active modal window, or
            // the Cancel click below would not reach them.
            QCOMPARE(QApplication::activeModalWidget(), preferences);
            click(preferences, "cancel");
        });
        QCOMPARE(over, QStringLiteral("Preferences"));
        QCOMPARE(counted, QStringLiteral("1"));
    }
};

// Builds the application object and runs every private slot of TestPrefsWindows as a test.
QTEST_MAIN(TestPrefsWindows)
#include "tst_prefs_windows.moc"
