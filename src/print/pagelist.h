// The pages of a report as it was drawn: vector pages, each a short list of
// texts, rules and pictures placed in thousandths of an inch from the paper's
// top-left corner, with the fonts they use kept once for the whole list. A page is
// replayed onto any painter (the printer, a PDF writer, the screen) at any
// scale. Texts are kept as text and shaped only when a page is drawn, so a
// report of a million songs costs its strings and a few bytes a text, and a
// preview draws only the pages it shows.
#pragma once

#include "data/fontnumbers.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPageRanges>
#include <QPoint>
#include <QRect>
#include <QSaveFile>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;

namespace crx {

// A font as a report names it: a Windows face ("Arial", "MS Sans Serif"), its size in
// points, its style and its colour number.
struct PageFont {
    QString face;
    double points = 10;
    FontStyle style;
    int colour = 0;
    bool operator==(const PageFont &) const = default;
};

// The font drawn for a report font, in pixels of a thousandth of an inch; Windows faces that
// Linux lacks are drawn in their metric-compatible Liberation faces.
QFont drawnFont(const PageFont &font);
// Makes the Windows faces of the reports and labels draw in the Liberation faces.
void substituteWindowsFaces();

enum class Align : quint8 { Left, Right, Centre };
// A line of text turned a quarter: reading upwards (90°) or downwards (270°).
enum class Turn : quint8 { Up, Down };

class PageList
{
public:
    // A US letter page, portrait, as the reports are laid out for.
    static constexpr QSize Letter{8500, 11000};

    explicit PageList(QSize pageSize = Letter) : size_(pageSize) {}

    QSize pageSize() const { return size_; }
    int count() const { return int(pages_.size()); }
    bool isEmpty() const { return pages_.empty(); }

    // The number of a font for the texts, the same number for the same font.
    int font(const PageFont &font);
    const PageFont &fontOf(int number) const { return fonts_[size_t(number)]; }

    // Starts a page after the last; the texts and rules that follow go on it.
    void newPage();
    // A line of text in its box on the current page; a text wider than the box is cut between
    // two letters, a little short of its right edge.
    void text(const QRect &box, int font, Align align, const QString &text);
    // Text wrapped at its words over the lines its box holds, from the box's top; a line break
    // (LF or CR LF) starts a new line, and lines past the box's foot are left out.
    void textBlock(const QRect &box, int font, Align align, const QString &text);
    // A line of text turned a quarter in its box (its line runs along the box's height),
    // aligned along the line; cut as a line of text is.
    void turnedText(const QRect &box, int font, Turn turn, Align align, const QString &text);
    // A line of text at its own width, never cut: its top at the point's height, its left, right
    // or middle at the point.
    void textAt(QPoint at, int font, Align align, const QString &text);
    // A picture drawn to fill its box.
    void picture(const QRect &box, const QImage &image);
    // A black rule from one point to another, so thick.
    void rule(QPoint from, QPoint to, int thickness);

    // Draws a page (from 0) with the painter's coordinates in thousandths of an inch.
    void draw(QPainter &painter, int page) const;
    // Every text of a page in the order drawn (for a quick look at a page without drawing it).
    QStringList texts(int page) const;

private:
    enum class Kind : quint8 { Text, Block, TurnedUp, TurnedDown, Natural, Picture, Rule };
    struct Item {
        qint32 x, y, w, h; // a text's or picture's box (a text at its width: w, h 0); a rule's two ends
        quint16 font;      // a text's font
        Kind kind;
        Align align;
        quint32 offset;    // a text's UTF-8 bytes in the page's text; a rule's thickness; a picture's number
        quint32 length;
    };
    void addText(Kind kind, const QRect &box, int font, Align align, const QString &text);
    void drawText(QPainter &painter, const Item &item, const QString &text) const;
    struct Page {
        std::vector<Item> items;
        QByteArray text;
    };

    void endPage();
    QString textOf(const Page &page, const Item &item) const;

    QSize size_;
    std::vector<PageFont> fonts_;
    std::vector<Page> pages_;
    std::vector<QImage> pictures_;
    mutable std::vector<QFont> drawn_; // the fonts as drawn, made at the first page drawn
};

// Draws the pages, so many times over, onto a paged device (a printer, a PDF writer) whose
// painter has begun, at the device's resolution in dots per inch: every page, or those of the
// ranges given (numbered from 1).
void drawPages(const PageList &pages, QPainter &painter, QPagedPaintDevice &device, int resolution, int rounds = 1,
               const QPageRanges &ranges = {});

// Writing the pages as a PDF document a few pages at a time, so that a long report's progress
// can be shown and the writing cancelled: begin, then tick until it says it is done, then
// finish. The file is replaced only by a finished, complete document; a cancel or a failure
// leaves it as it was.
class PdfSaving
{
public:
    PdfSaving(const PageList &pages, const QString &path);
    ~PdfSaving();
    PdfSaving(const PdfSaving &) = delete;
    PdfSaving &operator=(const PdfSaving &) = delete;

    // False, with the reason in error(), when the file cannot be written.
    bool begin();
    // Draws pages for a short while; false once every page is drawn.
    bool tick();
    int percent() const;
    // Puts the document in place of the file; false, with the reason, when it cannot be.
    bool finish();
    QString error() const { return error_; }

private:
    const PageList &pages_;
    QSaveFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int next_ = 0;
    QString error_;
};

// Writes the pages as a PDF document, each page at its size, at once; on failure the reason.
// The file is replaced only once the document is complete.
bool savePdf(const PageList &pages, const QString &path, QString &error);

} // namespace crx
