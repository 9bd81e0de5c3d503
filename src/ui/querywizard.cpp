/*
 * Runs a dialog that lets the user pick a saved query of one group, or build one from conditions
 * on the given fields, then save, rename or delete it, and on OK hands back the query, its saved
 * name and its filter text. The constructor builds the widgets and then calls fillQueries, which
 * selects an entry and calls queryChosen; that sets query_ and calls showConditions, which redraws
 * the condition rows and the filter line. Picking a row loads it into the editor through
 * fieldChosen and operandChosen. The AND, OR, Replace and Remove buttons check the edited
 * condition with editedCondition, change query_ and redraw through changed. The filling_ flag
 * keeps the signal handlers idle while combos and rows are refilled, and restricted() stops every
 * edit while the built-in "All Records" entry is shown.
 */
#include "ui/querywizard.h"

#include "data/profile.h"
#include "data/result.h"
#include "data/schema.h"
#include "data/settings.h"
#include "engine/savedqueries.h"
#include "session/fileset.h"
#include "session/interaction.h"
#include "ui/widgetplacement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace crx {

namespace {

const QString Title = QStringLiteral("Query Wizard");

// Column indexes of the condition rows; JoinColumn also holds, as UserRole data, each row's index
// into query_.conditions.
enum Column { JoinColumn, FieldColumn, OperatorColumn, ValueColumn };

// With autoDefault off, a push button that has focus does not become the dialog's default, so
// Enter still goes to OK, or to the value filter in eventFilter.
QPushButton *button(QWidget *parent, const QString &text, const QString &name, QRect place)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

QComboBox *comboBox(QWidget *parent, const QString &name, QRect place)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(place);
    return c;
}

// The buddy lets the label's & mnemonic move focus to the control it names.
QLabel *label(QWidget *parent, const QString &text, QRect place, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    l->setBuddy(buddy);
    return l;
}

// Whose a field is, as the wizard names it beside a name two files share.
QString ownerOf(const QString &field)
{
    // The owner is read from the text before the first colon, in upper case, so "alb:Artist" gives
    // "ALB" and then "Album". An unknown prefix comes back upper-cased as it is, and a field with
    // no colon uses its whole name as the prefix.
    const QString prefix = field.section(':', 0, 0).toUpper();
    if (prefix == QLatin1String("MUS"))
        return QStringLiteral("Song");
    if (prefix == QLatin1String("ALB"))
        return QStringLiteral("Album");
    if (prefix == QLatin1String("CAT"))
        return QStringLiteral("Category");
    if (prefix == QLatin1String("MED"))
        return QStringLiteral("Media Format");
    return prefix;
}

void invalidQueryMessage(const QString &reason)
{
    // The reason is appended after the fixed text.
    interaction().message(QStringLiteral("Invalid Query"),
                          QStringLiteral("The query you have designed is invalid.|Please review your query and correct "
                                         "the problem.|")
                              + reason,
                          Icon::Exclamation, OK, OK);
}

void loadErrorMessage()
{
    interaction().message(QStringLiteral("ErrorLoadingQuery"),
                          QStringLiteral("An error has prevented the Query Wizard from loading your query at this time."),
                          Icon::Exclamation, OK, OK);
}

void restrictedMessage()
{
    interaction().message(QStringLiteral("Restricted Query"),
                          QStringLiteral("Sorry, this is a restricted query and may not be modified."), Icon::Exclamation,
                          OK, OK);
}

} // namespace

QString newQueryText()
{
    return QStringLiteral("(New Query)");
}

QString allRecordsText()
{
    return QStringLiteral("All Records");
}

QString customQueryText()
{
    return QStringLiteral("Custom Query...");
}

