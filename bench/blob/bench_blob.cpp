// Uploads and downloads one large blob with TAzureClient and with the official JavaScript
// blob client (@azure/storage-blob), alternating rounds on a fresh emulator of its own, and
// prints the median time ratio ours/theirs per direction and our peak memory.
//   bench_blob [rounds=9] [MiB=64]
#include "BenchSupport.h"
#include "AzureClient.h"
#include "PlatformError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Path of the emulator's state file, fixed at build time through AZRM_BENCH_STATE.
const QString State = QStringLiteral(AZRM_BENCH_STATE);

// Compares a downloaded file with the uploaded bytes without loading the file whole.
bool sameContent(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // The size is checked first, so every slice taken of data below stays in range.
    if (!f.open(QIODevice::ReadOnly) || f.size() != data.size())
        return false;
    // Reads 1 MiB at a time and compares it with the slice of data at the same offset.
    const qint64 chunk = 1 << 20;
    for (qint64 at = 0; at < data.size(); at += chunk) {
        const QByteArray part = f.read(chunk);
        if (QByteArrayView(part) != QByteArrayView(data.constData() + at, part.size()))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    // The second argument is in MiB, so the default 64 becomes 64 << 20 = 67108864 bytes.
    const qint64 size = qint64(argc > 2 ? std::max(1, std::atoi(argv[2])) : 64) << 20;

    SetBenchName("bench_blob");
    TBenchEmulator emulator(State);
    const TStorageConnection conn = emulator.connection();
    const QString container = QStringLiteral("bench");

    QTemporaryDir dir;
    const QString dataFile = dir.filePath(QStringLiteral("data.bin"));
    {
        // Written in pieces so the data is not in memory before the idle size is taken.
        QFile f(dataFile);
        if (!f.open(QIODevice::WriteOnly))
            BenchFail(QStringLiteral("cannot write %1").arg(dataFile));
        // A fixed seed writes the same bytes on every run.
        QRandomGenerator gen(20240101);
        std::vector<quint32> piece(1 << 18);
        // Each piece is 2^18 words, which is 1 MiB; the last write is clipped to size - written.
        for (qint64 written = 0; written < size; written += qint64(piece.size() * 4)) {
            gen.fillRange(piece.data(), piece.size());
            f.write(reinterpret_cast<const char*>(piece.data()),
                    std::min<qint64>(qint64(piece.size() * 4), size - written));
        }
    }

    std::vector<double> oursUp, theirsUp, oursDown, theirsDown;
    // All four are in kB as /proc reports them; idle and peak cover the file transfers, and
    // memIdle and memPeak cover the download into memory.
    qint64 idleKb = 0, peakKb = 0, memIdleKb = 0, memPeakKb = 0;
    try {
        TAzureClient setup(conn, apHTTP, 30);
        TAzureResponseInfo info;
        if (!setup.CreateContainer(container, bpaPrivate, info))
            BenchFail(QStringLiteral("create container: %1").arg(info.StatusMsg));
        // The peer is a separate node process, so its memory never appears in this process's
        // /proc/self readings.
        TBenchBlobPeer peer(conn, container, dataFile);

        // The idle size is taken before the file is read into data, so the blob held for the
        // upload counts in the peak.
        idleKb = StatusKb("VmRSS:");
        ResetPeakMemory();
        QByteArray data;
        {
            QFile f(dataFile);
            if (!f.open(QIODevice::ReadOnly))
                BenchFail(QStringLiteral("cannot read %1").arg(dataFile));
            data = f.readAll();
        }
        const QString oursFile = dir.filePath(QStringLiteral("ours.bin"));
        const QString theirsFile = dir.filePath(QStringLiteral("theirs.bin"));

        const auto ourUp = [&] {
            TAzureClient client(conn, apHTTP, 30);  // one client per transfer, as the program does
            QBuffer stream(&data);
            stream.open(QIODevice::ReadOnly);
            TAzureResponseInfo r;
            QElapsedTimer t;
            t.start();
            // Only the transfer is timed, not building the client or the buffer.
            if (!client.UploadBlobNew(container, stream, QStringLiteral("ours.bin"), r))
                BenchFail(QStringLiteral("upload: %1 %2").arg(r.StatusCode).arg(r.StatusMsg));
            oursUp.push_back(t.nsecsElapsed() / 1e6);
        };
        const auto ourDown = [&] {
            TAzureClient client(conn, apHTTP, 30);
            TAzureResponseInfo r;
            QElapsedTimer t;
            t.start();
            if (!client.DownloadBlob(container, QStringLiteral("ours.bin"), oursFile, r))
                BenchFail(QStringLiteral("download: %1 %2").arg(r.StatusCode).arg(r.StatusMsg));
            oursDown.push_back(t.nsecsElapsed() / 1e6);
        };
        const auto theirUp = [&] { theirsUp.push_back(peer.run("up theirs.bin")); };
        // The download command carries the target path, so the peer writes its own copy for
        // sameContent.
        const auto theirDown = [&] { theirsDown.push_back(peer.run("down theirs.bin " + theirsFile.toUtf8())); };

        // One warm-up of each, then alternating who goes first.
        ourUp();
        // The warm-ups of each direction run in a fixed order, then both downloads are checked
        // byte for byte before their times are dropped.
        theirUp();
        ourDown();
        theirDown();
        if (!sameContent(oursFile, data) || !sameContent(theirsFile, data))
            BenchFail(QStringLiteral("downloaded content differs from the upload"));
        oursUp.clear();
        theirsUp.clear();
        oursDown.clear();
        theirsDown.clear();
        for (int i = 0; i < rounds; ++i) {
            // Even rounds let ours go first and odd rounds let theirs go first, so neither side
            // always meets an emulator still settling.
            if (i % 2 == 0) {
                ourUp();
                theirUp();
                ourDown();
                theirDown();
            } else {
                theirUp();
                ourUp();
                theirDown();
                ourDown();
            }
        }
        // The peak covers the whole run, including the warm-ups.
        peakKb = StatusKb("VmHWM:");

        // For reference: a download into a memory stream (the photo view's path).
        data = QByteArray();
        // Taken after data is released, so the held upload buffer is not counted in the next peak.
        memIdleKb = StatusKb("VmRSS:");
        ResetPeakMemory();
        {
            TAzureClient client(conn, apHTTP, 30);
            TAzureResponseInfo r;
            // The stream is held until the end of the block, so memPeakKb is read while the whole
            // blob is still in memory.
            auto stream = client.DownloadBlob(container, QStringLiteral("ours.bin"), r);
            if (r.StatusCode != 200 || stream->size() != size)
                BenchFail(QStringLiteral("memory download: %1 %2").arg(r.StatusCode).arg(r.StatusMsg));
            memPeakKb = StatusKb("VmHWM:");
        }
    } catch (const TAppError& e) {
        BenchFail(e.message());
    }

    const double mib = double(size) / (1 << 20);
    // Every round appends one time to each vector, so ours and theirs have the same length and can
    // be paired by index. Besides the ratio of medians, the line prints the median of per-round
    // ratios.
    const auto line = [&](const char* what, const std::vector<double>& ours, const std::vector<double>& theirs) {
        std::vector<double> ratios;
        for (size_t i = 0; i < ours.size(); ++i)
            ratios.push_back(ours[i] / theirs[i]);
        std::printf("%-9s ours median %8.1f ms (%6.1f MiB/s)   @azure/storage-blob median %8.1f ms (%6.1f MiB/s)   "
                    "ratio of medians ours/theirs %.2f (median of per-round ratios %.2f)\n",
                    what, Median(ours), mib / (Median(ours) / 1000), Median(theirs),
                    mib / (Median(theirs) / 1000), Median(ours) / Median(theirs), Median(ratios));
    };
    std::printf("blob %.0f MiB, %d rounds after one warm-up, emulator on 127.0.0.1:%d\n", mib, rounds,
                emulator.blobPort());
    for (size_t i = 0; i < oursUp.size(); ++i)
        std::printf("  round %2zu  up %7.1f / %7.1f ms   down %7.1f / %7.1f ms   (ours / theirs)\n", i + 1, oursUp[i],
                    theirsUp[i], oursDown[i], theirsDown[i]);
    line("upload", oursUp, theirsUp);
    line("download", oursDown, theirsDown);
    // The multiple of the blob size is (peak - idle) in kB × 1024 / bytes: 131072 kB over a 64 MiB
    // blob gives 2.00.
    std::printf("peak memory above idle (VmHWM - idle VmRSS): %.1f MiB = %.2f x blob size "
                "(the blob held in memory for the upload counts once)\n",
                (peakKb - idleKb) / 1024.0, (peakKb - idleKb) * 1024.0 / double(size));
    std::printf("download into a memory stream: peak %.1f MiB above idle = %.2f x blob size\n",
                (memPeakKb - memIdleKb) / 1024.0, (memPeakKb - memIdleKb) * 1024.0 / double(size));
    return 0;
}
