/*
 * Records report pages as compact item lists and replays them onto any painter. Each text item
 * keeps its box, font number, kind and alignment, and points by byte offset into its page's UTF-8
 * buffer; rules and pictures reuse the same fields for their ends, thickness or picture index.
 * Fonts are listed once per PageList and turned into QFonts at drawing time, again after a font is
 * added. drawPages and PdfSaving scale the painter from the device's resolution so every page is
 * drawn in thousandths of an inch, and PdfSaving writes through a QSaveFile that only a finished
 * document commits.
 */
#include "print/pagelist.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace crx {

namespace {

constexpr double PointsPerInch = 72;
// Boxes and font pixel sizes are in these units: a 10-point font is 10 × 1000 / 72, about 139
// pixels.
constexpr double UnitsPerInch = 1000;
// What a text cut at its box's edge keeps free before the next column.
constexpr double ColumnGap = 30;

// The longest start of the text, cut between two letters, that fits the width: a letter cut
// in half would read as another ("Dolb" for "Dolby"), and one run on into the next column.
QString fittingPart(const QString &text, const QFontMetricsF &metrics, double width)
{
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0, low = 0, high = text.size();
    // A binary search over lengths: each midpoint is pulled back to the letter boundary at or
    // before it, and the longest cut that fits so far is kept in fits.
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        letters.setPosition(middle);
        // toPreviousBoundary gives -1 when no boundary lies before, which the test below turns
        // away.
        const qsizetype cut = letters.isAtBoundary() ? middle : letters.toPreviousBoundary();
        if (cut >= 0 && metrics.horizontalAdvance(text.left(cut)) <= width) {
            fits = std::max(fits, cut);
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return text.left(fits);
}

QColor colourOf(int number)
{
    const Rgb rgb = rgbOf(number);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

void substituteWindowsFaces()
{
    // C++ runs a local static's initialiser once, so the substitutions are installed once however
    // many fonts are made.
    static const bool done = [] {
        for (const char *sans : {"Arial", "MS Sans Serif", "Small Fonts", "Helvetica"})
            QFont::insertSubstitution(QLatin1String(sans), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    Q_UNUSED(done);
}

QFont drawnFont(const PageFont &font)
{
    substituteWindowsFaces();
    QFont drawn(font.face);
    // At least one pixel, so a zero or tiny point size still gives a usable font.
    drawn.setPixelSize(std::max(1, qRound(font.points * UnitsPerInch / PointsPerInch)));
    // Kept within the 100 to 900 range of QFont's weights.
    drawn.setWeight(QFont::Weight(std::clamp(font.style.weight, 100, 900)));
    drawn.setItalic(font.style.italic);
    drawn.setUnderline(font.style.underline);
    drawn.setStrikeOut(font.style.strikeOut);
    // Printed text keeps the outlines' proportions at every scale of the preview.
    drawn.setHintingPreference(QFont::PreferNoHinting);
    return drawn;
}

int PageList::font(const PageFont &font)
{
    // Fonts are compared by value, so asking twice for an equal font returns the first number.
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == font)
            return int(i);
    fonts_.push_back(font);
    // Dropping the drawn fonts makes draw build them again, so drawn_ stays indexed like fonts_.
    drawn_.clear();
    return int(fonts_.size() - 1);
}

void PageList::newPage()
{
    // The page being left is trimmed before the new one is added.
    endPage();
    pages_.emplace_back();
}

void PageList::endPage()
{
    if (pages_.empty())
        return;
    // A finished page keeps no spare room: a long report is many of them.
    pages_.back().items.shrink_to_fit();
    pages_.back().text.squeeze();
}

void PageList::addText(Kind kind, const QRect &box, int font, Align align, const QString &text)
{
    // Texts before the first newPage, and empty texts, are dropped.
    if (pages_.empty() || text.isEmpty())
        return;
    Page &page = pages_.back();
    const QByteArray bytes = text.toUtf8();
    // The offset is the page text's size before appending, so the item's bytes are offset to
    // offset + length of that buffer.
    page.items.push_back({box.x(), box.y(), box.width(), box.height(), quint16(font), kind, align,
                          quint32(page.text.size()), quint32(bytes.size())});
    page.text += bytes;
}

void PageList::text(const QRect &box, int font, Align align, const QString &text)
{
    addText(Kind::Text, box, font, align, text);
}

void PageList::textBlock(const QRect &box, int font, Align align, const QString &text)
{
    addText(Kind::Block, box, font, align, text);
}

void PageList::turnedText(const QRect &box, int font, Turn turn, Align align, const QString &text)
{
    addText(turn == Turn::Up ? Kind::TurnedUp : Kind::TurnedDown, box, font, align, text);
}

void PageList::textAt(QPoint at, int font, Align align, const QString &text)
{
    // A point with no size: drawText places it by its own width.
    addText(Kind::Natural, QRect(at, QSize(0, 0)), font, align, text);
}

void PageList::picture(const QRect &box, const QImage &image)
{
    // Null images and empty boxes are dropped; the image's index in pictures_ goes in offset.
    if (pages_.empty() || image.isNull() || box.isEmpty())
        return;
    pages_.back().items.push_back({box.x(), box.y(), box.width(), box.height(), 0, Kind::Picture, Align::Left,
                                   quint32(pictures_.size()), 0});
    pictures_.push_back(image);
}

void PageList::rule(QPoint from, QPoint to, int thickness)
{
    if (pages_.empty())
        return;
    // The second end goes in w and h, the thickness in offset.
    pages_.back().items.push_back(
        {from.x(), from.y(), to.x(), to.y(), 0, Kind::Rule, Align::Left, quint32(thickness), 0});
}

QString PageList::textOf(const Page &page, const Item &item) const
{
    return QString::fromUtf8(page.text.constData() + item.offset, qsizetype(item.length));
}

void PageList::draw(QPainter &painter, int number) const
{
    if (number < 0 || number >= count())
        return;
    // Built again when a font has been added since the last draw.
    if (drawn_.size() != fonts_.size()) {
        drawn_.clear();
        for (const PageFont &f : fonts_)
            drawn_.push_back(drawnFont(f));
    }
    const Page &page = pages_[size_t(number)];
    // Saved and restored so the caller's font, pen and transform come back unchanged.
    painter.save();
    // No font number is -1, so the first text sets the font and pen.
    int current = -1;
    for (const Item &item : page.items) {
        if (item.kind == Kind::Rule) {
            // The thickness is in the same thousandths of an inch as the coordinates.
            painter.setPen(QPen(Qt::black, item.offset));
            painter.drawLine(item.x, item.y, item.w, item.h);
            continue;
        }
        if (item.kind == Kind::Picture) {
            painter.drawImage(QRectF(item.x, item.y, item.w, item.h), pictures_[item.offset]);
            continue;
        }
        if (item.font != current) {
            current = item.font;
            painter.setFont(drawn_[current]);
            painter.setPen(colourOf(fonts_[current].colour));
        }
        drawText(painter, item, textOf(page, item));
    }
    painter.restore();
}

void PageList::drawText(QPainter &painter, const Item &item, const QString &text) const
{
    const Qt::Alignment across = item.align == Align::Right    ? Qt::AlignRight
                                 : item.align == Align::Centre ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    const QFontMetricsF metrics(painter.font());
    // A line in a box, cut between two letters when it is wider.
    const auto line = [&](const QRectF &box) {
        // An overflowing text is drawn from the left whatever its alignment, cut ColumnGap short:
        // a 2000-unit box keeps at most 1970 units of text.
        if (metrics.horizontalAdvance(text) > box.width())
            painter.drawText(box, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft,
                             fittingPart(text, metrics, box.width() - ColumnGap));
        else
            painter.drawText(box, Qt::TextSingleLine | Qt::AlignVCenter | across, text);
    };
    switch (item.kind) {
    case Kind::Text:
        line(QRectF(item.x, item.y, item.w, item.h));
        break;
    case Kind::TurnedUp:
    case Kind::TurnedDown: {
        // The line runs along the box's height: drawn level in a box of the turned size, about
        // the box's middle.
        painter.save();
        // The origin moves to the box's centre; turning there and swapping width and height keeps
        // the level box on the same place: a box 200 wide and 1000 high becomes a 1000 × 200 line.
        painter.translate(item.x + item.w / 2.0, item.y + item.h / 2.0);
        painter.rotate(item.kind == Kind::TurnedUp ? -90 : 90);
        line(QRectF(-item.h / 2.0, -item.w / 2.0, item.h, item.w));
        painter.restore();
        break;
    }
    case Kind::Natural: {
        const double width = metrics.horizontalAdvance(text);
        // For Right the point is the text's right end: a text 500 wide at x 4000 starts at 3500.
        const double left = item.align == Align::Right    ? item.x - width
                            : item.align == Align::Centre ? item.x - width / 2
                                                          : item.x;
        // drawText at a point takes the baseline, so the ascent puts the text's top at the point's
        // height.
        painter.drawText(QPointF(left, item.y + metrics.ascent()), text);
        break;
    }
    case Kind::Block: {
        QString lines = text;
        // Line separators break lines inside the one paragraph the layout holds.
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\n'), QChar::LineSeparator);
        // Laid out for the painter's device so the metrics match what is drawn.
        QTextLayout layout(lines, painter.font(), painter.device());
        QTextOption option(across);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double y = 0;
        // Each line takes the box's width and sits just below the one before, from the box's top.
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(item.w);
            l.setPosition(QPointF(0, y));
            y += l.height();
        }
        layout.endLayout();
        // Lines past the box's foot are left out.
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            // Stops at the first line whose foot passes the box's height; later lines would be
            // lower still.
            if (l.position().y() + l.height() > item.h)
                break;
            l.draw(&painter, QPointF(item.x, item.y));
        }
        break;
    }
    case Kind::Picture:
    case Kind::Rule:
        break;
    }
}

QStringList PageList::texts(int number) const
{
    QStringList all;
    // A page number out of range gives an empty list.
    if (number < 0 || number >= count())
        return all;
    const Page &page = pages_[size_t(number)];
    for (const Item &item : page.items)
        if (item.kind != Kind::Rule && item.kind != Kind::Picture)
            all << textOf(page, item);
    return all;
}

void drawPages(const PageList &pages, QPainter &painter, QPagedPaintDevice &device, int resolution, int rounds,
               const QPageRanges &ranges)
{
    // At 600 dots per inch a thousandth of an inch is 0.6 dots.
    const double scale = resolution / UnitsPerInch;
    bool first = true;
    // Each round runs through every chosen page, so the copies come out collated.
    for (int round = 0; round < rounds; ++round)
        for (int page = 0; page < pages.count(); ++page) {
            // The ranges count from 1, the pages from 0.
            if (!ranges.isEmpty() && !ranges.contains(page + 1))
                continue;
            // The device already stands on a page for the first one drawn.
            if (!first)
                device.newPage();
            first = false;
            painter.resetTransform();
            painter.scale(scale, scale);
            pages.draw(painter, page);
        }
}

PdfSaving::PdfSaving(const PageList &pages, const QString &path) : pages_(pages), file_(path) {}

PdfSaving::~PdfSaving()
{
    // Unfinished: the file stays as it was.
    if (painter_ && painter_->isActive())
        painter_->end();
    if (file_.isOpen())
        file_.cancelWriting();
}

bool PdfSaving::begin()
{
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = file_.errorString();
        return false;
    }
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setCreator(QStringLiteral("Cantorix Pro"));
    // Units become inches: the Letter size 8500 × 11000 gives 8.5 × 11 inches.
    writer_->setPageSize(QPageSize(QSizeF(pages_.pageSize()) / UnitsPerInch, QPageSize::Inch));
    // No margins, so the painter's origin is the paper's top-left corner.
    writer_->setPageMargins(QMarginsF());
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        error_ = QStringLiteral("the PDF writer could not start");
        return false;
    }
    return true;
}

