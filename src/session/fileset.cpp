/*
 * Opens the catalogue's stored files on demand and shares them between the file sets of one
 * directory. One Catalogue per directory, held by shared pointer, owns a DataFile per definition,
 * the optional shared connection, the use counts and the upgrader; each FileSet reads through
 * handles of its own. use and release count users under one lock, opening at the first use and
 * closing at the last. OpenCatalogueFile turns a failed open into recovery, upgrade, creation or
 * key rebuilding, and otherwise ends the program.
 */
#include "session/fileset.h"

#include "data/connection.h"
#include "data/result.h"
#include "session/standardmessages.h"

#include <QDir>
#include <mutex>

namespace crx {

// Set as owner on every stored file whose definition has ownerPassword, in the Catalogue
// constructor.
QString configurationOwner()
{
    return QStringLiteral("CRX98");
}

namespace {

// SQLite's code for a file whose first page is not a database header.
constexpr int NotADatabase = 26;

// Such a file may still hold every record on its other pages: say where it is and how to
// recover them, since the program ends next.
void ShowRepairCommand(const QString &path)
{
    // Each "|" is a line break in the message box; the command names the repair program found by
    // ownProgram and shows the path with the platform's separators.
    interaction().message(QStringLiteral("File Access Error"),
                          QStringLiteral("%1 cannot be read as a catalogue file: its first page is damaged or it is "
                                         "another kind of file.|Close Cantorix Pro and recover its records with:|"
                                         "%2 --batch \"%1\"")
                              .arg(QDir::toNativeSeparators(path), ownProgram(QStringLiteral("crxfix"))),
                          Icon::Exclamation, OK, OK);
}

// Only these seven files receive the group connection; any other id keeps a connection of its own
// even when the anchor exists.
bool sharesTransactions(FileId id)
{
    switch (id) {
    case FileId::Cantorix:
    case FileId::Album:
    case FileId::Categories:
    case FileId::Media:
    case FileId::PlaylistMaster:
    case FileId::PlaylistDetails:
    case FileId::AddWizard:
        return true;
    default:
        return false;
    }
}

} // namespace

// What every file set of the catalogue shares: the stored files (opened, created and
// upgraded through these handles), their use counts and the upgrader.
struct FileSet::Catalogue {
    explicit Catalogue(const QString &directory) : directory(directory)
    {
        StorageResult error;
        // Without the anchor (a read-only directory) each file keeps a connection of its own.
        group = Connection::group(QDir(directory).filePath(QStringLiteral(".crxtrans")), error);
        // Each definition from allFiles is placed at its id's index, so files and uses line up
        // with FileId.
        for (const FileDef *def : allFiles()) {
            auto file = std::make_unique<DataFile>(*def, directory);
            if (group && sharesTransactions(def->id))
                file->setConnection(group);
            if (def->ownerPassword)
                file->setOwner(configurationOwner());
            files[size_t(def->id)] = std::move(file);
        }
    }
    // Runs when the last file set holding this catalogue goes, closing every stored file whatever
    // its use count.
    ~Catalogue()
    {
        for (auto &file : files)
            file->close();
    }

