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
    // Printers come and go while the program runs: the one chosen is looked up again, and the
    // desktop's default (or the first there is) taken when it has gone or none was chosen.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.contains(printer_.printerName()))
        return true;
    const QString fallback = names.contains(QPrinterInfo::defaultPrinterName()) ? QPrinterInfo::defaultPrinterName()
                                                                                 : names.value(0);
    if (fallback.isEmpty())
        return false;
    printer_.setPrinterName(fallback);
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
    dialog.exec();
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
