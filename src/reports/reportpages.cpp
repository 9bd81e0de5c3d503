/*
 * Turns a ReportDescription's rows into drawing calls on a PageList, in thousandths of an inch.
 * Pages open lazily: the first detail() starts one, and a section that would cross the footer's
 * top ends the page and starts another. finish() must follow the last detail(), or the last page
 * gets no footer.
 */
#include "reports/reportpages.h"

namespace crx {

namespace {
// Heading band top and height, where the column headings begin, and the footer band's height.
constexpr int HeadingTop = 250, HeadingHeight = 200, ColumnsTop = 500, FooterHeight = 160;
} // namespace

ReportPages::ReportPages(const ReportDescription &report, PageList &pages, const QString &printingDate,
                         const PageFont *customFont)
    : report_(report), pages_(pages), date_(printingDate), custom_(customFont)
{
    heading_ = fontFor(report.headingFont);
    columnHeading_ = fontFor(report.columnFont);
    detail_ = fontFor(report.detailFont);
    footer_ = fontFor(report.footerFont);
    // For 11000-high paper the body ends at 11000 - 250 - 160 = 10590.
    bodyEnd_ = pages.pageSize().height() - Margin - FooterHeight;
}

int ReportPages::fontFor(const PageFont &designed)
{
    return pages_.font(custom_ ? *custom_ : designed);
}

void ReportPages::startPage()
{
    pages_.newPage();
    open_ = true;
    const int width = pages_.pageSize().width() - 2 * Margin;
    pages_.text(QRect(Margin, HeadingTop, width, HeadingHeight), heading_, Align::Centre, report_.heading);
    for (const ReportColumn &c : report_.columns)
        pages_.text(QRect(c.x, ColumnsTop + c.line * report_.lineHeight, c.width, report_.lineHeight), columnHeading_,
                    c.align, c.heading);
    // The rule sits 20 below the column headings: with one 150 line it is at 670, and the first
    // detail starts at 730.
    const int rule = ColumnsTop + report_.lines * report_.lineHeight + 20;
    pages_.rule(QPoint(Margin, rule), QPoint(Margin + width, rule), 10);
    y_ = rule + 60;
}

void ReportPages::endPage()
{
    if (!open_)
        return;
    open_ = false;
    const int width = pages_.pageSize().width() - 2 * Margin;
    const QRect footer(Margin, bodyEnd_, width, FooterHeight);
    pages_.text(footer, footer_, Align::Left, date_);
    // count() is the page just started, so it numbers this page.
    pages_.text(footer, footer_, Align::Right, QStringLiteral("Page %1").arg(pages_.count()));
}

void ReportPages::detail(const QStringList &values)
{
    const int height = report_.lines * report_.lineHeight;
    if (!open_ || y_ + height > bodyEnd_) {
        endPage();
        startPage();
    }
    // Values past the last column, or columns past the last value, are ignored.
    for (size_t i = 0; i < report_.columns.size() && i < size_t(values.size()); ++i) {
        const ReportColumn &c = report_.columns[i];
        pages_.text(QRect(c.x, y_ + c.line * report_.lineHeight, c.width, report_.lineHeight), detail_, c.align,
                    values[qsizetype(i)]);
    }
    y_ += height + report_.gap;
}

void ReportPages::finish()
{
    endPage();
}

} // namespace crx
