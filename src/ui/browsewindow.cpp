/*
 * Shows one file's records as a paged list that the person scrolls, orders, searches and edits
 * through forms. The list never holds the whole file. A View is opened on the current tab's key or
 * on a clicked column, with the tab's filter, any query and any bound range values, and it feeds a
 * BrowsePage with as many rows as fit. redisplay then rebuilds every row of the tree from that
 * page. Keys, the wheel, the bars and the toolbar move the page, and failed closes the window on
 * any failed read. start uses the files and restores the layout and format; done saves them and
 * releases the files.
 */
#include "ui/browsewindow.h"

#include "data/datafile.h"
#include "data/fontnumbers.h"
#include "data/picture.h"
#include "data/placement.h"
#include "data/profile.h"
#include "data/settings.h"
#include "data/transaction.h"
#include "session/fileset.h"
#include "session/help.h"
#include "session/interaction.h"
#include "session/standardmessages.h"
#include "ui/dialogunits.h"
#include "ui/formwindow.h"
#include "ui/statustext.h"
#include "ui/widgetplacement.h"
#include "ui/windowwait.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <optional>

namespace crx {

// The list box; rows dragged out carry the chosen field of their records.
class BrowseWindow::ListBox : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // The MIME type of the dragged data; it is used only when carried is set.
    QString format;
    // Turns a row index into the bytes that row carries. While it is unset, drags and MIME data
    // behave as the tree's own.
    std::function<QByteArray(int row)> carried;
    // Called on a left double-click over any row, in place of the view's own handling.
    std::function<void()> doubleClicked;

protected:
    // The drag starts from the row pressed: the list rebuilds its rows as the highlight moves,
    // which the view's own drag would not survive.
    void mousePressEvent(QMouseEvent *event) override
    {
        pressedAt_ = event->position().toPoint();
        // Only a left press arms a drag. A press over empty space gives row -1, since indexAt then
        // returns an invalid index.
        pressedRow_ = event->button() == Qt::LeftButton ? indexAt(pressedAt_).row() : -1;
        QTreeWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // A drag needs a carried field, an armed row, the left button held down, and a move of at
        // least the platform's drag distance from the press.
        const bool dragging = carried && pressedRow_ >= 0 && (event->buttons() & Qt::LeftButton)
                              && (event->position().toPoint() - pressedAt_).manhattanLength()
                                     >= QApplication::startDragDistance();
        if (!dragging) {
            QTreeWidget::mouseMoveEvent(event);
            return;
        }
        auto *drag = new QDrag(this);
        // The tree's model calls back into the mimeData override below, which turns the pressed
        // row into its carried value.
        drag->setMimeData(model()->mimeData({model()->index(pressedRow_, 0)}));
        // The row is disarmed before exec, which runs its own event loop, so moves during or after
        // the drag cannot start a second drag.
        pressedRow_ = -1;
        drag->exec(Qt::CopyAction);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        pressedRow_ = -1;
        QTreeWidget::mouseReleaseEvent(event);
    }
    // The first click has moved the highlight and rebuilt the rows, so the view would no longer
    // know the row pressed and take the second click for a first: a double-click on a row acts
    // on the highlighted record whatever happened in between.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Only a left double-click over a row is taken here; a double-click anywhere else goes to
        // the tree.
        if (doubleClicked && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
            doubleClicked();
            return;
        }
        QTreeWidget::mouseDoubleClickEvent(event);
    }
    QStringList mimeTypes() const override { return carried ? QStringList{format} : QTreeWidget::mimeTypes(); }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (!carried)
            return QTreeWidget::mimeData(items);
        QByteArrayList values;
        for (QTreeWidgetItem *item : items)
            values << carried(indexOfTopLevelItem(item));
        auto *data = new QMimeData;
        data->setData(format, values.join(','));
        return data;
    }

private:
    QPoint pressedAt_;
    int pressedRow_ = -1;
};

namespace {

Qt::Alignment alignmentOf(QChar code)
{
    // Maps a format's alignment letter to Qt. Any letter other than R, D or C, L included, gives
    // left alignment.
    switch (code.unicode()) {
    case 'R':
    case 'D': // decimal: the figures line up on the right
        return Qt::AlignRight;
    case 'C':
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// A text set in by an offset from the side it is aligned to.
QRect setIn(QRect rect, QChar alignment, int offset)
{
    // Left text is pushed right by the offset, and right and decimal text is pulled in from the
    // right edge. Centred text is shifted whole, so a centred offset of 4 moves its centre 4
    // pixels to the right.
    switch (alignment.unicode()) {
    case 'L':
        return rect.adjusted(offset, 0, 0, 0);
    case 'R':
    case 'D':
        return rect.adjusted(0, 0, -offset, 0);
    default:
        return rect.translated(offset, 0);
    }
}

} // namespace

// Each cell as its column's format has it: aligned, set in by its offset, underlined, with a
// border on its right; and each row of the list's line height.
class BrowseWindow::ColumnDelegate : public QStyledItemDelegate
{
public:
    // The delegate holds the window's column vector by reference, so it always sees the columns
    // that showColumns stored last.
    ColumnDelegate(const std::vector<ListColumn> &columns, QObject *parent)
        : QStyledItemDelegate(parent), columns_(columns)
    {
    }
    int lineHeight = 0; // in pixels; 0: the font's

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A line height set by the list's look replaces the style's height for every row.
        if (lineHeight > 0)
            size.setHeight(lineHeight);
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A column beyond the known ones keeps the style's alignment and font.
        if (const ListColumn *c = column(index.column())) {
            option->displayAlignment = alignmentOf(c->alignment) | Qt::AlignVCenter;
            if (c->underlined())
                option->font.setUnderline(true);
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ListColumn *c = column(index.column());
        if (!c) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The cell's ground whole, then its text where the offset puts it.
        QStyleOptionViewItem ground = option;
        // The ground is drawn once over the whole cell with its text removed. The text is then
        // drawn alone in the set-in rect, with focus and background stripped, so neither is
        // painted twice.
        initStyleOption(&ground, index);
        QStyleOptionViewItem text = ground;
        ground.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &ground, painter, view);
        text.rect = setIn(option.rect, c->alignment, c->offset);
        text.state &= ~QStyle::State_HasFocus;
        text.backgroundBrush = Qt::NoBrush;
        painter->save();
        // The text is clipped to the cell, so a large offset cannot spill text into the next
        // column.
        painter->setClipRect(option.rect);
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, view);
        painter->restore();
        if (c->rightBorder()) {
            painter->save();
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->restore();
        }
    }

private:
    const ListColumn *column(int at) const
    {
        // Returns nullptr for any index outside the columns, which sends the caller to the default
        // painting.
        return at >= 0 && at < int(columns_.size()) ? &columns_[size_t(at)] : nullptr;
    }
    const std::vector<ListColumn> &columns_;
};