// Error 1 means the list could not be parsed. Error 2 means a field's prefix matches no file
// (compared case-insensitively) or that file has no such field, and the first such field ends the
// check. On success the error is 0 and the fields come back; an empty parsed list also succeeds.
PreparedFields prepareQueryFields(const QString &fieldList)
{
    const std::optional<std::vector<QueryField>> fields = parseQueryFieldList(fieldList);
    if (!fields)
        return {{}, 1};
    for (const QueryField &f : *fields) {
        const QString prefix = f.field.section(':', 0, 0);
        const auto owner = std::find_if(allFiles().begin(), allFiles().end(), [&](const FileDef *def) {
            return def->prefix.compare(prefix, Qt::CaseInsensitive) == 0;
        });
        if (owner == allFiles().end() || (*owner)->fieldIndex(f.field) < 0)
            return {{}, 2};
    }
    return {*fields, 0};
}

void showQueryWizardError(int error)
{
    interaction().message(QStringLiteral("Query Wizard Error# %1").arg(error),
                          QStringLiteral("An error has prevented the Query Wizard from initializing."),
                          Icon::Exclamation, OK, OK);
}

// query_ and custom_ both start as the caller's query; custom_ is kept aside so that "Custom
// Query..." can bring it back after other queries have been shown.
QueryWizard::QueryWizard(FileSet &files, std::vector<QueryField> fields, const QString &group,
                         const AppliedQuery &current, QWidget *parent)
    : QDialog(parent), files_(files), fields_(std::move(fields)), group_(group), query_(current.query),
      custom_(current.query)
{
    setObjectName(QStringLiteral("QueryWizard"));
    setWindowTitle(Title);
    resize(560, 420);

    queries_ = comboBox(this, QStringLiteral("queries"), QRect(60, 10, 300, 22));
    label(this, QStringLiteral("&Query:"), QRect(10, 12, 48, 18), queries_);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setGeometry(60, 38, 300, 22);
    // Limits the typed name to MaxQueryName characters.
    name_->setMaxLength(MaxQueryName);
    label(this, QStringLiteral("&Name:"), QRect(10, 40, 48, 18), name_);

    conditions_ = new QTreeWidget(this);
    conditions_->setObjectName(QStringLiteral("conditions"));
    conditions_->setGeometry(10, 70, 440, 140);
    conditions_->setRootIsDecorated(false);
    conditions_->setHeaderLabels({QString(), QStringLiteral("Field"), QStringLiteral("Condition"),
                                  QStringLiteral("Value")});
    conditions_->header()->resizeSection(JoinColumn, 40);
    conditions_->header()->resizeSection(FieldColumn, 130);
    conditions_->header()->resizeSection(OperatorColumn, 130);

    auto *editor = new QGroupBox(QStringLiteral("Condition"), this);
    editor->setGeometry(10, 216, 440, 136);
    field_ = comboBox(editor, QStringLiteral("field"), QRect(80, 20, 180, 22));
    label(editor, QStringLiteral("&Field:"), QRect(10, 22, 68, 18), field_);
    operator_ = comboBox(editor, QStringLiteral("operator"), QRect(80, 48, 180, 22));
    label(editor, QStringLiteral("&Condition:"), QRect(10, 50, 68, 18), operator_);
    constant_ = new QRadioButton(QStringLiteral("Constant &Value"), editor);
    constant_->setObjectName(QStringLiteral("constant"));
    constant_->setGeometry(270, 20, 160, 20);
    expression_ = new QRadioButton(QStringLiteral("E&xpression"), editor);
    expression_->setObjectName(QStringLiteral("expression"));
    expression_->setGeometry(270, 42, 160, 20);
    another_ = new QRadioButton(QStringLiteral("&Another Field"), editor);
    another_->setObjectName(QStringLiteral("anotherField"));
    another_->setGeometry(270, 64, 160, 20);
    // Each radio's id is its Operand value, so checkedId() converts straight to an Operand in
    // editedCondition, and button(int(operand)) finds the radio in conditionChosen.
    operands_ = new QButtonGroup(this);
    operands_->addButton(constant_, int(QueryCondition::Operand::Value));
    operands_->addButton(expression_, int(QueryCondition::Operand::Expression));
    operands_->addButton(another_, int(QueryCondition::Operand::Field));
    constant_->setChecked(true);
    value_ = comboBox(editor, QStringLiteral("value"), QRect(80, 76, 180, 22));
    // With NoInsert, typing does not add items to the list; the typed value is read back with
    // currentText().
    value_->setInsertPolicy(QComboBox::NoInsert);
    // Filters the combo itself so that Enter adds a condition; its line edit gets a filter of its
    // own in operandChosen.
    value_->installEventFilter(this);
    label(editor, QStringLiteral("Va&lue:"), QRect(10, 78, 68, 18), value_);
    auto *andButton = button(editor, QStringLiteral("&AND"), QStringLiteral("and"), QRect(10, 104, 78, 24));
    andButton->setToolTip(QStringLiteral("Add a New AND Query Element"));
    auto *orButton = button(editor, QStringLiteral("O&R"), QStringLiteral("or"), QRect(94, 104, 78, 24));
    orButton->setToolTip(QStringLiteral("Add a New OR Query Element"));
    auto *replace = button(editor, QStringLiteral("Re&place"), QStringLiteral("replace"), QRect(178, 104, 78, 24));
    replace->setToolTip(QStringLiteral("Replace the highlighted condition"));
    auto *removeButton = button(editor, QStringLiteral("Remo&ve"), QStringLiteral("remove"), QRect(262, 104, 78, 24));
    removeButton->setToolTip(QStringLiteral("Remove the highlighted condition"));

    caseSensitive_ = new QCheckBox(QStringLiteral("Compare Using Case Sensitive Matching"), this);
    caseSensitive_->setObjectName(QStringLiteral("caseSensitive"));
    caseSensitive_->setGeometry(10, 358, 300, 20);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setGeometry(60, 386, 390, 22);
    filter_->setReadOnly(true);
    label(this, QStringLiteral("Filter:"), QRect(10, 388, 48, 18), filter_);

    auto *saveButton = button(this, QStringLiteral("&Save"), QStringLiteral("save"), QRect(470, 10, 80, 25));
    auto *renameButton = button(this, QStringLiteral("Re&name"), QStringLiteral("rename"), QRect(470, 40, 80, 25));
    auto *deleteButton = button(this, QStringLiteral("&Delete"), QStringLiteral("delete"), QRect(470, 70, 80, 25));
    auto *ok = button(this, QStringLiteral("OK"), QStringLiteral("ok"), QRect(470, 352, 80, 25));
    // OK is the only default button, because every button made through button() has autoDefault
    // off.
    ok->setDefault(true);
    auto *cancel = button(this, QStringLiteral("Cancel"), QStringLiteral("cancel"), QRect(470, 383, 80, 25));

    // A name offered twice (the album's artist and the song's) says whose field it is.
    for (const QueryField &f : fields_) {
        // A display name that appears more than once gets its owner appended, so two "Artist"
        // fields from "ALB:" and "MUS:" show as "Artist (Album)" and "Artist (Song)". Items are
        // added in fields_ order, so a combo index is also an index into fields_, and the item
        // data is the field name that conditionChosen searches for.
        const auto same = std::count_if(fields_.begin(), fields_.end(),
                                        [&](const QueryField &o) { return o.display == f.display; });
        field_->addItem(same > 1 ? QStringLiteral("%1 (%2)").arg(f.display, ownerOf(f.field)) : f.display, f.field);
    }

    // These connections are made after the field items were added, so adding them fired no
    // handler.
    connect(queries_, &QComboBox::currentIndexChanged, this, &QueryWizard::queryChosen);
    connect(conditions_, &QTreeWidget::currentItemChanged, this, &QueryWizard::conditionChosen);
    connect(field_, &QComboBox::currentIndexChanged, this, &QueryWizard::fieldChosen);
    connect(operator_, &QComboBox::currentIndexChanged, this, &QueryWizard::operandChosen);
    // idToggled fires for the radio switched off as well as the one switched on; only the "on"
    // call is handled, so operandChosen runs once per switch.
    connect(operands_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            operandChosen();
    });
    connect(caseSensitive_, &QCheckBox::toggled, this, [this](bool on) {
        // showConditions sets this box from query_ while filling_ is set, and that must not be
        // written back as an edit.
        if (filling_)
            return;
        // On "All Records" the click is undone with signals blocked, so the undo does not re-enter
        // this handler.
        if (restricted()) {
            const QSignalBlocker blocker(caseSensitive_);
            caseSensitive_->setChecked(!on);
            return;
        }
        query_.caseSensitive = on;
        changed();
    });
    connect(andButton, &QPushButton::clicked, this, [this] { addCondition(false); });
    connect(orButton, &QPushButton::clicked, this, [this] { addCondition(true); });
    connect(replace, &QPushButton::clicked, this, &QueryWizard::replaceCondition);
    connect(removeButton, &QPushButton::clicked, this, &QueryWizard::removeCondition);
    connect(saveButton, &QPushButton::clicked, this, &QueryWizard::save);
    connect(renameButton, &QPushButton::clicked, this, &QueryWizard::rename);
    connect(deleteButton, &QPushButton::clicked, this, &QueryWizard::remove);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    openAtDesign(*this);
    WidgetPlacement placement(*this);
    // The placement is read from the positions profile of the file set's directory under the
    // dialog's object name; done() writes it back under the same key.
    RestoreWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);

    // The query the caller applies: its saved name when it has one, otherwise as a custom query.
    fieldChosen();
    // A saved name selects that query; with no name, a caller's query without conditions shows as
    // "(New Query)" and any other as "Custom Query...".
    if (!current.name.isEmpty())
        fillQueries(current.name);
    else
        fillQueries(current.query.conditions.empty() ? newQueryText() : customQueryText());
}

