// The page list's texts, pictures and places as a reader of the PDF finds
// them: a line aligned in its box, a text at its own width at a point, text
// wrapped over the lines of a box (and cut at its foot), text turned up and
// down, a picture, and places past what 16 bits hold.
#include "pdftext.h"
#include "print/pagelist.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Where a text drawn at 20 points may stand off the place asked: its letters' side bearings and
// the room above and below them in the font's line.
constexpr double Slack = 60;

struct Written {
    QTemporaryDir dir;
    QString path;
};

void write(const PageList &pages, Written &out)
{
    out.path = out.dir.filePath("page.pdf");
    QString error;
    QVERIFY2(savePdf(pages, out.path, error), qPrintable(error));
}

QList<PdfBox> wordsOf(const PageList &pages)
{
    Written out;
    write(pages, out);
    return pdfBoxes(out.path);
}

// The page drawn at 100 dots an inch, as a picture.
QImage rendered(const PageList &pages)
{
    Written out;
    write(pages, out);
    QProcess run;
    run.start("pdftoppm", {"-r", "100", "-png", "-singlefile", out.path, out.dir.filePath("page")});
    run.waitForFinished();
    return QImage(out.dir.filePath("page.png"));
}

PageList oneFont(QSize size = PageList::Letter)
{
    PageList pages(size);
    pages.font({"Arial", 20, {}, 0});
    pages.newPage();
    return pages;
}

} // namespace

class TestPageList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aLineAlignsInItsBox_data();
    void aLineAlignsInItsBox();
    void aTextAtAPointKeepsItsWidth_data();
    void aTextAtAPointKeepsItsWidth();
    void textWrapsOverTheLinesOfItsBox();
    void turnedTextReadsUpOrDown_data();
    void turnedTextReadsUpOrDown();
    void placesPastSixteenBits();
    void aPictureFillsItsBox();
};

void TestPageList::aLineAlignsInItsBox_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::newRow("left") << int(Align::Left) << 1000.0 << -1.0;
    QTest::newRow("right") << int(Align::Right) << -1.0 << 4000.0;
    QTest::newRow("centre") << int(Align::Centre) << -1.0 << -1.0;
}

void TestPageList::aLineAlignsInItsBox()
{
    QFETCH(int, align);
    QFETCH(double, left);
    QFETCH(double, right);
    PageList pages = oneFont();
    pages.text(QRect(1000, 1000, 3000, 400), 0, Align(align), "Tray");
    const QRectF word = boxOf(wordsOf(pages), "Tray");
    QVERIFY(!word.isNull());
    if (left >= 0)
        QVERIFY2(qAbs(word.left() - left) < Slack, qPrintable(QString::number(word.left())));
    if (right >= 0)
        QVERIFY2(qAbs(word.right() - right) < Slack, qPrintable(QString::number(word.right())));
    if (left < 0 && right < 0)
        QVERIFY2(qAbs(word.center().x() - 2500) < Slack, qPrintable(QString::number(word.center().x())));
    QVERIFY(qAbs(word.center().y() - 1200) < Slack);
}

void TestPageList::aTextAtAPointKeepsItsWidth_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<double>("at"); // where the point is on the text: its left 0, middle 0.5, right 1
    QTest::newRow("left") << int(Align::Left) << 0.0;
    QTest::newRow("right") << int(Align::Right) << 1.0;
    QTest::newRow("centre") << int(Align::Centre) << 0.5;
}

void TestPageList::aTextAtAPointKeepsItsWidth()
{
    QFETCH(int, align);
    QFETCH(double, at);
    PageList pages = oneFont();
    pages.textAt(QPoint(5000, 2000), 0, Align(align), "Volume One");
    const QList<PdfBox> words = wordsOf(pages);
    const QRectF first = boxOf(words, "Volume"), last = boxOf(words, "One");
    QVERIFY(!first.isNull() && !last.isNull()); // whole: never cut
    const double point = first.left() + at * (last.right() - first.left());
    QVERIFY2(qAbs(point - 5000) < Slack, qPrintable(QString::number(point)));
    QVERIFY2(first.top() >= 2000 - Slack && first.top() < 2000 + Slack, qPrintable(QString::number(first.top())));
    QVERIFY(last.right() - first.left() > 1000); // its own width, however narrow a box would be
}

