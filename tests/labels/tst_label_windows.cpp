// The label windows as a person uses them: the label list's Add and Copy
// with the insert priming, the type's elements, the picture size, the fonts
// chosen for the sides, and the favourite fonts with their font dialog.
#include "catalogue/albumlists.h"
#include "catalogue/cataloguewindows.h"
#include "data/datafile.h"
#include "data/settings.h"
#include "frame/mainframe.h"
#include "labels/labelwindows.h"
#include "reports/reportpreview.h"
#include "scriptedinteraction.h"
#include "scriptedprinter.h"
#include "session/fileset.h"
#include "windowsteps.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Each test builds its own Catalogue, so it starts from an empty temporary directory, a FileSet
// rooted there and settings put back to their defaults. The labels and fonts files stay in use
// until the destructor releases them. The person member answers the dialogs the windows open.
struct Catalogue {
    // files can take dir.path() here because dir is declared before files and so is constructed
    // first; swapping the two declarations would hand FileSet the path of an unbuilt
    // QTemporaryDir.
    Catalogue() : files(dir.path())
    {
        // Assigning a fresh Settings clears anything an earlier test in the same run left behind.
        settings() = Settings();
        // The pointers stay valid while the files remain in use; the destructor pairs each use
        // with a release.
        labels = &files.use(FileId::Labels);
        fonts = &files.use(FileId::Fonts);
    }
    ~Catalogue()
    {
        // Releases go in the reverse order of the uses in the constructor.
        files.release(FileId::Fonts);
        files.release(FileId::Labels);
    }
    // Adds a favourite font whose size, colour and style are fixed; the tests read them back as
    // "Arial 12  Colour:  255  Style:  700". A failing QCOMPARE here returns only from addFont, so
    // the calling test goes on.
    void addFont(qint64 id, const char *face)
    {
        Record &f = fonts->buffer();
        f.clear();
        f.set("FON:FontID", id);
        f.set("FON:TypeFace", face);
        f.set("FON:Size", "12");
        f.set("FON:Colour", "255");
        f.set("FON:Style", "700");
        QCOMPARE(fonts->add(), int(NoError));
    }
    // Looks a stored label up by its description through the description key and returns a copy of
    // the buffer, so later reads of the file cannot change what the caller holds.
    Record label(const QString &description)
    {
        labels->buffer().clear();
        labels->buffer().set("LAB:LabelDescription", description);
        // QCOMPARE expands to a bare return, which cannot compile in a function returning Record,
        // so it runs inside a void lambda. On a failed lookup the failure is recorded, and the
        // buffer is still returned as it stands.
        [&] { QCOMPARE(labels->get(labels->def().keyIndex("LAB:KeyLabelDescription")), int(NoError)); }();
        return labels->buffer();
    }

    // Declared first so it is built before files and destroyed after it.
    QTemporaryDir dir;
    FileSet files;
    // Non-owning pointers into files, set by the constructor.
    DataFile *labels, *fonts;
    // Tests queue its answers ahead of time (buttons, paths, fonts, colours) and afterwards read
    // what it recorded: messages shown, dialog titles and fonts offered.
    ScriptedInteraction person;
};

// Two albums by ABBA: Arrival (5) with two songs and a picture, Gold (3) with none.
void addAlbums(FileSet &files)
{
    // Both files are put in use here and released at the end, so callers find them as they were.
    DataFile &albums = files.use(FileId::Album);
    DataFile &songs = files.use(FileId::Cantorix);
    // Gold's empty picture path lets createLabelTwiceStartsCleared check that the second label
    // takes no picture from the first.
    const struct {
        qint64 id;
        const char *title, *picture;
    } rows[] = {{5, "Arrival", "/pictures/arrival.jpg"}, {3, "Gold", ""}};
    for (const auto &row : rows) {
        albums.buffer().clear();
        albums.buffer().set("ALB:AlbumID", row.id);
        albums.buffer().set("ALB:Album", row.title);
        albums.buffer().set("ALB:Artist", "ABBA");
        albums.buffer().set("ALB:AssociatedImage", row.picture);
        QCOMPARE(albums.add(), int(NoError));
    }
    const char *titles[] = {"When I Kissed the Teacher", "Dancing Queen"};
    // t runs over 1 and 2 and serves as both the song ID and the track number; titles is read at t
    // - 1.
    for (int t = 1; t <= 2; ++t) {
        songs.buffer().clear();
        songs.buffer().set("MUS:ID", t);
        // Both songs go to album 5, Arrival, so Gold (3) has none.
        songs.buffer().set("MUS:AlbumID", 5);
        songs.buffer().set("MUS:Side", 1);
        songs.buffer().set("MUS:TrackNumber", t);
        songs.buffer().set("MUS:Title", titles[t - 1]);
        songs.buffer().set("MUS:Artist", "ABBA");
        QCOMPARE(songs.add(), int(NoError));
    }
    // Released in the reverse order of use.
    files.release(FileId::Cantorix);
    files.release(FileId::Album);
}

// Browse Labels opened from the frame's menu.
BrowseLabels *openLabels(MainFrame &frame)
{
    // Callers QVERIFY the result, so a window that did not open fails the test rather than being
    // dereferenced.
    frame.action("&Browse", "&Labels")->trigger();
    return child<BrowseLabels>(frame);
}

// Highlights the row whose column reads text.
void highlight(BrowseWindow &list, const QString &text, int column)
{
    // Matches the whole text in the given column only; if several rows match, the first one is
    // highlighted.
    const QList<QTreeWidgetItem *> found = list.listBox()->findItems(text, Qt::MatchExactly, column);
    // On no match QVERIFY2 returns from highlight before anything is made current, and the failure
    // names the text.
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list.listBox()->setCurrentItem(found.front());
}

