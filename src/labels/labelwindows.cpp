/*
 * Builds the windows for labels: the favourite-font list and its two forms, a tabbed label form, a
 * step-by-step label wizard, and the label list that previews and prints. The label form and the
 * wizard share LabelForm, whose controls read from and write to the Labels file's buffer record,
 * so every handler takes typed values first, changes the buffer, then calls load, showType and
 * showFonts to redraw. Previewing and printing both pass that buffer through placeLabelPicture and
 * drawLabelPage. registerLabelWindows makes the list and the wizard reachable by name and lets
 * other windows start the wizard from an album.
 */
#include "labels/labelwindows.h"

#include "catalogue/albumlists.h"
#include "catalogue/labelwizardcall.h"
#include "catalogue/selectfilenumber.h"
#include "data/datafile.h"
#include "data/settings.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "frame/mainframe.h"
#include "labels/labelcomposer.h"
#include "labels/labelpage.h"
#include "reports/reportpreview.h"
#include "reports/reportprocedure.h"
#include "reports/reportwindows.h"
#include "print/pagelist.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "ui/pagebuttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace crx {
namespace {

// Size shared by the label form and the wizard; each tab sheet fills it less 20 across and 55
// down, which leaves a strip for the bottom buttons.
constexpr int Width = 600, Height = 430;
// PrimedX/PrimedY is the picture place the label form gives a label, and WizardX/WizardY is the
// layout's own place that placeLabelPicture also uses. Thumbnail is the side written into
// ImageSizeX and ImageSizeY when Thumbnail is chosen.
constexpr int PrimedX = 3771, PrimedY = 8438, WizardX = 6792, WizardY = 8052, Thumbnail = 1000;
// Tab indices in the order UpdateLabels adds its pages; the wizard numbers its pages separately.
enum Tab { General, FrontCover, BackCover, Position, SideA, SideB };

// The prompt of an entry on a page.
QWidget *promptOf(QWidget &page, QWidget *entry)
{
    // Finds the label whose buddy is the entry among all of the page's descendants; null when no
    // label is buddied to it.
    for (QLabel *l : page.findChildren<QLabel *>())
        if (l->buddy() == entry)
            return l;
    return nullptr;
}

} // namespace

// Starts from otherwise and replaces only what the favourite gives: the family when the face is
// not empty and the point size when it is above zero. Weight, italic, underline and strike-out
// always come from the decoded style. For example, an empty face with size "0" keeps otherwise's
// family and size but still takes the style.
QFont drawnFont(const FavouriteFont &font, const QFont &otherwise)
{
    substituteWindowsFaces();
    QFont drawn = otherwise;
    if (!font.face.isEmpty())
        drawn.setFamily(font.face);
    if (font.size.toInt() > 0)
        drawn.setPointSize(font.size.toInt());
    const FontStyle style = styleOf(font.style.toInt());
    drawn.setWeight(QFont::Weight(style.weight));
    drawn.setItalic(style.italic);
    drawn.setUnderline(style.underline);
    drawn.setStrikeOut(style.strikeOut);
    return drawn;
}

// ---- favourite fonts ----

