// Auto-completion of artist names on a bare entry field.
#include "catalogue/autocomplete.h"
#include "data/datafile.h"
#include "data/result.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

// Seeds four artist defaults into a temporary file set, then shows a window with two entry fields,
// the first one completed from those defaults.
struct Window {
    explicit Window(bool mustMatch) : files(dir.path())
    {
        DataFile &artists = files.use(FileId::Artists);
        // Two names share the prefix "Queen", and one has a comma and a space, so the tests see a
        // prefix match, a longer match and punctuation.
        for (const char *name : {"Beatles, The", "Björk", "Queen", "Queensrÿche"}) {
            artists.buffer().clear();
            artists.buffer().set("Artist", name);
            artists.add();
        }
        // The artists file is released once seeded; the defaults helper below uses and releases it
        // again for each read.
        files.release(FileId::Artists);
        auto *layout = new QVBoxLayout(&widget);
        field = new QLineEdit(&widget);
        other = new QLineEdit(&widget);
        layout->addWidget(field);
        layout->addWidget(other);
        completer = new ArtistCompleter(files, *field, mustMatch);
        // As a form runs the rule when the person goes on to another of its fields.
        QObject::connect(field, &QLineEdit::editingFinished, field, [this] {
            // The 4 is the category an added default gets, as the "Zappa=4" data row expects; when
            // leaving is refused, focus goes back to the field.
            if (!completer->mayLeave(4))
                field->setFocus();
        });
        widget.show();
        widget.activateWindow();
        // Key clicks and focus moves need the window to be active, or they may not reach the
        // field.
        QVERIFY(QTest::qWaitForWindowActive(&widget));
        field->setFocus();
    }
    QTemporaryDir dir;
    FileSet files;
    QWidget widget;
    QLineEdit *field, *other;
    ArtistCompleter *completer;
};

// The artist defaults: "name=category", in name order.
QStringList defaults(FileSet &files)
{
    QStringList out;
    DataFile &artists = files.use(FileId::Artists);
    artists.buffer().clear();
    // With the buffer cleared, setting this key positions the walk before its first record.
    artists.set(artists.def().keyIndex("ART:K_ARTIST"));
    while (artists.next() == NoError)
        out << artists.buffer().get("ART:Artist").toString() + '=' + artists.buffer().get("ART:CategoryID").toString();
    // Released each time, so the use count this helper adds is back to what it was when it
    // returns.
    files.release(FileId::Artists);
    return out;
}

} // namespace

// Each slot builds its own window and file set, so no test depends on another's defaults.
class TestAutoComplete : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void completesAndSelectsTheRest();
    void aMissStopsUntilAnArrowKey();
    void patternsMatch();
    void mustMatchClearsAnUnknownName_data();
    void mustMatchClearsAnUnknownName();
};

// Worked: "bea" fills in "Beatles, The" with the untyped "tles, The" selected; typing "t" replaces
// that selection and the fill-in repeats, leaving "les, The" selected.
void TestAutoComplete::completesAndSelectsTheRest()
{
    ScriptedInteraction person;
    Window w(false);
    QTest::keyClicks(w.field, "bea");
    QCOMPARE(w.field->text(), QString("Beatles, The"));
    QCOMPARE(w.field->selectedText(), QString("tles, The"));
    QCOMPARE(w.field->cursorPosition(), 3);
    QTest::keyClicks(w.field, "t");
    QCOMPARE(w.field->text(), QString("Beatles, The"));
    QCOMPARE(w.field->selectedText(), QString("les, The"));
}

// After a keystroke with no match, completion stays off until an arrow key; typing alone does not
// bring it back.
void TestAutoComplete::aMissStopsUntilAnArrowKey()
{
    ScriptedInteraction person;
    Window w(false);
    QTest::keyClicks(w.field, "beax");
    QCOMPARE(w.field->text(), QString("beax")); // what was typed, not the completion's capitals
    QCOMPARE(w.field->cursorPosition(), 4);
    QVERIFY(!w.field->hasSelectedText());
    QTest::keyClick(w.field, Qt::Key_Backspace);
    QCOMPARE(w.field->text(), QString("bea")); // no completion after the miss
    QTest::keyClick(w.field, Qt::Key_Left);            // re-arms
    // End puts the cursor after the text again so the next key appends.
    QTest::keyClick(w.field, Qt::Key_End);
    QTest::keyClicks(w.field, "t");
    QCOMPARE(w.field->text(), QString("Beatles, The"));
}

