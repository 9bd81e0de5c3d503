/*
 * Shows the catalogue's keyed files as a list the person tags, and runs one storage action over
 * the tagged entries, or over the highlighted one when none is tagged. Each entry carries its
 * FileId in the Database column's user data and its tag in the Tick column's user data, so
 * relabelling or sorting never loses which file it is. run walks the chosen entries behind a
 * progress line. alone wraps Build, Pack and Release so that each file is first opened with no
 * other window using it, and the main frame takes its own hold again afterwards. Fix and Info go
 * through run directly: the first starts crxfix, the second only reads counts.
 */
#include "maintenance/filemanager.h"

#include "data/datafile.h"
#include "data/placement.h"
#include "data/profile.h"
#include "data/result.h"
#include "data/settings.h"
#include "engine/listformat.h"
#include "frame/mainframe.h"
#include "maintenance/structureexample.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "ui/dialogunits.h"
#include "ui/pagebuttons.h"
#include "ui/widgetplacement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace crx {

namespace {

// The section and list name under which the column widths are kept in the positions profile.
// Design is passed both when restoring and, with the current widths, when saving.
const QString Section = QStringLiteral("FileManager"), ListName = QStringLiteral("?ListQueue");
const QString Design = QStringLiteral("12L(2)|M~~@s2@120L(2)|M~Database~@s40@40R(2)|M~Records~@s10@200L(2)|M~File~@s144@");
const QString Tick = QStringLiteral("\u2713");

struct Entry {
    FileId id;
    const char *description;
};
// The files offered, with the text shown for each. Two pairs share a description ("Albums",
// "Songs") and are told apart only by the id kept on the entry.
const Entry Entries[] = {{FileId::AddWizard, "Add Wizard Temporary Files"},
                         {FileId::Album, "Albums"},
                         {FileId::Artists, "Artists"},
                         {FileId::Categories, "Categories"},
                         {FileId::Fonts, "Fonts"},
                         {FileId::ImportAlbums, "Albums"},
                         {FileId::ImportSongs, "Songs"},
                         {FileId::Labels, "Labels"},
                         {FileId::CRXTips, "Tips"},
                         {FileId::Media, "Media Tyes"},
                         {FileId::Cantorix, "Songs"},
                         {FileId::PlaylistDetails, "Playlist Details (Songs)"},
                         {FileId::PlaylistMaster, "Playlist Master (Descriptions)"},
                         {FileId::Queries, "Saved Queries"}};

// The tag lives in the Tick column's user data, not in its text, so the check mark is for display
// only.
bool tagged(const QTreeWidgetItem &entry)
{
    return entry.data(FileManager::Tick, Qt::UserRole).toBool();
}

void setTagged(QTreeWidgetItem &entry, bool on)
{
    entry.setData(FileManager::Tick, Qt::UserRole, on);
    entry.setText(FileManager::Tick, on ? Tick : QString());
}

} // namespace

