// What a reader of a PDF sees: its text as pdftotext lays it out, its words with where they
// end, and its fonts.
#pragma once

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>

namespace crx::test {

inline QString pdfText(const QString &path)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    run.waitForFinished();
    return QString::fromUtf8(run.readAllStandardOutput());
}

inline QString pdfFonts(const QString &path)
{
    QProcess run;
    run.start(QStringLiteral("pdffonts"), {path});
    run.waitForFinished();
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The words pdftotext finds on the first page with their boxes, in thousandths of an inch
// from the page's top-left corner.
struct PdfBox {
    QString text;
    QRectF box;
};

inline QList<PdfBox> pdfBoxes(const QString &path)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), path,
                                            QStringLiteral("-")});
    run.waitForFinished();
    QList<PdfBox> words;
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    constexpr double Units = 1000.0 / 72;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"));
        const QPointF from(m.captured(1).toDouble() * Units, m.captured(2).toDouble() * Units);
        const QPointF to(m.captured(3).toDouble() * Units, m.captured(4).toDouble() * Units);
        words.append({text, QRectF(from, to)});
    }
    return words;
}

// The box of the first word of this text; an empty box when there is none.
inline QRectF boxOf(const QList<PdfBox> &words, const QString &text)
{
    for (const PdfBox &w : words)
        if (w.text == text)
            return w.box;
    return {};
}

// The words on the first page, each with its right edge in points.
struct PdfWord {
    QString text;
    double right;
};

inline QList<PdfWord> pdfWords(const QString &path)
{
    QList<PdfWord> words;
    for (const PdfBox &w : pdfBoxes(path))
        words.append({w.text, w.box.right() * 72 / 1000});
    return words;
}

} // namespace crx::test