// Matching ignores case and reads "*" and "?" as wildcards; the result is the stored name with its
// own capitals, or empty when nothing fits.
void TestAutoComplete::patternsMatch()
{
    ScriptedInteraction person;
    Window w(false);
    // Both "Queen" and "Queensrÿche" begin with "queen"; the shorter one is returned.
    QCOMPARE(completeArtist(w.files, "queen"), QString("Queen"));
    QCOMPARE(completeArtist(w.files, "Queens"), QString("Queensrÿche"));
    QCOMPARE(completeArtist(w.files, "bea*the"), QString("Beatles, The")); // read as a pattern
    QCOMPARE(completeArtist(w.files, "Qu?en"), QString("Queen"));
    QCOMPARE(completeArtist(w.files, "Q?x"), QString()); // the next default, Queen, does not match it
    QCOMPARE(completeArtist(w.files, "Zappa"), QString());
    // An empty pattern completes to nothing.
    QCOMPARE(completeArtist(w.files, ""), QString());
}

// One row for each way a name can be left in the field; answer 0 means the test expects no
// question at all.
void TestAutoComplete::mustMatchClearsAnUnknownName_data()
{
    QTest::addColumn<bool>("mustMatch");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byThePerson");
    QTest::addColumn<int>("answer"); // to "Add this artist to the artist defaults?"; 0: not asked
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("added"); // the new default, with the category the window gives
    QTest::newRow("must match, unknown, not added") << true << "Zappa" << true << int(No) << "" << "";
    QTest::newRow("must match, unknown, added") << true << "Zappa" << true << int(Yes) << "Zappa" << "Zappa=4";
    QTest::newRow("must match, known") << true << "queen" << true << 0 << "Queen" << "";
    QTest::newRow("free, unknown") << false << "Zappa" << true << 0 << "Zappa" << "";
    // A name the album record or a CDDB look-up put into the field is not the person's typing.
    QTest::newRow("must match, unknown, put there") << true << "Zappa" << false << 0 << "Zappa" << "";
}

void TestAutoComplete::mustMatchClearsAnUnknownName()
{
    QFETCH(bool, mustMatch);
    QFETCH(QString, typed);
    QFETCH(bool, byThePerson);
    QFETCH(int, answer);
    QFETCH(QString, kept);
    QFETCH(QString, added);
    ScriptedInteraction person;
    // The answer is queued before the window exists so it is ready for the one question the rule
    // may ask.
    if (answer != 0)
        person.answer({Button(answer)});
    Window w(mustMatch);
    const QStringList before = defaults(w.files);
    if (byThePerson) {
        QTest::keyClicks(w.field, typed);
    } else {
        w.field->setText(typed);
        // setModified(false) makes the field look untouched by typing, which is what the "put
        // there" row relies on.
        w.field->setModified(false);
        w.field->setFocus();
    }
    // End drops any selection left by a completion before focus moves on.
    QTest::keyClick(w.field, Qt::Key_End);
    // Moving focus to the other field ends editing, which runs the rule connected in the fixture.
    w.other->setFocus();
    QCOMPARE(w.field->text(), kept);
    // Focus stays in the field only when a name had to match and was cleared.
    QCOMPARE(w.field->hasFocus(), mustMatch && kept.isEmpty());
    if (answer == 0) {
        QVERIFY(person.shown.isEmpty());
    } else {
        QCOMPARE(person.shown.size(), 1);
        QCOMPARE(person.shown[0].text, QString("\"Zappa\" is not among the artist defaults.  Add this artist to the "
                                               "artist defaults?"));
        // Yes is the button the question offers as its default.
        QCOMPARE(person.shown[0].defaultButton, Yes);
    }
    QStringList expected = before;
    // The new default, if any, is expected after every default that was there before.
    if (!added.isEmpty())
        expected.append(added); // last in name order
    QCOMPARE(defaults(w.files), expected);
    // Leaving again with the name kept asks nothing more.
    w.field->setFocus();
    w.other->setFocus();
    QCOMPARE(person.shown.size(), answer == 0 ? 0 : 1);
}

QTEST_MAIN(TestAutoComplete)
#include "tst_autocomplete.moc"
