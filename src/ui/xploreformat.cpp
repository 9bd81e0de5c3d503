/*
 * A dialog that edits a BrowseWindow list's columns and look while it is open, applying each
 * change to the list at once. The left list holds every designed field, ticked when a column shows
 * it; the right list holds the shown columns in order. shown_ and sources_ run in step, one entry
 * per shown column, sources_ giving the designed field each came from. Adding, hiding or moving a
 * column changes both, rebuilds the lists with fillLists and writes the format with apply; editing
 * one column's settings changes its entry and applies. loading_ is raised while controls are
 * filled from data, so their change signals do not write back.
 */
#include "ui/xploreformat.h"

#include "data/placement.h"
#include "session/interaction.h"
#include "ui/browsewindow.h"
#include "ui/dialogunits.h"
#include "ui/widgetplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace crx {
namespace {

constexpr int HeaderLength = 25;
constexpr int LeastLineHeight = 8; // dialog units: the height of the text
// Combo box order: indexes 0, 1 and 2 stand for the codes L, C and R.
const char *const Justifications[] = {"Left", "Center", "Right"};

// 'D' shows as Right, and any code other than C, R or D shows as Left.
int justificationIndex(QChar code)
{
    return code == 'C' ? 1 : code == 'R' || code == 'D' ? 2 : 0;
}

// Never yields 'D', which is why columnEdited writes a code only when the chosen index differs
// from the stored one.
QChar justificationCode(int index)
{
    return QChar(index == 1 ? 'C' : index == 2 ? 'R' : 'L');
}

QComboBox *justificationBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (const char *text : Justifications)
        box->addItem(QLatin1String(text));
    return box;
}

QSpinBox *numberBox(QWidget *parent, const QString &name, int lowest, int highest)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lowest, highest);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const QString &text, const QString &name)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QPushButton *pushButton(QWidget *parent, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Not auto-default, so Enter in a field reaches Close, the one default button, rather than
    // whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

// A prompt before its control, its mnemonic moving to the control.
void addRow(QGridLayout &grid, int row, int column, const QString &prompt, QWidget *control)
{
    // The label shares the control's parent and is its buddy, so the label's mnemonic moves focus
    // to the control.
    auto *label = new QLabel(prompt, control->parentWidget());
    label->setBuddy(control);
    grid.addWidget(label, row, column);
    grid.addWidget(control, row, column + 1);
}

} // namespace

