/*
 * Builds the windows that import and export comma-separated files, and the picture entry they
 * share. Each window stacks a set-up page over a ProgressPage. On import, assigned_ maps target
 * names to column rows until OK hands columns, assignments and the strip choice to SongImport. On
 * export, picked_ holds the chosen fields with their pictures, row for row with the list on
 * screen, until OK hands it to DelimitedExport. The progress page drives the job through tick,
 * percent and cancel callbacks. Its over signal reaches the window's end handler, which reports
 * and closes.
 */
#include "exchange/exchangewindows.h"

#include "data/profile.h"
#include "data/settings.h"
#include "frame/childwindow.h"
#include "frame/launchers.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "ui/dialogunits.h"
#include "ui/pagebuttons.h"
#include "ui/progresspage.h"
#include "ui/widgetplacement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace crx {

namespace {

// The most characters the picture entry accepts.
constexpr int PictureWidth = 30;
const QString ImportFilter = QStringLiteral("Import Files (*.CSV *.csv);;All Files (*)");
const QString ExportFilter = QStringLiteral("Export Files (*.CSV *.csv);;All Files (*)");

// errorText(5, "text") gives "Error #5 - text".
QString errorText(int code, const QString &text)
{
    return QStringLiteral("Error #%1 - %2").arg(code).arg(text);
}

// A flat list without tree decoration, at a fixed place on the page.
QTreeWidget *list(QWidget *parent, const QString &name, const QStringList &headings, QRect place)
{
    auto *l = new QTreeWidget(parent);
    l->setObjectName(name);
    l->setHeaderLabels(headings);
    l->setRootIsDecorated(false);
    l->setGeometry(place);
    return l;
}

QCheckBox *checkBox(QWidget *page, const QString &text, const QString &name, QRect place)
{
    auto *box = new QCheckBox(text, page);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

// "OK" (the default) and "Cancel", which closes the window, side by side from this place.
QPushButton *okAndCancel(QDialog &window, QWidget *page, QPoint at)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), page);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(at.x(), at.y(), 70, 25);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), page);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(at.x() + 80, at.y(), 70, 25);
    // Only Cancel is wired here; the caller connects the returned OK to its own accept.
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    return ok;
}

} // namespace

