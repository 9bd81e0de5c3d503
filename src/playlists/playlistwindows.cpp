/*
 * Builds the playlist windows: a browse list of playlists, the playlist form with its entry list
 * and a Notes page, a small form for one entry, and the generator dialog. After every change the
 * playlist form reads its entries again through readPlaylistEntries and keeps them in shown_. Its
 * rows match the tree's rows, so a row index gives the entry's seq and its stored position. Add,
 * Change and Delete open the entry form on the PlaylistDetails buffer. Placing and renumbering
 * afterwards go through movePlaylistEntry and closePlaylistGap, and a swap failure is shown as a
 * message. Songs dropped from the song list are added at the end.
 */
#include "playlists/playlistwindows.h"

#include "catalogue/referencelists.h"
#include "catalogue/selectfilenumber.h"
#include "catalogue/tracklist.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/placement.h"
#include "data/profile.h"
#include "data/settings.h"
#include "data/storedorder.h"
#include "data/transaction.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "playlists/chart.h"
#include "playlists/generator.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "session/standardmessages.h"
#include "ui/numberspin.h"
#include "ui/pagebuttons.h"
#include "ui/processwindow.h"
#include "ui/widgetplacement.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>

namespace crx {
namespace {

// The playlist form's size; its tab sheet and entry list are laid out from these values.
constexpr int FormWidth = 640, FormHeight = 450;

// Entry times and the total are both shown with the "t4" picture, so the two read alike.
QString timeText(qint64 time)
{
    return formatValue(QStringLiteral("t4"), time);
}

} // namespace

// ---- the entry list ----

PlaylistEntryList::PlaylistEntryList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("entries"));
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setAcceptDrops(true);
    // DropOnly takes songs dropped from elsewhere but starts no drag of its own, so entries are
    // reordered only with the move buttons.
    setDragDropMode(QAbstractItemView::DropOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHeaderLabels({QStringLiteral("Seq"), QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Time"),
                     QStringLiteral("Notes")});
    const int widths[] = {45, 140, 160, 55, 150};
    for (int i = 0; i < 5; ++i)
        setColumnWidth(i, widths[i]);
}

QStringList PlaylistEntryList::mimeTypes() const
{
    return {TrackList::dragFormat()};
}

void PlaylistEntryList::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter and move events both go through acceptSongs, so the same test holds from the moment
    // the drag arrives until the drop.
    TrackList::acceptSongs(*event);
}

void PlaylistEntryList::dragMoveEvent(QDragMoveEvent *event)
{
    TrackList::acceptSongs(*event);
}

void PlaylistEntryList::dropEvent(QDropEvent *event)
{
    // One signal per dropped id, so the form adds one entry per song, in the order the drag data
    // lists them.
    if (TrackList::acceptSongs(*event))
        for (const qint64 id : TrackList::droppedSongs(*event->mimeData()))
            Q_EMIT dropped(id);
}

// Insert, Delete and Enter run the same actions as the buttons; other keys keep the tree's own
// handling, such as moving with the arrows.
void PlaylistEntryList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert)
        Q_EMIT insertPressed();
    else if (event->key() == Qt::Key_Delete)
        Q_EMIT deletePressed();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT changePressed();
    else
        QTreeWidget::keyPressEvent(event);
}

// ---- the playlist form ----