// Every field of a label the wizard stored is that of a new label as the wizard primes it
// (a Cassette with a one-inch thumbnail picture at the wizard's place), or one of given;
// texts compared whatever ends their lines.
void expectOnlyPrimed(const Record &stored, const QHash<QString, QVariant> &given)
{
    // Starts from a cleared record of the same definition. The stored label's ID is copied in
    // because it is assigned when the label is kept and cannot be predicted.
    Record expected(stored.def());
    expected.clear();
    expected.set("LAB:LabelID", stored.get("LAB:LabelID"));
    // The primed values the wizard gives a new label: size X set as a number and size Y as text,
    // in the same kinds the tests read back.
    expected.set("LAB:LabelType", "Cassette");
    expected.set("LAB:ImageSize", "Thumbnail");
    expected.set("LAB:ImageSizeX", 1000);
    expected.set("LAB:ImageSizeY", "1000");
    expected.set("LAB:ImagePositionX", 6792);
    expected.set("LAB:ImagePositionY", 8052);
    // A key unknown to the definition makes set return false, and the failure names that key.
    for (auto it = given.begin(); it != given.end(); ++it)
        QVERIFY2(expected.set(it.key(), it.value()), qPrintable(it.key()));
    // Every field is compared by index, so a value left over from an earlier label fails under the
    // field's own name.
    for (int f = 0; f < int(stored.def().fields.size()); ++f) {
        // Takes its Value by copy and turns CR LF into LF only in the text, so "Gold\r\nABBA"
        // stored and "Gold\r\nABBA" given compare equal however either was kept.
        const auto lines = [](Value v) {
            v.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return v;
        };
        const Value was = lines(stored.value(f)), wanted = lines(expected.value(f));
        // The message gives the field name and both sides' text and number.
        QVERIFY2(was == wanted, qPrintable(QStringLiteral("%1: \"%2\" %3, wanted \"%4\" %5")
                                               .arg(stored.def().fields[size_t(f)].name, was.text)
                                               .arg(was.number)
                                               .arg(wanted.text)
                                               .arg(wanted.number)));
    }
}

// The label fields the wizard shows on its pages, as a person sees them: all blank, every
// font the default.
void expectBlankPages(LabelWizard &wizard)
{
    // The single-line fields are found by their field names as object names.
    for (const char *entry : {"LAB:LabelDescription", "LAB:CDSpine", "LAB:CDTitle", "LAB:ImageName"})
        QVERIFY2(wizard.findChild<QLineEdit *>(entry)->text().isEmpty(), entry);
    for (const char *memo : {"LAB:CassetteTitle", "LAB:CassetteFlap", "LAB:CDInsideText", "LAB:CDCoverText",
                             "LAB:CassetteContentsA", "LAB:CassetteContentsB"}) {
        QVERIFY2(wizard.findChild<QPlainTextEdit *>(memo)->toPlainText().isEmpty(), memo);
        // Only memos that have a label named "fontOf:" plus the memo's name get a font check; the
        // others are skipped.
        if (QLabel *font = wizard.findChild<QLabel *>(QStringLiteral("fontOf:") + memo))
            QCOMPARE(font->text(), QStringLiteral("Default Font"));
    }
    // The first type button, the one a new label starts on, must be the checked one.
    QVERIFY(wizard.findChild<QGroupBox *>("LAB:LabelType")->findChildren<QRadioButton *>()[0]->isChecked());
}

} // namespace

