// The report procedure as a collector meets it: "Songs by Artist" from
// Reports ▸ Songs ▸ By Artist and from the song list's Print, through the
// Report Criteria window, the progress window and the preview, saved as PDF
// and read back as a reader of the page sees it; printing, the empty notes,
// the custom font, and cancelling part-way.
#include "catalogue/browsesongs.h"
#include "catalogue/cataloguewindows.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/mainframe.h"
#include "pdftext.h"
#include "print/pagelist.h"
#include "reports/reportchoices.h"
#include "reports/reportcriteria.h"
#include "reports/reportpreview.h"
#include "reports/reportprocedure.h"
#include "reports/reportprogress.h"
#include "reports/reportwindows.h"
#include "reports/songreports.h"
#include "scriptedinteraction.h"
#include "scriptedprinter.h"
#include "session/fileset.h"
#include "windowsteps.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Exercises the Songs by Artist report end to end and in parts. The Catalogue fixture writes a
// temporary data folder with fixed settings, one category and seven songs. Most tests open that
// folder in a MainFrame, answer the Report Criteria window through criteria and choose, and wait
// in runFromMenu until the progress window is gone. Results are checked by saving the preview as
// PDF and reading its text, by the scripted printer's jobs, and by the messages the scripted
// person was shown. Other tests drive ReportProcedure directly with decide, start, tick, cancel
// and finishReading, in that order, as the progress window does.
struct Song {
    const char *artist, *title;
    int track = 0;
    int skips = 0, doNotPlay = 0;
};

// The first three songs print in every full run. standardListPreviewedAndSaved expects the last
// four to be left out: Cher has a skip count, Dido is marked not to play, and Beck and Blur have
// neither set.
const Song Songs[] = {
    {"Beatles, The", "Hey Jude", 7},
    {"bee gees", "Stayin' Alive"},
    {"Abba", "Waterloo", 3},
    {"Beck (*)", "Loser"},
    {"Blur", "Song 2 (Skips)"},
    {"Cher", "Believe", 0, 1},
    {"Dido", "Thank You", 0, 0, 1},
};

struct Catalogue {
    // files is built on dir's path, which works only because dir is declared before files.
    Catalogue() : files(dir.path())
    {
        // settings() and reportChoices() are shared by every test, so both are reset before the
        // fixture writes anything.
        settings() = Settings();
        // The frame reads the settings from the file when it opens.
        const QString prefs = profilePath(dir.path(), settingsfile::Preferences);
        // The same two values go both into the preferences file and into the settings held in
        // memory.
        writeProfile(prefs, "Settings", "DateFormat", "d2");
        writeProfile(prefs, "Settings", "UDKPrompt", "Label");
        settings().dateFormat = QStringLiteral("d2");
        settings().udkPrompt = QStringLiteral("Label");
        reportChoices() = ReportChoices();
        addOneAlbum(files);
        DataFile &categories = files.use(FileId::Categories);
        // The record buffer is cleared before each add, so no field of an earlier row leaks into
        // the new one.
        categories.buffer().clear();
        categories.buffer().set("CAT:CategoryID", 1);
        categories.buffer().set("CAT:Category", "Rock");
        categories.add();
        files.release(FileId::Categories);
        DataFile &songs = files.use(FileId::Cantorix);
        int id = 0;
        for (const Song &s : Songs) {
            Record &r = songs.buffer();
            r.clear();
            r.set("MUS:ID", ++id);
            r.set("MUS:Artist", QString::fromUtf8(s.artist));
            r.set("MUS:Title", QString::fromUtf8(s.title));
            r.set("MUS:Album", "Gold");
            r.set("MUS:Media", "CD");
            // The id is zero-padded to six digits: song 1 gets "000001" and song 3 "000003", both
            // of which the reports look for.
            r.set("MUS:FileNumber", QStringLiteral("%1").arg(id, 6, 10, QChar('0')));
            r.set("MUS:CategoryID", 1);
            r.set("MUS:ReleaseDate", dayNumber(1968, 8, 26));
            r.set("MUS:TrackNumber", s.track);
            r.set("MUS:Time", 22501); // 0:03:45
            r.set("MUS:UserDefinedKeyField", "Apple");
            r.set("MUS:Skips", s.skips);
            r.set("MUS:DoNotPlay", s.doNotPlay);
            songs.add();
        }
        files.release(FileId::Cantorix);
    }
    void addSongs(int count)
    {
        DataFile &songs = files.use(FileId::Cantorix);
        // stream() before the loop and flush() after it bracket the bulk add; cancelPartWay adds
        // 3000 rows this way.
        songs.stream();
        for (int n = 1; n <= count; ++n) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", 100 + n);
            // Padding to five digits makes string order follow number order, "Zed 00002" before
            // "Zed 00010", and every such name sorts after the seed artists.
            songs.buffer().set("MUS:Artist", QStringLiteral("Zed %1").arg(n, 5, 10, QChar('0')));
            songs.buffer().set("MUS:Title", QStringLiteral("Song %1").arg(n));
            songs.add();
        }
        songs.flush();
        files.release(FileId::Cantorix);
    }
    QString pdf() const { return dir.filePath(QStringLiteral("report.pdf")); }

    QTemporaryDir dir;
    FileSet files;
    ScriptedInteraction person;
    ScriptedPrinter printer;
};