UpdatePlaylist::UpdatePlaylist(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::PlaylistMaster, QStringLiteral("UpdatePlaylist"),
                 {QStringLiteral("Adding a Playlist Record"), QStringLiteral("Changing a Playlist Record")},
                 QSize(FormWidth, FormHeight), DittoKey::Grave, parent),
      files_(files)
{
    setOthersUsable(true);
    session().setKeyNames({{QStringLiteral("PLD:KeyPlaylistID"), QStringLiteral("PLD:KeyPlaylistID")},
                           {QStringLiteral("PLD:KeyPlaylistDescription"), QStringLiteral("Playlists")}});
    sheet_ = new QTabWidget(this);
    sheet_->setGeometry(10, 10, FormWidth - 20, FormHeight - 55);
    auto *list = new QWidget;
    auto *notes = new QWidget;
    sheet_->addTab(list, QStringLiteral("Play List"));
    sheet_->addTab(notes, QStringLiteral("Notes"));

    addField(QStringLiteral("&Playlist Description:"), QStringLiteral("PLD:PlaylistDescription"), QStringLiteral("@s30"),
             QRect(10, 10, 130, 22), QRect(145, 10, 160, 22), {}, list);
    pageLabel(list, QStringLiteral("Total Time:"), QRect(330, 10, 80, 22));
    // This label holds the formatted total time, which showEntries sets and totalTimeText reads
    // back.
    total_ = pageLabel(list, QString(), QRect(415, 10, 90, 22), QStringLiteral("totalTime"));

    entries_ = new PlaylistEntryList(list);
    entries_->setGeometry(10, 40, FormWidth - 40, 260);
    connect(entries_, &PlaylistEntryList::dropped, this, &UpdatePlaylist::dropSong);
    connect(entries_, &PlaylistEntryList::insertPressed, this, &UpdatePlaylist::addEntry);
    connect(entries_, &PlaylistEntryList::deletePressed, this, &UpdatePlaylist::deleteEntry);
    connect(entries_, &PlaylistEntryList::changePressed, this, &UpdatePlaylist::changeEntry);
    connect(entries_, &QTreeWidget::itemDoubleClicked, this, &UpdatePlaylist::changeEntry);
    connect(entries_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        // Change and Delete need a row to act on, so they are enabled only while entries are
        // shown; Add always works.
        const bool rows = !shown_.empty();
        menu.addAction(QStringLiteral("&Add"), this, &UpdatePlaylist::addEntry);
        menu.addAction(QStringLiteral("&Change"), this, &UpdatePlaylist::changeEntry)->setEnabled(rows);
        menu.addAction(QStringLiteral("&Delete"), this, &UpdatePlaylist::deleteEntry)->setEnabled(rows);
        menu.exec(entries_->viewport()->mapToGlobal(at));
    });

    addMoveButtons(list, QPoint(10, 310), [this](Move mode) { moveEntry(mode); });
    connect(pageButton(list, QStringLiteral("Char&t"), QStringLiteral("chart"), QRect(140, 310, 70, 25),
                       QStringLiteral("Copy the current chart order into the last week column")),
            &QPushButton::clicked, this, &UpdatePlaylist::updateChart);
    // Each button's object name is also how showEntries finds Change and Delete to enable or
    // disable them.
    const struct {
        const char *text, *name;
        int x;
        void (UpdatePlaylist::*run)();
    } buttons[] = {{"&Add", "addEntry", 380, &UpdatePlaylist::addEntry},
                   {"&Change", "changeEntry", 458, &UpdatePlaylist::changeEntry},
                   {"&Delete", "deleteEntry", 536, &UpdatePlaylist::deleteEntry}};
    for (const auto &b : buttons)
        connect(pageButton(list, QString::fromLatin1(b.text), QString::fromLatin1(b.name), QRect(b.x, 310, 72, 25)),
                &QPushButton::clicked, this, b.run);
    pageLabel(list, QStringLiteral("Drag from the \"Songs\" window and drop on the Playlist"), QRect(10, 345, 500, 20),
          QStringLiteral("hint"));

    addMemo(QStringLiteral("PLD:Notes"), QRect(10, 10, FormWidth - 40, 300), notes);
    pageLabel(notes, QStringLiteral("Last Edit Date:"), QRect(10, 320, 100, 22));
    lastEdit_ = pageLabel(notes, QString(), QRect(115, 320, 250, 22), QStringLiteral("lastEditDate"));
    helpButton()->hide();
    // The Help button is hidden; Cancel takes its place, and OK sits 81 pixels to the left of
    // Cancel.
    cancelButton()->setGeometry(helpButton()->geometry());
    okButton()->setGeometry(cancelButton()->geometry().translated(-81, 0));
}

