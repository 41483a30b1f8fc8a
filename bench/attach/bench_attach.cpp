// The attachment screens on an emulator of their own, the window signed in as a user with one
// card open:
//  (a) a 20 MiB PDF through UploadBlobPDF (file read, upload, slot, silent save) against the
//      official JavaScript blob client uploading the same file, ratio of medians (target <= 1.0);
//  (b) the thumbnails screen filled from six 2048x2048 JPEG thumbnails against decoding those
//      six files at full size with Qt, ratio of medians (target <= 0.25);
//  (c) the worst lateness of a 5 ms timer on the window's thread while a 2048x2048 photo is sent
//      from the full view (target < 50 ms).
//   bench_attach [rounds=7]
#include "AttachmentPages.h"
#include "AzureClient.h"
#include "BenchSupport.h"
#include "CardEditor.h"
#include "CardList.h"
#include "DMToDo.h"
#include "FakeDialogs.h"
#include "FakePlatform.h"
#include "FormToDo.h"
#include "Globals.h"
#include "GuardedApplication.h"
#include "Settings.h"
#include "TableClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

namespace {

// A side x side picture with the pixels `pixel(x, y, gen)` gives, row by row, from a generator
// seeded with `seed` so every run draws the same picture.
template <typename F>
QImage drawn(int side, quint32 seed, F pixel)
{
    QImage img(side, side, QImage::Format_RGB32);
    QRandomGenerator gen(seed);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = pixel(x, y, gen);
    }
    return img;
}

// Like a photo: smooth light over the frame, some edges, and mild sensor noise.
QImage photoLike(int side, quint32 seed)
{
    return drawn(side, seed, [side](int x, int y, QRandomGenerator& gen) {
        const int n = int(gen.bounded(16u)) - 8;
        const int band = ((x / 97 + y / 131) % 3) * 30;
        const int r = std::clamp(60 + x * 120 / side + band + n, 0, 255);
        const int g = std::clamp(90 + y * 100 / side + n, 0, 255);
        const int b = std::clamp(140 - band + (x + y) * 60 / (2 * side) + n, 0, 255);
        return quint32(qRgb(r, g, b));
    });
}

QImage noise(int side, quint32 seed)
{
    return drawn(side, seed, [](int x, int y, QRandomGenerator& gen) {
        return 0xFF000000u | (gen.generate() & 0x3F3F3Fu) | (quint32((x + y) & 0xFF) << 8);
    });
}

// A 5 ms timer on the window's thread that raises `worst` to its largest lateness (ms) while it
// runs: how long the thread was kept from its events.
class TLatenessProbe {
public:
    explicit TLatenessProbe(double& worst) : FWorst(worst)
    {
        FTick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTick, &QTimer::timeout, [this] {
            const qint64 now = FClock.nsecsElapsed();
            FWorst = std::max(FWorst, (now - FLast) / 1e6 - 5.0);
            FLast = now;
        });
    }
    void start()
    {
        FClock.start();
        FTick.start(5);
    }
    void stop() { FTick.stop(); }