using Criteria = std::function<void(ReportCriteria &)>;

// Sets the Report Criteria window as a person would and presses Ok.
std::function<void(QWidget *)> criteria(Criteria set = {})
{
    // Fails the test if the modal is not a ReportCriteria, applies set when one is given, then
    // presses Ok.
    return [set](QWidget *modal) {
        auto *window = qobject_cast<ReportCriteria *>(modal);
        QVERIFY(window);
        if (set)
            set(*window);
        QTest::mouseClick(window->findChild<QPushButton *>("ok"), Qt::LeftButton);
    };
}

Criteria choose(bool brief, bool preview, const QString &selection = QString(), bool customFont = false)
{
    return [=](ReportCriteria &w) {
        w.findChild<QRadioButton *>(brief ? "brief" : "standard")->click();
        // click() toggles a check box, so each box is clicked only when its state differs from the
        // one wanted.
        if (w.findChild<QCheckBox *>("preview")->isChecked() != preview)
            w.findChild<QCheckBox *>("preview")->click();
        if (w.findChild<QCheckBox *>("customFont")->isChecked() != customFont)
            w.findChild<QCheckBox *>("customFont")->click();
        // A null selection leaves the include choice as it is; an empty but non-null string still
        // picks Selected with an empty entry, as the "empty selection" row does.
        if (!selection.isNull()) {
            w.findChild<QRadioButton *>("selected")->click();
            QLineEdit *entry = w.findChild<QLineEdit *>("selection");
            // The entry is cleared first because the window can open with the selection a previous
            // report stored.
            entry->clear();
            QTest::keyClicks(entry, selection);
        }
    };
}

// Runs Songs by Artist from the menu with these criteria; the preview it opens, if any.
ReportPreview *runFromMenu(MainFrame &frame, Criteria set)
{
    // The handler is registered before the trigger, so it is waiting when the criteria window
    // opens.
    onModals({criteria(std::move(set))});
    frame.action("&Reports/&Songs", "By &Artist")->trigger();
    // The report has ended when its session is gone: nothing of it stays but a preview.
    QTest::qWait(0);
    // Waits up to 10000 ms for the progress window to close; on a timeout, or when the report
    // ended without a preview, the result is null.
    if (!QTest::qWaitFor([&frame] { return !child<ReportProgress>(frame); }, 10000))
        return nullptr;
    return child<ReportPreview>(frame);
}

// The preview saved through File ▸ Save as PDF..., as pdftotext reads it.
QString savedText(Catalogue &cat, ReportPreview &preview)
{
    // The queued path answers the save dialog that the action opens.
    cat.person.paths.enqueue(cat.pdf());
    actionNamed(preview, QStringLiteral("Save as PDF..."))->trigger();
    return pdfText(cat.pdf());
}

QString today()
{
    const QDate d = QDate::currentDate();
    // Today's day number formatted with the "@d4" picture, for matching against the saved text.
    return formatValue(QStringLiteral("@d4"), dayNumber(d.year(), d.month(), d.day()));
}

