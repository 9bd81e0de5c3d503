/*
 * A tabbed form for adding, changing, copying and deleting album records, with pages for general
 * fields, the album's songs, notes, associated files, compact disc identifiers and other memos.
 * The general constructor makes only the empty tab sheet and claims the files the form reads. The
 * parameterless constructor fills the sheet from a table of page builders, so other forms can
 * build their own set of pages. prepare() must run before the form is shown: it sets the
 * song-entry globals, installs the copy hook, fills the lists and shows the album's songs. Each
 * song action stores the typed album in the buffer, hands the album to UpdateSong through
 * currentAlbum() and formRequest(), then refreshes the track list. done() saves the track list's
 * format and ends album song entry.
 */
#include "catalogue/albumform.h"

#include "catalogue/albumsongs.h"
#include "catalogue/associatedfile.h"
#include "catalogue/autocomplete.h"
#include "catalogue/disccalls.h"
#include "catalogue/getreplacecommand.h"
#include "catalogue/referencelists.h"
#include "catalogue/selectfilenumber.h"
#include "catalogue/songentry.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/profile.h"
#include "data/settings.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "session/interaction.h"
#include "session/songdisplay.h"
#include "ui/numberspin.h"
#include "ui/pagebuttons.h"
#include "ui/windowwait.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace crx {

namespace {

// Rows are 28 pixels apart, starting at y 10, with prompts at x 10 and entries at x 115. For
// example, row 3 puts its prompt at (10, 94, 100, 22) and its entry at (115, 94, width, 22).
constexpr int PromptX = 10, PromptWidth = 100, EntryX = 115, RowHeight = 22, RowStep = 28;

QRect promptAt(int row)
{
    return {PromptX, 10 + row * RowStep, PromptWidth, RowHeight};
}

QRect entryAt(int row, int width)
{
    return {EntryX, 10 + row * RowStep, width, RowHeight};
}


// The constructor claims these files and the destructor releases them from the same list, so each
// use is matched by one release.
constexpr FileId ReadFiles[] = {FileId::Cantorix, FileId::Categories, FileId::Media, FileId::Artists};

} // namespace

// Builds only the frame shared by album forms: the ditto fields, the key names and an empty tab
// sheet at the given place. Pages are added afterwards by the caller's constructor.
UpdateAlbum::UpdateAlbum(FileSet &files, const QString &name, Titles titles, QSize size, QRect sheet,
                         QWidget *parent)
    : FormWindow(files, FileId::Album, name, std::move(titles), size, DittoKey::Apostrophe, parent), files_(files)
{
    // The category is left out because the form holds it as a name and stores it as
    // ALB:CategoryID, not as an album field.
    setDittoFields({QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Album"), QStringLiteral("ALB:Media"),
                    QStringLiteral("ALB:FileNumber"), QStringLiteral("ALB:ReleaseDate"),
                    QStringLiteral("ALB:AssociatedWAVFile"), QStringLiteral("ALB:AssociatedImage"),
                    QStringLiteral("ALB:Playlist"), QStringLiteral("ALB:CDIdentifier"), QStringLiteral("ALB:XCCD"),
                    QStringLiteral("ALB:Rating")});
    for (FileId id : ReadFiles)
        files_.use(id);
    // Gives each album key a readable name for the session.
    session().setKeyNames({{QStringLiteral("ALB:KeyAlbumID"), QStringLiteral("Album ID")},
                           {QStringLiteral("ALB:KeyAlbum"), QStringLiteral("Album")},
                           {QStringLiteral("ALB:KeyArtist"), QStringLiteral("Artist")},
                           {QStringLiteral("ALB:KeyCDIdentifier"), QStringLiteral("CD Serial Number")}});
    // The build methods place their controls on pages of this sheet, so it must exist before any
    // of them runs.
    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("sheet"));
    sheet_->setGeometry(sheet);
}

