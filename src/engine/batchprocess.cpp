/*
 * Runs a pass in three stages. start() takes hold of the pass's files, opens the view or the line
 * file, and reads the first record or line. Each tick() then hands the current one to the work
 * function and reads on until its cycle and time slice are used up. finish() hands the files back,
 * whether the pass ran out, failed or was cancelled. readNext() is the only reader: it keeps
 * current_, the counts behind the percent, and readFailed_, which start() and tick() turn into the
 * response and message 35.
 */
#include "engine/batchprocess.h"

#include "data/datafile.h"
#include "data/view.h"
#include "session/fileset.h"
#include "session/standardmessages.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace crx {

namespace {
// Cycle sizes are in the units readNext adds to cycleDone_: one per record for a keyed file, and
// the bytes a line moved the position by for a line file.
constexpr int RecordsPerCycle = 25;
constexpr int BytesPerCycle = 1000;
} // namespace

BatchProcess::BatchProcess(FileSet &files, FileId file, const QString &key, WorkFunction work)
    : files_(files), id_(file), file_(&files.file(file)), key_(key), work_(std::move(work)), cycle_(RecordsPerCycle)
{
}

BatchProcess::BatchProcess(FileSet &files, const QString &linePath, LineWork work)
    : files_(files), lineWork_(std::move(work)), cycle_(BytesPerCycle)
{
    lines_.setName(linePath);
}

// A pass still running is ended here, so its written files are flushed and released; finish() does
// nothing for a pass already ended.
BatchProcess::~BatchProcess()
{
    finish(response_);
}

QString BatchProcess::label() const
{
    return file_ ? file_->def().label : QFileInfo(lines_.name()).fileName();
}

bool BatchProcess::start()
{
    if (file_) {
        files_.use(id_);
    } else if (lines_.open() != NoError) {
        ShowStandardMessage(30, lines_.name());
        return false;
    }
    running_ = true;
    for (FileId id : writes_)
        files_.use(id);
    // These files are put in stream mode once for the whole pass, and finish() flushes them.
    for (FileId id : wholePass_)
        files_.use(id).stream();
    for (FileId id : reads_)
        files_.use(id);
    if (file_) {
        // A set range brings its own record count; otherwise the whole file's record count is the
        // total behind the percent.
        total_ = rangeRecords_ >= 0 ? rangeRecords_ : file_->records();
        file_->send(QStringLiteral("QUICKSCAN=on"));
        // A pass whose view cannot be opened never runs over the records its filter leaves out,
        // unless its filter is one it may go without.
        bool opened = openView();
        // Message 36 tells that the filter was dropped, and the view is rebuilt without it.
        if (!opened && filterOptional_ && !filter_.isEmpty()) {
            ShowStandardMessage(36);
            filter_.clear();
            opened = openView();
        }
        if (!opened) {
            finish(Response::Cancelled);
            ShowStandardMessage(36);
            return false;
        }
    } else {
        total_ = lines_.size();
    }
    if (!readNext()) {
        // Ending the pass closes and flushes files: the message tells the read's result.
        const StorageResult read = lastResult();
        finish(Response::Cancelled);
        // Running out of records before the first one ends the pass quietly as Cancelled, with no
        // message.
        if (readFailed_) {
            setResult(read);
            ShowStandardMessage(35, label());
        }
        return false;
    }
    return true;
}

bool BatchProcess::openView()
{
    view_ = std::make_unique<View>(*file_);
    view_->setOrder(file_->def().keyIndex(key_));
    view_->setFilter(filter_);
    for (FileId id : reaches_)
        view_->relate(files_.file(id));
    if (!low_.empty())
        view_->setRange(low_, high_);
    return view_->open() == NoError && view_->setToStart() == NoError;
}

int BatchProcess::readRecord(qint64 &amount)
{
    amount = 1;
    return view_->next();
}

int BatchProcess::readLine(qint64 &amount)
{
    const qint64 before = lines_.position();
    const int code = lines_.next(line_);
    // Progress for a line file counts the bytes this read moved the position by.
    amount = lines_.position() - before;
    return code;
}

bool BatchProcess::readNext()
{
    // The loop only repeats to skip records that accept_ rejects. Those still count toward the
    // percent and the cycle, so a cycle of mostly rejected records ends just as soon.
    for (;;) {
        qint64 amount = 0;
        const int code = file_ ? readRecord(amount) : readLine(amount);
        // The end of the data is not a failure: current_ goes false and readFailed_ stays clear.
        if (code == RecordNotAvailable)
            return current_ = false;
        if (code != NoError) {
            readFailed_ = true;
            return current_ = false;
        }
        processed_ += amount;
        cycleDone_ += amount;
        // Example: with 1000 records and 250 read, the percent is 25. A total of 0 counts as 100
        // at once, and min caps the percent when more are read than were counted.
        const int percent = total_ > 0 ? int(std::min<qint64>(100, processed_ * 100 / total_)) : 100;
        if (percent != percent_) {
            percent_ = percent;
            if (progress_)
                progress_(percent_);
        }
        // accept_ is applied only to keyed files; every line is accepted.
        if (!file_ || !accept_ || accept_(*file_))
            return current_ = true;
    }
}

bool BatchProcess::tick()
{
    if (!running_)
        return false;
    // Each tick puts its written files in stream mode, and commit() flushes them, so one tick's
    // writes go in together.
    for (FileId id : writes_)
        files_.file(id).stream();
    const auto commit = [this] {
        for (FileId id : writes_)
            files_.file(id).flush();
    };
    QElapsedTimer clock;
    clock.start();
    // The do-while always runs at least one cycle. With a slice of 0 the elapsed-time test fails
    // at once, which gives one cycle a tick.
    do {
        cycleDone_ = 0;
        while (cycleDone_ < cycle_ && current_) {
            const Work result = file_ ? work_(*file_) : lineWork_(line_);
            // A failed rewrite or delete flushes what the tick wrote so far, shows message 31
            // naming the operation, and ends the pass with the response Completed.
            if (result != Work::Done) {
                commit();
                ShowStandardMessage(31, result == Work::RewriteFailed ? QStringLiteral("Put") : QStringLiteral("Delete"),
                                    QStringLiteral("Process:View"));
                finish(Response::Completed);
                return false;
            }
            readNext();
        }
    } while (current_ && clock.elapsed() < slice_);
    // The result is taken before commit(), because its flushes would replace the last storage
    // result.
    const StorageResult read = lastResult();
    commit();
    if (current_)
        return true;
    // A read that failed ends the pass unfinished; its message comes once the tick's writes are
    // in, with the read's result rather than theirs.
    finish(readFailed_ ? Response::Cancelled : Response::Completed);
    if (readFailed_) {
        setResult(read);
        ShowStandardMessage(35, label());
    }
    return false;
}

void BatchProcess::cancel()
{
    finish(Response::Cancelled);
}

// Guarded by running_, so the destructor, cancel() and the ends of start() and tick() may all call
// it. The view is dropped before the file is released, QUICKSCAN is switched off, and written
// files are flushed before they are released.
void BatchProcess::finish(Response response)
{
    if (!running_)
        return;
    running_ = false;
    response_ = response;
    view_.reset();
    lines_.close();
    if (file_) {
        file_->send(QStringLiteral("QUICKSCAN=off"));
        files_.release(id_);
    }
    for (FileId id : writes_) {
        files_.file(id).flush();
        files_.release(id);
    }
    for (FileId id : wholePass_) {
        files_.file(id).flush();
        files_.release(id);
    }
    for (FileId id : reads_)
        files_.release(id);
}

} // namespace crx
