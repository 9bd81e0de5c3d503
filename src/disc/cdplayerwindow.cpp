/*
 * Builds the CD Player window around a CdPlayer and drives it. start takes the Album and Cantorix
 * files and the device and restores the window's placement, then a QTimer calls tick, and each
 * poll's PlayerNews decides whether the title and song list are reloaded, a track is highlighted
 * or the new-disc offer is made. Buttons, the song list and clicks on the progress bar call
 * CdPlayer commands and, while polling is on, poll at once so the labels follow. While an offer,
 * an edit form or the preferences are open, a Calling guard keeps calling_ set so ticks skip their
 * poll. done stops the timer, saves the placement and gives the device back; CDSetup is the
 * preferences dialog that sets CDTimer.
 */
#include "disc/cdplayerwindow.h"

#include "catalogue/albumform.h"
#include "catalogue/albumwizards.h"
#include "catalogue/songform.h"
#include "catalogue/tracklist.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/placement.h"
#include "data/profile.h"
#include "data/settings.h"
#include "disc/cdaudio.h"
#include "engine/formsession.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "ui/pagebuttons.h"
#include "ui/widgetplacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace crx {
namespace {

constexpr int Width = 560, Height = 430;
// The timer uses this for any CDTimer of 10 or less, 0 included; at 0 it still runs, but tick does
// not poll.
constexpr int DefaultInterval = 150; // hundredths, when CDTimer asks for 10 or less
const QString Name = QStringLiteral("IntegratedCDPlayer");

// While a window the player called is open, the player does not poll.
class Calling
{
public:
    // The previous value is kept and restored, not cleared, so when guards overlap calling_ stays
    // set until the first one taken ends.
    explicit Calling(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Calling() { flag_ = was_; }

private:
    bool &flag_;
    bool was_;
};

QGroupBox *group(QWidget *parent, const QString &title, QRect place)
{
    auto *box = new QGroupBox(title, parent);
    box->setGeometry(place);
    return box;
}

// Rows of a prompt and its value down a group; the values, named as given.
QList<QLabel *> valueRows(QGroupBox *box, std::initializer_list<std::pair<const char *, const char *>> rows)
{
    // Rows start at y 20 and are 25 pixels apart, with the prompt at x 10 and the value at x 115;
    // only the value labels are returned, in the order given, which the constructor then takes by
    // index 0 to 2.
    QList<QLabel *> values;
    int y = 20;
    for (const auto &[text, name] : rows) {
        pageLabel(box, QString::fromLatin1(text), QRect(10, y, 100, 20));
        values << pageLabel(box, QString(), QRect(115, y, 60, 20), QString::fromLatin1(name));
        y += 25;
    }
    return values;
}

// Titles of the visible top-level windows that have one, handed to CdPlayer::open for its event
// log entry when the device cannot be had.
QStringList openWindowTitles()
{
    QStringList titles;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->windowTitle().isEmpty())
            titles << window->windowTitle();
    return titles;
}

} // namespace

