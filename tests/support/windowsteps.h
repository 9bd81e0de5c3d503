// Steps a scripted person takes on windows: finding the frame's child windows and a
// window's commands, answering the modal windows that
// open next, choosing a row of a select list, typing into a field, adding a
// song through a form's Add button, and reading what a list box or a popup
// menu shows.
#pragma once

#include "catalogue/songform.h"
#include "frame/mainframe.h"
#include "ui/browsewindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace crx::test {

// The frame's child window of this kind, if one is open.
template <typename Window>
Window *child(MainFrame &frame)
{
    for (QMdiSubWindow *sub : frame.workspace()->subWindowList())
        if (auto *w = qobject_cast<Window *>(sub->widget()))
            return w;
    return nullptr;
}

// Runs a frame command as the menu does and gives the child window of this kind it opened.
template <typename Window>
Window *openFromFrame(MainFrame &frame, const QString &command)
{
    frame.dispatch(command);
    return child<Window>(frame);
}

// The window's command (menu item or toolbar button) of this text.
inline QAction *actionNamed(QWidget &window, const QString &text)
{
    for (QAction *a : window.findChildren<QAction *>())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Acts on the modal windows that open next, one function a window.
inline void onModals(QList<std::function<void(QWidget *)>> steps)
{
    if (steps.isEmpty())
        return;
    QTimer::singleShot(0, [steps]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        const auto step = steps.takeFirst();
        onModals(steps);
        step(modal);
    });
}

// Highlights the row of a select list whose first column reads text, and presses Select.
inline std::function<void(QWidget *)> selectRow(const QString &text)
{
    return [text](QWidget *modal) {
        auto *list = qobject_cast<BrowseWindow *>(modal);
        QVERIFY(list);
        const QList<QTreeWidgetItem *> found = list->listBox()->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        list->listBox()->setCurrentItem(found.front());
        QTest::mouseClick(list->button("select"), Qt::LeftButton);
    };
}

// The texts of one column of a list box, top to bottom.
inline QStringList columnTexts(const QTreeWidget &list, int column)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out << list.topLevelItem(i)->text(column);
    return out;
}

// A menu's items: "-" for a separator, "~" before a disabled item.
inline QStringList menuTexts(const QMenu &menu)
{
    QStringList out;
    for (QAction *a : menu.actions())
        out << (a->isSeparator() ? QString("-") : (a->isEnabled() ? "" : "~") + a->text());
    return out;
}

// Types into a form's entry field as a person does: the field counts as edited.
inline void typeInto(QWidget &form, const char *field, const QString &text)
{
    auto *entry = form.findChild<QLineEdit *>(field);
    QVERIFY2(entry, field);
    entry->setText(text);
    entry->setModified(true);
}

// Adds a song through the form's Add button, answering the song form with the title.
inline void addSongTitled(QWidget &form, const QString &title)
{
    onModals({[title](QWidget *modal) {
        auto *song = qobject_cast<UpdateSong *>(modal);
        QVERIFY(song);
        auto *entry = qobject_cast<QLineEdit *>(song->control("MUS:Title"));
        entry->setText(title);
        entry->setModified(true);
        QTest::mouseClick(song->okButton(), Qt::LeftButton);
    }});
    QTest::mouseClick(form.findChild<QPushButton *>("addSong"), Qt::LeftButton);
}

inline void click(BrowseWindow &list, const char *button)
{
    QPushButton *b = list.button(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The texts a window shows cut short at its present size: a label, button, check box or
// option that is narrower than its text ("Do Not Chec"), a column heading wider than its
// column ("Label Typ…"), and a label that shows the "&" meant to underline a letter. A label
// that wraps its words is left out. Each as "object name: text".
inline QStringList cutTexts(QWidget &window)
{
    QStringList cut;
    const auto plain = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); };
    const auto check = [&](QWidget *w, const QString &text, int room) {
        if (w->isHidden() || text.isEmpty())
            return;
        const int needed = w->fontMetrics().horizontalAdvance(plain(text));
        if (needed > room)
            cut << QStringLiteral("%1: %2 (%3 wide, %4 needed)").arg(w->objectName(), plain(text)).arg(room).arg(needed);
    };
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->wordWrap() || !label->pixmap().isNull() || label->text().contains('<'))
            continue;
        check(label, label->text(), label->contentsRect().width());
        // Without a buddy a label shows its "&" instead of underlining the letter after it.
        if (!label->buddy() && plain(label->text()) != label->text().replace(QLatin1String("&&"), QLatin1String("&")))
            cut << QStringLiteral("%1: %2 (shows its &)").arg(label->objectName(), label->text());
    }
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (qobject_cast<QToolButton *>(button) || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        const int chrome = qobject_cast<QPushButton *>(button) ? 8
                           : button->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, button)
                                 + button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, button);
        check(button, button->text(), button->width() - chrome);
    }
    for (QHeaderView *header : window.findChildren<QHeaderView *>()) {
        if (!header->isVisible())
            continue;
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            // A column of no width is not shown (a list too narrow for it), not cut.
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0 || text.isEmpty())
                continue;
            const int needed = header->fontMetrics().horizontalAdvance(text) + margins;
            if (needed > header->sectionSize(i))
                cut << QStringLiteral("%1 column %2: %3 (%4 wide, %5 needed)")
                           .arg(header->parentWidget()->objectName())
                           .arg(i)
                           .arg(text)
                           .arg(header->sectionSize(i))
                           .arg(needed);
        }
    }
    return cut;
}

// The cells of a list whose text is wider than what the list shows of its column (the column's
// width, up to the edge of the list), each as "text (shown, needed)".
inline QStringList cutCells(const QTreeWidget &list)
{
    QStringList cut;
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    for (int c = 0; c < list.columnCount(); ++c) {
        const int shown = std::min(list.columnWidth(c), list.viewport()->width() - list.header()->sectionViewportPosition(c));
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QString text = list.topLevelItem(row)->text(c);
            const int needed = list.fontMetrics().horizontalAdvance(text) + margins;
            if (!text.isEmpty() && needed > shown)
                cut << QStringLiteral("%1 (%2 shown, %3 needed)").arg(text).arg(shown).arg(needed);
        }
    }
    return cut;
}

} // namespace crx::test
