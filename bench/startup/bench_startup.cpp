// Start-up benchmark on its own emulator with 5,000 cards.
//  1. Window start: process start to the first paint of the window, for the program
//     (bench_startup_window) against a bare Qt Widgets window with one caption in a layout
//     (bench_startup_bare text), both started the same way in the same run; rounds rotate the
//     order, medians, ratio program/captioned (target <= 1.5). The caption matters: any window
//     that lays out text reads the font configuration at start, which a window drawing nothing
//     skips; the bare window without text is printed for context.
//  2. The card list fill split into the table read (ToDoList) and the view fill (rows into the
//     model, the visible rows painted), in this process; ratio view/read (target < 0.10).
//  3. Start to a painted list: process start until the program's list holds every card and has
//     painted them, against the sum of its parts measured above (captioned window + one
//     ToDoList read + the view fill); ratio (target <= 1.1).
//
//   bench_startup [cards=5000] [rounds=9]
#include "BenchSupport.h"
#include "CardList.h"
#include "CardListModel.h"
#include "DMToDo.h"
#include "FakeDialogs.h"
#include "FakePlatform.h"
#include "FormToDo.h"
#include "IDGen.h"
#include "Settings.h"
#include "SettingsPage.h"
#include "TableClient.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const QString kState = QStringLiteral(AZRM_BENCH_STATE);

