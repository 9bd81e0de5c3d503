/*
 * Edits one record of a file in a dialog built around a FormSession that opens, completes and
 * closes the request. Each add call creates a control and registers how it is filled from the
 * record and written back to the file's buffer. Bound line edits go through their picture and
 * optional check; other controls go through a show and a take function. prepare() opens the
 * session, places the window and loads the buffer into every control. call() then runs the dialog
 * modally or in a local event loop. OK and the navigation moves go through navigate(), which
 * writes back and checks every control before the session decides whether the form closes, reloads
 * or stays.
 */
#include "ui/formwindow.h"

#include "data/datafile.h"
#include "data/picture.h"
#include "data/profile.h"
#include "data/settings.h"
#include "session/fileset.h"
#include "session/help.h"
#include "session/standardmessages.h"
#include "ui/numberspin.h"
#include "ui/widgetplacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include <memory>

namespace crx {
namespace {
// Pixels of the standard buttons and their gap from the window's edges, measured at the designed
// size.
constexpr int ButtonWidth = 75, ButtonHeight = 25, Margin = 10;
}

FormWindow::FormWindow(FileSet &files, FileId file, const QString &name, Titles titles, QSize designedSize,
                       DittoKey dittoKey, QWidget *parent)
    : QDialog(parent), files_(files), session_(files, file), titles_(std::move(titles)), designed_(designedSize)
{
    setObjectName(name);
    resize(designed_);
    // The three buttons sit in one row, Margin above the bottom, help rightmost, with 6 pixels
    // between them. With a designed width of 400, right is 390, so Help starts at 315, Cancel at
    // 234 and OK at 153.
    const int y = designed_.height() - Margin - ButtonHeight;
    const int right = designed_.width() - Margin;
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    help_ = new QPushButton(QStringLiteral("Help"), this);
    ok_->setObjectName(QStringLiteral("ok"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    help_->setObjectName(QStringLiteral("help"));
    help_->setGeometry(right - ButtonWidth, y, ButtonWidth, ButtonHeight);
    cancel_->setGeometry(right - 2 * ButtonWidth - 6, y, ButtonWidth, ButtonHeight);
    ok_->setGeometry(right - 3 * ButtonWidth - 12, y, ButtonWidth, ButtonHeight);
    ok_->setDefault(true);
    checksAll_ << ok_;
    connect(ok_, &QPushButton::clicked, this, &FormWindow::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { openHelp(helpContext_.isEmpty() ? objectName() : helpContext_); });
    // The ditto shortcut is Ctrl with either the grave accent or the apostrophe key, as the form
    // asks.
    const QKeySequence dittoSequence(Qt::CTRL | (dittoKey == DittoKey::Grave ? Qt::Key_QuoteLeft : Qt::Key_Apostrophe));
    connect(new QShortcut(dittoSequence, this), &QShortcut::activated, this, &FormWindow::ditto);
    // Remembers the control that last had the focus, for ditto to act on. A composite control
    // counts when the focus is on one of its parts. The connection is kept in watches_ so the
    // destructor can break it early.
    watches_ << connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (const Bound &b : fields_)
            if (b.entry == now)
                lastEntry_ = b.entry;
        for (const Control &c : controls_)
            if (c.widget == now || c.widget->isAncestorOf(now))
                lastEntry_ = c.widget;
    });
}

QPushButton *FormWindow::addDittoButton(QRect place)
{
    auto *button = new QPushButton(QStringLiteral("&Ditto"), this);
    button->setObjectName(QStringLiteral("ditto"));
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, &FormWindow::ditto);
    button->show();
    return button;
}

FormWindow::~FormWindow()
{
    // Qt would break these connections only in ~QObject, after the controls and their rules
    // have gone and ~QWidget has moved the focus: a focus change or an editing end in
    // between would run them on a half-destroyed form.
    for (const QMetaObject::Connection &watch : std::as_const(watches_))
        disconnect(watch);
}

QLineEdit *FormWindow::addField(const QString &prompt, const QString &field, const QString &picture, QRect promptPlace,
                                QRect entryPlace, Check check, QWidget *page)
{
    QWidget *parent = page ? page : this;
    auto *label = new QLabel(prompt, parent);
    label->setGeometry(promptPlace);
    auto *entry = new QLineEdit(parent);
    entry->setObjectName(field);
    entry->setGeometry(entryPlace);
    label->setBuddy(entry);
    const FileDef &def = session_.file().def();
    const int index = def.fieldIndex(field);
    // A text field's entry can hold no more characters than the field's width.
    if (def.fields[size_t(index)].isText())
        entry->setMaxLength(def.fields[size_t(index)].width);
    fields_.push_back({entry, index, picture, std::move(check)});
    // Leaving a field that was typed in runs its check.
    checkOnLeave(
        entry,
        [this, entry] {
            // An entry nobody typed in is not checked; load() and ditto set the modified flag that
            // decides this.
            for (const Bound &b : fields_)
                if (b.entry == entry && entry->isModified())
                    return store(b);
            return true;
        },
        entry);
    return entry;
}

