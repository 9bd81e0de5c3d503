/*
 * Draws a label as one page of a PageList, in thousandths of an inch: either a cassette insert or
 * a CD tray card with a front insert. Drawing wraps the page list, shifts every position by Margin
 * and picks each element's font from the label's favourite font or a layout default. drawLabelPage
 * chooses the layout by LabelType. writeLabelPdf reads a label by id, places its picture, draws it
 * and saves a PDF. A picture that cannot be read is returned as a note while the rest of the page
 * is still drawn.
 */
#include "labels/labelpage.h"

#include "data/datafile.h"
#include "data/record.h"
#include "data/result.h"
#include "data/settings.h"
#include "labels/favouritefonts.h"
#include "session/fileset.h"

#include <QImage>
#include <QImageReader>

namespace crx {
namespace {

// The printable area's corner on the paper.
constexpr int Margin = 250;
constexpr int Rule = 10; // the outlines' thickness
// The layout's own place of the picture, and where the label form starts it.
constexpr int PictureX = 6792, PictureY = 8052;
constexpr int FormPictureX = 3771, FormPictureY = 8438;
constexpr int Inch = 1000;

class Drawing
{
public:
    // Starts a fresh page on the list, so each Drawing adds exactly one page.
    Drawing(FileSet &files, const Record &label, PageList &pages) : list(pages), files_(files), label_(label)
    {
        list.newPage();
    }

    // The label's favourite font for an element, or the layout's.
    int font(const char *fontField, const PageFont &layout)
    {
        FavouriteFont favourite;
        // A missing font, or one with no face, gives the layout's font.
        if (!readFavouriteFont(files_, label_.get(fontField).toLongLong(), favourite) || favourite.face.isEmpty())
            return list.font(layout);
        // A size that is not a number, or not above 0, keeps the layout's points, so "abc" and "0"
        // both do.
        bool sized = false;
        const double points = favourite.size.toDouble(&sized);
        PageFont f{favourite.face, sized && points > 0 ? points : layout.points, styleOf(favourite.style.toInt()),
                   favourite.colour.toInt()};
        return list.font(f);
    }
    QString text(const char *field) const { return label_.get(field).toString().trimmed(); }
    // memo does not trim, which keeps the leading spaces that right-justify the track numbers in
    // the lists.
    QString memo(const char *field) const { return label_.get(field).toString(); }

    void box(int x, int y, int w, int h)
    {
        line(x, y, w, 0);
        line(x, y + h, w, 0);
        line(x, y, 0, h);
        line(x + w, y, 0, h);
    }
    void line(int x, int y, int w, int h)
    {
        // Every position is shifted by Margin onto the printable area, and each rule is Rule
        // thick.
        list.rule(QPoint(Margin + x, Margin + y), QPoint(Margin + x + w, Margin + y + h), Rule);
    }
    // One line of text with its top at y.
    void oneLine(int x, int y, int w, int font, Align align, const QString &text)
    {
        // The box is 1.25 times the font's height, so 20 points gives about 347 thousandths.
        const int height = qRound(list.fontOf(font).points * Inch / 72 * 1.25);
        list.text(QRect(Margin + x, Margin + y, w, height), font, align, text);
    }
    void wrapped(int x, int y, int w, int h, int font, Align align, const QString &text)
    {
        list.textBlock(QRect(Margin + x, Margin + y, w, h), font, align, text);
    }
    void turned(int x, int y, int w, int h, int font, Turn turn, Align align, const QString &text)
    {
        list.turnedText(QRect(Margin + x, Margin + y, w, h), font, turn, align, text);
    }
    void at(int x, int y, int font, Align align, const QString &text)
    {
        list.textAt(QPoint(Margin + x, Margin + y), font, align, text);
    }
    void picture(int x, int y, int w, int h, const QImage &image)
    {
        list.picture(QRect(Margin + x, Margin + y, w, h), image);
    }