FileManager::FileManager(FileSet &files, QWidget *parent) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("FileManager"));
    setWindowTitle(QStringLiteral("File Manager"));
    resize(520, 330);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("list"));
    list_->setGeometry(10, 10, 400, 270);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QString(), QStringLiteral("Database"), QStringLiteral("Records"), QStringLiteral("File")});
    // Entries are listed by description. The stable sort keeps equal descriptions in table order,
    // so Albums comes before the import albums, and the import songs come before the song file.
    std::vector<std::pair<QString, FileId>> sorted;
    for (const Entry &e : Entries)
        sorted.emplace_back(QString::fromLatin1(e.description), e.id);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[description, id] : sorted) {
        auto *entry = new QTreeWidgetItem({QString(), description, QStringLiteral("?"), QString()});
        // Stored as an int; run turns it back with FileId(...toInt()).
        entry->setData(Database, Qt::UserRole, int(id));
        entry->setTextAlignment(Records, Qt::AlignRight | Qt::AlignVCenter);
        setTagged(*entry, false);
        list_->addTopLevelItem(entry);
    }
    // The first entry is highlighted so that an action with nothing tagged still has a file to
    // work on.
    list_->setCurrentItem(list_->topLevelItem(0));
    // Mouse presses arrive at the viewport and key presses at the tree itself, so both are
    // filtered.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);

    // Buttons stack on the right, 30 pixels apart per row. Done sits at row 8, which leaves row 7
    // empty.
    const auto button = [this](const QString &text, const QString &name, int row, const QString &tip, auto action) {
        QPushButton *b = pageButton(this, text, name, QRect(420, 10 + row * 30, 90, 25), tip);
        connect(b, &QPushButton::clicked, this, action);
    };
    button(QStringLiteral("&Tag All"), QStringLiteral("tagAll"), 0, QStringLiteral("Tag all the files"), [this] { tagAll(true); });
    button(QStringLiteral("&Untag All"), QStringLiteral("untagAll"), 1, QStringLiteral("Untag all of the files"),
           [this] { tagAll(false); });
    button(QStringLiteral("&Build"), QStringLiteral("build"), 2, QStringLiteral("Build the key files for the tagged data files"),
           &FileManager::build);
    button(QStringLiteral("&Pack"), QStringLiteral("pack"), 3, QStringLiteral("Pack the tagged data files"), &FileManager::pack);
    button(QStringLiteral("&Release"), QStringLiteral("release"), 4,
           QStringLiteral("Release any held records in the tagged files"), &FileManager::release);
    button(QStringLiteral("&Fix"), QStringLiteral("fix"), 5, QString(), &FileManager::fix);
    button(QStringLiteral("&Info"), QStringLiteral("info"), 6, QString(), &FileManager::info);
    button(QStringLiteral("&Done"), QStringLiteral("done"), 8, QStringLiteral("Close this window"), &QDialog::accept);

    // What an action is working on, below the list while it runs.
    progress_ = new QWidget(this);
    progress_->setGeometry(10, 285, 400, 40);
    current_ = pageLabel(progress_, QString(), QRect(0, 0, 400, 18), QStringLiteral("currentFile"));
    left_ = pageLabel(progress_, QString(), QRect(0, 20, 400, 18), QStringLiteral("filesLeft"));
    // Hidden until run shows it.
    progress_->hide();

    openAtDesign(*this);
    const QString positions = profilePath(files_.directory(), settingsfile::Positions);
    // Saved widths are in dialog units and are turned into pixels for the current font. Saved
    // columns beyond the tree's own are ignored.
    const std::vector<ListColumn> columns = parseListFormat(restoreListFormat(positions, Section, ListName, Design));
    const DialogUnits units(font());
    for (size_t c = 0; c < columns.size() && int(c) < list_->columnCount(); ++c)
        list_->setColumnWidth(int(c), units.x(columns[c].width));
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(positions, objectName(), placement);
}

void FileManager::done(int result)
{
    const QString positions = profilePath(files_.directory(), settingsfile::Positions);
    // Widths are read back from the header in dialog units and saved with the window placement
    // before the dialog closes, whichever way it closes.
    saveListFormat(positions, Section, ListName, listFormatWithWidths(Design, DialogUnits::columnWidths(*list_->header())));
    WidgetPlacement placement(*this);
    SaveWindowPlacement(positions, objectName(), placement);
    QDialog::done(result);
}

bool FileManager::eventFilter(QObject *watched, QEvent *event)
{
    // A click on an entry's tick, or the space bar, tags or untags it.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Only a press in the Tick column toggles. itemAt gives null below the last entry, which
        // toggle ignores. The press still goes on to the tree, which also highlights the entry.
        if (list_->header()->logicalIndexAt(at.x()) == Tick)
            toggle(list_->itemAt(at));
    } else if (watched == list_ && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggle(list_->currentItem());
        // The space bar is consumed so the tree does not act on it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FileManager::toggle(QTreeWidgetItem *entry)
{
    if (entry)
        setTagged(*entry, !tagged(*entry));
}

void FileManager::tagAll(bool on)
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        setTagged(*list_->topLevelItem(i), on);
}

void FileManager::run(const Action &action)
{
    // Tagged entries are taken in list order. With none tagged, the highlighted entry is taken
    // alone; with neither, nothing runs.
    std::vector<QTreeWidgetItem *> work;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (tagged(*list_->topLevelItem(i)))
            work.push_back(list_->topLevelItem(i));
    if (work.empty() && list_->currentItem())
        work.push_back(list_->currentItem());
    progress_->show();
    for (size_t n = 0; n < work.size(); ++n) {
        const FileId id = FileId(work[n]->data(Database, Qt::UserRole).toInt());
        current_->setText(QStringLiteral("Current File :  ") + fileDef(id).label.left(20));
        // The count includes the current file: with three files the line reads 3, 2, then 1,
        // right-aligned in three places.
        left_->setText(QStringLiteral("Files Left     :  %1").arg(int(work.size() - n), 3));
        // Repaints the progress lines while clicks and keys wait, so no second action can start
        // inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The action's result is not looked at here; each action reports its own failures.
        action(*work[n], id);
    }
    progress_->hide();
}

void FileManager::showCount(QTreeWidgetItem &entry, DataFile &file)
{
    entry.setText(Records, QString::number(file.records()));
}

