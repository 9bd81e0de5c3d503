/*
 * Runs one report for the frame. ReportSession gives the procedure a FileSet of its own, supplies
 * the Report Criteria window and the Query Wizard to decide, shows the progress window, and on
 * readingOver either ends or opens the preview, ending when the preview finishes. The session is a
 * child of the frame and removes itself with deleteLater on every path it ends by. runReport
 * creates and begins a session; registerReportWindows installs the one launcher.
 */
#include "reports/reportwindows.h"

#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "reports/reportcriteria.h"
#include "reports/reportpreview.h"
#include "reports/reportprocedure.h"
#include "reports/reportprogress.h"
#include "reports/songreports.h"
#include "ui/querywizard.h"

namespace crx {

namespace {

// One report run: it lives until the report has ended, and goes with the frame.
class ReportSession : public QObject
{
public:
    // procedure_ is declared after files_ and report_, so it is built from them once they hold
    // their values.
    ReportSession(MainFrame &frame, std::shared_ptr<const ReportDescription> report)
        : QObject(&frame), frame_(frame), files_(frame.files().newThread()), report_(std::move(report)),
          procedure_(*files_, *report_)
    {
    }

    void begin()
    {
        const auto criteria = [this](const QString &noun) {
            ReportCriteria window(files_->directory(), noun, &frame_);
            return window.exec() == QDialog::Accepted;
        };
        const auto query = [this](const QString &fields, const QString &group) -> std::optional<QString> {
            const PreparedFields prepared = prepareQueryFields(fields);
            if (prepared.error != 0) {
                showQueryWizardError(prepared.error); // the report goes on without a query
                return std::nullopt;
            }
            // The wizard runs modal on the report's own file set.
            QueryWizard wizard(*files_, prepared.fields, group, {}, &frame_);
            if (wizard.exec() != QDialog::Accepted)
                return std::nullopt;
            return wizard.result().filter;
        };
        // A person who cancels in decide or declines the preview ends the session without any
        // window.
        if (!procedure_.decide(criteria, query) || !procedure_.settlePrinter()) {
            deleteLater();
            return;
        }
        // The progress window has no parent here; it is placed in the frame's workspace.
        auto *progress = new ReportProgress(procedure_);
        connect(progress, &ReportProgress::readingOver, this, &ReportSession::readingOver);
        show(progress);
        progress->begin();
    }

private:
    void show(QDialog *window) { showInWorkspace(*frame_.workspace(), *window); }

    void readingOver()
    {
        if (!procedure_.finishReading()) {
            deleteLater();
            return;
        }
        auto *preview = new ReportPreview(procedure_.pages(), files_->directory());
        // The lambda uses this; the session lives until the preview has finished.
        preview->setPrinting([this] { return procedure_.printFromPreview(); });
        if (!procedure_.notes().isEmpty())
            preview->setNote(procedure_.notes());
        connect(preview, &QDialog::finished, this, &QObject::deleteLater);
        show(preview);
    }

    MainFrame &frame_;
    std::unique_ptr<FileSet> files_;
    std::shared_ptr<const ReportDescription> report_;
    ReportProcedure procedure_;
};

} // namespace

void runReport(MainFrame &frame, std::shared_ptr<const ReportDescription> report)
{
    (new ReportSession(frame, std::move(report)))->begin();
}

void registerReportWindows()
{
    launchers().add(QStringLiteral("ReportSongsByArtist"), [](MainFrame &frame) { runReport(frame, songsByArtist()); });
}

} // namespace crx
