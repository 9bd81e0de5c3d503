// The Query Wizard: the collector picks a saved query of the list's query
// group, or builds one of conditions on the fields the list offers, saves,
// renames or deletes queries, and confirms; the list or report then reads only
// the records that pass the filter the query makes. "All Records" is the
// query without conditions, and may not be changed.
#pragma once

#include "engine/query.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace crx {

class FileSet;

// The fields of a field list text, checked against the catalogue's files; otherwise the error
// number the failure message gives (1: no field list, 2: a field the catalogue does not have).
struct PreparedFields {
    std::vector<QueryField> fields;
    int error = 0;
};
PreparedFields prepareQueryFields(const QString &fieldList);
// "An error has prevented the Query Wizard from initializing.", titled with its number.
void showQueryWizardError(int error);

// What a list or report holds of the query it applies: the query, and its saved name (empty
// when it was not saved or was changed since).
struct AppliedQuery {
    Query query;
    QString name;
    QString filter;
};

class QueryWizard : public QDialog
{
    Q_OBJECT
public:
    QueryWizard(FileSet &files, std::vector<QueryField> fields, const QString &group, const AppliedQuery &current,
                QWidget *parent = nullptr);

    // After OK: the query chosen and its filter (empty for "All Records").
    const AppliedQuery &result() const { return result_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillQueries(const QString &select);
    void queryChosen();
    void showConditions();
    void conditionChosen();
    void fieldChosen();
    void operandChosen();
    std::optional<QueryCondition> editedCondition();
    void addCondition(bool orBefore);
    void replaceCondition();
    void removeCondition();
    void save();
    void rename();
    void remove();
    bool restricted();
    void changed();
    void showFilter();
    bool saveAs(const QString &name, bool askFirst);

    FileSet &files_;
    std::vector<QueryField> fields_;
    QString group_;
    Query query_;
    Query custom_;        // the unsaved query the caller applies ("Custom Query...")
    QString loadedName_;  // the saved query shown, as it was loaded
    Query loadedQuery_;
    AppliedQuery result_;
    QComboBox *queries_;
    QLineEdit *name_;
    QTreeWidget *conditions_;
    QComboBox *field_, *operator_, *value_;
    QRadioButton *constant_, *expression_, *another_;
    QButtonGroup *operands_;
    QCheckBox *caseSensitive_;
    QLineEdit *filter_;
    bool filling_ = false;
};

// The query texts of the wizard's combo: "(New Query)", "All Records" and "Custom Query...".
QString newQueryText();
QString allRecordsText();
QString customQueryText();

} // namespace crx
