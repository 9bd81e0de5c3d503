// The import of a comma-separated file into the songs: the columns the file
// offers (named from its first line, their pictures guessed from its second),
// the song fields they may be assigned to, and the import itself in batches of
// 25 lines, as many as a tick's time slice holds: each line one new song
// numbered as every other add numbers it, categories made once per new name
// (a column headed "MUS:CategoryID" holds identifiers instead),
// the time and media rules, numbers range-checked for their fields,
// committed every two seconds and at the end.
#pragma once

#include "exchange/delimited.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <map>
#include <vector>

namespace crx {

class DataFile;
class FileSet;

struct ImportColumn {
    QString name;                               // "Field_1"
    QString picture = QStringLiteral("@S1000");
    QString value;                              // on the line shown
    QString heading;                            // on the first line
};

// The columns of a file: one per field of its first line; a field of the second line written
// without quotes makes its column numeric ("@N30.9").
std::vector<ImportColumn> importColumns(const QString &firstLine, const QString *secondLine);
// The values of a line for the columns (blank where the line has no field).
void showLine(std::vector<ImportColumn> &columns, const QString &line);

// The song fields a column can be assigned to, in the order the window lists them.
const QStringList &importTargets();

// "Auto": each target not yet assigned takes the first column whose value on the line shown is
// the target's name. The category takes a column of category names before one of
// identifiers, and a date or time column whose values are quoted gets the picture the song
// export writes that field with, so that an export with its header imports back as it was.
void assignByName(std::vector<ImportColumn> &columns, std::map<QString, int> &assigned);

struct ImportPlan {
    std::vector<ImportColumn> columns;
    std::map<QString, int> assigned; // target field -> column
    bool stripHeader = false;
};

class SongImport
{
public:
    // Refused: a number on a line does not fit its field; the songs before that line stay.
    enum class Outcome { Reading, Done, Cancelled, AddFailed, Refused };

    SongImport(FileSet &files, DelimitedLines &lines, ImportPlan plan);
    ~SongImport();

    // From the start of the file, past the header when it is stripped; false when no line is left.
    bool start();
    // Up to 25 lines; false when the import is over (outcome tells how).
    bool tick();
    void cancel();

    Outcome outcome() const { return outcome_; }
    int percent() const;
    qint64 added() const { return added_; }
    // The error of a failed add: its code and text; of a refused line, the text alone.
    int errorCode() const { return errorCode_; }
    QString errorText() const { return errorText_; }

private:
    bool nextLine();
    // Reading when the line's song was added.
    Outcome importLine(const QString &line);
    // False (with the reason in errorText_) when a number does not fit its field.
    bool store(const QString &target, const ImportColumn &column, const QString &value);
    bool storeNumber(int field, const ImportColumn &column, const QString &value, double number);
    qint64 categoryFor(const QString &name);
    void finish(Outcome outcome);

    FileSet &files_;
    DelimitedLines &lines_;
    ImportPlan plan_;
    DataFile *songs_ = nullptr;
    DataFile *categories_ = nullptr;
    QHash<QString, qint64> categoryIds_; // upper-cased name -> identifier
    qint64 highestCategory_ = 0;
    qint64 nextSong_ = 1;
    QString line_;
    qint64 lineNumber_ = 0; // of line_ in the file, counted from 1
    QElapsedTimer committed_; // since the transaction began
    bool current_ = false;
    bool running_ = false;
    Outcome outcome_ = Outcome::Reading;
    qint64 added_ = 0;
    int errorCode_ = 0;
    QString errorText_;
};

} // namespace crx
