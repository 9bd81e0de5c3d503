/*
 * Collects the time of every round of each registered benchmark, then prints one line per figure
 * comparing its "/ours" run with its "/baseline" run, and returns an exit status. runAndReport
 * adds the round and interleaving flags unless the command line already gives them, then
 * initialises the library and runs everything into a Collector. Only after that does it read the
 * Collector's results map, keyed by benchmark name. fastest and greatest reduce one benchmark's
 * rounds to a single number. cacheDirectory takes its own flag out of argv so that the arguments
 * passed on hold only the rest.
 */
#include "benchreport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <QDir>
#include <string>
#include <vector>

namespace crx::bench {
namespace {

// Keeps, per benchmark name, each plain round's adjusted real time and its items_per_second
// counter, keyed by round number.
class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Mean, median and other aggregate runs are skipped, because the figures are computed
            // from the single rounds.
            if (run.run_type != Run::RT_Iteration)
                continue; // the library's own aggregates: the rounds are taken apart here
            // The name is the one registered, such as "x/ours", which is what runAndReport looks
            // up later. The entry is created on its first round.
            RoundTimes &r = results[QString::fromStdString(run.run_name.function_name)];
            const auto items = run.counters.find("items_per_second");
            // A negative repetition index is stored as round 0. Dividing by 1e9 gives seconds, so
            // 2,500,000 ns becomes 0.0025 s. A missing counter is stored as 0.
            r.add(std::max<int64_t>(0, run.repetition_index), run.GetAdjustedRealTime() / 1e9, // nanoseconds
                  items != run.counters.end() ? double(items->second) : 0.0);
        }
    }

    // One benchmark's rounds, by round number.
    struct RoundTimes {
        std::map<int64_t, double> seconds, itemsPerSecond;
        void add(int64_t round, double s, double items)
        {
            // A second run with the same round number replaces the first.
            seconds[round] = s;
            itemsPerSecond[round] = items;
        }
    };
    std::map<QString, RoundTimes> results;
};

// The best of the rounds: whatever else the machine does can only add time to a round.
double fastest(const std::map<int64_t, double> &secondsByRound)
{
    // Zero means nothing found yet, and rounds that are not positive are ignored. For rounds
    // {0.004, 0.003, 0} the result is 0.003; with no positive round it is 0.
    double best = 0;
    for (const auto &[round, seconds] : secondsByRound)
        if (seconds > 0 && (best == 0 || seconds < best))
            best = seconds;
    return best;
}

double greatest(const std::map<int64_t, double> &byRound)
{
    // Starts at 0, so an empty map, or one with only negative values, gives 0. It is used for
    // rates, where higher is better.
    double best = 0;
    for (const auto &[round, value] : byRound)
        best = std::max(best, value);
    return best;
}

// The rounds asked for on the command line, or Rounds: the rounds of all benchmarks are
// interleaved in random order, so that a busy moment of the machine falls on both sides of a
// pair alike.

std::vector<char *> withRounds(int argc, char **argv, std::vector<std::string> &added)
{
    // The pointers are copied, so appending flags leaves the caller's argv untouched.
    std::vector<char *> args(argv, argv + argc);
    // This is a prefix match, so "--benchmark_repetitions=3" counts as given.
    const auto given = [&](const char *flag) {
        return std::any_of(args.begin(), args.end(),
                           [flag](const char *a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    if (!given("--benchmark_repetitions"))
        added.push_back("--benchmark_repetitions=" + std::to_string(Rounds));
    if (!given("--benchmark_enable_random_interleaving"))
        added.push_back("--benchmark_enable_random_interleaving=true");
    // The pointers are taken only after every string has been appended, since a later push_back
    // could move the strings. The caller must keep `added` alive as long as the returned vector is
    // used.
    for (std::string &a : added)
        args.push_back(a.data());
    return args;
}

} // namespace

QString cacheDirectory(int &argc, char **argv)
{
    QString dir = QDir::current().filePath("bench-cache");
    // "--cache" as the last argument, with no value after it, is not matched. For "prog --cache D
    // --benchmark_filter=x" (argc 4), the filter moves to argv[1] and argc becomes 2.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--cache") == 0) {
            dir = QString::fromLocal8Bit(argv[i + 1]);
            for (int j = i; j + 2 < argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    QDir().mkpath(dir);
    return dir;
}

int reportCeiling(const QString &name, double value, const QString &unit, double ceiling)
{
    // The limit printed is always 1.00, because the ratio is over 1 exactly when the value is over
    // the ceiling. For 120 MiB against 150, the ratio is 0.80 and the result is 0.
    std::printf("%s %.1f %s ratio=%.2f limit=1.00\n", qPrintable(name), value, qPrintable(unit), value / ceiling);
    std::fflush(stdout);
    return value > ceiling ? 1 : 0;
}

double bestOf(int rounds, const std::function<double()> &measure)
{
    std::vector<double> values;
    // measure() is called rounds times, one after another. If rounds is 0 or less, smallest
    // returns 0.
    for (int round = 0; round < rounds; ++round)
        values.push_back(measure());
    return smallest(values);
}

double smallest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

int runAndReport(int argc, char **argv, const std::map<QString, Figure> &figures)
{
    std::vector<std::string> added;
    std::vector<char *> args = withRounds(argc, argv, added);
    // Initialize takes the count by pointer and removes the flags it recognises, so both count and
    // the array may change.
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    int status = 0;
    for (const auto &[name, figure] : figures) {
        const auto ours = collector.results.find(name + "/ours");
        const auto base = collector.results.find(name + "/baseline");
        // A figure whose pair was not run is skipped; it prints nothing and leaves the status
        // unchanged.
        if (ours == collector.results.end() || base == collector.results.end())
            continue; // filtered out
        const double baseSeconds = fastest(base->second.seconds);
        if (baseSeconds <= 0)
            continue;
        // Each side's fastest round; the spread is the largest ratio of a single round over
        // the smallest.
        const double ratio = fastest(ours->second.seconds) / baseSeconds;
        // Only round numbers present on both sides, with a positive baseline time, are paired.
        std::vector<double> roundRatios;
        for (const auto &[round, seconds] : ours->second.seconds) {
            const auto other = base->second.seconds.find(round);
            if (other != base->second.seconds.end() && other->second > 0)
                roundRatios.push_back(seconds / other->second);
        }
        const auto [low, high] = std::minmax_element(roundRatios.begin(), roundRatios.end());
        // For round ratios 1.1, 1.3 and 1.0 the spread is 1.3 / 1.0 = 1.3. With no pairs it is 0.
        const double spread = roundRatios.empty() || *low <= 0 ? 0 : *high / *low;
        // For "rows/s" the value printed is the best rate, but the ratio is still based on time.
        // Otherwise 0.0025 s prints as 2500.0.
        const double value = figure.unit == "rows/s" ? greatest(ours->second.itemsPerSecond)
                                                     : fastest(ours->second.seconds) * 1e6;
        std::printf("%s %.1f %s ratio=%.2f limit=%.2f spread=%.2f\n", qPrintable(name), value, qPrintable(figure.unit),
                    ratio, figure.limit, spread);
        // The status never goes back to 0, so one figure over its limit fails the whole run.
        if (ratio > figure.limit)
            status = 1;
    }
    std::fflush(stdout);
    return status;
}

} // namespace crx::bench