void QueryWizard::fillQueries(const QString &select)
{
    // filling_ makes queryChosen ignore each index change while the combo is rebuilt; it is called
    // once at the end instead.
    filling_ = true;
    queries_->clear();
    queries_->addItem(newQueryText());
    queries_->addItem(allRecordsText());
    // "Custom Query..." is listed only when it is the entry being selected, so after a save or a
    // rename it is no longer offered.
    if (select == customQueryText())
        queries_->addItem(customQueryText());
    const std::optional<QStringList> names = savedQueryNames(files_, group_);
    // If the names cannot be read, the error is shown and only the fixed entries are listed.
    if (!names)
        loadErrorMessage();
    // Only saved names carry item data, and that data is how queryChosen and restricted() tell a
    // saved query from a fixed entry of the same text.
    for (const QString &n : names.value_or(QStringList()))
        queries_->addItem(n, n);
    // The match ignores case and takes the first hit, so a fixed entry wins over a saved name of
    // the same text; with no match at all, index 0 ("(New Query)") is selected.
    const int at = queries_->findText(select, Qt::MatchFixedString);
    queries_->setCurrentIndex(std::max(0, at));
    filling_ = false;
    queryChosen();
}

void QueryWizard::queryChosen()
{
    if (filling_)
        return;
    const QString chosen = queries_->currentText();
    const QString saved = queries_->currentData().toString();
    // Cleared first, so loadedName_ holds a name only after a successful load; save, rename,
    // delete and done() depend on this.
    loadedName_.clear();
    if (!saved.isEmpty()) {
        SavedQuery loaded;
        switch (loadSavedQuery(files_, group_, saved, loaded)) {
        case QueryLoad::Loaded: {
            query_ = loaded.query;
            loadedName_ = loaded.name;
            // A loaded query may name fields this list does not offer; it is still shown, and
            // those rows can only be removed.
            const QStringList missing = missingFields(query_, fields_);
            if (!missing.isEmpty())
                interaction().message(QStringLiteral("Query No Longer Valid"),
                                      QStringLiteral("The query \"%1\" asks after fields this list does not offer: "
                                                     "%2.|Change or remove those conditions.")
                                          .arg(loaded.name, missing.join(QStringLiteral(", "))),
                                      Icon::Exclamation, OK, OK);
            break;
        }
        case QueryLoad::Missing:
        case QueryLoad::Damaged:
        case QueryLoad::Failed:
            // After a failed load the editor starts from an empty query, and loadedName_ stays
            // empty.
            loadErrorMessage();
            query_ = Query{};
            break;
        }
        // The query as loaded is the baseline that done() compares against when it offers to save
        // changes.
        loadedQuery_ = query_;
        name_->setText(loadedName_);
    } else if (chosen == allRecordsText() || chosen == newQueryText()) {
        query_ = Query{};
        name_->clear();
    } else {
        // Reached only for "Custom Query...", the one remaining entry without data.
        query_ = custom_; // the query the caller applies, as it came
        name_->clear();
    }
    showConditions();
}

