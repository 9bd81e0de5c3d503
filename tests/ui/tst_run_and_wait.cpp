// Waiting for an outside program as the Qt interaction does: the window in
// use takes no input and cannot be closed while the program runs, and comes
// back afterwards; the exit code is handed back, -1 for a program that cannot
// be started.
#include "ui/qtinteraction.h"
#include "ui/windowwait.h"

#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace crx;

namespace {

// A dialog with the focus in its field, as a person has it when a program is started from it.
struct WindowInUse : QDialog {
    WindowInUse() : field(new QLineEdit(this))
    {
        show();
        activateWindow();
    }
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(this))
            return false;
        field->setFocus();
        return true;
    }
    QLineEdit *field;
};

} // namespace

class TestRunAndWait : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theWindowWaitsForTheProgram()
    {
        WindowInUse window;
        QVERIFY(window.ready());
        bool inertMeanwhile = false;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] { inertMeanwhile = inertMeanwhile || !window.isEnabled(); });
        look.start(20);
        QtInteraction person;
        QTemporaryDir dir;
        QCOMPARE(person.runAndWait("sh", {"-c", "sleep 0.3; pwd > where; exit 3"}, dir.path()), 3);
        QVERIFY(inertMeanwhile);
        QVERIFY(window.isEnabled());
        QFile where(dir.filePath("where"));
        QVERIFY(where.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(where.readAll()).trimmed(), QFileInfo(dir.path()).canonicalFilePath());
        QCOMPARE(person.runAndWait("no-such-program-here", {}, dir.path()), -1);
        QVERIFY(window.isEnabled());
    }

    // Meanwhile the window cannot be closed, by its close box or Esc; the frame's Exit cancels
    // the wait, which ends the program.
    void theWaitHoldsTheWindowUntilCancelled()
    {
        WindowInUse window;
        QVERIFY(window.ready());
        bool stayed = false;
        QTimer::singleShot(100, this, [&] {
            QVERIFY(WindowWait::waits(&window));
            QVERIFY(!window.close());
            QTest::keyClick(window.field, Qt::Key_Escape);
            stayed = window.isVisible();
            WindowWait::askInnermostToEnd();
        });
        QtInteraction person;
        QTemporaryDir dir;
        QCOMPARE(person.runAndWait("sh", {"-c", "sleep 60"}, dir.path()), 255);
        QVERIFY(stayed);
        QVERIFY(!WindowWait::waits(&window));
        QVERIFY(window.close());
    }
};

QTEST_MAIN(TestRunAndWait)
#include "tst_run_and_wait.moc"
