// The tip of the day's order (the last one shown, going round, gaps), its
// closing writes, an empty tips file, the tips of a first start, and the about
// box leading to "Compile Information", through the frame's Help menu.
#include "cataloguefill.h"
#include "data/buildinfo.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/firstrun.h"
#include "frame/launchers.h"
#include "frame/mainframe.h"
#include "prefs/helpwindows.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "windowsteps.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Tests for the tip windows and the about box, each building a fresh catalogue in a temporary
// directory through Catalogue, whose constructor also resets the global settings so that no test
// sees another test's choices. Tips are written as records into the tips data file, which is taken
// with use and handed back with release before any window reads it. A modal window is driven by a
// handler queued with onModals before the action that opens it, because the modal blocks until it
// is closed. Results are checked in the data file and in the preferences profile read back from
// disk.
struct Catalogue {
    Catalogue() : files(dir.path()) { settings() = Settings(); }
    // Each id becomes one record with TIP:ID set to the id and TIP:Tip set to "Tip <id>". The
    // buffer is cleared first so that no field carries over from the record before. The file is
    // released at the end so that a window can take it.
    void addTips(std::initializer_list<int> ids)
    {
        DataFile &tips = files.use(FileId::CRXTips);
        for (int id : ids) {
            tips.buffer().clear();
            tips.buffer().set("TIP:ID", id);
            tips.buffer().set("TIP:Tip", QStringLiteral("Tip %1").arg(id));
            tips.add();
        }
        files.release(FileId::CRXTips);
    }
    // The preferences profile lives in the temporary directory, so its Settings keys start out
    // unset in every test.
    QString preferences() const { return profilePath(dir.path(), settingsfile::Preferences); }
    // Must stay declared before files: members are built in declaration order, and files is built
    // from dir.path().
    QTemporaryDir dir;
    FileSet files;
    ScriptedInteraction person;
};

} // namespace

class TestHelpWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt runs this once, before the first test function.
    void initTestCase() { registerHelpWindows(); }

    // Each row gives the stored tip ids, the Tip value written to the profile, the button clicks
    // (N for Next, B for Back) and every text expected, starting with the one shown when the
    // window opens. For example, with ids 1, 2 and 4 and a last shown tip of 1, the window opens
    // on Tip 2, Next skips the missing 3 to show Tip 4, and Next goes round to Tip 1.
    void tipOrder_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("lastShown");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("three tips, Tip 3: 1, then Back to 3") << QList<int>{1, 2, 3} << 3 << "BN"
                                                             << QStringList{"Tip 1", "Tip 3", "Tip 1"};
        QTest::newRow("a gap: 2, Next 4, Next 1") << QList<int>{1, 2, 4} << 1 << "NN"
                                                  << QStringList{"Tip 2", "Tip 4", "Tip 1"};
        QTest::newRow("Back over a gap") << QList<int>{1, 2, 4} << 3 << "BB" << QStringList{"Tip 1", "Tip 2", "Tip 1"};
    }
    // Fills the tips file the same way addTips does. It records the first text shown and then one
    // text after each click, and compares the whole list with the row.
    void tipOrder()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, lastShown);
        QFETCH(QString, steps);
        QFETCH(QStringList, shown);
        Catalogue cat;
        DataFile &tips = cat.files.use(FileId::CRXTips);
        for (int id : ids) {
            tips.buffer().clear();
            tips.buffer().set("TIP:ID", id);
            tips.buffer().set("TIP:Tip", QStringLiteral("Tip %1").arg(id));
            tips.add();
        }
        cat.files.release(FileId::CRXTips);
        // Settings/Tip holds the last tip shown. It is written before the window is built so that
        // the window starts from it.
        writeProfile(cat.preferences(), "Settings", "Tip", QString::number(lastShown));
        UpdateCRXTips window(cat.files);
        // start() must report success before the window has a tip to show.
        QVERIFY(window.start());
        QStringList seen{window.tipText()->text()};
        for (QChar step : steps) {
            QTest::mouseClick(window.findChild<QPushButton *>(step == 'N' ? "next" : "back"), Qt::LeftButton);
            seen << window.tipText()->text();
        }
        QCOMPARE(seen, shown);
    }

    // Tip is unset here, so the window opens on the second tip and Next moves to Tip 3. Closing
    // writes that place, and the cleared box, to both the profile and the in-memory settings.
    void closingKeepsThePlaceAndTheChoice()
    {
        Catalogue cat;
        cat.addTips({1, 2, 3});
        // Set before the window is built, so the box starts checked.
        settings().showTips = true;
        UpdateCRXTips window(cat.files);
        QVERIFY(window.start());
        QVERIFY(window.findChild<QCheckBox *>("showTips")->isChecked());
        QTest::mouseClick(window.findChild<QPushButton *>("next"), Qt::LeftButton);
        window.findChild<QCheckBox *>("showTips")->click();
        QTest::mouseClick(window.findChild<QPushButton *>("close"), Qt::LeftButton);
        QCOMPARE(readProfile(cat.preferences(), "Settings", "Tip"), QStringLiteral("3"));
        QCOMPARE(readProfile(cat.preferences(), "Settings", "ShowTips"), QStringLiteral("0"));
        QVERIFY(!settings().showTips);
    }

    // With no tips added, start() fails and there is nothing to show.
    void emptyTipsFileShowsNothing()
    {
        Catalogue cat;
        UpdateCRXTips window(cat.files);
        QVERIFY(!window.start());
    }

    // No tips are added here. Any tips in the file after show() come from the frame, and the test
    // checks that they match programTips() one for one.
    void firstStartTipsThroughTheHelpMenu()
    {
        Catalogue cat;
        addOneAlbum(cat.files);
        MainFrame frame(cat.files);
        frame.show();
        QCOMPARE(cat.files.use(FileId::CRXTips).records(), qint64(programTips().size()));
        cat.files.release(FileId::CRXTips);
        // Guards against an almost empty program list, which would let the comparison above pass
        // trivially.
        QVERIFY(programTips().size() >= 20);
        QString shown;
        // The handler reads the tip before clicking close, because the window may no longer be
        // there once the modal returns.
        onModals({[&shown](QWidget *modal) {
            auto *window = qobject_cast<UpdateCRXTips *>(modal);
            QVERIFY(window);
            QCOMPARE(window->findChild<QLabel *>("heading")->text(), QStringLiteral("Cantorix Pro Tip of the Day..."));
            shown = window->tipText()->text();
            QTest::mouseClick(window->findChild<QPushButton *>("close"), Qt::LeftButton);
        }});
        frame.action("&Help", "&Tips")->trigger();
        // Tip is 1 at first: the second tip comes first.
        QCOMPARE(shown, programTips()[1]);
    }

    // Opens the tip list by its launcher name and adds a tip through the UpdateTip form, queued
    // before Add is clicked.
    void tipMaintenance()
    {
        Catalogue cat;
        cat.addTips({1, 2});
        addOneAlbum(cat.files);
        MainFrame frame(cat.files);
        frame.show();
        launchers().run(QStringLiteral("BrowseCRXTips"), frame);
        auto *list = child<BrowseCRXTips>(frame);
        QVERIFY(list);
        QCOMPARE(list->windowTitle().left(4), QStringLiteral("Tips"));
        // Column 0 of the list shows the tip texts in id order.
        QCOMPARE(columnTexts(*list->listBox(), 0), (QStringList{"Tip 1", "Tip 2"}));
        onModals({[](QWidget *modal) {
            auto *form = qobject_cast<UpdateTip *>(modal);
            QVERIFY(form);
            auto *memo = form->findChild<QPlainTextEdit *>();
            QVERIFY(memo);
            memo->setPlainText("A new tip");
            QTest::mouseClick(form->findChild<QPushButton *>("ok"), Qt::LeftButton);
        }});
        QCOMPARE(list->button("insert")->text(), QStringLiteral("&Add"));
        QTest::mouseClick(list->button("insert"), Qt::LeftButton);
        // Fetching by key with ID 3 shows that the new record took the next id after the highest
        // one stored (2).
        DataFile &tips = cat.files.use(FileId::CRXTips);
        tips.buffer().clear();
        tips.buffer().set("TIP:ID", 3);
        QCOMPARE(tips.get(tips.def().keyIndex("TIP:KeyID")), int(NoError));
        QCOMPARE(tips.buffer().get("TIP:Tip").toString(), QStringLiteral("A new tip"));
        cat.files.release(FileId::CRXTips);
    }

    // In debug mode, Help > Tips opens the editable tip form in place of the tip window. It opens
    // on the tip that follows the stored place, and editing it updates that record.
    void tipOfTheDayInDebugModeIsTheTipForm()
    {
        Catalogue cat;
        cat.addTips({1, 2, 3});
        addOneAlbum(cat.files);
        MainFrame frame(cat.files);
        frame.show();
        // Set after the frame is built, so the mode is read when the action fires, not when the
        // frame is built.
        settings().dbgMode = true;
        bool seen = false;
        onModals({[&seen](QWidget *modal) {
            auto *form = qobject_cast<UpdateTip *>(modal);
            QVERIFY(form);
            QVERIFY(!form->findChild<QPushButton *>("back"));
            QVERIFY(!form->findChild<QPushButton *>("next"));
            QCOMPARE(form->okButton()->text(), QStringLiteral("&Ok"));
            auto *memo = form->findChild<QPlainTextEdit *>();
            QVERIFY(memo && !memo->isReadOnly());
            // Tip is unset, so the second tip is the one offered, as in the normal tip window.
            QCOMPARE(memo->toPlainText(), QStringLiteral("Tip 2"));
            memo->setPlainText("Tip 2, reworded");
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
            seen = true;
        }});
        frame.action("&Help", "&Tips")->trigger();
        QVERIFY(seen);
        DataFile &tips = cat.files.use(FileId::CRXTips);
        tips.buffer().clear();
        tips.buffer().set("TIP:ID", 2);
        QCOMPARE(tips.get(tips.def().keyIndex("TIP:KeyID")), int(NoError));
        QCOMPARE(tips.buffer().get("TIP:Tip").toString(), QStringLiteral("Tip 2, reworded"));
        // Still three records: the edit changed Tip 2 in place and added nothing.
        QCOMPARE(tips.records(), qint64(3));
        cat.files.release(FileId::CRXTips);
        // The edited tip's id is stored as the last tip shown.
        QCOMPARE(readProfile(cat.preferences(), "Settings", "Tip"), QStringLiteral("2"));
    }

    // The about box is not modal, so it is found as a child of the frame. Clicking its logo opens
    // the modal Compile Information window, whose handler collects the field texts before closing
    // it.
    void aboutLeadsToCompileInformation()
    {
        Catalogue cat;
        addOneAlbum(cat.files);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&Help", "&About")->trigger();
        auto *about = child<About>(frame);
        QVERIFY(about);
        QCOMPARE(about->findChild<QLabel *>("version")->text(), QStringLiteral("Cantorix Pro Version ") + programVersion());
        QStringList values;
        onModals({[&values](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Compile Information"));
            // The values are collected in this order, so the expected list below must follow it.
            for (const char *name : {"version", "application", "32bit"})
                values << modal->findChild<QLineEdit *>(name)->text();
            QVERIFY(!modal->findChild<QLineEdit *>("creationdate")->text().isEmpty());
            QVERIFY(modal->findChild<QLineEdit *>("creationtime")->text().contains('M'));
            QTest::mouseClick(modal->findChild<QPushButton *>("close"), Qt::LeftButton);
        }});
        QTest::mouseClick(about->findChild<QLabel *>("logo"), Qt::LeftButton);
        QCOMPARE(values, (QStringList{"Cantorix Pro Version " + programVersion(), "CRXPRO", "0"}));
        // Closing Compile Information saves its geometry under CompileDate in the positions
        // profile. Either a width or a position being present is enough.
        QVERIFY(!readProfile(profilePath(cat.dir.path(), settingsfile::Positions), "CompileDate", "Width").isEmpty()
                || !readProfile(profilePath(cat.dir.path(), settingsfile::Positions), "CompileDate", "XPosit").isEmpty());
        QTest::mouseClick(about->findChild<QPushButton *>("return"), Qt::LeftButton);
        // Polls until the about box is gone, because removing it may take longer than the click
        // itself.
        QTRY_VERIFY(!child<About>(frame));
    }
};

// Builds the application object and runs every private slot of TestHelpWindows as a test.
QTEST_MAIN(TestHelpWindows)
#include "tst_help_windows.moc"