bool UpdatePlaylist::prepare()
{
    if (!FormWindow::prepare())
        return false;
    opened_ = true;
    // The last edit date comes from the record the form opened with, shown through the "d4"
    // picture.
    lastEdit_->setText(formatValue(QStringLiteral("d4"), session().file().buffer().get("PLD:LastEditDate")));
    showEntries();
    return true;
}

qint64 UpdatePlaylist::playlist()
{
    // The id is read from the PlaylistMaster buffer on each call, so every entry action follows
    // the record the form holds.
    return session().file().buffer().get("PLD:PlaylistID").toLongLong();
}

QString UpdatePlaylist::totalTimeText() const
{
    return total_->text();
}

void UpdatePlaylist::showEntries(int seq)
{
    // A negative seq means keep the entry highlighted now. If highlightedSeq finds none, it gives
    // -1, and the first row is chosen further down.
    if (seq < 0)
        seq = highlightedSeq();
    const PlaylistEntries read = readPlaylistEntries(files_, playlist());
    if (!read.error.isEmpty()) {
        // The entries cannot be read: the form closes rather than show part of them.
        ShowStandardMessage(35, QStringLiteral("PlaylistDetails"));
        // reject is queued rather than called, so the dialog closes after the current handler
        // returns; until then the entries read so far are listed.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    shown_ = read.entries;
    entries_->clear();
    for (const PlaylistEntry &e : shown_) {
        // The seq is padded to five characters, so 7 shows as "    7", lined up with the column's
        // right alignment.
        auto *item = new QTreeWidgetItem(
            QStringList{QString::number(e.seq).rightJustified(5), e.artist, e.title, timeText(e.time), e.notes});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        entries_->addTopLevelItem(item);
        if (e.seq == seq)
            entries_->setCurrentItem(item);
    }
    // When no entry has the wanted seq, for example after the last entry was deleted, the first
    // row is highlighted instead.
    if (!entries_->currentItem() && entries_->topLevelItemCount() > 0)
        entries_->setCurrentItem(entries_->topLevelItem(0));
    total_->setText(timeText(totalTime(shown_)));
    for (const char *name : {"changeEntry", "deleteEntry"})
        findChild<QPushButton *>(QLatin1String(name))->setEnabled(!shown_.empty());
}

int UpdatePlaylist::highlightedSeq() const
{
    const int row = entries_->currentIndex().row();
    // The tree's rows and shown_ are filled in the same order, so a row indexes shown_ directly;
    // -1 means no row or a row out of range.
    return row >= 0 && row < int(shown_.size()) ? shown_[size_t(row)].seq : -1;
}

void UpdatePlaylist::swapFailed(const SwapFailure &failure)
{
    interaction().message(QStringLiteral("Error!"), swapErrorText(playlist(), failure), Icon::Exclamation, OK, OK);
}

void UpdatePlaylist::dropSong(qint64 song)
{
    // An entry names its song by identifier: one without would name no song at all.
    if (song == 0) {
        interaction().message(QStringLiteral("Song Not Added"),
                              QStringLiteral("This song has no identifier yet (it was imported from a text file by an "
                                             "earlier version), so a playlist cannot hold it.  Tools > Database > Create "
                                             "Album Database from Song Database gives it one; then drop it again."),
                              Icon::Exclamation, OK, OK);
        return;
    }
    const std::optional<int> seq = addSongToPlaylist(files_, playlist(), song);
    // When the add fails, value_or(-1) keeps whichever entry was highlighted.
    showEntries(seq.value_or(-1));
}

bool UpdatePlaylist::callEntryForm(Request request)
{
    // The request is stored before the entry form is made. The result is true only when the form
    // reports Completed.
    formRequest() = request;
    UpdatePlaylistDetails form(files_, this);
    return form.call() == Response::Completed;
}

void UpdatePlaylist::addEntry()
{
    // The highlighted seq is taken before the form opens, since the form and the refresh change
    // the list.
    const int after = highlightedSeq();
    DataFile &details = files_.use(FileId::PlaylistDetails);
    // Clearing the buffer and setting only the playlist id makes the entry form start a new entry
    // for this playlist.
    details.buffer().clear();
    details.buffer().set("PLA:PlaylistID", playlist());
    const bool added = callEntryForm(Request::Insert);
    // The new entry's number is read while PlaylistDetails is still held, before release.
    const int seq = details.buffer().get("PLA:PlaylistSeq").toInt();
    files_.release(FileId::PlaylistDetails);
    if (!added) {
        showEntries();
        return;
    }
    // The new entry goes directly after the one highlighted when Add was pressed.
    int placed = seq;
    // For example, with entries 1 to 5, 2 highlighted and the new entry numbered 6: 6 is not 3, so
    // it moves to 3 and the old 3 to 5 follow it. With 5 highlighted, 6 is already 5 + 1 and
    // nothing moves. after is -1 when nothing was highlighted.
    if (after > 0 && seq != after + 1) {
        std::optional<SwapFailure> failure;
        if (movePlaylistEntry(files_, playlist(), seq, Move::AfterInsert, failure, after))
            placed = after + 1;
        if (failure)
            swapFailed(*failure);
    }
    showEntries(placed);
}

void UpdatePlaylist::changeEntry()
{
    const int row = entries_->currentIndex().row();
    if (row < 0 || row >= int(shown_.size()))
        return;
    const int seq = shown_[size_t(row)].seq;
    DataFile &details = files_.use(FileId::PlaylistDetails);
    // reget by stored position loads exactly this entry into the buffer; if it fails, the form is
    // not opened but the list is still read again.
    if (details.reget(shown_[size_t(row)].position) == NoError)
        callEntryForm(Request::Change);
    files_.release(FileId::PlaylistDetails);
    showEntries(seq);
}

void UpdatePlaylist::deleteEntry()
{
    const int row = entries_->currentIndex().row();
    if (row < 0 || row >= int(shown_.size()))
        return;
    const int seq = shown_[size_t(row)].seq;
    DataFile &details = files_.use(FileId::PlaylistDetails);
    bool deleted = false;
    if (details.reget(shown_[size_t(row)].position) == NoError)
        deleted = callEntryForm(Request::Delete);
    files_.release(FileId::PlaylistDetails);
    if (deleted) {
        std::optional<SwapFailure> failure;
        // Closing the gap keeps the numbers consecutive: deleting 3 of 1 to 5 turns 4 and 5 into 3
        // and 4. The refresh then highlights the entry that took the deleted number.
        closePlaylistGap(files_, playlist(), seq, failure);
        if (failure)
            swapFailed(*failure);
    }
    showEntries(seq);
}

void UpdatePlaylist::moveEntry(Move mode)
{
    const int seq = highlightedSeq();
    if (seq < 0)
        return;
    std::optional<SwapFailure> failure;
    movePlaylistEntry(files_, playlist(), seq, mode, failure);
    if (failure)
        swapFailed(*failure);
    // The moved entry stays highlighted where it went.
    const int row = entries_->currentIndex().row();
    const int last = int(shown_.size()) - 1;
    const int to = failure ? row
                   : mode == Move::UpOne   ? std::max(0, row - 1)
                   : mode == Move::DownOne ? std::min(last, row + 1)
                   : mode == Move::ToTop   ? 0
                                           : last;
    showEntries();
    if (to >= 0 && to < entries_->topLevelItemCount())
        entries_->setCurrentItem(entries_->topLevelItem(to));
}

void UpdatePlaylist::updateChart()
{
    // Only OK goes on; any other answer leaves the chart untouched.
    if (interaction().message(QStringLiteral("Warning"),
                              QStringLiteral("This will copy the current chart standings into the notes field to be "
                                             "used as \"last week's chart positions\"."),
                              Icon::Exclamation, OK | Cancel, OK)
        != OK)
        return;
    // The chart process gets the playlist and its entry count and runs in a ProcessWindow; the
    // entries are then read again so the list shows what it changed.
    const std::unique_ptr<BatchProcess> process = chartProcess(files_, playlist(), qint64(shown_.size()));
    ProcessWindow window(*process, QStringLiteral("Updating Chart"), this);
    window.run();
    showEntries();
}

void UpdatePlaylist::beforeValidation()
{
    const QDate today = QDate::currentDate();
    // Setting today's day number just before validation stores the date with every save of the
    // playlist.
    session().file().buffer().set("PLD:LastEditDate", dayNumber(today.year(), today.month(), today.day()));
}

void UpdatePlaylist::givingUp()
{
    // A new playlist given up takes the entries dropped into it along.
    if (session().request() != Request::Insert)
        return;
    // Only for a new playlist: its entries are found by reading the list again, since each stored
    // position is needed to remove it.
    const std::vector<PlaylistEntry> entries = readPlaylistEntries(files_, playlist()).entries;
    DataFile &details = files_.use(FileId::PlaylistDetails);
    // All the removals share one transaction, so any failure rolls them all back and leaves every
    // entry in place.
    if (beginTransaction({&details}, 2) == NoError) {
        bool removed = true;
        for (const PlaylistEntry &e : entries)
            removed = removed && details.reget(e.position) == NoError && details.remove() == NoError;
        if (!removed || commitTransaction() != NoError)
            rollbackTransaction();
    }
    files_.release(FileId::PlaylistDetails);
}

// ---- the entry form ----

UpdatePlaylistDetails::UpdatePlaylistDetails(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::PlaylistDetails, QStringLiteral("UpdatePlaylistDetails"),
                 {QStringLiteral("Adding a Playlist Detail"), QStringLiteral("Changing a Playlist Detail")},
                 QSize(470, 170), DittoKey::Grave, parent),
      files_(files)
{
    connect(pageButton(this, QStringLiteral("&Select Song"), QStringLiteral("selectSong"), QRect(10, 10, 100, 25)),
            &QPushButton::clicked, this, &UpdatePlaylistDetails::selectSong);
    // Builds read-only label and line pairs for the song's artist and title; NoFocus keeps them
    // out of the tab order.
    const auto shown = [this](const QString &prompt, const char *name, int y) {
        QLabel *label = pageLabel(this, prompt, QRect(10, y, 100, 22));
        auto *entry = new QLineEdit(this);
        // Its letter is underlined, not shown after an "&".
        label->setBuddy(entry);
        entry->setObjectName(QLatin1String(name));
        entry->setGeometry(115, y, 345, 22);
        entry->setReadOnly(true);
        entry->setFocusPolicy(Qt::NoFocus);
        return entry;
    };
    artist_ = shown(QStringLiteral("&Artist:"), "artist", 45);
    title_ = shown(QStringLiteral("&Title:"), "title", 72);
    addField(QStringLiteral("&Playlist Notes:"), QStringLiteral("PLA:PlaylistNotes"), QStringLiteral("@s40"),
             QRect(10, 99, 100, 22), QRect(115, 99, 345, 22));
    helpButton()->hide();
    cancelButton()->setGeometry(helpButton()->geometry());
    okButton()->setGeometry(cancelButton()->geometry().translated(-81, 0));
}

bool UpdatePlaylistDetails::prepare()
{
    if (!FormWindow::prepare())
        return false;
    // The song is looked up for the record the form opened with, so a changed entry shows its song
    // straight away.
    showSong();
    return true;
}

void UpdatePlaylistDetails::showSong()
{
    // The song buffer is copied and put back afterwards, so the lookup leaves the song file as it
    // was. A missing song shows blank artist and title.
    DataFile &songs = files_.use(FileId::Cantorix);
    const Record kept = songs.buffer();
    songs.buffer().clear();
    songs.buffer().set("MUS:ID", session().file().buffer().get("PLA:ID"));
    const bool found = songs.get(songs.def().keyIndex("MUS:KeyID")) == NoError;
    artist_->setText(found ? songs.buffer().get("MUS:Artist").toString() : QString());
    title_->setText(found ? songs.buffer().get("MUS:Title").toString() : QString());
    songs.buffer() = kept;
    files_.release(FileId::Cantorix);
}

void UpdatePlaylistDetails::selectSong()
{
    // takeTyped runs first, so what was typed in the notes is in the buffer while the selection
    // window is open.
    takeTyped();
    DataFile &songs = files_.use(FileId::Cantorix);
    // Cantorix stays in use during the selection, so the chosen song is still in its buffer when
    // its MUS:ID is copied to PLA:ID.
    if (selectFrom<SelectFileNumber>(files_, this))
        session().file().buffer().set("PLA:ID", songs.buffer().get("MUS:ID"));
    files_.release(FileId::Cantorix);
    showSong();
}

// ---- the playlist list ----

BrowsePlayLists::BrowsePlayLists(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::PlaylistMaster, QStringLiteral("BrowsePlayLists"), QStringLiteral("Playlists"),
                   QStringLiteral("80L(2)|M~Playlist Description~L(2)@s20@"),
                   {QStringLiteral("PLD:PlaylistDescription")},
                   {{QStringLiteral("By Description"), QStringLiteral("PLD:KeyPlaylistDescription"),
                     LocatorKind::Step, Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdatePlaylist>(set); }, parent)
{
    resize(420, 340);
    placeList(QRect(10, 10, 290, 240), QStringLiteral("Locate:"));
    setTexts(ListTexts::adding());
    // Buttons stack 30 pixels apart from y = 10; the close button at row 8 sits at y = 250,
    // leaving rows 5 to 7 empty.
    const auto place = [](int row) { return QRect(310, 10 + row * 30, 100, 25); };
    button(QStringLiteral("insert"))->setGeometry(place(0));
    button(QStringLiteral("change"))->setGeometry(place(1));
    button(QStringLiteral("delete"))->setGeometry(place(2));
    // The playlist and chart reports come with the report catalogue.
    addButton(QStringLiteral("&Print"), QStringLiteral("print"), place(3), {})
        ->setToolTip(QStringLiteral("Print playlist (basic format)"));
    addButton(QStringLiteral("&Top 40"), QStringLiteral("top40"), place(4), {})
        ->setToolTip(QStringLiteral("Print playlist in a top-?? chart format"));
    button(QStringLiteral("close"))->setGeometry(place(8));
    // The popup ends with Print, Top 40 and Report Wizard shown disabled, then Generate Play List,
    // which is the only one that runs something.
    setPopupTail([this](QMenu &menu, bool) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("&Print"))->setEnabled(false);
        menu.addAction(QStringLiteral("&Top 40"))->setEnabled(false);
        menu.addAction(QStringLiteral("Report Wizard"))->setEnabled(false);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Generate Play List"), this, &BrowsePlayLists::generate);
    });
}