bool enterPicture(QWidget *parent, QString &picture)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("EnterPicture"));
    dialog.setWindowTitle(QStringLiteral("Enter Picture..."));
    keepTitleWhole(dialog);
    auto *layout = new QVBoxLayout(&dialog);
    auto *prompt = new QLabel(QStringLiteral("Picture"), &dialog);
    auto *entry = new QLineEdit(picture, &dialog);
    entry->setObjectName(QStringLiteral("picture"));
    entry->setMaxLength(PictureWidth);
    prompt->setBuddy(entry);
    layout->addWidget(prompt);
    layout->addWidget(entry);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(buttons);
    // The message box takes the focus from the entry, which finishes its editing once more:
    // that one must not tell the person a second time.
    bool telling = false;
    const auto valid = [&] {
        // An empty entry passes here, and the call then returns false. Any other text must start
        // with '@' exactly as typed, so a leading blank fails even though the kept picture is
        // trimmed.
        if (entry->text().trimmed().isEmpty() || entry->text().startsWith('@'))
            return true;
        if (telling)
            return false;
        telling = true;
        interaction().message(QStringLiteral("Invalid Picture!"), QStringLiteral("Pictures must begin with \"@\""),
                              Icon::Exclamation, OK, OK);
        telling = false;
        entry->setFocus();
        entry->selectAll();
        return false;
    };
    // Enter finishes the editing and then presses OK, which checks the picture itself.
    QObject::connect(entry, &QLineEdit::editingFinished, &dialog, [&] {
        // Checks only once the focus has already left the entry, as with Tab or a click elsewhere.
        // While the entry still has the focus, OK does the check.
        if (!entry->hasFocus())
            valid();
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (valid())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel or an empty entry leaves picture unchanged and returns false, so this window cannot
    // clear a picture.
    if (dialog.exec() != QDialog::Accepted || entry->text().trimmed().isEmpty())
        return false;
    picture = entry->text().trimmed();
    return true;
}

// ---- import ----

ImportDelimitedFile::ImportDelimitedFile(FileSet &files, QWidget *parent) : QDialog(parent), files_(files)
{
    setObjectName(QStringLiteral("ImportDelimitedFile"));
    setWindowTitle(QStringLiteral("Assign fields for Import..."));
    resize(680, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    auto *page = new QWidget(pages_);
    pages_->addWidget(page);
    columnList_ = list(page, QStringLiteral("columns"), {"Import Field", "Picture", "Value"}, QRect(10, 10, 280, 300));
    targetList_ = list(page, QStringLiteral("targets"), {"Target Field", "=", "Import Field"}, QRect(310, 10, 360, 300));
    // Widths for the texts the columns hold, in dialog units of the window's font; the targets
    // show whole, the longest too, and the import field given to one beside it.
    const DialogUnits units(font());
    // Column 0, the import field names, gets 55 dialog units and column 1, the pictures, gets 50.
    for (int c = 0; c < 2; ++c)
        columnList_->setColumnWidth(c, units.x(std::array{55, 50}[size_t(c)]));
    int longest = 0;
    for (const QString &target : importTargets())
        longest = std::max(longest, targetList_->fontMetrics().horizontalAdvance(target));
    // The focus frame's horizontal margin plus one, on each side, so the longest target's text is
    // not clipped.
    const int margins = 2 * (targetList_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, targetList_) + 1);
    targetList_->setColumnWidth(0, longest + margins);
    targetList_->setColumnWidth(1, units.x(10));
    record_ = pageLabel(page, QStringLiteral("Rec# 1"), QRect(10, 318, 80, 20), QStringLiteral("record"));
    pageButton(page, QStringLiteral("&Next"), QStringLiteral("next"), QRect(90, 315, 60, 25));
    pageButton(page, QStringLiteral("&Picture"), QStringLiteral("picture"), QRect(155, 315, 60, 25));
    pageButton(page, QStringLiteral("&Assign"), QStringLiteral("assign"), QRect(310, 315, 65, 25));
    pageButton(page, QStringLiteral("A&uto"), QStringLiteral("auto"), QRect(380, 315, 65, 25));
    pageButton(page, QStringLiteral("&Unassign"), QStringLiteral("unassign"), QRect(450, 315, 70, 25));
    strip_ = checkBox(page, QStringLiteral("Strip header record (field names)"), QStringLiteral("stripHeader"),
                      QRect(10, 350, 280, 22));
    QPushButton *ok = okAndCancel(*this, page, QPoint(520, 365));
    progress_ = new ProgressPage(QString(), pages_);
    pages_->addWidget(progress_);
    connect(button("next"), &QPushButton::clicked, this, &ImportDelimitedFile::nextLine);
    connect(button("picture"), &QPushButton::clicked, this, &ImportDelimitedFile::changePicture);
    connect(button("assign"), &QPushButton::clicked, this, &ImportDelimitedFile::assign);
    connect(button("auto"), &QPushButton::clicked, this, &ImportDelimitedFile::automatic);
    connect(button("unassign"), &QPushButton::clicked, this, &ImportDelimitedFile::unassign);
    connect(ok, &QPushButton::clicked, this, &ImportDelimitedFile::accept);
    // A column highlights the target it is assigned to, and a target its column.
    connect(columnList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        // A column assigned to several targets highlights the last one this loop reaches. The
        // blocker keeps the target list's own handler from answering the change.
        for (const auto &[target, column] : assigned_)
            if (column == columnList_->indexOfTopLevelItem(item)) {
                const QSignalBlocker quiet(targetList_);
                targetList_->setCurrentItem(targetList_->topLevelItem(int(importTargets().indexOf(target))));
            }
    });
    connect(targetList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        const auto found = assigned_.find(item->text(0));
        if (found != assigned_.end()) {
            // Blocked for the same reason, so the two handlers never set each other's current item
            // back and forth.
            const QSignalBlocker quiet(columnList_);
            columnList_->setCurrentItem(columnList_->topLevelItem(found->second));
        }
    });
    connect(progress_, &ProgressPage::over, this, &ImportDelimitedFile::importOver);
    fillTargets();
    openAtDesign(*this);
    restorePlacement(*this, files_.directory());
}

ImportDelimitedFile::~ImportDelimitedFile() = default;

