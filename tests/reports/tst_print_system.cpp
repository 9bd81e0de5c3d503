// Printing through the desktop's real print system: a CUPS queue that writes
// each job as a PDF (cups-pdf), added while the program runs, as a collector
// who plugs a printer in after start. The printed file is read back with
// pdftotext. Needs a running CUPS scheduler and the right to add queues (root):
// scripts/test starts one and then requires this test to run; elsewhere it is
// skipped with the reason.
#include "catalogue/cataloguewindows.h"
#include "cataloguefill.h"
#include "data/datafile.h"
#include "data/settings.h"
#include "frame/mainframe.h"
#include "labels/labelwindows.h"
#include "pdftext.h"
#include "print/printer.h"
#include "reports/qtprinter.h"
#include "reports/reportchoices.h"
#include "reports/reportcriteria.h"
#include "reports/reportpreview.h"
#include "reports/reportprogress.h"
#include "reports/reportwindows.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "windowsteps.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

const char *const Titles[] = {"Hey Jude", "Waterloo", "Loser"};

// Runs a print-system command; its error output when it fails, and what it printed in output.
QString run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return program + QStringLiteral(" did not finish: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return {};
}

// A cups-pdf queue of this test's own, writing its jobs into a folder of its own; removed
// with its configuration at the end.
class PdfQueue
{
public:
    PdfQueue() : name_(QStringLiteral("CantorixTest%1").arg(QCoreApplication::applicationPid())) {}
    ~PdfQueue()
    {
        if (added_)
            run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name_});
        QFile::remove(config());
    }

    // The queue's paper: its own default (A4) when none is named.
    QString add(const QString &paper = {})
    {
        QFile file(config());
        if (!file.open(QIODevice::WriteOnly))
            return config() + QStringLiteral(": ") + file.errorString();
        file.write(QStringLiteral("Out %1\nAnonDirName %1\n").arg(out_.path()).toLocal8Bit());
        file.close();
        QStringList arguments{QStringLiteral("-p"), name_, QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("cups-pdf:/") + name_, QStringLiteral("-P"),
                              QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"),
                              // Poppler's cairo renderer keeps the text readable through the
                              // PostScript that cups-pdf turns back into a PDF.
                              QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")};
        if (!paper.isEmpty())
            arguments << QStringLiteral("-o") << "PageSize=" + paper;
        const QString error = run(QStringLiteral("lpadmin"), arguments);
        added_ = error.isEmpty();
        // The desktop's default printer for this program, as a person would choose it.
        if (added_)
            qputenv("PRINTER", name_.toLocal8Bit());
        return error;
    }

    const QString &name() const { return name_; }
    // Each job the queue has written, oldest first.
    QStringList files() const
    {
        QStringList paths;
        for (const QFileInfo &file :
             QDir(out_.path()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            paths << file.absoluteFilePath();
        return paths;
    }
    // The text of each job the queue has written whole, oldest first.
    QStringList printed() const
    {
        QStringList texts;
        const QDir out(out_.path());
        for (const QFileInfo &file : out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed)) {
            const QString text = pdfText(file.absoluteFilePath());
            if (text.isEmpty())
                break;
            texts << text;
        }
        return texts;
    }

private:
    QString config() const { return QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(name_); }

    QString name_;
    QTemporaryDir out_;
    bool added_ = false;
};

struct Catalogue {
    Catalogue() : files(dir.path())
    {
        setPrinter(&printer);
        settings() = Settings();
        reportChoices() = ReportChoices();
        addOneAlbum(files);
        DataFile &songs = files.use(FileId::Cantorix);
        int id = 0;
        for (const char *title : Titles) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", ++id);
            songs.buffer().set("MUS:Artist", QStringLiteral("Artist %1").arg(id));
            songs.buffer().set("MUS:Title", QString::fromUtf8(title));
            songs.add();
        }
        files.release(FileId::Cantorix);
    }
    ~Catalogue() { setPrinter(nullptr); }
    // Songs enough for more pages, after the others in artist order.
    void addFillers(int count)
    {
        DataFile &songs = files.use(FileId::Cantorix);
        for (int n = 1; n <= count; ++n) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", 100 + n);
            songs.buffer().set("MUS:Artist", QStringLiteral("Zed"));
            songs.buffer().set("MUS:Title", QStringLiteral("Filler %1").arg(n));
            songs.add();
        }
        files.release(FileId::Cantorix);
    }

    QTemporaryDir dir;
    FileSet files;
    ScriptedInteraction person;
    QtPrinter printer;
};

