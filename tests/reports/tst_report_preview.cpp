// The Report Preview on page lists of a known length: the single page, the
// grid of thumbnails and its paging, the zooms, jumping, clicking a
// thumbnail, Save as PDF, and Exit and Print.
#include "pdftext.h"
#include "print/pagelist.h"
#include "reports/reportpreview.h"
#include "scriptedinteraction.h"
#include "scriptedprinter.h"
#include "windowsteps.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Drives a ReportPreview window over page lists of a known length and checks what it shows and
// does. numberedPages builds each list with one line of text per page, and Previewing owns all a
// test needs: a temporary folder, the scripted person and printer, the pages, and the preview
// shown on screen. Each test slot builds its own Previewing and works the window through its
// actions, keys, spin boxes and modal dialogs. It then reads the results back through the
// preview's page text, zoom and shown pages, or, for Save as PDF, from the text of the written
// file.
PageList numberedPages(int count)
{
    PageList pages;
    // font() registers the face and returns an int that each text() call names, so every page
    // reuses the one font.
    const int font = pages.font({QStringLiteral("Arial"), 12, {}, 0});
    for (int n = 1; n <= count; ++n) {
        // newPage comes before text, so each line lands on its own page: a count of 3 gives "Sheet
        // number 1" to "Sheet number 3", which saveAsPdf looks for.
        pages.newPage();
        pages.text(QRect(250, 250, 8000, 300), font, Align::Left, QStringLiteral("Sheet number %1").arg(n));
    }
    return pages;
}

struct Previewing {
    // Fields are built in declaration order, so dir and pages exist before the preview's
    // constructor reads them.
    explicit Previewing(int count) : pages(numberedPages(count)), preview(pages, dir.path())
    {
        preview.show();
        // The window must be exposed before sizes, scroll bars or clicks are read.
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
    }
    // The View menu is taken as the menu bar's second action, so the order of the menus matters to
    // singlePage.
    QMenu *viewMenu() { return preview.findChild<QMenuBar *>()->actions()[1]->menu(); }
    QSpinBox *spin(const char *name) { return preview.findChild<QSpinBox *>(name); }