QPushButton *ImportDelimitedFile::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

bool ImportDelimitedFile::start()
{
    // Asks again for an empty or non-text file. Cancelling the file window, or a file that cannot
    // be opened, ends the start.
    for (;;) {
        const QString path = interaction().openFile(QStringLiteral("Import File"), files_.directory(), ImportFilter);
        if (path.isEmpty())
            return false;
        if (!lines_.open(path)) {
            interaction().message(QStringLiteral("Cannot OPEN ") + path, errorText(lines_.errorCode(), lines_.errorText()),
                                  Icon::Exclamation, OK, OK);
            return false;
        }
        if (lines_.size() == 0) {
            interaction().message(QStringLiteral("Attention!"), QStringLiteral("That file is empty!  Please pick another file."),
                                  Icon::Exclamation, OK, OK);
            continue;
        }
        if (!lines_.looksLikeText()) {
            interaction().message(QStringLiteral("Attention!"),
                                  QStringLiteral("That file is not a text file!  Please pick another file."),
                                  Icon::Exclamation, OK, OK);
            continue;
        }
        break;
    }
    QString first, second;
    // A file holding only a byte-order mark passes the checks above but has no line to read here.
    if (!lines_.next(first))
        return false;
    const bool hasSecond = lines_.next(second);
    columns_ = importColumns(first, hasSecond ? &second : nullptr);
    lines_.rewind();
    lines_.next(first);
    showLine(columns_, first);
    shown_ = 1;
    // Next is offered only when a second line was read.
    button("next")->setEnabled(hasSecond);
    fillColumns();
    return true;
}

void ImportDelimitedFile::fillColumns()
{
    // The current row is kept across the refill and clamped to the new last row; with nothing
    // current, row 0 is chosen.
    const int current = columnList_->currentItem() ? columnList_->indexOfTopLevelItem(columnList_->currentItem()) : 0;
    columnList_->clear();
    for (const ImportColumn &c : columns_)
        columnList_->addTopLevelItem(new QTreeWidgetItem({c.name, c.picture, c.value.left(100)}));
    if (columnList_->topLevelItemCount() > 0)
        columnList_->setCurrentItem(columnList_->topLevelItem(std::min(current, columnList_->topLevelItemCount() - 1)));
    record_->setText(QStringLiteral("Rec# %1").arg(shown_));
}

void ImportDelimitedFile::fillTargets()
{
    const int current = targetList_->currentItem() ? targetList_->indexOfTopLevelItem(targetList_->currentItem()) : 0;
    targetList_->clear();
    for (const QString &target : importTargets()) {
        const auto found = assigned_.find(target);
        const bool assigned = found != assigned_.end();
        targetList_->addTopLevelItem(new QTreeWidgetItem(
            {target, assigned ? QStringLiteral("=") : QString(), assigned ? columns_[size_t(found->second)].name : QString()}));
    }
    targetList_->setCurrentItem(targetList_->topLevelItem(current));
}

void ImportDelimitedFile::nextLine()
{
    QString line;
    if (lines_.next(line)) {
        ++shown_;
        showLine(columns_, line);
        fillColumns();
    }
    // Once any further line has been asked for, Auto stays disabled, since nothing in this window
    // enables it again.
    button("auto")->setEnabled(false);
    // Next stays only while a further line is there.
    button("next")->setEnabled(lines_.position() < lines_.size());
}

void ImportDelimitedFile::changePicture()
{
    QTreeWidgetItem *item = columnList_->currentItem();
    if (!item)
        return;
    // The row number is the index into columns_, because fillColumns adds one row for each column,
    // in order.
    ImportColumn &column = columns_[size_t(columnList_->indexOfTopLevelItem(item))];
    QString picture = column.picture;
    if (enterPicture(this, picture)) {
        column.picture = picture;
        fillColumns();
    }
}

void ImportDelimitedFile::assign()
{
    QTreeWidgetItem *target = targetList_->currentItem();
    QTreeWidgetItem *column = columnList_->currentItem();
    if (!target || !column)
        return;
    // A target takes one column, replacing any earlier one, while the same column may feed several
    // targets.
    assigned_[target->text(0)] = columnList_->indexOfTopLevelItem(column);
    fillTargets();
}

