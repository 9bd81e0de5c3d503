#include "reports/qtprinter.h"

#include "print/pagelist.h"
#include "session/interaction.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace crx {

QtPrinter::QtPrinter() : printer_(QPrinter::HighResolution)
{
    printer_.setFullPage(true);
}

bool QtPrinter::installed()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool QtPrinter::findPrinter()
{
    // Printers come and go while the program runs: the one the person chose is looked up
    // again, and the desktop's default (or the first there is) taken when none was chosen or
    // it has gone.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const QString found = names.contains(chosen_)                                ? chosen_
                          : names.contains(QPrinterInfo::defaultPrinterName()) ? QPrinterInfo::defaultPrinterName()
                                                                               : names.value(0);
    if (found.isEmpty())
        return false;
    if (printer_.printerName() != found) {
        // A printer newly taken prints on its own paper until Print Setup chooses another.
        printer_.setPrinterName(found);
        const QPageSize paper = QPrinterInfo::printerInfo(found).defaultPageSize();
        if (paper.isValid())
            printer_.setPageSize(paper);
    }
    return true;
}

void QtPrinter::setup()
{
    if (!findPrinter()) {
        interaction().message(QStringLiteral("Print Setup"), QStringLiteral("No printer is installed."), Icon::Information,
                              OK, OK);
        return;
    }
    QPrintDialog dialog(&printer_, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() == QDialog::Accepted)
        chosen_ = printer_.printerName();
}

bool QtPrinter::choose(int &copies, int pageCount)
{
    job_.reset();
    if (!findPrinter())
        return false;
    // The dialog's choices are for this print only: they go on a printer of their own, which
    // starts from Print Setup's.
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->setFullPage(true);
    job->setPrinterName(printer_.printerName());
    job->setPageLayout(printer_.pageLayout());
    job->setDuplex(printer_.duplex());
    job->setColorMode(printer_.colorMode());
    job->setCopyCount(copies);
    QPrintDialog dialog(job.get(), QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setMinMax(1, std::max(1, pageCount));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen_ = job->printerName();
    copies = std::max(1, job->copyCount());
    job_ = std::move(job);
    return true;
}

bool QtPrinter::print(const PageList &pages, int copies, QString &error)
{
    // The printer the print dialog has just set up, or else Print Setup's.
    const std::unique_ptr<QPrinter> job = std::move(job_);
    if (!job && !findPrinter()) {
        error = QStringLiteral("no printer is installed");
        return false;
    }
    QPrinter &target = job ? *job : printer_;
    // A printer that makes copies makes them of the pages asked for; for one that cannot, the
    // pages go that many times over in one job.
    const bool printerCopies = target.supportsMultipleCopies();
    target.setCopyCount(printerCopies ? std::max(1, copies) : 1);
    target.setCollateCopies(true);
    QPainter painter;
    if (!painter.begin(&target)) {
        error = QStringLiteral("the printer \"") + target.printerName() + QStringLiteral("\" could not start the job");
        return false;
    }
    drawPages(pages, painter, target, target.resolution(), printerCopies ? 1 : std::max(1, copies), target.pageRanges());
    painter.end();
    return true;
}

} // namespace crx
