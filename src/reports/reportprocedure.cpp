/*
 * Runs a report from start to end for the windows that drive it. decide settles preview or print,
 * the brief variant and the filter; settlePrinter may turn a print into a preview; start builds
 * the batch read and opens the layout; tick reads until reading ends; cancel may stop it;
 * finishReading hands the pages on or prints them. Each record reaches work through the batch
 * process callback and is either drawn by the report itself or laid out as column values through
 * ReportPages. The flags opened_, completed_, cancelled_, partial_ and preview_ carry the run's
 * outcome to finishReading, which chooses its message from them.
 */
#include "reports/reportprocedure.h"

#include "data/datafile.h"
#include "data/profile.h"
#include "data/record.h"
#include "data/settings.h"
#include "print/printer.h"
#include "reports/reportpages.h"
#include "session/interaction.h"

#include <QDate>

namespace crx {

namespace {

const QString CustomFontTitle = QStringLiteral("Select Custom Font for Report");

// The printing date at the foot of every page, in its long form ("October 31, 1959").
QString printingDate()
{
    // Today's date becomes a day number so formatValue can apply a date picture to it.
    const QDate today = QDate::currentDate();
    return formatValue(QStringLiteral("@d4"), dayNumber(today.year(), today.month(), today.day()));
}

// Prints the pages so many times; on failure the printer's error text is shown in a message and
// false returned, so callers need not tell the person again.
bool printCopies(const PageList &pages, int copies)
{
    QString error;
    if (printer().print(pages, copies, error))
        return true;
    interaction().message(QStringLiteral("Print"), QStringLiteral("The report could not be printed: ") + error + '.',
                          Icon::Exclamation, OK, OK);
    return false;
}

} // namespace

// The description is held by pointer because decide may point it at its brief variant; both
// descriptions must outlive the procedure.
ReportProcedure::ReportProcedure(FileSet &files, const ReportDescription &report) : files_(files), report_(&report) {}

ReportProcedure::~ReportProcedure()
{
    // The view goes before the files the report opened beside it.
    process_.reset();
    // Files are released only when start used them, so a report that ended in decide or
    // settlePrinter releases nothing; report_ is the same description start used.
    if (alsoUsed_)
        for (FileId id : report_->alsoUses)
            files_.release(id);
}

bool ReportProcedure::decide(const CriteriaWindow &criteria, const QueryWindow &query)
{
    // The strings are read before the switch because the Question case needs the preview
    // question's title and text.
    strings_ = readReportStrings(files_.directory());
    switch (report_->decision) {
    case ReportDecision::Criteria:
        if (!criteria(report_->noun))
            return false;
        // From here every step (file, key, columns, font key) runs from the brief description.
        if (reportChoices().brief() && report_->brief)
            report_ = report_->brief.get();
        preview_ = reportChoices().preview;
        break;
    case ReportDecision::Question: {
        // Yes previews, No prints, Cancel ends the report.
        const Button chosen = interaction().message(strings_.askPreviewTitle, strings_.askPreviewText, Icon::Exclamation,
                                                    Yes | No | Cancel, Yes);
        if (chosen == Cancel)
            return false;
        preview_ = chosen == Yes;
        break;
    }
    // The preview choice is taken as it stands, with no window shown.
    case ReportDecision::Flag:
        preview_ = reportChoices().preview;
        break;
    }
    // The choices as they stand now hold for this report, whatever another report's window does.
    choices_ = reportChoices();
    // Cleared so that a second decide does not keep an earlier filter.
    filter_.clear();
    // Wizard always asks; AskFirst asks only after a Yes to the question; any other query setting
    // skips it.
    const bool asked = report_->query == ReportQuery::Wizard
                       || (report_->query == ReportQuery::AskFirst
                           && interaction().message(QStringLiteral("Query Wizard"),
                                                    QStringLiteral("Would you like to apply a query to this report?"),
                                                    Icon::Question, Yes | No, Yes)
                                  == Yes);
    // With no query window, or the wizard cancelled, the filter stays empty and every record is
    // read.
    if (asked && query)
        filter_ = query(report_->queryFields, report_->queryGroup).value_or(QString());
    return true;
}

bool ReportProcedure::settlePrinter()
{
    // A preview, or a print with a printer present, needs nothing more.
    if (preview_ || printer().installed())
        return true;
    if (interaction().message(QStringLiteral("Print"), QStringLiteral("No printer is installed.||Preview the report instead?"),
                              Icon::Exclamation, Yes | No, Yes)
        != Yes)
        return false;
    preview_ = true;
    return true;
}

QString ReportProcedure::progressTitle() const
{
    return preview_ ? strings_.progressTitlePreview : strings_.progressTitlePrint;
}

int ReportProcedure::percent() const
{
    // Before start and after finishReading there is no process, so this reads 0.
    return process_ ? process_->percent() : 0;
}

QString ReportProcedure::percentText() const
{
    return QString::number(percent()) + strings_.percentText;
}

bool ReportProcedure::start()
{
    // Each record the process hands over goes to work, and the callback answers Done for each.
    process_ = std::make_unique<BatchProcess>(files_, report_->file, report_->key, [this](DataFile &file) {
        work(file);
        return BatchProcess::Work::Done;
    });
    // 25 records a tick, as the window's timer asks for them: a report writes nothing, so it has
    // no commits to spread over a longer tick.
    process_->setTimeSlice(0);
    if (report_->accept)
        process_->setAccept([this](const DataFile &file) { return report_->accept(file.buffer()); });
    // A filter the view cannot apply is told, and the report goes on without it.
    process_->setFilter(filter_);
    process_->setFilterOptional(true);
    for (FileId id : report_->queryFiles)
        process_->filterReaches(id);
    // A non-empty value reads only the records whose key runs from that value to the same value.
    if (!report_->only.empty())
        process_->setRange(report_->only, report_->only, 1);
    // Date columns show dates as the DateFormat setting asks.
    pictures_.clear();
    // One picture per column, in column order, so values() can index pictures_ with the column's
    // index.
    for (const ReportColumn &c : report_->columns)
        pictures_.push_back(parsePicture(withDateFormat(c.picture, settings().dateFormat)));
    for (FileId id : report_->alsoUses)
        files_.use(id);
    // Set before the process starts, so the destructor releases these files even when start fails.
    alsoUsed_ = true;
    // With no start, open never runs and opened_ stays false, which finishReading takes to mean
    // there was nothing.
    if (!process_->start()) {
        completed_ = false;
        return false;
    }
    open();
    return true;
}

void ReportProcedure::open()
{
    opened_ = true;
    if (report_->drawPage)
        return; // its pages are its own
    // The layout keeps a pointer into customFont_, so the member must live as long as layout_.
    customFont_ = chooseCustomFont();
    layout_ = std::make_unique<ReportPages>(*report_, pages_, printingDate(), customFont_ ? &*customFont_ : nullptr);
}

std::optional<PageFont> ReportProcedure::chooseCustomFont()
{
    // Only when the Custom Font choice is on and the report has a font key; otherwise the layout
    // gets no font and uses its designed ones.
    if (!choices_.customFont || report_->fontKey.isEmpty())
        return std::nullopt;
    // Each setting sits under the Fonts section with the font key appended: for the key
    // "PrintMUS:SongsByArtist" the face is stored as "FontNamePrintMUS:SongsByArtist".
    const QString path = profilePath(files_.directory(), settingsfile::Preferences);
    const QString section = QStringLiteral("Fonts"), key = report_->fontKey;
    const PageFont &designed = report_->detailFont;
    FontChoice font;
    // Missing settings default to the designed detail font, so the first run opens the dialog at
    // the report's own font.
    font.face = readProfile(path, section, QStringLiteral("FontName") + key, designed.face);
    font.pointSize = readProfileNumber(path, section, QStringLiteral("FontSize") + key, qRound(designed.points));
    font.colour = readProfileNumber(path, section, QStringLiteral("FontColor") + key, designed.colour);
    const FontStyle stored = styleOf(readProfileNumber(path, section, QStringLiteral("FontStyle") + key,
                                                       styleNumber(designed.style)));
    font.weight = stored.weight;
    font.italic = stored.italic;
    font.underline = stored.underline;
    font.strikeOut = stored.strikeOut;
    // A cancelled dialog writes nothing back and leaves the report on its designed fonts.
    if (!interaction().chooseFont(CustomFontTitle, font))
        return std::nullopt;
    const FontStyle style{font.weight, font.italic, font.underline, font.strikeOut};
    // Stored only after OK, so the next run of this report opens the dialog at this choice.
    writeProfile(path, section, QStringLiteral("FontName") + key, font.face);
    writeProfile(path, section, QStringLiteral("FontSize") + key, QString::number(font.pointSize));
    writeProfile(path, section, QStringLiteral("FontColor") + key, QString::number(font.colour));
    writeProfile(path, section, QStringLiteral("FontStyle") + key, QString::number(styleNumber(style)));
    // A size of 0 or less becomes 1 point.
    return PageFont{font.face, double(std::max(1, font.pointSize)), style, font.colour};
}

QStringList ReportProcedure::values(Record &record)
{
    QStringList all;
    all.reserve(qsizetype(report_->columns.size()));
    // A column with its own value function is computed by it; the rest format their field through
    // the column's picture.
    for (size_t i = 0; i < report_->columns.size(); ++i) {
        const ReportColumn &c = report_->columns[i];
        all << (c.value ? c.value(files_, record) : formatValue(pictures_[i], record.get(c.field)));
    }
    return all;
}

void ReportProcedure::work(DataFile &file)
{
    Record &record = file.buffer();
    // With a selection field, only records whose value the include choice taken in decide allows
    // are laid out; the rest are skipped without a trace.
    if (!report_->selectionField.isEmpty() && !choices_.includes(record.get(report_->selectionField).toString()))
        return;
    // A report that draws its own pages writes them to pages_ directly; any note it returns is
    // kept for the preview's status line.
    if (report_->drawPage) {
        const QString note = report_->drawPage(files_, record, pages_);
        if (!note.isEmpty())
            notes_ << note;
        return;
    }
    // Every other report lays out one detail entry from the column values.
    layout_->detail(values(record));
}

bool ReportProcedure::tick()
{
    if (process_->tick())
        return true;
    // A read error ends reading as the end of the file does; its message has been shown.
    completed_ = process_->response() == Response::Completed || process_->readFailed();
    return false;
}

bool ReportProcedure::cancel()
{
    // The default is No, so pressing Enter keeps reading.
    if (interaction().message(strings_.cancelTitle, strings_.cancelText, Icon::Exclamation, Yes | No, No) != Yes)
        return false;
    process_->setCycle(1);
    process_->setTimeSlice(0);
    // The partial question comes only in a preview with pages already made; Ignore withdraws the
    // cancel and reading goes on.
    if (preview_ && !pages_.isEmpty()) {
        const Button chosen = interaction().message(strings_.partialTitle, strings_.partialText, Icon::Exclamation,
                                                    Yes | No | Ignore, No);
        if (chosen == Ignore)
            return false;
        partial_ = chosen == Yes;
    }
    process_->cancel();
    cancelled_ = true;
    return true;
}

bool ReportProcedure::finishReading()
{
    // The view is closed before the pages are handed on; percent() reads 0 from here.
    process_.reset();
    response_ = completed_ ? Response::Completed : Response::Cancelled;
    if (preview_) {
        // Pages are finished only when reading completed or the pages so far were asked for; a
        // cancel without that shows nothing and returns false.
        if (completed_ || partial_) {
            if (layout_)
                layout_->finish();
            if (!pages_.isEmpty())
                return true;
            note(strings_.nothingToPreviewTitle, strings_.nothingToPreviewText);
        } else if (!opened_) {
            note(strings_.nothingToPreviewTitle, strings_.nothingToPreviewText);
        }
        return false;
    }
    if (!opened_) {
        // A print cancelled before the report opened ends without a message.
        if (!cancelled_)
            note(strings_.nothingToPrintTitle, strings_.nothingToPrintText);
        return false;
    }
    // A report printed without a preview is one copy, whatever Print Setup last asked for;
    // the pages made before a cancel are printed.
    if (layout_)
        layout_->finish();
    if (pages_.isEmpty())
        note(strings_.nothingToPrintTitle, strings_.nothingToPrintText);
    else
        printCopies(pages_, 1);
    // A print without preview never opens the preview window; printCopies has already told of any
    // failure.
    return false;
}

bool ReportProcedure::printFromPreview()
{
    // The same dialog and printing as printPages, on this report's pages.
    return printPages(pages_);
}

bool printPages(const PageList &pages)
{
    // The print dialog starts at one copy for every report.
    int copies = 1;
    // copies may be changed by the dialog, which is given the page count; printing happens only
    // when the dialog was confirmed.
    return printer().choose(copies, pages.count()) && printCopies(pages, copies);
}

void ReportProcedure::note(const QString &title, const QString &text)
{
    // An information box with OK as its only button.
    interaction().message(title, text, Icon::Information, OK, OK);
}

} // namespace crx
