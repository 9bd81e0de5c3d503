// The printer of the desktop (CUPS) through Qt: the set-up chosen in Print
// Setup holds for the whole run; what the preview's print dialog chooses
// (printer, copies, pages) holds for the print it was asked for.
#pragma once

#include "print/printer.h"

#include <QPrinter>

#include <memory>

namespace crx {

class QtPrinter : public Printer
{
public:
    QtPrinter();

    bool installed() override;
    void setup() override;
    bool choose(int &copies, int pageCount) override;
    bool print(const PageList &pages, int copies, QString &error) override;

private:
    // The printer chosen if it is still there, else the default; false when there is none.
    bool findPrinter();

    QPrinter printer_;
    QString chosen_;                // the printer last chosen in a print dialog; none until then
    std::unique_ptr<QPrinter> job_; // the print dialog's answer, for the print that follows it
};

} // namespace crx
