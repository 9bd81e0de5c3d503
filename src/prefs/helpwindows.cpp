/*
 * Builds the small help dialogs and registers their launchers. UpdateCRXTips moves a TipOfTheDay
 * cursor with Back and Next, starting from the number kept under Settings/Tip in the preferences
 * profile. However it closes, it writes back the show-at-start choice, the current tip number and
 * its placement. About shows the logo image, and a press on it opens CompileInformation modally,
 * which lists the version and build stamps in read-only fields. UpdateTip and BrowseCRXTips
 * maintain the tips file itself, and editTipOfTheDay opens the current tip in UpdateTip when debug
 * mode is on.
 */
#include "prefs/helpwindows.h"

#include "data/buildinfo.h"
#include "data/datafile.h"
#include "data/picture.h"
#include "data/profile.h"
#include "data/settings.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "session/fileset.h"
#include "ui/pagebuttons.h"
#include "ui/widgetplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTime>

namespace crx {

namespace {

// The application code the compile information shows.
const QString ApplicationCode = QStringLiteral("CRXPRO");

// Creates a push button with a fixed geometry, parented to window so Qt deletes it with the
// window; callers connect its clicked signal themselves.
QPushButton *button(QWidget *window, const QString &text, const QString &name, QRect place)
{
    auto *b = new QPushButton(text, window);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

// Shared by the About box and the Version row of Compile Information, so both show the same text.
QString versionText()
{
    return QStringLiteral("Cantorix Pro Version ") + programVersion();
}

} // namespace

// The controls are placed at fixed coordinates; the check box starts from the in-memory settings,
// and the saved placement is applied only after every control exists.
UpdateCRXTips::UpdateCRXTips(FileSet &files, QWidget *parent) : QDialog(parent), files_(files), tips_(files)
{
    setObjectName(QStringLiteral("UpdateCRXTips"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    resize(420, 220);
    pageLabel(this, QStringLiteral("Cantorix Pro Tip of the Day..."), QRect(70, 12, 330, 20), QStringLiteral("heading"))
        ->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto *bulb = new QLabel(this);
    bulb->setObjectName(QStringLiteral("bulb"));
    bulb->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    bulb->setGeometry(15, 12, 44, 44);
    text_ = pageLabel(this, QString(), QRect(70, 40, 335, 110), QStringLiteral("tip"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showAtStart_ = new QCheckBox(QStringLiteral("Show tips at start up"), this);
    showAtStart_->setObjectName(QStringLiteral("showTips"));
    showAtStart_->setToolTip(QStringLiteral("Show tip at startup"));
    showAtStart_->setGeometry(15, 155, 250, 22);
    showAtStart_->setChecked(settings().showTips);
    // Back and Next only move the tip cursor; show() then copies the cursor's text into the label.
    connect(button(this, QStringLiteral("&Back"), QStringLiteral("back"), QRect(170, 185, 75, 25)), &QPushButton::clicked,
            this, [this] {
                tips_.back();
                show();
            });
    connect(button(this, QStringLiteral("&Next"), QStringLiteral("next"), QRect(250, 185, 75, 25)), &QPushButton::clicked,
            this, [this] {
                tips_.next();
                show();
            });
    // Close is the default button, so Enter closes the window through accept() and therefore
    // through done().
    QPushButton *close = button(this, QStringLiteral("Cl&ose"), QStringLiteral("close"), QRect(330, 185, 75, 25));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    openAtDesign(*this);
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
}

// The stored tip number seeds the cursor, with 1 when none is stored. When TipOfTheDay reports no
// tip, the label is never filled and the launcher does not exec the window.
bool UpdateCRXTips::start()
{
    const QString preferences = profilePath(files_.directory(), settingsfile::Preferences);
    if (!tips_.start(readProfileNumber(preferences, QStringLiteral("Settings"), QStringLiteral("Tip"), 1)))
        return false;
    show();
    return true;
}

void UpdateCRXTips::show()
{
    text_->setText(tips_.text());
}

void UpdateCRXTips::done(int result)
{
    // Closing keeps the choice and where the person stopped, whichever way it closes.
    settings().showTips = showAtStart_->isChecked();
    const QString preferences = profilePath(files_.directory(), settingsfile::Preferences);
    // ShowTips is written at once as "1" or "0", the same text writeSettings would give it, so the
    // next start sees the choice without Preferences being saved.
    writeProfile(preferences, QStringLiteral("Settings"), QStringLiteral("ShowTips"),
                 settings().showTips ? QStringLiteral("1") : QStringLiteral("0"));
    writeProfile(preferences, QStringLiteral("Settings"), QStringLiteral("Tip"), QString::number(tips_.current()));
    WidgetPlacement placement(*this);
    SaveWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
    QDialog::done(result);
}

CompileInformation::CompileInformation(const QString &directory, QWidget *parent) : QDialog(parent), directory_(directory)
{
    setObjectName(QStringLiteral("CompileDate"));
    setWindowTitle(QStringLiteral("Compile Information"));
    resize(300, 230);
    // The C locale makes the English month abbreviation parse whatever the system language is, and
    // simplified() collapses any run of spaces so the single "d" of the pattern still matches.
    const QDateTime built(QLocale::c().toDate(buildDate().simplified(), QStringLiteral("MMM d yyyy")),
                          QTime::fromString(buildTime(), QStringLiteral("HH:mm:ss")));
    const QString date = formatValue(QStringLiteral("@d17"), dayNumber(built.date().year(), built.date().month(),
                                                                      built.date().day()));
    // The time is turned into hundredths of a second plus one. For example, 12:00:00 is 43,200,000
    // ms, divided by 10 gives 4,320,000, and adding 1 gives 4,320,001.
    const QString time = formatValue(QStringLiteral("@t3"), qint64(built.time().msecsSinceStartOfDay() / 10 + 1));
    // A 64-bit build: the flag of a 32-bit one is 0 here.
    const std::pair<const char *, QString> fields[] = {{"Version", versionText()},
                                                       {"Application", ApplicationCode},
                                                       {"Creation Date:", date},
                                                       {"Change Date:", date},
                                                       {"Creation Time:", time},
                                                       {"Change Time:", time},
                                                       {"32-bit", QString::number(sizeof(void *) == 4 ? 1 : 0)}};
    // One label and one read-only field per row, 26 px apart.
    int y = 10;
    for (const auto &[prompt, value] : fields) {
        pageLabel(this, QString::fromLatin1(prompt), QRect(10, y + 2, 95, 18));
        auto *shown = new QLineEdit(value, this);
        // Punctuation and spaces are stripped from the prompt to give the field's object name, so
        // "Creation Date:" becomes "creationdate" and "32-bit" becomes "32bit".
        shown->setObjectName(QString::fromLatin1(prompt).remove(':').remove(' ').remove('-').toLower());
        shown->setReadOnly(true);
        shown->setGeometry(110, y, 180, 22);
        y += 26;
    }
    connect(button(this, QStringLiteral("Cl&ose"), QStringLiteral("close"), QRect(215, y + 5, 75, 25)), &QPushButton::clicked,
            this, &QDialog::accept);
    // The height follows the rows: seven rows take y from 10 to 192, the Close button sits at 197,
    // and the window becomes 232 px high.
    resize(300, y + 40);
    openAtDesign(*this);
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(profilePath(directory_, settingsfile::Positions), objectName(), placement);
}

void CompileInformation::done(int result)
{
    WidgetPlacement placement(*this);
    SaveWindowPlacement(profilePath(directory_, settingsfile::Positions), objectName(), placement);
    QDialog::done(result);
}

About::About(FileSet &files, QWidget *parent) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    resize(440, 300);
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("logo"));
    logo_->setGeometry(10, 10, 420, 220);
    // The image is read from the program's own directory, not the working directory. A missing
    // file leaves a null pixmap and an empty label that can still be pressed.
    logo_->setPixmap(QPixmap(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("crx2000a.gif"))));
    logo_->setCursor(Qt::PointingHandCursor);
    logo_->setToolTip(QStringLiteral("Compile Information"));
    // The About window watches its own logo label, so a press on the label reaches eventFilter
    // below.
    logo_->installEventFilter(this);
    pageLabel(this, versionText(), QRect(10, 238, 420, 18), QStringLiteral("version"))->setAlignment(Qt::AlignCenter);
    connect(button(this, QStringLiteral("&Return to Cantorix Pro"), QStringLiteral("return"), QRect(140, 265, 160, 25)),
            &QPushButton::clicked, this, &QDialog::accept);
    openAtDesign(*this);
}

bool About::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse press on the logo opens Compile Information modally and is consumed; every other
    // event goes on to the default handling.
    if (watched == logo_ && event->type() == QEvent::MouseButtonPress) {
        CompileInformation window(files_.directory(), this);
        window.exec();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

UpdateTip::UpdateTip(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::CRXTips, QStringLiteral("UpdateCRXTips"), {QStringLiteral("Add Tip"), QStringLiteral("Change Tip")},
                 QSize(420, 170), DittoKey::Apostrophe, parent)
{
    // The form is a single memo bound to the TIP:Tip field.
    addMemo(QStringLiteral("TIP:Tip"), QRect(10, 10, 400, 110));
    okButton()->setText(QStringLiteral("&Ok"));
}

// The list has one locator, ordered by TIP:KeyID. The factory builds a fresh UpdateTip on each
// insert or change.
BrowseCRXTips::BrowseCRXTips(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::CRXTips, QStringLiteral("Tips"), QStringLiteral("Tips"),
                   QStringLiteral("250L(2)|M~Tip~L(2)@s255@"), {QStringLiteral("TIP:Tip")},
                   {{QStringLiteral("By Number"), QStringLiteral("TIP:KeyID"), LocatorKind::None,
                     Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateTip>(set); }, parent)
{
    button("insert")->setText(QStringLiteral("&Add"));
}

bool editTipOfTheDay(FileSet &files, QWidget *parent)
{
    TipOfTheDay tips(files);
    const QString preferences = profilePath(files.directory(), settingsfile::Preferences);
    if (!tips.start(readProfileNumber(preferences, QStringLiteral("Settings"), QStringLiteral("Tip"), 1)))
        return false;
    // The tips file buffer is cleared and given only the current tip's ID, and the record is then
    // fetched by TIP:KeyID. Any other result than NoError leaves without opening the form.
    DataFile &file = files.file(FileId::CRXTips);
    file.buffer().clear();
    file.buffer().set("TIP:ID", tips.current());
    file.watch();
    if (file.get(file.def().keyIndex("TIP:KeyID")) != NoError)
        return false;
    // The request must be set before the form is constructed, so the form opens as Change on the
    // record just fetched.
    formRequest() = Request::Change;
    UpdateTip form(files, parent);
    form.call();
    // The next tip of the day follows the one written, as it would have followed the one read.
    writeProfile(preferences, QStringLiteral("Settings"), QStringLiteral("Tip"), QString::number(tips.current()));
    return true;
}

void registerHelpWindows()
{
    // The tip launcher chooses between two windows by debug mode at each launch; the About
    // launcher goes through openChild with About::start, which always returns true.
    launchers().add(QStringLiteral("BrowseCRXTips"), &openList<BrowseCRXTips>);
    launchers().add(QStringLiteral("UpdateCRXTips"), [](MainFrame &frame) {
        // The one writing the tips sees each as the form that changes it.
        if (settings().dbgMode) {
            editTipOfTheDay(frame.files(), &frame);
            return;
        }
        UpdateCRXTips window(frame.files(), &frame);
        if (window.start())
            window.exec();
    });
    launchers().add(QStringLiteral("About"), &openChild<About, &About::start>);
}

} // namespace crx