void FormWindow::addControl(QWidget *control, Show show, Take take)
{
    controls_.push_back({control, std::move(show), std::move(take)});
}

NumberSpin *FormWindow::addSpin(const QString &prompt, const QString &field, int digits, bool blankWhenZero,
                                QRect promptPlace, QRect place, QWidget *page, const QString &rangeName, int highest)
{
    QWidget *parent = page ? page : this;
    auto *label = new QLabel(prompt, parent);
    label->setGeometry(promptPlace);
    auto *spin = new NumberSpin(digits, blankWhenZero, parent);
    spin->setObjectName(field);
    spin->setGeometry(place);
    label->setBuddy(spin);
    const int index = session_.file().def().fieldIndex(field);
    addControl(
        spin, [spin, index](const Record &r) { spin->setValue(int(r.number(index))); },
        [this, spin, index, rangeName, highest](bool check) {
            spin->interpretText();
            // The check runs only when it is asked for and a range name was given, and only the
            // upper bound is compared.
            if (check && !rangeName.isEmpty() && spin->value() > highest) {
                ShowStandardMessage(10, rangeName, QStringLiteral("0 and %1").arg(highest));
                return false;
            }
            session_.file().buffer().setNumber(index, spin->value());
            return true;
        });
    if (!rangeName.isEmpty())
        checkOnLeave(spin, [take = controls_.back().take] { return take(true); }, spin);
    return spin;
}

QCheckBox *FormWindow::addCheck(const QString &text, const QString &field, QRect place, QWidget *page)
{
    auto *box = new QCheckBox(text, page ? page : this);
    box->setObjectName(field);
    box->setGeometry(place);
    const int index = session_.file().def().fieldIndex(field);
    addControl(
        box, [box, index](const Record &r) { box->setChecked(r.number(index) == 1); },
        [this, box, index](bool) {
            session_.file().buffer().setNumber(index, box->isChecked() ? 1 : 0);
            return true;
        });
    return box;
}

QPlainTextEdit *FormWindow::addMemo(const QString &field, QRect place, QWidget *page)
{
    auto *memo = new QPlainTextEdit(page ? page : this);
    memo->setObjectName(field);
    memo->setGeometry(place);
    const FileDef &def = session_.file().def();
    const int index = def.fieldIndex(field);
    const int width = def.fields[size_t(index)].width;
    // A memo keeps its line breaks as CR LF, as the label compositions write them; each counts
    // two characters of its width. What is shown is what is saved: an edit that would take the
    // memo beyond its width is refused whole (a memo stored before with bare line breaks may
    // already be longer: it is shown and kept as it is, and only refuses to grow).
    const auto stored = [](QString text) { return text.replace(QChar('\n'), QLatin1String("\r\n")); };
    // Shared between the change handler and the show function, so a load resets what later edits
    // are compared with.
    auto accepted = std::make_shared<QString>(); // the text before the latest edit
    connect(memo, &QPlainTextEdit::textChanged, memo, [memo, width, stored, accepted] {
        const QString text = memo->toPlainText();
        // An edit is kept when its stored form fits, or when it does not lengthen the text. With
        // width 10, "abcd\nefgh" is 9 characters and stores as 10, so it is kept. One more letter
        // stores as 11 in 10 characters and is refused.
        if (stored(text).size() <= width || text.size() <= accepted->size()) {
            *accepted = text;
            return;
        }
        // Blocked, so that putting back the previous text does not run this handler again.
        const QSignalBlocker quiet(memo);
        memo->setPlainText(*accepted);
        memo->moveCursor(QTextCursor::End);
        QApplication::beep();
    });
    addControl(
        memo,
        [memo, index, accepted](const Record &r) {
            QString text = r.text(index);
            *accepted = text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            memo->setPlainText(text);
        },
        [this, memo, index, width, stored](bool) {
            const QString text = memo->toPlainText();
            const QString crlf = stored(text);
            // A text whose CR LF form is too long, which only a memo stored that way before can
            // be, is written back unchanged.
            session_.file().buffer().setText(index, crlf.size() <= width ? crlf : text);
            return true;
        });
    return memo;
}

