// The one procedure every report runs: it settles how the report is wanted
// (the Report Criteria window, the preview question or the preview flag),
// reads the records of its file in its order a tick at a time (25 records a
// cycle, one once a cancellation was confirmed), lays every record that passes
// its tests and the include choice out on the pages, and at the end hands the
// pages to the preview or the printer, or says there was nothing. It asks its
// questions through the interaction and prints through the printer; the
// windows that show its progress and its pages drive it.
#pragma once

#include "data/picture.h"
#include "engine/batchprocess.h"
#include "print/pagelist.h"
#include "reports/reportchoices.h"
#include "reports/reportdescription.h"
#include "reports/reportstrings.h"

#include <functional>
#include <memory>
#include <optional>

namespace crx {

class ReportPages;

// Print in a preview: the print dialog (starting at one copy), then the pages printed so many
// times; false when the dialog was cancelled or the job failed (the person has been told why).
bool printPages(const PageList &pages);

class ReportProcedure
{
public:
    // The Report Criteria window on the report choices, prompting for the noun: true for "&Ok".
    using CriteriaWindow = std::function<bool(const QString &noun)>;
    // The Query Wizard on a field list and a query group: the filter confirmed, or nothing.
    using QueryWindow = std::function<std::optional<QString>(const QString &fields, const QString &group)>;

    ReportProcedure(FileSet &files, const ReportDescription &report);
    ~ReportProcedure();

    // The start: reads the display strings and settles the mode; a "Brief" choice runs the
    // brief variant instead. False when the person cancelled (the report has ended). Then a
    // report with a query asks for it: it reads only the records that pass the filter.
    bool decide(const CriteriaWindow &criteria, const QueryWindow &query = {});
    // The filter the query gave (empty: every record).
    QString filter() const { return filter_; }
    // Print mode with no printer installed: says so and offers the preview; false when the
    // person declines (the report has ended).
    bool settlePrinter();

    const ReportDescription &report() const { return *report_; }
    bool previewing() const { return preview_; }
    const ReportStrings &strings() const { return strings_; }
    QString progressTitle() const;
    // "37% Completed".
    QString percentText() const;
    int percent() const;

    // Opens the files and the view and reads to the first record the report accepts, which
    // opens the report; false when there is none (reading has ended).
    bool start();
    // One tick of reading; false when reading is over.
    bool tick();
    // Cancel was pressed: asks whether to cancel and, with pages to show, whether to preview
    // them. True when reading has ended.
    bool cancel();

    // The end of reading: true when there are pages to preview; otherwise it has printed
    // them, or said there was nothing, as the mode asks.
    bool finishReading();
    // Print in the preview: asks for the printer and the copies, and prints its pages; false
    // when the print dialog was cancelled or the job failed (the person has been told why), so
    // that the preview stays open for another try.
    bool printFromPreview();

    const PageList &pages() const { return pages_; }
    // What the pages drawn by the report itself noted, one note a line.
    QString notes() const { return notes_.join('\n'); }
    Response response() const { return response_; }

private:
    void work(DataFile &file);
    void open();
    std::optional<PageFont> chooseCustomFont();
    QStringList values(Record &record);
    void note(const QString &title, const QString &text);

    FileSet &files_;
    const ReportDescription *report_;
    QString filter_;
    ReportStrings strings_;
    ReportChoices choices_;
    bool preview_ = true;
    std::unique_ptr<BatchProcess> process_;
    std::vector<Picture> pictures_;
    PageList pages_;
    QStringList notes_;
    std::optional<PageFont> customFont_;
    std::unique_ptr<ReportPages> layout_;
    bool alsoUsed_ = false;
    bool opened_ = false;
    bool completed_ = false;
    bool cancelled_ = false;  // ended by Cancel
    bool partial_ = false;    // a preview of the pages so far was asked for
    Response response_ = Response::Cancelled;
};

} // namespace crx
