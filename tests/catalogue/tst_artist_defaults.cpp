// The batch process engine, told on building the artist defaults.
#include "catalogue/artistdefaults.h"
#include "data/datafile.h"
#include "data/transaction.h"
#include "scriptedinteraction.h"
#include "session/fileset.h"
#include "ui/processwindow.h"

#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace crx;
using namespace crx::test;

namespace {

struct Catalogue {
    // The directory is declared before the file set, so it already exists when files(dir.path())
    // runs, and it is removed only after the file set is gone.
    Catalogue() : files(dir.path())
    {
        // Both files stay in use for the fixture's lifetime; each use here is paired with a
        // release in the destructor.
        songs = &files.use(FileId::Cantorix);
        artists = &files.use(FileId::Artists);
    }
    ~Catalogue()
    {
        files.release(FileId::Cantorix);
        files.release(FileId::Artists);
    }
    void add(int id, const QString &artist, const QString &title, int category)
    {
        // Clearing first keeps fields of the previous song out of the next record.
        songs->buffer().clear();
        songs->buffer().set("ID", id);
        songs->buffer().set("Artist", artist);
        songs->buffer().set("Title", title);
        songs->buffer().set("CategoryID", category);
        songs->add();
    }
    // Reads the artists file from its start to the first non-NoError result and gives each record
    // as "artist category", in the order the file returns them.
    QStringList defaults()
    {
        QStringList out;
        artists->setToStart(-1);
        while (artists->next() == NoError)
            out << artists->buffer().get("Artist").toString() + " " + artists->buffer().get("CategoryID").toString();
        return out;
    }
    QTemporaryDir dir;
    FileSet files;
    DataFile *songs, *artists;
};

} // namespace

class TestArtistDefaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachArtistGetsTheCategoryOfTheFirstSong();
    void emptySongFileEndsAtOnce();
    void cancelKeepsWhatWasAdded();
    void percentCountsUpToCompleted();
    void linesAreCountedByBytes();
    void aLineFileThatCannotBeOpened();
    void aFilterThatCannotBeOpenedEndsThePass();
    void aReadErrorEndsThePassUnfinished();
};

// Three named artists and one blank name: the blank one gets no default, and ABBA, with two songs,
// takes the category of only one of them.
void TestArtistDefaults::eachArtistGetsTheCategoryOfTheFirstSong()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.add(1, "ABBA", "Waterloo", 2);
    cat.add(2, "ABBA", "Chiquitita", 5);
    cat.add(3, "Queen", "Innuendo", 2);
    cat.add(4, "", "Untitled", 1);
    QCOMPARE(buildArtistDefaults(cat.files), Response::Completed);
    QCOMPARE(cat.defaults(), QStringList({"ABBA 5", "Queen 2"})); // Chiquitita comes first by title
}

// With no songs to read the build reports Cancelled rather than Completed, writes nothing and
// shows no message.
void TestArtistDefaults::emptySongFileEndsAtOnce()
{
    ScriptedInteraction person;
    Catalogue cat;
    QCOMPARE(buildArtistDefaults(cat.files), Response::Cancelled);
    QVERIFY(cat.defaults().isEmpty());
    QVERIFY(person.shown.isEmpty());
}

// Zero-padded names ("Artist 001" to "Artist 100") keep the artists distinct, so each song handled
// adds exactly one default.
void TestArtistDefaults::cancelKeepsWhatWasAdded()
{
    ScriptedInteraction person;
    Catalogue cat;
    for (int i = 1; i <= 100; ++i)
        cat.add(i, QStringLiteral("Artist %1").arg(i, 3, 10, QChar('0')), "Song", 1);
    const auto process = artistDefaultsProcess(cat.files);
    process->setTimeSlice(0); // a tick of one cycle
    QVERIFY(process->start());
    QVERIFY(process->tick());
    process->cancel();
    QCOMPARE(process->response(), Response::Cancelled);
    // The one cycle handled 25 songs, and cancelling does not take their defaults back out.
    QCOMPARE(cat.defaults().size(), 25);
    // After a cancel, tick returns false, so a loop driving the process stops.
    QVERIFY(!process->tick());
}

// Progress is seen twice: through the callback on a bare process, then through a process window.
void TestArtistDefaults::percentCountsUpToCompleted()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.songs->stream();
    // i % 300 gives artists "Artist 0" to "Artist 299", so 1000 songs yield 300 distinct defaults.
    for (int i = 1; i <= 1000; ++i)
        cat.add(i, QStringLiteral("Artist %1").arg(i % 300), "Song", 1);
    // The adds are flushed before any process reads the songs file.
    cat.songs->flush();
    {
        const auto process = artistDefaultsProcess(cat.files);
        QSet<int> shown;
        process->onProgress([&](int percent) { shown.insert(percent); });
        QVERIFY(process->start());
        while (process->tick()) {
        }
        // The callback saw 100 distinct percent values on the way to completion.
        QCOMPARE(shown.size(), 100);
        QCOMPARE(process->response(), Response::Completed);
    }
    // The window ends on "Process Completed".
    const auto process = artistDefaultsProcess(cat.files);
    // The text passed to the window is not its title: the title reads "Processing Records", and
    // the percent line starts at "0% Completed".
    ProcessWindow window(*process, "Creating Artist Database");
    QCOMPARE(window.windowTitle(), QString("Processing Records"));
    QCOMPARE(window.percentText()->text(), QString("0% Completed"));
    QCOMPARE(window.run(), Response::Completed);
    QCOMPARE(window.percentText()->text(), QString("Process Completed"));
    // After two full passes over the same songs there are still 300 defaults, so the second pass
    // added no duplicates.
    QCOMPARE(cat.defaults().size(), 300);
}

