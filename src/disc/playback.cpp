/*
 * Plays disc audio on a worker thread. Playback keeps the mode, range, heard frames and last
 * problem under a mutex and sends begin, hold and end to the worker as queued calls. Each play
 * takes a new serial and stop moves it on, so reports the worker sends for an older play are
 * dropped. On a 10 ms timer the worker reads up to 25 frames at a time into an AudioOutput, and
 * when that output fails it goes on with a silent one, so the position still advances.
 */
#include "disc/playback.h"

#include "disc/audiooutput.h"

#include <QThread>
#include <QTimer>

namespace crx {

namespace {
constexpr int TickMilliseconds = 10;
constexpr int ChunkFrames = 25; // a third of a second read at once
} // namespace

// Lives on the playback's thread: reads the sound and feeds the output, and tells the
// playback how far it has been heard.
class PlaybackWorker : public QObject
{
public:
    explicit PlaybackWorker(Playback &owner) : owner_(owner) {}

    void begin(quint64 serial, std::shared_ptr<DiscAudio> audio, qint32 from, qint32 to)
    {
        // The previous play's output and audio are dropped first, so a new play never overlaps the
        // old one.
        finish();
        serial_ = serial;
        audio_ = std::move(audio);
        from_ = from;
        to_ = to;
        next_ = from;
        heardBefore_ = 0;
        paused_ = false;
        output_ = makeAudioOutput();
        QString error;
        // An output that fails to start is dropped before goSilent, so the count restarts at 0
        // from from_.
        if (!output_->start(error)) {
            output_.reset();
            goSilent(error);
        }
        // The timer is made once, inside begin, so it belongs to the worker's thread.
        if (!timer_) {
            timer_ = new QTimer(this);
            timer_->setTimerType(Qt::PreciseTimer);
            connect(timer_, &QTimer::timeout, this, [this] { feed(); });
        }
        timer_->start(TickMilliseconds);
        feed();
    }

    void hold(quint64 serial, bool paused)
    {
        // Ignored for a stale serial, without an output, or when already in the state asked for.
        if (serial != serial_ || !output_ || paused == paused_)
            return;
        paused_ = paused;
        if (paused)
            output_->pause();
        else
            output_->resume();
    }

    void end(quint64 serial)
    {
        if (serial == serial_)
            finish();
    }

private:
    void finish()
    {
        if (timer_)
            timer_->stop();
        output_.reset();
        audio_.reset();
    }

    // Frames counted on outputs given up on, plus the bytes the current output has played in whole
    // sectors.
    qint32 heard() { return heardBefore_ + qint32(output_->played() / SectorBytes); }

    // The output failed: the rest is "heard" in silence from where the sound stopped.
    void goSilent(const QString &problem)
    {
        owner_.failed(serial_, QStringLiteral("no sound: ") + problem, false);
        // Frames already heard carry over, and reading resumes right after them.
        heardBefore_ = output_ ? heard() : 0;
        next_ = from_ + heardBefore_;
        output_ = makeSilentOutput();
        QString none;
        output_->start(none);
    }

    void feed()
    {
        if (!output_ || paused_)
            return;
        const QString problem = output_->problem();
        // After a failure, this same feed goes on writing into the silent output.
        if (!problem.isEmpty())
            goSilent(problem);
        QByteArray samples;
        for (;;) {
            // Each pass takes the least of the room in whole sectors, what is left of the range
            // and 25 frames: room for 40 sectors with 100 frames left takes 25.
            const qint64 frames = std::min<qint64>({output_->room() / SectorBytes, to_ - next_, ChunkFrames});
            if (frames <= 0)
                break;
            QString error;
            // A read error stops the play for good, unlike a failed output.
            if (!audio_->read(next_, int(frames), samples, error)) {
                owner_.failed(serial_, error, true);
                finish();
                return;
            }
            output_->write(samples);
            next_ += qint32(frames);
        }
        const qint32 frames = heard();
        // The play finishes only when the whole range has been read and heard.
        const bool finished = next_ >= to_ && frames >= to_ - from_;
        owner_.heard(serial_, frames, finished);
        if (finished)
            finish();
    }

