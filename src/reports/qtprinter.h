// The printer of the desktop (CUPS) through Qt: the set-up chosen in Print
// Setup holds for the whole run.
#pragma once

#include "printer.h"

#include <QPrinter>

namespace crx {

class QtPrinter : public Printer
{
public:
    QtPrinter();

    bool installed() override;
    void setup() override;
    bool choose(int &copies) override;
    bool print(const PageList &pages, int copies, QString &error) override;

private:
    // The printer chosen if it is still there, else the default; false when there is none.
    bool findPrinter();

    QPrinter printer_;
    QString chosen_; // the printer last chosen in a print dialog; none until then
};

} // namespace crx
