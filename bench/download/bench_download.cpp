// Fetches a large installer from the demo's update server (scripts/demo_http.js on a free
// loopback port) through the settings page's download path (a worker-thread transfer into a
// temporary file beside the target that is synced before it replaces the target, progress
// queued to the event loop, the installer's checks) and with the curl command-line tool
// followed by an fsync of its file (the same durability), alternating rounds, and prints the
// ratio of the median times and the program's peak memory growth during a download.
//   bench_download [rounds=7] [MiB=64]
#include "BackgroundDownload.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const QString Source = QStringLiteral(AZRM_SOURCE_DIR);

class UpdateServer {
public:
    explicit UpdateServer(const QString& root)
    {
        FProc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProc.start(QStringLiteral("node"), {Source + QStringLiteral("/scripts/demo_http.js"), root, QStringLiteral("0")});
        while (!FProc.canReadLine())
            if (!FProc.waitForReadyRead(20000))
                BenchFail(QStringLiteral("the update server did not start"));
        const QByteArray line = FProc.readLine().trimmed();
        FPort = line.startsWith("port=") ? line.mid(5).toInt() : 0;
        if (FPort <= 0)
            BenchFail(QStringLiteral("the update server gave no port: %1").arg(QString::fromUtf8(line)));
    }
    ~UpdateServer()
    {
        FProc.kill();
        FProc.waitForFinished(5000);
    }
    int port() const { return FPort; }

private:
    QProcess FProc;
    int FPort = 0;
};

struct Ours {
    double ms = 0;
    double growthMiB = 0;
};

Ours downloadOurs(TPobieranieWTle& d, const QString& url, const QString& target, qint64 size)
{
    QFile::remove(target);
    ResetPeakMemory();
    const qint64 idleKb = StatusKb("VmRSS:");
    QEventLoop loop;
    TPobranie result;
    qint64 progressCalls = 0;
    QElapsedTimer t;
    t.start();
    d.Pobierz(
        url, target, [&](qint64, qint64) { ++progressCalls; },
        [&](const TPobranie& w) {
            result = w;
            loop.quit();
        },
        OpcjeInstalatora(url));
    loop.exec();
    Ours o;
    o.ms = t.nsecsElapsed() / 1e6;
    o.growthMiB = (StatusKb("VmHWM:") - idleKb) / 1024.0;
    if (!result.Ok || QFileInfo(target).size() != size || progressCalls == 0)
        BenchFail(QStringLiteral("our download failed: %1").arg(result.Komunikat));
    return o;
}

double downloadCurl(const QString& url, const QString& target, qint64 size)
{
    QFile::remove(target);
    QElapsedTimer t;
    t.start();
    const int rc = QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-sSf"), QStringLiteral("--noproxy"),
                                                              QStringLiteral("*"), QStringLiteral("-o"), target, url});
    // Our download syncs its file before it counts as done; curl's is synced here to match.
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        BenchFail(QStringLiteral("cannot sync curl's file"));
    ::close(fd);
    const double ms = t.nsecsElapsed() / 1e6;
    if (rc != 0 || QFileInfo(target).size() != size)
        BenchFail(QStringLiteral("curl failed (exit %1)").arg(rc));
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetBenchName("bench download");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const qint64 mib = argc > 2 ? std::max(1, std::atoi(argv[2])) : 64;
    const qint64 size = mib * 1024 * 1024;

    QTemporaryDir dir;
    if (!dir.isValid())
        BenchFail(QStringLiteral("no temporary folder"));
    QDir().mkpath(dir.filePath(QStringLiteral("www/VELTOR")));
    QDir().mkpath(dir.filePath(QStringLiteral("ours/INSTRUKCJA")));
    QDir().mkpath(dir.filePath(QStringLiteral("curl")));
    {
        QFile f(dir.filePath(QStringLiteral("www/VELTOR/AzureZRM2.exe")));
        if (!f.open(QIODevice::WriteOnly))
            BenchFail(QStringLiteral("cannot write the installer"));
        std::vector<quint32> block(1 << 18);
        for (qint64 done = 0; done < size; done += qint64(block.size() * 4)) {
            QRandomGenerator::global()->fillRange(block.data(), block.size());
            if (done == 0)
                std::memcpy(block.data(), "MZ", 2);  // what the installer check asks of its start
            f.write(reinterpret_cast<const char*>(block.data()), qint64(block.size() * 4));
        }
    }
    UpdateServer server(dir.filePath(QStringLiteral("www")));
    const QString url = QStringLiteral("http://127.0.0.1:%1/VELTOR/AzureZRM2.exe").arg(server.port());
    const QString oursTarget = dir.filePath(QStringLiteral("ours/INSTRUKCJA/AzureZRM2.exe"));
    const QString curlTarget = dir.filePath(QStringLiteral("curl/AzureZRM2.exe"));

    TPobieranieWTle downloads;
    // Warm-up (page cache, the first transfer's set-up); its memory growth counts too.
    double growth = downloadOurs(downloads, url, oursTarget, size).growthMiB;
    downloadCurl(url, curlTarget, size);
    std::vector<double> ours, theirs;
    for (int i = 0; i < rounds; ++i) {
        const Ours o = downloadOurs(downloads, url, oursTarget, size);
        ours.push_back(o.ms);
        growth = std::max(growth, o.growthMiB);
        theirs.push_back(downloadCurl(url, curlTarget, size));
    }
    const double ratio = Median(ours) / Median(theirs);
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(ours[i] / theirs[i]);
    std::printf("download %lld MiB from the update server on 127.0.0.1:%d, %d rounds after one warm-up\n", mib,
                server.port(), rounds);
    for (size_t i = 0; i < ours.size(); ++i)
        std::printf("  round %2zu  ours %7.1f ms   curl+fsync %7.1f ms\n", i + 1, ours[i], theirs[i]);
    std::printf("program median %.1f ms (%.0f MiB/s)   curl+fsync median %.1f ms (%.0f MiB/s)   ratio of medians ours/(curl+fsync) "
                "%.2f (target <= 1.20; median of per-round ratios %.2f)\n",
                Median(ours), double(mib) / (Median(ours) / 1000), Median(theirs), double(mib) / (Median(theirs) / 1000),
                ratio, Median(ratios));
    std::printf("peak memory growth during a download, the first included (VmHWM - VmRSS before): %.2f MiB (target < 16 MiB)\n", growth);
    return 0;
}