// A header whose texts are set in by their offsets.
class BrowseWindow::Header : public QHeaderView
{
public:
    Header(const std::vector<ListColumn> &columns, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent), columns_(columns)
    {
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Sections beyond the known columns are painted as usual.
        if (logicalIndex < 0 || logicalIndex >= int(columns_.size())) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        const ListColumn &c = columns_[size_t(logicalIndex)];
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        // The label rect is the style's own label area, then set in by the column's header
        // alignment letter and header offset.
        option.rect = setIn(style()->subElementRect(QStyle::SE_HeaderLabel, &option, this), c.headerAlignment,
                            c.headerOffset);
        painter->setClipRect(rect);
        style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
        painter->restore();
    }

private:
    const std::vector<ListColumn> &columns_;
};

BrowseWindow::BrowseWindow(FileSet &files, FileId file, const QString &name, const QString &title,
                           const QString &format, QStringList columnFields, std::vector<SortOrder> orders,
                           FormFactory form, QWidget *parent)
    : QDialog(parent), files_(files), id_(file), file_(files.file(file)), format_(format),
      columnFields_(std::move(columnFields)), orders_(std::move(orders)), makeForm_(std::move(form))
{
    setObjectName(name);
    setWindowTitle(title);
    // Sizes and places the controls in pixels, as designed; start and resizeEvent later adjust
    // them through layout_.
    resize(440, 300);
    list_ = new ListBox(this);
    list_->setObjectName(QStringLiteral("list"));
    list_->setRootIsDecorated(false);
    // The tree's own bar stays off. scroll_ stands beside the list with a range of 1 to 100, and
    // redisplay sets it from the page's thumb instead of from the rows that are loaded.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setGeometry(10, 10, 300, 245);
    // Key presses reach keyPressEvent through eventFilter, and wheel events from the list, its
    // viewport and the bar are turned into row moves there.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header and the delegate hold columns_ by reference. It is still empty here and is filled
    // by showColumns.
    header_ = new Header(columns_, list_);
    // As the tree's own header is.
    header_->setSectionsMovable(true);
    header_->setStretchLastSection(true);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setHeader(header_);
    delegate_ = new ColumnDelegate(columns_, list_);
    list_->setItemDelegate(delegate_);
    // The font before any look is applied; setListLook falls back on it.
    designFont_ = list_->font();
    columnScroll_ = new QScrollBar(Qt::Horizontal, this);
    columnScroll_->setObjectName(QStringLiteral("columnScroll"));
    columnScroll_->hide();
    // Moving the column bar refits the columns, so that the first columns that are not fixed are
    // left out.
    connect(columnScroll_, &QScrollBar::valueChanged, this, [this] { fitColumns(); });
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->installEventFilter(this);
    scroll_->setRange(1, 100);
    scroll_->setGeometry(310, 10, 16, 245);
    tabs_ = new QTabBar(this);
    tabs_->setGeometry(10, 262, 316, 28);
    for (const SortOrder &order : orders_)
        tabs_->addTab(order.tab);
    const auto addButton = [this](const QString &text, const QString &objectName, int y) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(objectName);
        b->setGeometry(345, y, 85, 25);
        b->setAutoDefault(false);
        return b;
    };
    select_ = addButton(QStringLiteral("&Select"), "select", 10);
    insert_ = addButton(QStringLiteral("&Insert"), "insert", 45);
    change_ = addButton(QStringLiteral("&Change"), "change", 75);
    delete_ = addButton(QStringLiteral("&Delete"), "delete", 105);
    close_ = addButton(QStringLiteral("Cl&ose"), "close", 265);
    connect(select_, &QPushButton::clicked, this, &BrowseWindow::selectRecord);
    connect(insert_, &QPushButton::clicked, this, &BrowseWindow::insertRecord);
    connect(change_, &QPushButton::clicked, this, &BrowseWindow::changeRecord);
    connect(delete_, &QPushButton::clicked, this, &BrowseWindow::deleteRecord);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::customContextMenuRequested, this, &BrowseWindow::popup);
    list_->doubleClicked = [this] { selectMode_ ? selectRecord() : changeRecord(); };
    // filling_ is set while redisplay rebuilds the rows, so the current-item changes caused by
    // that rebuild neither move the page's selection nor start another redisplay.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!filling_ && item)
            page_->select(list_->indexOfTopLevelItem(item));
        if (!filling_)
            redisplay();
    });
    connect(scroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        // Moved by the bar, the list is no longer where the typed locator put it.
        locator_.clear();
        switch (action) {
        // Only the four step actions move the page. Dragging the thumb is handled once, on
        // release, and any move that fails closes the window.
        case QAbstractSlider::SliderSingleStepAdd: if (!page_->lineDown()) failed(); break;
        case QAbstractSlider::SliderSingleStepSub: if (!page_->lineUp()) failed(); break;
        case QAbstractSlider::SliderPageStepAdd: if (!page_->pageDown()) failed(); break;
        case QAbstractSlider::SliderPageStepSub: if (!page_->pageUp()) failed(); break;
        default: return;
        }
        redisplay();
    });
    connect(scroll_, &QScrollBar::sliderReleased, this, [this] {
        locator_.clear();
        if (!page_->dragThumb(scroll_->sliderPosition())) {
            failed();
            return;
        }
        redisplay();
    });
    // The window starts in browse mode, with Select hidden, until a caller asks for select mode.
    setSelectMode(false);
    // A list without a form only selects.
    for (QPushButton *edit : {insert_, change_, delete_})
        edit->setVisible(bool(makeForm_));
}

BrowseWindow::~BrowseWindow()
{
    // Releases only when start has used the files and done has not yet released them.
    if (using_)
        releaseFiles();
}

void BrowseWindow::releaseFiles()
{
    // Matches the uses made in start one for one: the main file first, then alsoUses_.
    files_.release(id_);
    for (FileId other : alsoUses_)
        files_.release(other);
    using_ = false;
}

void BrowseWindow::setTexts(const ListTexts &texts)
{
    texts_ = texts;
    select_->setText(texts.select);
    insert_->setText(texts.insert);
    change_->setText(texts.change);
    delete_->setText(texts.remove);
    close_->setText(texts.close);
}