void ImportDelimitedFile::automatic()
{
    assignByName(columns_, assigned_);
    // Strip header is checked along with the automatic assignment, and both lists are refilled to
    // show the result.
    strip_->setChecked(true);
    fillColumns();
    fillTargets();
}

void ImportDelimitedFile::unassign()
{
    if (QTreeWidgetItem *target = targetList_->currentItem())
        assigned_.erase(target->text(0));
    fillTargets();
}

void ImportDelimitedFile::accept()
{
    // A second OK while an import exists does nothing.
    if (import_)
        return;
    if (assigned_.empty()) {
        interaction().message(QStringLiteral("No Fields Selected for Import!"),
                              QStringLiteral("You must select one or more fields to import."), Icon::Exclamation, OK, OK);
        return;
    }
    // SongImport reads from lines_, the same file this window opened and showed.
    import_ = std::make_unique<SongImport>(files_, lines_, ImportPlan{columns_, assigned_, strip_->isChecked()});
    setWindowTitle(QStringLiteral("Importing Records"));
    pages_->setCurrentWidget(progress_);
    // When the import cannot start, the end handler runs at once.
    if (!import_->start()) {
        importOver();
        return;
    }
    progress_->run([this] { return import_->tick(); }, [this] { return import_->percent(); },
                   [this] { import_->cancel(); });
}

void ImportDelimitedFile::done(int result)
{
    // Every way the window closes passes through done, so the placement is saved on OK, Cancel and
    // the end of an import alike.
    savePlacement(*this, files_.directory());
    QDialog::done(result);
}

void ImportDelimitedFile::importOver()
{
    // Each failed outcome gets its own message; whatever the outcome, the window closes at the
    // end.
    if (import_->outcome() == SongImport::Outcome::AddFailed)
        interaction().message(QStringLiteral("Cannot ADD to Cantorix!"),
                              errorText(import_->errorCode(), import_->errorText()), Icon::Exclamation, OK, OK);
    if (import_->outcome() == SongImport::Outcome::Refused)
        interaction().message(QStringLiteral("Number Out of Range"),
                              import_->errorText()
                                  + QStringLiteral("  The import stopped at that line; the %1 songs of the lines before "
                                                   "it were added.")
                                        .arg(import_->added()),
                              Icon::Exclamation, OK, OK);
    if (import_->outcome() == SongImport::Outcome::Done) {
        progress_->complete();
        // The album build pass comes with the housekeeping passes; until then the import says it is done.
        if (launchers().has(QStringLiteral("BuildAlbums"))) {
            // The launcher runs only on a Yes, and only when this window's top-level window is a
            // MainFrame.
            if (interaction().message(QStringLiteral("Import Complete"),
                                      QStringLiteral("The Songs database has been updated.  Do you want to create Albums "
                                                     "database entries for the imported songs?"),
                                      Icon::Question, Yes | No, Yes)
                    == Yes)
                if (auto *frame = qobject_cast<MainFrame *>(window()))
                    launchers().run(QStringLiteral("BuildAlbums"), *frame);
        } else {
            interaction().message(QStringLiteral("Import Complete"), QStringLiteral("The Songs database has been updated."),
                                  Icon::Information, OK, OK);
        }
    }
    // The base class's accept, because this window's accept returns at once while import_ is set
    // and would not close it.
    QDialog::accept();
}

// ---- export ----