// The list window is the parent unless another is given; positions is the file the dialog's
// placement is read from and saved to.
XploreFormatBrowseBox::XploreFormatBrowseBox(BrowseWindow &list, QString positions, QWidget *parent)
    : QDialog(parent ? parent : &list), list_(list), positions_(std::move(positions))
{
    setObjectName(QStringLiteral("XploreFormatBrowseBox"));
    setWindowTitle(QStringLiteral("Format Listbox..."));
    const DialogUnits units(font());
    // The least size is in dialog units of the dialog's font, so it scales with that font.
    setMinimumSize(units.x(136), units.y(196));

    available_ = new QListWidget(this);
    available_->setObjectName(QStringLiteral("available"));
    available_->setToolTip(QStringLiteral("Right Click to display field"));
    available_->setContextMenuPolicy(Qt::CustomContextMenu);
    displayed_ = new QListWidget(this);
    displayed_->setObjectName(QStringLiteral("displayed"));
    displayed_->setToolTip(QStringLiteral("Right Click to erase field"));
    displayed_->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QListWidget *list : {available_, displayed_})
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *add = pushButton(this, QStringLiteral("&Add >>"), QStringLiteral("add"));
    auto *hideButton = pushButton(this, QStringLiteral("<< Hid&e"), QStringLiteral("hide"));
    auto *left = pushButton(this, QStringLiteral("&Move Left"), QStringLiteral("moveLeft"));
    auto *right = pushButton(this, QStringLiteral("Move Ri&ght"), QStringLiteral("moveRight"));
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {add, hideButton, left, right})
        moves->addWidget(b);
    moves->addStretch();
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Fields:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Displayed:"), this), 0, 2);
    lists->addWidget(available_, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(displayed_, 1, 2);

    auto *column = new QGroupBox(QStringLiteral("Column"), this);
    column->setObjectName(QStringLiteral("column"));
    header_ = new QLineEdit(column);
    header_->setObjectName(QStringLiteral("header"));
    header_->setMaxLength(HeaderLength);
    // A tilde ends a header in the format.
    header_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^~]*")), header_));
    // Offsets run from -99 to 99 and widths from 1 to 999; showSelected raises a stored width
    // below 1 to 1 so the box can show it.
    headerOffset_ = numberBox(column, QStringLiteral("headerOffset"), -99, 99);
    headerJustification_ = justificationBox(column, QStringLiteral("headerJustification"));
    fieldJustification_ = justificationBox(column, QStringLiteral("fieldJustification"));
    offset_ = numberBox(column, QStringLiteral("offset"), -99, 99);
    width_ = numberBox(column, QStringLiteral("width"), 1, 999);
    fixed_ = checkBox(column, QStringLiteral("F&ixed"), QStringLiteral("fixed"));
    underline_ = checkBox(column, QStringLiteral("&Uline"), QStringLiteral("underline"));
    border_ = checkBox(column, QStringLiteral("&Border"), QStringLiteral("border"));
    resize_ = checkBox(column, QStringLiteral("&Resize"), QStringLiteral("resize"));
    auto *columnGrid = new QGridLayout(column);
    addRow(*columnGrid, 0, 0, QStringLiteral("&Header:"), header_);
    addRow(*columnGrid, 0, 2, QStringLiteral("Off&set:"), headerOffset_);
    addRow(*columnGrid, 1, 0, QStringLiteral("Header &Justification"), headerJustification_);
    addRow(*columnGrid, 2, 0, QStringLiteral("&Field Justification"), fieldJustification_);
    addRow(*columnGrid, 2, 2, QStringLiteral("Offse&t:"), offset_);
    addRow(*columnGrid, 3, 0, QStringLiteral("&Width:"), width_);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *b : {fixed_, underline_, border_, resize_})
        flags->addWidget(b);
    columnGrid->addLayout(flags, 4, 0, 1, 4);

    // The window lays its list box out: the list box's place is not offered.
    auto *box = new QGroupBox(QStringLiteral("List Box"), this);
    // 0 is shown as "Font's"; 1 to 255 is a height of its own.
    lineHeight_ = numberBox(box, QStringLiteral("lineHeight"), 0, 255);
    lineHeight_->setSpecialValueText(QStringLiteral("Font's"));
    // A height typed applies when it is whole: its first digit alone would be no height at all.
    lineHeight_->setKeyboardTracking(false);
    auto *fontButton = pushButton(box, QStringLiteral("F&ont"), QStringLiteral("font"));
    vertical_ = checkBox(box, QStringLiteral("&Vertical Scroll"), QStringLiteral("verticalScroll"));
    horizontal_ = checkBox(box, QStringLiteral("Hori&zontal Scroll"), QStringLiteral("horizontalScroll"));
    auto *boxGrid = new QGridLayout(box);
    addRow(*boxGrid, 0, 0, QStringLiteral("&LineHeight:"), lineHeight_);
    boxGrid->addWidget(fontButton, 0, 2);
    boxGrid->addWidget(vertical_, 1, 0, 1, 2);
    boxGrid->addWidget(horizontal_, 1, 2);

    auto *defaults = pushButton(this, QStringLiteral("&Default"), QStringLiteral("default"));
    auto *close = pushButton(this, QStringLiteral("&Close"), QStringLiteral("close"));
    // Close is the default button, so Enter accepts the dialog.
    close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    // Only the two field lists take extra height when the dialog grows.
    layout->addLayout(lists, 1);
    layout->addWidget(column);
    layout->addWidget(box);
    layout->addLayout(buttons);

    // Add does nothing without a field selected in the left list.
    connect(add, &QPushButton::clicked, this, [this] {
        if (available_->currentRow() >= 0)
            display(available_->currentRow());
    });
    connect(hideButton, &QPushButton::clicked, this, &XploreFormatBrowseBox::hideColumn);
    connect(left, &QPushButton::clicked, this, &XploreFormatBrowseBox::moveLeft);
    connect(right, &QPushButton::clicked, this, &XploreFormatBrowseBox::moveRight);
    connect(defaults, &QPushButton::clicked, this, &XploreFormatBrowseBox::restoreDefault);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(fontButton, &QPushButton::clicked, this, &XploreFormatBrowseBox::chooseFont);
    connect(available_, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QListWidgetItem *item = available_->itemAt(at))
            display(available_->row(item));
    });
    // The column is selected first because hideColumn acts on the selected column.
    connect(displayed_, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QListWidgetItem *item = displayed_->itemAt(at)) {
            displayed_->setCurrentItem(item);
            hideColumn();
        }
    });
    // Selecting a column fills the Column group with its settings.
    connect(displayed_, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    connect(available_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { display(available_->row(item)); });
    connect(available_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Ticks set by fillLists arrive while loading_ is raised and are ignored.
        if (loading_)
            return;
        // Acted on once the click is over: the lists are filled again, the item with them.
        const int field = available_->row(item);
        const bool ticked = item->checkState() == Qt::Checked;
        // Deferred to a zero timer because display and hideColumn rebuild the lists, deleting the
        // item still being reported; its row and state are copied first for the same reason.
        QTimer::singleShot(0, this, [this, field, ticked] {
            const auto at = std::find(sources_.begin(), sources_.end(), field);
            // Only a change acts: a tick on a field already shown, or a cleared tick on one not
            // shown, does nothing.
            if (ticked && at == sources_.end()) {
                display(field);
            } else if (!ticked && at != sources_.end()) {
                displayed_->setCurrentRow(int(at - sources_.begin()));
                hideColumn();
            }
            fillLists(); // a tick refused comes back
        });
    });
    connect(available_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A field displayed is selected among the columns too.
        const auto at = std::find(sources_.begin(), sources_.end(), row);
        // loading_ stops the echo when showSelected itself sets this row from the selected column.
        if (!loading_ && at != sources_.end())
            displayed_->setCurrentRow(int(at - sources_.begin()));
    });
    connect(header_, &QLineEdit::textEdited, this, [this] { columnEdited(); });
    for (QSpinBox *b : {headerOffset_, offset_, width_})
        connect(b, &QSpinBox::valueChanged, this, [this] { columnEdited(); });
    for (QComboBox *b : {headerJustification_, fieldJustification_})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { columnEdited(); });
    for (QCheckBox *b : {fixed_, underline_, border_, resize_})
        connect(b, &QCheckBox::toggled, this, [this] { columnEdited(); });
    connect(lineHeight_, &QSpinBox::valueChanged, this, [this](int height) {
        // Below the height of the font's text the rows would overlap: a step up from the font's
        // own height starts at it, a step down below the least height goes back to it.
        if (!loading_ && height > 0 && height < LeastLineHeight) {
            // Blocked so the corrected value does not re-enter this handler; lookEdited below
            // reads it.
            const QSignalBlocker quiet(lineHeight_);
            // The stored height is the one before this change. Example: at 0 ("Font's") a step up
            // gives 1, which becomes the font's height, or 8 if that is less; at 8 a step down
            // gives 7, and since the stored 8 is not 0 it falls to 0.
            lineHeight_->setValue(list_.listLook().lineHeight == 0 ? std::max(LeastLineHeight, list_.fontLineHeight())
                                                                   : 0);
        }
        lookEdited();
    });
    for (QCheckBox *b : {vertical_, horizontal_})
        connect(b, &QCheckBox::toggled, this, [this] { lookEdited(); });

    // A default size in dialog units; a placement restored next may replace it.
    resize(units.x(260), units.y(300));
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(positions_, objectName(), placement);
    load();
}