void BrowseWindow::setSelectMode(bool select)
{
    selectMode_ = select;
    select_->setVisible(select);
    // redisplay later enables Select only when a row is highlighted as well.
    select_->setEnabled(select);
    select_->setDefault(select);
}

QTreeWidget *BrowseWindow::listBox() const
{
    return list_;
}

QPushButton *BrowseWindow::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

int BrowseWindow::rowsThatFit()
{
    // From the list box's own height, so that it holds before the window is first shown. The
    // heights of a row and of the header are measured once: they follow the font only.
    if (rowHeight_ == 0) {
        rowHeight_ = std::max(1, list_->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()).height());
        headerHeight_ = list_->header()->sizeHint().height();
    }
    // For example, a 245-pixel box with a 20-pixel header, a frame of 1 and 18-pixel rows holds
    // (245 - 20 - 2) / 18 = 12 rows. The result is never less than one.
    return std::max(1, (list_->height() - headerHeight_ - 2 * list_->frameWidth()) / rowHeight_);
}

void BrowseWindow::openView()
{
    // A current tab index of -1 is taken as the first order.
    const SortOrder &order = orders_[size_t(std::max(0, tabs_->currentIndex()))];
    view_.reset();
    auto view = std::make_unique<View>(file_);
    // A clicked column orders on its design field, found through sources_, either ascending or
    // descending. With no clicked column, the view uses the tab's key.
    if (sortColumn_ >= 0)
        view->setFieldOrder(file_.def().fieldIndex(columnFields_[sources_[size_t(sortColumn_)]]), descending_);
    else
        view->setOrder(file_.def().keyIndex(order.key));
    // A record shown passes the tab's filter and the query.
    const QString asked = query_.applied.filter;
    // For example, a tab filter "A" and a query "B" give "(A) AND (B)". A blank tab filter gives
    // the query alone, and no query gives the tab filter alone.
    view->setFilter(asked.isEmpty() ? order.filter
                    : order.filter.trimmed().isEmpty() ? asked
                                                       : "(" + order.filter + ") AND (" + asked + ")");
    for (FileId other : query_.from)
        view->relate(files_.file(other));
    std::vector<QVariant> fixed;
    // Every bound value is bound by name. The values the tab's range names also become the fixed
    // leading key values; they are set as both ends of the range and handed to the page.
    if (bindings_) {
        const QHash<QString, QVariant> values = bindings_();
        for (auto it = values.begin(); it != values.end(); ++it)
            view->bind(it.key(), it.value());
        for (const QString &name : order.range)
            fixed.push_back(values.value(name));
        if (!fixed.empty())
            view->setRange(fixed, fixed);
    }
    // When the view fails to open, message 36 is shown and the query is dropped, and the tab's
    // filter alone is tried. If that fails as well, or if there was no query, the view is opened
    // with no filter.
    if (view->open() != NoError) {
        // The list goes on without the query, or without its filter.
        ShowStandardMessage(36);
        if (!asked.isEmpty()) {
            clearStatusText(*this, queryStatus());
            query_.applied = {};
            if (query_.reset)
                query_.reset->setEnabled(false);
            view->setFilter(order.filter);
        }
        if (asked.isEmpty() || view->open() != NoError) {
            view->setFilter(QString());
            view->open();
        }
    }
    view_ = std::move(view);
    // The page is built only once view_ holds the view that the page reads from.
    page_ = std::make_unique<BrowsePage>(file_, *view_, rowsThatFit());
    page_->setFixedLeading(std::move(fixed));
}

bool BrowseWindow::start()
{
    // Each use here is matched by a release in releaseFiles, called from done or from the
    // destructor.
    files_.use(id_);
    for (FileId other : alsoUses_)
        files_.use(other);
    using_ = true;
    // Prepares the query fields first, which enables or disables the query buttons before the
    // window is shown.
    prepareQuery();
    openAtDesign(*this);
    // layout_ records the window as designed, before the saved placement moves it; resizeEvent
    // applies this record at every later resize.
    layout_.record(*this);
    const QString positions = profilePath(files_.directory(), settingsfile::Positions);
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(positions, objectName(), placement);
    // The explorer's look is the person's while the design is the one it was kept with.
    const bool asKept = readProfile(positions, objectName(), formatKeys_.designed + listControl_) == format_;
    currentFormat_ = restoreListFormat(positions, objectName(), listControl_, format_, formatKeys_);
    if (explorer_ && asKept)
        look_ = restoreListLook(positions, objectName(), listControl_);
    if (!lastTabKey_.isEmpty()) {
        const int tab = restoreLastTab(profilePath(files_.directory(), settingsfile::Preferences), lastTabKey_, 0,
                                       settings().saveLastTab);
        // A saved tab outside the tabs present is clamped; for example, 5 with three tabs gives 2.
        tabs_->setCurrentIndex(std::clamp(tab, 0, std::max(0, tabs_->count() - 1)));
    }
    // In explorer style, setListLook applies the columns itself by calling showColumns.
    if (explorer_)
        setListLook(look_);
    else
        showColumns();
    // Connected only after the saved tab has been set, so restoring that tab does not trigger a
    // reload.
    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        const ReadTogether together(file_);
        // The record under the highlight is kept across openView and then put back, so the new
        // order locates on the same record.
        const Record current = file_.buffer();
        locator_.clear();
        openView();
        file_.buffer() = current;
        if (!page_->locate() || !page_->buildSteps(orders_[size_t(tabs_->currentIndex())].alphabet)) {
            failed();
            return;
        }
        recount();
        redisplay();
    });
    // ReadTogether covers both opening the view and reading the first page.
    const ReadTogether together(file_);
    openView();
    // A select list starts on the record already in the buffer, while a browse list starts at the
    // top of the order.
    const bool ok = (selectMode_ ? page_->locate() : page_->top())
                    && page_->buildSteps(orders_[size_t(std::max(0, tabs_->currentIndex()))].alphabet);
    // On false the files stay in use; done or the destructor releases them.
    if (!ok)
        return false;
    recount();
    redisplay();
    list_->setFocus();
    return true;
}

void BrowseWindow::setCountTitle(const QString &before, const QString &after)
{
    // For example, "Songs (" and ")" with 12 records give the title "Songs (12)". recount applies
    // it after each reload.
    countTitle_ = [before, after](qint64 records) { return before + QString::number(records) + after; };
}

void BrowseWindow::refresh()
{
    const ReadTogether together(file_);
    // Unlike refill, refresh keeps the buffer's record and locates on it, so the highlight stays
    // where it was after the view reopens.
    const Record current = file_.buffer();
    openView();
    file_.buffer() = current;
    if (!page_->locate() || !page_->buildSteps(orders_[size_t(std::max(0, tabs_->currentIndex()))].alphabet)) {
        failed();
        return;
    }
    recount();
    redisplay();
}