// Every control has fixed geometry for a 560 by 430 window; start records that design in layout_,
// and resizeEvent reapplies it.
IntegratedCDPlayer::IntegratedCDPlayer(FileSet &files, QWidget *parent)
    : QDialog(parent), files_(files), player_(files)
{
    setObjectName(Name);
    setWindowTitle(QStringLiteral("CD Player"));
    resize(Width, Height);

    QGroupBox *current = group(this, QStringLiteral("Current"), QRect(10, 5, 265, 110));
    const QList<QLabel *> now = valueRows(
        current, {{"Track:", "track"}, {"Track Position:", "trackPosition"}, {"CD Position:", "discPosition"}});
    track_ = now[0];
    trackPosition_ = now[1];
    discPosition_ = now[2];
    connect(pageButton(current, QStringLiteral("&Edit"), QStringLiteral("editSong"), QRect(185, 75, 70, 25)),
            &QPushButton::clicked, this, &IntegratedCDPlayer::editSong);

    QGroupBox *total = group(this, QStringLiteral("Total"), QRect(285, 5, 265, 110));
    const QList<QLabel *> all = valueRows(
        total, {{"Tracks on CD:", "trackCount"}, {"Track Length:", "trackLength"}, {"CD Length:", "discLength"}});
    trackCount_ = all[0];
    trackLength_ = all[1];
    discLength_ = all[2];
    connect(pageButton(total, QStringLiteral("Edit"), QStringLiteral("editAlbum"), QRect(185, 75, 70, 25)),
            &QPushButton::clicked, this, &IntegratedCDPlayer::editAlbum);

    pageLabel(this, QStringLiteral("Tracks on CD"), QRect(10, 120, 200, 18));
    tracks_ = new TrackList(files_, this, TrackList::Columns::Player);
    tracks_->setGeometry(10, 138, 540, 140);
    // Activating a song plays its track, and the immediate poll shows the new position without
    // waiting for the timer.
    connect(tracks_, &QTreeWidget::itemActivated, this, [this] {
        if (const TrackList::Song *song = tracks_->highlighted()) {
            player_.playTrack(song->track);
            if (settings().cdTimer > 0)
                pollNow();
        }
    });
    connect(tracks_, &TrackList::changePressed, this, &IntegratedCDPlayer::editSong);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progress"));
    bar_->setGeometry(10, 285, 540, 18);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setCursor(Qt::PointingHandCursor);
    // Presses on the bar reach eventFilter, which turns the click's x into a percent of the
    // current track.
    bar_->installEventFilter(this);
    auto *caption = pageLabel(this, QStringLiteral("click here to locate within the track"), QRect(10, 304, 540, 16));
    caption->setAlignment(Qt::AlignCenter);

    // Each entry pairs a button with a CdPlayer member that command calls before its poll; the
    // buttons sit 68 pixels apart from x 10, so after the seven the Close button lands at x 486.
    const struct {
        const char *text, *name;
        void (CdPlayer::*run)();
    } commands[] = {{"Pre&vious", "previous", &CdPlayer::previous}, {"&Next", "next", &CdPlayer::next},
                    {"Bac&k", "back", &CdPlayer::back},             {"Fo&rward", "forward", &CdPlayer::forward},
                    {"&Play", "play", &CdPlayer::play},             {"&Stop", "stop", &CdPlayer::stop},
                    {"Pa&use", "pause", &CdPlayer::pause}};
    int x = 10;
    for (const auto &c : commands) {
        const auto run = c.run;
        connect(pageButton(this, QString::fromLatin1(c.text), QString::fromLatin1(c.name), QRect(x, 325, 62, 25)),
                &QPushButton::clicked, this, [this, run] { command(run); });
        x += 68;
    }
    connect(pageButton(this, QStringLiteral("Cl&ose"), QStringLiteral("close"), QRect(x, 325, 62, 25)),
            &QPushButton::clicked, this, &QDialog::reject);
    mode_ = pageLabel(this, QString(), QRect(10, 355, 540, 18));
    mode_->setObjectName(QStringLiteral("mode"));

    QGroupBox *status = group(this, QStringLiteral("Status"), QRect(10, 375, 540, 48));
    deviceState_ = pageLabel(status, QString(), QRect(10, 20, 120, 20), QStringLiteral("deviceState"));
    phase_ = pageLabel(status, QString(), QRect(140, 20, 60, 20), QStringLiteral("phase"));
    pageLabel(status, QStringLiteral("Performance:"), QRect(260, 20, 85, 20));
    performance_ = pageLabel(status, QString(), QRect(345, 20, 50, 20), QStringLiteral("performance"));
    connect(pageButton(status, QStringLiteral("Set"), QStringLiteral("setUp"), QRect(460, 17, 70, 25)),
            &QPushButton::clicked, this, &IntegratedCDPlayer::setUp);

    // The timer is started only in start, so a window whose start fails never polls.
    connect(&timer_, &QTimer::timeout, this, &IntegratedCDPlayer::tick);
}

IntegratedCDPlayer::~IntegratedCDPlayer()
{
    // using_ is set only by start, so the device is given back and the files released only when
    // start took them.
    if (using_) {
        player_.close();
        files_.release(FileId::Cantorix);
        files_.release(FileId::Album);
    }
}

bool IntegratedCDPlayer::start()
{
    // The files are taken and using_ set before the device is tried, so even a failed open leaves
    // the destructor to release them.
    files_.use(FileId::Album);
    files_.use(FileId::Cantorix);
    using_ = true;
    openAtDesign(*this);
    // The design sizes are recorded before the saved placement is restored, so a restored size is
    // laid out from the design.
    layout_.record(*this);
    const QString positions = profilePath(files_.directory(), settingsfile::Positions);
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(positions, Name, placement);
    tracks_->restoreFormat(positions, Name, settings().dateFormat);

    QString failure;
    const bool opened = player_.open(openWindowTitles(), failure);
    // Without a drive the player can do nothing: the person is told why, and what stands in.
    const QString noDrive = cdAudio().noDriveExplanation();
    // On failure, one message carries the failure text and, when there is one, the drive
    // explanation after a '|'.
    if (!opened) {
        interaction().message(QStringLiteral("Error"), noDrive.isEmpty() ? failure : failure + '|' + noDrive,
                              Icon::Exclamation, OK, OK);
        return false;
    }
    // With the device open but no drive found, the explanation still appears once, as a warning.
    if (!noDrive.isEmpty())
        interaction().message(QStringLiteral("CD Player"), noDrive, Icon::Exclamation, OK, OK);
    showState();
    // CDTimer is in hundredths and the timer takes milliseconds: 250 gives 2500 ms, while 0 or 5
    // gives 1500 ms.
    const int interval = settings().cdTimer > 10 ? settings().cdTimer : DefaultInterval;
    timer_.start(interval * 10);
    // The first poll finds the disc in the drive.
    QTimer::singleShot(0, this, &IntegratedCDPlayer::tick);
    return true;
}