void QueryWizard::showConditions()
{
    // The previous value of filling_ is restored at the end rather than cleared, so a caller that
    // set filling_ still has it set afterwards.
    const bool wasFilling = filling_;
    filling_ = true;
    // Clearing the tree and adding rows change the current item; conditionChosen ignores those
    // changes while filling_ is set.
    conditions_->clear();
    for (size_t i = 0; i < query_.conditions.size(); ++i) {
        const QueryCondition &c = query_.conditions[i];
        const auto f = std::find_if(fields_.begin(), fields_.end(),
                                    [&](const QueryField &q) { return q.field.compare(c.field, Qt::CaseInsensitive) == 0; });
        QString value = c.value;
        // A field operand shows the other field's display name in brackets, or its raw name when
        // the list does not offer it. A constant on an offered non-number field is shown quoted,
        // for example "Smith"; numbers and expressions are shown as they are.
        if (c.operand == QueryCondition::Operand::Field) {
            const auto other = std::find_if(fields_.begin(), fields_.end(), [&](const QueryField &q) {
                return q.field.compare(c.value, Qt::CaseInsensitive) == 0;
            });
            value = QStringLiteral("[%1]").arg(other != fields_.end() ? other->display : c.value);
        } else if (c.operand == QueryCondition::Operand::Value && f != fields_.end() && !f->number) {
            value = '"' + c.value + '"';
        }
        // Checked and NotChecked take no value, so that column is left blank.
        if (c.op == QueryOperator::Checked || c.op == QueryOperator::NotChecked)
            value.clear();
        // Row 0 shows no join word, whatever its orBefore holds.
        auto *row = new QTreeWidgetItem(conditions_, {i == 0 ? QString() : c.orBefore ? QStringLiteral("OR") : QStringLiteral("AND"),
                                                      f != fields_.end() ? f->display : c.field, operatorText(c.op), value});
        // The tree is rebuilt after every change, so this stored index always matches the
        // condition's position in query_.conditions.
        row->setData(JoinColumn, Qt::UserRole, int(i));
    }
    caseSensitive_->setChecked(query_.caseSensitive);
    filling_ = wasFilling;
    showFilter();
}