// The standard form: a 650×470 window with a 630×410 sheet, titled for adding and for changing an
// album.
UpdateAlbum::UpdateAlbum(FileSet &files, QWidget *parent)
    : UpdateAlbum(files, QStringLiteral("UpdateAlbum"),
                  {QStringLiteral("Adding an Album Record"), QStringLiteral("Changing an Album Record")}, QSize(650, 470),
                  QRect(10, 10, 630, 410), parent)
{
    setWindowTitle(QStringLiteral("Update Album"));
    // Pages in tab order. A null builder stands for the Notes page, which holds only the ALB:Notes
    // memo.
    const std::pair<const char *, void (*)(UpdateAlbum *, QWidget *)> tabs[] = {
        {"General", [](UpdateAlbum *form, QWidget *page) { form->buildGeneral(page); }},
        {"Songs", [](UpdateAlbum *form, QWidget *page) { form->buildSongs(page); }},
        {"Notes", nullptr},
        {"Associated Files", [](UpdateAlbum *form, QWidget *page) { form->buildFiles(page); }},
        {"Compact Disc", [](UpdateAlbum *form, QWidget *page) { form->buildDisc(page); }},
        {"Other", [](UpdateAlbum *form, QWidget *page) { form->buildOther(page); }},
    };
    for (const auto &[title, build] : tabs) {
        auto *page = new QWidget;
        sheet_->addTab(page, QString::fromLatin1(title));
        if (build)
            build(this, page);
        else
            addMemo(QStringLiteral("ALB:Notes"), QRect(10, 10, 600, 350), page);
    }
}

UpdateAlbum::~UpdateAlbum()
{
    // Releases exactly the files the constructor claimed.
    for (FileId id : ReadFiles)
        files_.release(id);
}

// Looks a control up by object name; Qt's findChild returns null when no child has that name.
QWidget *UpdateAlbum::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

qint64 UpdateAlbum::albumId()
{
    // Read from the buffer on each call, so song actions follow whichever album record the buffer
    // holds at that moment.
    return session().file().buffer().get("ALB:AlbumID").toLongLong();
}

// With required set, Artist and Album get an asterisk and a non-blank check, and a note replaces
// the swap buttons. Without it the fields have no check.
void UpdateAlbum::buildGeneral(QWidget *page, bool required)
{
    const auto filledIn = [required](const QString &name) -> Check {
        // An empty Check adds no check to the field.
        if (!required)
            return {};
        return [name](const QString &text) {
            // Only blanks fail: "  " is refused with a message and the focus stays, while " x "
            // passes.
            if (!text.trimmed().isEmpty())
                return true;
            interaction().message(QStringLiteral("Required Field"), name + QStringLiteral(" must be filled in."),
                                  Icon::Exclamation, OK, OK);
            return false;
        };
    };
    artist_ = addField(required ? QStringLiteral("&Artist*:") : QStringLiteral("&Artist:"), QStringLiteral("ALB:Artist"),
                       QStringLiteral("@s50"), promptAt(0), entryAt(0, 340), filledIn(QStringLiteral("Artist")), page);
    // The album's artist must be a default, whatever the AutoComplete setting.
    auto *completer = new ArtistCompleter(files_, *artist_, true);
    // Whether the focus may leave the artist entry is decided by the completer, given the category
    // chosen at that moment.
    checkOnLeave(
        artist_, [this, completer] { return completer->mayLeave(chosenCategory()); }, artist_);
    album_ = addField(required ? QStringLiteral("A&lbum*:") : QStringLiteral("A&lbum:"), QStringLiteral("ALB:Album"),
                      QStringLiteral("@s50"), promptAt(1), entryAt(1, 340), filledIn(QStringLiteral("Album")), page);
    if (required) {
        auto *note = new QLabel(QStringLiteral("* - Required Field"), page);
        // Row 6 (y 178) lies just below the release date on row 5.
        note->setGeometry(EntryX, 10 + 6 * RowStep, 200, RowHeight);
    } else {
        // Placed just right of the 340-wide artist entry, at x 460.
        addSwapButtons(page, *artist_, *album_, QPoint(EntryX + 345, 10));
    }
    buildLists(page);
}

