/*
 * Builds the stepped album-adding forms on top of the album form. Each step is a tab of the form's
 * sheet, and Back, Next and Finish move between the tabs while the OK button is hidden. Next first
 * calls the subclass's leaving hook for the step being left: there the album wizard sets the song
 * entry mode and reads the disc, and the CDDB wizard does its look-up and copies album data into
 * the songs. prepare always starts an insert with cleared identifiers and the subclass's start
 * values. Each written album is counted and kept, and forms that go on start a fresh insert in the
 * same window; call reports Completed only when at least one album was written.
 */
#include "catalogue/albumwizards.h"

#include "catalogue/albumsongs.h"
#include "catalogue/songentry.h"
#include "catalogue/tracklist.h"
#include "data/datafile.h"
#include "data/settings.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "ui/numberspin.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace crx {

namespace {

// Sizes of the step buttons and their distance from the form's right and bottom edges, in pixels.
constexpr int ButtonWidth = 75, ButtonHeight = 25, Margin = 10;

// One line of step text at the left of the page, 600 wide and 22 high, at height y.
QLabel *text(QWidget *page, const QString &line, int y)
{
    auto *label = new QLabel(line, page);
    label->setGeometry(10, y, 600, 22);
    return label;
}

// The album's fields on a page below its step text.
QWidget *fieldsBelow(QWidget *page, int y)
{
    auto *fields = new QWidget(page);
    fields->setGeometry(0, y, 620, 260);
    return fields;
}

} // namespace

