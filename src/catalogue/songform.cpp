/*
 * UpdateSong is the song form: a FormWindow over the song file laid out on six tabs. Its controls
 * are tied to song fields either by addField and addSpin or by show/take pairs registered with
 * addControl, as for media, time, category and type of ending. prepare runs before the form shows
 * and settles its mode: a copy, an insert that may be handed to an add wizard, or an insert from
 * an album form that fills and locks the album fields. beforeValidation links the song to an album
 * and leaves an artist default. editSongsInTurn opens the form once per song and stops on
 * globals().lastFormButton.
 */
#include "catalogue/songform.h"

#include "catalogue/addwizardcall.h"
#include "catalogue/albumlists.h"
#include "catalogue/associatedfile.h"
#include "catalogue/autocomplete.h"
#include "catalogue/referencelists.h"
#include "catalogue/selectaddmode.h"
#include "catalogue/songentry.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/settings.h"
#include "session/fileset.h"
#include "session/globals.h"
#include "session/interaction.h"
#include "session/songdisplay.h"
#include "session/standardmessages.h"
#include "ui/numberspin.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace crx {

namespace {

// Rows are 28 pixels apart starting at y 10, so row 3 sits at y 94 and row 9 at y 262. Prompts
// span x 10 to 140, and entries start at x 145.
constexpr int PromptX = 10, PromptWidth = 130, EntryX = 145, RowHeight = 22, RowStep = 28;
// The same picture is used by both the show and the take half of the time control.
const QString TimePicture = QStringLiteral("@t4");

QRect promptAt(int row)
{
    return {PromptX, 10 + row * RowStep, PromptWidth, RowHeight};
}

QRect entryAt(int row, int width)
{
    return {EntryX, 10 + row * RowStep, width, RowHeight};
}

// The files the form reads beside the songs, held while it is open.
constexpr FileId ReadFiles[] = {FileId::Album, FileId::Categories, FileId::Media, FileId::Artists};

} // namespace

UpdateSong::UpdateSong(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::Cantorix, QStringLiteral("UpdateSong"),
                 {QStringLiteral("Adding Information"), QStringLiteral("Changing Information")}, QSize(580, 430),
                 DittoKey::Grave, parent),
      files_(files)
{
    // Each of these files is taken with use here and given back in the destructor, so they stay in
    // use exactly as long as the form exists.
    for (FileId id : ReadFiles)
        files_.use(id);
    setWindowTitle(QStringLiteral("Update the Cantorix Database"));
    setHelpContext(QStringLiteral("UpdateCantorix"));
    session().setKeyNames({{QStringLiteral("MUS:KeyID"), QStringLiteral("Unique Song ID")}});
    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("sheet"));
    sheet_->setGeometry(10, 10, 560, 330);
    // Each tab page is built by a member function called through a pointer, in tab order. Every
    // control exists once the loop ends, before prepare runs.
    const std::pair<const char *, void (UpdateSong::*)(QWidget *)> tabs[] = {
        {"General", &UpdateSong::buildGeneral},
        {"DJ", &UpdateSong::buildDj},
        {"Recording/Performance", &UpdateSong::buildRecording},
        {"Custom", &UpdateSong::buildCustom},
        {"&Notes", &UpdateSong::buildNotes},
        {"Associated Files", &UpdateSong::buildFiles},
    };
    for (const auto &[title, build] : tabs) {
        auto *page = new QWidget;
        sheet_->addTab(page, QString::fromLatin1(title));
        (this->*build)(page);
    }
    sideAndTrack_ = new QLabel(this);
    sideAndTrack_->setObjectName(QStringLiteral("sideAndTrack"));
    sideAndTrack_->setGeometry(10, 352, 70, RowHeight);
    withAlbum_ = new QPushButton(QStringLiteral("Default with Album Information"), this);
    withAlbum_->setObjectName(QStringLiteral("withAlbum"));
    withAlbum_->setGeometry(90, 350, 220, 25);
    withAlbum_->setAutoDefault(false);
    connect(withAlbum_, &QPushButton::clicked, this, &UpdateSong::defaultWithAlbum);
    // Cancel records itself for editSongsInTurn, which stops on anything but "OK".
    connect(cancelButton(), &QPushButton::clicked, this, [] { globals().lastFormButton = QStringLiteral("Cancel"); });
    // Left with OK: the form closed on it (saved, or unchanged), not kept open by a refused value.
    connect(okButton(), &QPushButton::clicked, this, [this] {
        if (!isVisible())
            globals().lastFormButton = QStringLiteral("OK");
    });
    // Changing tab refreshes the category text from the record's identifier; activating or
    // resizing the window does the same.
    connect(sheet_, &QTabWidget::currentChanged, this, &UpdateSong::showCategoryName);
}