    QString directory;
    std::shared_ptr<Connection> group;
    std::array<std::unique_ptr<DataFile>, FileCount> files;
    std::array<int, FileCount> uses{};
    // Recursive, so code already running under the lock on the same thread can take it again
    // without deadlock.
    std::recursive_mutex usesLock;
    FileStructureUpgrader upgrader;
    bool registered = false;
};

FileSet::FileSet(const QString &directory) : FileSet(std::make_shared<Catalogue>(directory)) {}

FileSet::FileSet(std::shared_ptr<Catalogue> catalogue) : catalogue_(std::move(catalogue))
{
    for (size_t i = 0; i < files_.size(); ++i)
        files_[i] = catalogue_->files[i]->newHandle();
}

FileSet::~FileSet() = default;

std::unique_ptr<FileSet> FileSet::newThread()
{
    // Uses new rather than make_unique because the constructor taking a catalogue is private.
    return std::unique_ptr<FileSet>(new FileSet(catalogue_));
}

QString FileSet::directory() const { return catalogue_->directory; }

FileStructureUpgrader &FileSet::upgrader() { return catalogue_->upgrader; }

DataFile &FileSet::stored(FileId id) { return *catalogue_->files[size_t(id)]; }

void FileSet::registerWithUpgrader()
{
    if (catalogue_->registered)
        return;
    catalogue_->registered = true;
    FileStructureUpgrader &upgrader = catalogue_->upgrader;
    upgrader.ds_AddDriver(QStringLiteral("Tps"));
    upgrader.ds_IgnoreDriver(QStringLiteral("AllFiles"), 1);
    for (const FileDef *def : allFiles())
        upgrader.ds_UsingFile(def->prefix, def->label, def->layoutVersion);
}

DataFile &FileSet::use(FileId id)
{
    std::lock_guard lock(catalogue_->usesLock);
    // The count rises only after OpenCatalogueFile returns; a file that cannot be opened ends the
    // program there, through the messages it shows.
    if (catalogue_->uses[size_t(id)] == 0)
        OpenCatalogueFile(id);
    ++catalogue_->uses[size_t(id)];
    return file(id);
}

void FileSet::release(FileId id)
{
    std::lock_guard lock(catalogue_->usesLock);
    int &uses = catalogue_->uses[size_t(id)];
    // A release without a matching use leaves the count at zero rather than going negative.
    if (uses == 0)
        return;
    if (--uses == 0)
        stored(id).close();
}

int FileSet::useCount(FileId id) const
{
    std::lock_guard lock(catalogue_->usesLock);
    return catalogue_->uses[size_t(id)];
}

void FileSet::OpenCatalogueFile(FileId id)
{
    FileStructureUpgrader &upgrader = catalogue_->upgrader;
    DataFile &f = stored(id);
    const QString name = f.diskName();
    int code = f.open();
    // A locked file gets one retry after the recover request is sent to the driver.
    if (code == FileLocked) {
        f.send(QStringLiteral("Recover=10"));
        code = f.open();
    }
    if (code == NoError || code == FileAlreadyOpen)
        return;

    if (code == FileNotFound) {
        // A missing file is first offered to the upgrader; only when that upgrade or the reopen
        // fails is the file created.
        if (upgrader.ds_UpGradeFile(f) && f.open() == NoError)
            return;
        CreateCatalogueFile(id);
        return;
    }
    if (code == KeysMustBeRebuilt) {
        ShowStandardMessage(2, name); // No ends the program
        if (f.rebuildKeys() != NoError)
            ShowStandardMessage(3, name); // ends the program
        code = f.open();
    }
    if (code == LayoutChanged) {
        // The open's error is kept so that a failed upgrade leaves it, not the upgrader's, as the
        // last result.
        const StorageResult openError = lastResult();
        if (upgrader.ds_UpGradeFile(f))
            code = f.open();
        else
            setResult(openError);
        if (code != NoError)
            ShowStandardMessage(1, name); // ends the program
        return;
    }
    // These three codes get one upgrade attempt; on success code becomes the reopen's result.
    if (code == InvalidDataFile || code == InvalidKeyLength || code == DriverError) {
        const StorageResult openError = lastResult();
        if (upgrader.ds_UpGradeFile(f))
            code = f.open();
        else
            setResult(openError);
    }
    if (code != NoError) {
        // A driver error carrying SQLite's not-a-database code adds the repair instructions after
        // message 30.
        const bool notADatabase = lastResult().code == DriverError && lastResult().driverCode == NotADatabase;
        ShowStandardMessage(30, name);
        if (notADatabase)
            ShowRepairCommand(f.path());
        // halt does not return, so this function returns only after a successful open.
        interaction().halt(QStringLiteral("Disk Error"));
    }
}

void FileSet::CreateCatalogueFile(FileId id)
{
    DataFile &f = stored(id);
    const QString name = f.diskName();
    // Creating leaves the file open; a failed open of the new file is a failure of its own.
    if (f.create() != NoError) {
        // After a failed create, message 5 is shown when the file now exists on disk, message 4
        // when it does not.
        const bool created = QFileInfo::exists(f.path());
        ShowStandardMessage(created ? 5 : 4, name); // ends the program
    }
}

} // namespace crx