// The sheet fills the form except for 10 pixels on each side and 60 at the bottom, where the
// buttons stand; lastWritten_ starts as a record of the album file's definition.
AlbumAdder::AlbumAdder(FileSet &files, const QString &name, const QString &title, QSize size, QWidget *parent)
    : UpdateAlbum(files, name, {title, title}, size, QRect(10, 10, size.width() - 20, size.height() - 60), parent),
      lastWritten_(fileDef(FileId::Album))
{
    setWindowTitle(title);
    setSideOnly(true);
    setComparesRecord(true);
    // Buttons are placed in slots counted from the right, each 81 pixels with its gap. In a 650 by
    // 470 form the row is at 435, Finish (slot 2) starts at 640 - 162 - 75 = 403, Next at 322 and
    // Back at 241, so slots 0 and 1 are left free.
    const int y = size.height() - Margin - ButtonHeight;
    const int right = size.width() - Margin;
    const auto place = [&](const QString &label, const char *objectName, int slot) {
        auto *b = new QPushButton(label, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setGeometry(right - slot * (ButtonWidth + 6) - ButtonWidth, y, ButtonWidth, ButtonHeight);
        // Not auto-default, so a step button does not become the dialog's default button when it
        // takes the focus.
        b->setAutoDefault(false);
        return b;
    };
    // Finish stands where OK would, Next and Back before it.
    back_ = place(QStringLiteral("&Back"), "back", 4);
    next_ = place(QStringLiteral("&Next"), "next", 3);
    finish_ = place(QStringLiteral("&Finish"), "finish", 2);
    okButton()->hide();
    // The hook runs while the old page is still in front, so step() still names the step being
    // left, and whatever the hook changes is in place before the next page appears.
    connect(next_, &QPushButton::clicked, this, [this] {
        leaving(step());
        showStep(step() + 1);
    });
    connect(back_, &QPushButton::clicked, this, [this] { showStep(step() - 1); });
    // Keeps the buttons right when a tab is picked directly rather than through Back or Next.
    connect(sheet(), &QTabWidget::currentChanged, this, &AlbumAdder::showStepButtons);
    connect(finish_, &QPushButton::clicked, this, &AlbumAdder::accept);
    checksEveryField(finish_);
}

QWidget *AlbumAdder::addStep(const QString &title)
{
    // Made without a parent; adding it as a tab hands it to the sheet. Steps are numbered from 0
    // in the order they are added.
    auto *page = new QWidget;
    sheet()->addTab(page, title);
    return page;
}

int AlbumAdder::step() const
{
    return sheet()->currentIndex();
}

void AlbumAdder::showStep(int step)
{
    // A step out of range is held to the first or last page: Back on step 0 stays on 0, and Next
    // on the last of three steps stays on 2.
    sheet()->setCurrentIndex(std::clamp(step, 0, sheet()->count() - 1));
    showStepButtons();
}

// Back, Next and Finish as the step in front asks, however it came to the front.
void AlbumAdder::showStepButtons()
{
    const int last = sheet()->count() - 1;
    const int step = this->step();
    back_->setEnabled(step > 0);
    next_->setEnabled(step < last);
    // A form of one page has OK and no steps.
    const bool stepped = okButton()->isHidden();
    back_->setVisible(stepped);
    next_->setVisible(stepped);
    // Finish shows only while the last step is in front.
    finish_->setVisible(stepped && step == last);
}

bool AlbumAdder::prepare()
{
    // Always a new album, whatever was asked.
    formRequest() = Request::Insert;
    // The album file's buffer becomes the new album. Its identifiers are emptied first and the
    // subclass then sets its own starting fields, all before the base prepare runs.
    Record &album = files().file(FileId::Album).buffer();
    album.set("ALB:CDIdentifier", QString());
    album.set("ALB:XCCD", QString());
    startValues(album);
    // Only forms whose fillsCategories is true fill an empty category file; the compilations form
    // does not.
    if (fillsCategories())
        addDefaultCategories(files());
    if (!UpdateAlbum::prepare())
        return false;
    showStep(0);
    rememberShown();
    return true;
}

Response AlbumAdder::call()
{
    // Runs the form; completed counts each album written while it is open.
    UpdateAlbum::call();
    if (written_ == 0)
        return Response::Cancelled;
    // After going on, the buffer holds the fresh, unwritten album, so both the current album and
    // the buffer are set back to the last one written.
    currentAlbum() = lastWritten_;
    files().file(FileId::Album).buffer() = lastWritten_;
    return Response::Completed;
}

void AlbumAdder::completed()
{
    // Counted and copied first, since startInsert below replaces the buffer with the next album.
    ++written_;
    lastWritten_ = session().file().buffer();
    if (!goesOn()) {
        UpdateAlbum::completed();
        return;
    }
    // A new album starts on side 1, both in the shared value and in the side field when the form
    // has one.
    globals().side = 1;
    if (sideField())
        sideField()->setValue(1);
    // When no new album can be started, the dialog closes through QDialog::reject itself. Albums
    // already written stay counted, so call still returns Completed.
    if (!startInsert()) {
        QDialog::reject();
        return;
    }
    // The subclass resets its own fields first; then the form loads the new buffer, lists its
    // songs and returns to the first step.
    restarted();
    load();
    showSongs();
    showStep(0);
    rememberShown();
}

// Songs added to the album are work Cancel would give up, as typed fields are.
bool AlbumAdder::holdsChanges()
{
    // Songs are looked for in the files under the album's identifier, so entered songs count even
    // when no field was typed in.
    return UpdateAlbum::holdsChanges() || albumHasSongs(files(), albumId());
}

void AlbumAdder::givingUp()
{
    // The album being added is given up with its songs.
    deleteSongsOf(files(), albumId());
}

AlbumWizard::AlbumWizard(FileSet &files, QWidget *parent)
    : AlbumAdder(files, QStringLiteral("AlbumWizard"), QStringLiteral("Album Wizard"), QSize(650, 470), parent)
{
    QWidget *type = addStep(QStringLiteral("Type"));
    text(type, QStringLiteral("Step 1:  Select the kind of album you are adding."), 10);
    // Each group box grows by 24 pixels per option. The two artist options give a box 78 high,
    // from 40 to 118, clear of the disc box at 130, which is 102 high with its three options.
    // Options exclude each other only within their own box.
    const auto group = [&](const QString &title, QStringList labels, int y) {
        auto *box = new QGroupBox(title, type);
        box->setGeometry(10, y, 300, 30 + 24 * int(labels.size()));
        for (int i = 0; const QString &label : labels) {
            auto *option = new QRadioButton(label, box);
            option->setGeometry(10, 22 + 24 * i++, 250, 22);
            // options_ keeps all five options in the order they were made; option() finds them by
            // label.
            options_ << option;
        }
    };
    group(QStringLiteral("Number of Artists"), {QStringLiteral("Single Artist Album"), QStringLiteral("Compilation")},
          40);
    group(QStringLiteral("Number of Discs/Sides"),
          {QStringLiteral("One Disc or Side"), QStringLiteral("Multi-Disc CD"), QStringLiteral("Cassette")}, 130);
    // The kind of artist album is preselected from the settings; one disc or side is always
    // preselected.
    option(settings().defaultWizardCompilation ? QStringLiteral("Compilation") : QStringLiteral("Single Artist Album"))
        ->setChecked(true);
    option(QStringLiteral("One Disc or Side"))->setChecked(true);

    QWidget *general = addStep(QStringLiteral("General"));
    text(general, QStringLiteral("Step 2:  Enter the basic album information."), 10);
    QWidget *fields = fieldsBelow(general, 40);
    buildGeneral(fields, true);
    // The side field and its prompt go below seven rows of 28 pixels: 10 + 7 * 28 = 206.
    addSideField(fields, QRect(10, 10 + 7 * 28, 100, 22), QRect(115, 10 + 7 * 28, 60, 22));

    QWidget *songs = addStep(QStringLiteral("Songs"));
    buildSongs(songs, true);
    auto *nextSide = new QPushButton(QStringLiteral("Next &Disc or Side"), songs);
    nextSide->setObjectName(QStringLiteral("nextSide"));
    nextSide->setGeometry(505, 160, 115, 25);
    connect(nextSide, &QPushButton::clicked, this, &AlbumWizard::nextSide);
    // The quick CD cover comes with the printed lists.
    auto *cover = new QPushButton(QStringLiteral("Print Quick CD Cover"), songs);
    cover->setObjectName(QStringLiteral("quickCover"));
    cover->setGeometry(380, 308, 140, 25);
    // Stays disabled; nothing is connected to it.
    cover->setEnabled(false);
}

QRadioButton *AlbumWizard::option(const QString &label) const
{
    // A linear search on the exact label text; nullptr when no option has that label.
    for (QRadioButton *o : options_)
        if (o->text() == label)
            return o;
    return nullptr;
}

void AlbumWizard::startValues(Record &album)
{
    album.set("ALB:Artist", QString());
    album.set("ALB:Album", QString());
    album.set("ALB:FileNumber", QString());
}

bool AlbumWizard::isCompactDisc() const
{
    // The text is matched anywhere: "CD-R" counts, "Cassette" does not.
    return mediaList()->currentText().contains(QLatin1String("CD"), Qt::CaseInsensitive);
}

void AlbumWizard::leaving(int step)
{
    // Leaving the General step of a CD album reads the disc before the Songs step appears.
    if (step == 1 && isCompactDisc())
        readCompactDisc();
    if (step != 0)
        return;
    // The kind chosen on the first step sets the shared song entry mode: 2 for a single artist, 3
    // for a compilation.
    if (option(QStringLiteral("Single Artist Album"))->isChecked()) {
        globals().songEntryMode = 2;
    } else {
        globals().songEntryMode = 3;
        // A compilation with no artist typed gets "Various", marked modified like a typed entry.
        if (artistEntry()->text().trimmed().isEmpty()) {
            artistEntry()->setText(QStringLiteral("Various"));
            artistEntry()->setModified(true);
        }
    }
    // The side field, its prompt and the Next Disc or Side button are found by object name and
    // shown only for a multi-disc or cassette album.
    const bool oneSide = option(QStringLiteral("One Disc or Side"))->isChecked();
    for (const char *name : {"side", "sidePrompt", "nextSide"})
        findChild<QWidget *>(QString::fromLatin1(name))->setVisible(!oneSide);
}

void AlbumWizard::nextSide()
{
    // Moves to the next side, reads the disc again when the media is a CD, and then calls
    // editAllSongs for that side.
    sideField()->setValue(sideField()->value() + 1);
    if (isCompactDisc())
        readCompactDisc();
    editAllSongs();
}

CDDBWizard::CDDBWizard(FileSet &files, QWidget *parent)
    : AlbumAdder(files, QStringLiteral("CDDBWizard"), QStringLiteral("CDDB Wizard"), QSize(650, 470), parent)
{
    QWidget *type = addStep(QStringLiteral("Type"));
    firstLine_ = text(type, QStringLiteral("Step 1:  Insert the CD and press Next."), 10);
    firstLine_->setObjectName(QStringLiteral("firstLine"));
    text(type, QStringLiteral("Next asks the CDDB service for the titles of the disc."), 40);
    text(type, QStringLiteral("Press Cancel if you are done adding CDs."), 70);

    QWidget *general = addStep(QStringLiteral("General"));
    text(general, QStringLiteral("Step 2:  Enter the basic album information."), 10);
    buildGeneral(fieldsBelow(general, 40), true);

    QWidget *songs = addStep(QStringLiteral("Songs"));
    // The songs sit in an inner page placed 25 pixels lower, so the step text fits above them.
    auto *page = new QWidget(songs);
    text(songs, QStringLiteral("Step 3:  Enter the song details."), 5);
    page->setGeometry(0, 25, 620, 345);
    buildSongs(page, true);
    // Here "Read CD Information" repeats the CDDB look-up.
    auto *readCd = findChild<QPushButton *>(QStringLiteral("readCd"));
    // disconnect() drops every connection the button got from buildSongs, so pressing it now only
    // repeats the look-up.
    readCd->disconnect();
    connect(readCd, &QPushButton::clicked, this, &CDDBWizard::lookUpCddb);
    auto *swap = new QPushButton(QStringLiteral("Swap artist and title information for all songs"), page);
    swap->setObjectName(QStringLiteral("swapAll"));
    swap->setGeometry(288, 308, 327, 25);
    connect(swap, &QPushButton::clicked, this, &CDDBWizard::swapArtistsAndTitles);
}

bool CDDBWizard::prepare()
{
    if (!AlbumAdder::prepare())
        return false;
    // The flag is cleared so that only one opening takes the automatic look-up. The click is
    // queued, so it happens once prepare has returned and the event loop runs; it presses Next as
    // a user would, which calls leaving(0).
    if (globals().readDiscInAddWizard) {
        globals().readDiscInAddWizard = false;
        QMetaObject::invokeMethod(nextButton(), &QPushButton::click, Qt::QueuedConnection);
    }
    return true;
}

void CDDBWizard::startValues(Record &album)
{
    album.set("ALB:Artist", QString());
    album.set("ALB:Album", QString());
    album.set("ALB:FileNumber", QString());
    // Every disc added here starts as a CD.
    album.set("ALB:Media", QStringLiteral("CD"));
}

void CDDBWizard::leaving(int step)
{
    // The look-up runs whenever the first step is left, whether by a click on Next or by the
    // queued click from prepare.
    if (step == 0)
        lookUpCddb();
    if (step != 1)
        return;
    // The typed album fields are taken into the buffer first, so the songs of the current side and
    // of later sides get what was typed; the songs are then shown with entry mode 3.
    takeTyped();
    albumDataToSongs(files(), session().file().buffer(), globals().side);
    globals().songEntryMode = 3;
    showSongs();
}

std::unique_ptr<QMenu> CDDBWizard::trackMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    // Edit, Delete and Edit All Songs need a song on the list; Add and the two album-wide actions
    // are always offered.
    const bool rows = !trackList()->songs().empty();
    menu->addAction(QStringLiteral("&Add"), this, &CDDBWizard::addSong);
    menu->addAction(QStringLiteral("&Edit"), this, &CDDBWizard::changeSong)->setEnabled(rows);
    menu->addAction(QStringLiteral("&Delete"), this, &CDDBWizard::deleteSong)->setEnabled(rows);
    menu->addAction(QStringLiteral("Edit All Son&gs"), this, &CDDBWizard::editAllSongs)->setEnabled(rows);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Swap Artist/Titles"), this, &CDDBWizard::swapArtistsAndTitles);
    menu->addAction(QStringLiteral("Cascade Album Changes to Songs"), this, &CDDBWizard::cascade);
    return menu;
}