void BrowseWindow::refill()
{
    const ReadTogether together(file_);
    // Clears the typed locator and goes back to the top of the freshly opened view.
    locator_.clear();
    openView();
    if (!page_->top() || !page_->buildSteps(orders_[size_t(std::max(0, tabs_->currentIndex()))].alphabet)) {
        failed();
        return;
    }
    recount();
    redisplay();
}

void BrowseWindow::setQuery(const QString &fieldList, const QString &group, std::vector<FileId> from,
                            const QString &queryButton, const QString &resetButton)
{
    query_.fieldList = fieldList;
    query_.group = group;
    // Each other file of the query is used together with the main one, once only and never the
    // main file itself.
    for (FileId other : from)
        if (other != id_ && std::find(alsoUses_.begin(), alsoUses_.end(), other) == alsoUses_.end())
            alsoUses_.push_back(other);
    query_.from = std::move(from);
    // Both buttons are looked up by object name, so they must already exist when this is called.
    query_.query = button(queryButton);
    query_.reset = button(resetButton);
    connect(query_.query, &QPushButton::clicked, this, &BrowseWindow::runQuery);
    connect(query_.reset, &QPushButton::clicked, this, &BrowseWindow::resetQuery);
}

void BrowseWindow::prepareQuery()
{
    // Without a query button nothing is prepared. A field list that fails to prepare disables the
    // query button and shows its error, and Reset starts disabled because no query is applied yet.
    if (!query_.query)
        return;
    const PreparedFields prepared = prepareQueryFields(query_.fieldList);
    query_.fields = prepared.fields;
    query_.query->setEnabled(prepared.error == 0);
    query_.reset->setEnabled(false);
    if (prepared.error != 0)
        showQueryWizardError(prepared.error);
}

void BrowseWindow::runQuery()
{
    // The wizard starts from the query already applied, and only a wizard that is accepted changes
    // it.
    if (!query_.query || query_.fields.empty())
        return;
    QueryWizard wizard(files_, query_.fields, query_.group, query_.applied, this);
    if (wizard.exec() == QDialog::Accepted)
        applyQuery(wizard.result());
}

QString BrowseWindow::queryStatus() const
{
    const AppliedQuery &q = query_.applied;
    // The status names the window by its title up to the first " - ". For example, the title
    // "Songs - Browse" with a query named "Rock" and filter "X" gives "Songs: Rock: X". It is
    // empty when no filter is applied.
    return q.filter.isEmpty() ? QString()
                              : QStringLiteral("%1: %2").arg(windowTitle().section(" - ", 0, 0),
                                                             q.name.isEmpty() ? q.filter : q.name + ": " + q.filter);
}

void BrowseWindow::applyQuery(const AppliedQuery &query)
{
    // The old status is cleared by its exact text before the query changes, because queryStatus is
    // built from the query that is applied.
    clearStatusText(*this, queryStatus());
    query_.applied = query;
    if (query_.reset)
        query_.reset->setEnabled(!query.filter.isEmpty());
    // refill reopens the view with the new filter and goes back to the top.
    refill();
    if (!query_.applied.filter.isEmpty())
        showStatusText(*this, queryStatus(), 0);
}

void BrowseWindow::resetQuery()
{
    applyQuery({});
}

void BrowseWindow::addHelpButton()
{
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("help"));
    help->setGeometry(345, 235, 85, 25);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { openHelp(objectName()); });
    help->show();
}

QPushButton *BrowseWindow::addButton(const QString &text, const QString &name, QRect place,
                                     std::function<void()> action, bool needsRow)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setAutoDefault(false);
    // A button without an action stays disabled for good. One with an action and needsRow is
    // enabled by redisplay only while a row is highlighted.
    const bool live = bool(action);
    if (live)
        connect(b, &QPushButton::clicked, this, std::move(action));
    b->setEnabled(live);
    ownButtons_.push_back({b, needsRow, live});
    return b;
}

void BrowseWindow::setDrag(const QString &format, const QString &field)
{
    list_->format = format;
    list_->carried = [this, field](int row) {
        // The page's row is read at the time of the drag; a row out of range carries nothing.
        if (!page_ || row < 0 || row >= int(page_->rows().size()))
            return QByteArray();
        return page_->rows()[size_t(row)].record.get(field).toString().toUtf8();
    };
}

void BrowseWindow::setExplorerStyle()
{
    explorer_ = true;
    // From here on, the format and the look are saved and restored under the explorer's keys.
    formatKeys_ = explorerFormatKeys();
    tabs_->hide();
    list_->setToolTip(QStringLiteral("Click on header to change order, or right-click for options"));
    QHeaderView *header = list_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false); // the format dialog moves the columns
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, &BrowseWindow::headerClicked);
    // The columns always fill the list: the list box never scrolls sideways on its own.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A column the person drags wider or narrower keeps that width; the others fit around it.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // fitting_ is set while the code itself resizes sections, so only the widths the person
        // drags are taken.
        if (fitting_ || column < 0 || column >= int(columns_.size()) || width <= 0)
            return;
        columns_[size_t(column)].width = width;
        const DialogUnits units(list_->font());
        std::vector<int> widths;
        // All widths are turned back into dialog units and written into the current format, which
        // done then saves.
        for (const ListColumn &c : columns_)
            widths.push_back(units.unitsX(c.width));
        currentFormat_ = listFormatWithWidths(currentFormat_, widths);
        fitColumns();
    });
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint &at) { headerMenu()->exec(header->mapToGlobal(at)); });
}

void BrowseWindow::markHeader(int column, const QString &mark)
{
    // The mark is put in front of the header text. An out-of-range column is ignored, such as -1
    // when no column is ordered on.
    if (column >= 0 && column < int(columns_.size()))
        list_->headerItem()->setText(column, mark + columns_[size_t(column)].header);
}

void BrowseWindow::headerClicked(int column)
{
    if (column < 0 || column >= int(sources_.size()))
        return;
    // A column that shows a text of the list's own (a joined name) has no field to order on.
    const int source = sources_[size_t(column)];
    if (columnTexts_.count(source)) {
        interaction().message(QStringLiteral("Xplore Template - Re-Order Option"),
                              QStringLiteral("Data cannot be ordered on column: ") + columns_[size_t(column)].header
                                  + QStringLiteral(" (") + columnFields_[source] + ')',
                              Icon::Information, OK, OK);
        return;
    }
    markHeader(sortColumn_, QString());
    // Clicking the column already ordered on flips its direction. A newly clicked column starts
    // ascending and is marked ">".
    descending_ = column == sortColumn_ && !descending_;
    sortColumn_ = column;
    markHeader(column, descending_ ? QStringLiteral("<") : QStringLiteral(">"));
    refill();
}