bool FormWindow::prepare()
{
    // A session that fails to open is closed again before the form reports failure.
    if (!session_.open()) {
        session_.close();
        return false;
    }
    // The design is applied only once per window; the size it ends at becomes the designed size.
    if (!placed_) {
        resize(designed_);
        openAtDesign(*this);
        designed_ = size();
        placed_ = true;
    }
    // The layout is recorded from the design before the saved placement is restored, so resizing
    // later works from the designed positions.
    layout_.record(*this);
    const QString positions = profilePath(files_.directory(), settingsfile::Positions);
    WidgetPlacement placement(*this);
    RestoreWindowPlacement(positions, objectName(), placement);
    // Pictures take the current date format from the settings on each prepare.
    for (Bound &b : fields_)
        b.picture = withDateFormat(b.picture, settings().dateFormat);
    setWindowTitle(session_.request() == Request::Insert ? titles_.insert : titles_.change);
    load();
    selectFirst();
    prepared_ = true;
    return true;
}

Response FormWindow::call()
{
    if (!prepare())
        return session_.response();
    // Modal forms block in exec(). Otherwise the window is shown modeless and a local event loop
    // waits for finished, so call() still returns only once the form is done.
    if (!othersUsable_) {
        exec();
        return session_.response();
    }
    setWindowModality(Qt::NonModal);
    // It stays above the window it was called from, as a modal form does, without owning to it.
    if (QWidget *caller = QApplication::activeWindow(); caller && caller != this) {
        // Forces the native window, so that windowHandle() exists to take the transient parent.
        winId();
        windowHandle()->setTransientParent(caller->windowHandle());
    }
    QEventLoop open;
    connect(this, &QDialog::finished, &open, &QEventLoop::quit);
    show();
    open.exec();
    return session_.response();
}

void FormWindow::load()
{
    const Record &record = session_.file().buffer();
    for (const Bound &b : fields_) {
        const FieldDef &f = record.def().fields[size_t(b.field)];
        b.entry->setText(formatValue(b.picture, f.isText() ? QVariant(record.text(b.field)) : QVariant(record.number(b.field))));
        // Cleared so that leaving an entry the person has not touched runs no check.
        b.entry->setModified(false);
    }
    for (const Control &c : controls_)
        c.show(record);
}

bool FormWindow::store(const Bound &b, bool check)
{
    bool ok = false;
    const QVariant value = readValue(b.picture, b.entry->text(), &ok);
    // Unchecked, a value that does not parse is skipped and leaves the buffer as it was.
    if (!check && !ok)
        return false;
    // Checked, a parse failure or a refused check beeps and stores nothing; the field's own check
    // may also show a message.
    if (check && (!ok || (b.check && !b.check(b.entry->text())))) {
        QApplication::beep();
        return false;
    }
    Record &record = session_.file().buffer();
    if (record.def().fields[size_t(b.field)].isText())
        record.setText(b.field, value.toString());
    else
        record.setNumber(b.field, value.toLongLong());
    return true;
}

void FormWindow::takeTyped()
{
    // Writes back whatever parses, with no checks and no messages, so the buffer holds what is on
    // screen.
    for (const Bound &b : fields_)
        store(b, false);
    for (const Control &c : controls_)
        c.take(false);
}

void FormWindow::selectFirst()
{
    if (fields_.empty())
        return;
    fields_.front().entry->setFocus();
    fields_.front().entry->selectAll();
}

void FormWindow::accept()
{
    navigate(Navigation::None);
}

bool FormWindow::takeChecked()
{
    // Everything is written back unchecked first, so beforeValidation sees the typed values. Then
    // each field and control is checked in order. The first one that fails is brought into view
    // and stops the completion.
    takeTyped();
    beforeValidation();
    for (const Bound &b : fields_)
        if (!store(b)) {
            showField(b.entry);
            return false;
        }
    for (const Control &c : controls_)
        if (!c.take(true)) {
            showField(c.widget);
            return false;
        }
    return true;
}

void FormWindow::navigate(Navigation move)
{
    if (!takeChecked())
        return;
    // The session decides: Close ends the dialog, OtherValues means the buffer now holds another
    // record to show, and Stay keeps the form as it is.
    switch (session_.complete(move)) {
    case FormSession::Outcome::Close:
        completed();
        return;
    case FormSession::Outcome::OtherValues:
        load();
        selectFirst();
        return;
    case FormSession::Outcome::Stay:
        selectFirst();
        return;
    }
}

void FormWindow::completed()
{
    QDialog::accept();
}

bool FormWindow::startInsert()
{
    // The session is closed and reopened as an insert on a cleared buffer; false when it does not
    // open.
    session_.close();
    session_.file().buffer().clear();
    formRequest() = Request::Insert;
    if (!session_.open())
        return false;
    load();
    selectFirst();
    return true;
}

bool FormWindow::holdsChanges()
{
    // With a snapshot from rememberShown(), changes are judged against it; without one, the
    // session judges.
    return shown_ ? !session_.file().buffer().sameValues(*shown_) : session_.changed();
}