void UpdateAlbum::buildLists(QWidget *page)
{
    const FileDef &def = session().file().def();
    // The list is given the stored width of ALB:Media from the album file's definition.
    media_ = addNameList(page, QStringLiteral("&Media:"), QStringLiteral("ALB:Media"), promptAt(2), entryAt(2, 150),
                         def.fields[size_t(def.fieldIndex("ALB:Media"))].width);
    // The first function shows the record's media in the list. The second takes the list's text
    // into the buffer, with a check when asked.
    addControl(
        media_,
        [this](const Record &r) { showMedia(*media_, r.get("ALB:Media").toString()); },
        [this](bool check) { return takeMedia(*media_, session().file().buffer(), "ALB:Media", check); });
    // The media is also taken when the focus leaves its text, so a bad entry is caught there and
    // not only when the record is saved.
    checkOnLeave(
        media_->lineEdit(), [this] { return takeMedia(*media_, session().file().buffer(), "ALB:Media", true); }, media_);
    // "category" names no album field: the list shows category names, and takeCategory stores the
    // chosen entry's id.
    category_ = addNameList(page, QStringLiteral("&Category:"), QStringLiteral("category"), promptAt(3),
                            entryAt(3, 220), fileDef(FileId::Categories).fields[1].width);
    const auto takeCategory = [this] {
        // A name that is not in the list keeps the focus: the album form offers no new category.
        Record &album = session().file().buffer();
        // A blank category stores 0, meaning no category, and always lets the focus go.
        if (category_->currentText().trimmed().isEmpty()) {
            album.set("ALB:CategoryID", 0);
            return true;
        }
        const int found = listEntry(*category_);
        if (found < 0)
            return false;
        // The stored id is the item's data, not its text, so two categories with names that look
        // alike are still told apart by the list entry found.
        album.set("ALB:CategoryID", category_->itemData(found));
        return true;
    };
    addControl(
        category_,
        [this](const Record &r) { category_->setCurrentText(categoryName(files_, r.get("ALB:CategoryID").toLongLong())); },
        [takeCategory](bool) { return takeCategory(); });
    checkOnLeave(category_->lineEdit(), takeCategory, category_);
    addField(QStringLiteral("&File Number:"), QStringLiteral("ALB:FileNumber"), QStringLiteral("@s20"), promptAt(4),
             entryAt(4, 150), {}, page);
    addField(QStringLiteral("&Release Date:"), QStringLiteral("ALB:ReleaseDate"), QStringLiteral("@d2"), promptAt(5),
             entryAt(5, 100), {}, page);
}

qint64 UpdateAlbum::chosenCategory() const
{
    const int found = listEntry(*category_);
    // Gives 0, the same value a blank category stores, when the text matches no list entry.
    return found < 0 ? 0 : category_->itemData(found).toLongLong();
}

void UpdateAlbum::addSideField(QWidget *page, QRect prompt, QRect place)
{
    auto *sidePrompt = new QLabel(QStringLiteral("Side/Disc:"), page);
    sidePrompt->setObjectName(QStringLiteral("sidePrompt"));
    sidePrompt->setGeometry(prompt);
    side_ = new NumberSpin(2, true, page);
    side_->setObjectName(QStringLiteral("side"));
    side_->setGeometry(place);
    sidePrompt->setBuddy(side_);
    // Each change is copied into globals().side, which the side-only display and swapping and
    // replacing in songs read. The list is redrawn only while it shows a single side.
    connect(side_, &QSpinBox::valueChanged, this, [this](int side) {
        globals().side = side;
        if (sideOnly_)
            showSongs();
    });
}

void UpdateAlbum::showSongs()
{
    // With sideOnly_ the list shows only the side in globals().side; otherwise -1 is passed in
    // place of a side. The buttons follow, since the list may now be empty.
    tracks_->setAlbum(albumId(), sideOnly_ ? globals().side : -1);
    enableSongButtons();
}