SelectFont::SelectFont(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Fonts, QStringLiteral("SelectFont"), QStringLiteral("Favorite Fonts"),
                   QStringLiteral("90L(2)|M~Type Face~L(2)@s32@30R(2)|M~Size~R(2)@s32@45R(2)|M~Colour~R(2)@s32@"
                                  "35R(2)|M~Style~R(2)@s32@"),
                   {QStringLiteral("FON:TypeFace"), QStringLiteral("FON:Size"), QStringLiteral("FON:Colour"),
                    QStringLiteral("FON:Style")},
                   {{QStringLiteral("By Type Face"), QStringLiteral("FON:KeyTypeFace"), LocatorKind::Step,
                     Alphabet::LettersDigitsPunctuation, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateFonts>(set); }, parent)
{
    resize(470, 320);
    placeList(QRect(10, 10, 340, 240), QStringLiteral("Locate:"));
    setTexts(ListTexts::adding());
    // Buttons stand in one column 30 apart; row 8 is at y 250, level with the list's bottom edge
    // (10 + 240).
    const auto place = [](int row) { return QRect(360, 10 + row * 30, 100, 25); };
    button(QStringLiteral("select"))->setGeometry(place(0));
    button(QStringLiteral("insert"))->setGeometry(place(1));
    button(QStringLiteral("change"))->setGeometry(place(2));
    button(QStringLiteral("delete"))->setGeometry(place(3));
    addButton(
        QStringLiteral("Freeform"), QStringLiteral("freeform"), place(4),
        [this] {
            // Freeform works on the highlighted font, so nothing opens unless a row could be read
            // into the buffer.
            if (!readHighlighted())
                return;
            // Marked as a change so the freeform form edits the highlighted record instead of
            // adding one.
            formRequest() = Request::Change;
            UpdateFontFreeform form(this->files(), this);
            form.call();
            refresh();
        },
        true);
    button(QStringLiteral("close"))->setGeometry(place(8));
    button(QStringLiteral("close"))->setText(QStringLiteral("Cancel"));
}

// Opens the Fonts file around the list so its buffer still holds the chosen record when the id is
// read. id is written only on a choice and otherwise keeps its value.
bool chooseFavouriteFont(FileSet &files, QWidget *parent, qint64 &id)
{
    DataFile &fonts = files.use(FileId::Fonts);
    const bool chosen = selectFrom<SelectFont>(files, parent);
    if (chosen)
        id = fonts.buffer().get("FON:FontID").toLongLong();
    // Released on both paths, balancing the use above.
    files.release(FileId::Fonts);
    return chosen;
}

namespace {

// Four prompt-and-entry rows 30 apart, counted by the range-for's init statement; Style, the
// fourth, sits at y 102.
void addFontFields(FormWindow &form)
{
    const struct {
        const char *prompt, *field;
    } fields[] = {{"Type &Face:", "FON:TypeFace"}, {"&Size:", "FON:Size"}, {"&Colour:", "FON:Colour"},
                  {"S&tyle:", "FON:Style"}};
    for (int i = 0; const auto &f : fields) {
        form.addField(QString::fromLatin1(f.prompt), QString::fromLatin1(f.field), QStringLiteral("@s32"),
                      QRect(10, 12 + 30 * i, 80, 22), QRect(95, 12 + 30 * i, 220, 22));
        ++i;
    }
    form.helpButton()->hide();
}

} // namespace

UpdateFonts::UpdateFonts(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::Fonts, QStringLiteral("UpdateFonts"),
                 {QStringLiteral("Adding a Favorite Font"), QStringLiteral("Changing a Favorite Font")},
                 QSize(420, 170), DittoKey::Grave, parent)
{
    addFontFields(*this);
    session().setKeyNames({{QStringLiteral("FON:KeyTypeFace"), QStringLiteral("FON:KeyTypeFace")}});
}

// Skips typing in the form: the font dialog is seeded from the record, and its answer is written
// back and accepted. Cancelling the dialog rejects the form.
Response UpdateFonts::call()
{
    if (!prepare())
        return session().response();
    Record &font = session().file().buffer();
    // The stored style number is split into weight and flags for the dialog and rebuilt from them
    // with styleNumber when written back.
    const FontStyle style = styleOf(font.get("FON:Style").toInt());
    FontChoice choice{font.get("FON:TypeFace").toString().trimmed(), font.get("FON:Size").toInt(), style.weight,
                      style.italic, style.underline, style.strikeOut, font.get("FON:Colour").toInt()};
    if (!interaction().chooseFont(QStringLiteral("Choose Font"), choice)) {
        reject();
        return session().response();
    }
    font.set("FON:TypeFace", choice.face);
    font.set("FON:Size", QString::number(choice.pointSize));
    font.set("FON:Colour", QString::number(choice.colour));
    font.set("FON:Style",
             QString::number(styleNumber({choice.weight, choice.italic, choice.underline, choice.strikeOut})));
    // The fields are refreshed from the buffer before accept, so they show the chosen values and
    // not what they held before.
    load();
    accept();
    // A font refused (the same favourite twice) stays in the form to be put right.
    if (session().response() != Response::Completed)
        exec();
    return session().response();
}

UpdateFontFreeform::UpdateFontFreeform(FileSet &files, QWidget *parent)
    : FormWindow(files, FileId::Fonts, QStringLiteral("UpdateFontFreeform"),
                 {QStringLiteral("Update Font Information (Freeform)"),
                  QStringLiteral("Update Font Information (Freeform)")},
                 QSize(420, 170), DittoKey::Grave, parent)
{
    addFontFields(*this);
    session().setKeyNames({{QStringLiteral("FON:KeyTypeFace"), QStringLiteral("FON:KeyTypeFace")}});
    // The "..." button edits the colour number in place. The entry is looked up by its field name,
    // and it is marked modified so the form counts the new number as typed.
    connect(pageButton(this, QStringLiteral("..."), QStringLiteral("chooseColour"), QRect(320, 72, 26, 22)),
            &QPushButton::clicked, this, [this] {
                auto *colour = findChild<QLineEdit *>(QStringLiteral("FON:Colour"));
                int number = colour->text().toInt();
                if (interaction().chooseColour(QStringLiteral("Select Color"), number)) {
                    colour->setText(QString::number(number));
                    colour->setModified(true);
                }
            });
}

// ---- the label form and the wizard ----

LabelForm::LabelForm(FileSet &files, const QString &name, Titles titles, QSize size, QWidget *parent)
    : FormWindow(files, FileId::Labels, name, titles, size, DittoKey::Grave, parent), files_(files)
{
    session().setKeyNames({{QStringLiteral("LAB:KeyLabelDescription"), QStringLiteral("LAB:KeyLabelDescription")}});
    // Defaults for a new label: a cassette with no description and a thumbnail-sized picture of
    // 1000 by 1000.
    session().setBeforeInsert([this] {
        Record &label = session().file().buffer();
        label.set("LAB:LabelType", QStringLiteral("Cassette"));
        label.set("LAB:LabelDescription", QString());
        label.set("LAB:ImageSize", QStringLiteral("Thumbnail"));
        label.set("LAB:ImageSizeX", Thumbnail);
        // ImageSizeY is a text field (@s20) while ImageSizeX is numeric, hence the string here and
        // the same pattern in sizeChosen.
        label.set("LAB:ImageSizeY", QString::number(Thumbnail));
        return true;
    });
}

// A radio group for a text field whose button ids index choices. On load, the button matching the
// trimmed value is checked; an unknown value gives index -1, no button, and leaves the checks as
// they were. On take, the field is written only when a button is checked.
QGroupBox *LabelForm::addOption(QWidget *page, const QString &title, const char *field, const QStringList &choices,
                                QRect place)
{
    auto *box = new QGroupBox(title, page);
    box->setObjectName(QLatin1String(field));
    box->setGeometry(place);
    auto *group = new QButtonGroup(box);
    // Side by side when the box is wide enough for them, else one under another.
    const bool down = place.height() > 60;
    const int each = down ? place.width() - 20 : (place.width() - 20) / int(choices.size());
    for (int i = 0; i < int(choices.size()); ++i) {
        auto *radio = new QRadioButton(choices[i], box);
        radio->setGeometry(down ? 10 : 10 + i * each, down ? 22 + 24 * i : 22, each - 4, 22);
        group->addButton(radio, i);
    }
    const QByteArray name(field);
    addControl(
        box,
        [group, choices, name](const Record &r) {
            const int at = int(choices.indexOf(r.get(name.constData()).toString().trimmed()));
            if (QAbstractButton *b = group->button(at))
                b->setChecked(true);
        },
        [this, group, choices, name](bool) {
            if (group->checkedId() >= 0)
                session().file().buffer().set(name.constData(), choices[group->checkedId()]);
            return true;
        });
    return box;
}

// Changing the type must reshow the form at once. The click takes the typed values first because
// showType reads the type from the buffer, not from the buttons.
void LabelForm::addTypeOption(QWidget *page, QRect place)
{
    QGroupBox *type = addOption(page, QStringLiteral("Label Type"), "LAB:LabelType",
                                {QStringLiteral("Cassette"), QStringLiteral("CD")}, place);
    for (QRadioButton *r : type->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, this, [this] {
            takeTyped();
            showType();
        });
}

// Each button is recorded in fonts_ with the widgets it styles and its optional description, so
// showFonts can redraw them all. The button carries the field's name, which is how
// addGeneralFields finds it again.
void LabelForm::addFontButton(QWidget *page, QRect place, const char *field, QList<QWidget *> drawn,
                              QLabel *description)
{
    QPushButton *b = pageButton(page, QStringLiteral("Select Font"), QLatin1String(field), place);
    fonts_.push_back({field, drawn, description});
    connect(b, &QPushButton::clicked, this, [this, field] {
        // Typed edits go into the buffer before the font field is set in it. Cancelling the list
        // leaves the field unchanged, but the fonts are still redrawn.
        takeTyped();
        qint64 id = 0;
        if (chooseFavouriteFont(files_, this, id))
            session().file().buffer().set(field, id);
        showFonts();
    });
}

// The font button sits under the memo at its left edge, with the font's description 110 to the
// right. For the 10,10,560,280 memo, whose bottom is 289, the button is at y 297 and the
// description at y 299.
QPlainTextEdit *LabelForm::addText(QWidget *page, const char *memo, const char *font, QRect place)
{
    QPlainTextEdit *text = addMemo(QLatin1String(memo), place, page);
    QLabel *description = pageLabel(page, QString(), QRect(place.x() + 110, place.bottom() + 10, 440, 22),
                                QStringLiteral("fontOf:") + QLatin1String(memo));
    addFontButton(page, QRect(place.x(), place.bottom() + 8, 100, 24), font, {text}, description);
    return text;
}

// The CD rows (spine, title, image) and the cassette rows (title and flap memos) share the same
// places. They are collected in cdOnly_ and cassetteOnly_ so showType can show one set and hide
// the other.
void LabelForm::addGeneralFields(QWidget *general, int top)
{
    addField(QStringLiteral("&Description:"), QStringLiteral("LAB:LabelDescription"), QStringLiteral("@s30"),
             QRect(10, top, 90, 22), QRect(105, top, 250, 22), {}, general);
    QLineEdit *spine = addField(QStringLiteral("S&pine:"), QStringLiteral("LAB:CDSpine"), QStringLiteral("@s100"),
                                QRect(10, top + 35, 90, 22), QRect(105, top + 35, 340, 22), {}, general);
    QLineEdit *title = addField(QStringLiteral("&Title:"), QStringLiteral("LAB:CDTitle"), QStringLiteral("@s100"),
                                QRect(10, top + 65, 90, 22), QRect(105, top + 65, 340, 22), {}, general);
    addFontButton(general, QRect(455, top + 35, 100, 24), "LAB:CDSpineFontID", {spine});
    addFontButton(general, QRect(455, top + 65, 100, 24), "LAB:CDTitleFontID", {title});
    image_ = addField(QStringLiteral("&Image:"), QStringLiteral("LAB:ImageName"), QStringLiteral("@s255"),
                      QRect(10, top + 95, 90, 22), QRect(105, top + 95, 340, 22), {}, general);
    // The name is taken into the buffer before showType, so the reshow sees the edited image name.
    connect(image_, &QLineEdit::editingFinished, this, [this] {
        takeTyped();
        showType();
    });
    QPushButton *selectFile = pageButton(general, QStringLiteral("Select File"), QStringLiteral("selectFile"),
                                         QRect(455, top + 95, 100, 24));
    connect(selectFile, &QPushButton::clicked, this, &LabelForm::selectFile);
    // The font buttons are found by the object names addFontButton gave them, which are their
    // field names.
    cdOnly_ << spine << title << image_ << selectFile << general->findChild<QPushButton *>("LAB:CDSpineFontID")
            << general->findChild<QPushButton *>("LAB:CDTitleFontID");
    for (QWidget *entry : {static_cast<QWidget *>(spine), static_cast<QWidget *>(title), static_cast<QWidget *>(image_)})
        cdOnly_ << promptOf(*general, entry);
    // The cassette's rows stand where the CD's do.
    QLabel *cassetteTitle = pageLabel(general, QStringLiteral("Title:"), QRect(10, top + 35, 90, 22));
    QPlainTextEdit *titleMemo = addMemo(QStringLiteral("LAB:CassetteTitle"), QRect(105, top + 35, 340, 70), general);
    QLabel *flap = pageLabel(general, QStringLiteral("Flap:"), QRect(10, top + 115, 90, 22));
    QPlainTextEdit *flapMemo = addMemo(QStringLiteral("LAB:CassetteFlap"), QRect(105, top + 115, 340, 70), general);
    addFontButton(general, QRect(455, top + 35, 100, 24), "LAB:CassetteTitleFontID", {titleMemo});
    addFontButton(general, QRect(455, top + 115, 100, 24), "LAB:CassetteFlapFontID", {flapMemo});
    cassetteOnly_ << cassetteTitle << titleMemo << flap << flapMemo
                  << general->findChild<QPushButton *>("LAB:CassetteTitleFontID")
                  << general->findChild<QPushButton *>("LAB:CassetteFlapFontID");
}

void LabelForm::showFonts()
{
    const Record &label = session().file().buffer();
    // For each font button, the id stored in its field picks the favourite font. When none is
    // found, the widgets go back to the window's font and text colour.
    for (const FontElement &e : fonts_) {
        const qint64 id = label.get(e.field).toLongLong();
        FavouriteFont font;
        const bool found = readFavouriteFont(files_, id, font);
        // The text in the font's colour too.
        const Rgb rgb = rgbOf(font.colour.toInt());
        for (QWidget *w : e.drawn) {
            w->setFont(found ? drawnFont(font, this->font()) : this->font());
            QPalette palette = w->palette();
            palette.setColor(QPalette::Text, found ? QColor(rgb.red, rgb.green, rgb.blue)
                                                   : this->palette().color(QPalette::Text));
            w->setPalette(palette);
        }
        // Only buttons made by addText have a description; the General page's buttons pass none.
        if (e.description)
            e.description->setText(FontDescription(files_, id));
    }
}

bool LabelForm::isCd()
{
    // Only a trimmed "CD" counts as a CD; any other value, including an empty one, is treated as a
    // cassette.
    return session().file().buffer().get("LAB:LabelType").toString().trimmed() == QLatin1String("CD");
}

void LabelForm::showType()
{
    const bool cd = isCd();
    for (QWidget *w : cdOnly_)
        w->setVisible(cd);
    for (QWidget *w : cassetteOnly_)
        w->setVisible(!cd);
}

void LabelForm::selectFile()
{
    // Typed values are kept in the buffer so the load after a choice does not wipe them. The
    // dialog starts from the image entry's current text, and an empty answer means nothing was
    // chosen.
    takeTyped();
    const QString chosen = interaction().openFile(
        QStringLiteral("Choose a File"), image_->text(),
        QStringLiteral("All Files (*);;GIF Files (*.GIF *.gif);;BMP Files (*.BMP *.bmp);;JPEG Files (*.JPG *.jpg);;"
                       "Windows Metafiles (*.WMF *.wmf)"));
    if (chosen.isEmpty())
        return;
    session().file().buffer().set("LAB:ImageName", chosen);
    load();
    showType();
}

// Moves each coordinate independently when it is 0 or equals the old place. For example, the
// form's call (0→3771, 0→8438) turns a new label's 0,0 into 3771,8438 but leaves an X of 5000
// alone.
void LabelForm::primePosition(qint64 fromX, qint64 toX, qint64 fromY, qint64 toY)
{
    Record &label = session().file().buffer();
    const qint64 x = label.get("LAB:ImagePositionX").toLongLong(), y = label.get("LAB:ImagePositionY").toLongLong();
    if (x == 0 || x == fromX)
        label.set("LAB:ImagePositionX", toX);
    if (y == 0 || y == fromY)
        label.set("LAB:ImagePositionY", toY);
}

UpdateLabels::UpdateLabels(FileSet &files, QWidget *parent)
    : LabelForm(files, QStringLiteral("UpdateLabels"), {QStringLiteral("Adding a Label"), QStringLiteral("Changing a Label")},
                QSize(Width, Height), parent)
{
    // Six pages in the order of Tab. They are created without a parent and become owned by the
    // sheet through addTab.
    sheet_ = new QTabWidget(this);
    sheet_->setGeometry(10, 10, Width - 20, Height - 55);
    QWidget *pages[6];
    const char *titles[] = {"General", "Front Cover", "Back Cover", "Position", "Side A", "Side B"};
    for (int i = 0; i < 6; ++i) {
        pages[i] = new QWidget;
        sheet_->addTab(pages[i], QString::fromLatin1(titles[i]));
    }
    addTypeOption(pages[General], QRect(10, 10, 200, 50));
    addGeneralFields(pages[General], 70);
    const QRect textPlace(10, 10, Width - 40, 280);
    addText(pages[FrontCover], "LAB:CDInsideText", "LAB:CDInsideTextFontID", textPlace);
    addText(pages[BackCover], "LAB:CDCoverText", "LAB:CDCoverTextFontID", textPlace);
    addText(pages[SideA], "LAB:CassetteContentsA", "LAB:CassetteContentsFontID", textPlace);
    addText(pages[SideB], "LAB:CassetteContentsB", "LAB:CassetteContentsFontID", textPlace);

    QWidget *position = pages[Position];
    const QStringList sides{QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
    addOption(position, QStringLiteral("Spine Text Justification"), "LAB:CDSpineJustification", sides,
              QRect(10, 10, 270, 50));
    addOption(position, QStringLiteral("Front Cover Justification"), "LAB:CDTextJustification", sides,
              QRect(10, 70, 270, 50));
    addOption(position, QStringLiteral("Back Cover Justification"), "LAB:CDBackCoverJustification", sides,
              QRect(10, 130, 270, 50));
    imageGroup_ = new QGroupBox(QStringLiteral("Image Position"), position);
    imageGroup_->setObjectName(QStringLiteral("imagePosition"));
    imageGroup_->setGeometry(290, 10, 270, 300);
    addField(QStringLiteral("&X-Axis:"), QStringLiteral("LAB:ImagePositionX"), QStringLiteral("@n-7"),
             QRect(10, 25, 60, 22), QRect(75, 25, 70, 22), {}, imageGroup_);
    pageLabel(imageGroup_, QStringLiteral("1000ths of an inch from left"), QRect(75, 48, 190, 18));
    addField(QStringLiteral("&Y-Axis:"), QStringLiteral("LAB:ImagePositionY"), QStringLiteral("@n-7"),
             QRect(10, 70, 60, 22), QRect(75, 70, 70, 22), {}, imageGroup_);
    pageLabel(imageGroup_, QStringLiteral("1000ths of an inch from top"), QRect(75, 93, 190, 18));
    QGroupBox *size = addOption(imageGroup_, QStringLiteral("Size"), "LAB:ImageSize",
                                {QStringLiteral("Actual"), QStringLiteral("Thumbnail"), QStringLiteral("Other")},
                                QRect(10, 115, 130, 100));
    for (QRadioButton *r : size->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, this, &UpdateLabels::sizeChosen);
    // The width and height entries and their prompts are kept so showType can show them only for
    // an Other size.
    width_ = addField(QStringLiteral("&Width:"), QStringLiteral("LAB:ImageSizeX"), QStringLiteral("@n7"),
                      QRect(10, 225, 60, 22), QRect(75, 225, 70, 22), {}, imageGroup_);
    height_ = addField(QStringLiteral("&Height:"), QStringLiteral("LAB:ImageSizeY"), QStringLiteral("@s20"),
                       QRect(10, 255, 60, 22), QRect(75, 255, 70, 22), {}, imageGroup_);
    widthPrompt_ = promptOf(*imageGroup_, width_);
    heightPrompt_ = promptOf(*imageGroup_, height_);

    connect(pageButton(this, QStringLiteral("Preview"), QStringLiteral("preview"), QRect(10, Height - 35, 75, 25)),
            &QPushButton::clicked, this, [this] { preview(); });
    // Help is hidden: Cancel takes its place and OK stands 81 to its left.
    helpButton()->hide();
    cancelButton()->setGeometry(helpButton()->geometry());
    okButton()->setGeometry(cancelButton()->geometry().translated(-81, 0));
}

// Besides the shared rows, the tabs follow the type: CD covers and Position for a CD, Sides A and
// B for a cassette. The image position group appears only when an image is named.
void UpdateLabels::showType()
{
    LabelForm::showType();
    const bool cd = isCd();
    for (int tab : {FrontCover, BackCover, Position})
        sheet_->setTabVisible(tab, cd);
    for (int tab : {SideA, SideB})
        sheet_->setTabVisible(tab, !cd);
    const Record &label = session().file().buffer();
    imageGroup_->setVisible(!label.get("LAB:ImageName").toString().trimmed().isEmpty());
    const bool other = label.get("LAB:ImageSize").toString().trimmed() == QLatin1String("Other");
    for (QWidget *w : {width_, height_, widthPrompt_, heightPrompt_})
        w->setVisible(other);
}

// The radio's choice is taken first so it can be read from the buffer. Actual sets both sides to 0
// and Thumbnail to 1000, and load shows them; Other keeps whatever width and height are entered.
void UpdateLabels::sizeChosen()
{
    takeTyped();
    Record &label = session().file().buffer();
    const QString size = label.get("LAB:ImageSize").toString().trimmed();
    if (size == QLatin1String("Actual") || size == QLatin1String("Thumbnail")) {
        const int side = size == QLatin1String("Actual") ? 0 : Thumbnail;
        label.set("LAB:ImageSizeX", side);
        label.set("LAB:ImageSizeY", QString::number(side));
        load();
    }
    showType();
}

bool UpdateLabels::prepare()
{
    // A copy is an insert that starts from the label copied.
    if (formRequest() == Request::Copy)
        formRequest() = Request::Insert;
    if (!FormWindow::prepare())
        return false;
    // A new or copied label with no place gets the form's place before the fields are loaded to
    // show it.
    primePosition(0, PrimedX, 0, PrimedY);
    load();
    showType();
    showFonts();
    return true;
}

// The wizard is the same label form shown one page at a time with its tab bar hidden. page_ counts
// from 1, and the sheet index is page_ - 1: 1 Wizard, 2 General, 3 Front Cover, 4 Back Cover, 5
// Side A, 6 Side B.
LabelWizard::LabelWizard(FileSet &files, QWidget *parent, Start start)
    : LabelForm(files, QStringLiteral("LabelWizard"),
                {QStringLiteral("Add Label Wizard"), QStringLiteral("Add Label Wizard")}, QSize(Width, Height), parent),
      start_(start)
{
    setHelpContext(QStringLiteral("UpdateLabels"));
    setComparesRecord(true);
    sheet_ = new QTabWidget(this);
    sheet_->setGeometry(10, 10, Width - 20, Height - 55);
    sheet_->tabBar()->hide();
    const char *titles[] = {"Wizard", "General", "Front Cover", "Back Cover", "Side A", "Side B"};
    QWidget *pages[6];
    for (int i = 0; i < 6; ++i) {
        pages[i] = new QWidget;
        sheet_->addTab(pages[i], QString::fromLatin1(titles[i]));
    }
    QWidget *first = pages[0];
    pageLabel(first, QStringLiteral("This option will allow you to take information in your Cantorix Pro database"),
          QRect(10, 10, 560, 20));
    pageLabel(first, QStringLiteral("and print it in the form of cassette or compact disc labels."), QRect(10, 30, 560, 20));
    pageLabel(first, QStringLiteral("Step 1:  Select a label type"), QRect(10, 80, 250, 20));
    addTypeOption(first, QRect(270, 70, 200, 50));
    pageLabel(first, QStringLiteral("Step 2:  Select information using either an"), QRect(10, 150, 300, 20));
    pageLabel(first, QStringLiteral("Album Title or File Number"), QRect(10, 170, 300, 20));
    connect(pageButton(first, QStringLiteral("Select Album"), QStringLiteral("selectAlbum"), QRect(320, 145, 130, 25)),
            &QPushButton::clicked, this, &LabelWizard::selectAlbum);
    connect(pageButton(first, QStringLiteral("Select File Number"), QStringLiteral("selectFileNumber"),
                       QRect(320, 175, 130, 25)),
            &QPushButton::clicked, this, &LabelWizard::selectFileNumber);
    pageLabel(pages[1], QStringLiteral("Enter the basic information for this label:"), QRect(10, 10, 400, 20));
    addGeneralFields(pages[1], 40);
    const struct {
        int page;
        const char *line, *memo, *font;
    } texts[] = {
        {2, "What should be on the front cover of the CD?", "LAB:CDInsideText", "LAB:CDInsideTextFontID"},
        {3, "What should be on the back cover of the CD?", "LAB:CDCoverText", "LAB:CDCoverTextFontID"},
        {4, "What are the songs on Side A of the cassette?", "LAB:CassetteContentsA", "LAB:CassetteContentsFontID"},
        {5, "What are the songs on Side B of the cassette?", "LAB:CassetteContentsB", "LAB:CassetteContentsFontID"}};
    // t.page here is the sheet index, so the Front Cover entry (2) is page_ 3.
    for (const auto &t : texts) {
        pageLabel(pages[t.page], QLatin1String(t.line), QRect(10, 10, 500, 20));
        addText(pages[t.page], t.memo, t.font, QRect(10, 35, Width - 40, 260));
    }

    // Preview, Cancel, Back, Next and Finish along the bottom.
    connect(pageButton(this, QStringLiteral("Preview"), QStringLiteral("preview"), QRect(10, Height - 35, 75, 25)),
            &QPushButton::clicked, this, [this] { preview(); });
    helpButton()->hide();
    okButton()->setText(QStringLiteral("Finish"));
    const QRect last = helpButton()->geometry();
    // OK, renamed Finish, takes Help's place, with Next, Back and Cancel each 81 further left.
    okButton()->setGeometry(last);
    next_ = pageButton(this, QStringLiteral("Next"), QStringLiteral("next"), last.translated(-81, 0));
    back_ = pageButton(this, QStringLiteral("Back"), QStringLiteral("back"), last.translated(-162, 0));
    cancelButton()->setGeometry(last.translated(-243, 0));
    connect(next_, &QPushButton::clicked, this, [this] {
        // A cassette skips the CD cover pages: Next from General (2) goes to Side A (5) instead of
        // 3.
        int to = page_ + 1;
        if (to == 3 && !isCd())
            to = 5;
        showPage(to);
    });
    connect(back_, &QPushButton::clicked, this, [this] {
        // Likewise Back from Side A (5) on a cassette returns to General (2) instead of Back Cover
        // (4).
        int to = page_ - 1;
        if (to == 4 && !isCd())
            to = 2;
        showPage(to);
    });
}

// The last page is Side B, or Back Cover for a CD. Only there is Finish shown and made default
// while Next is disabled; elsewhere Next is the default, so Enter moves forward. Back is disabled
// on the first page.
void LabelWizard::showPage(int page)
{
    page_ = page;
    sheet_->setCurrentIndex(page - 1);
    const bool end = page == 6 || (page == 4 && isCd());
    okButton()->setVisible(end);
    next_->setEnabled(!end);
    back_->setEnabled(page > 1);
    okButton()->setDefault(end);
    next_->setDefault(!end);
}

bool LabelWizard::prepare()
{
    // The wizard always adds, and from a cleared label: the buffer still holds whatever label
    // this window's files read last (the list's highlighted one, the wizard's previous one),
    // and its texts, fonts and picture are no part of the new label.
    session().file().buffer().clear();
    formRequest() = Request::Insert;
    if (!FormWindow::prepare())
        return false;
    // After clearing, both coordinates are 0, so the label starts at the layout's 6792,8052; a
    // place equal to the form's 3771,8438 would be moved the same way.
    primePosition(PrimedX, WizardX, PrimedY, WizardY);
    load();
    showType();
    showFonts();
    showPage(1);
    rememberShown();
    // Started from an album, the wizard composes straight from the Album file's current buffer,
    // with no list shown.
    if (start_ == Start::FromAlbum)
        compose(composeFromAlbum(files_, files_.file(FileId::Album).buffer(),
                                 artistFirst(settings().labelArtistTitleOrder), settings().delimiter));
    return true;
}

// Typed entries are taken first so the composition is applied over them, then the whole form is
// redrawn. The confirmation appears only when the composition had tracks.
void LabelWizard::compose(const LabelComposition &composition)
{
    takeTyped();
    applyComposition(session().file().buffer(), composition);
    load();
    showType();
    showFonts();
    if (composition.hasTracks)
        interaction().message(QStringLiteral("Processing Complete"),
                              QStringLiteral("The text has been updated to use this information."), Icon::Information,
                              OK, OK);
}

void LabelWizard::selectAlbum()
{
    // The Album file is held open around the list so its buffer is the chosen album when composed.
    // It is released whether or not one was chosen.
    DataFile &albums = files_.use(FileId::Album);
    if (selectFrom<SelectAlbum>(files_, this))
        compose(composeFromAlbum(files_, albums.buffer(), artistFirst(settings().labelArtistTitleOrder),
                                 settings().delimiter));
    files_.release(FileId::Album);
}

void LabelWizard::selectFileNumber()
{
    // Same as selectAlbum, but a song chosen by file number from the Cantorix file is composed.
    DataFile &songs = files_.use(FileId::Cantorix);
    if (selectFrom<SelectFileNumber>(files_, this))
        compose(composeFromSong(files_, songs.buffer(), artistFirst(settings().labelArtistTitleOrder),
                                settings().delimiter));
    files_.release(FileId::Cantorix);
}

// ---- the label list ----

BrowseLabels::BrowseLabels(FileSet &files, QWidget *parent)
    : BrowseWindow(files, FileId::Labels, QStringLiteral("BrowseLabels"), QStringLiteral("Browse Labels"),
                   QStringLiteral("90L(2)|M~Label Description~L(2)@s30@40L(2)|M~Label Type~L(2)@s9@"
                                  "110L(2)|M~Cassette Title~L(2)@s255@110L(2)|M~CD Title~L(2)@s60@"),
                   {QStringLiteral("LAB:LabelDescription"), QStringLiteral("LAB:LabelType"),
                    QStringLiteral("LAB:CassetteTitle"), QStringLiteral("LAB:CDTitle")},
                   {{QStringLiteral("By Description"), QStringLiteral("LAB:KeyLabelDescription"), LocatorKind::Step,
                     Alphabet::LettersDigitsPunctuation, QString(), {}},
                    {QStringLiteral("By Type"), QStringLiteral("LAB:KeyLabelType"), LocatorKind::None,
                     Alphabet::Letters, QString(), {}}},
                   [](FileSet &set) { return std::make_unique<UpdateLabels>(set); }, parent)
{
    resize(620, 360);
    placeList(QRect(10, 10, 490, 260), QStringLiteral("Locate:"));
    setTexts(ListTexts::adding());
    const auto place = [](int row) { return QRect(510, 10 + row * 30, 100, 25); };
    // The wizard runs modally; the list is refreshed afterwards so an added label shows.
    addButton(QStringLiteral("Wizard"), QStringLiteral("wizard"), place(0), [this] {
        LabelWizard wizard(this->files(), this);
        wizard.call();
        refresh();
    });
    button(QStringLiteral("insert"))->setGeometry(place(1));
    button(QStringLiteral("insert"))->setToolTip(QStringLiteral("Add a blank label"));
    addButton(QStringLiteral("Cop&y"), QStringLiteral("copy"), place(2), [this] { copyRecord(); }, true)
        ->setToolTip(QStringLiteral("Copy label"));
    button(QStringLiteral("change"))->setGeometry(place(3));
    button(QStringLiteral("change"))->setToolTip(QStringLiteral("Modify the highlighted label"));
    button(QStringLiteral("delete"))->setGeometry(place(4));
    button(QStringLiteral("delete"))->setToolTip(QStringLiteral("Delete the highlighted label"));
    addButton(QStringLiteral("&Print"), QStringLiteral("print"), place(5), [this] { printHighlighted(); }, true)
        ->setToolTip(QStringLiteral("Print the highlighted label"));
    button(QStringLiteral("close"))->setGeometry(place(8));
    setPopupTail([this](QMenu &menu, bool rows) {
        // The popup's Copy is enabled only when the list has rows.
        menu.addAction(QStringLiteral("Cop&y"), this, &BrowseWindow::copyRecord)->setEnabled(rows);
    });
}

void LabelForm::preview()
{
    // placeLabelPicture with preview set moves a 0 place, or the form's 3771,8438, to the layout's
    // place in the buffer itself. The fields are reloaded so the form shows the moved place.
    takeTyped();
    Record &label = session().file().buffer();
    placeLabelPicture(label, true);
    load();
    showType();
    PageList pages;
    const QString note = drawLabelPage(files_, label, {settings().altCasFmt, true}, pages);
    ReportPreview window(pages, files_.directory(), this);
    // The printing callback holds pages by reference; this is only valid because the window runs
    // modally within this scope.
    window.setPrinting([&pages] { return printPages(pages); });
    // A non-empty note says why the picture is missing from the page; the rest is still drawn.
    if (!note.isEmpty())
        window.setNote(note);
    window.exec();
}

void BrowseLabels::printHighlighted()
{
    auto *frame = qobject_cast<MainFrame *>(window());
    // Printing needs the main frame for runReport and a highlighted row whose LabelID limits the
    // report to that label.
    if (!frame || !readHighlighted())
        return;
    // The label's page is the report: the preview question, then that one label read by its key.
    auto report = std::make_shared<ReportDescription>();
    report->heading = QStringLiteral("Labels");
    report->file = FileId::Labels;
    report->key = QStringLiteral("LAB:KeyLabelID");
    report->decision = ReportDecision::Question;
    report->only = {files().file(FileId::Labels).buffer().get("LAB:LabelID")};
    report->drawPage = [](FileSet &files, Record &label, PageList &pages) {
        // Unlike the preview, only a place of 0 is moved here, to the layout's place.
        placeLabelPicture(label, false);
        return drawLabelPage(files, label, {settings().altCasFmt, false}, pages);
    };
    runReport(*frame, std::move(report));
}

// The list and the wizard are opened by name through the launchers. setLabelWizardCall lets other
// windows start the wizard from the album currently in the Album buffer.
void registerLabelWindows()
{
    launchers().add(QStringLiteral("BrowseLabels"), &openList<BrowseLabels>);
    launchers().add(QStringLiteral("LabelWizard"), &openForm<LabelWizard>);
    setLabelWizardCall([](FileSet &files, QWidget *parent) {
        LabelWizard wizard(files, parent, LabelWizard::Start::FromAlbum);
        wizard.call();
    });
}

} // namespace crx
