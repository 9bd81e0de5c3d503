/*
 * Builds a random playlist and reads the release limits that filter it. generatePlaylist adds a
 * master record called "Play List #id". It then draws random song record numbers and keeps songs
 * that pass the release limits, the category and the weighting, adding each as a numbered detail
 * entry. It stops once the requested size is reached or MostDraws draws have been made.
 * readReleaseLimit and releaseLimitRefusal turn what the person typed into the limits that
 * withinReleaseLimits checks.
 */
#include "playlists/generator.h"

#include "data/datafile.h"
#include "data/picture.h"
#include "data/result.h"
#include "data/transaction.h"
#include "session/fileset.h"
#include "session/numbering.h"

#include <QRegularExpression>

namespace crx {
namespace {

constexpr qint64 FirstDayNumber = 3000; // smaller release values are years
constexpr int RecentDays = 90;
constexpr int WaitSeconds = 2;

// If high is below low, the range collapses to low, so an empty half of the song file still yields
// a valid draw.
qint64 uniform(std::mt19937_64 &random, qint64 low, qint64 high)
{
    return std::uniform_int_distribution<qint64>(low, qMax(low, high))(random);
}

QString failure(const char *file)
{
    return QStringLiteral("There was an error (%1 - %2) adding to the %3 file")
        .arg(lastResult().code)
        .arg(lastResult().text, QLatin1String(file));
}

bool isYear(qint64 release)
{
    return release > 0 && release < FirstDayNumber;
}

int yearOf(qint64 release)
{
    if (isYear(release))
        return int(release);
    int year = 0, month = 0, date = 0;
    dateOfDay(release, &year, &month, &date);
    return year;
}

// Negative when the release lies before the limit, positive after it.
qint64 compareRelease(qint64 release, qint64 limit)
{
    // When either value is a year, the two are compared by year. A day in 1962 against the limit
    // 1959 gives 3, so it counts as after. Otherwise the difference is in days.
    return isYear(release) || isYear(limit) ? yearOf(release) - yearOf(limit) : release - limit;
}

// The dates a limit is typed as, for the person: the preferred date format's and the one the
// window shows.
QStringList dateExamples(const QString &dateFormat)
{
    // A non-date picture or a duplicate example is dropped, so one example is shown when both
    // pictures agree.
    const qint64 example = dayNumber(1959, 10, 31);
    QStringList out;
    for (const QString &picture : {withDateFormat(QStringLiteral("d3"), dateFormat), QStringLiteral("d3")})
        if (parsePicture(picture).kind == Picture::Date && !out.contains(formatValue(picture, example)))
            out << formatValue(picture, example);
    return out;
}

// Released lately: a day within the last 90 days, or a year from this one on.
bool recent(qint64 release, const QDate &today, qint64 todayNumber)
{
    // A year counts as recent from this year on, so in 2024 the year 2024 is recent but 2023 is
    // not.
    return release < FirstDayNumber ? release >= today.year() : release >= todayNumber - RecentDays;
}

bool wanted(const Record &song, const GeneratorChoices &c, bool halfDraw, const QDate &today, qint64 todayNumber)
{
    const qint64 release = song.get("MUS:ReleaseDate").toLongLong();
    if (!withinReleaseLimits(release, c.from, c.to))
        return false;
    if (c.category != 0 && song.get("MUS:CategoryID").toLongLong() != c.category)
        return false;
    // Songs without a release date, and full draws, skip the weighting. Addition weightings also
    // pass here, because they act on which record number is drawn.
    if (release == 0 || !halfDraw)
        return true;
    if (c.weighting == Weighting::RecentRelease)
        return recent(release, today, todayNumber);
    if (c.weighting == Weighting::OlderRelease)
        return !recent(release, today, todayNumber);
    return true;
}

// Adds the playlist under the highest id plus one, or the first after it that clashes with none.
qint64 addPlaylist(DataFile &master, qint64 todayNumber, QStringList &errors)
{
    // With a highest identifier of 7, the id 8 is tried first. If "Play List #8" already exists as
    // a name, 9 is tried next, and so on.
    qint64 id = nextIdentifier(master).value_or(1);
    const int byId = master.def().keyIndex("PLD:KeyPlaylistID");
    const int byName = master.def().keyIndex("PLD:KeyPlaylistDescription");
    const auto clashes = [&](int key) {
        Record &r = master.buffer();
        r.clear();
        r.set("PLD:PlaylistID", id);
        r.set("PLD:PlaylistDescription", QStringLiteral("Play List #%1").arg(id));
        return master.get(key) == NoError;
    };
    while (clashes(byId) || clashes(byName))
        ++id;
    // The clash test reads into the buffer, so it is cleared again before the new record is
    // filled.
    Record &playlist = master.buffer();
    playlist.clear();
    playlist.set("PLD:PlaylistID", id);
    playlist.set("PLD:PlaylistDescription", QStringLiteral("Play List #%1").arg(id));
    playlist.set("PLD:LastEditDate", todayNumber);
    if (master.add() != NoError)
        errors << failure("Play List Master");
    return id;
}

} // namespace

std::optional<qint64> readReleaseLimit(const QString &typed, const QString &dateFormat)
{
    const QString text = typed.trimmed();
    // A blank entry or "0" means no limit.
    if (text.isEmpty() || text == QLatin1String("0"))
        return 0;
    bool read = false;
    const QString preferred = withDateFormat(QStringLiteral("d3"), dateFormat);
    // The preferred date format is tried before the plain-year test, so a typed value that it
    // reads is taken as a day.
    if (parsePicture(preferred).kind == Picture::Date) {
        const qint64 day = readValue(preferred, text, &read).toLongLong();
        if (read)
            return day;
    }
    static const QRegularExpression plainYear(QStringLiteral("^[12][0-9]{3}$"));
    if (plainYear.match(text).hasMatch())
        return text.toLongLong();
    const qint64 day = readValue(QStringLiteral("d3"), text, &read).toLongLong();
    if (read)
        return day;
    return std::nullopt;
}

QString releaseLimitRefusal(const QString &prompt, const QString &text, const QString &dateFormat)
{
    return QStringLiteral("%1 \"%2\" is neither a year nor a date.  Type a year such as 1959, or a date such as %3;"
                          " leave it blank for no limit.")
        .arg(prompt, text.trimmed(), dateExamples(dateFormat).join(QLatin1String(" or ")));
}

bool withinReleaseLimits(qint64 release, qint64 from, qint64 to)
{
    // A zero limit is skipped, and both ends are inclusive.
    return (from == 0 || compareRelease(release, from) >= 0) && (to == 0 || compareRelease(release, to) <= 0);
}

GeneratedPlaylist generatePlaylist(FileSet &files, const GeneratorChoices &choices, std::mt19937_64 &random,
                                   const QDate &today)
{
    GeneratedPlaylist out;
    DataFile &songs = files.use(FileId::Cantorix);
    DataFile &master = files.use(FileId::PlaylistMaster);
    DataFile &details = files.use(FileId::PlaylistDetails);
    // The three buffers are restored at the end, so the records the caller had in them survive the
    // generation.
    const Record keptSong = songs.buffer(), keptPlaylist = master.buffer(), keptEntry = details.buffer();
    const qint64 todayNumber = dayNumber(today.year(), today.month(), today.day());
    if (songs.highestRecordNumber() == 0) {
        out.noSongs = true;
    } else {
        // If the transaction cannot begin within two seconds, the entries are still added without
        // one, and no commit is attempted.
        const bool framed = beginTransaction({&master, &details}, WaitSeconds) == NoError;
        out.playlist = addPlaylist(master, todayNumber, out.errors);
        const bool halves = choices.weighting != Weighting::None;
        // Rejected draws also count toward MostDraws, so a filter that few songs pass ends with
        // fewer entries than asked.
        for (; out.entries < choices.size && out.draws < MostDraws; ++out.draws) {
            const qint64 n = songs.highestRecordNumber();
            // Only about one draw in two is weighted. With 100 songs, a weighted RecentAddition
            // draw picks from 50 to 100 and OlderAddition from 1 to 50.
            const bool halfDraw = halves && uniform(random, 1, 2) == 1;
            qint64 r = uniform(random, 1, n);
            if (halfDraw && choices.weighting == Weighting::RecentAddition)
                r = uniform(random, qMax<qint64>(1, n / 2), n);
            else if (halfDraw && choices.weighting == Weighting::OlderAddition)
                r = uniform(random, 1, qMax<qint64>(1, n / 2));
            // A record number that cannot be read, or a song that is not wanted, adds no entry.
            if (songs.reget(QByteArray::number(r)) != NoError || !wanted(songs.buffer(), choices, halfDraw, today, todayNumber))
                continue;
            Record &entry = details.buffer();
            entry.clear();
            entry.set("PLA:PlaylistID", out.playlist);
            // Sequence numbers start at 1 and rise even when the add fails.
            entry.set("PLA:PlaylistSeq", ++out.entries);
            entry.set("PLA:ID", songs.buffer().get("MUS:ID"));
            if (details.add() != NoError)
                out.errors << failure("Play List Details");
        }
        // A failed commit is reported against the master file and rolled back.
        if (framed && commitTransaction() != NoError) {
            out.errors << failure("Play List Master");
            rollbackTransaction();
        }
    }
    songs.buffer() = keptSong;
    master.buffer() = keptPlaylist;
    details.buffer() = keptEntry;
    files.release(FileId::PlaylistDetails);
    files.release(FileId::PlaylistMaster);
    files.release(FileId::Cantorix);
    return out;
}

} // namespace crx