UpdateSong::~UpdateSong()
{
    for (FileId id : ReadFiles)
        files_.release(id);
}

QWidget *UpdateSong::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void UpdateSong::buildGeneral(QWidget *page)
{
    artist_ = addField(QStringLiteral("&Artist:"), QStringLiteral("MUS:Artist"), QStringLiteral("@s50"), promptAt(0),
                       entryAt(0, 340), {}, page);
    title_ = addField(QStringLiteral("&Title:"), QStringLiteral("MUS:Title"), QStringLiteral("@s50"), promptAt(1),
                      entryAt(1, 340), {}, page);
    // The swap buttons start at x 490, just right of the artist entry, which ends at x 485. The
    // second button lines up with the title row.
    addSwapButtons(page, *artist_, *title_, QPoint(EntryX + 345, 10));
    album_ = addField(QStringLiteral("&Album:"), QStringLiteral("MUS:Album"), QStringLiteral("@s50"), promptAt(2),
                      entryAt(2, 340), {}, page);

    const FileDef &def = session().file().def();
    // The typed text is limited to the width of MUS:Media in the song file's definition.
    media_ = addNameList(page, QStringLiteral("&Media:"), QStringLiteral("MUS:Media"), promptAt(3), entryAt(3, 150),
                         def.fields[size_t(def.fieldIndex("MUS:Media"))].width);
    // The check flag passed to the take decides whether an unlisted media is refused with message
    // 11.
    addControl(
        media_,
        [this](const Record &r) { showMedia(*media_, r.get("MUS:Media").toString()); },
        [this](bool check) { return takeMedia(*media_, session().file().buffer(), "MUS:Media", check); });
    // Leaving the list's text entry runs the checked take at once, so an unknown media is reported
    // when the entry is left, not only on OK.
    checkOnLeave(
        media_->lineEdit(), [this] { return takeMedia(*media_, session().file().buffer(), "MUS:Media", true); }, media_);

    auto *timePrompt = new QLabel(QStringLiteral("T&ime:"), page);
    timePrompt->setGeometry(promptAt(4));
    time_ = new QLineEdit(page);
    time_->setObjectName(QStringLiteral("MUS:Time"));
    time_->setGeometry(entryAt(4, 80));
    timePrompt->setBuddy(time_);
    // Time is taken through takeTime rather than as a plain field, so an entry over two hours is
    // turned into minutes and seconds.
    addControl(
        time_, [this](const Record &r) { time_->setText(formatValue(TimePicture, r.get("MUS:Time"))); },
        [this](bool check) { return takeTime(check); });
    checkOnLeave(time_, [this] { return takeTime(true); }, time_);

    addField(QStringLiteral("&File Number:"), QStringLiteral("MUS:FileNumber"), QStringLiteral("@s20"), promptAt(5),
             entryAt(5, 150), {}, page);
    addField(QStringLiteral("&Release Date:"), QStringLiteral("MUS:ReleaseDate"), QStringLiteral("@d17"),
             promptAt(6), entryAt(6, 100), {}, page);

    // The list holds a name while the record stores MUS:CategoryID, so it is not named after a
    // field. Its length limit comes from the category file's second field.
    category_ = addNameList(page, QStringLiteral("&Category:"), QStringLiteral("category"), promptAt(7),
                            entryAt(7, 220), fileDef(FileId::Categories).fields[1].width);
    // Showing a record only calls showCategoryName, which does nothing until prepare sets ready_.
    addControl(
        category_, [this](const Record &) { showCategoryName(); }, [this](bool check) { return takeCategory(check); });
    checkOnLeave(category_->lineEdit(), [this] { return takeCategory(true); }, category_);

    // Both spins update the side-and-track label whenever their value changes.
    for (NumberSpin *spin : {addSpin(QStringLiteral("Track &Number:"), QStringLiteral("MUS:TrackNumber"), 3, false,
                                     promptAt(8), entryAt(8, 60), page, QStringLiteral("Track"), 99),
                             addSpin(QStringLiteral("&Side/Disc:"), QStringLiteral("MUS:Side"), 2, true, promptAt(9),
                                     entryAt(9, 60), page)})
        connect(spin, &QSpinBox::valueChanged, this, &UpdateSong::showSideAndTrack);
}

