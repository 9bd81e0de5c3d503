/*
 * Shows the songs of one album, or of one side of it, as a list whose columns come from a list
 * format: the designed one, or the one restored from a positions file with the display's date
 * format. refresh reads the songs through a keyed view and keeps, in songs_, each row's file
 * position, id, side and track, so songs_[i] always matches top-level item i. Row selection,
 * re-reading, typing a side number and dragging all go through songs_. Drags carry song ids as
 * comma-separated text under dragFormat. A drop emits dropped once per id, and a player list never
 * accepts drops.
 */
#include "catalogue/tracklist.h"

#include "catalogue/referencelists.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/placement.h"
#include "data/transaction.h"
#include "data/view.h"
#include "engine/listformat.h"
#include "session/fileset.h"
#include "session/songdisplay.h"
#include "ui/dialogunits.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

namespace crx {

namespace {

const QString DesignedFormat = QStringLiteral(
    "45L(2)|M~Track~L(2)@s8@120L(2)|M~Artist~L(2)@s30@130L(2)|M~Title~L(2)@s30@40R(2)|M~Time~R(2)@s8@"
    "50L(2)|M~Media~L(2)@s20@60L(2)|M~File Number~L(2)@s20@70L(2)|M~Release Date~L(2)@d2@"
    "35R(2)|M~BPM~R(2)@n4b@60L(2)|M~In/Out~L(2)@s20@");
// Only the WithCategory list adds this column, after the designed ones, and refresh fills it with
// the category's name.
const QString WithCategory = QStringLiteral("80L(2)|M~Category~L(2)@s30@");
const QString PlayerFormat = QStringLiteral("30C(2)|M~Track~C(2)@n3@35R(2)|M~Time~R(2)@t4b@"
                                            "120L(2)|M~Title~L(2)@s50@100L(2)|M~Artist~L(2)@s50@"
                                            "55L(2)|M~Release~L(2)@d17@");

QString designedFormat(TrackList::Columns columns)
{
    switch (columns) {
    case TrackList::Columns::Tracks: return DesignedFormat;
    case TrackList::Columns::WithCategory: return DesignedFormat + WithCategory;
    case TrackList::Columns::Player: return PlayerFormat;
    }
    // Reached only if columns holds a value outside the enumeration.
    return DesignedFormat;
}
// listControl picks one of these as the name the layout is saved and restored under, so a form
// list and a browse list keep separate layouts.
const QString FormControl = QStringLiteral("?Browse:2"), BrowseControl = QStringLiteral("?List");
// A negative side_ lists every side from 0 to this number.
constexpr int HighestSide = 255;

} // namespace

QString TrackList::dragFormat()
{
    return QStringLiteral("application/x-cantorix-songs");
}

TrackList::TrackList(FileSet &files, QWidget *parent, Columns columns)
    : QTreeWidget(parent), files_(files), columns_(columns), designed_(designedFormat(columns)), format_(designed_)
{
    setObjectName(QStringLiteral("trackList"));
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    // A player list can only start drags; the other lists accept songs dropped on them.
    setAcceptDrops(columns != Columns::Player);
    setDragDropMode(columns != Columns::Player ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    showColumns();
}

void TrackList::showColumns()
{
    // The format keeps its designed date pictures; the date format is the display's.
    const std::vector<ListColumn> columns = parseListFormat(listFormatWithDateFormat(format_, dateFormat_));
    QStringList headers;
    pictures_.clear();
    for (const ListColumn &c : columns) {
        headers << c.header;
        // Each picture loses its first and last character, so "@d2@" is kept as "d2", which is
        // what refresh hands to formatValue.
        pictures_ << c.picture.mid(1).chopped(1);
    }
    setHeaderLabels(headers);
    const DialogUnits units(font());
    // Widths in the format are in dialog units of the list's font and are turned into pixels here.
    for (size_t i = 0; i < columns.size(); ++i)
        header()->resizeSection(int(i), units.x(columns[i].width));
}

void TrackList::restoreFormat(const QString &positionsFile, const QString &section, const QString &dateFormat)
{
    format_ = restoreListFormat(positionsFile, section, listControl(), designed_);
    dateFormat_ = dateFormat;
    showColumns();
}

void TrackList::saveFormat(const QString &positionsFile, const QString &section) const
{
    // Stores the user's current column widths, turned back into dialog units, in place of the
    // widths in the format.
    saveListFormat(positionsFile, section, listControl(),
                   listFormatWithWidths(format_, DialogUnits::columnWidths(*header())));
}

QString TrackList::listControl() const
{
    return columns_ == Columns::Tracks ? FormControl : BrowseControl;
}

void TrackList::setAlbum(qint64 album, int side)
{
    album_ = album;
    side_ = side;
    refresh();
}

void TrackList::refresh(qint64 highlight)
{
    // With no id given, the song that is highlighted now stays highlighted after the reload if it
    // is still listed.
    if (highlight < 0 && highlighted())
        highlight = highlighted()->id;
    const int row = currentIndex().row();
    clear();
    songs_.clear();
    // Album 0 is no album: the songs that have none are not its songs.
    if (album_ == 0)
        return;
    DataFile &songs = files_.use(FileId::Cantorix);
    // The view reads each song into the file's shared record buffer; the record held there before
    // is put back once the list is read.
    const Record kept = songs.buffer();
    const ReadTogether together(songs);
    View view(songs);
    view.setOrder(songs.def().keyIndex("MUS:KeyAlbumID"));
    // For example side_ = 2 gives the range {album, 2} to {album, 2}, and side_ = -1 gives {album,
    // 0} to {album, 255}.
    const int from = side_ < 0 ? 0 : side_, to = side_ < 0 ? HighestSide : side_;
    view.setRange({qlonglong(album_), from}, {qlonglong(album_), to});
    if (view.open() == NoError && view.setToStart() == NoError) {
        while (view.next() == NoError) {
            Record &s = songs.buffer();
            songs_.push_back({songs.position(), s.get("MUS:ID").toLongLong(), s.get("MUS:Side").toInt(),
                              s.get("MUS:TrackNumber").toInt()});
            // Player rows use the pictures of columns 0, 1 and 4 (track, time, release) and centre
            // the track and right-align the time.
            if (columns_ == Columns::Player) {
                auto *item = new QTreeWidgetItem(
                    QStringList{formatValue(pictures_.value(0), s.get("MUS:TrackNumber")),
                                formatValue(pictures_.value(1), s.get("MUS:Time")), displayTitle(s),
                                s.get("MUS:Artist").toString(), formatValue(pictures_.value(4), s.get("MUS:ReleaseDate"))});
                item->setTextAlignment(0, Qt::AlignCenter);
                item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
                addTopLevelItem(item);
                continue;
            }
            // The first cell shows the side in brackets and the track right-aligned in three
            // places, so side 1 track 7 reads "(1)  7".
            const QStringList cells = {
                QStringLiteral("(%1)%2").arg(songs_.back().side).arg(songs_.back().track, 3),
                s.get("MUS:Artist").toString(),
                displayTitle(s),
                displayTime(s.get("MUS:Time").toLongLong()),
                s.get("MUS:Media").toString(),
                s.get("MUS:FileNumber").toString(),
                formatValue(pictures_.value(6), s.get("MUS:ReleaseDate")),
                formatValue(pictures_.value(7), s.get("MUS:BeatsPerMinute")),
                s.get("MUS:InOut").toString(),
            };
            addTopLevelItem(new QTreeWidgetItem(
                columns_ == Columns::WithCategory ? cells + QStringList{categoryName(files_, s.get("MUS:CategoryID").toLongLong())}
                              : cells));
        }
    }
    // Every use of the file is paired with a release, also when the view failed to open.
    songs.buffer() = kept;
    files_.release(FileId::Cantorix);
    // The same row as before is kept, cut back to the last row if the list got shorter; with no
    // songs this is -1 and nothing is selected. A match on the highlighted id wins over the row.
    int select = std::min(std::max(row, 0), int(songs_.size()) - 1);
    for (size_t i = 0; i < songs_.size(); ++i)
        if (songs_[i].id == highlight)
            select = int(i);
    if (select >= 0)
        setCurrentItem(topLevelItem(select));
}

const TrackList::Song *TrackList::highlighted() const
{
    const int row = currentIndex().row();
    // Null when nothing is highlighted or the row is past the songs read.
    return row >= 0 && row < int(songs_.size()) ? &songs_[size_t(row)] : nullptr;
}

void TrackList::highlightTrack(int track)
{
    // Goes to the first song with this track number, on whichever side; if none has it the
    // highlight stays where it is.
    for (size_t i = 0; i < songs_.size(); ++i)
        if (songs_[i].track == track) {
            setCurrentItem(topLevelItem(int(i)));
            scrollToItem(currentItem());
            return;
        }
}

bool TrackList::readHighlighted()
{
    const Song *song = highlighted();
    // Re-reads the highlighted song from its stored file position into the file's record buffer;
    // false when nothing is highlighted or the read fails.
    return song && files_.file(FileId::Cantorix).reget(song->position) == NoError;
}

void TrackList::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Insert) {
        Q_EMIT insertPressed();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT deletePressed();
        return;
    }
    if (ctrl && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT changePressed();
        return;
    }
    const QString text = event->text();
    // Control keys, blank text and an empty list get the tree's own handling.
    if (ctrl || text.trimmed().isEmpty() || songs_.empty()) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // The first digit of the highlighted song's side steps down a row; another side number jumps there.
    const Song *current = highlighted();
    // Only the first digit of the side is compared, so for side 12 typing "1" steps one row down,
    // staying on the last row at the end.
    if (current && text.front() == QString::number(current->side).front()) {
        const int next = std::min(currentIndex().row() + 1, int(songs_.size()) - 1);
        setCurrentItem(topLevelItem(next));
        return;
    }
    // Any other digit jumps to the first song whose side is at least that number; a non-digit
    // counts as 0 and goes to the first song. If no side is that high, nothing moves.
    const int side = text.front().isDigit() ? text.front().digitValue() : 0;
    for (size_t i = 0; i < songs_.size(); ++i)
        if (songs_[i].side >= side) {
            setCurrentItem(topLevelItem(int(i)));
            return;
        }
}