void BrowseWindow::keyOrder()
{
    // Removes the mark from the ordered column, then reopens the view on the tab's key from the
    // top.
    markHeader(sortColumn_, QString());
    sortColumn_ = -1;
    descending_ = false;
    refill();
}

std::unique_ptr<QMenu> BrowseWindow::headerMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    // This item has no slot, so choosing it only closes the menu.
    menu->addAction(QStringLiteral("Escape"));
    menu->addAction(QStringLiteral("Key Sequence"), this, &BrowseWindow::keyOrder);
    return menu;
}

void BrowseWindow::showColumns()
{
    // The settings' date format is put into the format before it is parsed.
    std::vector<ListColumn> columns = parseListFormat(listFormatWithDateFormat(currentFormat_, settings().dateFormat));
    // Each row is shown through its column's field and picture, found once. A column names the
    // column of the design it shows when it stands elsewhere.
    std::vector<Cell> cells;
    std::vector<int> sources;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A source of 0 means the column shows the design column at its own position, and a source
        // of n shows design column n - 1.
        const int source = columns[i].source > 0 ? columns[i].source - 1 : int(i);
        // Parsing stops at the first column whose source has no field. The resize below drops that
        // column and every column after it.
        if (source >= columnFields_.size())
            break;
        cells.push_back({file_.def().fieldIndex(columnFields_[source]),
                         parsePicture(columns[i].picture.mid(1).chopped(1))});
        sources.push_back(source);
    }
    columns.resize(cells.size());
    const DialogUnits units(list_->font());
    // Designed widths were measured in another font: at its design a column is at least as wide
    // as its heading. Widths the person set are kept as they are.
    const bool designed = currentFormat_ == format_;
    const int margins = 2 * header_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header_);
    for (ListColumn &c : columns) {
        // Widths and offsets are stored in dialog units and turned into pixels for the list's
        // current font.
        c.width = units.x(c.width);
        c.offset = units.x(c.offset);
        c.headerOffset = units.x(c.headerOffset);
        if (designed && c.width > 0)
            c.width = std::max(c.width, header_->fontMetrics().horizontalAdvance(c.header) + margins);
    }
    // The column ordered on stays so while it is shown.
    const int sorted = sortColumn_ >= 0 ? sources_[size_t(sortColumn_)] : -1;
    // fitting_ stays set until this function returns, so the section resizes it makes are not
    // taken as the person's widths.
    const QScopedValueRollback fitting(fitting_, true);
    // The rows go before their columns change.
    filling_ = true;
    // The rows are cleared while filling_ is set, so the current-item handler does not move the
    // page.
    list_->clear();
    filling_ = false;
    columns_ = std::move(columns);
    cells_ = std::move(cells);
    sources_ = std::move(sources);
    list_->setColumnCount(int(columns_.size()));
    QStringList headers;
    for (const ListColumn &c : columns_)
        headers << c.header;
    list_->setHeaderLabels(headers);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const ListColumn &c = columns_[i];
        list_->headerItem()->setTextAlignment(int(i), alignmentOf(c.headerAlignment) | Qt::AlignVCenter);
        header_->resizeSection(int(i), c.width);
        if (explorer_)
            header_->setSectionResizeMode(int(i), c.resizable() ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    bool keyOrderAgain = false;
    // The design column that was ordered on is looked for among the new sources. If it is gone,
    // the order falls back to the key, and refill reopens the view.
    if (sorted >= 0) {
        const auto at = std::find(sources_.begin(), sources_.end(), sorted);
        sortColumn_ = at == sources_.end() ? -1 : int(at - sources_.begin());
        markHeader(sortColumn_, descending_ ? QStringLiteral("<") : QStringLiteral(">"));
        keyOrderAgain = sortColumn_ < 0;
        if (keyOrderAgain)
            descending_ = false;
    }
    if (explorer_)
        placeBars();
    if (keyOrderAgain && page_)
        refill(); // the column ordered on is no longer shown: back to the key order
    else
        redisplay();
}

void BrowseWindow::setListFormat(const QString &format)
{
    currentFormat_ = format;
    showColumns();
}

void BrowseWindow::setListLook(const ListLook &look)
{
    look_ = look;
    QFont font = designFont_;
    // An empty face keeps the design font and the application's text colour.
    if (!look.font.face.isEmpty()) {
        // A point size of 0 or less keeps the design font's size.
        font = QFont(look.font.face, look.font.pointSize > 0 ? look.font.pointSize : designFont_.pointSize(),
                     look.font.weight, look.font.italic);
        font.setUnderline(look.font.underline);
        font.setStrikeOut(look.font.strikeOut);
    }
    list_->setFont(font);
    QPalette palette = list_->palette();
    const Rgb rgb = rgbOf(look.font.colour);
    palette.setColor(QPalette::Text, look.font.face.isEmpty() ? QApplication::palette().color(QPalette::Text)
                                                              : QColor(rgb.red, rgb.green, rgb.blue));
    list_->setPalette(palette);
    // The look's line height is given in dialog units of the new font; a value of 0 leaves the
    // style's row height.
    delegate_->lineHeight = look.lineHeight > 0 ? DialogUnits(font).y(look.lineHeight) : 0;
    // Rows and the header are measured again in the new font.
    rowHeight_ = 0;
    headerHeight_ = 0;
    showColumns();
}

int BrowseWindow::fontLineHeight() const
{
    // Measures one row of sample text in the current font and returns its height in dialog units,
    // the unit a look's line height is given in.
    QStyleOptionViewItem option;
    option.initFrom(list_);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const int pixels = list_->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list_).height();
    return DialogUnits(list_->font()).unitsY(pixels);
}