void UpdateSong::buildDj(QWidget *page)
{
    addSpin(QStringLiteral("Beats Per Minute:"), QStringLiteral("MUS:BeatsPerMinute"), 4, true, promptAt(0),
            entryAt(0, 70), page)
        ->setToolTip(QStringLiteral("Beats Per Minute (BPM)"));
    addSpin(QStringLiteral("Highest Chart Number:"), QStringLiteral("MUS:ChartNumber"), 3, true, promptAt(1),
            entryAt(1, 60), page, QStringLiteral("Chart"), 100);
    addField(QStringLiteral("Mix:"), QStringLiteral("MUS:Mix"), QStringLiteral("@s30"), promptAt(2), entryAt(2, 220),
             {}, page)
        ->setToolTip(QStringLiteral("Mix or version specific information"));
    addField(QStringLiteral("Style:"), QStringLiteral("MUS:Style"), QStringLiteral("@s30"), promptAt(3),
             entryAt(3, 220), {}, page);
    addSpin(QStringLiteral("Rating:"), QStringLiteral("MUS:Rating"), 2, true, promptAt(4), entryAt(4, 50), page,
            QStringLiteral("MUS:Rating"), 10);
    addField(QStringLiteral("In/Out:"), QStringLiteral("MUS:InOut"), QStringLiteral("@s20"), promptAt(5),
             entryAt(5, 150), {}, page)
        ->setToolTip(QStringLiteral("In/Out information"));
    addCheck(QStringLiteral("Skips"), QStringLiteral("MUS:Skips"), QRect(PromptX, 10 + 6 * RowStep, 120, RowHeight), page);
    addCheck(QStringLiteral("Do Not Play"), QStringLiteral("MUS:DoNotPlay"),
             QRect(PromptX, 10 + 7 * RowStep, 120, RowHeight), page);
    addCheck(QStringLiteral("Live"), QStringLiteral("MUS:Live"), QRect(PromptX, 10 + 8 * RowStep, 120, RowHeight), page);

    auto *ending = new QGroupBox(QStringLiteral("Type of Ending"), page);
    ending->setObjectName(QStringLiteral("MUS:EndType"));
    ending->setGeometry(EntryX + 100, 10 + 6 * RowStep, 200, 3 * RowStep);
    QList<QRadioButton *> options;
    // i counts inside the loop, so the options stand 20 pixels apart, at y 20, 40 and 60 within
    // the group.
    for (int i = 0; const char *word : {"Slow", "Fast", "Abrupt"}) {
        auto *option = new QRadioButton(QString::fromLatin1(word), ending);
        option->setGeometry(10, 20 + i++ * 20, 150, 20);
        options << option;
    }
    addControl(
        ending,
        [options](const Record &r) {
            // No option is chosen while the song holds none of the three words.
            for (QRadioButton *option : options) {
                // Exclusivity is turned off while each button is set, because an auto-exclusive
                // radio button cannot be unchecked by setChecked(false).
                option->setAutoExclusive(false);
                option->setChecked(option->text() == r.get("MUS:EndType").toString());
                option->setAutoExclusive(true);
            }
        },
        [this, options](bool) {
            // With no option checked the stored ending is left as it was, and this take never
            // refuses.
            for (QRadioButton *option : options)
                if (option->isChecked())
                    session().file().buffer().set("MUS:EndType", option->text());
            return true;
        });
}

void UpdateSong::buildRecording(QWidget *page)
{
    auto *recording = new QLabel(QStringLiteral("Recording Information:"), page);
    recording->setGeometry(PromptX, 10, 200, RowHeight);
    addMemo(QStringLiteral("MUS:Recording"), QRect(PromptX, 35, 530, 90), page)
        ->setToolTip(QStringLiteral("Recording Information (Engineer, Producer, Etc)"));
    addField(QStringLiteral("Composer:"), QStringLiteral("MUS:Composer"), QStringLiteral("@s80"),
             QRect(PromptX, 135, 100, RowHeight), QRect(115, 135, 425, RowHeight), {}, page);
    auto *performance = new QLabel(QStringLiteral("Performance Notes:"), page);
    performance->setGeometry(PromptX, 165, 200, RowHeight);
    addMemo(QStringLiteral("MUS:PerformanceNotes"), QRect(PromptX, 190, 530, 90), page);
}

