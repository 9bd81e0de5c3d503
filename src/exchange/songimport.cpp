#include "exchange/songimport.h"

#include "data/datafile.h"
#include "data/picture.h"
#include "data/record.h"
#include "data/result.h"
#include "exchange/delimitedexport.h"
#include "session/fileset.h"
#include "session/numbering.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace crx {

namespace {

constexpr int LinesPerTick = 25, TickMilliseconds = 15, CommitMilliseconds = 2000;

// The number a text starts with (sign, digits, decimals); 0 when it starts with none.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

struct NumberRange {
    qint64 low, high;
};

// The numbers a song's number field holds: a byte 0 to 255, the others 32 bits with a sign.
NumberRange rangeOf(FieldType type)
{
    if (type == FieldType::Byte)
        return {0, 255};
    return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
}

QString mediaOf(QString code)
{
    // The field is stored without its trailing blanks, so "B " is the code "B" as stored.
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    if (code == QLatin1String("D"))
        return QStringLiteral("Cassette (DBX)");
    if (code == QLatin1String("C"))
        return QStringLiteral("Cassette (Dolby-C)");
    if (code == QLatin1String("B"))
        return QStringLiteral("Cassette (Dolby-B)");
    return code;
}

} // namespace

std::vector<ImportColumn> importColumns(const QString &firstLine, const QString *secondLine)
{
    std::vector<ImportColumn> columns;
    FieldReader first(firstLine);
    QString value;
    while (first.next(value))
        columns.push_back({QStringLiteral("Field_%1").arg(columns.size() + 1), QStringLiteral("@S1000"), value, value});
    if (secondLine) {
        FieldReader second(*secondLine);
        bool quoted = false;
        for (ImportColumn &c : columns) {
            if (!second.next(value, &quoted))
                break;
            if (!quoted)
                c.picture = QStringLiteral("@N30.9");
        }
    }
    return columns;
}

void showLine(std::vector<ImportColumn> &columns, const QString &line)
{
    FieldReader fields(line);
    bool present = true;
    for (ImportColumn &c : columns) {
        QString value;
        present = present && fields.next(value);
        c.value = present ? value : QString();
    }
}

const QStringList &importTargets()
{
    static const QStringList targets = {
        "MUS:Artist", "MUS:Title", "MUS:Mix", "MUS:Album", "MUS:Media", "MUS:FileNumber", "MUS:ReleaseDate",
        "MUS:CategoryID", "MUS:ChartNumber", "MUS:TrackNumber", "MUS:Side", "MUS:Time", "MUS:UserDefinedKeyField",
        "MUS:AdditionalInformation1", "MUS:AdditionalInformation2", "MUS:AdditionalInformation3",
        "MUS:BeatsPerMinute", "MUS:Style", "MUS:Recording", "MUS:Composer", "MUS:PerformanceNotes", "MUS:LastPlayed",
        "MUS:Skips", "MUS:EndType", "MUS:InOut", "MUS:Notes", "MUS:Rating", "MUS:Live", "MUS:DoNotPlay",
        "MUS:AssociatedWAVFile"};
    return targets;
}

void assignByName(std::vector<ImportColumn> &columns, std::map<QString, int> &assigned)
{
    const auto columnNamed = [&columns](const QString &name) -> std::optional<int> {
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].value == name)
                return int(c);
        return std::nullopt;
    };
    const QString category = QStringLiteral("MUS:CategoryID");
    for (const QString &target : importTargets()) {
        if (assigned.count(target))
            continue;
        // Names make the same categories in any catalogue; identifiers only in the one they came from.
        std::optional<int> found = target == category ? columnNamed(CategoryNameField) : std::nullopt;
        if (!found)
            found = columnNamed(target);
        if (!found)
            continue;
        assigned[target] = *found;
        ImportColumn &column = columns[size_t(*found)];
        for (const ExportField &written : exportFields(ExportKind::Songs))
            if (written.field == target && isTextPicture(column.picture) && !isTextPicture(written.picture)
                && !isNumberPicture(written.picture))
                column.picture = written.picture;
    }
}

SongImport::SongImport(FileSet &files, DelimitedLines &lines, ImportPlan plan)
    : files_(files), lines_(lines), plan_(std::move(plan))
{
}

SongImport::~SongImport()
{
    finish(outcome_ == Outcome::Reading ? Outcome::Cancelled : outcome_);
}

bool SongImport::start()
{
    songs_ = &files_.use(FileId::Cantorix);
    categories_ = &files_.use(FileId::Categories);
    running_ = true;
    // The categories there are, by name, and the highest identifier.
    categoryIds_.clear();
    highestCategory_ = 0;
    nextSong_ = 1;
    for (int code = categories_->set(categories_->def().keyIndex("CAT:KeyCategoryID")); code == NoError;) {
        if ((code = categories_->next()) != NoError)
            break;
        const qint64 id = categories_->buffer().get("CAT:CategoryID").toLongLong();
        categoryIds_.insert(categories_->buffer().get("CAT:Category").toString().toUpper(), id);
        highestCategory_ = std::max(highestCategory_, id);
    }
    lines_.rewind();
    lineNumber_ = 0;
    if (plan_.stripHeader && lines_.next(line_))
        ++lineNumber_;
    current_ = nextLine();
    if (!current_)
        finish(Outcome::Done);
    return current_;
}

