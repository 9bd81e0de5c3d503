#include "maintenance/housekeepingwindows.h"

#include "catalogue/albumlists.h"
#include "data/datafile.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "maintenance/filemanager.h"
#include "maintenance/housekeeping.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "ui/pagebuttons.h"
#include "ui/processwindow.h"
#include "ui/widgetplacement.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace crx {

namespace {

constexpr int FileNumberWidth = 30;

// A pass of its files: the process made from the file set it runs on, and its text line.
struct Pass {
    std::function<std::unique_ptr<BatchProcess>(FileSet &)> make;
    QString message;
};

// A progress window for the pass, beside the other windows in the workspace; the pass begins
// once it shows, and the window goes when the pass ends. The pass must outlive the window.
ProcessWindow *openPassWindow(QMdiArea &workspace, BatchProcess &process, const QString &message)
{
    auto *window = new ProcessWindow(process, message);
    showInWorkspace(workspace, *window);
    window->begin();
    return window;
}

// Passes started by a command: on a thread of their own, one after the other, each in a
// progress window of its own beside the other windows. Cancel ends the pass in hand and the
// next one follows; closing the window (or the frame's Exit) ends them all.
class PassChain : public QObject
{
public:
    PassChain(MainFrame &frame, std::vector<Pass> passes)
        : QObject(&frame), frame_(frame), files_(frame.files().newThread()), passes_(std::move(passes))
    {
    }

    void next()
    {
        if (passes_.empty()) {
            deleteLater();
            return;
        }
        const Pass pass = passes_.front();
        passes_.erase(passes_.begin());
        // The process outlives its window, which ends with it.
        process_ = pass.make(*files_);
        ProcessWindow *window = openPassWindow(*frame_.workspace(), *process_, pass.message);
        connect(window, &QDialog::finished, this, [this, window] {
            if (window->closedEarly())
                deleteLater();
            else
                QTimer::singleShot(0, this, &PassChain::next);
        });
    }

private:
    MainFrame &frame_;
    std::unique_ptr<FileSet> files_;
    std::vector<Pass> passes_;
    std::unique_ptr<BatchProcess> process_;
};

// Runs passes as their command asks. Called from a modal window (the preferences, the set-up
// wizard), which keeps every other window out of reach until it closes, they run over it on
// its files, and it waits for them.
void runPasses(MainFrame &frame, std::vector<Pass> passes)
{
    if (QWidget *caller = QApplication::activeModalWidget()) {
        for (const Pass &pass : passes) {
            const std::unique_ptr<BatchProcess> process = pass.make(frame.files());
            ProcessWindow window(*process, pass.message, caller);
            window.run();
        }
        return;
    }
    (new PassChain(frame, std::move(passes)))->next();
}

void buildAlbums(MainFrame &frame)
{
    if (interaction().choose(QStringLiteral("Housekeeping"),
                             QStringLiteral("This process will copy information from the songs database to the album "
                                            "database.  Only songs that are not \"joined\" to an existing album will be "
                                            "examined."),
                             Icon::Exclamation, {QStringLiteral("&Proceed"), QStringLiteral("Cancel")}, 1)
        != 0)
        return;
    // Songs without an identifier would be passed over: they are numbered first.
    runPasses(frame, {{&numberSongsProcess, QStringLiteral("Copying...")}, {&buildAlbumsProcess, QStringLiteral("Copying...")}});
}

void padFileNumbers(MainFrame &frame)
{
    // The album pass follows the song pass, also after Cancel.
    runPasses(frame, {{[](FileSet &files) { return padFileNumbersProcess(files, FileId::Cantorix); }, QString()},
                      {[](FileSet &files) { return padFileNumbersProcess(files, FileId::Album); }, QString()}});
}

void datesToYears(MainFrame &frame)
{
    runPasses(frame, {{[](FileSet &files) { return datesToYearsProcess(files, FileId::Cantorix); },
                       QStringLiteral("Converting Song Dates")},
                      {[](FileSet &files) { return datesToYearsProcess(files, FileId::Album); },
                       QStringLiteral("Converting Album Dates")}});
}

} // namespace

