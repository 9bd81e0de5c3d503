// The play list generator: a new playlist "Play List #" and its id, filled
// with songs drawn at random from the song file, limited by release dates
// and category and optionally weighted towards recent or older additions or
// releases.
#pragma once

#include <QDate>
#include <QStringList>
#include <optional>
#include <random>

namespace crx {

class FileSet;

enum class Weighting { None, RecentAddition, RecentRelease, OlderAddition, OlderRelease };

struct GeneratorChoices {
    int size = 0;     // songs wanted, 0 to 99
    qint64 from = 0;  // release limits as release dates hold them: a day number, or a plain year
    qint64 to = 0;    // (below 3000), 0 for none; a year limit takes in the whole year
    qint64 category = 0; // 0 for all
    Weighting weighting = Weighting::None;
};

struct GeneratedPlaylist {
    bool noSongs = false; // the song file is empty: nothing was made
    qint64 playlist = 0;
    int entries = 0;      // numbered, failed adds included
    int draws = 0;
    QStringList errors;   // what could not be added, to be told after
};

// A release limit as typed, under the DateFormat setting: blank or "0" for none, a year
// ("1990"), a date as the setting's picture reads it, or abbreviated month, day and year
// ("Jan 1, 1990"). Nothing when the text is none of these.
std::optional<qint64> readReleaseLimit(const QString &text, const QString &dateFormat);

// What a release limit refused for being no year or date is told: why, and what is taken.
QString releaseLimitRefusal(const QString &prompt, const QString &text, const QString &dateFormat);

// Whether a release value lies within the limits; where the value or a limit is a plain year,
// the two compare by year.
bool withinReleaseLimits(qint64 release, qint64 from, qint64 to);

// At most this many draws are made, whatever was found.
constexpr int MostDraws = 1001;

// A draw takes a record number from 1 to the highest in use (the later a song was added, the
// higher its number) and reads the song stored there; a number whose song was deleted finds
// nothing and the draw counts all the same. The playlist and its entries are written in one
// transaction.
GeneratedPlaylist generatePlaylist(FileSet &files, const GeneratorChoices &choices, std::mt19937_64 &random,
                                   const QDate &today);

} // namespace crx