bool PdfSaving::tick()
{
    constexpr int Slice = 50; // milliseconds of drawing between two window events
    const double scale = writer_->resolution() / UnitsPerInch;
    QElapsedTimer clock;
    clock.start();
    // At least one page is drawn each tick while pages remain, since the clock starts at zero.
    while (next_ < pages_.count() && (clock.elapsed() < Slice)) {
        // The writer begins on a page, so only the later pages need a new one.
        if (next_ > 0)
            writer_->newPage();
        painter_->resetTransform();
        painter_->scale(scale, scale);
        pages_.draw(*painter_, next_++);
    }
    return next_ < pages_.count();
}

int PdfSaving::percent() const
{
    // No pages count as done; 3 of 8 pages drawn gives 37.
    return pages_.count() > 0 ? int(qint64(next_) * 100 / pages_.count()) : 100;
}

bool PdfSaving::finish()
{
    // The painter is ended and the writer released before commit, so the document is complete when
    // it replaces the target.
    painter_->end();
    writer_.reset();
    if (!file_.commit()) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

bool savePdf(const PageList &pages, const QString &path, QString &error)
{
    PdfSaving saving(pages, path);
    bool ok = saving.begin();
    while (ok && saving.tick())
        ;
    // finish runs only when begin succeeded; otherwise the destructor cancels the file.
    ok = ok && saving.finish();
    if (!ok)
        error = saving.error();
    return ok;
}

} // namespace crx