// The list box gives up the room of the bars it does not show and makes room for those it does:
// the row bar on its right when the vertical scroll bar is off, the column bar below it when
// the horizontal one is on.
void BrowseWindow::placeBars()
{
    // listArea_ is the room that the list and its bar share, taken once; resizeEvent takes it
    // again after the layout has moved them.
    if (listArea_.isNull())
        listArea_ = list_->geometry().united(scroll_->geometry());
    const int width = scroll_->width();
    const int height = columnScroll_->sizeHint().height();
    QRect box = listArea_;
    // With the row bar shown, the list gives up the bar's width on its right; with the column bar
    // shown, it gives up the bar's height at its bottom.
    if (look_.verticalScroll)
        box.setRight(box.right() - width);
    if (look_.horizontalScroll)
        box.setBottom(box.bottom() - height);
    list_->setGeometry(box);
    scroll_->setGeometry(box.right() + 1, box.top(), width, box.height());
    columnScroll_->setVisible(look_.horizontalScroll);
    columnScroll_->setGeometry(box.left(), box.bottom() + 1, box.width(), height);
    // A hidden column bar is set back to 0, so that no columns stay left out.
    if (!look_.horizontalScroll)
        columnScroll_->setValue(0);
    fitColumns();
    refit();
}

// The rows the list holds follow its height.
void BrowseWindow::refit()
{
    // Nothing changes while the page already holds as many rows as fit.
    if (!page_ || page_->capacity() == rowsThatFit())
        return;
    page_->setCapacity(rowsThatFit());
    // With a new capacity, the page locates again on its selected record, when it has one.
    if (page_->selected() >= 0 && !page_->locate()) {
        failed();
        return;
    }
    redisplay();
}

void BrowseWindow::fitColumns()
{
    const QScopedValueRollback fitting(fitting_, true);
    QHeaderView *header = list_->header();
    // The list box has no scroll bar of its own (the list's bar stands beside it). The columns
    // that fit are shown whole; the room left goes to the last of them, and the columns beyond
    // it wait for a wider window (the first is shown however narrow the window). The column bar
    // moves the columns not fixed: at its n-th place the first n of them are left out.
    int scrollable = 0;
    for (const ListColumn &c : columns_)
        scrollable += c.fixed() ? 0 : 1;
    {
        // The range is set quietly, because a change of value would call fitColumns again through
        // valueChanged.
        const QSignalBlocker quiet(columnScroll_);
        columnScroll_->setRange(0, look_.horizontalScroll ? std::max(0, scrollable - 1) : 0);
        columnScroll_->setPageStep(1);
    }
    int skip = columnScroll_->value();
    int remaining = list_->width() - 2 * list_->frameWidth();
    int last = -1;
    bool full = false;
    for (int i = 0; i < int(columns_.size()); ++i) {
        // Hidden sections are passed over and keep their size.
        if (header->isSectionHidden(i))
            continue;
        // Columns that are left out get a width of 0 instead of being hidden.
        if (!columns_[size_t(i)].fixed() && skip > 0) {
            --skip;
            header->resizeSection(i, 0);
            continue;
        }
        // For example, with a list 300 wide and columns of 120, 100 and 150: 120 and 100 fit, 150
        // does not and gets 0, and the 80 pixels left go to the second column, which becomes 180.
        int width = std::min(columns_[size_t(i)].width, remaining);
        // The first column shown keeps whatever width is left, however narrow. Once any later
        // column is cut short, it and every column after it get 0.
        if (full || (width < columns_[size_t(i)].width && last >= 0)) {
            full = true;
            width = 0;
        }
        header->resizeSection(i, width);
        remaining -= width;
        if (width > 0)
            last = i;
    }
    if (last >= 0)
        header->resizeSection(last, header->sectionSize(last) + remaining);
}

void BrowseWindow::placeList(QRect place, const QString &locatorPrompt)
{
    // Lays out the list and its bar, the tabs (except in explorer style) and the locator field
    // from top to bottom, with 5-pixel gaps between them.
    constexpr int BarWidth = 16, TabHeight = 28, Gap = 5, FieldHeight = 22;
    list_->setGeometry(place.adjusted(0, 0, -BarWidth, 0));
    scroll_->setGeometry(place.right() - BarWidth + 1, place.top(), BarWidth, place.height());
    int below = place.bottom() + 1 + Gap;
    if (!explorer_) {
        tabs_->setGeometry(place.left(), below, place.width(), TabHeight);
        below += TabHeight + Gap;
    }
    const int promptWidth = 55;
    addLocatorField(locatorPrompt, QRect(place.left(), below, promptWidth, FieldHeight),
                    QRect(place.left() + promptWidth, below, 250, FieldHeight));
}

void BrowseWindow::addLocatorField(const QString &prompt, QRect promptPlace, QRect place)
{
    auto *label = new QLabel(prompt, this);
    label->setGeometry(promptPlace);
    locatorField_ = new QLineEdit(this);
    locatorField_->setObjectName(QStringLiteral("locator"));
    locatorField_->setGeometry(place);
    // The field only shows the locator text typed into the list, so it takes neither input nor
    // focus; redisplay fills it in.
    locatorField_->setReadOnly(true);
    locatorField_->setFocusPolicy(Qt::NoFocus);
    label->setBuddy(locatorField_);
}

void BrowseWindow::setColumnText(int column, std::function<QString(const Record &)> text)
{
    // Keyed by design column, not by shown position, so a text stays with its field when the
    // columns move.
    columnTexts_[column] = std::move(text);
}

bool BrowseWindow::readHighlighted()
{
    if (!page_ || page_->selected() < 0)
        return false;
    // Puts the highlighted row's record in the buffer and reads it again by position. It returns
    // false when nothing is highlighted or when that read fails.
    const BrowseRow &row = page_->rows()[size_t(page_->selected())];
    file_.buffer() = row.record;
    return file_.reget(row.position) == NoError;
}

void BrowseWindow::addNavigationToolbar(QRect place)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("navigation"));
    // A toolbar taller than it is wide is laid out vertically.
    bar->setOrientation(place.height() > place.width() ? Qt::Vertical : Qt::Horizontal);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setGeometry(place);
    const struct {
        Navigation where;
        const char *text, *tip;
    } moves[] = {{Navigation::InsertAnother, "+", "Insert a new Record"},
                 {Navigation::Last, ">|", "Go to the Last Page"},
                 {Navigation::First, "|<", "Go to the First Page"},
                 {Navigation::NextPage, ">>", "Go to the Next Page"},
                 {Navigation::PreviousPage, "<<", "Go to the Prior Page"},
                 {Navigation::Next, ">", "Go to the Next Record"},
                 {Navigation::Previous, "<", "Go to the Prior Record"}};
    for (const auto &[where, text, tip] : moves) {
        QAction *act = bar->addAction(QString::fromLatin1(text));
        act->setToolTip(QString::fromLatin1(tip));
        // A list without a form only selects.
        act->setEnabled(where != Navigation::InsertAnother || bool(makeForm_));
        // Copied because a structured binding cannot be captured by a lambda before C++20.
        const Navigation target = where;
        connect(act, &QAction::triggered, this, [this, target] {
            if (target == Navigation::InsertAnother)
                insertRecord();
            else if (move(target))
                redisplay();
            else
                failed();
        });
    }
}