    QTemporaryDir dir;
    ScriptedInteraction person;
    ScriptedPrinter printer;
    PageList pages;
    // Fields are torn down in reverse, so the preview goes before the pages and the folder it
    // uses; placing preview above pages or dir would hand it unbuilt members.
    ReportPreview preview;
};

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void singlePage()
    {
        Previewing p(1);
        QCOMPARE(p.preview.windowTitle(), QStringLiteral("Report Preview"));
        QCOMPARE(p.preview.pageText(), QStringLiteral("Page 1 of 1"));
        QCOMPARE(p.preview.zoomText(), QStringLiteral("No Zoom"));
        QCOMPARE(p.preview.shownPages(), QList<int>{1});
        // With one page there is nothing to page through or lay out, so the View menu and all
        // three spin boxes are disabled.
        QVERIFY(!p.viewMenu()->isEnabled());
        for (const char *name : {"page", "across", "down"})
            QVERIFY2(!p.spin(name)->isEnabled(), name);
        // One thumbnail, page-shaped, inside the window.
        const QSize cell = p.preview.drawnPageSize();
        QVERIFY(cell.width() > 100);
        // The height over the width, times 85, must round to 110, an 8.5 by 11 shape: a cell 170
        // wide and 220 high gives 220 * 8500 / 170 / 100 = 110.
        QCOMPARE(qRound(cell.height() * 8500.0 / cell.width() / 100), 110);
    }

    void sevenPagesTwoByTwo()
    {
        Previewing p(7);
        QCOMPARE(p.spin("page")->maximum(), 7);
        QCOMPARE(p.spin("page")->toolTip(), QStringLiteral("Enter a page number from 1 to 7"));
        // Two across and two down put four thumbnails on each screen, so seven pages take two
        // screens.
        p.spin("across")->setValue(2);
        p.spin("down")->setValue(2);
        QCOMPARE(p.preview.pageText(), QStringLiteral("Pages 1-4 of 7"));
        QCOMPARE(p.preview.shownPages(), (QList<int>{1, 2, 3, 4}));
        QAction *next = actionNamed(p.preview, QStringLiteral("&Next Page(s)"));
        QAction *previous = actionNamed(p.preview, QStringLiteral("&Previous Page(s)"));
        QVERIFY(!previous->isEnabled());
        // Page Down moves a whole screen of four, from pages 1-4 to 5-7, which disables Next and
        // enables Previous.
        QTest::keyClick(&p.preview, Qt::Key_PageDown);
        QCOMPARE(p.preview.pageText(), QStringLiteral("Pages 5-7 of 7"));
        // The fourth cell would be page 8: not shown.
        QCOMPARE(p.preview.shownPages(), (QList<int>{5, 6, 7}));
        QVERIFY(!next->isEnabled());
        QVERIFY(previous->isEnabled());
        QTest::keyClick(&p.preview, Qt::Key_PageUp);
        QCOMPARE(p.preview.currentPage(), 1);
    }

    void zoomTwoHundred()
    {
        Previewing p(3);
        actionNamed(p.preview, QStringLiteral("&100 Percent"))->trigger();
        const QSize full = p.preview.drawnPageSize();
        // At 100 percent the page is drawn at its real width of 8.5 inches, for example 816 pixels
        // at 96 dots per inch.
        QCOMPARE(full.width(), qRound(8.5 * p.preview.logicalDpiX()));
        actionNamed(p.preview, QStringLiteral("&200 Percent"))->trigger();
        QCOMPARE(p.preview.zoomText(), QStringLiteral("Zoom (200%)"));
        QCOMPARE(p.preview.pageText(), QStringLiteral("Page 1 of 3"));
        // 200 percent doubles both sides of the 100 percent size and still shows a single page.
        QCOMPARE(p.preview.drawnPageSize(), full * 2);
        QCOMPARE(p.preview.shownPages(), QList<int>{1});
        // Read down to the foot of page 1: Page Down shows page 2 from its top, Page Up page 1 too.
        QScrollBar *scroll = p.preview.findChild<QScrollArea *>()->verticalScrollBar();
        // A doubled page must be taller than the view, or the scroll steps below would test
        // nothing.
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        QTest::keyClick(&p.preview, Qt::Key_PageDown);
        QCOMPARE(p.preview.pageText(), QStringLiteral("Page 2 of 3"));
        // Changing the page keeps the zoom.
        QCOMPARE(p.preview.zoom(), ReportPreview::Zoom200);
        QCOMPARE(scroll->value(), 0);
        scroll->setValue(scroll->maximum());
        QTest::keyClick(&p.preview, Qt::Key_PageUp);
        QCOMPARE(p.preview.pageText(), QStringLiteral("Page 1 of 3"));
        QCOMPARE(scroll->value(), 0);
    }

    void pageSpinAndJump()
    {
        Previewing p(9);
        // QSpinBox clamps 20 to its maximum of 9, and the preview follows the clamped value.
        p.spin("page")->setValue(20);
        QCOMPARE(p.preview.currentPage(), 9);
        // onModals takes handlers for the modal windows that the next step opens; this one checks
        // that the Jump dialog starts at the current page, then picks 4 and accepts.
        onModals({[](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Jump to a Report Page"));
            auto *page = dialog->findChild<QSpinBox *>("page");
            QCOMPARE(page->value(), 9);
            page->setValue(4);
            QMetaObject::invokeMethod(dialog, "accept");
        }});
        actionNamed(p.preview, QStringLiteral("&Jump to a page"))->trigger();
        QCOMPARE(p.preview.currentPage(), 4);
        QCOMPARE(p.spin("page")->value(), 4);
    }

    void changeDisplayAndClickAThumbnail()
    {
        Previewing p(9);
        onModals({[](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Change the Report Display"));
            // The dialog's first spin box sets the count across and the second the count down; 3
            // by 2 shows six pages at once, hence "Pages 1-6 of 9".
            dialog->findChildren<QSpinBox *>()[0]->setValue(3);
            dialog->findChildren<QSpinBox *>()[1]->setValue(2);
            QMetaObject::invokeMethod(dialog, "accept");
        }});
        actionNamed(p.preview, QStringLiteral("&Change Display"))->trigger();
        QCOMPARE(p.preview.pageText(), QStringLiteral("Pages 1-6 of 9"));
        QCOMPARE(p.spin("across")->value(), 3);
        // A click on the second thumbnail shows its page as wide as the window.
        QWidget *view = p.preview.findChild<QWidget *>("pages");
        const QSize cell = p.preview.drawnPageSize();
        // x is half a cell into the second column, past the first cell and the 1 and 3 pixel
        // offsets the test allows for; y is half a cell down, inside the first row.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(1 + cell.width() + 3 + cell.width() / 2, cell.height() / 2));
        QCOMPARE(p.preview.zoom(), ReportPreview::PageWidth);
        QCOMPARE(p.preview.currentPage(), 2);
        QCOMPARE(p.preview.zoomText(), QStringLiteral("Zoom (Page Width)"));
        // A click on the zoomed page goes back to the thumbnails.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(p.preview.zoom(), ReportPreview::NoZoom);
    }

    void saveAsPdf()
    {
        Previewing p(3);
        // The path has no extension; the file is read back with ".pdf" appended.
        const QString path = p.dir.filePath("sheets");
        p.person.paths.enqueue(path);
        actionNamed(p.preview, QStringLiteral("Save as PDF..."))->trigger();
        const QString text = pdfText(path + ".pdf");
        for (int n = 1; n <= 3; ++n)
            QVERIFY(text.contains(QStringLiteral("Sheet number %1").arg(n)));
        // pdftotext ends every page with a form feed, so three feeds mean three pages.
        QCOMPARE(text.count(QChar('\f')), 3);
        // A folder that is not there: the reason, and nothing written.
        p.person.paths.enqueue(p.dir.filePath("missing/sheets.pdf"));
        actionNamed(p.preview, QStringLiteral("Save as PDF..."))->trigger();
        QCOMPARE(p.person.shown.size(), 1);
        QVERIFY(p.person.shown[0].text.startsWith("The report could not be saved as "));
    }

    // A long report is written under a progress window: its Cancel leaves the file there as it
    // was, and nothing else behind.
    void savingAsPdfCancelled()
    {
        // 400 pages make the save last long enough for its progress window to appear.
        Previewing p(400);
        const QString path = p.dir.filePath("sheets.pdf");
        {
            // A file with known bytes stands where the save goes, so the test can show that it is
            // left unchanged.
            QFile before(path);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("the copy saved last week");
        }
        p.person.paths.enqueue(path);
        bool cancelled = false;
        // The handler checks that the modal is the Save as PDF progress window and presses its
        // cancelProgress button; the cancelled flag proves the handler ran.
        onModals({[&](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Save as PDF"));
            QPushButton *cancel = modal->findChild<QPushButton *>("cancelProgress");
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            cancelled = true;
        }});
        actionNamed(p.preview, QStringLiteral("Save as PDF..."))->trigger();
        QVERIFY(cancelled);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("the copy saved last week"));
        // Only sheets.pdf is in the folder, so a cancelled save leaves no partial file or side
        // file, and no message is shown.
        QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), QStringList{"sheets.pdf"});
        QVERIFY(p.person.shown.isEmpty());
    }

    void exitAndPrint_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("print");
        QTest::newRow("exit") << "E&xit" << false;
        QTest::newRow("print") << "&Print" << true;
    }
    void exitAndPrint()
    {
        QFETCH(QString, command);
        QFETCH(bool, print);
        Previewing p(2);
        // Zooming first checks both commands from a zoomed view.
        actionNamed(p.preview, QStringLiteral("&200 Percent"))->trigger();
        actionNamed(p.preview, command)->trigger();
        QVERIFY(!p.preview.isVisible());
        // Both commands hide the preview; only Print sets printRequested.
        QCOMPARE(p.preview.printRequested(), print);
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