void IntegratedCDPlayer::tick()
{
    // No poll while CDTimer is 0 ("Do Not Check") or while a window the player called is open.
    if (settings().cdTimer > 0 && !calling_)
        pollNow();
}

void IntegratedCDPlayer::pollNow()
{
    // The state is shown first; an album change then reloads the title and list before the
    // highlight, and the offer comes last, once the window already shows the new disc.
    const PlayerNews news = player_.poll();
    showState();
    if (news.albumChanged)
        showAlbum();
    // The highlight also follows an album change, because showAlbum has just set a new album on
    // the list.
    if (news.trackChanged || news.albumChanged)
        tracks_->highlightTrack(player_.state().currentTrack);
    if (news.offer)
        offerToAdd();
}

void IntegratedCDPlayer::command(void (CdPlayer::*run)())
{
    (player_.*run)();
    if (settings().cdTimer > 0)
        pollNow();
}

void IntegratedCDPlayer::showState()
{
    const PlayerState &s = player_.state();
    track_->setText(formatValue(QStringLiteral("n3"), s.currentTrack));
    trackPosition_->setText(playerTime(s.positionInTrack));
    discPosition_->setText(playerTime(s.discPosition));
    trackCount_->setText(formatValue(QStringLiteral("n3"), s.trackCount));
    trackLength_->setText(playerTime(s.trackLength));
    discLength_->setText(playerTime(s.discLength));
    // The bar shows progress only when the track has a length, and is kept within 0 to 100:
    // progress 105 shows 100, and any progress with a track length of 0 shows 0.
    bar_->setValue(std::clamp(s.trackLength > 0 ? s.progress : 0, 0, 100));
    // Why there is nothing to play, why nothing is heard, or why playing stopped early, after the mode.
    const QString problem = !cdAudio().noDriveExplanation().isEmpty() ? QStringLiteral("no CD drive found")
                                                                       : cdAudio().soundProblem();
    mode_->setText(problem.isEmpty() ? s.mode : QStringLiteral("%1 (%2)").arg(s.mode, problem));
    deviceState_->setText(s.deviceState);
    phase_->setText(s.pollPhase);
    performance_->setText(QString::number(s.performance));
}

void IntegratedCDPlayer::showAlbum()
{
    setWindowTitle(player_.title());
    tracks_->setAlbum(player_.album());
}

void IntegratedCDPlayer::offerToAdd()
{
    // The guard covers the question and the wizard, so no poll runs while the device is given
    // back.
    const Calling calling(calling_);
    // The answer is the index of the button: 0 Yes opens the album wizard, 1 CDDB the CDDB wizard,
    // 2 No; Yes is the default.
    const int answer = interaction().choose(QStringLiteral("New CD Found"), QStringLiteral("Add this CD to the database?"),
                                            Icon::Question,
                                            {QStringLiteral("&Yes"), QStringLiteral("&CDDB"), QStringLiteral("&No")}, 0);
    if (answer == 2) {
        // No turns detection off and returns without giving the device back.
        player_.stopDetecting();
        showState();
        return;
    }
    // The device is given back before either wizard runs and taken again after it, as the offer in
    // CdPlayer requires.
    player_.beforeWizard();
    showState();
    if (answer == 0) {
        AlbumWizard wizard(files_, this);
        wizard.call();
    } else {
        CDDBWizard wizard(files_, this);
        wizard.call();
    }
    QString failure;
    if (!player_.afterWizard(failure)) {
        interaction().message(QStringLiteral("Error"), failure, Icon::Exclamation, OK, OK);
        // The reject is queued, so the dialog closes after this call chain, which began in a poll,
        // has returned rather than from inside it.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    showState();
}

void IntegratedCDPlayer::editSong()
{
    // UpdateSong opens only when a highlighted song could be read; the list is refreshed after the
    // form so the edits show.
    if (!tracks_->readHighlighted())
        return;
    const Calling calling(calling_);
    // The request is set before the form is built, so it opens to change the record just read.
    formRequest() = Request::Change;
    UpdateSong form(files_, this);
    form.call();
    tracks_->refresh();
}

void IntegratedCDPlayer::editAlbum()
{
    // A disc not in the catalogue (album 0) has no album to edit.
    if (player_.album() == 0)
        return;
    DataFile &albums = files_.file(FileId::Album);
    // The album is fetched by its key into the Album file's buffer for UpdateAlbum to edit; when
    // the fetch fails, no form opens.
    albums.buffer().clear();
    albums.buffer().set("ALB:AlbumID", player_.album());
    if (albums.get(albums.def().keyIndex("ALB:KeyAlbumID")) != NoError)
        return;
    const Calling calling(calling_);
    formRequest() = Request::Change;
    UpdateAlbum form(files_, this);
    form.call();
    // The album's name may have changed, and its songs with it.
    player_.identify();
    // identify runs before showAlbum, so the title and songs come from the edited record.
    showAlbum();
}

void IntegratedCDPlayer::setUp()
{
    // The new value goes into settings, but the running timer keeps the interval start gave it;
    // only a change to or from 0 takes effect at once, through tick.
    const Calling calling(calling_);
    CDSetup setup(files_.directory(), this);
    setup.exec();
}

bool IntegratedCDPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == bar_ && event->type() == QEvent::MouseButtonPress) {
        const auto *click = static_cast<QMouseEvent *>(event);
        // The click's x as a percent of the bar's width, with qMax keeping a zero width from
        // dividing: x 270 on a 540-wide bar gives 50.
        const int percent = int(click->position().x()) * 100 / qMax(1, bar_->width());
        player_.locate(percent);
        if (settings().cdTimer > 0)
            pollNow();
        // Returning true keeps the press from reaching the bar itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void IntegratedCDPlayer::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Before start nothing has been recorded in layout_, so resizes during construction are left
    // alone.
    if (using_)
        layout_.apply(size(), resizingOf(Name));
}

