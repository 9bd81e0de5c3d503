// Runs the registered benchmarks and prints each figure against its
// baseline, measured side by side in the same run:
//   NAME VALUE UNIT ratio=R limit=L spread=S
// A pair is registered as "<name>/ours" and "<name>/baseline". Every
// benchmark runs in several rounds, the rounds of all of them interleaved in
// random order; R is the fastest round of ours over the fastest round of the
// baseline (for a rate, the baseline's best rate over ours: the same number),
// so lower is always better, and S is the largest ratio of a single round
// over the smallest, which says how steady the machine was.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace crx::bench {

struct Figure {
    QString unit;   // "rows/s" prints a rate from items per second; otherwise microseconds per operation
    double limit;
};

// Runs everything and returns the exit status: 1 when a ratio is over its limit.
int runAndReport(int argc, char **argv, const std::map<QString, Figure> &figures);

// A figure with a fixed ceiling instead of a baseline: its ratio is the figure over the ceiling.
// Returns 1 when the figure is over the ceiling.
int reportCeiling(const QString &name, double value, const QString &unit, double ceiling);

// The rounds every benchmark runs in unless it sets its own: many short rounds rather than a
// few long ones, since this machine shares its cores and a round that falls in a busy moment
// only drops out. A benchmark of a slow operation runs one operation a round.
constexpr int Rounds = 15;

// The rounds of a figure whose one measurement takes long (a pass over a big file, a ceiling
// measured on its own): few, as noise inside one measurement evens out.
constexpr int LongRounds = 5;

// The smallest of the values measure() returns in as many rounds: whatever else the machine
// does can only add time to a round.
double bestOf(int rounds, const std::function<double()> &measure);

// The smallest of values measured in rounds elsewhere (none measured: 0).
double smallest(const std::vector<double> &values);

// The cache directory given with --cache DIR (removed from argv), or a default.
QString cacheDirectory(int &argc, char **argv);

} // namespace crx::bench