ExportDelimited::ExportDelimited(FileSet &files, ExportKind kind, QWidget *parent)
    : QDialog(parent), files_(files), kind_(kind)
{
    setObjectName(kind == ExportKind::Songs ? QStringLiteral("ExportSongsDelimited") : QStringLiteral("ExportAlbumsDelimited"));
    setWindowTitle(QStringLiteral("Choose Fields for Export..."));
    resize(520, 360);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    auto *page = new QWidget(pages_);
    pages_->addWidget(page);
    pageLabel(page, QStringLiteral("All Fields"), QRect(10, 8, 200, 18));
    pageLabel(page, QStringLiteral("Export Fields"), QRect(310, 8, 200, 18));
    all_ = new QListWidget(page);
    all_->setObjectName(QStringLiteral("allFields"));
    all_->setGeometry(10, 28, 200, 280);
    chosen_ = new QListWidget(page);
    chosen_->setObjectName(QStringLiteral("exportFields"));
    chosen_->setGeometry(310, 28, 200, 200);
    // Extended selection lets Add and Remove act on several rows at once.
    for (QListWidget *l : {all_, chosen_})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Row r of All Fields is exportFields(kind)[r]; add relies on that match.
    for (const ExportField &f : crx::exportFields(kind))
        all_->addItem(f.field);
    pageButton(page, QStringLiteral("&Add ->"), QStringLiteral("add"), QRect(220, 40, 80, 25));
    pageButton(page, QStringLiteral("&Remove"), QStringLiteral("remove"), QRect(220, 75, 80, 25));
    pageButton(page, QStringLiteral("Shift &Up"), QStringLiteral("up"), QRect(220, 120, 80, 25));
    pageButton(page, QStringLiteral("Shift &Down"), QStringLiteral("down"), QRect(220, 155, 80, 25));
    pageButton(page, QStringLiteral("&Picture"), QStringLiteral("picture"), QRect(220, 200, 80, 25));
    auto *group = new QGroupBox(QStringLiteral("Picture"), page);
    group->setGeometry(310, 232, 200, 45);
    kind_text_ = new QLabel(group);
    kind_text_->setObjectName(QStringLiteral("kind"));
    kind_text_->setGeometry(10, 18, 180, 20);
    header_ = checkBox(page, QStringLiteral("Include header record with field names"), QStringLiteral("header"),
                       QRect(10, 318, 290, 22));
    QPushButton *ok = okAndCancel(*this, page, QPoint(360, 318));
    progress_ = new ProgressPage(QString(), pages_);
    pages_->addWidget(progress_);
    connect(button("add"), &QPushButton::clicked, this, &ExportDelimited::add);
    connect(button("remove"), &QPushButton::clicked, this, &ExportDelimited::remove);
    connect(button("up"), &QPushButton::clicked, this, [this] { shift(-1); });
    connect(button("down"), &QPushButton::clicked, this, [this] { shift(1); });
    connect(button("picture"), &QPushButton::clicked, this, &ExportDelimited::changePicture);
    connect(chosen_, &QListWidget::currentRowChanged, this, &ExportDelimited::showKind);
    connect(ok, &QPushButton::clicked, this, &ExportDelimited::accept);
    connect(progress_, &ProgressPage::over, this, &ExportDelimited::exportOver);
    openAtDesign(*this);
    restorePlacement(*this, files_.directory());
}

QPushButton *ExportDelimited::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void ExportDelimited::add()
{
    // picked_ and chosen_ stay parallel, so the chosen list's row r shows picked_[r].field.
    const bool first = picked_.empty();
    for (int row = 0; row < all_->count(); ++row) {
        if (!all_->item(row)->isSelected())
            continue;
        const ExportField &offered = crx::exportFields(kind_)[size_t(row)];
        // A field already chosen is skipped, so each field is exported at most once.
        if (std::any_of(picked_.begin(), picked_.end(), [&](const ExportField &f) { return f.field == offered.field; }))
            continue;
        picked_.push_back(offered);
        chosen_->addItem(offered.field);
    }
    // The first field added becomes current without being selected, so Picture and the kind label
    // have a row to work on.
    if (first && !picked_.empty())
        chosen_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    showKind();
}

void ExportDelimited::remove()
{
    // Rows are visited from the last one up, so erasing a row does not shift those still to be
    // visited. picked_ is erased at the same index to stay parallel.
    for (int row = chosen_->count() - 1; row >= 0; --row)
        if (chosen_->item(row)->isSelected()) {
            picked_.erase(picked_.begin() + row);
            delete chosen_->takeItem(row);
        }
    showKind();
}

void ExportDelimited::shift(int by)
{
    const int row = chosen_->currentRow(), to = row + by;
    // Moving the first row up (to -1) or the last row down does nothing.
    if (row < 0 || to < 0 || to >= chosen_->count())
        return;
    // The entry in picked_ and the row on screen move together, and the moved field stays current.
    std::swap(picked_[size_t(row)], picked_[size_t(to)]);
    chosen_->insertItem(to, chosen_->takeItem(row));
    chosen_->setCurrentRow(to);
}

