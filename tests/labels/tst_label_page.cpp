// A label's page as a reader of its PDF finds it: each layout's texts where
// its table puts them (from the printable area's corner, 250 from the paper's
// edges), the spines turned and justified, the layout's fonts when the
// favourite fonts are gone and a favourite font's face and colour when it is
// there, the outlines at their true size, the picture and a missing one, and
// the picture's place before drawing.
#include "data/datafile.h"
#include "data/record.h"
#include "labels/labelpage.h"
#include "pdftext.h"
#include "session/fileset.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Places are in thousandths of an inch: the printable area's corner sits 250 in from each paper
// edge, a quarter inch, and each layout place is added to it.
constexpr int Margin = 250;
constexpr double Slack = 80; // a word's box beside the place asked: bearings, the line's room

// Holds the written PDF and anything rendered from it in one temporary directory, removed with the
// struct.
struct Written {
    QTemporaryDir dir;
    QString path() const { return dir.filePath("label.pdf"); }
};

// A label's page as the list of pages it is drawn on.
struct LabelPage {
    PageList pages;
    QString pictureProblem;
};

LabelPage draw(FileSet &files, const Record &label, const LabelPageOptions &options)
{
    LabelPage page;
    page.pictureProblem = drawLabelPage(files, label, options, page.pages);
    return page;
}

// A failed save makes QVERIFY2 return from this helper only; the calling test goes on past it.
void write(const LabelPage &page, Written &out)
{
    QString error;
    QVERIFY2(savePdf(page.pages, out.path(), error), qPrintable(error));
}

// Renders the PDF with pdftoppm; -singlefile names the output page.png with no page number, and if
// the tool is missing or fails the loaded image is null.
QImage rendered(const Written &out, int dpi)
{
    QProcess run;
    run.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", out.path(), out.dir.filePath("page")});
    run.waitForFinished();
    return QImage(out.dir.filePath("page.png"));
}

// The cover text holds a CR LF, which the placement check expects as two lines.
Record cdLabel()
{
    Record label(fileDef(FileId::Labels));
    label.set("LAB:LabelID", 1);
    label.set("LAB:LabelType", "CD");
    label.set("LAB:CDTitle", "Pastel Blues");
    label.set("LAB:CDSpine", "Nina Simone");
    label.set("LAB:CDCoverText", "Be My Husband\r\nNobody Knows");
    label.set("LAB:CDInsideText", "Recorded 1965");
    return label;
}

Record cassette()
{
    Record label(fileDef(FileId::Labels));
    label.set("LAB:LabelID", 2);
    label.set("LAB:LabelType", "Cassette");
    label.set("LAB:CassetteFlap", "Flapnote");
    label.set("LAB:CassetteTitle", "Spinetitle");
    label.set("LAB:CassetteContentsA", "Firstside");
    label.set("LAB:CassetteContentsB", "Secondside");
    return label;
}

} // namespace

// All slots use the one temporary directory, each opening its own FileSet on it.
class TestLabelPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compactDiscTextsStandWhereTheLayoutSays();
    void spinesFollowTheirJustification_data();
    void spinesFollowTheirJustification();
    void outlinesKeepTheirTrueSize();
    void layoutFontsWithoutFavourites();
    void aFavouriteFontsFaceAndColourArePrinted();
    void cassetteCards_data();
    void cassetteCards();
    void thePictureAndAMissingOne();
    void picturePlaceBeforeDrawing_data();
    void picturePlaceBeforeDrawing();
    void writtenWithoutAWindow_data();
    void writtenWithoutAWindow();

private:
    QTemporaryDir dir_;
};

