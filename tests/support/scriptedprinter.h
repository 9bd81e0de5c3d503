// The scripted stand-in for the printer: installed or not, its print dialog
// answered as the test says, and keeping every job it was given.
#pragma once

#include "print/pagelist.h"
#include "print/printer.h"

#include <QList>

namespace crx::test {

struct PrintJob {
    PageList pages;
    int copies = 1;
};

class ScriptedPrinter : public Printer
{
public:
    ScriptedPrinter() { setPrinter(this); }
    ~ScriptedPrinter() override { setPrinter(nullptr); }

    bool installed() override { return isInstalled; }
    void setup() override { ++setups; }
    bool choose(int &copies, int) override
    {
        presets.append(copies);
        if (chosenCopies > 0)
            copies = chosenCopies;
        return chosenCopies >= 0;
    }
    bool print(const PageList &pages, int copies, QString &error) override
    {
        if (!failure.isEmpty()) {
            error = failure;
            return false;
        }
        jobs.append({pages, copies});
        return true;
    }

    bool isInstalled = true;
    int chosenCopies = 0;  // the print dialog's answer: copies chosen; 0 leaves its preset, -1 cancels
    QList<int> presets;    // the copies each print dialog started at
    QString failure; // the reason every job fails with; empty: jobs print
    int setups = 0;
    QList<PrintJob> jobs;
};

} // namespace crx::test
