#include "qtprinter.h"

#include "interaction.h"
#include "pagelist.h"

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
    if (printer_.printerName() != found)
        printer_.setPrinterName(found);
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

bool QtPrinter::choose(int &copies)
{
    if (!findPrinter())
        return false;
    printer_.setCopyCount(copies);
    QPrintDialog dialog(&printer_, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen_ = printer_.printerName();
    copies = std::max(1, printer_.copyCount());
    return true;
}

bool QtPrinter::print(const PageList &pages, int copies, QString &error)
{
    if (!findPrinter()) {
        error = QStringLiteral("no printer is installed");
        return false;
    }
    printer_.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer_)) {
        error = QStringLiteral("the printer \"") + printer_.printerName() + QStringLiteral("\" could not start the job");
        return false;
    }
    drawPages(pages, painter, printer_, printer_.resolution(), std::max(1, copies));
    painter.end();
    return true;
}

} // namespace crx