void CDDBWizard::restarted()
{
    // Runs for each new album after one is written: the first step asks for another disc, the
    // media goes back to CD and the entry mode to 1.
    firstLine_->setText(QStringLiteral("Step 1:  Insert another CD and press Next."));
    session().file().buffer().set("ALB:Media", QStringLiteral("CD"));
    globals().songEntryMode = 1;
}

MultiCompilationWizard::MultiCompilationWizard(FileSet &files, QWidget *parent)
    : AlbumAdder(files, QStringLiteral("ToolMultiCompilationWizard"), QStringLiteral("Compilations from Clipboard  (New)"),
                 QSize(650, 640), parent)
{
    QWidget *page = addStep(QStringLiteral("Compilation"));
    // A single step with its tab bar hidden. With OK shown below, showStepButtons keeps Back, Next
    // and Finish hidden.
    sheet()->tabBar()->hide();
    QWidget *fields = fieldsBelow(page, 0);
    fields->setGeometry(0, 0, 620, 180);
    buildGeneral(fields);
    // Loading song lines from the clipboard comes with the clipboard exchange.
    auto *load = new QPushButton(QStringLiteral("&Load from clipboard"), fields);
    load->setObjectName(QStringLiteral("loadClipboard"));
    load->setGeometry(480, 10, 130, 25);
    // Stays disabled; nothing is connected to it.
    load->setEnabled(false);
    auto *songs = new QWidget(page);
    songs->setGeometry(0, 180, 620, 345);
    buildSongs(songs, true);
    okButton()->show();
}