void QueryWizard::conditionChosen()
{
    if (filling_)
        return;
    QTreeWidgetItem *row = conditions_->currentItem();
    if (!row)
        return;
    // The row index comes from the data stored by showConditions.
    const QueryCondition &c = query_.conditions[size_t(row->data(JoinColumn, Qt::UserRole).toInt())];
    // Matched case-insensitively on the field name kept as item data.
    const int at = field_->findData(c.field, Qt::UserRole, Qt::MatchFixedString);
    if (at < 0)
        return; // a field this list does not offer: the condition can only be removed
    field_->setCurrentIndex(at);
    // Called directly, because setting an index that is already current emits no signal; it
    // refills the operators for this field before the condition's operator is looked up.
    fieldChosen();
    // If the field does not offer the condition's operator, the first operator is selected.
    operator_->setCurrentIndex(std::max(0, operator_->findData(int(c.op))));
    operands_->button(int(c.operand))->setChecked(true);
    // Called directly for the same reason; the value list depends on the operand, so it is filled
    // before the value is set.
    operandChosen();
    if (c.operand == QueryCondition::Operand::Field)
        value_->setCurrentIndex(std::max(0, value_->findData(c.value, Qt::UserRole, Qt::MatchFixedString)));
    else
        value_->setCurrentText(c.value);
}