void IntegratedCDPlayer::done(int result)
{
    // The timer stops first, so no tick polls once the device is given back.
    timer_.stop();
    if (using_) {
        // The column format and placement are saved only when start ran, under the window's name
        // in the Positions profile.
        const QString positions = profilePath(files_.directory(), settingsfile::Positions);
        tracks_->saveFormat(positions, Name);
        WidgetPlacement placement(*this);
        SaveWindowPlacement(positions, Name, placement);
        player_.close();
    }
    QDialog::done(result);
}

CDSetup::CDSetup(const QString &directory, QWidget *parent) : QDialog(parent), directory_(directory)
{
    setObjectName(QStringLiteral("CDSetup"));
    setWindowTitle(QStringLiteral("CD Player Preferences"));
    resize(380, 160);
    QGroupBox *box = group(this, QStringLiteral("Check CD Status Every n 100ths of a Second"), QRect(10, 10, 360, 105));
    choices_ = new QButtonGroup(this);
    // Three columns, filled downwards.
    const int values[] = {100, 250, 1000, 150, 300, 0, 200, 500};
    // Button i goes to column i/3 and row i%3: i 5 ("Do Not Check") sits in column 1, row 2, at x
    // 125 and y 74. Each button's id is its value, so the checked id is the interval itself.
    for (int i = 0; i < 8; ++i) {
        auto *choice = new QRadioButton(values[i] == 0 ? QStringLiteral("Do Not Check") : QString::number(values[i]), box);
        choice->setObjectName(QStringLiteral("every%1").arg(values[i]));
        choice->setGeometry(10 + i / 3 * 115, 22 + i % 3 * 26, 110, 22); // wide enough for "Do Not Check"
        choices_->addButton(choice, values[i]);
    }
    // A CDTimer not among the eight values leaves nothing checked; chosen then returns -1, and OK
    // keeps the setting as it was.
    if (QAbstractButton *now = choices_->button(settings().cdTimer))
        now->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(220, 125, 70, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(300, 125, 70, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    openAtDesign(*this);
    const QString positions = profilePath(directory_, settingsfile::Positions);
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(positions, objectName(), placement);
}

int CDSetup::chosen() const
{
    return choices_->checkedId();
}

void CDSetup::accept()
{
    if (chosen() >= 0) {
        // The interval changes in memory and in the Preferences profile under Settings, CDTimer.
        settings().cdTimer = chosen();
        writeProfile(profilePath(directory_, settingsfile::Preferences), QStringLiteral("Settings"),
                     QStringLiteral("CDTimer"), QString::number(chosen()));
    }
    QDialog::accept();
}

void CDSetup::reject()
{
    // Cancel reloads the settings from the directory's profile, dropping whatever was changed only
    // in memory.
    reloadSettings(directory_);
    QDialog::reject();
}

void CDSetup::done(int result)
{
    // The placement is saved on OK and on Cancel alike.
    const QString positions = profilePath(directory_, settingsfile::Positions);
    WidgetPlacement placement(*this);
    SaveWindowPlacement(positions, objectName(), placement);
    QDialog::done(result);
}

void registerCdPlayer()
{
    // The launcher opens an IntegratedCDPlayer child window and runs its start.
    launchers().add(Name, &openChild<IntegratedCDPlayer, &IntegratedCDPlayer::start>);
}

} // namespace crx