void XploreFormatBrowseBox::load()
{
    // The design lists every field; the current format picks columns from it and orders them.
    designed_ = parseListFormat(list_.designedFormat());
    shown_.clear();
    sources_.clear();
    const std::vector<ListColumn> shown = parseListFormat(list_.listFormat());
    for (size_t i = 0; i < shown.size(); ++i) {
        // A source above 0 is the designed field's 1-based number; 0 means the field at the
        // column's own position. Example: with 3 designed fields, a second column with source 0
        // takes field 1, and a column with source 5 gives 4, past the end.
        const int source = shown[i].source > 0 ? shown[i].source - 1 : int(i);
        // The first column past the design ends the load: it and all columns after it are dropped.
        if (source >= int(designed_.size()))
            break;
        shown_.push_back(shown[i]);
        sources_.push_back(source);
    }
    const ListLook &look = list_.listLook();
    // Raised so setting the look controls does not run lookEdited and write the look back.
    loading_ = true;
    lineHeight_->setValue(look.lineHeight);
    vertical_->setChecked(look.verticalScroll);
    horizontal_->setChecked(look.horizontalScroll);
    loading_ = false;
    fillLists();
    // Selects the first column, or none when no column is shown.
    displayed_->setCurrentRow(shown_.empty() ? -1 : 0);
}