void TestPageList::textWrapsOverTheLinesOfItsBox()
{
    PageList pages = oneFont();
    // Two lines of 20 points fit 700 thousandths; the third is left out.
    pages.textBlock(QRect(1000, 1000, 1500, 700), 0, Align::Left, "one two three four five six seven eight nine");
    // A line break ends a line, in either form; a right-aligned line ends at the box's edge.
    pages.textBlock(QRect(4000, 1000, 3000, 2000), 0, Align::Right, "Side A\r\nSide B\nend");
    const QList<PdfBox> words = wordsOf(pages);
    const QRectF one = boxOf(words, "one"), three = boxOf(words, "three");
    QVERIFY(!one.isNull() && !three.isNull());
    QVERIFY(three.top() > one.bottom() - Slack);
    QVERIFY(three.bottom() <= 1700 + Slack);
    for (const PdfBox &w : words) {
        if (w.box.left() < 3000) {
            QVERIFY2(w.box.right() <= 2500 + Slack, qPrintable(w.text));
            QVERIFY2(w.box.bottom() <= 1700 + Slack, qPrintable(w.text));
        }
    }
    QVERIFY(boxOf(words, "nine").isNull());
    QStringList sides;
    double lastTop = 0;
    for (const PdfBox &w : words)
        if (w.box.left() >= 3000 && (w.text == "A" || w.text == "B" || w.text == "end")) {
            QVERIFY2(w.box.top() > lastTop, qPrintable(w.text)); // each on a line of its own
            QVERIFY2(qAbs(w.box.right() - 7000) < Slack, qPrintable(w.text));
            lastTop = w.box.top();
            sides << w.text;
        }
    QCOMPARE(sides, (QStringList{"A", "B", "end"}));
    QCOMPARE(pages.texts(0).size(), 2);
}

void TestPageList::turnedTextReadsUpOrDown_data()
{
    QTest::addColumn<int>("turn");
    QTest::addColumn<int>("align");
    QTest::newRow("up, from the foot") << int(Turn::Up) << int(Align::Left);
    QTest::newRow("up, to the top") << int(Turn::Up) << int(Align::Right);
    QTest::newRow("down, from the top") << int(Turn::Down) << int(Align::Left);
    QTest::newRow("down, to the foot") << int(Turn::Down) << int(Align::Right);
}

void TestPageList::turnedTextReadsUpOrDown()
{
    QFETCH(int, turn);
    QFETCH(int, align);
    PageList pages = oneFont();
    const QRect box(1000, 1000, 400, 4000);
    pages.turnedText(box, 0, Turn(turn), Align(align), "Spine Text");
    const QList<PdfBox> words = wordsOf(pages);
    const QRectF first = boxOf(words, "Spine"), second = boxOf(words, "Text");
    QVERIFY(!first.isNull() && !second.isNull());
    const bool up = Turn(turn) == Turn::Up;
    // Read in its order, each word further along the line: upwards, or downwards.
    QVERIFY(up ? second.bottom() <= first.top() + Slack : second.top() >= first.bottom() - Slack);
    for (const QRectF &w : {first, second})
        QVERIFY(w.left() >= box.left() - Slack && w.right() <= box.right() + Slack);
    // The line starts at the end it reads from, or ends at the other.
    const bool fromStart = Align(align) == Align::Left;
    const double end = up ? (fromStart ? first.bottom() : second.top()) : (fromStart ? first.top() : second.bottom());
    const double expected = up == fromStart ? box.bottom() + 1 : box.top();
    QVERIFY2(qAbs(end - expected) < Slack, qPrintable(QString::number(end)));
}

// A page as wide or as long as a roll of labels: places past 32,767 thousandths of an inch.
void TestPageList::placesPastSixteenBits()
{
    PageList wide = oneFont(QSize(50000, 2000));
    wide.text(QRect(40000, 500, 3000, 400), 0, Align::Left, "Far");
    QVERIFY(qAbs(boxOf(wordsOf(wide), "Far").left() - 40000) < Slack);
    PageList tall = oneFont(QSize(8500, 45000));
    tall.textAt(QPoint(1000, 40000), 0, Align::Left, "Deep");
    QVERIFY(qAbs(boxOf(wordsOf(tall), "Deep").top() - 40000) < Slack);
}

void TestPageList::aPictureFillsItsBox()
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    PageList pages = oneFont();
    pages.picture(QRect(2000, 3000, 1000, 500), picture);
    const QImage page = rendered(pages);
    QCOMPARE(page.size(), QSize(850, 1100));
    // The PDF keeps the picture's colours to within a step.
    const auto red = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() > 240 && c.green() < 16 && c.blue() < 16;
    };
    QVERIFY(red(250, 325));               // inside
    QVERIFY(red(205, 305));               // near its corner
    QCOMPARE(page.pixelColor(195, 325), QColor(Qt::white)); // left of it
    QCOMPARE(page.pixelColor(250, 355), QColor(Qt::white)); // below it
}

QTEST_MAIN(TestPageList)
#include "tst_page_list.moc"