void ExportDelimited::changePicture()
{
    if (picked_.empty())
        return;
    // With no current row, Picture acts on row 0.
    if (chosen_->currentRow() < 0)
        chosen_->setCurrentRow(0);
    QString picture = picked_[size_t(chosen_->currentRow())].picture;
    if (enterPicture(this, picture))
        picked_[size_t(chosen_->currentRow())].picture = picture;
    showKind();
}

void ExportDelimited::showKind()
{
    const int row = chosen_->currentRow();
    // Empty when no chosen row is current. A text picture shows "Alpha-numeric" here rather than
    // pictureKind's usual "Alpha-num".
    kind_text_->setText(row >= 0 && row < int(picked_.size()) ? pictureKind(picked_[size_t(row)].picture, QStringLiteral("Alpha-numeric"))
                                                              : QString());
}

void ExportDelimited::accept()
{
    if (export_)
        return;
    if (picked_.empty()) {
        interaction().message(QStringLiteral("No Fields Selected for Export!"),
                              QStringLiteral("You must select one or more fields to export."), Icon::Exclamation, OK, OK);
        return;
    }
    path_ = interaction().saveFile(QStringLiteral("Export File"), files_.directory(), ExportFilter);
    // Cancelling the save window leaves the chosen fields as they are for another try.
    if (path_.isEmpty())
        return;
    export_ = std::make_unique<DelimitedExport>(files_, kind_, picked_, header_->isChecked());
    QString error;
    if (!export_->create(path_, error)) {
        interaction().message(QStringLiteral("Cannot CREATE ") + path_, errorText(export_->errorCode(), error),
                              Icon::Exclamation, OK, OK);
        // Reset so that OK can start a new export after the message.
        export_.reset();
        return;
    }
    export_->onWriteError([this](const QString &reason) {
        // Abort is choice 0 and the default, and only Retry (1) writes the line again. errorCode()
        // already holds this failure's code, since writeRecord stores it before asking.
        return interaction().choose(QStringLiteral("Cannot ADD to ") + path_, errorText(export_->errorCode(), reason), Icon::Exclamation,
                                    {QStringLiteral("Abort"), QStringLiteral("Retry")}, 0)
               == 1;
    });
    setWindowTitle(QStringLiteral("Exporting Records"));
    pages_->setCurrentWidget(progress_);
    if (!export_->start()) {
        // When start returns false the end handler runs at once, and finish decides what becomes
        // of the file.
        exportOver(false);
        return;
    }
    progress_->run([this] { return export_->tick(); }, [this] { return export_->percent(); },
                   [this] { export_->cancel(); });
}

void ExportDelimited::done(int result)
{
    savePlacement(*this, files_.directory());
    QDialog::done(result);
}

void ExportDelimited::exportOver(bool cancelled)
{
    // A cancel from the progress page marks the export abandoned, so finish leaves the target as
    // it was. Unless a record could not be read, no message follows.
    if (cancelled)
        export_->cancel();
    QString error;
    if (export_->finish(error))
        progress_->complete();
    else if (export_->readFailed())
        interaction().message(QStringLiteral("Export Failed"),
                              QStringLiteral("The export stopped at a record that could not be read.  %1 was left as it "
                                             "was.")
                                  .arg(path_),
                              Icon::Exclamation, OK, OK);
    else if (!export_->abandoned())
        interaction().message(QStringLiteral("Cannot CLOSE ") + path_, errorText(export_ ? export_->errorCode() : 0, error), Icon::Exclamation, OK, OK);
    // The window closes whatever happened, through done, which saves its placement.
    QDialog::accept();
}

void registerExchangeWindows()
{
    // The first launcher name matches the import window's object name; the export windows set
    // theirs from the kind passed to ExportDelimited.
    launchers().add(QStringLiteral("ImportDelimitedFile"), &openChild<ImportDelimitedFile, &ImportDelimitedFile::start>);
    launchers().add(QStringLiteral("ExportSongsDelimited"), &openChild<ExportSongsDelimited, &ExportSongsDelimited::start>);
    launchers().add(QStringLiteral("ExportAlbumsDelimited"), &openChild<ExportAlbumsDelimited, &ExportAlbumsDelimited::start>);
}

} // namespace crx
