// Windows that wait, opened through the frame as the menu opens them: the
// CDDB wizard waiting for DiscTalk, the playlist list waiting for its form,
// the playlist form waiting for its chart pass. Whatever a person does to
// close them meanwhile (the close box, the system menu, Cancel, Esc, the
// frame's Exit), nothing they work on goes while they wait; a close is
// refused with a status text, and Exit closes them once the wait has ended:
// a called form is brought forward for the person to finish, so nothing typed
// is lost, and nothing is written to the records of a window it cancelled.
#include "catalogue/albumwizards.h"
#include "catalogue/cataloguewindows.h"
#include "catalogue/tracklist.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "disc/addwizardwindow.h"
#include "frame/mainframe.h"
#include "playlists/playlistentries.h"
#include "playlists/playlistwindows.h"
#include "playliststeps.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "ui/processwindow.h"
#include "virtualdisc.h"
#include "windowsteps.h"

#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// What a person does to close a window; "exit" is the frame's File > Exit.
void tryToClose(MainFrame &frame, QMdiSubWindow &child, const QString &how)
{
    if (how == QLatin1String("close box")) {
        child.close();
    } else if (how == QLatin1String("system menu")) {
        for (QAction *a : child.systemMenu()->actions())
            if (a->text().remove('&') == QLatin1String("Close"))
                a->trigger();
    } else if (how == QLatin1String("Esc")) {
        QTest::keyClick(child.widget(), Qt::Key_Escape);
    } else if (how == QLatin1String("Cancel")) {
        if (auto *cancel = child.widget()->findChild<QPushButton *>("cancel"))
            QTest::mouseClick(cancel, Qt::LeftButton);
    } else if (how == QLatin1String("exit")) {
        frame.action("&File", "E&xit")->trigger();
    }
    // A window closed meanwhile would be deleted here, under the code that waits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeKinds(bool withButtons)
{
    QTest::addColumn<QString>("how");
    QStringList kinds{"close box", "system menu", "exit"};
    if (withButtons)
        kinds << "Cancel" << "Esc";
    for (const QString &how : kinds)
        QTest::newRow(qPrintable(how)) << how;
}

qint64 records(FileSet &files, FileId id)
{
    const qint64 n = files.use(id).records();
    files.release(id);
    return n;
}

QMdiSubWindow *childShowing(MainFrame &frame, QWidget *window)
{
    for (QMdiSubWindow *sub : frame.workspace()->subWindowList())
        if (sub->widget() == window)
            return sub;
    return nullptr;
}

// The frame's Browse > Play Lists: the list's child of the workspace.
QMdiSubWindow *openPlaylists(MainFrame &frame)
{
    frame.action("&Browse", "&Play Lists")->trigger();
    QMdiSubWindow *sub = frame.workspace()->activeSubWindow();
    return sub && qobject_cast<BrowsePlayLists *>(sub->widget()) ? sub : nullptr;
}

// An empty catalogue with the settings of a first start.
struct Catalogue {
    Catalogue() : files(dir.path()) { settings() = Settings(); }
    QTemporaryDir dir;
    FileSet files;
};

} // namespace

class TestWaitingWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        registerCatalogueWindows();
        // The album forms read the disc and look it up through what the disc windows register.
        registerDiscWindows();
        registerPlaylistWindows();
    }

    void theCddbWizardWaitingForDiscTalk_data() { closeKinds(true); }
    void theCddbWizardWaitingForDiscTalk()
    {
        QFETCH(QString, how);
        VirtualDiscCatalogue cat;
        ScriptedInteraction person;
        addMediaFormats(cat.files, {"CD"});
        addCategories(cat.files, {{1, "Rock"}});
        cat.insertDisc("TRACK 1 150\nTRACK 2 15239\nTRACK 3 29625\nLEADOUT 45763\n");
        settings().cddbAutomaticMode = true;
        MainFrame frame(cat.files);
        frame.show();
        frame.dispatch("CDDBWizard");
        auto *wizard = child<CDDBWizard>(frame);
        QVERIFY(wizard);
        const QPointer<QMdiSubWindow> sub = childShowing(frame, wizard);
        QVERIFY(sub);

        int runs = 0;
        bool inertMeanwhile = false;
        QString status;
        person.runner = [&](const QString &, const QStringList &, const QString &directory) {
            ++runs;
            // DiscTalk takes its time; the person tries to close the wizard, and presses Next again.
            QEventLoop discTalk;
            QTimer::singleShot(0, [&] {
                inertMeanwhile = !wizard->isEnabled();
                tryToClose(frame, *sub, how);
                status = frame.statusBar()->currentMessage();
                if (sub)
                    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
                discTalk.quit();
            });
            discTalk.exec();
            writeFile(directory + "/CDDB_LOG.TXT", "DTITLE=ABBA / Arrival\nTTITLE0=When I Kissed The Teacher\n"
                                                   "TTITLE1=Dancing Queen\nTTITLE2=My Love, My Life\n");
            writeProfile(directory + "/DISCTALK.INI", "CDDB", "Category", "rock");
            return 0;
        };
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        QVERIFY2(sub, "the wizard stayed while DiscTalk ran");
        QVERIFY(inertMeanwhile);
        QCOMPARE(runs, 1);
        if (how != QLatin1String("Cancel") && how != QLatin1String("Esc"))
            QVERIFY2(!status.isEmpty(), "a refused close says why");
        QCOMPARE(wizard->step(), 1);
        QCOMPARE(columnTexts(*wizard->trackList(), 2),
                 (QStringList{"When I Kissed The Teacher", "Dancing Queen", "My Love, My Life"}));
        QVERIFY(wizard->isEnabled());
        if (how != QLatin1String("exit")) {
            QVERIFY(frame.isVisible());
            return;
        }
        // Exit goes on once DiscTalk has ended: the wizard asks, and its album is cancelled,
        // nothing of it kept.
        person.answer({Yes});
        QTRY_VERIFY(!frame.isVisible());
        QCOMPARE(person.shown.last().text, QStringLiteral("Are you sure you want to cancel?"));
        QVERIFY(!sub);
        QCOMPARE(records(cat.files, FileId::Album), 0);
        QCOMPARE(records(cat.files, FileId::Cantorix), 0);
    }

    void thePlaylistListWaitingForItsForm_data() { closeKinds(false); }
    void thePlaylistListWaitingForItsForm()
    {
        QFETCH(QString, how);
        Catalogue cat;
        FileSet &files = cat.files;
        ScriptedInteraction person;
        MainFrame frame(files);
        frame.show();
        const QPointer<QMdiSubWindow> sub = openPlaylists(frame);
        QVERIFY(sub);
        auto *list = static_cast<BrowsePlayLists *>(sub->widget());
        bool checked = false;
        QTimer::singleShot(0, [&] {
            UpdatePlaylist *form = openPlaylistForm();
            QVERIFY(form);
            typeInto(*form, "PLD:PlaylistDescription", "Friday Night");
            tryToClose(frame, *sub, how);
            QVERIFY2(sub, "the list stayed while its form was open");
            QVERIFY(!list->isEnabled());
            QVERIFY(!frame.statusBar()->currentMessage().isEmpty());
            checked = true;
            if (how == QLatin1String("exit")) {
                // Exit brings the form forward and waits for the person: what was typed stays.
                QTest::qWait(300);
                QVERIFY(form->isVisible());
                QVERIFY(frame.isVisible());
            }
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(list->button("insert"), Qt::LeftButton);
        QVERIFY(checked);
        QCOMPARE(records(files, FileId::PlaylistMaster), 1);
        if (how != QLatin1String("exit")) {
            QVERIFY(sub && list->isEnabled());
            QCOMPARE(columnTexts(*list->listBox(), 0), QStringList{"Friday Night"});
            return;
        }
        QTRY_VERIFY(!frame.isVisible());
        QVERIFY(!sub);
    }

    void thePlaylistFormWaitingForItsChartPass_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the form's close box") << "form";
        QTest::newRow("the list's close box") << "close box";
        QTest::newRow("exit") << "exit";
    }
    void thePlaylistFormWaitingForItsChartPass()
    {
        QFETCH(QString, how);
        Catalogue cat;
        FileSet &files = cat.files;
        ScriptedInteraction person;
        {
            DataFile &songs = files.use(FileId::Cantorix);
            for (int id = 1; id <= 3; ++id) {
                songs.buffer().clear();
                songs.buffer().set("ID", id);
                songs.buffer().set("Title", QStringLiteral("Song %1").arg(id));
                QCOMPARE(songs.add(), int(NoError));
            }
            files.release(FileId::Cantorix);
            DataFile &master = files.use(FileId::PlaylistMaster);
            master.buffer().clear();
            master.buffer().set("PLD:PlaylistID", 1);
            master.buffer().set("PLD:PlaylistDescription", "Friday Night");
            QCOMPARE(master.add(), int(NoError));
            files.release(FileId::PlaylistMaster);
            for (qint64 id : {1, 2, 3})
                QVERIFY(addSongToPlaylist(files, 1, id));
        }
        MainFrame frame(files);
        frame.show();
        const QPointer<QMdiSubWindow> sub = openPlaylists(frame);
        QVERIFY(sub);
        auto *list = static_cast<BrowsePlayLists *>(sub->widget());
        list->listBox()->setCurrentItem(list->listBox()->topLevelItem(0));
        bool passSeen = false;
        QPointer<UpdatePlaylist> form;
        QTimer::singleShot(0, [&] {
            form = openPlaylistForm();
            QVERIFY(form);
            person.answer({OK});
            onModals({[&](QWidget *modal) {
                QVERIFY(qobject_cast<ProcessWindow *>(modal));
                passSeen = true;
                if (how == QLatin1String("form"))
                    form->close();
                else
                    tryToClose(frame, *sub, how);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QVERIFY2(form && form->isVisible(), "the form stayed while its pass ran");
                QVERIFY2(sub, "the list stayed while its form's pass ran");
            }});
            QTest::mouseClick(form->findChild<QPushButton *>("chart"), Qt::LeftButton);
            // On Exit the pass was cancelled; the form is left for the person, who cancels it.
            QTest::mouseClick(how == QLatin1String("exit") ? form->cancelButton() : form->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(list->button("change"), Qt::LeftButton);
        QVERIFY(passSeen);
        if (how != QLatin1String("exit")) {
            QVERIFY(sub && list->isEnabled());
            QVERIFY(frame.isVisible());
            return;
        }
        QTRY_VERIFY(!frame.isVisible());
        QVERIFY(!sub);
        // The playlist the cancelled form showed keeps its entries.
        QCOMPARE(records(files, FileId::PlaylistMaster), 1);
        QCOMPARE(readPlaylistEntries(files, 1).entries.size(), size_t(3));
    }
};

QTEST_MAIN(TestWaitingWindows)
#include "tst_waiting_windows.moc"