void TestLabelPage::compactDiscTextsStandWhereTheLayoutSays()
{
    FileSet files(dir_.path());
    Written out;
    write(draw(files, cdLabel(), {}), out);
    // pdfBoxes gives each word with its box, measured from the paper's corner in the same
    // thousandths as the layout places.
    const QList<PdfBox> words = pdfBoxes(out.path());
    // The front title (3188, 4740) and the tray title (401, 73), both left-aligned.
    QList<QRectF> titles;
    for (const PdfBox &w : words)
        if (w.text == "Pastel")
            titles << w.box;
    QCOMPARE(titles.size(), 2);
    // Sorting by top puts the tray title, 73 down, before the front title, 4740 down.
    std::sort(titles.begin(), titles.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    QVERIFY(qAbs(titles[0].left() - (Margin + 401)) < Slack);
    QVERIFY(qAbs(titles[0].top() - (Margin + 73)) < Slack);
    QVERIFY(qAbs(titles[1].left() - (Margin + 3188)) < Slack);
    QVERIFY(qAbs(titles[1].top() - (Margin + 4740)) < Slack);
    // The back cover text (453, 635) on two lines, as its line break has it; the front's (3188, 5229).
    const QRectF husband = boxOf(words, "Husband"), nobody = boxOf(words, "Nobody");
    QVERIFY(qAbs(boxOf(words, "Be").left() - (Margin + 453)) < Slack);
    QVERIFY(qAbs(boxOf(words, "Be").top() - (Margin + 635)) < Slack);
    // Nobody must start no higher than Husband's foot, with 10 to spare, so the break gave a
    // second line.
    QVERIFY(nobody.top() >= husband.bottom() - 10);
    QVERIFY(qAbs(boxOf(words, "Recorded").left() - (Margin + 3188)) < Slack);
    QVERIFY(qAbs(boxOf(words, "Recorded").top() - (Margin + 5229)) < Slack);
}

// Only Left and Right move the name; a blank or any other word centres it, as Center does.
void TestLabelPage::spinesFollowTheirJustification_data()
{
    QTest::addColumn<QString>("justification");
    QTest::addColumn<int>("along"); // where on its spine the name stands: 0 its start, 1 middle, 2 end
    QTest::newRow("blank: centred") << "" << 1;
    QTest::newRow("Center") << "Center" << 1;
    QTest::newRow("Left") << "Left" << 0;
    QTest::newRow("Right") << "Right" << 2;
    QTest::newRow("another word: centred") << "Middle" << 1;
}

void TestLabelPage::spinesFollowTheirJustification()
{
    QFETCH(QString, justification);
    QFETCH(int, along);
    FileSet files(dir_.path());
    Record label = cdLabel();
    label.set("LAB:CDSpineJustification", justification);
    Written out;
    write(draw(files, label, {}), out);
    QList<QRectF> left, right; // each spine's two words, in reading order
    for (const PdfBox &w : pdfBoxes(out.path()))
        if (w.text == "Nina" || w.text == "Simone")
            (w.box.center().x() < 2000 ? left : right) << w.box;
    QCOMPARE(left.size(), 2);
    QCOMPARE(right.size(), 2);
    // The left spine (0, 94, 338 x 4594) reads upwards: "Nina" below "Simone".
    QVERIFY(left[0].left() >= Margin - 10 && left[0].right() <= Margin + 338 + 10);
    QVERIFY(boxOf(pdfBoxes(out.path()), "Nina").top() > 0);
    // Reading upwards, the name starts at the foot, so its first word is the lower one; on the
    // downward spine it is the upper one.
    const QRectF upStart = left[0].center().y() > left[1].center().y() ? left[0] : left[1];
    const QRectF upEnd = upStart == left[0] ? left[1] : left[0];
    // The right spine (5818, 115, 438 x 4594) reads downwards.
    QVERIFY(right[0].left() >= Margin + 5818 - 10 && right[0].right() <= Margin + 5818 + 438 + 10);
    const QRectF downStart = right[0].center().y() < right[1].center().y() ? right[0] : right[1];
    const QRectF downEnd = downStart == right[0] ? right[1] : right[0];
    // With the margin, the upward spine runs from 344 to 4938 and the downward one from 365 to
    // 4959.
    const double upFoot = Margin + 94 + 4594, upTop = Margin + 94;
    const double downTop = Margin + 115, downFoot = Margin + 115 + 4594;
    // Left puts the name's start at its spine's reading start and Right its end at the reading
    // end; centred, the middle of the name lies within Slack of the spine's middle, 2641 upward
    // and 2662 downward.
    switch (along) {
    case 0:
        QVERIFY(qAbs(upStart.bottom() - upFoot) < Slack);
        QVERIFY(qAbs(downStart.top() - downTop) < Slack);
        break;
    case 2:
        QVERIFY(qAbs(upEnd.top() - upTop) < Slack);
        QVERIFY(qAbs(downEnd.bottom() - downFoot) < Slack);
        break;
    default:
        QVERIFY(qAbs((upStart.bottom() + upEnd.top()) / 2 - (upTop + upFoot) / 2) < Slack);
        QVERIFY(qAbs((downStart.top() + downEnd.bottom()) / 2 - (downTop + downFoot) / 2) < Slack);
    }
}

// The front insert's outline, drawn at 200 dots an inch, is 4.750 in across and down.
void TestLabelPage::outlinesKeepTheirTrueSize()
{
    FileSet files(dir_.path());
    Written out;
    write(draw(files, cdLabel(), {}), out);
    // At 200 dots an inch a pixel is 5 thousandths, so places are divided by 5; a page of 8.5 by
    // 11 inches gives 1700 by 2200 pixels.
    const QImage page = rendered(out, 200);
    QCOMPARE(page.size(), QSize(1700, 2200));
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // Across the middle of the insert: the darkest columns near its two sides.
    const int row = (Margin + 4708 + 2375) / 5;
    QList<int> columns;
    for (int x = 0; x < page.width(); ++x)
        if (dark(x, row))
            columns << x;
    QVERIFY(!columns.isEmpty());
    // The sides fall at (250 + 3115) / 5 = 673 and (250 + 3115 + 4750) / 5 = 1623; the next pixel
    // is also accepted for rounding, and five pixels past the right side must be light.
    const int left = (Margin + 3115) / 5, right = (Margin + 3115 + 4750) / 5;
    QVERIFY2(columns.contains(left) || columns.contains(left + 1), qPrintable(QString::number(left)));
    QVERIFY2(columns.contains(right) || columns.contains(right + 1), qPrintable(QString::number(right)));
    QVERIFY(!dark(right + 5, row));
}

// Favourite fonts that no longer exist leave each element in the layout's font.
void TestLabelPage::layoutFontsWithoutFavourites()
{
    FileSet files(dir_.path());
    Record label = cdLabel();
    for (const char *font : {"LAB:CDSpineFontID", "LAB:CDTitleFontID", "LAB:CDCoverTextFontID", "LAB:CDInsideTextFontID"})
        label.set(font, 77);
    const LabelPage page = draw(files, label, {});
    Written out;
    write(page, out);
    QList<double> titleHeights;
    for (const PdfBox &w : pdfBoxes(out.path()))
        if (w.text == "Pastel")
            titleHeights << w.box.height();
    std::sort(titleHeights.begin(), titleHeights.end());
    // A word's box is about its font's size: 20 and 36 points (278 and 500 thousandths).
    QCOMPARE(titleHeights.size(), 2);
    QVERIFY2(qAbs(titleHeights[0] / titleHeights[1] - 20.0 / 36) < 0.05, qPrintable(QString::number(titleHeights[0])));
    const QString fonts = pdfFonts(out.path());
    QVERIFY2(fonts.contains("LiberationSans-Bold"), qPrintable(fonts));
    // The trailing blank tells the regular face apart from LiberationSans-Bold, which the check
    // before already found.
    QVERIFY2(fonts.contains("LiberationSans "), qPrintable(fonts));
}

void TestLabelPage::aFavouriteFontsFaceAndColourArePrinted()
{
    FileSet files(dir_.path());
    DataFile &fonts = files.use(FileId::Fonts);
    fonts.buffer().clear();
    fonts.buffer().set("FON:FontID", 3);
    fonts.buffer().set("FON:TypeFace", "Courier New");
    fonts.buffer().set("FON:Size", "24");
    fonts.buffer().set("FON:Colour", "255"); // red
    fonts.buffer().set("FON:Style", "700");
    QCOMPARE(fonts.add(), int(NoError));
    // The font file is released before drawing, which reads font 3 through the same FileSet.
    files.release(FileId::Fonts);
    Record label = cdLabel();
    label.set("LAB:CDInsideTextFontID", 3);
    label.set("LAB:CDInsideText", "MMMMMMMM");
    Written out;
    write(draw(files, label, {}), out);
    // Courier New is printed in Liberation Mono, bold for style 700.
    QVERIFY(pdfFonts(out.path()).contains("LiberationMono-Bold"));
    const QRectF word = boxOf(pdfBoxes(out.path()), "MMMMMMMM");
    // 24 points is 24 × 1000 / 72, about 333 thousandths; the word's box must be within 100 of it.
    QVERIFY(qAbs(word.height() - 24 * 1000 / 72.0) < 100);
    // At 100 dots an inch a pixel is 10 thousandths, so the word's box is divided by 10, and a
    // pixel counts as red when its red is strong and the others weak.
    const QImage page = rendered(out, 100);
    int red = 0;
    for (int x = int(word.left() / 10); x < int(word.right() / 10); ++x)
        for (int y = int(word.top() / 10); y < int(word.bottom() / 10); ++y) {
            const QColor c = page.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    QVERIFY2(red > 20, qPrintable(QString::number(red)));
}

void TestLabelPage::cassetteCards_data()
{
    // Each row gives the expected places: the flap's top, side A's list top, the A heading's top
    // and side B's heading edge; previewing the standard card moves side A's list 11 up and
    // measures side B's heading by its left edge, while the alternate card is placed the same
    // either way.
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("flapY");
    QTest::addColumn<int>("sideY");
    QTest::addColumn<int>("headingY");
    QTest::addColumn<int>("bX");      // side B's heading: its right edge, or with bLeft its left
    QTest::addColumn<bool>("bLeft");
    QTest::newRow("standard") << false << false << 5990 << 3313 << 3104 << 3781 << false;
    QTest::newRow("standard, previewed") << false << true << 5990 << 3302 << 3104 << 3771 << true;
    QTest::newRow("alternate: the flap at the top") << true << false << 667 << 1750 << 6333 << 3760 << false;
    QTest::newRow("alternate, previewed") << true << true << 667 << 1750 << 6333 << 3760 << false;
}

void TestLabelPage::cassetteCards()
{
    QFETCH(bool, alternate);
    QFETCH(bool, preview);
    QFETCH(int, flapY);
    QFETCH(int, sideY);
    QFETCH(int, headingY);
    QFETCH(int, bX);
    QFETCH(bool, bLeft);
    FileSet files(dir_.path());
    Written out;
    // The options are given as alternate, then preview.
    write(draw(files, cassette(), {alternate, preview}), out);
    const QList<PdfBox> words = pdfBoxes(out.path());
    QVERIFY(qAbs(boxOf(words, "Flapnote").top() - (Margin + flapY)) < Slack);
    QVERIFY(qAbs(boxOf(words, "Flapnote").left() - (Margin + 219)) < Slack);
    QVERIFY(qAbs(boxOf(words, "Firstside").top() - (Margin + sideY)) < Slack);
    QVERIFY(qAbs(boxOf(words, "Secondside").left() - (Margin + 2042)) < Slack);
    QVERIFY(qAbs(boxOf(words, "A").left() - (Margin + 219)) < Slack);
    QVERIFY(qAbs(boxOf(words, "A").top() - (Margin + headingY)) < Slack);
    const QRectF b = boxOf(words, "B");
    QVERIFY2(qAbs((bLeft ? b.left() : b.right()) - (Margin + bX)) < Slack, qPrintable(QString::number(b.left())));
    // The spine title is only checked for being printed, not for its place.
    QVERIFY(!boxOf(words, "Spinetitle").isNull());
}

void TestLabelPage::thePictureAndAMissingOne()
{
    FileSet files(dir_.path());
    // Half an inch square at 100 dots an inch.
    QImage picture(50, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setDotsPerMeterX(3937);
    picture.setDotsPerMeterY(3937);
    const QString path = dir_.filePath("cover.png");
    QVERIFY(picture.save(path));
    Record label = cdLabel();
    label.set("LAB:ImageName", path);
    label.set("LAB:ImagePositionX", 1000);
    label.set("LAB:ImagePositionY", 6000);
    const LabelPage page = draw(files, label, {});
    QVERIFY(page.pictureProblem.isEmpty());
    Written out;
    write(page, out);
    const QImage shown = rendered(out, 100);
    const auto blue = [&](int x, int y) {
        const QColor c = shown.pixelColor(x, y);
        return c.blue() > 200 && c.red() < 60;
    };
    // Its middle is at 1000 + 250 across and 6000 + 250 down, pixel (150, 650) with the margin;
    // 600 across lies beyond its 500 width.
    QVERIFY(blue((Margin + 1000 + 250) / 10, (Margin + 6000 + 250) / 10)); // its middle
    QVERIFY(!blue((Margin + 1000 + 600) / 10, (Margin + 6000 + 250) / 10)); // past its own width
    // A picture that cannot be read: the rest of the label is drawn, and the page says why.
    label.set("LAB:ImageName", dir_.filePath("cover.wmf"));
    const LabelPage missing = draw(files, label, {});
    QVERIFY(missing.pictureProblem.contains("cover.wmf"));
    // texts(0) is the first page's text, checked without writing a PDF.
    QVERIFY(missing.pages.texts(0).contains("Pastel Blues"));
}

// An unset place, 0, becomes 6792 across or 8052 down; previewing also replaces the form's first
// place, 3771 across and 8438 down, coordinate by coordinate, so a previewed 100 across stays
// while 8438 down moves to 8052.
void TestLabelPage::picturePlaceBeforeDrawing_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("placedX");
    QTest::addColumn<int>("placedY");
    QTest::newRow("printed, no place") << false << 0 << 0 << 6792 << 8052;
    QTest::newRow("printed at the form's first place") << false << 3771 << 8438 << 3771 << 8438;
    QTest::newRow("previewed at the form's first place") << true << 3771 << 8438 << 6792 << 8052;
    QTest::newRow("previewed, no place") << true << 0 << 0 << 6792 << 8052;
    QTest::newRow("a place of its own") << true << 100 << 8438 << 100 << 8052;
}

void TestLabelPage::picturePlaceBeforeDrawing()
{
    QFETCH(bool, preview);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, placedX);
    QFETCH(int, placedY);
    Record label = cdLabel();
    label.set("LAB:ImagePositionX", x);
    label.set("LAB:ImagePositionY", y);
    placeLabelPicture(label, preview);
    QCOMPARE(label.get("LAB:ImagePositionX").toInt(), placedX);
    QCOMPARE(label.get("LAB:ImagePositionY").toInt(), placedY);
}

// "cantorix --label ID --pdf FILE": the label's page as Print prints it, or why not.
void TestLabelPage::writtenWithoutAWindow_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("a label") << "1" << 0 << "Label 1 written to";
    QTest::newRow("no such label") << "9" << 1 << "there is no label 9";
    QTest::newRow("not a number") << "one" << 1 << "\"one\" is not a label's number";
}

void TestLabelPage::writtenWithoutAWindow()
{
    QFETCH(QString, id);
    QFETCH(int, status);
    QFETCH(QString, said);
    QTemporaryDir catalogue;
    {
        FileSet files(catalogue.path());
        DataFile &labels = files.use(FileId::Labels);
        labels.buffer() = cdLabel();
        QCOMPARE(labels.add(), int(NoError));
        files.release(FileId::Labels);
    }
    const QString pdf = catalogue.filePath("label.pdf");
    QProcess program;
    program.setWorkingDirectory(catalogue.path());
    // The program starts in the catalogue's directory and is given only the label's ID and the
    // PDF's path.
    program.start(QStringLiteral(CRX_PROGRAM), {"--label", id, "--pdf", pdf});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), status);
    // Both output streams are read together, since the message may come on either.
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
    QVERIFY2(output.contains(said), qPrintable(output));
    // A PDF exists only when the exit status is 0.
    QCOMPARE(QFile::exists(pdf), status == 0);
    if (status == 0)
        QVERIFY(pdfText(pdf).contains("Pastel Blues"));
}

QTEST_MAIN(TestLabelPage)
#include "tst_label_page.moc"
