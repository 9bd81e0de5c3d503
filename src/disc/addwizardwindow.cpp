/*
 * A form on the song file whose General tab edits the carrier record, the song file's buffer that
 * every new song starts from, and whose Songs tab lists the AddWizard rows of this wizard's
 * instance. Rows are added, changed and deleted through TrackForm, moved with moveWizardRow and
 * filled by reading a disc, and the list is re-read from the file after each change. prepare()
 * takes the files (once) and the destructor releases them. While the window is open, the "Add
 * Information to Album Database" box drives the autoAddToAlbums setting, and done() restores it.
 * OK hands the carrier, the box and the disc signature to writeWizardAlbum.
 */
#include "disc/addwizardwindow.h"

#include "catalogue/addwizardcall.h"
#include "catalogue/autocomplete.h"
#include "catalogue/disccalls.h"
#include "catalogue/referencelists.h"
#include "catalogue/songentry.h"
#include "data/datafile.h"
#include "data/settings.h"
#include "disc/cddblookup.h"
#include "disc/discid.h"
#include "disc/readcd.h"
#include "disc/readingcdwindow.h"
#include "disc/trackform.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "session/interaction.h"
#include "session/songdisplay.h"
#include "ui/pagebuttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>

namespace crx {
namespace {

// Controls stand on rows 28 pixels apart; row 2, for example, is at y = 10 + 2 * 28 = 66, with its
// prompt at x 10 and its entry at x 135.
constexpr int PromptX = 10, PromptWidth = 120, EntryX = 135, RowHeight = 22, RowStep = 28;
constexpr int Width = 730, Height = 440;
// Files held for the window's whole life: used once in prepare() and released in the destructor
// only after that has happened.
constexpr FileId OpenFiles[] = {FileId::AddWizard, FileId::Album, FileId::Categories, FileId::Media};

QRect promptAt(int row)
{
    return {PromptX, 10 + row * RowStep, PromptWidth, RowHeight};
}

QRect entryAt(int row, int width)
{
    return {EntryX, 10 + row * RowStep, width, RowHeight};
}


} // namespace

// instance_ takes the lowest instance number free on the catalogue directory, so the rows left by
// a cancelled wizard show up again here.
AddWizardWindow::AddWizardWindow(FileSet &files, bool compilation, QWidget *parent)
    : FormWindow(files, FileId::Cantorix,
                 compilation ? QStringLiteral("AddCompilation") : QStringLiteral("AddSingleArtist"),
                 {compilation ? QStringLiteral("Add Compilation") : QStringLiteral("Add Album by Single Artist"), {}},
                 QSize(Width, Height), DittoKey::Grave, parent),
      files_(files), compilation_(compilation), instance_(files.directory())
{
    sheet_ = new QTabWidget(this);
    sheet_->setGeometry(10, 10, 480, 380);
    auto *general = new QWidget;
    auto *songs = new QWidget;
    sheet_->addTab(general, QStringLiteral("General"));
    sheet_->addTab(songs, QStringLiteral("Songs"));
    buildGeneral(general);
    buildSongs(songs);

    // These two buttons sit on the window itself, outside the tabs, so they work from either page.
    connect(pageButton(this, QStringLiteral("&Read Compact Disc Information"), QStringLiteral("readCd"),
                       QRect(500, 35, 220, 25)),
            &QPushButton::clicked, this, &AddWizardWindow::readCompactDisc);
    connect(pageButton(this, QStringLiteral("Edit All Son&gs"), QStringLiteral("editAllSongs"),
                       QRect(500, 70, 220, 25)),
            &QPushButton::clicked, this, &AddWizardWindow::editAllTracks);
    addToAlbums_ = new QCheckBox(QStringLiteral("Add Information to Album Database"), this);
    addToAlbums_->setObjectName(QStringLiteral("addToAlbums"));
    addToAlbums_->setGeometry(10, Height - 35, 280, 25);
    // The box is the value the song form goes by while the wizard is open.
    connect(addToAlbums_, &QCheckBox::toggled, this,
            [](bool on) { settings().autoAddToAlbums = on ? QStringLiteral("1") : QString(); });
    // Cancel takes the hidden help button's place, and OK stands 81 pixels to its left.
    helpButton()->hide();
    cancelButton()->setGeometry(helpButton()->geometry());
    okButton()->setGeometry(cancelButton()->geometry().translated(-81, 0));

    // Each new song is prepared in the carrier buffer, cleared first, with the album buffer passed
    // in as well.
    session().setInsertOnly(true);
    session().setBeforeInsert([this] {
        Record &carrier = session().file().buffer();
        carrier.clear();
        return prepareNewSong(files_, carrier, files_.file(FileId::Album).buffer(), 0, 1);
    });
}

AddWizardWindow::~AddWizardWindow()
{
    // opened_ guards against releasing files that prepare() never took, for example when the
    // window is destroyed before it was shown.
    if (opened_)
        for (const FileId id : OpenFiles)
            files_.release(id);
}

void AddWizardWindow::buildGeneral(QWidget *page)
{
    int row = 0;
    // A compilation has one name field, so the shared fields start on row 1; a single artist has
    // artist and album, so release date lands on row 2 (y 66) and media on row 5.
    if (compilation_) {
        addField(QStringLiteral("&Compilation Name:"), QStringLiteral("MUS:Album"), QStringLiteral("@s50"),
                 promptAt(row), entryAt(row, 320), {}, page);
        ++row;
    } else {
        addField(QStringLiteral("&Artist:"), QStringLiteral("MUS:Artist"), QStringLiteral("@s50"), promptAt(0),
                 entryAt(0, 320), {}, page);
        addField(QStringLiteral("A&lbum:"), QStringLiteral("MUS:Album"), QStringLiteral("@s50"), promptAt(1),
                 entryAt(1, 320), {}, page);
        row = 2;
    }
    addField(QStringLiteral("&Release Date:"), QStringLiteral("MUS:ReleaseDate"), QStringLiteral("@d17"),
             promptAt(row), entryAt(row, 100), {}, page);
    addField(QStringLiteral("&File Number:"), QStringLiteral("MUS:FileNumber"), QStringLiteral("@s20"),
             promptAt(row + 1), entryAt(row + 1, 150), {}, page);

    // The category box is sized by the width of the Categories file's second field.
    category_ = addNameList(page, QStringLiteral("&Category:"), QStringLiteral("category"), promptAt(row + 2),
                            entryAt(row + 2, 220), fileDef(FileId::Categories).fields[1].width);
    // The same taker serves both saving the form and leaving the entry; only the check flag
    // differs.
    const auto takeCategory = [this](bool check) {
        return crx::takeCategory(files_, *category_, session().file().buffer(), "MUS:CategoryID", check);
    };
    addControl(
        category_,
        [this](const Record &r) {
            category_->setCurrentText(categoryName(files_, r.get("MUS:CategoryID").toLongLong()));
        },
        takeCategory);
    checkOnLeave(category_->lineEdit(), [takeCategory] { return takeCategory(true); }, category_);

    media_ = addNameList(page, QStringLiteral("&Media:"), QStringLiteral("MUS:Media"), promptAt(row + 3),
                         entryAt(row + 3, 150), fileDef(FileId::Media).fields[0].width);
    addControl(
        media_, [this](const Record &r) { showMedia(*media_, r.get("MUS:Media").toString()); },
        [this](bool check) { return takeMedia(check); });
    checkOnLeave(media_->lineEdit(), [this] { return takeMedia(true); }, media_);
}

bool AddWizardWindow::takeMedia(bool check)
{
    Record &carrier = session().file().buffer();
    // The single-artist wizard looks the name up in the media file, the compilation wizard
    // takes only a name of its list and says nothing.
    if (!compilation_)
        return crx::takeMedia(*media_, carrier, "MUS:Media", check);
    // A name that is not in the list leaves the carrier's media untouched; it passes when check is
    // false and fails when it is true.
    const int found = listEntry(*media_);
    if (found >= 0)
        carrier.set("MUS:Media", media_->itemText(found));
    return found >= 0 || !check;
}

void AddWizardWindow::buildSongs(QWidget *page)
{
    rows_ = new QTreeWidget(page);
    rows_->setObjectName(QStringLiteral("rows"));
    rows_->setGeometry(10, 10, 455, 290);
    rows_->setRootIsDecorated(false);
    rows_->setAllColumnsShowFocus(true);
    // The Artist column exists only for compilations, so Title is always at index headers.size() -
    // 2: column 2 (170 wide) of four, or column 1 (310 wide) of three.
    QStringList headers{QStringLiteral("Track")};
    if (compilation_)
        headers << QStringLiteral("Artist");
    headers << QStringLiteral("Title") << QStringLiteral("Time");
    rows_->setHeaderLabels(headers);
    rows_->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    rows_->setColumnWidth(0, 50);
    if (compilation_)
        rows_->setColumnWidth(1, 140);
    rows_->setColumnWidth(headers.size() - 2, compilation_ ? 170 : 310);
    rows_->setColumnWidth(headers.size() - 1, 55);
    connect(rows_, &QTreeWidget::itemDoubleClicked, this, &AddWizardWindow::changeTrack);
    // The shortcuts fire only while the list itself has focus, so Delete or Return typed in
    // another control is not taken as a row command.
    const auto key = [this](QKeySequence sequence, void (AddWizardWindow::*run)()) {
        auto *shortcut = new QShortcut(sequence, rows_);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    key(Qt::Key_Insert, &AddWizardWindow::addTrack);
    key(Qt::Key_Delete, &AddWizardWindow::deleteTrack);
    key(Qt::Key_Return, &AddWizardWindow::changeTrack);

    // Each move button passes its mode to moveTrack, which moves the highlighted row.
    addMoveButtons(page, QPoint(10, 310), [this](Move mode) { moveTrack(mode); });
    const struct {
        const char *text, *name;
        int x;
        void (AddWizardWindow::*run)();
    } rowButtons[] = {{"&Add", "addTrack", 235, &AddWizardWindow::addTrack},
                      {"&Change", "changeTrack", 315, &AddWizardWindow::changeTrack},
                      {"&Delete", "deleteTrack", 395, &AddWizardWindow::deleteTrack}};
    for (const auto &b : rowButtons)
        connect(pageButton(page, QString::fromLatin1(b.text), QString::fromLatin1(b.name), QRect(b.x, 310, 70, 25)),
                &QPushButton::clicked, this, b.run);
}

bool AddWizardWindow::prepare()
{
    // Every preparation is an insert: the wizard never changes an existing song.
    formRequest() = Request::Insert;
    if (!opened_)
        for (const FileId id : OpenFiles)
            files_.use(id);
    opened_ = true;
    fillMediaList(files_, *media_);
    fillCategoryList(files_, *category_);
    // The lists are filled before the base preparation, so the controls that show the carrier's
    // category and media find their entries.
    if (!FormWindow::prepare())
        return false;
    // The box starts checked on each preparation, and the setting is set to match, because
    // setChecked emits toggled only when the state actually changes.
    addToAlbums_->setChecked(true);
    settings().autoAddToAlbums = QStringLiteral("1");
    if (!compilation_ && settings().autoComplete)
        new ArtistCompleter(files_, *qobject_cast<QLineEdit *>(control(QStringLiteral("MUS:Artist"))), false);
    showRows();
    // The flag is cleared so a disc is read only once per request. The read is queued, so it runs
    // after prepare() has returned and the window is up.
    if (compilation_ && globals().readDiscInAddWizard) {
        globals().readDiscInAddWizard = false;
        QMetaObject::invokeMethod(this, &AddWizardWindow::readCompactDisc, Qt::QueuedConnection);
    }
    return true;
}

void AddWizardWindow::done(int result)
{
    // The song form goes by the setting again.
    settings().autoAddToAlbums = loadSettings(files_.directory()).autoAddToAlbums;
    FormWindow::done(result);
}

void AddWizardWindow::accept()
{
    // When a field fails its check, OK does nothing and the window stays as it is.
    if (!takeChecked())
        return;
    // When nothing could be written, the wizard stays open with its rows for another try.
    if (writeWizardAlbum(files_, session().file().buffer(),
                         {compilation_, addToAlbums_->isChecked(), discSignature_, instance()}))
        done(QDialog::Accepted);
}

void AddWizardWindow::showRows(int highlightTrack)
{
    // The previously highlighted row is remembered by its record position, which survives
    // re-reading, unlike its place in the list.
    const QByteArray highlighted = rows_->currentItem() ? rows_->currentItem()->data(0, Qt::UserRole).toByteArray()
                                                        : QByteArray();
    DataFile &file = files_.file(FileId::AddWizard);
    const WizardRows read = readWizardRows(file, instance());
    // On a read error, nothing below runs, so the list is neither cleared nor refilled.
    if (!read.error.isEmpty()) {
        // The list keeps what it showed; the rows are still in the file.
        interaction().message(QStringLiteral("Unexpected Error"), read.error + QLatin1Char('|') + file.path(),
                              Icon::Exclamation, OK, OK);
        return;
    }
    rows_->clear();
    for (const WizardRow &row : read.rows) {
        // Track numbers are padded to three characters (7 becomes "  7"), so they line up when
        // aligned right.
        QStringList texts{QString::number(row.track).rightJustified(3)};
        if (compilation_)
            texts << row.artist;
        texts << row.title << (row.time == 0 ? QString() : wizardTimeText(row.time));
        auto *item = new QTreeWidgetItem(rows_, texts);
        item->setData(0, Qt::UserRole, row.position);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(texts.size() - 1, Qt::AlignRight | Qt::AlignVCenter);
        // An explicit track wins; with highlightTrack below 0, the row at the remembered position
        // is chosen, and otherwise the first row is.
        if (row.track == highlightTrack || (highlightTrack < 0 && row.position == highlighted))
            rows_->setCurrentItem(item);
    }
    if (!rows_->currentItem() && rows_->topLevelItemCount() > 0)
        rows_->setCurrentItem(rows_->topLevelItem(0));
}

int AddWizardWindow::highlightedTrack() const
{
    // Reads the track back from the shown text, trimming the padding; -1 when no row is
    // highlighted.
    return rows_->currentItem() ? rows_->currentItem()->text(0).trimmed().toInt() : -1;
}

bool AddWizardWindow::callTrackForm(Request request)
{
    // The request is set in formRequest() before TrackForm is made. The result is true only for a
    // completed form, not for a cancelled one.
    formRequest() = request;
    TrackForm form(files_, compilation_, instance(), this);
    return form.call() == Response::Completed;
}

void AddWizardWindow::addTrack()
{
    if (callTrackForm(Request::Insert))
        showRows(files_.file(FileId::AddWizard).buffer().get("AW:Track").toInt());
}

void AddWizardWindow::changeTrack()
{
    QTreeWidgetItem *item = rows_->currentItem();
    // reget loads the row into the file buffer for TrackForm to edit; a row that has gone from the
    // file is silently skipped.
    if (!item || files_.file(FileId::AddWizard).reget(item->data(0, Qt::UserRole).toByteArray()) != NoError)
        return;
    callTrackForm(Request::Change);
    showRows();
}

void AddWizardWindow::deleteTrack()
{
    QTreeWidgetItem *item = rows_->currentItem();
    if (!item || files_.file(FileId::AddWizard).reget(item->data(0, Qt::UserRole).toByteArray()) != NoError)
        return;
    // Taken before the delete: removing the third of five items (index 2) highlights index 3, the
    // old fourth row, which showRows then keeps by its position.
    const int below = rows_->indexOfTopLevelItem(item) + 1;
    if (callTrackForm(Request::Delete) && below < rows_->topLevelItemCount())
        rows_->setCurrentItem(rows_->topLevelItem(below));
    showRows();
}

void AddWizardWindow::moveTrack(Move mode)
{
    const int track = highlightedTrack();
    // With no row highlighted (-1), nothing is moved, but the list is still re-read.
    if (track >= 0)
        moveWizardRow(files_, instance(), track, mode);
    showRows();
}

void AddWizardWindow::readCompactDisc()
{
    // Typed values are stored in the carrier first, so a single artist's artist, just typed,
    // reaches the album buffer below.
    takeTyped();
    // The reader takes a new row's artist from the album buffer and leaves the disc's
    // identifiers there: the caller's album is kept as it was.
    Record &album = files_.file(FileId::Album).buffer();
    const Record kept = album;
    album.set("ALB:Artist", compilation_ ? QStringLiteral("Various") : session().file().buffer().get("MUS:Artist"));
    ReadingCdWindow progress(this);
    // The disc signature is taken only from a successful read, and it is read before the album
    // buffer is restored.
    if (ReadCompactDisc(files_, ReadMode::Full, true, progress, instance()))
        discSignature_ = album.get("ALB:CDIdentifier").toString();
    album = kept;
    showRows();
    // The Songs tab is shown so the rows just read are in view.
    sheet_->setCurrentIndex(1);
}

void AddWizardWindow::editAllTracks()
{
    DataFile &file = files_.file(FileId::AddWizard);
    const WizardRows read = readWizardRows(file, instance());
    // "End of songs" appears only when all rows were read and each one's form was completed; a
    // cancel stops the walk, while a row that has gone gives a message and the walk goes on.
    bool toTheEnd = read.error.isEmpty();
    for (const WizardRow &row : read.rows) {
        if (file.reget(row.position) != NoError) {
            interaction().message(QStringLiteral("Unexpected Error"),
                                  lastResult().text + QLatin1Char('|') + file.path(), Icon::Exclamation, OK, OK);
            continue;
        }
        if (!callTrackForm(Request::Change)) {
            toTheEnd = false;
            break;
        }
    }
    if (toTheEnd)
        interaction().message(QStringLiteral("Information"), QStringLiteral("End of songs on this album."),
                              Icon::Information, OK, OK);
    showRows();
}

void registerDiscWindows()
{
    launchers().add(QStringLiteral("AddSingleArtist"), &openForm<AddSingleArtist>);
    launchers().add(QStringLiteral("AddCompilation"), &openForm<AddCompilation>);
    // The add wizard is reached from elsewhere through this call, which shows the compilation or
    // single-artist wizard modally.
    setAddWizardCall([](FileSet &files, AddWizardKind kind, QWidget *parent) {
        if (kind == AddWizardKind::Compilation)
            AddCompilation(files, parent).call();
        else
            AddSingleArtist(files, parent).call();
    });
    DiscCalls disc;
    disc.read = [](FileSet &files, DiscReading reading, QWidget *parent) -> std::optional<DiscSummary> {
        ReadingCdWindow progress(parent);
        // Disc reads from outside the wizard pass false and no instance, and return the disc id
        // and playing time computed from the track table just read.
        if (!ReadCompactDisc(files, reading == DiscReading::Full ? ReadMode::Full : ReadMode::Identify, false, progress))
            return std::nullopt;
        const DiscId id = ComputeDiscId(trackTable());
        return DiscSummary{id.id, id.playingTime};
    };
    disc.lookUpCddb = [](FileSet &files, QWidget *parent) {
        ReadingCdWindow progress(parent);
        LookUpCddb(files, progress);
    };
    setDiscCalls(std::move(disc));
}

} // namespace crx