void QueryWizard::fieldChosen()
{
    const int at = field_->currentIndex();
    if (at < 0)
        return;
    const QueryField &f = fields_[size_t(at)];
    // The operator is read before the combo is cleared, so it is kept when the new field also
    // offers it and otherwise falls back to the first one.
    const int op = operator_->currentData().toInt();
    operator_->clear();
    for (QueryOperator o : operatorsFor(f))
        operator_->addItem(operatorText(o), int(o));
    operator_->setCurrentIndex(std::max(0, operator_->findData(op)));
    operandChosen();
}

void QueryWizard::operandChosen()
{
    const int at = field_->currentIndex();
    if (at < 0)
        return;
    const QueryField &f = fields_[size_t(at)];
    // A check-box field takes no operand and no value, so the radios and the value combo are
    // disabled.
    const bool check = f.entry == QueryField::Entry::CheckBox;
    for (QAbstractButton *b : operands_->buttons())
        b->setEnabled(!check);
    // Read before clear(), so text typed into an editable value survives a change of field or
    // operator; it is lost when the value becomes a fixed list.
    const QString typed = value_->currentText();
    value_->clear();
    value_->setEnabled(!check);
    if (another_->isChecked()) {
        value_->setEditable(false);
        // Every field except the chosen one is offered, with the field name as item data for
        // editedCondition to read.
        for (const QueryField &other : fields_)
            if (&other != &f)
                value_->addItem(other.display, other.field);
        return;
    }
    // A constant on a choice field can only be one of that field's choices.
    if (constant_->isChecked() && f.entry == QueryField::Entry::Choice) {
        value_->setEditable(false);
        value_->addItems(f.choices);
        return;
    }
    value_->setEditable(!check);
    if (value_->isEditable()) {
        // Installing the same filter again on the same object does not run it twice, so repeating
        // this on each call is harmless.
        value_->lineEdit()->installEventFilter(this); // a new entry comes with each change to editable
        value_->setCurrentText(typed);
    }
}

std::optional<QueryCondition> QueryWizard::editedCondition()
{
    const int at = field_->currentIndex();
    // Returns nothing when no field or no operator is selected, for example while the operator
    // combo is empty.
    if (at < 0 || operator_->currentIndex() < 0)
        return std::nullopt;
    QueryCondition c;
    c.field = fields_[size_t(at)].field;
    c.op = QueryOperator(operator_->currentData().toInt());
    // checkedId() is -1 when no radio is checked; the max turns that into the operand whose value
    // is 1.
    c.operand = QueryCondition::Operand(std::max(1, operands_->checkedId()));
    if (c.op == QueryOperator::Checked || c.op == QueryOperator::NotChecked)
        c.operand = QueryCondition::Operand::Value;
    else if (c.operand == QueryCondition::Operand::Field)
        c.value = value_->currentData().toString();
    else
        c.value = value_->currentText();
    // Checked here, so that a wrong value is told while it is typed, not when the query is used.
    const QueryFilter made = queryFilter(Query{{c}, query_.caseSensitive}, fields_, settings().dateFormat);
    if (!made.ok) {
        // The check runs on a one-condition query, so the "Condition 1: " prefix would only
        // confuse and is removed.
        invalidQueryMessage(QString(made.error).remove(QStringLiteral("Condition 1: ")));
        return std::nullopt;
    }
    return c;
}

bool QueryWizard::restricted()
{
    // Only the fixed entry counts: a saved query that happens to be named "All Records" carries
    // data and can be edited.
    if (queries_->currentText() != allRecordsText() || queries_->currentData().isValid())
        return false;
    restrictedMessage();
    return true;
}

void QueryWizard::addCondition(bool orBefore)
{
    if (restricted())
        return;
    std::optional<QueryCondition> c = editedCondition();
    if (!c)
        return;
    // The first condition never takes OR, since nothing stands before it.
    c->orBefore = orBefore && !query_.conditions.empty();
    query_.conditions.push_back(*c);
    changed();
    // Selecting the new last row fires conditionChosen, which loads it back into the editor.
    conditions_->setCurrentItem(conditions_->topLevelItem(conditions_->topLevelItemCount() - 1));
}

