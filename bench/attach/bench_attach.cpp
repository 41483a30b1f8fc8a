// The attachment screens on an emulator of their own, the window signed in as a user whose table
// holds 5,000 cards:
//  (a) a 20 MiB PDF through UploadBlobPDF (file read, upload, slot) until the window is free
//      again, against the official JavaScript blob client uploading the same file, ratio of
//      medians (target <= 1.0). The silent save that follows runs off the window's thread; the
//      time until the card is stored is printed beside it, and the transfer without the window
//      (on this thread, and on a thread started for it), which says where a gap lies.
//  (b) the thumbnails screen filled from six 2048x2048 JPEG thumbnails against decoding those
//      six files at full size with Qt, ratio of medians (target <= 0.25);
//  (c) the worst lateness of a 5 ms timer on the window's thread while a 2048x2048 photo is sent
//      from the full view, another card is opened, edited and saved, and the list of every card
//      is refilled (target < 50 ms): on loopback, and again through a proxy of this benchmark on
//      127.0.0.1 that holds every request to the emulator back by 200 ms. The operations take
//      their network time; the window should not stall for it.
//   bench_attach [rounds=7] [cards=5000]
#include "AttachmentPages.h"
#include "AttachmentTransfer.h"
#include "AzureClient.h"
#include "BenchSupport.h"
#include "CardEditor.h"
#include "CardList.h"
#include "CardListModel.h"
#include "CardSession.h"
#include "DMToDo.h"
#include "DelayProxy.h"
#include "FakeDialogs.h"
#include "FakePlatform.h"
#include "FormToDo.h"
#include "Globals.h"
#include "GuardedApplication.h"
#include "Settings.h"
#include "Shell.h"
#include "TableClient.h"
#include "WorkQueue.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <thread>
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

QString dialogTexts(const TFakeDialogs& dialogs)
{
    return dialogs.texts(TShownDialog::Message).join(QLatin1Char(' '));
}

// What one benchmark window needs besides itself: the tables, the user and the way to the service.
struct TBenchSetup {
    QString cards;
    QString upra;
    int cardCount = 0;
};

// A window signed in through its own start-up, on `conn`, once its list holds every card.
class TBenchWindow {
public:
    TBenchWindow(const TBenchSetup& setup, const TStorageConnection& conn, int probePort) : dm(conn)
    {
        dm.SetUpraTableName(setup.upra);
        TAppConfig config;
        config.Storage = conn;
        config.ProbeHost = QStringLiteral("127.0.0.1");
        config.ProbePort = probePort;
        form = std::make_unique<TFormToDo>(dm, config);
        form->show();
        form->FormCreate();
        BenchWaitFor([&] { return form->PoStarcieGotowe() && form->Bezczynny() && form->Stan().LiczbaKart == setup.cardCount; },
                120000, QStringLiteral("the start-up and the list of %1 cards").arg(setup.cardCount));
        if (!form->UzytkownikRozpoznany())
            BenchFail(QStringLiteral("the start-up did not recognise the user"));
        list = form->Obszar<TCardList>();
        editor = form->Obszar<TCardEditor>();
        pages = form->Obszar<TAttachmentPages>();
    }
    ~TBenchWindow()
    {
        // Nothing may still be on its way to a data module that goes with this window.
        BenchWaitFor([&] { return form->Bezczynny() && pages->WatkiWToku() == 0; }, 120000, QStringLiteral("the window to settle"));
        form.reset();
    }
    TSesjaKarty& session() { return form->Shell().Sesja(); }
    // Opens card `id` as a tap on its row does, and waits until the editor shows it.
    void open(int id)
    {
        list->LstvwToDosItemClick(id);
        BenchWaitFor([&] { return session().Id() == id && !session().Zajeta(); }, 60000, QStringLiteral("card %1 to open").arg(id));
    }

    TDMToDo dm;
    std::unique_ptr<TFormToDo> form;
    TCardList* list = nullptr;
    TCardEditor* editor = nullptr;
    TAttachmentPages* pages = nullptr;
};