    PageList &list;
    QString pictureProblem;

private:
    FileSet &files_;
    const Record &label_;
};

const PageFont Plain{QStringLiteral("Arial"), 10, {}, 0};
PageFont arial(double points, bool bold)
{
    return {QStringLiteral("Arial"), points, {bold ? 700 : 400, false, false, false}, 0};
}

Align spineAlignment(const QString &justification)
{
    if (justification.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0)
        return Align::Left;
    if (justification.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        return Align::Right;
    return Align::Centre; // "Center", blank and anything else
}

// Unlike the spine, which centres by default, the text blocks default to the left.
Align textAlignment(const QString &justification)
{
    if (justification.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0)
        return Align::Centre;
    if (justification.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        return Align::Right;
    return Align::Left;
}

// A picture's own size in thousandths of an inch, from its resolution (96 dots an inch when
// it names none).
QSize ownSize(const QImage &image)
{
    // 300 dots at 11811 dots a metre, which is 300 an inch, give 1 inch, or 1000. With no
    // resolution, 96 dots give 1000.
    const auto inches = [](int dots, int perMetre) { return perMetre > 0 ? dots * 39.37 / perMetre : dots / 96.0; };
    return QSize(qRound(inches(image.width(), image.dotsPerMeterX()) * Inch),
                 qRound(inches(image.height(), image.dotsPerMeterY()) * Inch));
}

void drawPicture(Drawing &d, const Record &label)
{
    const QString name = label.get("LAB:ImageName").toString().trimmed();
    // A label with no picture name draws no picture and reports nothing.
    if (name.isEmpty())
        return;
    QImageReader reader(name);
    const QImage image = reader.read();
    // An unreadable picture leaves the rest of the page drawn and returns the reader's message as
    // the note.
    if (image.isNull()) {
        d.pictureProblem = QStringLiteral("The picture %1 cannot be shown: %2").arg(name, reader.errorString());
        return;
    }
    const qint64 x = label.get("LAB:ImagePositionX").toLongLong();
    const qint64 y = label.get("LAB:ImagePositionY").toLongLong();
    // The form writes a thumbnail's size (an inch square) and an actual size's (0: its own).
    QSize size = ownSize(image);
    const qint64 width = label.get("LAB:ImageSizeX").toLongLong();
    const QString height = label.get("LAB:ImageSizeY").toString().trimmed();
    // A stored width or height above 0 replaces the picture's own size in that direction; the
    // height is stored as text.
    if (width > 0)
        size.setWidth(int(width));
    if (!height.isEmpty() && height.toInt() > 0)
        size.setHeight(height.toInt());
    // A position of 0 puts the picture at the layout's own place.
    d.picture(int(x != 0 ? x : PictureX), int(y != 0 ? y : PictureY), size.width(), size.height(), image);
}

void drawCompactDisc(Drawing &d, const Record &label)
{
    // The boxes and folds are drawn first, then the picture, then the text over them.
    d.box(109, 52, 5938, 4677);                // tray card
    d.line(359, 52, 0, 4677);                  // left spine fold
    d.line(5807, 42, 0, 4677);                 // right spine fold
    d.box(3115, 4708, 4750, 4750);             // front insert
    d.box(104, 4708, 3021, 4750);              // inner flap
    drawPicture(d, label);
    // The CD title field's font serves both titles, defaulting to 20 points bold on the insert and
    // 36 points bold on the tray.
    const int title = d.font("LAB:CDTitleFontID", arial(20, true));
    const int trayTitle = d.font("LAB:CDTitleFontID", arial(36, true));
    const int spine = d.font("LAB:CDSpineFontID", arial(14, true));
    const int back = d.font("LAB:CDCoverTextFontID", Plain);
    const int front = d.font("LAB:CDInsideTextFontID", Plain);
    const Align spines = spineAlignment(d.text("LAB:CDSpineJustification"));
    d.oneLine(3188, 4740, 4594, title, Align::Left, d.text("LAB:CDTitle"));
    // The spine text is written on both folds, turned up on the left and down on the right.
    d.turned(0, 94, 338, 4594, spine, Turn::Up, spines, d.text("LAB:CDSpine"));
    d.turned(5818, 115, 438, 4594, spine, Turn::Down, spines, d.text("LAB:CDSpine"));
    d.oneLine(401, 73, 5385, trayTitle, Align::Left, d.text("LAB:CDTitle"));
    d.wrapped(453, 635, 5281, 4052, back, textAlignment(d.text("LAB:CDBackCoverJustification")),
              d.memo("LAB:CDCoverText"));
    d.wrapped(3188, 5229, 4615, 4177, front, textAlignment(d.text("LAB:CDTextJustification")),
              d.memo("LAB:CDInsideText"));
}

// Only the compact disc layout draws a picture; the cassette has none.
void drawCassette(Drawing &d, const LabelPageOptions &options)
{
    const int plain = d.list.font(Plain);
    const int flap = d.font("LAB:CassetteFlapFontID", Plain);
    const int title = d.font("LAB:CassetteTitleFontID", Plain);
    const int contents = d.font("LAB:CassetteContentsFontID", arial(8, false));
    d.box(177, 625, 3740, 5948);
    // The alternate layout puts the flap and title at the top and the A and B marks at the bottom.
    // The standard one has the side headings at the top and the title and flap at the bottom.
    if (options.alternateCassette) {
        d.wrapped(219, 667, 3646, 542, flap, Align::Left, d.memo("LAB:CassetteFlap"));
        d.line(177, 1208, 3729, 0);
        d.wrapped(219, 1219, 3646, 458, title, Align::Left, d.memo("LAB:CassetteTitle"));
        d.line(177, 1677, 3729, 0);
        d.line(2042, 1740, 0, 4600);
        d.wrapped(219, 1750, 1833, 4594, contents, Align::Left, d.memo("LAB:CassetteContentsA"));
        d.wrapped(2042, 1750, 1833, 4594, contents, Align::Left, d.memo("LAB:CassetteContentsB"));
        d.at(219, 6333, plain, Align::Left, QStringLiteral("A"));
        d.at(3760, 6333, plain, Align::Right, QStringLiteral("B"));
        return;
    }
    d.line(177, 3075, 3729, 0);
    d.line(2042, 3073, 0, 2365);
    d.at(219, 3104, plain, Align::Left, QStringLiteral("A"));
    // The preview sets side B's heading and the side texts a little apart from the print.
    if (options.preview)
        d.at(3771, 3104, plain, Align::Left, QStringLiteral("B"));
    else
        d.at(3781, 3104, plain, Align::Right, QStringLiteral("B"));
    const int sideY = options.preview ? 3302 : 3313, sideHeight = options.preview ? 2125 : 2115;
    d.wrapped(219, sideY, 1833, sideHeight, contents, Align::Left, d.memo("LAB:CassetteContentsA"));
    d.wrapped(2042, sideY, 1833, sideHeight, contents, Align::Left, d.memo("LAB:CassetteContentsB"));
    d.line(177, 5438, 3729, 0);
    d.wrapped(219, 5469, 3646, 458, title, Align::Left, d.memo("LAB:CassetteTitle"));
    d.line(177, 5958, 3729, 0);
    d.wrapped(219, 5990, 3646, 542, flap, Align::Left, d.memo("LAB:CassetteFlap"));
}

} // namespace

QString drawLabelPage(FileSet &files, const Record &label, const LabelPageOptions &options, PageList &pages)
{
    Drawing d(files, label, pages);
    // Any label type other than Cassette, after trimming, is drawn as a compact disc.
    if (label.get("LAB:LabelType").toString().trimmed() == QLatin1String("Cassette"))
        drawCassette(d, options);
    else
        drawCompactDisc(d, label);
    return d.pictureProblem;
}

bool writeLabelPdf(FileSet &files, qint64 id, const QString &path, QString &error, QString &note)
{
    DataFile &labels = files.use(FileId::Labels);
    labels.buffer().clear();
    labels.buffer().set("LAB:LabelID", id);
    // The record is copied and the file released before the result is checked, so both paths
    // release it.
    const int found = labels.get(labels.def().keyIndex("LAB:KeyLabelID"));
    Record label = labels.buffer();
    files.release(FileId::Labels);
    if (found != NoError) {
        // A missing label and a failed read give different messages.
        error = found == RecordNotFound ? QStringLiteral("there is no label %1").arg(id)
                                            : QStringLiteral("the labels cannot be read: %1").arg(resultText(found));
        return false;
    }
    // Zero positions get the layout's place, and the form's starting position is kept because this
    // is not a preview.
    placeLabelPicture(label, false);
    PageList pages;
    // The note carries any picture problem, and saving goes ahead regardless.
    note = drawLabelPage(files, label, {settings().altCasFmt, false}, pages);
    return savePdf(pages, path, error);
}

void placeLabelPicture(Record &label, bool preview)
{
    const qint64 x = label.get("LAB:ImagePositionX").toLongLong();
    const qint64 y = label.get("LAB:ImagePositionY").toLongLong();
    // In a preview, the form's starting position is also moved to the layout's.
    if (x == 0 || (preview && x == FormPictureX))
        label.set("LAB:ImagePositionX", PictureX);
    if (y == 0 || (preview && y == FormPictureY))
        label.set("LAB:ImagePositionY", PictureY);
}

} // namespace crx