// Starts a program and times the lines it prints, from just before the start.
struct TRun {
    double shownMs = -1;
    double readyMs = -1;
    double filledMs = -1;
    double listedMs = -1;
    int listed = -1;
};
TRun run(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000))
        BenchFail(QStringLiteral("%1 did not start").arg(program));
    TRun r;
    while (p.state() != QProcess::NotRunning || p.canReadLine()) {
        if (!p.canReadLine() && !p.waitForReadyRead(120000) && !p.canReadLine())
            break;
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            const double ms = t.nsecsElapsed() / 1e6;
            if (line == "shown")
                r.shownMs = ms;
            else if (line == "ready")
                r.readyMs = ms;
            else if (line == "filled")
                r.filledMs = ms;
            else if (line.startsWith("listed ")) {
                r.listedMs = ms;
                r.listed = line.mid(7).toInt();
            }
        }
    }
    p.waitForFinished(10000);
    if (r.shownMs < 0)
        BenchFail(QStringLiteral("%1 never reported its window").arg(program));
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark runs without a display; the children inherit this.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cards = argc > 1 ? std::max(10, std::atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    SetBenchName("bench_startup");
    TBenchEmulator emulator(kState);
    const TStorageConnection conn = emulator.connection();
    const QString cardTable = QStringLiteral("BenchStartCards");
    const QString upraTable = QStringLiteral("BenchStartUpra");
    TTableClient admin(conn);
    if (!admin.CreateTable(cardTable).ok() || !admin.CreateTable(upraTable).ok())
        BenchFail(QStringLiteral("cannot create the tables"));
    BenchStoreUser(admin, upraTable, 1, QStringLiteral("100000"));
    QElapsedTimer seedTimer;
    seedTimer.start();
    BenchSeedCards(conn, cardTable, cards);
    std::printf("seeded %d cards in %.1f s\n", cards, seedTimer.elapsed() / 1000.0);

    QTemporaryDir work;
    QStringList roads;
    for (int i = 0; i < 30; ++i)
        roads << QStringLiteral("DK%1").arg(i);
    {
        QFile ini(work.path() + QStringLiteral("/setup.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            BenchFail(QStringLiteral("cannot write setup.ini"));
        ini.write("[Ogolne]\r\nimie=Jan\r\nnazwisko=Kowalski\r\njakosc=1\r\nseparat=1\r\nemail=\r\n");
        QFile drogi(work.path() + QStringLiteral("/drogi.txt"));
        if (!drogi.open(QIODevice::WriteOnly))
            BenchFail(QStringLiteral("cannot write drogi.txt"));
        drogi.write(roads.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    // 1. Window start.
    std::vector<double> bare, text, shown, ready, filled, listed;
    const QStringList windowArgs{QString::number(emulator.tablePort()), cardTable, upraTable, QStringLiteral("1")};
    for (int r = 0; r < rounds; ++r) {
        auto runBare = [&] { bare.push_back(run(QStringLiteral(AZRM_BENCH_BARE), {}, work.path()).shownMs); };
        auto runText = [&] {
            text.push_back(run(QStringLiteral(AZRM_BENCH_BARE), {QStringLiteral("text")}, work.path()).shownMs);
        };
        auto runWindow = [&] {
            const TRun w = run(QStringLiteral(AZRM_BENCH_WINDOW), windowArgs, work.path());
            if (w.listed != cards)
                BenchFail(QStringLiteral("the window listed %1 cards, not %2").arg(w.listed).arg(cards));
            shown.push_back(w.shownMs);
            ready.push_back(w.readyMs);
            filled.push_back(w.filledMs);
            listed.push_back(w.listedMs);
        };
        const std::function<void()> order[3] = {runBare, runWindow, runText};
        for (int k = 0; k < 3; ++k)
            order[(r + k) % 3]();
    }
    const double mBare = Median(bare), mText = Median(text), mShown = Median(shown), mListed = Median(listed);
    auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("window start over %d rounds (process start to first paint), median and fastest:\n", rounds);
    std::printf("  bare Qt window, no text    %8.1f ms  %8.1f ms   (context: a window that lays out no text)\n",
                mBare, least(bare));
    std::printf("  bare window with a caption %8.1f ms  %8.1f ms   the peer\n", mText, least(text));
    std::printf("  AzureZRM2 window           %8.1f ms  %8.1f ms   ratio %.2f to the captioned window "
                "(target <= 1.5), fastest %.2f\n",
                mShown, least(shown), mShown / mText, least(shown) / least(text));
    std::fflush(stdout);

    // 2. The list fill split: table read against view fill, in this process.
    TFakePlatform platform;
    TFakeDialogs dialogs;
    SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), cardTable);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    TDMToDo dm(conn);
    dm.SetUpraTableName(upraTable);
    TAppConfig config;
    config.Storage = conn;
    std::vector<double> reads, fills;
    {
        TFormToDo form(dm, config);
        form.show();
        QApplication::processEvents();
        form.ZbudujStrony();
        form.Obszar<TSettingsPage>()->MemTech->setPlainText(roads.join(QLatin1Char('\n')));
        TCardList& lista = *form.Obszar<TCardList>();
        TToDoList list;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            dm.ToDoList(&list);
            reads.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            lista.WypelnijWidok(list, nullptr);
            lista.LstvwToDos->viewport()->repaint();
            fills.push_back(t.nsecsElapsed() / 1e6);
            if (lista.Model->rowCount() != cards)
                BenchFail(QStringLiteral("the view holds %1 rows").arg(lista.Model->rowCount()));
        }
    }
    QDir::setCurrent(previous);
    const double mRead = Median(reads), mFill = Median(fills);
    std::printf("card list fill, median of %d rounds on %d cards:\n", rounds, cards);
    std::printf("  table read (ToDoList)      %8.1f ms\n", mRead);
    std::printf("  view fill (rows + paint)   %8.1f ms   ratio %.3f (target < 0.10)\n", mFill, mFill / mRead);

    // 3. The whole start against its parts.
    const double parts = mText + mRead + mFill;
    std::printf("start to a painted list of %d cards (after the login):\n", cards);
    std::printf("  AzureZRM2 window           %8.1f ms   fastest %.1f ms\n", mListed, least(listed));
    std::printf("  sum of its parts           %8.1f ms   (captioned window %.1f + read %.1f + view fill %.1f)\n",
                parts, mText, mRead, mFill);
    std::printf("  ratio %.2f (target <= 1.1)\n", mListed / parts);
    std::printf("  the window's way there (medians from process start): first paint %.1f ms, start-up ended "
                "(probe, settings, permission read) %.1f ms, rows in the list %.1f ms, painted %.1f ms\n",
                mShown, Median(ready), Median(filled), mListed);
    const bool ok = mShown / mText <= 1.5 && mFill / mRead < 0.10 && mListed / parts <= 1.1;
    // A missed target is a finding to read, not a failed run: the figures above say by how much.
    std::printf("%s\n", ok ? "targets met" : "target missed (see the ratios above)");
    return 0;
}