bool MultiCompilationWizard::prepare()
{
    if (!AlbumAdder::prepare())
        return false;
    // Set after the base prepare, so every song of a compilation is entered in mode 3.
    globals().songEntryMode = 3;
    return true;
}

std::unique_ptr<QMenu> MultiCompilationWizard::trackMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const bool rows = !trackList()->songs().empty();
    menu->addAction(QStringLiteral("&Add"), this, &MultiCompilationWizard::addSong);
    menu->addAction(QStringLiteral("&Edit"), this, &MultiCompilationWizard::changeSong)->setEnabled(rows);
    menu->addAction(QStringLiteral("&Delete"), this, &MultiCompilationWizard::deleteSong)->setEnabled(rows);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Replace..."), this, &MultiCompilationWizard::replaceText);
    return menu;
}

void MultiCompilationWizard::startValues(Record &album)
{
    // A compilation starts with "Various" as its artist and an empty album title; its file number
    // is left as it was.
    album.set("ALB:Album", QString());
    album.set("ALB:Artist", QStringLiteral("Various"));
}

void MultiCompilationWizard::restarted()
{
    // Each following compilation gets "Various" again, and the cursor goes to the album title.
    session().file().buffer().set("ALB:Artist", QStringLiteral("Various"));
    albumEntry()->setFocus();
}

} // namespace crx
