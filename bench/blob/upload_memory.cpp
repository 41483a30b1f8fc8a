// The memory a large file upload takes: a file of the given size (600 MiB by default) sent with
// TAzureClient::UploadBlob to an emulator of its own; prints the peak memory growth against the
// budget (64 MiB), flat in the file's size since the file goes up in blocks. Not timed.
//   bench_blob_upload_memory [MiB=600]
#include "AzureClient.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetBenchName("bench_blob_upload_memory");
    const qint64 mib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    TBenchEmulator emulator(QStringLiteral(AZRM_BENCH_STATE));
    const TStorageConnection conn = emulator.connection();
    TAzureClient client(conn, apHTTP, 60);
    TAzureResponseInfo info;
    if (!client.ExistsContainer(QStringLiteral("bench")) && !client.CreateContainer(QStringLiteral("bench"), bpaPrivate, info))
        BenchFail(QStringLiteral("no container: %1").arg(info.StatusMsg));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duzy.pdf"));
    {
        // Written in pieces (not held), with content that differs from block to block.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            BenchFail(QStringLiteral("cannot write %1").arg(path));
        QByteArray piece(1 << 20, 'x');
        for (qint64 i = 0; i < mib; ++i) {
            std::snprintf(piece.data(), 32, "%lld", i);
            f.write(piece);
        }
    }
    ResetPeakMemory();
    const qint64 idleKb = StatusKb("VmRSS:");
    if (!client.UploadBlob(QStringLiteral("bench"), path, QStringLiteral("duzy.pdf"), info))
        BenchFail(QStringLiteral("upload failed: %1").arg(info.StatusMsg));
    const double growth = (StatusKb("VmHWM:") - idleKb) / 1024.0;
    const QList<TAzureBlobObject> listed = client.ListBlobs(QStringLiteral("bench"), QStringLiteral("duzy.pdf"), false, info);
    if (listed.size() != 1 || listed[0].Size != mib * 1024 * 1024)
        BenchFail(QStringLiteral("the uploaded blob has not the file's size"));
    std::printf("upload of a %lld MiB file: peak memory growth %.1f MiB | budget 64 MiB | ratio %.2f (target <= 1)\n",
                mib, growth, growth / 64.0);
    return growth < 64.0 ? 0 : 1;
}