// The wizard's version labels Change as "Edit" and leaves out Cascade, the side field and
// Re-assign Songs.
void UpdateAlbum::buildSongs(QWidget *page, bool wizard)
{
    tracks_ = new TrackList(files_, page);
    tracks_->setGeometry(10, 10, 490, 290);
    const int x = 505, w = 115; // wide enough for "Next Disc or Side" below them
    const struct {
        const char *text, *name, *tip;
        void (UpdateAlbum::*run)();
    } actions[] = {
        {"&Add", "addSong", "", &UpdateAlbum::addSong},
        {"Cop&y", "copySong", "Copy record", &UpdateAlbum::copySong},
        {wizard ? "Edit" : "&Change", "changeSong", "", &UpdateAlbum::changeSong},
        {"&Delete", "deleteSong", "", &UpdateAlbum::deleteSong},
        {"Edit All Son&gs", "editAllSongs", "", &UpdateAlbum::editAllSongs},
    };
    // i is incremented inside the geometry argument, so after each call it counts from 1: Add is
    // 1, Copy 2, Change 3, Delete 4 and Edit All Songs 5. Only Copy, Change and Delete, which need
    // a highlighted row, go into rowButtons_.
    for (int i = 0; const auto &a : actions) {
        QPushButton *b = pageButton(page, QString::fromLatin1(a.text), QString::fromLatin1(a.name),
                                QRect(x, 10 + 30 * i++, w, 25), QString::fromLatin1(a.tip));
        connect(b, &QPushButton::clicked, this, a.run);
        if (i >= 2 && i <= 4)
            rowButtons_ << b;
    }
    addMoveButtons(page, QPoint(10, 308), [this](Move mode) { moveSong(mode); });
    connect(pageButton(page, wizard ? QStringLiteral("Read CD Information") : QStringLiteral("Read CD &Information"),
                   QStringLiteral("readCd"), QRect(140, 308, 138, 25)),
            &QPushButton::clicked, this, &UpdateAlbum::readCompactDisc);
    if (!wizard) {
        connect(pageButton(page, QStringLiteral("Cascade"), QStringLiteral("cascade"), QRect(288, 308, 80, 25)),
                &QPushButton::clicked, this, &UpdateAlbum::cascade);
        addSideField(page, QRect(x, 180, w, RowHeight), QRect(x, 205, 60, RowHeight));
        connect(pageButton(page, QStringLiteral("Re-assign Songs"), QStringLiteral("reassign"), QRect(x, 275, w, 25)),
                &QPushButton::clicked, this, &UpdateAlbum::reassignSongs);
    }

    connect(tracks_, &TrackList::insertPressed, this, &UpdateAlbum::addSong);
    connect(tracks_, &TrackList::deletePressed, this, &UpdateAlbum::deleteSong);
    connect(tracks_, &TrackList::changePressed, this, &UpdateAlbum::changeSong);
    connect(tracks_, &QTreeWidget::itemDoubleClicked, this, &UpdateAlbum::changeSong);
    // The menu is modal and lives only until exec returns, since the unique_ptr is dropped at the
    // end of the statement.
    connect(tracks_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { trackMenu()->exec(tracks_->viewport()->mapToGlobal(at)); });
    // The dropped song is attached to this album, then the list is redrawn.
    connect(tracks_, &TrackList::dropped, this, [this](qint64 song) {
        dropSong(files_, albumId(), song);
        showSongs();
    });
}

void UpdateAlbum::buildFiles(QWidget *page)
{
    QLineEdit *wav = addField(QStringLiteral("WAV/MP3 File:"), QStringLiteral("ALB:AssociatedWAVFile"),
                              QStringLiteral("@s128"), promptAt(0), entryAt(0, 330), {}, page);
    // The sound buttons work on the WAV/MP3 entry's text.
    soundButtons_ = new SoundFileButtons(*wav, page, QRect(EntryX + 335, 10, 26, RowHeight));
    image_ = addField(QStringLiteral("Image:"), QStringLiteral("ALB:AssociatedImage"), QStringLiteral("@s128"),
                      promptAt(1), entryAt(1, 330), {}, page);
    // The preview is redrawn after a file is chosen and after the path is edited by hand.
    addBrowseButton(*image_, page, QRect(EntryX + 335, 10 + RowStep, 26, RowHeight), QStringLiteral("Choose a File"),
                    QStringLiteral("All Files (*)"), [this] { showImage(); })
        ->setObjectName(QStringLiteral("browseImage"));
    connect(image_, &QLineEdit::editingFinished, this, &UpdateAlbum::showImage);
    picture_ = new QLabel(page);
    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setGeometry(EntryX, 10 + 2 * RowStep, 200, 200);
    picture_->setFrameShape(QFrame::Box);
    picture_->setAlignment(Qt::AlignCenter);
    // Placed at y 330, below the 200-pixel preview that starts at y 66.
    addField(QStringLiteral("Playlist:"), QStringLiteral("ALB:Playlist"), QStringLiteral("@s70"),
             QRect(PromptX, 330, PromptWidth, RowHeight), QRect(EntryX, 330, 400, RowHeight), {}, page);
}