QStringList TrackList::mimeTypes() const
{
    return {dragFormat()};
}

QMimeData *TrackList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QStringList ids;
    for (QTreeWidgetItem *item : items) {
        const int row = indexOfTopLevelItem(item);
        if (row >= 0 && row < int(songs_.size()))
            ids << QString::number(songs_[size_t(row)].id);
    }
    auto *data = new QMimeData;
    data->setData(dragFormat(), ids.join(',').toLatin1());
    return data;
}

bool TrackList::acceptSongs(QDropEvent &event)
{
    // Enter, move and drop all go through this test, so data in any other format is refused at
    // each step.
    const bool songs = event.mimeData()->hasFormat(dragFormat());
    if (songs)
        event.acceptProposedAction();
    else
        event.ignore();
    return songs;
}

std::vector<qint64> TrackList::droppedSongs(const QMimeData &data)
{
    std::vector<qint64> ids;
    for (const QByteArray &id : data.data(dragFormat()).split(','))
        if (!id.isEmpty())
            ids.push_back(id.toLongLong());
    return ids;
}

void TrackList::dragEnterEvent(QDragEnterEvent *event)
{
    acceptSongs(*event);
}

void TrackList::dragMoveEvent(QDragMoveEvent *event)
{
    acceptSongs(*event);
}

void TrackList::dropEvent(QDropEvent *event)
{
    if (acceptSongs(*event))
        for (const qint64 id : droppedSongs(*event->mimeData()))
            Q_EMIT dropped(id);
}

} // namespace crx