void UpdateSong::buildCustom(QWidget *page)
{
    udk_ = addField(QStringLiteral("User Defined Key Field:"), QStringLiteral("MUS:UserDefinedKeyField"),
                    QStringLiteral("@s30"), promptAt(0), entryAt(0, 220), {}, page);
    udk_->setToolTip(QStringLiteral("See File/Preferences/Customization to label this field to suit your needs"));
    // The prompt is found as the page label whose buddy is udk_. prepare keeps it so it can
    // relabel the prompt from the settings.
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->buddy() == udk_)
            udkPrompt_ = label;
    // Rows 1 to 3 hold Additional Information 1 to 3, each in a 395-pixel entry.
    for (int n = 1; n <= 3; ++n)
        addField(QStringLiteral("Additional Information %1:").arg(n),
                 QStringLiteral("MUS:AdditionalInformation%1").arg(n), QStringLiteral("@s80"), promptAt(n),
                 entryAt(n, 395), {}, page);
}

void UpdateSong::buildNotes(QWidget *page)
{
    addMemo(QStringLiteral("MUS:Notes"), QRect(PromptX, 10, 530, 270), page);
}

void UpdateSong::buildFiles(QWidget *page)
{
    wavFile_ = addField(QStringLiteral("WAV/MP3 File:"), QStringLiteral("MUS:AssociatedWAVFile"),
                        QStringLiteral("@s128"), QRect(PromptX, 10, 100, RowHeight), QRect(115, 10, 300, RowHeight),
                        {}, page);
    // The sound buttons work on the WAV/MP3 entry. prepare enables them after the record is
    // loaded.
    soundButtons_ = new SoundFileButtons(*wavFile_, page, QRect(420, 10, 26, RowHeight));
}

bool UpdateSong::prepare()
{
    DataFile &songs = session().file();
    const int mode = globals().songEntryMode;
    const int side = globals().side;
    // copied_ is cleared on every prepare, so a copy from an earlier call cannot reach a later
    // insert.
    copied_.reset();
    // A copy runs as an insert. The buffer is kept now and laid over the new record after the base
    // prepare.
    if (formRequest() == Request::Copy) {
        copied_ = songs.buffer();
        formRequest() = Request::Insert;
    } else if (formRequest() == Request::Insert && mode == 0) {
        AddModeChoice choice = addModeChoice(settings().addMode, songs.buffer());
        if (choice == AddModeChoice::Ask) {
            const QString chosen = SelectAddMode(this).ask();
            // Closing the mode dialog returns an empty text, which starts with neither letter and
            // so falls back to the form.
            choice = chosen.startsWith('C')   ? AddModeChoice::Compilation
                     : chosen.startsWith('S') ? AddModeChoice::SingleArtist
                                              : AddModeChoice::Form;
        }
        // A wizard enters the songs instead; this form then closes without showing itself.
        if ((choice == AddModeChoice::Compilation || choice == AddModeChoice::SingleArtist)
            && callAddWizard(files_,
                             choice == AddModeChoice::Compilation ? AddWizardKind::Compilation
                                                                  : AddWizardKind::SingleArtist,
                             parentWidget()))
            return false;
    }
    if (formRequest() != Request::Delete)
        fillLists();
    // The hook captures mode and side as they stand now, so a new song's starting values follow
    // the call that opened the form.
    session().setBeforeInsert(
        [this, mode, side] { return prepareNewSong(files_, session().file().buffer(), currentAlbum(), mode, side); });
    if (!FormWindow::prepare())
        return false;

    Record &song = songs.buffer();
    if (session().request() == Request::Insert) {
        if (song.get("MUS:Media").toString().isEmpty())
            song.set("MUS:Media", QStringLiteral("CD"));
        if (mode != 0) {
            // From an album form every album value replaces the song's and the album-bound
            // controls are locked. Entry mode 2 also fixes the artist to the album's.
            fillFromAlbum(song, currentAlbum(), true, side);
            withAlbum_->hide();
            album_->setEnabled(false);
            media_->setEnabled(false);
            if (mode == 2) {
                song.set("MUS:Artist", currentAlbum().get("ALB:Artist"));
                artist_->setEnabled(false);
            }
        }
        if (copied_) {
            // The copy keeps its new identifier and takes everything else from the song copied.
            const QVariant id = song.get("MUS:ID");
            song.values() = copied_->values();
            song.set("MUS:ID", id);
        }
    }
    const QString udkPrompt = settings().udkPrompt;
    // A blank prompt setting keeps the built-in label. Otherwise trailing blanks are cut and a
    // colon is added, so "Label  " becomes "Label:".
    if (!udkPrompt.trimmed().isEmpty()) {
        QString prompt = udkPrompt;
        while (prompt.endsWith(' '))
            prompt.chop(1);
        udkPrompt_->setText(prompt + ':');
    }
    if (settings().autoComplete)
        new ArtistCompleter(files_, *artist_, false);
    // ready_ turns true just before load, so showCategoryName, which tab changes and window events
    // may call earlier, starts working with the first record shown.
    ready_ = true;
    load();
    soundButtons_->enable();
    // The side-and-track label is set after load, once the spins hold the record's values.
    showSideAndTrack();
    return true;
}