// The messages shown, as "title: text".
QStringList shownTexts(const ScriptedInteraction &person)
{
    QStringList out;
    for (const ShownMessage &m : person.shown)
        out << m.title + QStringLiteral(": ") + m.text;
    return out;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A text wider than its column ends with a whole letter, short of the column's edge; one that
    // fits is drawn whole. pdftotext reads every letter drawn, half-hidden ones too.
    void aTextWiderThanItsColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width"); // thousandths of an inch
        QTest::newRow("a medium") << "Cassette (Dolby)" << 900;
        QTest::newRow("accents") << QString::fromUtf8("Électro Björk Ærø") << 1000;
        QTest::newRow("a dot leader") << QString(200, '.') << 1500;
        QTest::newRow("one that fits") << "CD" << 900;
    }
    void aTextWiderThanItsColumn()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QTemporaryDir dir;
        PageList pages;
        const int font = pages.font({QStringLiteral("Arial"), 10, {}, 0});
        pages.newPage();
        const int left = 1000;
        // The text under test starts at x 1000, and "Next" starts exactly where its column ends.
        pages.text(QRect(left, 1000, width, 200), font, Align::Left, text);
        pages.text(QRect(left + width, 1000, 2000, 200), font, Align::Left, QStringLiteral("Next"));
        const QString pdf = dir.filePath("columns.pdf");
        QString error;
        QVERIFY2(savePdf(pages, pdf, error), qPrintable(error));
        QString drawn;
        // Converts thousandths of an inch to PDF points at 72 per inch: left 1000 and width 900
        // give 1900 * 72 / 1000 = 136.8.
        const double edge = (left + width) * 72.0 / 1000;
        for (const PdfWord &w : pdfWords(pdf)) {
            // "Next" starts on the edge, so it is kept out of both the check and the rebuilt text.
            if (w.text == QLatin1String("Next"))
                continue;
            // Words are joined with single blanks, so a text that has blanks, such as the accents
            // row, can still match as a prefix.
            drawn += (drawn.isEmpty() ? "" : " ") + w.text;
            QVERIFY2(w.right < edge, qPrintable(QStringLiteral("%1 ends at %2, the column at %3").arg(w.text).arg(w.right).arg(edge)));
        }
        // What is drawn must be a non-empty start of the text: it may be cut short, but never
        // altered.
        QVERIFY2(text.startsWith(drawn) && !drawn.isEmpty(), qPrintable(drawn));
        // Texts of up to two characters, the "CD" row, fit their column and must be drawn whole.
        if (text.size() <= 2)
            QCOMPARE(drawn, text);
    }

    void initTestCase()
    {
        // Both registrations run once, before any test slot.
        registerCatalogueWindows();
        registerReportWindows();
    }

    void standardListPreviewedAndSaved()
    {
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        ReportPreview *preview = runFromMenu(frame, choose(false, true));
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Report Preview"));
        QCOMPARE(preview->pageText(), QStringLiteral("Page 1 of 1"));
        const QString text = savedText(cat, *preview);
        for (const char *seen : {"Songs by Artist", "Artist", "Title", "Album", "Media", "Category", "File Number",
                                 "Release Date", "Track", "Chart", "Beatles, The", "Hey Jude", "bee gees",
                                 "Stayin' Alive", "Abba", "Waterloo", "Rock", "000001", "08/26/1968", "Page 1"})
            QVERIFY2(text.contains(QLatin1String(seen)), seen);
        // The run date appears on the page in the same picture as today().
        QVERIFY2(text.contains(today()), qPrintable(text));
        // Songs not to be played are left out.
        for (const char *left : {"Loser", "Song 2", "Believe", "Thank You"})
            QVERIFY2(!text.contains(QLatin1String(left)), left);
        // In artist order: Abba, Beatles, bee gees.
        QVERIFY(text.indexOf("Waterloo") < text.indexOf("Hey Jude"));
        QVERIFY(text.indexOf("Hey Jude") < text.indexOf("Stayin"));
        QVERIFY(cat.person.shown.isEmpty());
        // Exit closes the preview without printing.
        actionNamed(*preview, QStringLiteral("E&xit"))->trigger();
        // QTRY_VERIFY polls, since the preview may close only after the action returns.
        QTRY_VERIFY(!child<ReportPreview>(frame));
        // No print job shows that Exit never printed.
        QVERIFY(cat.printer.jobs.isEmpty());
    }

    void selection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("left");
        // "be" matches "Beatles, The" and "bee gees" regardless of case, so Abba's "Waterloo" is
        // left out.
        QTest::newRow("be") << "be" << QStringList{"Hey Jude", "Stayin"} << QStringList{"Waterloo"};
        // The trailing blank is part of the prefix: "BEE " matches "bee gees" but not "Beatles,
        // The".
        QTest::newRow("BEE with a blank") << "BEE " << QStringList{"Stayin"} << QStringList{"Waterloo", "Hey Jude"};
        QTest::newRow("empty selection") << "" << QStringList{"Hey Jude", "Stayin", "Waterloo"} << QStringList{};
    }
    void selection()
    {
        QFETCH(QString, selection);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, left);
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        ReportPreview *preview = runFromMenu(frame, choose(false, true, selection));
        QVERIFY(preview);
        const QString text = savedText(cat, *preview);
        for (const QString &p : printed)
            QVERIFY2(text.contains(p), qPrintable(p));
        for (const QString &l : left)
            QVERIFY2(!text.contains(l), qPrintable(l));
        // The choices stay for the next report.
        QCOMPARE(reportChoices().include, QStringLiteral("Selected"));
        QCOMPARE(reportChoices().selection, selection);
    }

    void briefRunsOnlyTheBriefList()
    {
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        ReportPreview *preview = runFromMenu(frame, choose(true, true));
        QVERIFY(preview);
        const QString text = savedText(cat, *preview);
        // Brief columns: "Label" is the udkPrompt set by the fixture, followed by the time, the
        // user field "Apple" and the zero-padded file number.
        for (const char *seen : {"Songs by Artist", "Trk", "Label", "Time", "0:03:45", "Apple", "000003"})
            QVERIFY2(text.contains(QLatin1String(seen)), seen);
        // The standard list's second line is not there: one report, one line a song.
        QVERIFY(!text.contains("Release Date"));
        QVERIFY(!text.contains("08/26/1968"));
        QVERIFY(!text.contains("Rock"));
    }

    void nothingToShow_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("note");
        QTest::newRow("preview") << true << "NOTE...: Nothing to Preview.";
        QTest::newRow("print") << false << "NOTE...: Nothing to Print.";
    }
    void nothingToShow()
    {
        QFETCH(bool, preview);
        QFETCH(QString, note);
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        // Only the excluded songs start with "b" or "c" after Beatles and bee gees: none starts with "ch" and plays.
        QVERIFY(!runFromMenu(frame, choose(false, preview, QStringLiteral("ch"))));
        // Only the note is shown, under the title "NOTE..." and worded for preview or print by the
        // row.
        QCOMPARE(shownTexts(cat.person), QStringList{note});
        QVERIFY(cat.printer.jobs.isEmpty());
    }

    void printsStraightToThePrinter()
    {
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        // With preview off, the report goes straight to the printer and no preview remains.
        QVERIFY(!runFromMenu(frame, choose(false, false)));
        QCOMPARE(cat.printer.jobs.size(), 1);
        QCOMPARE(cat.printer.jobs[0].copies, 1);
        QString error;
        // The job's pages are saved as PDF to check what was printed.
        QVERIFY(savePdf(cat.printer.jobs[0].pages, cat.pdf(), error));
        QVERIFY(pdfText(cat.pdf()).contains("Hey Jude"));
        QVERIFY(cat.person.shown.isEmpty());
        // Printing never asks for copies: no print dialog came up.
        QVERIFY(cat.printer.presets.isEmpty());
    }

    void noPrinterOffersThePreview_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::newRow("preview instead") << Yes;
        QTest::newRow("declined") << No;
    }
    void noPrinterOffersThePreview()
    {
        QFETCH(Button, answer);
        Catalogue cat;
        // Without a printer the report offers a preview instead, and the scripted answer decides.
        cat.printer.isInstalled = false;
        cat.person.answer({answer});
        MainFrame frame(cat.files);
        frame.show();
        ReportPreview *preview = runFromMenu(frame, choose(false, false));
        QCOMPARE(shownTexts(cat.person), QStringList{"Print: No printer is installed.||Preview the report instead?"});
        // Yes opens the preview; No ends with nothing open.
        QCOMPARE(preview != nullptr, answer == Yes);
        if (!preview)
            return;
        // Print in the preview says the same and stays.
        actionNamed(*preview, QStringLiteral("&Print"))->trigger();
        // The preview's own Print shows only the printer line, without the offer.
        QCOMPARE(cat.person.shown.last().text, QStringLiteral("No printer is installed."));
        QVERIFY(child<ReportPreview>(frame));
        QVERIFY(cat.printer.jobs.isEmpty());
    }

    // Print in the preview asks for the printer and the copies, starting at one copy for every
    // report whatever the report before it printed; cancelling it keeps the preview.
    void printFromThePreview_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("copies");
        QTest::newRow("one copy as it starts") << 0 << 1;
        QTest::newRow("three copies") << 3 << 3;
        QTest::newRow("dialog cancelled") << -1 << 0;
    }
    void printFromThePreview()
    {
        QFETCH(int, chosen);
        QFETCH(int, copies);
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        // Two reports in a row show that the second also starts at one copy, even after the first
        // printed three.
        for (int report = 0; report < 2; ++report) {
            // By the rows, 0 leaves the preset of one copy, 3 picks three copies, and -1 cancels
            // the dialog.
            cat.printer.chosenCopies = chosen;
            ReportPreview *preview = runFromMenu(frame, choose(false, true));
            QVERIFY(preview);
            actionNamed(*preview, QStringLiteral("&Print"))->trigger();
            // presets holds the copy count the dialog opened with; clearing it lets the second
            // report's check see only its own.
            QCOMPARE(cat.printer.presets, QList<int>{1});
            cat.printer.presets.clear();
            if (copies == 0) {
                // The short wait gives the preview time to close before the test checks that it
                // stayed.
                QTest::qWait(50);
                QCOMPARE(child<ReportPreview>(frame), preview);
                QVERIFY(cat.printer.jobs.isEmpty());
                cat.printer.chosenCopies = 0;
                actionNamed(*preview, QStringLiteral("E&xit"))->trigger();
                QTRY_VERIFY(!child<ReportPreview>(frame));
                continue;
            }
            // A completed print closes the preview, and jobs gains one entry per report.
            QTRY_VERIFY(!child<ReportPreview>(frame));
            QCOMPARE(cat.printer.jobs.size(), report + 1);
            QCOMPARE(cat.printer.jobs[report].copies, copies);
            // The seed songs fill a single page.
            QCOMPARE(cat.printer.jobs[report].pages.count(), 1);
        }
        QVERIFY(cat.person.shown.isEmpty());
    }

    // A job that fails leaves the preview open, saying why, for another try once the printer
    // is there.
    void aFailedPrintKeepsThePreview()
    {
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        ReportPreview *preview = runFromMenu(frame, choose(false, true));
        QVERIFY(preview);
        // A failure set on the scripted printer makes the next job fail with that text.
        cat.printer.failure = QStringLiteral("the printer \"Office\" could not start the job");
        actionNamed(*preview, QStringLiteral("&Print"))->trigger();
        // The reason is wrapped as "The report could not be printed: ...." under the title Print.
        QCOMPARE(shownTexts(cat.person),
                 QStringList{"Print: The report could not be printed: the printer \"Office\" could not start the job."});
        QTest::qWait(50);
        QCOMPARE(child<ReportPreview>(frame), preview);
        // Clearing the failure lets the second Print succeed from the same preview without another
        // message.
        cat.printer.failure.clear();
        actionNamed(*preview, QStringLiteral("&Print"))->trigger();
        QTRY_VERIFY(!child<ReportPreview>(frame));
        QCOMPARE(cat.printer.jobs.size(), 1);
        QCOMPARE(cat.person.shown.size(), 1);
    }

    void customFont()
    {
        Catalogue cat;
        FontChoice serif;
        serif.face = QStringLiteral("Liberation Serif");
        serif.pointSize = 9;
        serif.weight = 700;
        // The scripted font dialog returns this choice when the custom font box asks for one.
        cat.person.fonts.enqueue(serif);
        MainFrame frame(cat.files);
        frame.show();
        ReportPreview *preview = runFromMenu(frame, choose(false, true, QString(), true));
        QVERIFY(preview);
        QCOMPARE(cat.person.fontDialogs, QStringList{"Select Custom Font for Report"});
        // Preset with the designed font when none is stored.
        QCOMPARE(cat.person.shownFonts[0].face, QStringLiteral("Arial"));
        QCOMPARE(cat.person.shownFonts[0].pointSize, 8);
        const QString prefs = profilePath(cat.dir.path(), settingsfile::Preferences);
        // The choice is stored in the Fonts section under the report's key, with the weight
        // written as a number.
        QCOMPARE(readProfile(prefs, "Fonts", "FontNamePrintMUS:SongsByArtist"), QStringLiteral("Liberation Serif"));
        QCOMPARE(readProfile(prefs, "Fonts", "FontSizePrintMUS:SongsByArtist"), QStringLiteral("9"));
        QCOMPARE(readProfile(prefs, "Fonts", "FontStylePrintMUS:SongsByArtist"), QStringLiteral("700"));
        savedText(cat, *preview);
        const QString fonts = pdfFonts(cat.pdf());
        QVERIFY2(fonts.contains("LiberationSerif-Bold"), qPrintable(fonts));
        // Only the bold serif face is listed in the PDF, and none of the sans family.
        QVERIFY2(!fonts.contains("LiberationSans"), qPrintable(fonts));
    }

    void criteriaWindow()
    {
        Catalogue cat;
        reportChoices().include = QStringLiteral("Selected");
        reportChoices().selection = QStringLiteral("be");
        // The window is built without a frame; the second argument fills the prompt, "Select
        // artists that start with:".
        ReportCriteria window(cat.dir.path(), QStringLiteral("artists"));
        QCOMPARE(window.findChild<QLabel *>("prompt")->text(), QStringLiteral("Select artists that start with:"));
        QLineEdit *entry = window.findChild<QLineEdit *>("selection");
        // include was preset to Selected, so the entry starts enabled; choosing All disables it.
        QVERIFY(entry->isEnabled());
        QCOMPARE(entry->maxLength(), 30);
        window.findChild<QRadioButton *>("all")->click();
        QVERIFY(!entry->isEnabled());
        window.findChild<QRadioButton *>("brief")->click();
        QTest::mouseClick(window.findChild<QPushButton *>("cancel"), Qt::LeftButton);
        // What the window showed stays, after Cancel as well.
        QCOMPARE(reportChoices().style, QStringLiteral("Brief"));
        QCOMPARE(reportChoices().include, QStringLiteral("All"));
        // Closing the window stores its geometry in the positions profile, under one of these two
        // keys.
        QVERIFY(!readProfile(profilePath(cat.dir.path(), settingsfile::Positions), "ReportCriteria", "Width").isEmpty()
                || !readProfile(profilePath(cat.dir.path(), settingsfile::Positions), "ReportCriteria", "X").isEmpty());
    }

    void cancelFromTheCriteriaEndsTheReport()
    {
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        onModals({[](QWidget *modal) { QTest::mouseClick(modal->findChild<QPushButton *>("cancel"), Qt::LeftButton); }});
        frame.action("&Reports/&Songs", "By &Artist")->trigger();
        QTest::qWait(50);
        // Nothing follows a cancelled criteria window: no progress window, no preview and no
        // message.
        QVERIFY(!child<ReportProgress>(frame));
        QVERIFY(!child<ReportPreview>(frame));
        QVERIFY(cat.person.shown.isEmpty());
    }

    void songListPrintsTheArtistTab()
    {
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&Browse", "&Songs")->trigger();
        auto *list = child<BrowseSongs>(frame);
        QVERIFY(list);
        // Print is disabled on the second tab and enabled on the first, the artist tab.
        list->tabs()->setCurrentIndex(1);
        QVERIFY(!list->button("print")->isEnabled());
        list->tabs()->setCurrentIndex(0);
        QVERIFY(list->button("print")->isEnabled());
        onModals({criteria(choose(false, true))});
        QTest::mouseClick(list->button("print"), Qt::LeftButton);
        // The preview opens after the click returns, so QTRY_VERIFY polls for it.
        QTRY_VERIFY(child<ReportPreview>(frame));
        // The list stays usable beside the preview.
        QVERIFY(list->isEnabled());
        QVERIFY(savedText(cat, *child<ReportPreview>(frame)).contains("Hey Jude"));
    }

    // The procedure as the progress window drives it, tick by tick.
    void cancelPartWay_data()
    {
        QTest::addColumn<QList<Button>>("answers");
        QTest::addColumn<bool>("previewed");
        QTest::newRow("no: goes on") << QList<Button>{No} << true;
        QTest::newRow("yes, then preview what there is") << QList<Button>{Yes, Yes} << true;
        QTest::newRow("yes, then no preview") << QList<Button>{Yes, No} << false;
    }
    void cancelPartWay()
    {
        QFETCH(QList<Button>, answers);
        QFETCH(bool, previewed);
        Catalogue cat;
        // 3000 extra songs keep the first tick short of 100 percent.
        cat.addSongs(3000);
        cat.person.answers.append(answers);
        const auto report = songsByArtist();
        ReportProcedure procedure(cat.files, *report);
        // decide is given a callback that answers true to every string it is passed, and it must
        // succeed before start.
        QVERIFY(procedure.decide([](const QString &) { return true; }));
        QVERIFY(procedure.start());
        QVERIFY(procedure.tick());
        const int read = procedure.percent();
        QVERIFY(read < 100);
        // cancel asks whether to stop: a first answer of Yes ends the run and returns true, while
        // No lets it go on.
        const bool ended = procedure.cancel();
        QCOMPARE(ended, answers.first() == Yes);
        if (!ended)
            while (procedure.tick()) {
            }
        // finishReading returns whether a preview follows: after an ended run the second answer
        // decides, and the run that went on previews.
        QCOMPARE(procedure.finishReading(), previewed);
        QCOMPARE(procedure.response(), ended ? Response::Cancelled : Response::Completed);
        if (ended && previewed)
            QVERIFY(procedure.pages().count() < 3000 / 25);
        // One message is shown per scripted answer: one when the run went on, two when it was
        // cancelled.
        QVERIFY(cat.person.shown.size() == answers.size());
    }

    void ignoreGoesOnOneSongATick()
    {
        Catalogue cat;
        cat.addSongs(3000);
        // Yes to stopping, then Ignore to the preview question, makes cancel return false and lets
        // reading go on.
        cat.person.answer({Yes, Ignore});
        const auto report = songsByArtist();
        ReportProcedure procedure(cat.files, *report);
        QVERIFY(procedure.decide([](const QString &) { return true; }));
        QVERIFY(procedure.start());
        QVERIFY(procedure.tick());
        QVERIFY(!procedure.cancel());
        QCOMPARE(cat.person.shown.size(), 2);
        QCOMPARE(cat.person.shown[1].text, QStringLiteral("Report Cancellation Requested!||Preview Report generated so far?"));
        const auto songsLaidOut = [&] {
            int count = 0;
            for (int p = 0; p < procedure.pages().count(); ++p)
                count += int(procedure.pages().texts(p).filter(QRegularExpression("^Song \\d+$")).size());
            return count;
        };
        const int before = songsLaidOut();
        QVERIFY(procedure.tick());
        // After Ignore, each tick lays out exactly one more song.
        QCOMPARE(songsLaidOut(), before + 1);
        QVERIFY(procedure.tick());
        QCOMPARE(songsLaidOut(), before + 2);
    }

    // A report with a query, as a report description names one: asked first or not, the wizard's
    // filter restricts what is read; no answer, a closed wizard or a filter the view refuses
    // leave every record.
    void queryHook_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<Button>>("answers");
        QTest::addColumn<QString>("filter"); // "-": the wizard closed without a response
        QTest::addColumn<bool>("wizardOpened");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"Hey Jude", "Stayin' Alive", "Waterloo"};
        const QString question = QStringLiteral("Would you like to apply a query to this report?");
        // Query kinds pass through the data table as ints and are cast back in queryHook.
        const int askFirst = int(ReportQuery::AskFirst), wizard = int(ReportQuery::Wizard);
        QTest::newRow("asked first: yes") << askFirst << QList<Button>{Yes} << "MUS:Title BEGINS WITH 'hey'" << true
                                          << QStringList{"Hey Jude"} << QStringList{question};
        QTest::newRow("asked first: no") << askFirst << QList<Button>{No} << "MUS:Title BEGINS WITH 'hey'" << false
                                         << all << QStringList{question};
        QTest::newRow("the wizard at once") << wizard << QList<Button>{} << "MUS:Artist BEGINS WITH 'ab'" << true
                                            << QStringList{"Waterloo"} << QStringList{};
        QTest::newRow("a field of the album") << wizard << QList<Button>{} << "ALB:Album = 'Gold'" << true
                                              << QStringList{"Hey Jude"} << QStringList{};
        // The "-" filter makes the wizard callback return no value, as a closed wizard does.
        QTest::newRow("the wizard closed") << wizard << QList<Button>{} << "-" << true << all << QStringList{};
        QTest::newRow("a filter the view refuses")
            << wizard << QList<Button>{} << "MUS:Nothing = 1" << true << all << QStringList{"View Open Error"};
        QTest::newRow("a report without a query") << int(ReportQuery::None) << QList<Button>{} << "MUS:ID = 1" << false
                                                  << all << QStringList{};
    }
    void queryHook()
    {
        QFETCH(int, kind);
        QFETCH(QList<Button>, answers);
        QFETCH(QString, filter);
        QFETCH(bool, wizardOpened);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, shown);
        Catalogue cat;
        // "Hey Jude" is on the album "Gold".
        DataFile &songs = cat.files.use(FileId::Cantorix);
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", 1);
        // The key read must find song 1 before put rewrites it with an album id.
        QCOMPARE(songs.get(songs.def().keyIndex("KeyID")), int(NoError));
        // Only "Hey Jude" gets album id 1, so the album filter picks that song alone.
        songs.buffer().set("MUS:AlbumID", 1);
        QCOMPARE(songs.put(), int(NoError));
        cat.files.release(FileId::Cantorix);
        cat.person.answers.append(answers);

        auto report = std::make_shared<ReportDescription>(*songsByArtist());
        report->query = ReportQuery(kind);
        // Fields are separated by U+00A6; the callback keeps the first section, giving "SONGS:
        // Title" in opened.
        report->queryFields = QStringLiteral("Title\u00A60\u00A6MUS:Title\u00A6@s50\u00A650\u00A61\u00A61\u00A6\u00A6\u00A6");
        report->queryGroup = QStringLiteral("SONGS");
        report->queryFiles = {FileId::Album};
        QStringList opened;
        // Records the group and first field the wizard is opened with, and answers with the row's
        // filter, or with no value for "-".
        const ReportProcedure::QueryWindow wizardWindow = [&](const QString &fields, const QString &group) {
            opened << group + ": " + fields.section(QChar(0xA6), 0, 0);
            return filter == "-" ? std::nullopt : std::optional<QString>(filter);
        };
        ReportProcedure procedure(cat.files, *report);
        // decide takes the wizard callback as its second argument; both the question and the
        // wizard come here, before start.
        QVERIFY(procedure.decide([](const QString &) { return true; }, wizardWindow));
        QCOMPARE(opened, wizardOpened ? QStringList{"SONGS: Title"} : QStringList{});
        QVERIFY(procedure.start());
        while (procedure.tick()) {
        }
        QVERIFY(procedure.finishReading());
        QStringList texts;
        for (int p = 0; p < procedure.pages().count(); ++p)
            texts << procedure.pages().texts(p);
        QStringList seen;
        // Titles are checked in a fixed order, so seen can be compared to printed as a list.
        for (const QString title : {"Hey Jude", "Stayin' Alive", "Waterloo"})
            if (texts.contains(title))
                seen << title;
        QCOMPARE(seen, printed);
        QStringList titles;
        for (const ShownMessage &m : cat.person.shown)
            titles << (m.title == "Query Wizard" ? m.text : m.title);
        QCOMPARE(titles, shown);
    }

    void displayStringsFromTheIniFile()
    {
        Catalogue cat;
        const QString ini = QDir(cat.dir.path()).filePath("CRXRPTS.INI");
        // CRXRPTS.INI in the data folder overrides two strings, and the "|" in a value is kept as
        // written.
        writeProfile(ini, "DISPLAY STRINGS 2.0", "NothingToPrvwText", "Nichts|zu zeigen.");
        writeProfile(ini, "DISPLAY STRINGS 2.0", "ProgWinTitlePrvw", "Bericht");
        const ReportStrings strings = readReportStrings(cat.dir.path());
        QCOMPARE(strings.nothingToPreviewText, QStringLiteral("Nichts|zu zeigen."));
        QCOMPARE(strings.progressTitlePreview, QStringLiteral("Bericht"));
        // A key absent from the file keeps its built-in text.
        QCOMPARE(strings.nothingToPrintText, QStringLiteral("Nothing to Print."));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