void QueryWizard::replaceCondition()
{
    if (restricted())
        return;
    QTreeWidgetItem *row = conditions_->currentItem();
    if (!row)
        return;
    std::optional<QueryCondition> c = editedCondition();
    if (!c)
        return;
    const int at = row->data(JoinColumn, Qt::UserRole).toInt();
    // The replaced condition keeps its place's AND or OR; only the editor's field, operator,
    // operand and value are taken.
    c->orBefore = query_.conditions[size_t(at)].orBefore;
    query_.conditions[size_t(at)] = *c;
    changed();
    conditions_->setCurrentItem(conditions_->topLevelItem(at));
}

void QueryWizard::removeCondition()
{
    if (restricted())
        return;
    QTreeWidgetItem *row = conditions_->currentItem();
    if (!row)
        return;
    const int at = row->data(JoinColumn, Qt::UserRole).toInt();
    query_.conditions.erase(query_.conditions.begin() + at);
    // When the first condition is removed, the next one becomes first and loses its join, keeping
    // the rule that the first has none.
    if (!query_.conditions.empty())
        query_.conditions.front().orBefore = false;
    changed();
}

void QueryWizard::changed()
{
    // query_ has already been changed by the caller; this only redraws the rows and the filter.
    // custom_ is not touched.
    showConditions();
}

void QueryWizard::showFilter()
{
    const QueryFilter made = queryFilter(query_, fields_, settings().dateFormat);
    // The line shows either the filter the query makes or why it cannot make one.
    filter_->setText(made.ok ? made.filter : made.error);
}

bool QueryWizard::saveAs(const QString &name, bool askFirst)
{
    const QueryFilter made = queryFilter(query_, fields_, settings().dateFormat);
    if (!made.ok) {
        invalidQueryMessage(made.error);
        return false;
    }
    // Saving under the loaded query's name (compared case-insensitively) is an edit of that query,
    // which saveQuery is then allowed to overwrite.
    const bool editing = !loadedName_.isEmpty() && loadedName_.compare(name, Qt::CaseInsensitive) == 0;
    // The Save button asks before overwriting the query being edited; done() passes askFirst false
    // because the user has already answered its own question.
    if (editing && askFirst
        && interaction().message(QStringLiteral("Overwrite Query"),
                                 QStringLiteral("Do you want to overwrite the query you are editing?"),
                                 Icon::Question, Yes | No, Yes)
               != Yes)
        return false;
    const SavedQuery saved{name, made.filter, query_};
    QuerySave result = saveQuery(files_, group_, saved, editing);
    // Any other query of that name is overwritten only after a second question, whose default
    // answer is No.
    if (result == QuerySave::Exists) {
        if (interaction().message(QStringLiteral("Overwrite Query"),
                                  QStringLiteral("A query named \"%1\" is saved already.|Do you want to overwrite it?")
                                      .arg(name),
                                  Icon::Question, Yes | No, No)
            != Yes)
            return false;
        result = saveQuery(files_, group_, saved, true);
    }
    if (result != QuerySave::Saved) {
        interaction().message(QStringLiteral("Save Query"),
                              result == QuerySave::TooLong
                                  ? QStringLiteral("The query is too long to be saved.")
                                  : QStringLiteral("The query could not be saved.|") + lastResult().text,
                              Icon::Exclamation, OK, OK);
        return false;
    }
    // Refilling the list reloads the saved query through queryChosen, so loadedName_ and
    // loadedQuery_ now match what was saved and done() no longer sees unsaved changes.
    fillQueries(name);
    return true;
}

void QueryWizard::save()
{
    if (restricted())
        return;
    const QString name = name_->text().trimmed();
    // The name is trimmed first, so a name of only spaces counts as empty.
    if (name.isEmpty()) {
        interaction().message(QStringLiteral("Save Query"), QStringLiteral("Type a name for the query first."),
                              Icon::Exclamation, OK, OK);
        name_->setFocus();
        return;
    }
    saveAs(name, true);
}