void BrowsePlayLists::generate()
{
    GeneratePlaylistWindow window(files(), this);
    window.exec();
    // The browse list is refreshed after the dialog closes, so a generated playlist shows up.
    refresh();
}

// ---- the generator ----

GeneratePlaylistWindow::GeneratePlaylistWindow(FileSet &files, QWidget *parent) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("GeneratePlaylist"));
    setWindowTitle(QStringLiteral("Generate Play List"));
    resize(440, 230);
    const auto row = [this](const QString &prompt, int y) { pageLabel(this, prompt, QRect(10, y, 220, 22)); };
    row(QStringLiteral("Play List Size (Number of Songs):"), 10);
    size_ = new NumberSpin(2, false, this);
    size_->setObjectName(QStringLiteral("size"));
    // The spin box allows 0 to 99 songs, the size range the generator takes, and starts at 20.
    size_->setRange(0, 99);
    size_->setValue(20);
    size_->setGeometry(235, 10, 60, 22);
    row(QStringLiteral("Starting Release Date:"), 40);
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("from"));
    from_->setGeometry(235, 40, 120, 22);
    row(QStringLiteral("Ending Release Date:"), 70);
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("to"));
    to_->setGeometry(235, 70, 120, 22);
    category_ = addNameList(this, QStringLiteral("Category (Blank for All):"), QStringLiteral("category"),
                            QRect(10, 100, 220, 22), QRect(235, 100, 195, 22), 30);
    fillCategoryList(files_, *category_);
    // A blank category means all categories; takeCategory reads blank as category 0.
    category_->setCurrentText(QString());
    row(QStringLiteral("Weighting"), 130);
    weighting_ = new QComboBox(this);
    weighting_->setObjectName(QStringLiteral("weighting"));
    // The items are in the same order as Weighting's values, since accept turns the index straight
    // into the enum.
    weighting_->addItems({QStringLiteral("No Weighting"), QStringLiteral("Recent Addition"),
                          QStringLiteral("Recent Release"), QStringLiteral("Older Addition"),
                          QStringLiteral("Older Release")});
    weighting_->setGeometry(235, 130, 195, 22);
    auto *ok = pageButton(this, QStringLiteral("&Ok"), QStringLiteral("ok"), QRect(280, 190, 70, 25));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(pageButton(this, QStringLiteral("Cancel"), QStringLiteral("cancel"), QRect(360, 190, 70, 25)),
            &QPushButton::clicked, this, &QDialog::reject);
    openAtDesign(*this);
    WidgetPlacement placement(*this);
    // The dialog's last position is restored from the Positions profile in the data directory;
    // done saves it again.
    RestoreWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
}