void UpdateAlbum::buildDisc(QWidget *page)
{
    auto *local = new QGroupBox(QStringLiteral("Cantorix Pro CD Information"), page);
    local->setGeometry(10, 10, 600, 70);
    addField(QStringLiteral("CD Serial #:"), QStringLiteral("ALB:CDIdentifier"), QStringLiteral("@s24"),
             QRect(10, 30, 90, RowHeight), QRect(105, 30, 220, RowHeight), {}, local)
        ->setToolTip(QStringLiteral("CD Serial Number"));
    connect(pageButton(local, QStringLiteral("Read"), QStringLiteral("readId"), QRect(335, 29, 70, 25)),
            &QPushButton::clicked, this, &UpdateAlbum::readDiscIdentifier);
    auto *cddb = new QGroupBox(QStringLiteral("CDDB (Internet)"), page);
    cddb->setGeometry(10, 90, 600, 70);
    // The event filter on this field reads the disc when a blank ID gets the focus.
    discId_ = addField(QStringLiteral("ID:"), QStringLiteral("ALB:XCCD"), QStringLiteral("@s32"),
                       QRect(10, 30, 90, RowHeight), QRect(105, 30, 160, RowHeight), {}, cddb);
    discId_->setToolTip(QStringLiteral("CDDB Number (Internet)"));
    discId_->installEventFilter(this);
    // Wide enough for the server's address after the words before it.
    cddbButton_ = pageButton(cddb, QString(), QStringLiteral("cddb"), QRect(275, 29, 315, 25));
    connect(cddbButton_, &QPushButton::clicked, this, &UpdateAlbum::lookUpCddb);
}

void UpdateAlbum::showCddbServer()
{
    // The button exists only on forms that built the Compact Disc page.
    if (!cddbButton_)
        return;
    // DiscTalk's own default when its settings name none; an empty name leaves it to the
    // local collection.
    const QString server = readProfile(profilePath(files_.directory(), settingsfile::DiscTalk),
                                       QStringLiteral("Settings"), QStringLiteral("Server"),
                                       QStringLiteral("gnudb.gnudb.org"))
                               .trimmed();
    // Read again on each call: a blank Server setting gives "Get CD information from the local
    // collection".
    cddbButton_->setText(QStringLiteral("Get CD information from ")
                         + (server.isEmpty() ? QStringLiteral("the local collection") : server));
    cddbButton_->setToolTip(cddbButton_->text()); // a long address shows in full here
}

void UpdateAlbum::buildOther(QWidget *page)
{
    auto *recording = new QLabel(QStringLiteral("Recording:"), page);
    recording->setGeometry(PromptX, 10, 200, RowHeight);
    addMemo(QStringLiteral("ALB:Recording"), QRect(PromptX, 35, 600, 120), page);
    auto *performance = new QLabel(QStringLiteral("Performance:"), page);
    performance->setGeometry(PromptX, 165, 200, RowHeight);
    addMemo(QStringLiteral("ALB:Performance"), QRect(PromptX, 190, 600, 120), page);
    addSpin(QStringLiteral("Rating:"), QStringLiteral("ALB:Rating"), 2, true, QRect(PromptX, 325, PromptWidth, RowHeight),
            QRect(EntryX, 325, 50, RowHeight), page, QStringLiteral("Rating"), 10);
}

namespace {

// Without the disc windows there is nothing to read or look up with.
bool discSupport(bool present)
{
    if (!present)
        interaction().message(QStringLiteral("CD"), QStringLiteral("This program was built without CD support."),
                              Icon::Exclamation, OK, OK);
    // Callers return at once when this is false.
    return present;
}

} // namespace

void UpdateAlbum::readCompactDisc()
{
    // Typed text goes into the buffer before the read changes it; load() afterwards shows the
    // buffer, read result and typed text together.
    takeTyped();
    if (!discSupport(bool(discCalls().read)))
        return;
    const WindowWait wait(*this, QStringLiteral("the CD"));
    // Only the disc ID and total playing time go into the album. When the read gives nothing, the
    // form is still reloaded and the songs redrawn.
    if (const std::optional<DiscSummary> disc = discCalls().read(files_, DiscReading::Full, this)) {
        Record &album = session().file().buffer();
        album.set("ALB:XCCD", disc->id);
        album.set("ALB:TotalTime", disc->playingTime);
    }
    load();
    showSongs();
}

void UpdateAlbum::lookUpCddb()
{
    takeTyped();
    if (!discSupport(bool(discCalls().lookUpCddb)))
        return;
    const WindowWait wait(*this, QStringLiteral("DiscTalk"));
    discCalls().lookUpCddb(files_, this);
    load();
    showSongs();
    // DiscTalk may have been given another server while it ran.
    showCddbServer();
}