void UpdateSong::fillLists()
{
    fillMediaList(files_, *media_);
    fillCategoryList(files_, *category_);
}

void UpdateSong::showCategoryName()
{
    if (ready_)
        category_->setCurrentText(categoryName(files_, session().file().buffer().get("MUS:CategoryID").toLongLong()));
}

bool UpdateSong::takeCategory(bool check)
{
    // Writes the category identifier into MUS:CategoryID. With check set, an unknown name may be
    // added to the category file after asking.
    return crx::takeCategory(files_, *category_, session().file().buffer(), "MUS:CategoryID", check);
}

bool UpdateSong::takeTime(bool check)
{
    bool ok = false;
    // A value the picture cannot read leaves MUS:Time untouched and returns false, beeping only
    // when the check was asked for.
    const qint64 typed = readValue(TimePicture, time_->text(), &ok).toLongLong();
    if (!ok) {
        if (check)
            QApplication::beep();
        return false;
    }
    const qint64 time = songTime(typed);
    session().file().buffer().set("MUS:Time", time);
    // With the check, the entry is rewritten from the stored value, so a time taken as minutes and
    // seconds shows its corrected form.
    if (check)
        time_->setText(formatValue(TimePicture, time));
    return true;
}

void UpdateSong::showSideAndTrack()
{
    // Both spins are found by their field names and cast to QSpinBox, the base that addSpin's
    // NumberSpin connects through.
    const auto value = [this](const char *field) { return static_cast<QSpinBox *>(control(field))->value(); };
    const int side = value("MUS:Side");
    // Side 0 shows the track alone. Otherwise the side and a dash come before the track, which is
    // padded to three characters: side 2, track 5 gives "2-  5".
    sideAndTrack_->setText((side == 0 ? QString() : QString::number(side) + '-')
                           + QStringLiteral("%1").arg(value("MUS:TrackNumber"), 3));
}

void UpdateSong::defaultWithAlbum()
{
    // takeTyped first moves what is typed into the buffer. fillFromAlbum then judges blank fields
    // by the current entries, and the load that redisplays loses nothing typed.
    takeTyped();
    // Choosing no album leaves the song unchanged. A chosen album is left in the album file's
    // buffer, which is read next.
    if (!selectFrom<SelectAlbum>(files_, this))
        return;
    fillFromAlbum(session().file().buffer(), files_.file(FileId::Album).buffer(),
                  session().request() == Request::Insert, globals().side);
    load();
}

void UpdateSong::beforeValidation()
{
    Record &song = session().file().buffer();
    // Both run on the buffer as typed before validation. Neither reports failure nor stops the
    // save.
    linkToAlbum(files_, song);
    addArtistDefault(files_, song);
}

void UpdateSong::changeEvent(QEvent *event)
{
    FormWindow::changeEvent(event);
    // Gaining activation refreshes the category name, so it follows the category file as it stands
    // at that moment.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showCategoryName();
}

void UpdateSong::resizeEvent(QResizeEvent *event)
{
    FormWindow::resizeEvent(event);
    showCategoryName();
}

void editSongsInTurn(FileSet &files, const Record &album, const std::vector<QByteArray> &songs, QWidget *parent)
{
    // songs holds stored positions of the album's songs. Each is read back into the song file's
    // buffer before its form opens.
    DataFile &songFile = files.file(FileId::Cantorix);
    const qint64 albumId = album.get("ALB:AlbumID").toLongLong();
    for (const QByteArray &song : songs) {
        // The loop stops at the first song that cannot be read back or no longer belongs to this
        // album.
        if (songFile.reget(song) != NoError || songFile.buffer().get("MUS:AlbumID").toLongLong() != albumId)
            break;
        // The album, the cleared last button and the Change request are set afresh for each form,
        // because the previous form may have changed them.
        currentAlbum() = album;
        globals().lastFormButton.clear();
        formRequest() = Request::Change;
        UpdateSong form(files, parent);
        form.call();
        // Anything but leaving with OK, such as Cancel or closing the window, ends the series.
        if (globals().lastFormButton != QLatin1String("OK"))
            break;
    }
}

} // namespace crx