bool GeneratePlaylistWindow::takeCategory(qint64 &id)
{
    id = 0;
    if (category_->currentText().trimmed().isEmpty())
        return true;
    // A negative index means the typed text matches no list entry, and the category is refused.
    const int found = listEntry(*category_);
    if (found < 0)
        return false;
    id = category_->itemData(found).toLongLong();
    return true;
}

void GeneratePlaylistWindow::accept()
{
    GeneratorChoices choices;
    choices.size = size_->value();
    // A limit that is no year or date, or a category not in the list, is refused with its reason
    // and keeps the focus.
    const auto limit = [this](QLineEdit *entry, const QString &prompt, qint64 &value) {
        const std::optional<qint64> read = readReleaseLimit(entry->text(), settings().dateFormat);
        if (read) {
            value = *read;
            return true;
        }
        interaction().message(QStringLiteral("Invalid Date"),
                              releaseLimitRefusal(prompt, entry->text(), settings().dateFormat), Icon::Exclamation,
                              OK, OK);
        entry->setFocus();
        entry->selectAll();
        return false;
    };
    // The limits are checked in order, so a bad starting date is shown before the ending date is
    // looked at.
    if (!limit(from_, QStringLiteral("Starting Release Date"), choices.from)
        || !limit(to_, QStringLiteral("Ending Release Date"), choices.to))
        return;
    if (!takeCategory(choices.category)) {
        interaction().message(QStringLiteral("Invalid Category"),
                              QStringLiteral("\"%1\" is not a category.  Choose one from the list, or leave it "
                                             "blank for all categories.")
                                  .arg(category_->currentText().trimmed()),
                              Icon::Exclamation, OK, OK);
        category_->setFocus();
        category_->lineEdit()->selectAll();
        return;
    }
    choices.weighting = Weighting(weighting_->currentIndex());
    // Each generation seeds a fresh generator from random_device, so two runs with the same
    // choices draw different songs.
    std::mt19937_64 random(std::random_device{}());
    const GeneratedPlaylist made = generatePlaylist(files_, choices, random, QDate::currentDate());
    // Messages are shown one by one: first the empty song file, then each entry that could not be
    // added. The dialog still closes afterwards.
    if (made.noSongs)
        interaction().message(QStringLiteral("Error"), QStringLiteral("There are no songs to select from"),
                              Icon::Exclamation, OK, OK);
    for (const QString &error : made.errors)
        interaction().message(QStringLiteral("Error"), error, Icon::Exclamation, OK, OK);
    // The new playlist's id is kept, even when some adds failed.
    generated_ = made.playlist;
    QDialog::accept();
}

void GeneratePlaylistWindow::done(int result)
{
    WidgetPlacement placement(*this);
    // done runs whichever way the dialog closes, so its position is saved on Ok and on Cancel
    // alike.
    SaveWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
    QDialog::done(result);
}

void registerPlaylistWindows()
{
    // Registers the browse list under the name "BrowsePlayLists", so it can be opened by that
    // name.
    launchers().add(QStringLiteral("BrowsePlayLists"), &openList<BrowsePlayLists>);
}

} // namespace crx