// The program started on a catalogue, then a printer added while it runs.
struct Desk {
    explicit Desk(int fillers = 0, const QString &paper = {}) : frame((cat.addFillers(fillers), cat.files))
    {
        frame.show();
        added = queue.add(paper);
    }

    Catalogue cat;
    MainFrame frame;
    PdfQueue queue;
    QString added; // why the printer could not be added; empty when it was
};

// Songs by Artist from the menu, previewed or printed; the preview it opens, if any.
ReportPreview *runFromMenu(MainFrame &frame, bool preview)
{
    onModals({[preview](QWidget *modal) {
        auto *criteria = qobject_cast<ReportCriteria *>(modal);
        QVERIFY(criteria);
        if (criteria->findChild<QCheckBox *>("preview")->isChecked() != preview)
            criteria->findChild<QCheckBox *>("preview")->click();
        QTest::mouseClick(criteria->findChild<QPushButton *>("ok"), Qt::LeftButton);
    }});
    frame.action("&Reports/&Songs", "By &Artist")->trigger();
    QTest::qWait(0);
    if (!QTest::qWaitFor([&frame] { return !child<ReportProgress>(frame); }, 10000))
        return nullptr;
    return child<ReportPreview>(frame);
}

} // namespace

class TestPrintSystem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const bool required = qEnvironmentVariableIsSet("CANTORIX_PRINT_SYSTEM");
        QString state;
        QString failed = run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &state);
        if (failed.isEmpty() && state.trimmed() != QLatin1String("scheduler is running"))
            failed = state.trimmed();
        if (failed.isEmpty() && !QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            failed = QStringLiteral("cups-pdf is not installed");
        // Queues left by an earlier run that was killed go first: the printer the program finds
        // must be the one each test adds.
        QString queues;
        run(QStringLiteral("lpstat"), {QStringLiteral("-e")}, &queues);
        for (const QString &queue : queues.split('\n', Qt::SkipEmptyParts))
            if (queue.startsWith(QLatin1String("CantorixTest")))
                run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
        if (failed.isEmpty())
            failed = PdfQueue().add();
        if (!failed.isEmpty()) {
            if (required)
                QFAIL(qPrintable(QStringLiteral("no print system to test with: ") + failed));
            QSKIP(qPrintable(QStringLiteral("no print system to test with here: ") + failed));
        }
        registerCatalogueWindows();
        registerReportWindows();
        registerLabelWindows();
    }

    // A CD label printed from Browse Labels on A4 and on Letter paper: the front insert's outline
    // is 4.750 in across wherever the paper and its margins are, read back from the printed file.
    void aLabelKeepsItsTrueSize_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QSize>("pixels"); // the page at 200 dots an inch
        QTest::newRow("A4") << "A4" << QSize(1654, 2339);
        QTest::newRow("Letter") << "Letter" << QSize(1700, 2200);
    }
    void aLabelKeepsItsTrueSize()
    {
        QFETCH(QString, paper);
        QFETCH(QSize, pixels);
        Desk desk(0, paper);
        QVERIFY2(desk.added.isEmpty(), qPrintable(desk.added));
        DataFile &labels = desk.cat.files.use(FileId::Labels);
        labels.buffer().clear();
        labels.buffer().set("LAB:LabelID", 1);
        labels.buffer().set("LAB:LabelDescription", "Pastel Blues");
        labels.buffer().set("LAB:LabelType", "CD");
        labels.buffer().set("LAB:CDTitle", "Pastel Blues");
        QCOMPARE(labels.add(), int(NoError));
        desk.cat.files.release(FileId::Labels);
        desk.frame.action("&Browse", "&Labels")->trigger();
        auto *list = qobject_cast<BrowseWindow *>(desk.frame.workspace()->activeSubWindow()->widget());
        QVERIFY(list);
        desk.cat.person.answer({No}); // printed, not previewed
        QTest::mouseClick(list->button("print"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(desk.queue.printed().size(), 1, 60000);
        QVERIFY(desk.queue.printed().front().contains("Pastel Blues"));
        QTemporaryDir dir;
        QProcess render;
        render.start("pdftoppm", {"-r", "200", "-png", "-singlefile", desk.queue.files().front(), dir.filePath("page")});
        QVERIFY(render.waitForFinished(60000));
        const QImage page(dir.filePath("page.png"));
        // The paper's own size (A4's 8.27 in give 1653.5 dots).
        QVERIFY2(qAbs(page.width() - pixels.width()) <= 1 && qAbs(page.height() - pixels.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        // Across the middle of the insert (from 250 + 3115 to 250 + 8115 thousandths, at 5 a dot).
        const int row = (250 + 4708 + 2375) / 5;
        QList<int> dark;
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, row)) < 128)
                dark << x;
        const int left = (250 + 3115) / 5, right = (250 + 3115 + 4750) / 5;
        const auto near = [&](int x) { return dark.contains(x - 1) || dark.contains(x) || dark.contains(x + 1); };
        QVERIFY2(near(left), qPrintable(QString::number(left)));
        QVERIFY2(near(right), qPrintable(QString::number(right)));
    }

    // Printed without a preview: one copy, on the printer added after the program started.
    void printsOnAPrinterAddedAfterStart()
    {
        Desk desk;
        QVERIFY2(desk.added.isEmpty(), qPrintable(desk.added));
        QVERIFY(!runFromMenu(desk.frame, false));
        QVERIFY2(desk.cat.person.shown.isEmpty(), qPrintable(desk.cat.person.shown.value(0).text));
        QTRY_COMPARE_WITH_TIMEOUT(desk.queue.printed().size(), 1, 60000);
        const QString text = desk.queue.printed().front();
        QVERIFY2(text.contains(QLatin1String("Songs by Artist")), qPrintable(text));
        for (const char *title : Titles)
            QCOMPARE(text.count(QLatin1String(title)), 1);
    }

    // Print in the preview: the print dialog names the new printer and starts at one copy;
    // two copies asked for there come out as the pages twice over in one job.
    void previewPrintsTheCopiesAsked()
    {
        Desk desk;
        QVERIFY2(desk.added.isEmpty(), qPrintable(desk.added));
        ReportPreview *preview = runFromMenu(desk.frame, true);
        QVERIFY(preview);
        QString offered;
        int preset = 0;
        onModals({[&](QWidget *modal) {
            QVERIFY(qobject_cast<QPrintDialog *>(modal));
            auto *copies = modal->findChild<QSpinBox *>(QStringLiteral("copies"));
            QVERIFY(copies);
            preset = copies->value();
            offered = static_cast<QPrintDialog *>(modal)->printer()->printerName();
            copies->setValue(2);
            static_cast<QDialog *>(modal)->accept();
        }});
        actionNamed(*preview, QStringLiteral("&Print"))->trigger();
        QCOMPARE(offered, desk.queue.name());
        QCOMPARE(preset, 1);
        QTRY_VERIFY(!child<ReportPreview>(desk.frame));
        QVERIFY2(desk.cat.person.shown.isEmpty(), qPrintable(desk.cat.person.shown.value(0).text));
        QTRY_COMPARE_WITH_TIMEOUT(desk.queue.printed().size(), 1, 60000);
        const QString text = desk.queue.printed().front();
        for (const char *title : Titles)
            QCOMPARE(text.count(QLatin1String(title)), 2);
    }

    // Pages chosen in the print dialog are printed, and only for that print: the next report
    // printed without a preview comes out whole.
    void pagesChosenAreForThatPrintOnly()
    {
        Desk desk(120);
        QVERIFY2(desk.added.isEmpty(), qPrintable(desk.added));
        ReportPreview *preview = runFromMenu(desk.frame, true);
        QVERIFY(preview);
        onModals({[&](QWidget *modal) {
            auto *range = modal->findChild<QRadioButton *>(QStringLiteral("printRange"));
            QVERIFY(range);
            range->click();
            modal->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(2);
            modal->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(2);
            static_cast<QDialog *>(modal)->accept();
        }});
        actionNamed(*preview, QStringLiteral("&Print"))->trigger();
        QTRY_VERIFY(!child<ReportPreview>(desk.frame));
        QTRY_COMPARE_WITH_TIMEOUT(desk.queue.printed().size(), 1, 60000);
        const QString chosen = desk.queue.printed().front();
        QVERIFY2(chosen.contains(QLatin1String("Page 2")), qPrintable(chosen));
        QVERIFY(!chosen.contains(QLatin1String("Page 1")));
        QVERIFY(!chosen.contains(QLatin1String("Page 3")));

        QVERIFY(!runFromMenu(desk.frame, false));
        QTRY_COMPARE_WITH_TIMEOUT(desk.queue.printed().size(), 2, 60000);
        const QString whole = desk.queue.printed().back();
        for (const char *page : {"Page 1", "Page 2", "Page 3"})
            QVERIFY2(whole.contains(QLatin1String(page)), page);
        QVERIFY(desk.cat.person.shown.isEmpty());
    }
};

QTEST_MAIN(TestPrintSystem)
#include "tst_print_system.moc"
