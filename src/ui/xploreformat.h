// The format dialog of an explorer-style list ("Format Listbox..."): which of
// the designed columns the list shows and in what order, each column's header,
// alignments, offsets, width and flags, and the list's line height, font and
// scroll bars. Every change shows in the list at once; "Default" brings back
// the design.
#pragma once

#include "engine/listformat.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;

namespace crx {

class BrowseWindow;

class XploreFormatBrowseBox : public QDialog
{
    Q_OBJECT
public:
    // positions: the position file, where the dialog keeps its own place.
    XploreFormatBrowseBox(BrowseWindow &list, QString positions, QWidget *parent = nullptr);

    // The moves of the displayed columns, as the buttons and right clicks make them.
    void display(int designed); // the designed column, after the selected one; shown already: selected
    void hideColumn();          // the selected column, unless it is the only one
    void moveLeft();
    void moveRight();
    void restoreDefault();

protected:
    void done(int result) override;

private:
    void load();
    void fillLists();
    void showSelected();
    void columnEdited();
    void lookEdited();
    void chooseFont();
    void apply();
    int selected() const;
    QString displayedText(size_t shown) const;

    BrowseWindow &list_;
    QString positions_;
    std::vector<ListColumn> designed_;
    std::vector<ListColumn> shown_;
    std::vector<int> sources_; // the designed column of each shown one
    bool loading_ = false;
    QListWidget *available_, *displayed_;
    QLineEdit *header_;
    QSpinBox *headerOffset_, *offset_, *width_, *lineHeight_;
    QComboBox *headerJustification_, *fieldJustification_;
    QCheckBox *fixed_, *underline_, *border_, *resize_, *vertical_, *horizontal_;
};

} // namespace crx