// None of the slots shares state: each builds its own Catalogue and windows and tears them down on
// return.
class TestLabelWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registered once for the whole run, before any slot opens a frame or a list.
    void initTestCase()
    {
        registerCatalogueWindows();
        registerLabelWindows();
    }

    // "Print" in Browse Labels: the preview question, then the highlighted label alone, on a
    // page of its own.
    void printingTheHighlightedLabel_data()
    {
        // answer is the Button the scripted person gives to the preview question: No prints
        // straight away, Yes opens the preview, and Cancel does neither.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("previewed");
        QTest::newRow("printed") << int(No) << true << false;
        QTest::newRow("previewed") << int(Yes) << false << true;
        QTest::newRow("cancelled: nothing") << int(Cancel) << false << false;
    }
    void printingTheHighlightedLabel()
    {
        QFETCH(int, answer);
        QFETCH(bool, printed);
        QFETCH(bool, previewed);
        Catalogue cat;
        ScriptedPrinter printer;
        // Two CD labels with different titles, so the printed page can be checked to hold the
        // highlighted one and not the other.
        for (const auto &[id, title] : {std::pair(1, "Arrival"), std::pair(2, "Gold")}) {
            Record &l = cat.labels->buffer();
            l.clear();
            l.set("LAB:LabelID", id);
            l.set("LAB:LabelDescription", title);
            l.set("LAB:LabelType", "CD");
            l.set("LAB:CDTitle", QStringLiteral("%1 Title").arg(title));
            QCOMPARE(cat.labels->add(), int(NoError));
        }
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openLabels(frame);
        QVERIFY(list);
        // The description is in column 0. With no label in the list Print is disabled (see
        // aNewLabel), so a label is highlighted first.
        highlight(*list, "Gold", 0);
        QVERIFY(list->button("print")->isEnabled());
        // The answer is queued before the click because the question comes up inside it.
        cat.person.answer({Button(answer)});
        click(*list, "print");
        // QList::value gives a default entry when nothing was shown, so the compare fails instead
        // of reading past the end.
        QCOMPARE(cat.person.shown.value(0).text, QStringLiteral("Do you wish to PREVIEW this Report?"));
        if (printed) {
            // QTRY_ polls until the job appears, since printing may finish after the click
            // returns.
            QTRY_COMPARE(printer.jobs.size(), 1);
            QCOMPARE(printer.jobs[0].pages.count(), 1);
            QVERIFY(printer.jobs[0].pages.texts(0).contains("Gold Title"));
            QVERIFY(!printer.jobs[0].pages.texts(0).contains("Arrival Title"));
        }
        if (previewed) {
            QTRY_VERIFY(child<ReportPreview>(frame));
            QCOMPARE(child<ReportPreview>(frame)->pageText(), QStringLiteral("Page 1 of 1"));
        }
        // The short wait gives a late job or preview time to show up before the checks below,
        // which would otherwise pass too easily.
        QTest::qWait(50);
        if (!printed)
            QVERIFY(printer.jobs.isEmpty());
        if (!previewed)
            QVERIFY(!child<ReportPreview>(frame));
    }

    // "Preview" in the label form: the label as typed on its page, the picture's place the
    // preview gives it kept in the form, Print there printing that page; the form carries on.
    void previewFromTheForm_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("looked at") << false;
        QTest::newRow("printed from the preview") << true;
    }
    void previewFromTheForm()
    {
        QFETCH(bool, print);
        Catalogue cat;
        ScriptedPrinter printer;
        // The stored picture place is 3771, 8438; after the preview the form's X reads "6,792",
        // with a thousands separator in the text.
        Record &l = cat.labels->buffer();
        l.clear();
        l.set("LAB:LabelID", 1);
        l.set("LAB:LabelDescription", "Gold");
        l.set("LAB:LabelType", "CD");
        l.set("LAB:ImagePositionX", 3771);
        l.set("LAB:ImagePositionY", 8438);
        // A Windows metafile cannot be drawn here: the rest is, and the preview says why.
        l.set("LAB:ImageName", cat.dir.filePath("cover.wmf"));
        QCOMPARE(cat.labels->add(), int(NoError));
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openLabels(frame);
        QVERIFY(list);
        QStringList shownTexts;
        QString xAfter;
        // The outer handler serves the form that Change opens and the inner one the preview that
        // the form's Preview opens. Each is set before the click that opens its window, and the
        // form's steps after the Preview click run once the preview has ended.
        onModals({[&](QWidget *modal) {
            auto *form = qobject_cast<UpdateLabels *>(modal);
            QVERIFY(form);
            typeInto(*form, "LAB:CDTitle", "Gold Typed");
            onModals({[&](QWidget *window) {
                auto *preview = qobject_cast<ReportPreview *>(window);
                QVERIFY(preview);
                QCOMPARE(preview->pageText(), QStringLiteral("Page 1 of 1"));
                auto *note = preview->findChild<QLabel *>("note");
                QVERIFY(note);
                QVERIFY2(note->text().contains("cover.wmf"), qPrintable(note->text()));
                // Either action ends the preview; the row decides whether a job is printed.
                actionNamed(*preview, print ? QStringLiteral("&Print") : QStringLiteral("E&xit"))->trigger();
            }});
            QTest::mouseClick(form->findChild<QPushButton *>("preview"), Qt::LeftButton);
            // Read after the preview has ended, to see the place it left in the form.
            xAfter = form->findChild<QLineEdit *>("LAB:ImagePositionX")->text();
            // Cancelling keeps nothing; the check at the end shows the stored CD title is still
            // blank.
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        }});
        click(*list, "change");
        QCOMPARE(xAfter, QStringLiteral("6,792"));
        QCOMPARE(printer.jobs.size(), print ? 1 : 0);
        if (print)
            QVERIFY(printer.jobs[0].pages.texts(0).contains("Gold Typed"));
        // Cancelled, the form kept nothing.
        QCOMPARE(cat.label("Gold").get("LAB:CDTitle").toString(), QString());
    }

    // The form waits inside its preview: the frame's Exit meanwhile closes nothing until the
    // preview and then the form have ended, and then everything closes.
    void frameExitWaitsForTheLabelPreview()
    {
        Catalogue cat;
        Record &l = cat.labels->buffer();
        l.clear();
        l.set("LAB:LabelID", 1);
        l.set("LAB:LabelDescription", "Gold");
        QCOMPARE(cat.labels->add(), int(NoError));
        MainFrame frame(cat.files);
        frame.show();
        // QPointer becomes null when the list is deleted, so the final check can watch it go
        // without a dangling pointer.
        QPointer<BrowseLabels> list = openLabels(frame);
        QVERIFY(list);
        // Set inside the handler and checked afterwards, because a QVERIFY in the lambda would
        // return only from the lambda.
        bool waited = false;
        onModals({[&](QWidget *modal) {
            auto *form = qobject_cast<UpdateLabels *>(modal);
            QVERIFY(form);
            onModals({[&](QWidget *window) {
                auto *preview = qobject_cast<ReportPreview *>(window);
                QVERIFY(preview);
                // The frame is asked to close while the preview is still open; the next line
                // records that the frame is still visible, the list still alive and one subwindow
                // still open.
                frame.close();
                waited = frame.isVisible() && list && frame.workspace()->subWindowList().size() == 1;
                actionNamed(*preview, QStringLiteral("E&xit"))->trigger();
            }});
            QTest::mouseClick(form->findChild<QPushButton *>("preview"), Qt::LeftButton);
            // The list must survive the preview, because the form is still open over it.
            QVERIFY(list);
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        }});
        click(*list, "change");
        QVERIFY(waited);
        // QTRY_ because the frame's delayed close only completes after the form has ended.
        QTRY_VERIFY(!frame.isVisible());
        QTRY_VERIFY(!list);
    }

    // A memo's lines are kept with CR LF between them, as the compositions write them, and
    // shown again as lines; each break counts two characters of the memo's width. A memo kept
    // before with bare line breaks that CR LF would take past its width stays as it was.
    void memoLinesKeptWithCrLf()
    {
        Catalogue cat;
        Record &l = cat.labels->buffer();
        l.clear();
        l.set("LAB:LabelID", 1);
        l.set("LAB:LabelDescription", "Gold");
        QString older;
        for (int i = 0; i < 600; ++i)
            older += QStringLiteral("yyy\n"); // 2,400 characters; 3,000 with CR LF, past 3,000 with the last
        // The last "end\nend" adds seven characters and one more break: 2,407 characters with 601
        // bare breaks, or 3,008 if each break became CR LF. Converting would take the memo past
        // its width, so the memo must come back unchanged.
        older += QStringLiteral("end\nend");
        l.set("LAB:CDInsideText", older);
        QCOMPARE(cat.labels->add(), int(NoError));
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openLabels(frame);
        QVERIFY(list);
        QString shownAgain, cut;
        onModals({[&](QWidget *modal) {
            auto *form = qobject_cast<UpdateLabels *>(modal);
            QVERIFY(form);
            form->findChild<QPlainTextEdit *>("LAB:CDCoverText")->setPlainText("Side one\nSide two");
            // The flap holds 1024 characters: 1000 letters and 20 breaks do not fit, and are
            // refused whole; 12 breaks do.
            auto *flap = form->findChild<QPlainTextEdit *>("LAB:CassetteFlap");
            // At two characters a break, 1000 + 20 × 2 = 1040 is past 1024, so the whole text is
            // refused and the editor is left empty (checked through cut).
            flap->setPlainText(QString(1000, 'x') + QString(20, '\n'));
            cut = flap->toPlainText();
            // 1000 + 12 × 2 = 1024 fits exactly. The editor shows 1012 characters, and the kept
            // value is 1024 long.
            flap->setPlainText(QString(1000, 'x') + QString(12, '\n'));
            QCOMPARE(flap->toPlainText().size(), 1012);
            // The older memo is shown as it was kept, bare breaks included.
            QCOMPARE(form->findChild<QPlainTextEdit *>("LAB:CDInsideText")->toPlainText(), older);
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
        }});
        click(*list, "change");
        QCOMPARE(cut, QString());
        QCOMPARE(cat.label("Gold").get("LAB:CDCoverText").toString(), QStringLiteral("Side one\r\nSide two"));
        QCOMPARE(cat.label("Gold").get("LAB:CassetteFlap").toString().size(), 1024);
        QCOMPARE(cat.label("Gold").get("LAB:CDInsideText").toString(), older);
        // The form is reopened to check that the kept CR LF comes back as plain lines.
        onModals({[&](QWidget *modal) {
            auto *form = qobject_cast<UpdateLabels *>(modal);
            QVERIFY(form);
            shownAgain = form->findChild<QPlainTextEdit *>("LAB:CDCoverText")->toPlainText();
            QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        }});
        click(*list, "change");
        QCOMPARE(shownAgain, QStringLiteral("Side one\nSide two"));
    }

    // A new CD label through the frame's "&Labels": primed, then typed, chosen and kept.
    void aNewLabel()
    {
        Catalogue cat;
        // Font 1 is what selectRow("Arial") picks in the font list below.
        cat.addFont(1, "Arial");
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openLabels(frame);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Browse Labels"));
        // At its design no heading ("Label Type") or other text is cut short.
        QCOMPARE(cutTexts(*list), QStringList());
        QCOMPARE(list->button("insert")->toolTip(), QStringLiteral("Add a blank label"));
        // With no labels there is nothing to print, so Print starts disabled.
        QVERIFY(!list->button("print")->isEnabled());
        // The handler runs when Insert opens the form, near the end of this test.
        onModals({[&cat](QWidget *modal) {
            auto *form = qobject_cast<UpdateLabels *>(modal);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Adding a Label"));
            // A new form shows the picture place as 3,771 and 8,438, with thousands separators.
            QCOMPARE(form->findChild<QLineEdit *>("LAB:ImagePositionX")->text(), QStringLiteral("3,771"));
            QCOMPARE(form->findChild<QLineEdit *>("LAB:ImagePositionY")->text(), QStringLiteral("8,438"));
            // Cassette at first: its sides, not the CD's covers.
            QVERIFY(form->sheet()->isTabVisible(4));
            QVERIFY(!form->sheet()->isTabVisible(1));
            // Side A's font is side B's too.
            onModals({selectRow("Arial")});
            form->sheet()->setCurrentIndex(4);
            // There is only one contents font field, so picking it on one side shows the same font
            // on side B.
            QTest::mouseClick(form->sheet()->widget(4)->findChild<QPushButton *>("LAB:CassetteContentsFontID"),
                              Qt::LeftButton);
            // Face, size, colour and style all come from addFont's record.
            QCOMPARE(form->findChild<QLabel *>("fontOf:LAB:CassetteContentsB")->text(),
                     QStringLiteral("Arial 12  Colour:  255  Style:  700"));
            // Bold follows from style 700 in that record.
            QCOMPARE(form->findChild<QPlainTextEdit *>("LAB:CassetteContentsB")->font().bold(), true);
            // In the font's colour (255: red).
            QCOMPARE(form->findChild<QPlainTextEdit *>("LAB:CassetteContentsB")->palette().color(QPalette::Text),
                     QColor(255, 0, 0));

            // The second type button chooses CD, and the visible tabs swap.
            form->findChild<QGroupBox *>("LAB:LabelType")->findChildren<QRadioButton *>()[1]->click();
            QVERIFY(form->sheet()->isTabVisible(1));
            QVERIFY(!form->sheet()->isTabVisible(4));
            // The picture-place group stays hidden until a picture is chosen.
            QVERIFY2(!form->findChild<QGroupBox *>("imagePosition")->isVisibleTo(form), "no picture yet");
            cat.person.paths.enqueue("/pictures/not there.jpg");
            QTest::mouseClick(form->findChild<QPushButton *>("selectFile"), Qt::LeftButton);
            QVERIFY(form->findChild<QGroupBox *>("imagePosition")->isVisibleTo(form));
            // The first entry recorded for a dialog is its title.
            QCOMPARE(cat.person.dialogs.back()[0], QStringLiteral("Choose a File"));
            // The first size button is Actual. It hides the size fields, and the label is kept
            // with X 0 and Y "0".
            form->findChild<QGroupBox *>("LAB:ImageSize")->findChildren<QRadioButton *>()[0]->click();
            QVERIFY(!form->findChild<QLineEdit *>("LAB:ImageSizeX")->isVisibleTo(form));
            typeInto(*form, "LAB:LabelDescription", "Gold");
            typeInto(*form, "LAB:CDSpine", "ABBA - Gold");
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
        }});
        // Insert opens the form, and the handler set up above runs inside this click.
        QTest::mouseClick(list->button("insert"), Qt::LeftButton);
        const Record label = cat.label("Gold");
        QCOMPARE(label.get("LAB:LabelType").toString(), QStringLiteral("CD"));
        QCOMPARE(label.get("LAB:CDSpine").toString(), QStringLiteral("ABBA - Gold"));
        QCOMPARE(label.get("LAB:CassetteContentsFontID").toLongLong(), qint64(1));
        QCOMPARE(label.get("LAB:ImageName").toString(), QStringLiteral("/pictures/not there.jpg"));
        QCOMPARE(label.get("LAB:ImageSize").toString(), QStringLiteral("Actual"));
        QCOMPARE(label.get("LAB:ImageSizeX").toLongLong(), qint64(0));
        QCOMPARE(label.get("LAB:ImageSizeY").toString(), QStringLiteral("0"));
        // The X place stays at the form's primed 3771, since nothing here moves the picture.
        QCOMPARE(label.get("LAB:ImagePositionX").toLongLong(), qint64(3771));
        // The list now shows just the new label.
        QCOMPARE(columnTexts(*list->listBox(), 0), QStringList{"Gold"});
    }

    // A copied CD label starts as a Cassette with a blank description and a thumbnail picture,
    // keeping everything else of the label copied.
    void aCopiedLabel()
    {
        Catalogue cat;
        Record &l = cat.labels->buffer();
        l.clear();
        l.set("LAB:LabelID", 1);
        l.set("LAB:LabelDescription", "Original");
        l.set("LAB:LabelType", "CD");
        l.set("LAB:CDSpine", "Spine text");
        l.set("LAB:CDSpineFontID", 4);
        l.set("LAB:CDSpineJustification", "Right");
        l.set("LAB:ImageName", "/pictures/a.png");
        l.set("LAB:ImagePositionX", 500);
        l.set("LAB:ImageSize", "Other");
        l.set("LAB:ImageSizeX", 2000);
        l.set("LAB:ImageSizeY", "1500");
        QCOMPARE(cat.labels->add(), int(NoError));
        // Opened directly rather than through the frame; start() must succeed before Copy is
        // clicked.
        BrowseLabels list(cat.files);
        QVERIFY(list.start());
        onModals({[](QWidget *modal) {
            auto *form = qobject_cast<UpdateLabels *>(modal);
            QVERIFY(form);
            // A font that no longer exists is the default font.
            QCOMPARE(form->findChild<QLabel *>("fontOf:LAB:CDInsideText")->text(), QStringLiteral("Default Font"));
            // A copy starts with a blank description, so one is typed both to keep it and to find
            // it with label().
            typeInto(*form, "LAB:LabelDescription", "Copy");
            QTest::mouseClick(form->okButton(), Qt::LeftButton);
        }});
        QTest::mouseClick(list.button("copy"), Qt::LeftButton);
        const Record copy = cat.label("Copy");
        // Whatever the original held (CD, Other, 2000 by 1500), the copy gets Cassette and a 1000
        // by "1000" thumbnail.
        QCOMPARE(copy.get("LAB:LabelType").toString(), QStringLiteral("Cassette"));
        QCOMPARE(copy.get("LAB:ImageSize").toString(), QStringLiteral("Thumbnail"));
        QCOMPARE(copy.get("LAB:ImageSizeX").toLongLong(), qint64(1000));
        QCOMPARE(copy.get("LAB:ImageSizeY").toString(), QStringLiteral("1000"));
        // Fields outside the type and size are carried over as they were.
        QCOMPARE(copy.get("LAB:CDSpine").toString(), QStringLiteral("Spine text"));
        QCOMPARE(copy.get("LAB:CDSpineFontID").toLongLong(), qint64(4));
        QCOMPARE(copy.get("LAB:CDSpineJustification").toString(), QStringLiteral("Right"));
        QCOMPARE(copy.get("LAB:ImageName").toString(), QStringLiteral("/pictures/a.png"));
        QCOMPARE(copy.get("LAB:ImagePositionX").toLongLong(), qint64(500));
        // The copy is stored under an ID of its own.
        QVERIFY(copy.get("LAB:LabelID").toLongLong() != 1);
    }

    // Adding a favourite goes to "Choose Font": cancelling adds nothing, confirming adds it; the
    // same font again is refused and the form stays open.
    void favouriteFonts()
    {
        Catalogue cat;
        SelectFont list(cat.files);
        QVERIFY(list.start());
        QCOMPARE(list.windowTitle(), QStringLiteral("Favorite Fonts"));
        // With no font queued, Choose Font ends without a choice, and the file stays empty.
        QTest::mouseClick(list.button("insert"), Qt::LeftButton);
        QCOMPARE(cat.person.fontDialogs, QStringList{"Choose Font"});
        QCOMPARE(cat.fonts->records(), qint64(0));

        cat.person.fonts.enqueue({"Courier New", 11, 700, true, false, false, 0});
        QTest::mouseClick(list.button("insert"), Qt::LeftButton);
        // Column 0 shows the face.
        QCOMPARE(columnTexts(*list.listBox(), 0), QStringList{"Courier New"});
        QCOMPARE(columnTexts(*list.listBox(), 3), QStringList{"1700"});

        // Changing opens the dialog preloaded with the font as stored.
        cat.person.fonts.enqueue({"Courier New", 12, 700, true, false, false, 0});
        QTest::mouseClick(list.button("change"), Qt::LeftButton);
        const FontChoice shown = cat.person.shownFonts.back();
        QCOMPARE(shown.face, QStringLiteral("Courier New"));
        QCOMPARE(shown.pointSize, 11);
        QVERIFY(shown.italic);
        // Column 1 now shows the size chosen in the dialog.
        QCOMPARE(columnTexts(*list.listBox(), 1), QStringList{"12"});

        // The same font as the one stored, offered again through Insert.
        cat.person.fonts.enqueue({"Courier New", 12, 700, true, false, false, 0});
        bool refused = false;
        // Refusing a duplicate keeps the font form open, so the handler sees an UpdateFonts and
        // cancels it itself.
        onModals({[&refused](QWidget *modal) {
            auto *form = qobject_cast<UpdateFonts *>(modal);
            refused = form != nullptr;
            if (form)
                QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        }});
        QTest::mouseClick(list.button("insert"), Qt::LeftButton);
        QVERIFY2(refused, "the same favourite twice keeps its form open");
        // The refusal is reported as a duplicate key error, and the file still holds a single
        // font.
        QCOMPARE(cat.person.shown.back().title, QStringLiteral("Duplicate Key Error"));
        QCOMPARE(cat.fonts->records(), qint64(1));
    }

    // The wizard on an album (as the album lists call it): the label composed at once, the pages
    // of a CD walked to the back cover, Finish stores it and the list shows it.
    void theWizardOnAnAlbum()
    {
        Catalogue cat;
        DataFile &albums = cat.files.use(FileId::Album);
        DataFile &songs = cat.files.use(FileId::Cantorix);
        albums.buffer().clear();
        albums.buffer().set("ALB:AlbumID", 5);
        albums.buffer().set("ALB:Album", "Arrival");
        albums.buffer().set("ALB:Artist", "ABBA");
        QCOMPARE(albums.add(), int(NoError));
        const char *titles[] = {"When I Kissed the Teacher", "Dancing Queen"};
        for (int t = 1; t <= 2; ++t) {
            songs.buffer().clear();
            songs.buffer().set("MUS:ID", t);
            songs.buffer().set("MUS:AlbumID", 5);
            songs.buffer().set("MUS:Side", 1);
            songs.buffer().set("MUS:TrackNumber", t);
            songs.buffer().set("MUS:Title", titles[t - 1]);
            songs.buffer().set("MUS:Artist", "ABBA");
            // t = 1 stores 18101 and t = 2 stores 18201, which page 3 shows as (3:01) and (3:02).
            songs.buffer().set("MUS:Time", (180 + t) * 100 + 1);
            QCOMPARE(songs.add(), int(NoError));
        }
        // The album buffer still holds Arrival (5), the last album added. FromAlbum composes the
        // label in prepare(), which is why "Processing Complete" has been shown before any page is
        // seen.
        LabelWizard wizard(cat.files, nullptr, LabelWizard::Start::FromAlbum);
        QVERIFY(wizard.prepare());
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Add Label Wizard"));
        QCOMPARE(cat.person.shown.back().title, QStringLiteral("Processing Complete"));
        QCOMPARE(wizard.page(), 1);
        QVERIFY(!wizard.backButton()->isEnabled());
        // OK stays hidden until the last page of the chosen type.
        QVERIFY(!wizard.okButton()->isVisibleTo(&wizard));
        // The wizard has no picture-place field, unlike the form.
        QCOMPARE(wizard.findChild<QLineEdit *>("LAB:ImagePositionX"), nullptr);
        // CD is chosen before Next, so the CD pages 2, 3 and 4 follow.
        wizard.findChild<QGroupBox *>("LAB:LabelType")->findChildren<QRadioButton *>()[1]->click();
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QCOMPARE(wizard.page(), 2);
        // The spine is the album followed by the artist.
        QCOMPARE(wizard.findChild<QLineEdit *>("LAB:CDSpine")->text(), QStringLiteral("Arrival - ABBA"));
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QCOMPARE(wizard.page(), 3);
        QCOMPARE(wizard.findChild<QPlainTextEdit *>("LAB:CDInsideText")->toPlainText(),
                 QStringLiteral("  1. When I Kissed the Teacher (3:01)\n  2. Dancing Queen (3:02)"));
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QCOMPARE(wizard.page(), 4);
        QVERIFY(wizard.okButton()->isVisibleTo(&wizard));
        // On the last page Next is disabled and OK is shown.
        QVERIFY(!wizard.nextButton()->isEnabled());
        QTest::mouseClick(wizard.okButton(), Qt::LeftButton);
        cat.files.release(FileId::Cantorix);
        cat.files.release(FileId::Album);
        // The description is the composed spine, which is how label() finds the record.
        const Record label = cat.label("Arrival - ABBA");
        QCOMPARE(label.get("LAB:LabelType").toString(), QStringLiteral("CD"));
        QCOMPARE(label.get("LAB:AlbumID").toLongLong(), qint64(5));
        // The wizard's primed place is 6792, 8052, not the form's 3771, 8438.
        QCOMPARE(label.get("LAB:ImagePositionX").toLongLong(), qint64(6792));
        QCOMPARE(label.get("LAB:ImagePositionY").toLongLong(), qint64(8052));
        QVERIFY(label.get("LAB:CDInsideText").toString().contains("Dancing Queen (3:02)"));
        BrowseLabels list(cat.files);
        QVERIFY(list.start());
        QCOMPARE(columnTexts(*list.listBox(), 0), QStringList{"Arrival - ABBA"});
    }

    // "Create Label..." in the album list's popup runs the wizard on the highlighted album.
    void createLabelFromTheAlbumList()
    {
        Catalogue cat;
        DataFile &albums = cat.files.use(FileId::Album);
        albums.buffer().clear();
        albums.buffer().set("ALB:AlbumID", 3);
        albums.buffer().set("ALB:Album", "Gold");
        albums.buffer().set("ALB:Artist", "ABBA");
        QCOMPARE(albums.add(), int(NoError));
        // Released before the list opens; the list makes its own use of the file.
        cat.files.release(FileId::Album);
        BrowseAlbums list(cat.files);
        QVERIFY(list.start());
        // The menu is owned here and deleted when the test returns.
        const std::unique_ptr<QMenu> menu = list.popupMenu();
        QAction *create = nullptr;
        // If several actions carry the text, the last one is kept.
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("Create Label..."))
                create = a;
        QVERIFY(create && create->isEnabled());
        QString spine;
        // The handler reads the spine composed from the highlighted album and finishes at once.
        onModals({[&spine](QWidget *modal) {
            auto *wizard = qobject_cast<LabelWizard *>(modal);
            QVERIFY(wizard);
            spine = wizard->findChild<QLineEdit *>("LAB:CDSpine")->text();
            QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
        }});
        create->trigger();
        QCOMPARE(spine, QStringLiteral("Gold - ABBA"));
        // The label is tied to the album's ID, 3.
        QCOMPARE(cat.label("Gold - ABBA").get("LAB:AlbumID").toLongLong(), qint64(3));
    }

    // A cassette label skips the CD's pages: General, Side A, Side B, and back again.
    void theWizardsCassettePages()
    {
        Catalogue cat;
        // The request is set before the wizard is built, as Add's would be.
        formRequest() = Request::Insert;
        LabelWizard wizard(cat.files);
        QVERIFY(wizard.prepare());
        // A new label is a Cassette, so page 2 leads straight to page 5, skipping the CD's pages 3
        // and 4.
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QCOMPARE(wizard.page(), 5);
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
        QCOMPARE(wizard.page(), 6);
        QVERIFY(wizard.okButton()->isVisibleTo(&wizard));
        // Back retraces the same pages: 6, then 5, then 2, then 1.
        QTest::mouseClick(wizard.backButton(), Qt::LeftButton);
        QTest::mouseClick(wizard.backButton(), Qt::LeftButton);
        QCOMPARE(wizard.page(), 2);
        QTest::mouseClick(wizard.backButton(), Qt::LeftButton);
        QCOMPARE(wizard.page(), 1);
        QVERIFY(!wizard.backButton()->isEnabled());
    }

    // Browse Labels' Wizard, with a label read whose every part is filled: the wizard's label
    // starts cleared, as Add's does, and stores nothing of the label read.
    void theListsWizardStartsCleared()
    {
        Catalogue cat;
        cat.addFont(1, "Arial");
        Record &full = cat.labels->buffer();
        full.clear();
        // Every text field reads "Full " plus the field's name and every number is 1, so anything
        // the wizard took from this label would show in expectOnlyPrimed.
        for (int f = 0; f < int(full.def().fields.size()); ++f) {
            if (full.def().fields[size_t(f)].isText())
                full.setText(f, QStringLiteral("Full ") + full.def().fields[size_t(f)].name);
            else
                full.setNumber(f, 1);
        }
        // The type, place and size are then given values of their own kind instead of the blanket
        // text.
        full.set("LAB:LabelType", "CD");
        full.set("LAB:ImagePositionX", 500);
        full.set("LAB:ImagePositionY", 600);
        full.set("LAB:ImageSize", "Other");
        QCOMPARE(cat.labels->add(), int(NoError));
        MainFrame frame(cat.files);
        frame.show();
        auto *list = openLabels(frame);
        QVERIFY(list);
        // The field's name in the definition carries no "LAB:" prefix, so the description reads
        // "Full LabelDescription".
        highlight(*list, "Full LabelDescription", 0);
        // The full label is read into the buffer, so a wizard that reused the buffer would show
        // it.
        QVERIFY(list->readHighlighted());
        onModals({[](QWidget *modal) {
            auto *wizard = qobject_cast<LabelWizard *>(modal);
            QVERIFY(wizard);
            expectBlankPages(*wizard);
            typeInto(*wizard, "LAB:LabelDescription", "New");
            QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
        }});
        QTest::mouseClick(list->button("wizard"), Qt::LeftButton);
        expectOnlyPrimed(cat.label("New"), {{"LAB:LabelDescription", "New"}});
        // Two records: the full label and the new one.
        QCOMPARE(cat.labels->records(), qint64(2));
    }

    // "Create Label..." twice in one album list: the second label, from an album without songs,
    // has none of the first one's type, font, track lists or picture.
    void createLabelTwiceStartsCleared()
    {
        Catalogue cat;
        cat.addFont(1, "Arial");
        addAlbums(cat.files);
        MainFrame frame(cat.files);
        frame.show();
        frame.action("&Browse", "&Albums")->trigger();
        auto *list = child<BrowseAlbums>(frame);
        QVERIFY(list);
        // Highlights the album by its title in column 1, opens the popup and runs Create Label.
        // The steps run inside the wizard, and the handler then clicks OK. shown fails the test if
        // no wizard came up.
        const auto createLabel = [list](const QString &album, std::function<void(LabelWizard &)> steps) {
            highlight(*list, album, 1);
            const std::unique_ptr<QMenu> menu = list->popupMenu();
            QAction *create = actionNamed(*menu, QStringLiteral("Create Label..."));
            QVERIFY(create);
            bool shown = false;
            onModals({[&shown, steps](QWidget *modal) {
                auto *wizard = qobject_cast<LabelWizard *>(modal);
                QVERIFY(wizard);
                shown = true;
                steps(*wizard);
                QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
            }});
            create->trigger();
            QVERIFY(shown);
        };
        // The first label is made a CD and is given Arial as the font of its inside text.
        createLabel("Arrival", [](LabelWizard &wizard) {
            wizard.findChild<QGroupBox *>("LAB:LabelType")->findChildren<QRadioButton *>()[1]->click();
            onModals({selectRow("Arial")});
            QTest::mouseClick(wizard.findChild<QPushButton *>("LAB:CDInsideTextFontID"), Qt::LeftButton);
        });
        const Record first = cat.label("Arrival - ABBA");
        QCOMPARE(first.get("LAB:CDInsideTextFontID").toLongLong(), qint64(1));
        // The first label takes Arrival's picture and track list, which the second must not.
        QCOMPARE(first.get("LAB:ImageName").toString(), QStringLiteral("/pictures/arrival.jpg"));
        QVERIFY(first.get("LAB:CassetteContentsA").toString().contains("Dancing Queen"));

        // Gold has no songs or picture, so its wizard must show an empty inside text and the
        // default font.
        createLabel("Gold", [](LabelWizard &wizard) {
            QCOMPARE(wizard.findChild<QLineEdit *>("LAB:CDSpine")->text(), QStringLiteral("Gold - ABBA"));
            QVERIFY(wizard.findChild<QPlainTextEdit *>("LAB:CDInsideText")->toPlainText().isEmpty());
            QCOMPARE(wizard.findChild<QLabel *>("fontOf:LAB:CDInsideText")->text(), QStringLiteral("Default Font"));
        });
        // Only the composed titles and the album's ID may differ from a newly primed label; the
        // cassette title and flap hold the album and artist on two lines.
        expectOnlyPrimed(cat.label("Gold - ABBA"),
                         {{"LAB:LabelDescription", "Gold - ABBA"},
                          {"LAB:CDSpine", "Gold - ABBA"},
                          {"LAB:CDTitle", "Gold - ABBA"},
                          {"LAB:CassetteTitle", "Gold\r\nABBA"},
                          {"LAB:CassetteFlap", "Gold\r\nABBA"},
                          {"LAB:AlbumID", 3}});
    }

    // "Add Label" (Ctrl+Shift+L) starts with no album: left as it opened, Cancel asks nothing
    // and stores nothing.
    void addLabelCancelledUntouched()
    {
        Catalogue cat;
        MainFrame frame(cat.files);
        frame.show();
        // The frame is made active and waited for, so the key shortcut reaches it.
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        auto *wizard = child<LabelWizard>(frame);
        QVERIFY(wizard);
        expectBlankPages(*wizard);
        QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
        // Nothing was asked: shown is still empty after Cancel.
        QCOMPARE(cat.person.shown.size(), 0);
        QVERIFY(!wizard->isVisible());
        QCOMPARE(cat.labels->records(), qint64(0));
    }

    // "Add Label" composes only from the album the person picks.
    void addLabelComposesThePickedAlbum()
    {
        Catalogue cat;
        addAlbums(cat.files);
        MainFrame frame(cat.files);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        auto *wizard = child<LabelWizard>(frame);
        QVERIFY(wizard);
        expectBlankPages(*wizard);
        // Opening the wizard with no album composes nothing, so no message has been shown yet.
        QCOMPARE(cat.person.shown.size(), 0);
        onModals({[](QWidget *modal) {
            auto *albums = qobject_cast<SelectAlbum *>(modal);
            QVERIFY(albums);
            highlight(*albums, "Arrival", 1);
            QTest::mouseClick(albums->button("select"), Qt::LeftButton);
        }});
        // This button opens the album list that the handler answers, picking Arrival.
        QTest::mouseClick(wizard->findChild<QPushButton *>("selectAlbum"), Qt::LeftButton);
        // Composing from the picked album shows exactly one message.
        QCOMPARE(cat.person.shown.size(), 1);
        QCOMPARE(cat.person.shown.back().title, QStringLiteral("Processing Complete"));
        QCOMPARE(wizard->findChild<QLineEdit *>("LAB:LabelDescription")->text(), QStringLiteral("Arrival - ABBA"));
        QTest::mouseClick(wizard->okButton(), Qt::LeftButton);
        const Record label = cat.label("Arrival - ABBA");
        QCOMPARE(label.get("LAB:AlbumID").toLongLong(), qint64(5));
        // The lines are split on an optional CR so either line ending passes. These songs have no
        // time set, so no time is shown after the titles.
        QCOMPARE(label.get("LAB:CDInsideText").toString().split(QRegularExpression("\r?\n")),
                 (QStringList{"  1. When I Kissed the Teacher", "  2. Dancing Queen"}));
        QCOMPARE(cat.labels->records(), qint64(1));
    }

    // A letter typed in the list goes to the first face beginning with it, in either case.
    void aLetterFindsAFace()
    {
        Catalogue cat;
        cat.addFont(1, "Arial");
        // Stored in lower case, so the letter must match regardless of case.
        cat.addFont(2, "courier");
        cat.addFont(3, "Tahoma");
        SelectFont list(cat.files);
        QVERIFY(list.start());
        // A shifted C reaches the lower-case "courier", not "Arial" or "Tahoma".
        QTest::keyClick(list.listBox(), Qt::Key_C, Qt::ShiftModifier);
        QCOMPARE(list.listBox()->currentItem()->text(0), QStringLiteral("courier"));
    }

    // Freeform: the colour dialog on the colour's number.
    void freeformColour()
    {
        Catalogue cat;
        cat.addFont(1, "Arial");
        // Font 1 is read into the buffer because the Change form works on the record there.
        cat.fonts->buffer().set("FON:FontID", 1);
        QCOMPARE(cat.fonts->get(cat.fonts->def().keyIndex("FON:KeyFontID")), int(NoError));
        // The number the colour dialog returns.
        cat.person.colours.enqueue(65280);
        formRequest() = Request::Change;
        UpdateFontFreeform form(cat.files);
        QVERIFY(form.prepare());
        QCOMPARE(form.windowTitle(), QStringLiteral("Update Font Information (Freeform)"));
        QTest::mouseClick(form.findChild<QPushButton *>("chooseColour"), Qt::LeftButton);
        // The dialog's title carries the colour stored before the change, 255.
        QCOMPARE(cat.person.colourDialogs, QStringList{"Select Color 255"});
        // The chosen number is written back into the colour field as plain digits.
        QCOMPARE(form.findChild<QLineEdit *>("FON:Colour")->text(), QStringLiteral("65280"));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included here; QTEST_MAIN
// makes the application and runs the slots.
QTEST_MAIN(TestLabelWindows)
#include "tst_label_windows.moc"