void FormWindow::rememberShown()
{
    takeTyped();
    shown_ = session_.file().buffer();
}

void FormWindow::reject()
{
    // Only forms that compare their record ask before giving up; message 23 must be answered Yes,
    // or Cancel does nothing.
    if (comparesRecord_ && prepared_) {
        takeTyped();
        if (holdsChanges() && ShowStandardMessage(23) != Yes)
            return;
    }
    // givingUp runs only for a prepared form, after any confirmation.
    if (prepared_)
        givingUp();
    QDialog::reject();
}

void FormWindow::checkOnLeave(QWidget *entry, std::function<bool()> rules, QWidget *control)
{
    const auto leave = [this, rules = std::move(rules), control] {
        // Only when the person goes on to another control of the form: not for Cancel, not for
        // a button that checks every field itself (OK), and not while a message of the check
        // itself has the focus.
        QWidget *now = QApplication::focusWidget();
        // leaving_ stops a nested run while a refused check moves the focus back to its control.
        if (leaving_ || !now || now == cancelButton() || !isAncestorOf(now) || checksAll_.contains(now))
            return;
        leaving_ = true;
        if (!rules())
            showField(control);
        leaving_ = false;
    };
    if (auto *edit = qobject_cast<QLineEdit *>(entry))
        watches_ << connect(edit, &QLineEdit::editingFinished, this, leave);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(entry))
        watches_ << connect(spin, &QAbstractSpinBox::editingFinished, this, leave);
}

void FormWindow::showField(QWidget *control)
{
    // Every sheet the control lies on turns to the page that holds it, the outermost first.
    std::vector<std::pair<QTabWidget *, int>> pages;
    // Pairs are collected from the innermost sheet outwards, then applied in reverse, so an outer
    // page is current before the inner sheet turns.
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (auto *sheet = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < sheet->count(); ++i)
                if (sheet->widget(i)->isAncestorOf(control))
                    pages.emplace_back(sheet, i);
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        page->first->setCurrentIndex(page->second);
    // A control with a focus proxy is focused through it, and its text is selected so typing
    // replaces it.
    QWidget *focus = control->focusProxy() ? control->focusProxy() : control;
    focus->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        spin->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

FormWindow::Check FormWindow::rangeCheck(const QString &prompt, qint64 low, qint64 high)
{
    return [prompt, low, high](const QString &text) {
        // Text that does not read as a number reads as 0 and is then compared as 0.
        const qint64 value = text.trimmed().toLongLong();
        if (value >= low && value <= high)
            return true;
        ShowStandardMessage(10, prompt, QStringLiteral("%1 and %2").arg(low).arg(high));
        return false;
    };
}

FormWindow::Check FormWindow::lookupCheck(const QString &prompt, FileId lookup, const QString &key)
{
    return [this, prompt, lookup, key](const QString &text) {
        // The lookup file is taken for the check and released after it. Its buffer is saved first
        // and restored after the get, so a check leaves that file's record as it was.
        DataFile &file = files_.use(lookup);
        const FileDef &def = file.def();
        const int index = def.keyIndex(key);
        const Record kept = file.buffer();
        file.buffer().clear();
        // Only the key's first component is set from the text; the other components stay cleared.
        file.buffer().setText(def.keys[size_t(index)].components.front(), text);
        const bool found = file.get(index) == NoError;
        file.buffer() = kept;
        files_.release(lookup);
        if (!found)
            ShowStandardMessage(11, prompt, def.label);
        return found;
    };
}

void FormWindow::done(int result)
{
    // Closing the session and saving the placement happen once per prepare, since prepared_ is
    // cleared here.
    if (prepared_) {
        session_.close();
        WidgetPlacement placement(*this);
        SaveWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
        prepared_ = false;
    }
    QDialog::done(result);
}

void FormWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Before prepare() has recorded the layout, a resize moves no controls.
    if (prepared_)
        layout_.apply(size(), resizingOf(objectName()));
}

void FormWindow::ditto()
{
    // With a ditto list, only controls whose object name is in it take ditto; with an empty list,
    // any bound control does.
    if (!lastEntry_ || (!dittoFields_.isEmpty() && !dittoFields_.contains(lastEntry_->objectName())))
        return;
    const Record &history = historyRecord(session_.file().def().id);
    for (const Control &c : controls_)
        if (c.widget == lastEntry_)
            c.show(history);
    for (const Bound &b : fields_)
        if (b.entry == lastEntry_) {
            const FieldDef &f = history.def().fields[size_t(b.field)];
            b.entry->setText(formatValue(b.picture, f.isText() ? QVariant(history.text(b.field)) : QVariant(history.number(b.field))));
            // Marked modified so that leaving the entry runs its check on the dittoed value.
            b.entry->setModified(true);
        }
}

} // namespace crx