bool BrowseWindow::move(Navigation where)
{
    // InsertAnother and None move nothing and count as success.
    switch (where) {
    case Navigation::First: return page_->top();
    case Navigation::Last: return page_->bottom();
    case Navigation::Next: return page_->lineDown();
    case Navigation::Previous: return page_->lineUp();
    case Navigation::NextPage: return page_->pageDown();
    case Navigation::PreviousPage: return page_->pageUp();
    case Navigation::InsertAnother:
    case Navigation::None: break;
    }
    return true;
}

void BrowseWindow::recount()
{
    // The title changes only when a count title has been set.
    if (countTitle_)
        setWindowTitle(countTitle_(file_.records()));
}

void BrowseWindow::redisplay()
{
    if (!page_)
        return; // a read failed and the list has closed
    // The names the rows show (a category's) are read together.
    const ReadTogether together(file_);
    filling_ = true;
    list_->clear();
    const FileDef &def = file_.def();
    for (const BrowseRow &row : page_->rows()) {
        QStringList cells;
        // Each cell, in shown order, is one of three things: the text the window supplies for its
        // design column, a blank when the column has no field, or the field's value formatted by
        // the column's picture.
        for (size_t i = 0; i < cells_.size(); ++i) {
            const auto own = columnTexts_.find(sources_[i]);
            const int field = cells_[i].field;
            if (own != columnTexts_.end())
                cells << own->second(row.record);
            else if (field < 0)
                cells << QString();
            else
                cells << formatValue(cells_[i].picture, def.fields[size_t(field)].isText()
                                                            ? QVariant(row.record.text(field))
                                                            : QVariant(row.record.number(field)));
        }
        list_->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    // The current item is set while filling_ is still set, so the handler neither moves the page
    // nor redisplays.
    if (page_->selected() >= 0)
        list_->setCurrentItem(list_->topLevelItem(page_->selected()));
    const bool rows = page_->selected() >= 0;
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    select_->setEnabled(selectMode_ && rows);
    for (const OwnButton &own : ownButtons_)
        if (own.live && own.needsRow)
            own.button->setEnabled(rows);
    if (locatorField_)
        locatorField_->setText(locator_.text());
    // The row bar is shown only when the look has it and the page reports that it is full.
    scroll_->setVisible(look_.verticalScroll && page_->full());
    const QSignalBlocker quiet(scroll_);
    scroll_->setValue(std::max(1, page_->thumb()));
    filling_ = false;
    // Emitted only after the rows, buttons and bar are all settled.
    Q_EMIT highlightChanged();
}

void BrowseWindow::failed()
{
    reject(); // message 35 has been shown
}

void BrowseWindow::callForm(Request request)
{
    if (!makeForm_)
        return;
    const bool rows = page_->selected() >= 0;
    // The row highlighted before the form, or else an empty record; the list locates on it again
    // when the form ends without saving.
    const BrowseRow before = rows ? page_->rows()[size_t(page_->selected())] : BrowseRow{Record(file_.def()), {}};
    if (request == Request::Insert) {
        file_.buffer().clear();
        // An insert starts from a cleared buffer, which beforeInsert_ may fill with starting
        // values.
        if (beforeInsert_)
            beforeInsert_(file_.buffer());
    } else {
        if (!rows)
            return;
        file_.buffer() = before.record;
        // Any request other than Insert needs a highlighted row. Its record is watched and then
        // read again by position before the form works on it.
        file_.watch();
        file_.reget(before.position);
    }
    formRequest() = request;
    std::unique_ptr<FormWindow> form = makeForm_(files_);
    // A form that leaves the other windows usable has the list wait until it closes: the form
    // works on the list's records and file set. Asked to end (the frame's Exit), the form comes
    // forward for the person to finish, since what was typed in it would otherwise be lost.
    std::optional<WindowWait> wait;
    if (form->othersUsable())
        wait.emplace(*this, QStringLiteral("its form"), [form = form.get()] {
            form->raise();
            form->activateWindow();
        });
    const Response answer = form->call();
    // The wait ends before the form is destroyed, because its callback holds a pointer to the
    // form.
    wait.reset();
    form.reset();
    // The navigation the form asked for is read after the form has closed.
    const Navigation asked = formNavigation();
    // Insert and change locate on the record as saved; otherwise around where the list stood.
    if (answer != Response::Completed || request == Request::Delete)
        file_.buffer() = before.record;
    const SortOrder &order = orders_[size_t(std::max(0, tabs_->currentIndex()))];
    // The list locates again on the buffer, so a saved record becomes the highlight.
    if (!page_->locate() || !page_->buildSteps(order.alphabet)) {
        failed();
        return;
    }
    recount();
    redisplay();
    list_->setFocus();
    // A form with navigation buttons asked for a move: make it and call the form again.
    if (asked == Navigation::None || request == Request::Delete)
        return;
    // Insert Another, or Next after an insert, starts a fresh insert. The calls nest until the
    // person stops asking for a move.
    if (asked == Navigation::InsertAnother || (asked == Navigation::Next && request == Request::Insert)) {
        callForm(Request::Insert);
        return;
    }
    // Any other move goes to the next highlight, and the form is then called again to change that
    // record.
    if (!move(asked)) {
        failed();
        return;
    }
    redisplay();
    callForm(Request::Change);
}

void BrowseWindow::insertRecord() { callForm(Request::Insert); }
void BrowseWindow::copyRecord() { callForm(Request::Copy); }
void BrowseWindow::changeRecord() { callForm(Request::Change); }
void BrowseWindow::deleteRecord() { callForm(Request::Delete); }

void BrowseWindow::selectRecord()
{
    // Does nothing outside select mode or with no highlight.
    if (!selectMode_ || page_->selected() < 0)
        return;
    const BrowseRow &row = page_->rows()[size_t(page_->selected())];
    file_.buffer() = row.record;
    // The buffer is left holding the chosen record, read again, for the caller to use after the
    // window closes.
    file_.reget(row.position);
    response_ = Response::Completed;
    accept();
}

std::unique_ptr<QMenu> BrowseWindow::popupMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const bool rows = page_->selected() >= 0;
    const auto addSelect = [&] {
        menu->addAction(texts_.select, this, &BrowseWindow::selectRecord)->setEnabled(rows && selectMode_);
    };
    // Select comes either first in the menu or, when selectInPopup is set, last after a separator.
    if (texts_.selectFirstInPopup)
        addSelect();
    // A list without a form only selects.
    if (makeForm_) {
        menu->addAction(texts_.insert, this, &BrowseWindow::insertRecord);
        menu->addAction(texts_.change, this, &BrowseWindow::changeRecord)->setEnabled(rows);
        menu->addAction(texts_.remove, this, &BrowseWindow::deleteRecord)->setEnabled(rows);
    }
    if (!texts_.selectFirstInPopup && texts_.selectInPopup) {
        menu->addSeparator();
        addSelect();
    }
    // A tail supplied by the caller replaces the entries for the window's own buttons.
    if (popupTail_) {
        popupTail_(*menu, rows);
        return menu;
    }
    if (!ownButtons_.empty())
        menu->addSeparator();
    // Each visible own button becomes an item that clicks the button and is enabled as the button
    // is.
    for (const OwnButton &own : ownButtons_)
        if (own.button->isVisibleTo(this))
            menu->addAction(own.button->text(), own.button, &QPushButton::click)->setEnabled(own.button->isEnabled());
    return menu;
}

