// "Enter Picture...": a picture that does not begin with "@" is refused once
// for each time the person leaves the entry or presses Enter, never twice for
// one key press, and the entry keeps the picture for correcting.
#include "exchange/exchangewindows.h"
#include "scriptedinteraction.h"
#include "windowsteps.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace crx;
using namespace crx::test;

class TestEnterPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // How the person leaves the bad picture: Enter in the entry, a click on OK, Tab to the buttons.
    void aBadPictureIsRefusedOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("OK clicked") << "ok";
        QTest::newRow("Tab away") << "tab";
    }
    void aBadPictureIsRefusedOnce()
    {
        QFETCH(QString, how);
        ScriptedInteraction person;
        QWidget parent;
        parent.show();
        QString picture = QStringLiteral("@S1000");
        int refusals = -1;
        onModals({[&](QWidget *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto *entry = dialog->findChild<QLineEdit *>("picture");
            entry->setFocus();
            entry->selectAll();
            QTest::keyClicks(entry, "n4");
            if (how == "enter")
                QTest::keyClick(entry, Qt::Key_Return);
            else if (how == "tab")
                QTest::keyClick(entry, Qt::Key_Tab);
            else
                dialog->findChild<QPushButton *>("ok")->click();
            refusals = int(person.shown.size());
            QVERIFY(dialog->isVisible());
            QCOMPARE(entry->text(), QStringLiteral("n4"));
            entry->setText("@n4");
            QTest::keyClick(entry, Qt::Key_Return);
        }});
        QVERIFY(enterPicture(&parent, picture));
        QCOMPARE(refusals, 1);
        QCOMPARE(person.shown.size(), 1);
        QCOMPARE(person.shown[0].title, QStringLiteral("Invalid Picture!"));
        QCOMPARE(person.shown[0].text, QStringLiteral("Pictures must begin with \"@\""));
        QCOMPARE(picture, QStringLiteral("@n4"));
    }
};

QTEST_MAIN(TestEnterPicture)
#include "tst_enter_picture.moc"