DeleteAlbumsSelection::DeleteAlbumsSelection(FileSet &files, QWidget *parent) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("DeleteAlbumsSelection"));
    setWindowTitle(QStringLiteral("Delete Albums and Related Songs"));
    resize(330, 120);
    const auto entry = [this](const QString &prompt, const QString &name, int y, const QString &value) {
        auto *label = pageLabel(this, prompt, QRect(10, y + 3, 130, 18));
        auto *edit = new QLineEdit(value, this);
        edit->setObjectName(name);
        edit->setMaxLength(FileNumberWidth);
        edit->setGeometry(145, y, 140, 22);
        label->setBuddy(edit);
        pageButton(this, QStringLiteral("..."), name + QStringLiteral("LookUp"), QRect(290, y, 30, 22),
                   QStringLiteral("Choose an album"));
        return edit;
    };
    starting_ = entry(QStringLiteral("&Starting File Number:"), QStringLiteral("starting"), 10, startingFileNumber());
    ending_ = entry(QStringLiteral("&Ending File Number:"), QStringLiteral("ending"), 40, endingFileNumber());
    for (QLineEdit *e : {starting_, ending_})
        connect(findChild<QPushButton *>(e->objectName() + QStringLiteral("LookUp")), &QPushButton::clicked, this,
                [this, e] { lookUp(e); });
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(170, 85, 70, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &DeleteAlbumsSelection::accept);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(250, 85, 70, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    openAtDesign(*this);
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
}

void DeleteAlbumsSelection::lookUp(QLineEdit *entry)
{
    DataFile &albums = files_.use(FileId::Album);
    if (selectFrom<SelectAlbum>(files_, this))
        entry->setText(albums.buffer().get("ALB:FileNumber").toString());
    files_.release(FileId::Album);
}

DeleteAlbumsSelection::~DeleteAlbumsSelection() = default;

void DeleteAlbumsSelection::accept()
{
    if (pass_)
        return;
    startingFileNumber() = starting_->text();
    endingFileNumber() = ending_->text();
    pass_ = deleteAlbumRangeProcess(files_, startingFileNumber(), endingFileNumber());
    // The window is a child of the frame's workspace, where its pass shows beside it.
    QMdiArea &workspace = *qobject_cast<QMdiSubWindow *>(parentWidget())->mdiArea();
    ProcessWindow *window = openPassWindow(workspace, *pass_, QStringLiteral("Deleting Albums"));
    wait_.emplace(*this, QStringLiteral("its pass"), [window] { window->cancelButton()->click(); });
    connect(window, &QDialog::finished, this, [this] {
        wait_.reset();
        QDialog::accept();
    });
}

void DeleteAlbumsSelection::done(int result)
{
    startingFileNumber() = starting_->text();
    endingFileNumber() = ending_->text();
    WidgetPlacement placement(*this);
    SaveWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
    QDialog::done(result);
}

void registerMaintenanceWindows()
{
    launchers().add(QStringLiteral("BuildAlbums"), &buildAlbums);
    launchers().add(QStringLiteral("TestAlbumLinks"), [](MainFrame &frame) {
        runPasses(frame, {{&testAlbumLinksProcess, QStringLiteral("Testing Link Integrity")}});
    });
    launchers().add(QStringLiteral("SetSidesToOne"),
                    [](MainFrame &frame) { runPasses(frame, {{&sideZeroToOneProcess, QString()}}); });
    launchers().add(QStringLiteral("PadFileNumbers"), &padFileNumbers);
    launchers().add(QStringLiteral("CalculateAlbumTimes"), [](MainFrame &frame) {
        runPasses(frame, {{&albumTimesProcess, QStringLiteral("Calculating Album Times")}});
    });
    launchers().add(QStringLiteral("ConvertDatesToYears"), &datesToYears);
    launchers().add(QStringLiteral("FileManager"), [](MainFrame &frame) {
        // From the preferences, which wait modally for it, it opens over them: a child of the
        // workspace would stay behind them, out of reach until they close.
        if (QWidget *caller = QApplication::activeModalWidget()) {
            const std::unique_ptr<FileSet> thread = frame.files().newThread();
            FileManager window(*thread, caller);
            if (window.start())
                window.exec();
            return;
        }
        openChild<FileManager, &FileManager::start>(frame);
    });
    launchers().add(QStringLiteral("DeleteAlbumsSelection"),
                    &openChild<DeleteAlbumsSelection, &DeleteAlbumsSelection::start>);
}

} // namespace crx