int SongImport::percent() const
{
    const qint64 size = lines_.size();
    return size > 0 ? int(std::min<qint64>(100, lines_.position() * 100 / size)) : 100;
}

bool SongImport::tick()
{
    if (!running_)
        return false;
    // Batches of 25 lines while the tick's time slice lasts. The songs go in through one
    // transaction that is committed every two seconds or so, and when the import ends: a long
    // import does not pay a commit for every batch, and a crash loses only the last seconds.
    if (!committed_.isValid() || committed_.elapsed() >= CommitMilliseconds) {
        songs_->flush();
        songs_->stream();
        committed_.start();
        // Each song is numbered one above the highest, as every other add numbers it; between
        // two transactions another window may have added songs.
        nextSong_ = std::max(nextSong_, nextIdentifier(*songs_).value_or(1));
    }
    QElapsedTimer clock;
    clock.start();
    do {
        for (int n = 0; n < LinesPerTick && current_; ++n) {
            const Outcome ended = importLine(line_);
            if (ended != Outcome::Reading) {
                finish(ended);
                return false;
            }
            current_ = nextLine();
        }
    } while (current_ && clock.elapsed() < TickMilliseconds);
    if (current_)
        return true;
    finish(Outcome::Done);
    return false;
}

void SongImport::cancel()
{
    finish(Outcome::Cancelled);
}

bool SongImport::nextLine()
{
    if (!lines_.next(line_))
        return false;
    ++lineNumber_;
    return true;
}

SongImport::Outcome SongImport::importLine(const QString &line)
{
    Record &song = songs_->buffer();
    song.clear();
    FieldReader fields(line);
    QString value;
    for (int column = 0; column < int(plan_.columns.size()); ++column) {
        if (!fields.next(value))
            break;
        for (const auto &[target, assigned] : plan_.assigned)
            if (assigned == column && !store(target, plan_.columns[size_t(column)], value))
                return Outcome::Refused;
    }
    song.set("MUS:ID", nextSong_);
    if (songs_->add() == NoError) {
        ++added_;
        ++nextSong_;
        return Outcome::Reading;
    }
    errorCode_ = lastResult().code;
    errorText_ = lastResult().text;
    return Outcome::AddFailed;
}

bool SongImport::store(const QString &target, const ImportColumn &column, const QString &value)
{
    Record &song = songs_->buffer();
    // A picture other than text or number reads the value from its display form.
    const bool converted = !isTextPicture(column.picture) && !isNumberPicture(column.picture);
    const QVariant stored = converted ? readValue(column.picture, value) : QVariant(value);
    // A category is given by its name, but a column headed with the field's own name (as the
    // song export heads it) holds identifiers, read as the numbers they are.
    if (target == QLatin1String("MUS:CategoryID") && column.heading != target) {
        song.set(target, categoryFor(stored.toString().trimmed()));
        return true;
    }
    if (target == QLatin1String("MUS:Media")) {
        song.set(target, mediaOf(stored.toString()));
        return true;
    }
    const int field = song.def().fieldIndex(target);
    if (song.def().fields[size_t(field)].isText()) {
        song.setText(field, stored.toString());
        return true;
    }
    if (converted)
        return storeNumber(field, column, value, stored.toDouble());
    const double number = leadingNumber(value);
    if (target == QLatin1String("MUS:Time") && number < 24) {
        // Hours:minutes:seconds read as minutes and seconds: 3:45 is three minutes and 45 seconds.
        const qint64 time = readValue(QStringLiteral("@t4"), value.trimmed()).toLongLong();
        song.setNumber(field, time > 0 ? (time - 1) / 60 + 1 : 0);
        return true;
    }
    return storeNumber(field, column, value, number);
}

bool SongImport::storeNumber(int field, const ImportColumn &column, const QString &value, double number)
{
    const FieldDef &def = songs_->buffer().def().fields[size_t(field)];
    // A number the field cannot hold would be stored as another one (a byte wraps at 256).
    const NumberRange range = rangeOf(def.type);
    const double whole = std::trunc(number);
    if (whole < double(range.low) || whole > double(range.high)) {
        errorCode_ = 0;
        errorText_ = QStringLiteral("Line %1, %2: the number %3 does not fit %4, which holds %5 to %6.")
                         .arg(lineNumber_)
                         .arg(column.name, value.trimmed(), songs_->buffer().def().fieldName(field))
                         .arg(range.low)
                         .arg(range.high);
        return false;
    }
    songs_->buffer().setNumber(field, qint64(whole));
    return true;
}

qint64 SongImport::categoryFor(const QString &name)
{
    if (name.isEmpty())
        return 0;
    const auto found = categoryIds_.constFind(name.toUpper());
    if (found != categoryIds_.constEnd())
        return *found;
    const qint64 id = ++highestCategory_;
    categories_->buffer().clear();
    categories_->buffer().set("CAT:CategoryID", id);
    categories_->buffer().set("CAT:Category", name);
    categories_->add();
    categoryIds_.insert(name.toUpper(), id);
    return id;
}

void SongImport::finish(Outcome outcome)
{
    if (!running_)
        return;
    running_ = false;
    outcome_ = outcome;
    // What was added stays, after a cancel or a failed add as well.
    songs_->flush();
    files_.release(FileId::Categories);
    files_.release(FileId::Cantorix);
}

} // namespace crx
