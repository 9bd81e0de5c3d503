// Disc description files of the virtual drive: the input is a cue sheet or a
// table of contents, next to a WAV file of CD audio, one of another rate
// and a raw image it may name. A description read without an error has
// rising track starts and a lead-out after them no later than a disc can
// hold, and a drive over it plays every track's first frames.
#include "disc/discaudio.h"
#include "disc/virtualdrive.h"
#include "fuzzinput.h"

#include <QtEndian>

using namespace crx;

namespace {

QByteArray wav(quint32 rate, qsizetype frames)
{
    QByteArray bytes("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0", 22);
    char number[4];
    qToLittleEndian(rate, number);
    bytes.append(number, 4);
    qToLittleEndian(rate * 4, number);
    bytes.append(number, 4);
    bytes.append("\x04\0\x10\0data", 8);
    const QByteArray samples(frames * SectorBytes, '\x11');
    qToLittleEndian(quint32(samples.size()), number);
    bytes.append(number, 4);
    qToLittleEndian(quint32(bytes.size() - 8 + samples.size()), bytes.data() + 4);
    return bytes + samples;
}

void writeImages()
{
    static const bool written = [] {
        fuzz::scratchFile(QStringLiteral("a.wav"), wav(44100, 100));
        fuzz::scratchFile(QStringLiteral("b.wav"), wav(44100, 3));
        fuzz::scratchFile(QStringLiteral("dat.wav"), wav(48000, 10));
        fuzz::scratchFile(QStringLiteral("image.bin"), QByteArray(SectorBytes * 20 + 7, '\x22'));
        return true;
    }();
    (void)written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeImages();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const ParsedDisc disc = parseDiscDescription(QString::fromUtf8(bytes), fuzz::scratchDirectory());
    if (!disc.error.isEmpty() || disc.toc.starts.empty())
        return 0;
    for (size_t i = 1; i < disc.toc.starts.size(); ++i)
        fuzz::require(disc.toc.starts[i] > disc.toc.starts[i - 1], "track starts rise");
    fuzz::require(disc.toc.leadOut > disc.toc.starts.back(), "the lead-out follows the last track");
    fuzz::require(disc.toc.leadOut <= 449999, "the lead-out lies at 99:59:74 at the latest",
                  QString::number(disc.toc.leadOut));

    fuzz::scratchFile(QStringLiteral("disc.cue"), bytes);
    VirtualDrive drive(QStringLiteral("disc.cue"), fuzz::scratchDirectory());
    drive.refresh();
    fuzz::require(drive.state() == DriveState::Ready, "a description read without an error is a disc",
                  drive.reason());
    const std::unique_ptr<DiscAudio> audio = drive.audio();
    for (const qint32 start : drive.toc().starts) {
        QByteArray sound;
        QString error;
        if (audio->read(start, 4, sound, error))
            fuzz::require(sound.size() == 4 * SectorBytes, "a read gives the frames asked for");
    }
    return 0;
}