    Playback &owner_;
    quint64 serial_ = 0;
    std::shared_ptr<DiscAudio> audio_;
    std::unique_ptr<AudioOutput> output_;
    QTimer *timer_ = nullptr;
    qint32 from_ = 0, to_ = 0, next_ = 0;
    qint32 heardBefore_ = 0; // by outputs given up on
    bool paused_ = false;
};

Playback::Playback() = default;

Playback::~Playback()
{
    if (!thread_)
        return;
    // The worker is deleted on its own thread, with this thread waiting, before its thread is quit
    // and joined.
    QMetaObject::invokeMethod(worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void Playback::play(std::unique_ptr<DiscAudio> audio, qint32 from, qint32 to)
{
    // The thread and worker are created on the first play and kept for later ones.
    if (!thread_) {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("Playback"));
        worker_ = new PlaybackWorker(*this);
        worker_->moveToThread(thread_);
        thread_->start();
    }
    quint64 serial;
    {
        const QMutexLocker lock(&lock_);
        // The serial is taken under the lock, so reports from any earlier play no longer match.
        serial = ++shared_.serial;
        shared_.mode = PlayMode::Playing;
        shared_.from = from;
        shared_.to = to;
        shared_.heard = 0;
        shared_.problem.clear();
        // Marked as taken, so takeNewProblem reports nothing until this play fails.
        shared_.problemTaken = true;
    }
    // The audio becomes shared so the queued call can carry it to the worker.
    std::shared_ptr<DiscAudio> sound(std::move(audio));
    PlaybackWorker *worker = worker_;
    QMetaObject::invokeMethod(worker, [worker, serial, sound, from, to] { worker->begin(serial, sound, from, to); });
}

void Playback::pause()
{
    hold(PlayMode::Playing, PlayMode::Paused);
}

void Playback::resume()
{
    hold(PlayMode::Paused, PlayMode::Playing);
}

void Playback::hold(PlayMode from, PlayMode to)
{
    const QMutexLocker lock(&lock_);
    // Pause acts only while playing, and resume only while paused.
    if (shared_.mode != from)
        return;
    shared_.mode = to;
    PlaybackWorker *worker = worker_;
    const quint64 serial = shared_.serial;
    const bool paused = to == PlayMode::Paused;
    QMetaObject::invokeMethod(worker, [worker, serial, paused] { worker->hold(serial, paused); });
}

void Playback::stop()
{
    const QMutexLocker lock(&lock_);
    if (shared_.mode == PlayMode::Stopped)
        return;
    shared_.mode = PlayMode::Stopped;
    PlaybackWorker *worker = worker_;
    // Later news of this play is stale: the position stays where it stopped.
    const quint64 serial = shared_.serial++;
    // end receives the serial from before the increment, which still matches the worker's play.
    QMetaObject::invokeMethod(worker, [worker, serial] { worker->end(serial); });
}

PlayMode Playback::mode() const
{
    const QMutexLocker lock(&lock_);
    return shared_.mode;
}

qint32 Playback::frame() const
{
    const QMutexLocker lock(&lock_);
    // The start of the range plus the frames heard; after a stop it stays where it stopped.
    return shared_.from + shared_.heard;
}

QString Playback::problem() const
{
    const QMutexLocker lock(&lock_);
    return shared_.problem;
}

QString Playback::takeNewProblem()
{
    const QMutexLocker lock(&lock_);
    // Each problem is handed out once, until failed sets another.
    if (shared_.problemTaken)
        return {};
    shared_.problemTaken = true;
    return shared_.problem;
}

void Playback::heard(quint64 serial, qint32 frames, bool finished)
{
    const QMutexLocker lock(&lock_);
    // A report for an older serial is stale and is ignored.
    if (serial != shared_.serial)
        return;
    shared_.heard = frames;
    if (finished)
        shared_.mode = PlayMode::Stopped;
}

void Playback::failed(quint64 serial, const QString &problem, bool stopped)
{
    const QMutexLocker lock(&lock_);
    if (serial != shared_.serial)
        return;
    shared_.problem = problem;
    shared_.problemTaken = false;
    // stopped is true for a read error and false when the play has only gone silent.
    if (stopped)
        shared_.mode = PlayMode::Stopped;
}

} // namespace crx