void QueryWizard::rename()
{
    if (restricted())
        return;
    const QString to = name_->text().trimmed();
    // A rename needs a loaded query and a new name; the comparison is case-sensitive, so changing
    // only the case of the name goes through.
    if (loadedName_.isEmpty() || to.isEmpty() || to == loadedName_) {
        interaction().message(QStringLiteral("Rename Query"),
                              QStringLiteral("Choose a saved query and type its new name first."), Icon::Exclamation,
                              OK, OK);
        return;
    }
    switch (renameSavedQuery(files_, group_, loadedName_, to)) {
    case QueryChange::Done:
        fillQueries(to);
        return;
    case QueryChange::Exists:
        interaction().message(QStringLiteral("Rename Query"),
                              QStringLiteral("A query named \"%1\" is saved already.").arg(to), Icon::Exclamation, OK,
                              OK);
        return;
    case QueryChange::Missing:
    case QueryChange::Failed:
        interaction().message(QStringLiteral("Rename Query"),
                              QStringLiteral("The query could not be renamed.|") + lastResult().text,
                              Icon::Exclamation, OK, OK);
        // After a failed rename the list is rebuilt from what is saved and the wizard starts again
        // at "(New Query)".
        fillQueries(newQueryText());
        return;
    }
}

void QueryWizard::remove()
{
    if (restricted())
        return;
    if (loadedName_.isEmpty())
        return;
    if (interaction().message(QStringLiteral("Delete Query"),
                              QStringLiteral("Do you want to delete the query \"%1\"?").arg(loadedName_),
                              Icon::Question, Yes | No, No)
        != Yes)
        return;
    // Only a failure is reported, but the list is always rebuilt at "(New Query)", which also
    // clears the editor.
    if (deleteSavedQuery(files_, group_, loadedName_) == QueryChange::Failed)
        interaction().message(QStringLiteral("Delete Query"),
                              QStringLiteral("The query could not be deleted.|") + lastResult().text,
                              Icon::Exclamation, OK, OK);
    fillQueries(newQueryText());
}

bool QueryWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a value adds its condition, as AND does, rather than closing the wizard.
    if (event->type() == QEvent::KeyPress && (watched == value_ || watched == value_->lineEdit())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Goes through the same restriction and validity checks as the AND button; consuming
            // the key keeps it from reaching the default OK button.
            addCondition(false);
            return true;
        }
    }
    // Every other event, and any key on other widgets, goes on to QDialog.
    return QDialog::eventFilter(watched, event);
}

void QueryWizard::done(int result)
{
    // Both OK and Cancel (and Escape) end here; only OK checks the query, and any early return
    // keeps the dialog open without saving the window placement.
    if (result == QDialog::Accepted) {
        const QueryFilter made = queryFilter(query_, fields_, settings().dateFormat);
        if (!made.ok) {
            invalidQueryMessage(made.error);
            return;
        }
        // Changes to a loaded saved query are offered for saving. Cancel keeps the dialog open, a
        // failed save also keeps it open, and No accepts the query unsaved.
        if (!loadedName_.isEmpty() && !(query_ == loadedQuery_)) {
            const Button answer = interaction().message(QStringLiteral("Save Query"),
                                                        QStringLiteral("Would you like to save this query?"),
                                                        Icon::Question, Yes | No | Cancel, Yes);
            if (answer == Cancel || (answer == Yes && !saveAs(loadedName_, false)))
                return;
        }
        // The saved name goes back only when the query is exactly as loaded; after answering No,
        // for example, the caller gets the query with an empty name and treats it as a custom
        // query.
        const bool unchangedSaved = !loadedName_.isEmpty() && query_ == loadedQuery_;
        result_ = {query_, unchangedSaved ? loadedName_ : QString(), made.filter};
    }
    WidgetPlacement placement(*this);
    // Saved under the same key that the constructor restored from.
    SaveWindowPlacement(profilePath(files_.directory(), settingsfile::Positions), objectName(), placement);
    QDialog::done(result);
}

} // namespace crx