void XploreFormatBrowseBox::fillLists()
{
    // Raised for the rebuild: the clears and tick states fire itemChanged and currentRowChanged,
    // whose handlers return early.
    loading_ = true;
    // Kept before the clear resets it, so the same position is selected again.
    const int current = displayed_->currentRow();
    available_->clear();
    for (size_t i = 0; i < designed_.size(); ++i) {
        auto *item = new QListWidgetItem(designed_[i].header, available_);
        // Ticking a field displays it, clearing the tick hides it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A field is ticked exactly when some column comes from it.
        const bool shown = std::find(sources_.begin(), sources_.end(), int(i)) != sources_.end();
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    displayed_->clear();
    for (size_t i = 0; i < shown_.size(); ++i)
        displayed_->addItem(displayedText(i));
    loading_ = false;
    // Clamped to the last column, so hiding the last row moves the selection up; -1 stays none.
    displayed_->setCurrentRow(std::min(current, int(shown_.size()) - 1));
    // Called directly as well: after the clear, setting the row to -1 is no change and sends no
    // signal, yet the Column controls must still be refreshed and disabled.
    showSelected();
}

// A column without a header is listed by its field's.
QString XploreFormatBrowseBox::displayedText(size_t shown) const
{
    const QString &header = shown_[shown].header;
    // Example: a blank header on a column from the field "Title" lists as "(Title)".
    return header.trimmed().isEmpty() ? "(" + designed_[size_t(sources_[shown])].header + ")" : header;
}

int XploreFormatBrowseBox::selected() const
{
    const int row = displayed_->currentRow();
    // -1 when nothing is selected or the row lies outside shown_.
    return row >= 0 && row < int(shown_.size()) ? row : -1;
}

void XploreFormatBrowseBox::showSelected()
{
    // Skipped during a rebuild; fillLists calls it once loading_ is lowered.
    if (loading_)
        return;
    const int at = selected();
    // The Column controls are usable only while a column is selected.
    for (QWidget *w : std::initializer_list<QWidget *>{header_, headerOffset_, headerJustification_,
                                                        fieldJustification_, offset_, width_, fixed_, underline_,
                                                        border_, resize_})
        w->setEnabled(at >= 0);
    if (at < 0)
        return;
    const ListColumn &c = shown_[size_t(at)];
    // Raised so filling the controls does not run columnEdited and overwrite the column.
    loading_ = true;
    header_->setText(c.header);
    headerOffset_->setValue(c.headerOffset);
    headerJustification_->setCurrentIndex(justificationIndex(c.headerAlignment));
    fieldJustification_->setCurrentIndex(justificationIndex(c.alignment));
    offset_->setValue(c.offset);
    // The box cannot hold less than 1, so a stored 0 or less shows as 1.
    width_->setValue(std::max(1, c.width));
    fixed_->setChecked(c.fixed());
    underline_->setChecked(c.underlined());
    border_->setChecked(c.rightBorder());
    resize_->setChecked(c.resizable());
    // Keeps the field list on this column's field; loading_ keeps that list's handler from
    // selecting back.
    available_->setCurrentRow(sources_[size_t(at)]);
    loading_ = false;
}

void XploreFormatBrowseBox::columnEdited()
{
    const int at = selected();
    // Changes made by showSelected filling the controls, or made with no column selected, are
    // ignored.
    if (loading_ || at < 0)
        return;
    ListColumn &c = shown_[size_t(at)];
    c.header = header_->text();
    c.headerOffset = headerOffset_->value();
    // A justification is written as chosen; one not touched keeps its code (a decimal one).
    if (headerJustification_->currentIndex() != justificationIndex(c.headerAlignment))
        c.headerAlignment = justificationCode(headerJustification_->currentIndex());
    if (fieldJustification_->currentIndex() != justificationIndex(c.alignment))
        c.alignment = justificationCode(fieldJustification_->currentIndex());
    c.offset = offset_->value();
    c.width = width_->value();
    // Each check box sets or clears one flag character: F for fixed, _ for underline, | for
    // border, M for resize.
    c.setFlag('F', fixed_->isChecked());
    c.setFlag('_', underline_->isChecked());
    c.setFlag('|', border_->isChecked());
    c.setFlag('M', resize_->isChecked());
    // Only this row's text changes; an edit does not rebuild the lists.
    displayed_->item(at)->setText(displayedText(size_t(at)));
    apply();
}

void XploreFormatBrowseBox::lookEdited()
{
    if (loading_)
        return;
    // Starts from the list's current look, so the font and any other fields are kept.
    ListLook look = list_.listLook();
    look.lineHeight = lineHeight_->value();
    look.verticalScroll = vertical_->isChecked();
    look.horizontalScroll = horizontal_->isChecked();
    list_.setListLook(look);
}

void XploreFormatBrowseBox::chooseFont()
{
    ListLook look = list_.listLook();
    FontChoice font = look.font;
    // With no face chosen yet, the chooser starts from the font the list box shows now.
    if (font.face.isEmpty()) {
        const QFont shown = list_.listBox()->font();
        font.face = shown.family();
        font.pointSize = shown.pointSize();
    }
    // A cancelled choice leaves the look unchanged.
    if (!interaction().chooseFont(QStringLiteral("Font"), font))
        return;
    look.font = font;
    list_.setListLook(look);
}

// The columns as the list shows them: the design as written while they are as designed.
void XploreFormatBrowseBox::apply()
{
    // Each source is written 0 at the field's design position and as its 1-based number elsewhere.
    // Example: design A, B, C shown as B, A, C gives B source 2, A source 1 and C source 0.
    QString format, design;
    for (size_t i = 0; i < shown_.size(); ++i) {
        ListColumn c = shown_[i];
        c.source = sources_[i] == int(i) ? 0 : sources_[i] + 1;
        format += listColumnText(c);
    }
    // The design written the same way, every source 0, to compare against.
    for (ListColumn c : designed_) {
        c.source = 0;
        design += listColumnText(c);
    }
    // Equal text means the columns are exactly the design, so the list gets the design's own
    // string rather than the rebuilt one.
    list_.setListFormat(format == design ? list_.designedFormat() : format);
}

void XploreFormatBrowseBox::display(int designed)
{
    // Out-of-range numbers, such as -1 for an item not found, are ignored.
    if (designed < 0 || designed >= int(designed_.size()))
        return;
    const auto at = std::find(sources_.begin(), sources_.end(), designed);
    // A field already shown is only selected, so each field appears at most once in sources_.
    if (at != sources_.end()) {
        displayed_->setCurrentRow(int(at - sources_.begin()));
        return;
    }
    // Inserted after the selected column, or first when none is selected (-1 + 1 = 0).
    const size_t place = size_t(selected() + 1);
    shown_.insert(shown_.begin() + qsizetype(place), designed_[size_t(designed)]);
    sources_.insert(sources_.begin() + qsizetype(place), designed);
    fillLists();
    displayed_->setCurrentRow(int(place));
    apply();
}

void XploreFormatBrowseBox::hideColumn()
{
    const int at = selected();
    // A list shows at least one column.
    if (at < 0 || shown_.size() == 1) {
        QApplication::beep();
        return;
    }
    // Both vectors lose the same entry, so they stay in step.
    shown_.erase(shown_.begin() + at);
    sources_.erase(sources_.begin() + at);
    fillLists();
    // The column that took its place is selected, or the new last one when the last column was
    // hidden.
    displayed_->setCurrentRow(std::min(at, int(shown_.size()) - 1));
    apply();
}

void XploreFormatBrowseBox::moveLeft()
{
    const int at = selected();
    // The first column cannot move left, and with no column selected nothing moves; both beep.
    if (at <= 0) {
        QApplication::beep();
        return;
    }
    // Swapped in both vectors, so each column keeps its field.
    std::swap(shown_[size_t(at)], shown_[size_t(at - 1)]);
    std::swap(sources_[size_t(at)], sources_[size_t(at - 1)]);
    fillLists();
    displayed_->setCurrentRow(at - 1);
    apply();
}

void XploreFormatBrowseBox::moveRight()
{
    const int at = selected();
    // The last column cannot move right.
    if (at < 0 || at + 1 >= int(shown_.size())) {
        QApplication::beep();
        return;
    }
    std::swap(shown_[size_t(at)], shown_[size_t(at + 1)]);
    std::swap(sources_[size_t(at)], sources_[size_t(at + 1)]);
    fillLists();
    // The selection follows the moved column.
    displayed_->setCurrentRow(at + 1);
    apply();
}

void XploreFormatBrowseBox::restoreDefault()
{
    // An empty look and the designed format undo every change; load then refills the dialog from
    // the list.
    list_.setListLook({});
    list_.setListFormat(list_.designedFormat());
    load();
}

void XploreFormatBrowseBox::done(int result)
{
    // Saved in done, which Close, Escape and the close box all reach, so the dialog's place is
    // kept however it ends.
    WidgetPlacement placement(*this);
    SaveWindowPlacement(positions_, objectName(), placement);
    QDialog::done(result);
}

} // namespace crx