private:
    double& FWorst;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    QTimer FTick;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TGuardedApplication app(qtArgc, qtArgv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    SetBenchName("bench_attach");

    TBenchEmulator emulator(QStringLiteral(AZRM_BENCH_STATE));
    const TStorageConnection conn = emulator.connection();
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("pictures")));
    QDir().mkpath(dir.filePath(QStringLiteral("downloads")));

    TFakePlatform platform;
    platform.folders.FPictures = dir.filePath(QStringLiteral("pictures"));
    platform.folders.FDownloads = dir.filePath(QStringLiteral("downloads"));
    TFakeDialogs dialogs;

    // A user with one card, as a signed-in start leaves them.
    const QString cards = QStringLiteral("KartyBench"), upra = QStringLiteral("UpraBench");
    TTableClient tables(conn);
    tables.CreateTable(cards);
    tables.CreateTable(upra);
    SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), cards);
    TUstawienia s;
    s.IdUzytkownika = QStringLiteral("7");
    s.Tablica = cards;
    s.Imie = QStringLiteral("Jan");
    s.Nazwisko = QStringLiteral("Kowalski");
    s.Jakosc = QStringLiteral("3");
    s.Separat = QStringLiteral("1");
    ZapiszUstawienia(s);
    TDMToDo dm(conn);
    dm.SetUpraTableName(upra);
    BenchStoreUser(tables, upra, 7, QStringLiteral("100"));
    TToDo karta;
    karta.Temat = QStringLiteral("Most benchmarku");
    const int id = dm.ToDoCreate(karta);
    {
        TAzureClient c(conn, apHTTP, 30);
        TAzureResponseInfo info;
        if (!c.CreateContainer(KontenerZalacznikow(), bpaBlob, info) && !c.ExistsContainer(KontenerZalacznikow()))
            BenchFail(QStringLiteral("create container: %1").arg(info.StatusMsg));
    }

    TAppConfig config;
    config.Storage = conn;
    config.ProbeHost = QStringLiteral("127.0.0.1");
    config.ProbePort = emulator.tablePort();
    TFormToDo form(dm, config);
    form.show();
    form.FormCreate();
    form.Lista->LstvwToDosItemClick(id);
    if (form.Stan.FCurrentId != id || !dialogs.shown.isEmpty())
        BenchFail(QStringLiteral("the window did not open the card: %1").arg(dialogs.texts(TShownDialog::Message).join(QLatin1Char(' '))));
    TAttachmentPages& pages = *form.Zalaczniki;

    // (a) 20 MiB PDF.
    const QString pdf = dir.filePath(QStringLiteral("Raport.pdf"));
    {
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly))
            BenchFail(QStringLiteral("cannot write %1").arg(pdf));
        QByteArray piece(1 << 20, '\0');
        QRandomGenerator gen(7);
        for (int i = 0; i < 20; ++i) {
            gen.fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
            f.write(piece);
        }
    }
    std::vector<double> ours, theirs;
    {
        TBenchBlobPeer peer(conn, KontenerZalacznikow(), pdf);
        for (int r = 0; r < rounds; ++r) {
            // Alternating who goes first, so neither always meets the emulator still busy.
            if (r % 2)
                theirs.push_back(peer.run("up peer.pdf"));
            form.Edytor->UstawZalacznik(3, QString());
            form.Stan.NrPliku = QLatin1Char('3');
            dialogs.clear();
            QElapsedTimer t;
            t.start();
            pages.UploadBlobPDF(pdf);
            ours.push_back(t.nsecsElapsed() / 1e6);
            if (!form.Edytor->Zalacznik(3).endsWith(QLatin1String(".pdf")))
                BenchFail(QStringLiteral("UploadBlobPDF: %1").arg(dialogs.texts(TShownDialog::Message).join(QLatin1Char(' '))));
            if (r % 2 == 0)
                theirs.push_back(peer.run("up peer.pdf"));
        }
    }
    const double a = Median(ours) / Median(theirs);
    std::printf("(a) 20 MiB PDF upload: UploadBlobPDF median %.1f ms, @azure/storage-blob median %.1f ms, "
                "ratio %.2f (target <= 1.0)%s\n",
                Median(ours), Median(theirs), a, a <= 1.0 ? "" : "  MISSED");
    std::fflush(stdout);

    // (b) thumbnails screen.
    const QString thumbs = pages.FolderMiniatur();
    QDir().mkpath(thumbs);
    QStringList files;
    for (int n = 1; n <= 6; ++n) {
        const QString name = QStringLiteral("1Abench%1.jpg").arg(n);
        if (!photoLike(2048, n).save(thumbs + QLatin1Char('/') + name, "JPEG", 10))
            BenchFail(QStringLiteral("cannot write a thumbnail"));
        form.Edytor->UstawZalacznik(n, name);
        files << thumbs + QLatin1Char('/') + name;
    }
    std::vector<double> screen, full;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        pages.Button29Click();
        screen.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        qint64 pixels = 0;
        for (const QString& f : files)
            pixels += QImage(f).sizeInBytes();
        full.push_back(t.nsecsElapsed() / 1e6);
        if (pixels == 0 || pages.Miniatura(6).width() > 134)
            BenchFail(QStringLiteral("thumbnails were not loaded"));
    }
    const double b = Median(screen) / Median(full);
    std::printf("(b) thumbnails screen of six 2048x2048 JPEGs: %.1f ms, full decode with Qt %.1f ms, "
                "ratio %.3f (target <= 0.25)%s\n",
                Median(screen), Median(full), b, b <= 0.25 ? "" : "  MISSED");
    std::fflush(stdout);

    // (c) the window's worst stall during a photo send.
    for (int n = 1; n <= 6; ++n)
        form.Edytor->UstawZalacznik(n, QString());
    form.CtaFotoMax->trigger();
    pages.UstawObraz(noise(2048, 99));
    QApplication::processEvents();
    // The same timer with nothing to do, for as long as a send takes: what the machine alone costs.
    double idle = 0;
    {
        TLatenessProbe probe(idle);
        probe.start();
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 1000 * rounds)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    double worst = 0;
    for (int r = 0; r < rounds; ++r) {
        form.Edytor->UstawZalacznik(2, QString());
        form.Stan.NrPliku = QLatin1Char('2');
        TLatenessProbe probe(worst);
        dialogs.answer(TModalResult::Yes);
        probe.start();
        pages.SpeedButton19->click();
        QElapsedTimer limit;
        limit.start();
        while ((pages.WatkiWToku() > 0 || form.Edytor->Zalacznik(2).isEmpty()) && limit.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        probe.stop();
        if (form.Edytor->Zalacznik(2).isEmpty())
            BenchFail(QStringLiteral("the photo was not sent: %1").arg(dialogs.texts(TShownDialog::Message).join(QLatin1Char(' '))));
    }
    std::printf("(c) worst lateness of a 5 ms timer while a 2048x2048 photo is sent: %.1f ms (target < 50 ms)%s; "
                "the same timer idle: %.1f ms\n",
                worst, worst < 50 ? "" : "  MISSED", idle);
    std::fflush(stdout);
    QDir::setCurrent(previous);
    return 0;
}
