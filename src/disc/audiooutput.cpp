/*
 * Keeps one process-wide factory for audio outputs behind a mutex and falls back to a silent
 * output when none is installed. The silent output sounds nothing, but it paces itself by a clock
 * at 44100 four-byte frames a second, so a caller that waits on room() and played() is held to the
 * same timing as with a real device.
 */
#include "disc/audiooutput.h"

#include <QElapsedTimer>
#include <QMutex>

namespace crx {
namespace {

constexpr qint64 BytesPerSecond = 44100 * 4;

QMutex makerLock;
AudioOutputMaker &installedMaker()
{
    static AudioOutputMaker maker;
    return maker;
}

class SilentOutput : public AudioOutput
{
public:
    bool start(QString &) override
    {
        clock_.start();
        return true;
    }
    // Lets the writer stay at most half a second ahead of what the clock counts as heard; while
    // paused, played() stands still, so room() shrinks to nothing.
    qint64 room() override { return qMax<qint64>(0, played() + BytesPerSecond / 2 - written_); }
    void write(const QByteArray &samples) override { written_ += samples.size(); }
    qint64 played() override
    {
        const qint64 heard = heardBefore_ + (paused_ ? 0 : clock_.elapsed() * BytesPerSecond / 1000);
        return qMin(heard, written_);
    }
    void pause() override
    {
        if (paused_)
            return;
        heardBefore_ = played();
        paused_ = true;
    }
    void resume() override
    {
        if (!paused_)
            return;
        paused_ = false;
        clock_.restart();
    }
    QString problem() override { return {}; }

private:
    QElapsedTimer clock_;
    qint64 written_ = 0;
    qint64 heardBefore_ = 0; // before the clock's last start
    bool paused_ = false;
};

} // namespace

void setAudioOutputMaker(AudioOutputMaker maker)
{
    const QMutexLocker lock(&makerLock);
    installedMaker() = std::move(maker);
}

std::unique_ptr<AudioOutput> makeAudioOutput()
{
    AudioOutputMaker maker;
    {
        const QMutexLocker lock(&makerLock);
        // The maker is copied under the lock and called outside it, so a slow maker does not block
        // setAudioOutputMaker.
        maker = installedMaker();
    }
    return maker ? maker() : makeSilentOutput();
}

std::unique_ptr<AudioOutput> makeSilentOutput()
{
    return std::make_unique<SilentOutput>();
}

} // namespace crx
