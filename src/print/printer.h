// The printer as the reports see it: whether one is installed, Print Setup,
// the print dialog of the preview, and printing a page list. The program
// installs the Qt printer; tests install a scripted one that keeps what it
// was given.
#pragma once

#include <QString>

namespace crx {

class PageList;

class Printer
{
public:
    virtual ~Printer() = default;

    virtual bool installed() = 0;
    // The platform's print set-up dialog (printer, paper); its choices hold for the run. A
    // report still starts at one copy whatever was chosen there.
    virtual void setup() = 0;
    // The print dialog of the preview for so many pages: the printer, the pages, and the copies
    // preset to the number given and changed to the number chosen. False when the person
    // cancels it.
    virtual bool choose(int &copies, int pageCount) = 0;
    // Prints the pages in so many copies, collated, on the printer the print dialog has just
    // chosen or else Print Setup's. False, with the reason, when the job could not be printed.
    virtual bool print(const PageList &pages, int copies, QString &error) = 0;
};

Printer &printer();
void setPrinter(Printer *printer);

} // namespace crx