// A process over a text file hands each line to the callback; its cycles and progress follow the
// file's bytes, not its line count.
void TestArtistDefaults::linesAreCountedByBytes()
{
    ScriptedInteraction person;
    QTemporaryDir dir;
    FileSet files(dir.path());
    const QString path = dir.filePath("lines.csv");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    for (int i = 0; i < 500; ++i)
        out.write(QStringLiteral("line %1,Björk\n").arg(i, 3, 10, QChar('0')).toUtf8()); // 16 bytes a line
    out.close();
    QStringList seen;
    BatchProcess process(files, path, [&](const QString &line) {
        seen << line;
        return BatchProcess::Work::Done;
    });
    process.setTimeSlice(0);
    QList<int> shown;
    process.onProgress([&](int percent) { shown << percent; });
    QVERIFY(process.start());
    QVERIFY(process.tick());
    // Worked: 62 lines end at byte 992, short of 1000, and the 63rd ends at byte 1008, so the
    // cycle stops after it.
    QCOMPARE(seen.size(), 63); // 1000 bytes a cycle: the 63rd line reaches the 1000th byte
    // The line arrives without its newline and decoded from UTF-8.
    QCOMPARE(seen.first(), QString("line 000,Björk"));
    while (process.tick()) {
    }
    QCOMPARE(seen.size(), 500);
    QCOMPARE(process.response(), Response::Completed);
    // Progress ends at 100 after exactly 100 reports.
    QCOMPARE(shown.last(), 100);
    QCOMPARE(shown.size(), 100);
    QVERIFY(person.shown.isEmpty());
}

// An unopenable input file fails start before any line is worked, with one message naming the
// file.
void TestArtistDefaults::aLineFileThatCannotBeOpened()
{
    ScriptedInteraction person;
    QTemporaryDir dir;
    FileSet files(dir.path());
    bool worked = false;
    BatchProcess process(files, dir.filePath("missing.csv"), [&](const QString &) {
        worked = true;
        return BatchProcess::Work::Done;
    });
    QVERIFY(!process.start());
    QVERIFY(!worked);
    QCOMPARE(person.shown.size(), 1);
    QVERIFY(person.shown.first().text.contains("missing.csv"));
    QCOMPARE(process.response(), Response::Cancelled);
}

// A filter on a field the file lacks fails start before any record is worked.
void TestArtistDefaults::aFilterThatCannotBeOpenedEndsThePass()
{
    ScriptedInteraction person;
    Catalogue cat;
    cat.add(1, "ABBA", "Waterloo", 1);
    int worked = 0;
    BatchProcess process(cat.files, FileId::Cantorix, "MUS:SongsByArtist", [&](DataFile &) {
        ++worked;
        return BatchProcess::Work::Done;
    });
    process.setFilter("MUS:NoSuchField = 1");
    QVERIFY(!process.start());
    QCOMPARE(worked, 0);
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown.first().title, QString("View Open Error"));
    QCOMPARE(process.response(), Response::Cancelled);
}

// The window's run ends Cancelled on a read failure, and the records already worked are not
// undone.
void TestArtistDefaults::aReadErrorEndsThePassUnfinished()
{
    Catalogue cat;
    cat.songs->stream();
    for (int i = 1; i <= 100; ++i)
        cat.add(i, QStringLiteral("Artist %1").arg(i, 3, 10, QChar('0')), "Song", 1);
    cat.songs->flush();
    // Notes whether a transaction was open whenever any message is shown, then defers to the
    // scripted base so the message is still recorded and answered.
    struct Person : ScriptedInteraction {
        bool inTransactionMeanwhile = false;
        Button message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                       Button defaultButton) override
        {
            // The flag is sticky: once a message is seen inside a transaction it stays true.
            inTransactionMeanwhile = inTransactionMeanwhile || inTransaction();
            return ScriptedInteraction::message(title, text, icon, buttons, defaultButton);
        }
    } person;
    // The songs file goes away under the pass after its 30th song: the next read fails.
    int worked = 0;
    BatchProcess process(cat.files, FileId::Cantorix, "MUS:SongsByArtist", [&](DataFile &songs) {
        // The callback reaches the artists file that the fixture already holds, through the same
        // file set.
        DataFile &artists = cat.files.file(FileId::Artists);
        artists.buffer().clear();
        artists.buffer().set("ART:Artist", songs.buffer().get("MUS:Artist"));
        artists.add();
        if (++worked == 30)
            songs.close();
        return BatchProcess::Work::Done;
    });
    // Artists is named as the file the pass writes; the checks below expect its 30 adds to survive
    // the error.
    process.writesTo(FileId::Artists);
    ProcessWindow window(process, "Creating Artist Database");
    QCOMPARE(window.run(), Response::Cancelled);
    QVERIFY(window.percentText()->text() != QString("Process Completed"));
    QCOMPARE(worked, 30);
    QCOMPARE(person.shown.size(), 1);
    QCOMPARE(person.shown.first().title, QString("Record Retrieval Error"));
    // The error message was never shown while a transaction was open.
    QVERIFY(!person.inTransactionMeanwhile);
    QCOMPARE(cat.defaults().size(), 30); // what was done stays done
}

// Builds the test program's main, which creates the application object and runs each private slot
// in turn.
QTEST_MAIN(TestArtistDefaults)
#include "tst_artist_defaults.moc"