bool FileManager::openAlone(FileId id, DataFile &file, bool build)
{
    // A missing file is refused without any message box.
    if (!QFileInfo::exists(file.path()))
        return false; // a missing file is passed over
    // The frame keeps some files open for the whole run; its own hold is no other window's.
    auto *frame = qobject_cast<MainFrame *>(window());
    // Example: if the file is in use once and that use is the frame's hold, others is 0 and the
    // file may be opened. Any further use refuses it.
    const int others = files_.useCount(id) - (frame && frame->holds(id) ? 1 : 0);
    QString reason;
    if (others > 0) {
        reason = QStringLiteral("the file is open in another window");
    } else {
        if (frame)
            frame->letGo(id);
        const int code = file.open();
        // For a build, keys that must be rebuilt are not an error, since rebuilding them is the
        // action itself.
        if (code != NoError && !(build && code == KeysMustBeRebuilt))
            reason = lastResult().text;
    }
    // On success the frame's hold is not restored here; alone takes it again once the work is
    // done.
    if (reason.isEmpty())
        return true;
    if (frame)
        frame->holdAgain(id);
    interaction().message(QStringLiteral("File Access Error"),
                          QStringLiteral("This option requires exclusive file access.|Please ensure no other users are in "
                                         "the system. |An error occured trying to open the file : Error ")
                              + reason,
                          Icon::Exclamation, OK, OK);
    return false;
}

void FileManager::alone(const std::function<int(DataFile &file)> &work, const QString &failure, bool build)
{
    run([this, &work, &failure, build](QTreeWidgetItem &entry, FileId id) {
        DataFile &file = files_.file(id);
        if (!openAlone(id, file, build))
            return false;
        // The work's code is compared with NoError, and lastResult supplies the text shown after
        // the failure prefix.
        const bool done = work(file) == NoError;
        if (!done)
            interaction().message(QStringLiteral("File Access Error"), failure + lastResult().text, Icon::Exclamation, OK, OK);
        // A file whose keys were missing is opened only now that they are there.
        if (file.isOpen() || file.open() == NoError) {
            showCount(entry, file);
            file.close();
        }
        // The frame's hold is taken again after each file, whether the work succeeded or not.
        if (auto *frame = qobject_cast<MainFrame *>(window()))
            frame->holdAgain(id);
        return done;
    });
}

void FileManager::build()
{
    // true lets a file whose keys must be rebuilt through openAlone.
    alone([](DataFile &file) { return file.rebuildKeys(); },
          QStringLiteral("An error occured trying to build the keys : Error "), true);
}

void FileManager::pack()
{
    alone([](DataFile &file) { return file.pack(); }, QStringLiteral("An error occured trying to pack the file : Error "));
}

void FileManager::release()
{
    // The storage engine holds no records between reads: the file is opened alone and counted.
    alone([](DataFile &) { return int(NoError); }, QString());
}

void FileManager::fix()
{
    run([this](QTreeWidgetItem &, FileId id) {
        const QString path = files_.file(id).path();
        const QString name = QFileInfo(path).fileName();
        // The example is made beside the data file, under the name exampleName derives from the
        // file name.
        const QString example = exampleName(name);
        QString error;
        // The entry is the program's own file of its layout: one whose first page is damaged no
        // longer says so itself, and crxfix can still recover its records with the example.
        const QChar code = ds_MakeExample(fileDef(id), path, QFileInfo(path).absoluteDir().filePath(example), error,
                                          FileKnown::AsListedFile);
        // Codes other than 1, 2 and 3 go on to crxfix. Code 3 carries the maker's own error text.
        const QString problem = code == '1'   ? QStringLiteral("Unable to create the structure example file.")
                                : code == '2' ? QStringLiteral("Not a catalogue file.")
                                : code == '3' ? QStringLiteral("Error creating the structure example file : ") + error.trimmed()
                                              : QString();
        if (!problem.isEmpty()) {
            interaction().message(QStringLiteral("Error"), problem, Icon::Exclamation, OK, OK);
            return false;
        }
        // "crxfix NAME.tps? ? /E:NAME.tpe? /K ": each "?" before an owner text, empty for these files.
        return interaction().startProgram(ownProgram(QStringLiteral("crxfix")),
                                          {name + '?', QStringLiteral("?"), QStringLiteral("/E:") + example + '?',
                                           QStringLiteral("/K"), QString()},
                                          files_.directory());
    });
}

void FileManager::info()
{
    run([this](QTreeWidgetItem &entry, FileId id) {
        DataFile &file = files_.file(id);
        // A file that is already open is read as it stands and left open; only a file opened here
        // is closed again.
        const bool wasOpen = file.isOpen();
        if (!wasOpen && file.open() != NoError) {
            // A file that cannot be opened shows ? as its count and the error in the File column.
            entry.setText(Records, QStringLiteral("?"));
            entry.setText(File, QStringLiteral("Error : ") + lastResult().text);
            return false;
        }
        showCount(entry, file);
        entry.setText(File, QFileInfo(file.path()).fileName());
        if (!wasOpen)
            file.close();
        return true;
    });
}

} // namespace crx