void UpdateAlbum::readDiscIdentifier()
{
    takeTyped();
    if (!discSupport(bool(discCalls().read)))
        return;
    const WindowWait wait(*this, QStringLiteral("the CD"));
    Record &album = session().file().buffer();
    // Kept so the message can tell whether the read changed the identifier. No message appears
    // when the read gives nothing.
    const QString kept = album.get("ALB:CDIdentifier").toString();
    if (discCalls().read(files_, DiscReading::Identify, this))
        interaction().message(QStringLiteral("Process complete"),
                              album.get("ALB:CDIdentifier").toString() != kept
                                  ? QStringLiteral("CD Identification updated.")
                                  : QStringLiteral("CD Identification not updated."),
                              Icon::Information, OK, OK);
    load();
    showSongs();
}

bool UpdateAlbum::eventFilter(QObject *watched, QEvent *event)
{
    // Coming to a blank disc id reads the disc; the focus a message box gives back does not.
    if (watched == discId_ && event->type() == QEvent::FocusIn && discId_->text().trimmed().isEmpty()) {
        // Only keyboard, mouse and shortcut focus read the disc. The read is queued so it runs
        // after this event is handled, not inside it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
            || reason == Qt::ShortcutFocusReason)
            QMetaObject::invokeMethod(this, &UpdateAlbum::readCompactDisc, Qt::QueuedConnection);
    }
    return FormWindow::eventFilter(watched, event);
}

bool UpdateAlbum::prepare()
{
    // A copy is an insert that starts from the album copied.
    if (formRequest() == Request::Copy)
        formRequest() = Request::Insert;
    // Album song entry is on, starting at side 1, until done() turns it off.
    globals().songEntryMode = 1;
    globals().side = 1;
    // Runs before an insert. For a copied album titled "Live  ", trailing blanks are dropped and
    // it becomes "Live - Copy" with no CD identifier. A new album with an empty title skips this
    // step.
    session().setBeforeInsert([this] {
        // A starting album with a title is being copied.
        Record &album = session().file().buffer();
        QString title = album.get("ALB:Album").toString();
        if (!title.isEmpty()) {
            while (title.endsWith(' '))
                title.chop(1);
            album.set("ALB:Album", title + QStringLiteral(" - Copy"));
            album.set("ALB:CDIdentifier", QString());
        }
        // Every inserted album, copy or not, gets the current year as its release date.
        album.set("ALB:ReleaseDate", currentYearAsDate(settings().dateFormat));
        // Most albums added are compact discs; a caller that knows better has set the media.
        if (album.get("ALB:Media").toString().trimmed().isEmpty())
            album.set("ALB:Media", QStringLiteral("CD"));
        return true;
    });
    // A deletion needs no lists to choose from.
    if (formRequest() != Request::Delete) {
        fillMediaList(files_, *media_);
        fillCategoryList(files_, *category_);
    }
    // When the base preparation fails, no songs or other parts are shown.
    if (!FormWindow::prepare())
        return false;
    if (side_)
        side_->setValue(1);
    // Read from the position file under this form's object name; done() writes it back under the
    // same name.
    tracks_->restoreFormat(profilePath(files_.directory(), settingsfile::Positions), objectName(),
                           settings().dateFormat);
    showSongs();
    showCddbServer();
    showImage();
    if (soundButtons_)
        soundButtons_->enable();
    return true;
}

void UpdateAlbum::done(int result)
{
    // Saved whatever the result, so a cancelled form also keeps its column layout.
    tracks_->saveFormat(profilePath(files_.directory(), settingsfile::Positions), objectName());
    // Songs added from now on are not this album's.
    globals().songEntryMode = 0;
    FormWindow::done(result);
}