struct TStalls {
    TLateness late;
    double medianRoundMs = 0;
};

// (c) on `conn`: each round opens card X, goes to the full view and sends `photo` into X's slot 2;
// meanwhile the user goes back to the list, refreshes it, opens card Y, changes its kilometre and
// saves it (the save refills the list). The probe runs from the send until all of it is done.
TStalls measureStalls(const TBenchSetup& setup, const TStorageConnection& conn, int probePort, const QImage& photo,
                      int rounds, TFakeDialogs& dialogs, TDMToDo& check, TFakeClock& clock)
{
    TBenchWindow w(setup, conn, probePort);
    TSesjaKarty& session = w.session();
    TStalls out;
    std::vector<double> roundMs;
    for (int r = 0; r < rounds; ++r) {
        const int x = 1 + r % 2, y = 2 - r % 2;
        // Slot 2 of X starts empty, so the photo's arrival shows; names follow the real clock.
        TToDo emptied;
        if (!check.ToDoRead(x, emptied))
            BenchFail(QStringLiteral("card %1 is missing").arg(x));
        emptied.Id = x;
        emptied.Foto2.clear();
        if (!check.ToDoUpdate(emptied))
            BenchFail(QStringLiteral("cannot empty slot 2 of card %1").arg(x));
        clock.set(QDateTime::currentDateTime());
        w.open(x);
        w.form->Cta(TStrona::TbiFotoMax)->trigger();
        w.pages->UstawObraz(photo);
        QCoreApplication::processEvents();
        dialogs.clear();

        bool saved = false;
        int fillsAfterSave = 0;
        const QString km = QStringLiteral("%1,%2").arg(100 + r).arg(r * 7 % 1000, 3, 10, QLatin1Char('0'));
        QObject guard;
        QObject::connect(&session, &TSesjaKarty::Otwarta, &guard, [&] {
            if (session.Id() != y)
                return;
            w.editor->EdtKm->setText(km);
            w.editor->ActSave();
        });
        QObject::connect(&session, &TSesjaKarty::Zapisano, &guard, [&](int id, bool, TTrybZapisu tryb) {
            if (id == y && tryb == TTrybZapisu::Zwykly)
                saved = true;
        });
        QObject::connect(w.list->Model, &QAbstractItemModel::modelReset, &guard, [&] {
            if (saved)
                ++fillsAfterSave;
        });

        TLatenessProbe probe(out.late);
        QElapsedTimer t;
        probe.start();
        t.start();
        w.form->Shell().Stan.NrPliku = QLatin1Char('2');
        dialogs.answer(TModalResult::Yes);
        w.pages->SpeedButton19Click();
        w.form->Cta(TStrona::TbiList)->trigger();
        w.list->SpeedButton1Click();
        w.list->LstvwToDosItemClick(y);
        BenchWaitFor([&] {
            return saved && fillsAfterSave > 0 && w.pages->WatkiWToku() == 0 && w.form->Bezczynny() && !session.Zajeta();
        }, 300000, QStringLiteral("round %1: the photo, the save and the list (%2)").arg(r).arg(dialogTexts(dialogs)));
        roundMs.push_back(t.nsecsElapsed() / 1e6);
        probe.stop();

        TToDo afterX, afterY;
        if (!check.ToDoRead(x, afterX) || !afterX.Foto2.endsWith(QLatin1String(".jpg")))
            BenchFail(QStringLiteral("the photo did not reach card %1: %2").arg(x).arg(dialogTexts(dialogs)));
        if (!check.ToDoRead(y, afterY) || afterY.Km != km)
            BenchFail(QStringLiteral("card %1 was not saved: %2").arg(y).arg(dialogTexts(dialogs)));
    }
    out.medianRoundMs = Median(roundMs);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TGuardedApplication app(qtArgc, qtArgv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int cardCount = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5000;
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

    // A user whose table holds a season of cards, as a signed-in start leaves them.
    TBenchSetup setup;
    setup.cards = QStringLiteral("KartyBench");
    setup.upra = QStringLiteral("UpraBench");
    setup.cardCount = cardCount;
    TTableClient tables(conn);
    tables.CreateTable(setup.upra);
    BenchSeedCards(conn, setup.cards, cardCount);
    SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), setup.cards);
    TUstawienia s;
    s.IdUzytkownika = QStringLiteral("7");
    s.Tablica = setup.cards;
    s.Imie = QStringLiteral("Jan");
    s.Nazwisko = QStringLiteral("Kowalski");
    s.Jakosc = QStringLiteral("3");
    s.Separat = QStringLiteral("1");
    ZapiszUstawienia(s);
    BenchStoreUser(tables, setup.upra, 7, QStringLiteral("100000"));
    {
        TAzureClient c(conn, apHTTP, 30);
        TAzureResponseInfo info;
        if (!c.CreateContainer(KontenerZalacznikow(), bpaBlob, info) && !c.ExistsContainer(KontenerZalacznikow()))
            BenchFail(QStringLiteral("create container: %1").arg(info.StatusMsg));
    }
    // Reads what the window stored, on a data module of its own.
    TDMToDo check(conn);
    check.SetUpraTableName(setup.upra);

    {
        TBenchWindow w(setup, conn, emulator.tablePort());
        w.open(1);
        TSesjaKarty& session = w.session();
        TAttachmentPages& pages = *w.pages;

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
        std::vector<double> ours, stored, theirs, alone, onThread;
        {
            TBenchBlobPeer peer(conn, KontenerZalacznikow(), pdf);
            TKlientZalacznikow klient;
            klient.Polaczenie = conn;
            auto runOurs = [&] {
                session.UstawSlot(3, QString());
                platform.clock.set(QDateTime::currentDateTime());
                w.form->Shell().Stan.NrPliku = QLatin1Char('3');
                dialogs.clear();
                double savedMs = -1;
                QElapsedTimer t;
                QObject guard;
                QObject::connect(&session, &TSesjaKarty::Zapisano, &guard, [&](int, bool, TTrybZapisu tryb) {
                    if (tryb == TTrybZapisu::Cichy)
                        savedMs = t.nsecsElapsed() / 1e6;
                });
                t.start();
                pages.UploadBlobPDF(pdf);
                ours.push_back(t.nsecsElapsed() / 1e6);
                if (!session.Slot(3).endsWith(QLatin1String(".pdf")))
                    BenchFail(QStringLiteral("UploadBlobPDF: %1").arg(dialogTexts(dialogs)));
                BenchWaitFor([&] { return savedMs >= 0 && w.form->Bezczynny(); }, 60000,
                        QStringLiteral("the silent save (%1)").arg(dialogTexts(dialogs)));
                stored.push_back(savedMs);
            };
            auto runTheirs = [&] { theirs.push_back(peer.run("up peer.pdf")); };
            // The same file read and upload without the window: on this thread, and on a thread
            // started for it as the window starts one.
            auto upload = [&](std::vector<double>& into) {
                QElapsedTimer t;
                t.start();
                const TWynikWysylki r = WyslijPlikZalacznika(klient, pdf, QStringLiteral("bench-alone"), QStringLiteral(".pdf"));
                into.push_back(t.nsecsElapsed() / 1e6);
                if (!r.Ok)
                    BenchFail(QStringLiteral("WyslijPlikZalacznika: %1").arg(r.Komunikat));
            };
            auto runAlone = [&] { upload(alone); };
            auto runThread = [&] {
                QElapsedTimer t;
                t.start();
                std::thread([&] { upload(onThread); }).join();
                onThread.back() = t.nsecsElapsed() / 1e6;
            };
            // Rotating who goes first, so none always meets the emulator still busy.
            const std::function<void()> order[4] = {runOurs, runTheirs, runAlone, runThread};
            for (int r = 0; r < rounds; ++r)
                for (int k = 0; k < 4; ++k)
                    order[(r + k) % 4]();
        }
        const double a = Median(ours) / Median(theirs);
        std::printf("(a) 20 MiB PDF upload: UploadBlobPDF until the window is free median %.1f ms, "
                    "@azure/storage-blob median %.1f ms, ratio %.2f (target <= 1.0)%s;\n"
                    "    until the silent save has stored the card median %.1f ms, ratio %.2f;\n"
                    "    the file read and upload alone (WyslijPlikZalacznika, no window) median %.1f ms, ratio %.2f;\n"
                    "    the same on a thread started for it, as the window does, median %.1f ms, ratio %.2f\n",
                    Median(ours), Median(theirs), a, a <= 1.0 ? "" : "  MISSED", Median(stored),
                    Median(stored) / Median(theirs), Median(alone), Median(alone) / Median(theirs), Median(onThread),
                    Median(onThread) / Median(theirs));
        std::fflush(stdout);

        // (b) thumbnails screen.
        const QString thumbs = pages.FolderMiniatur();
        QDir().mkpath(thumbs);
        QStringList files;
        for (int n = 1; n <= 6; ++n) {
            const QString name = QStringLiteral("1Abench%1.jpg").arg(n);
            if (!photoLike(2048, n).save(thumbs + QLatin1Char('/') + name, "JPEG", 10))
                BenchFail(QStringLiteral("cannot write a thumbnail"));
            session.UstawSlot(n, name);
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
        // The thumbnails' names were never meant for the card.
        session.Porzuc();
    }

    // (c) the window's worst stall.
    const QImage photo = noise(2048, 99);
    // The same timer with nothing to do, for a while: what the machine alone costs.
    TLateness idle;
    {
        TLatenessProbe probe(idle);
        probe.start();
        BenchIdle(1000 * rounds);
    }
    const TStalls direct = measureStalls(setup, conn, emulator.tablePort(), photo, rounds, dialogs, check, platform.clock);
    std::printf("(c) worst lateness of a 5 ms timer while a 2048x2048 photo is sent, a card is opened and saved and "
                "the list of %d cards is refilled\n"
                "    (beside it the most CPU time the window's thread itself used between two ticks):\n"
                "    on loopback                              %6.1f ms (target < 50 ms)%s, busy %.1f ms; a round takes %.0f ms\n",
                cardCount, direct.late.worst, direct.late.worst < 50 ? "" : "  MISSED", direct.late.busy,
                direct.medianRoundMs);
    std::fflush(stdout);
    {
        const int delayMs = 200;
        TBenchDelayProxy tableProxy(emulator.tablePort(), delayMs), blobProxy(emulator.blobPort(), delayMs);
        TStorageConnection slow = conn;
        slow.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(tableProxy.port());
        slow.BlobEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(blobProxy.port());
        // The proxy must really hold requests back, or the second figure would repeat the first.
        {
            TDMToDo through(slow);
            TToDo card;
            QElapsedTimer t;
            t.start();
            if (!through.ToDoRead(1, card))
                BenchFail(QStringLiteral("cannot read a card through the delaying proxy"));
            const double readMs = t.nsecsElapsed() / 1e6;
            if (readMs < delayMs)
                BenchFail(QStringLiteral("a read through the delaying proxy took only %1 ms").arg(readMs));
        }
        const TStalls delayed = measureStalls(setup, slow, tableProxy.port(), photo, rounds, dialogs, check, platform.clock);
        std::printf("    through a proxy adding %d ms to a request %6.1f ms (target < 50 ms)%s, busy %.1f ms; a round takes "
                    "%.0f ms (%d requests held back)\n",
                    delayMs, delayed.late.worst, delayed.late.worst < 50 ? "" : "  MISSED", delayed.late.busy,
                    delayed.medianRoundMs, tableProxy.delayed() + blobProxy.delayed());
    }
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray loadavg = load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0) : QByteArray("?");
    std::printf("    the same timer idle                      %6.1f ms, busy %.1f ms (load average %s on %d cores)\n",
                idle.worst, idle.busy, loadavg.constData(), QThread::idealThreadCount());
    std::fflush(stdout);
    QDir::setCurrent(previous);
    return 0;
}