void BrowseWindow::popup(const QPoint &at)
{
    popupMenu()->exec(list_->viewport()->mapToGlobal(at));
}

bool BrowseWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        // Keys of the list go through the window's handler. The list sees a key only when the
        // handler ignores it, because the filter then returns false.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return event->isAccepted();
    }
    if (event->type() == QEvent::Wheel && (watched == list_ || watched == list_->viewport() || watched == scroll_)) {
        // Wheel events are always consumed, so the tree never scrolls its loaded rows on its own.
        wheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The wheel moves the list three rows a notch, as the bar's arrows do.
void BrowseWindow::wheel(int delta)
{
    constexpr int Notch = 120, RowsANotch = 3;
    if (!page_)
        return;
    // Deltas add up across events, so a wheel that sends 40 at a time moves only after three
    // events. Whatever is left over carries to the next event.
    wheelDelta_ += delta;
    bool moved = false;
    while (std::abs(wheelDelta_) >= Notch) {
        // A negative delta means the wheel turned toward the person, which moves the list down.
        const bool down = wheelDelta_ < 0;
        wheelDelta_ += down ? Notch : -Notch;
        for (int i = 0; i < RowsANotch; ++i)
            if (!(down ? page_->lineDown() : page_->lineUp())) {
                failed();
                return;
            }
        moved = true;
    }
    if (moved) {
        locator_.clear();
        redisplay();
    }
}

void BrowseWindow::keyPressEvent(QKeyEvent *event)
{
    bool ok = true;
    const SortOrder &order = orders_[size_t(std::max(0, tabs_->currentIndex()))];
    switch (event->key()) {
    case Qt::Key_Down: ok = page_->lineDown(); break;
    case Qt::Key_Up: ok = page_->lineUp(); break;
    case Qt::Key_PageDown: ok = page_->pageDown(); break;
    case Qt::Key_PageUp: ok = page_->pageUp(); break;
    case Qt::Key_Home: ok = page_->top(); break;
    case Qt::Key_End: ok = page_->bottom(); break;
    case Qt::Key_Insert: insertRecord(); return;
    case Qt::Key_Delete: deleteRecord(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter changes the record. Plain Enter selects in select mode; otherwise it is
        // ignored, so the dialog gets it.
        if (event->modifiers() & Qt::ControlModifier)
            changeRecord();
        else if (selectMode_)
            selectRecord();
        else
            event->ignore();
        return;
    case Qt::Key_Backspace:
        // Backspace only acts with an incremental locator that still has text to remove; it then
        // locates on what is left.
        if (order.locator == LocatorKind::Incremental && locator_.backspace())
            ok = page_->locateOn(locator_.text());
        break;
    default: {
        const QString text = event->text();
        // Only a single printable character without Ctrl or Alt locates; any other key goes back
        // to the dialog.
        if (text.size() != 1 || !text[0].isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            event->ignore();
            return;
        }
        // A step locator jumps on the character alone. An incremental locator adds the character
        // to the typed text and locates on the whole text.
        if (order.locator == LocatorKind::Step)
            ok = page_->stepLocate(text[0]);
        else if (order.locator == LocatorKind::Incremental && locator_.type(text[0]))
            ok = page_->locateOn(locator_.text());
    }
    }
    event->accept();
    if (!ok) {
        failed();
        return;
    }
    redisplay();
}

void BrowseWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Resizes before start or after done only move the widgets; the layout is not applied.
    if (!using_)
        return;
    layout_.apply(size(), resizingOf(objectName()));
    if (explorer_) {
        // The layout has just moved the widgets, so the shared room is taken again before the bars
        // are placed.
        listArea_ = list_->geometry().united(scroll_->geometry());
        placeBars();
    }
    else
        refit();
}

void BrowseWindow::done(int result)
{
    // Saving happens only while the files are in use, so a second done saves nothing and releases
    // nothing.
    if (using_) {
        if (!lastTabKey_.isEmpty())
            saveLastTab(profilePath(files_.directory(), settingsfile::Preferences), lastTabKey_, tabs_->currentIndex());
        const QString positions = profilePath(files_.directory(), settingsfile::Positions);
        // Widths are saved in dialog units, so that they hold in another font.
        std::vector<int> widths = DialogUnits::columnWidths(*list_->header());
        // The explorer fits its columns to the window: what it keeps is each column's own width,
        // so that a column left out of a narrow window comes back in a wider one.
        if (explorer_) {
            const DialogUnits units(list_->header()->font());
            for (size_t i = 0; i < widths.size() && i < columns_.size(); ++i)
                widths[i] = units.unitsX(columns_[i].width);
        }
        saveListFormat(positions, objectName(), listControl_, listFormatWithWidths(currentFormat_, widths), formatKeys_);
        if (explorer_) {
            const DialogUnits units(font());
            const QRect box = list_->geometry();
            // The column ordered on is saved one-based, with 0 when the key order is in use.
            saveListLook(positions, objectName(), listControl_, look_,
                         QRect(units.unitsX(box.x()), units.unitsY(box.y()), units.unitsX(box.width()),
                               units.unitsY(box.height())),
                         sortColumn_ + 1);
        }
        WidgetPlacement placement(*this);
        SaveWindowPlacement(positions, objectName(), placement);
        // The page and the view are released before the files they read.
        page_.reset();
        view_.reset();
        releaseFiles();
        // Clears the query's status, which is worked out from the query still applied.
        clearStatusText(*this, queryStatus());
    }
    QDialog::done(result);
}

} // namespace crx
