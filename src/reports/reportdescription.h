// A report as a description: the file it reads and in which order, the
// records it leaves out, the field the Report Criteria selection matches,
// the key of its custom font, how its mode is decided, and the layout of its
// pages (a heading line, column headings, a detail section of one or more
// lines for each record, a footer), all in thousandths of an inch. One
// procedure (reportprocedure.h) runs every description.
#pragma once

#include "print/pagelist.h"
#include "session/fileset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace crx {

class Record;

struct ReportColumn {
    QString heading;
    int line = 0;          // the line of the detail section, from 0
    int x = 0, width = 0;  // from the paper's left edge
    Align align = Align::Left;
    // The value printed: a field of the record under a picture, or one worked out for it.
    QString field;
    QString picture;
    std::function<QString(FileSet &files, Record &record)> value;
};

// How a report learns whether to preview or print.
enum class ReportDecision {
    Criteria, // the Report Criteria window, then the preview flag
    Question, // "Do you wish to PREVIEW this Report?"
    Flag      // the preview flag of the report choices as it stands
};

// Whether a report offers a query: not at all, after asking "Would you like to apply a query to
// this report?", or with the Query Wizard at once.
enum class ReportQuery { None, AskFirst, Wizard };

struct ReportDescription {
    QString heading;           // the report's name, at the top of every page
    FileId file = FileId::Cantorix;
    QString key;               // the order read
    std::vector<FileId> alsoUses;
    ReportDecision decision = ReportDecision::Flag;
    QString noun;              // "artists": the Report Criteria window's prompt
    QString selectionField;    // the field the selection matches; none: every record prints
    QString fontKey;           // "PrintMUS:SongsByArtist"; none: no custom font
    // The report's own tests; a record failing them is not read as part of the report.
    std::function<bool(const Record &record)> accept;
    // Only the records whose leading key values are these (a label's identifier); none: all.
    std::vector<QVariant> only;
    // A report that draws each record's page itself (a label): no heading, column headings or
    // footer. It returns a note for the preview's status line (a picture that cannot be shown),
    // or nothing.
    std::function<QString(FileSet &files, Record &record, PageList &pages)> drawPage;
    // Its query: the fields the wizard offers (a field list), the query group ("SONGS",
    // "ALBUMS") and the files besides the report's own that those fields come from.
    ReportQuery query = ReportQuery::None;
    QString queryFields;
    QString queryGroup;
    std::vector<FileId> queryFiles;

    PageFont headingFont, columnFont, detailFont, footerFont;
    int lineHeight = 150;
    int lines = 1;             // lines of the detail section
    int gap = 0;               // space after each detail section
    std::vector<ReportColumn> columns;

    // The variant the style "Brief" runs instead.
    std::shared_ptr<const ReportDescription> brief;
};

} // namespace crx