void UpdateAlbum::showImage()
{
    // Null on forms that did not build the Associated Files page.
    if (!picture_)
        return;
    const QPixmap image(image_->text().trimmed());
    // A blank path, or a file Qt cannot load as an image, leaves the preview empty.
    if (image.isNull())
        picture_->clear();
    else
        picture_->setPixmap(image.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void UpdateAlbum::enableSongButtons()
{
    // Copy, Change and Delete are enabled only while the list has songs.
    const bool rows = !tracks_->songs().empty();
    for (QPushButton *b : rowButtons_)
        b->setEnabled(rows);
}

Response UpdateAlbum::callSongForm(Request request)
{
    // The song form takes its defaults from the album as it stands in this form.
    takeTyped();
    // The song form gets its own copy of the album, together with the request it is to carry out.
    currentAlbum() = session().file().buffer();
    formRequest() = request;
    UpdateSong form(files_, this);
    return form.call();
}

void UpdateAlbum::addSong()
{
    // With a song highlighted, the new song belongs right after it.
    const TrackList::Song *highlighted = tracks_->highlighted();
    const bool after = highlighted != nullptr;
    const int last = after ? highlighted->track : 0;
    DataFile &songs = files_.file(FileId::Cantorix);
    // The song buffer starts empty except for this album's id.
    songs.buffer().clear();
    songs.buffer().set("MUS:AlbumID", albumId());
    if (callSongForm(Request::Insert) == Response::Completed) {
        const Record &song = songs.buffer();
        const qint64 id = song.get("MUS:ID").toLongLong();
        const int track = song.get("MUS:TrackNumber").toInt();
        // For example, with track 3 highlighted and the new song numbered 9, the song is moved to
        // follow track 3. With nothing highlighted no move is made.
        if (after && track != last + 1)
            crx::moveSong(files_, albumId(), song.get("MUS:Side").toInt(), track, Move::AfterInsert, last);
        tracks_->refresh(id);
    }
    enableSongButtons();
}

void UpdateAlbum::copySong()
{
    // Loads the highlighted song into the song buffer, so the insert starts from its fields.
    if (!tracks_->readHighlighted())
        return;
    if (callSongForm(Request::Insert) == Response::Completed)
        tracks_->refresh(files_.file(FileId::Cantorix).buffer().get("MUS:ID").toLongLong());
    enableSongButtons();
}

void UpdateAlbum::changeSong()
{
    if (!tracks_->readHighlighted())
        return;
    // The list is refreshed whatever the song form returns.
    callSongForm(Request::Change);
    tracks_->refresh();
}

void UpdateAlbum::deleteSong()
{
    const TrackList::Song *highlighted = tracks_->highlighted();
    if (!highlighted)
        return;
    // Taken before the song form runs, since the renumbering needs where the deleted song stood. A
    // track of 0 is not renumbered.
    const int side = highlighted->side, track = highlighted->track;
    if (!tracks_->readHighlighted())
        return;
    if (callSongForm(Request::Delete) == Response::Completed && track > 0)
        renumberAfterDelete(files_, albumId(), side, track);
    tracks_->refresh();
    enableSongButtons();
}

void UpdateAlbum::editAllSongs()
{
    takeTyped();
    std::vector<QByteArray> songs;
    // Songs are edited in the list's current order.
    for (const TrackList::Song &song : tracks_->songs())
        songs.push_back(song.position);
    editSongsInTurn(files_, session().file().buffer(), songs, this);
    tracks_->refresh();
}

void UpdateAlbum::moveSong(Move mode)
{
    const TrackList::Song *highlighted = tracks_->highlighted();
    if (!highlighted)
        return;
    // The id is kept before the move so refresh can be given the moved song.
    const qint64 id = highlighted->id;
    crx::moveSong(files_, albumId(), highlighted->side, highlighted->track, mode);
    tracks_->refresh(id);
}

void UpdateAlbum::cascade()
{
    const int chosen = interaction().choose(
        QStringLiteral("Cascade Album Changes to Songs"),
        QStringLiteral("This process will copy (cascade) information from the album database to the song database "
                       "for one of two types of albums:||Single Artist:  Artist, Album, Media, File Number, Release "
                       "Date|Compilation:  Album, Media, File Number||Which process would you like to apply?"),
        Icon::Exclamation, {QStringLiteral("&Single Artist"), QStringLiteral("&Compilation"), QStringLiteral("Cancel")},
        2);
    // Cancel (2), or any other answer, does nothing. 0 cascades as Single Artist, 1 as
    // Compilation.
    if (chosen != 0 && chosen != 1)
        return;
    takeTyped();
    cascadeToSongs(files_, session().file().buffer(), chosen == 0);
    tracks_->refresh();
}

void UpdateAlbum::reassignSongs()
{
    takeTyped();
    const Record &album = session().file().buffer();
    const QString fileNumber = album.get("ALB:FileNumber").toString();
    // Picks one song by file number and moves it to this album. Cancelling the pick changes
    // nothing, and a failed write shows the last result's text.
    const auto pickSong = [this] {
        if (!selectFrom<SelectFileNumber>(files_, this))
            return;
        DataFile &songs = files_.file(FileId::Cantorix);
        songs.buffer().set("MUS:AlbumID", albumId());
        if (songs.put() != NoError)
            interaction().message(QStringLiteral("Error"),
                                  QStringLiteral("Error updating song database - ") + lastResult().text,
                                  Icon::Exclamation, OK, OK);
    };
    // A blank file number leaves no group to reassign, so one song is picked instead.
    if (fileNumber.isEmpty()) {
        pickSong();
    } else {
        const Button answer = interaction().message(
            QStringLiteral("Assign Songs To Album"),
            QStringLiteral("Do you want to assign all songs with file number \"") + fileNumber
                + QStringLiteral("\" and media type \"") + album.get("ALB:Media").toString()
                + QStringLiteral("\" to this album?"),
            Icon::Exclamation, Yes | No | Cancel, No);
        // Yes reassigns every matching song, No picks a single one, and Cancel does neither.
        if (answer == No)
            pickSong();
        if (answer == Yes) {
            int count = 0;
            QString error;
            // Each outcome gets its own message. The failures tell whether the media, the file
            // number or both matched no songs.
            switch (reassignByFileNumber(files_, album, count, error)) {
            case Reassigned::Done:
                interaction().message(QStringLiteral("Process complete."),
                                      QString::number(count) + QStringLiteral(" songs assigned."), Icon::Information,
                                      OK, OK);
                break;
            case Reassigned::EndOfFile:
                interaction().message(QStringLiteral("Process failed."),
                                      QStringLiteral("No songs with that media type and file number were found."),
                                      Icon::Exclamation, OK, OK);
                break;
            case Reassigned::OtherMedia:
                interaction().message(QStringLiteral("Process failed."),
                                      QStringLiteral("No songs with that media type were found."), Icon::Exclamation,
                                      OK, OK);
                break;
            case Reassigned::OtherFileNumber:
                interaction().message(QStringLiteral("Process failed."),
                                      QStringLiteral("No songs with that file number were found."), Icon::Exclamation,
                                      OK, OK);
                break;
            case Reassigned::ReadError:
                interaction().message(QStringLiteral("Assignment Cancelled"),
                                      QStringLiteral("Error reading music database ") + error, Icon::Exclamation, OK,
                                      OK);
                break;
            }
        }
    }
    // Refreshed after every path, since a song may have moved even when a message reported a
    // failure.
    tracks_->refresh();
    enableSongButtons();
}

void UpdateAlbum::swapArtistsAndTitles()
{
    // Only songs of the side in globals().side are changed.
    crx::swapArtistsAndTitles(files_, albumId(), globals().side);
    tracks_->refresh();
}

void UpdateAlbum::replaceText()
{
    GetReplaceCommand ask(profilePath(files_.directory(), settingsfile::Positions), this);
    ReplaceCommand command;
    // A cancelled request changes nothing.
    if (!ask.ask(command))
        return;
    // The replacement is limited to this album's songs on the side in globals().side.
    replaceInSongs(files_, albumId(), globals().side, command.field, command.find, command.replacement);
    tracks_->refresh();
}

std::unique_ptr<QMenu> UpdateAlbum::trackMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    // Add, Swap and Replace are always enabled; Change, Delete and Copy need at least one song in
    // the list.
    const bool rows = !tracks_->songs().empty();
    menu->addAction(QStringLiteral("&Add"), this, &UpdateAlbum::addSong);
    menu->addAction(QStringLiteral("&Change"), this, &UpdateAlbum::changeSong)->setEnabled(rows);
    menu->addAction(QStringLiteral("&Delete"), this, &UpdateAlbum::deleteSong)->setEnabled(rows);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cop&y"), this, &UpdateAlbum::copySong)->setEnabled(rows);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Swap Artist/Titles"), this, &UpdateAlbum::swapArtistsAndTitles);
    menu->addAction(QStringLiteral("Replace Text..."), this, &UpdateAlbum::replaceText);
    return menu;
}

} // namespace crx
