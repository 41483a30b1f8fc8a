/*
 * Shared helpers for the benchmarks. An emulator is started and stopped through a shell script,
 * and the script's state file gives the table and blob ports. A JavaScript peer process is driven
 * one line at a time over its standard input and output. Tables are seeded with card rows, and
 * medians, memory and timer lateness are measured through /proc and thread CPU clocks. Every
 * failure goes through BenchFail, which prints the name set by SetBenchName and ends the process,
 * so SetBenchName should come first.
 */
#include "BenchSupport.h"

#include "DMToDo.h"
#include "IDGen.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {
// Prefix for failure messages; SetBenchName stores the pointer, not a copy, so the text it is
// given must stay alive.
const char* gWho = "bench";

QString script() { return QStringLiteral(AZRM_SOURCE_DIR "/tests/support/azurite.sh"); }

// CPU time of the calling thread only, in milliseconds, so the probe can tell work done on its
// thread from time spent waiting.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
}  // namespace

void SetBenchName(const char* who) { gWho = who; }

// Exits with status 1 at once; objects with automatic storage in the caller, such as a running
// emulator, are not destroyed.
void BenchFail(const QString& why)
{
    std::fprintf(stderr, "%s: %s\n", gWho, qPrintable(why));
    std::exit(1);
}

// Pumps the event loop until done() holds, checking it before every wait, and fails once more than
// ms milliseconds have passed.
void BenchWaitFor(const std::function<bool()>& done, int ms, const QString& what)
{
    QElapsedTimer limit;
    limit.start();
    // Wakes the loop now and then, so the limit is checked when nothing else comes.
    QTimer wake;
    wake.start(50);
    while (!done()) {
        if (limit.elapsed() > ms)
            BenchFail(QStringLiteral("timed out waiting for %1").arg(what));
        // Blocks until an event arrives; the 50 ms wake timer bounds each wait, so a timeout is
        // noticed within about 50 ms of the limit.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Waits by running a nested event loop rather than sleeping, so timers such as a lateness probe
// keep firing for the whole ms.
void BenchIdle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts node on the peer script with the blob endpoint, the account, the container and the data
// file. NODE_PATH points at the tool modules, and stderr is forwarded. The constructor returns
// only after the peer prints "ready", so its start-up never lands in a timed run.
TBenchBlobPeer::TBenchBlobPeer(const TStorageConnection& c, const QString& container, const QString& dataFile)
{
    const QString source = QStringLiteral(AZRM_SOURCE_DIR);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), source + QStringLiteral("/tools/node_modules"));
    FProc.setProcessEnvironment(env);
    FProc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProc.start(QStringLiteral("node"), {source + QStringLiteral("/bench/blob/bench_blob.js"), c.BlobEndpoint,
                                         c.AccountName, c.AccountKey, container, dataFile});
    if (readLine() != "ready")
        BenchFail(QStringLiteral("the JavaScript peer did not start"));
}

TBenchBlobPeer::~TBenchBlobPeer()
{
    // Closing stdin ends the peer's command stream; if it has not exited within 10 s it is killed.
    FProc.closeWriteChannel();
    if (!FProc.waitForFinished(10000))
        FProc.kill();
}

// Sends one command line and expects a reply "ok <number>"; for "ok 812.5" it returns 812.5. Any
// other reply ends the bench.
double TBenchBlobPeer::run(const QByteArray& command)
{
    FProc.write(command + '\n');
    const QByteArray reply = readLine();
    if (!reply.startsWith("ok "))
        BenchFail(QStringLiteral("JavaScript peer: %1").arg(QString::fromUtf8(reply)));
    return reply.mid(3).toDouble();
}

QByteArray TBenchBlobPeer::readLine()
{
    // Keeps waiting, up to 600000 ms per wait, until a whole line is buffered, since a reply can
    // arrive in pieces.
    while (!FProc.canReadLine())
        if (!FProc.waitForReadyRead(600000))
            BenchFail(QStringLiteral("no answer from the JavaScript peer"));
    return FProc.readLine().trimmed();
}

// Stores one user row with fixed fields plus the caller's id and limit; a failed insert ends the
// bench.
void BenchStoreUser(TTableClient& tables, const QString& table, int id, const QString& limit)
{
    TUpra u;
    u.Id = id;
    u.Imie = QStringLiteral("Jan");
    u.Nazw = QStringLiteral("Kowalski");
    u.Blokada = QStringLiteral("N");
    u.Kto = QStringLiteral("U");
    u.Limit = limit;
    u.Typ = QStringLiteral("1");
    u.Ilewejsc = QStringLiteral("0");
    if (!tables.InsertEntity(table, TDMToDo::UpraRow(u)).ok())
        BenchFail(QStringLiteral("cannot store the user"));
}

// Runs the script's start with the state file, then reads its "table=" and "blob=" lines for the
// ports that connection() uses.
TBenchEmulator::TBenchEmulator(QString stateFile) : FState(std::move(stateFile))
{
    if (QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("start"), FState}) != 0)
        BenchFail(QStringLiteral("the emulator did not start"));
    QFile f(FState);
    if (!f.open(QIODevice::ReadOnly))
        BenchFail(QStringLiteral("no emulator state file"));
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("table="))
            FTablePort = line.mid(6).toInt();
        else if (line.startsWith("blob="))
            FBlobPort = line.mid(5).toInt();
    }
}

// Stops the emulator named by the same state file; the script's exit status is not checked.
TBenchEmulator::~TBenchEmulator() { QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), FState}); }

TStorageConnection TBenchEmulator::connection() const
{
    TStorageConnection c;
    c.AccountName = QStringLiteral("devstoreaccount1");
    c.AccountKey = QStringLiteral(
        "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==");
    c.Protocol = QStringLiteral("http");
    c.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(FTablePort);
    c.BlobEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(FBlobPort);
    return c;
}

// RowKey and PartitionKey get the same key. The id appears in several columns, so rows differ;
// Droga cycles with id % 40, so id 41 gives DK1. Foto3 to Foto6 stay empty.
TTableRow BenchCardRow(int id)
{
    const QString key = Pad4(QString::number(id));
    const QString n = QString::number(id);
    TTableRow row;
    row.SetColumn(QStringLiteral("RowKey"), key);
    row.SetColumn(QStringLiteral("PartitionKey"), key);
    const std::pair<const char*, QString> props[] = {
        {"Temat", QStringLiteral("Przegląd mostu nad rzeką Wisłok, karta ") + n},
        {"Kiedy", QStringLiteral("5.03.2025")},
        {"Czas", QStringLiteral("07:08:09")},
        {"Jni", QStringLiteral("JNI0100") + n},
        {"Rodzaj", QStringLiteral("most")},
        {"Droga", QStringLiteral("DK%1").arg(id % 40)},
        {"Km", QStringLiteral("123,450")},
        {"DrogaLok", QStringLiteral("DP877")},
        {"KmLok", QStringLiteral("0,300")},
        {"Miejsc", QStringLiteral("Łańcut")},
        {"Szerok", QStringLiteral("50,0684")},
        {"Dlug", QStringLiteral("22,2294")},
        {"Inicjal", QStringLiteral("JK")},
        {"Memo1", QStringLiteral("Spękania podłużne płyty pomostu, zawilgocenie przyczółka, ubytki betonu na "
                                 "krawędziach gzymsów.\r\nZalecenie: naprawa w ciągu 12 miesięcy. Nr ") + n},
        {"Foto1", QStringLiteral("1A20250305070809004") + n + QStringLiteral(".jpg")},
        {"Foto2", QStringLiteral("1R20250305070809004") + n + QStringLiteral(".pdf")},
        {"Foto3", QString()},
        {"Foto4", QString()},
        {"Foto5", QString()},
        {"Foto6", QString()},
    };
    for (const auto& [name, value] : props)
        row.SetColumn(QString::fromLatin1(name), value);
    return row;
}

void BenchSeedCards(const TStorageConnection& conn, const QString& table, int count)
{
    // A 409 from CreateTable is accepted, so an existing table is filled rather than rejected.
    const TTableResponse created = TTableClient(conn).CreateTable(table);
    if (!created.ok() && created.StatusCode != 409)
        BenchFail(QStringLiteral("cannot create table %1").arg(table));
    // Three threads, each with its own client, take ids from one atomic counter. next++ returns
    // the old value, so each id from 1 to count is inserted exactly once. A failure sets the flag,
    // and every thread stops at its next id.
    std::atomic<int> next{1};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        TTableClient client(conn);
        for (int id = next++; id <= count && !failed; id = next++)
            if (!client.InsertEntity(table, BenchCardRow(id)).ok())
                failed = true;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(worker);
    for (auto& t : threads)
        t.join();
    if (failed)
        BenchFail(QStringLiteral("seeding %1 failed").arg(table));
}

// Takes a copy, so the caller's order is kept. An even count averages the middle two: {3,1,2,4}
// gives 2.5. An empty vector gives 0.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Returns the first number after the field, for example 12345 from "VmRSS:   12345 kB"; it returns
// 0 if the file or the field is missing.
qint64 StatusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// On Linux, writing "5" to clear_refs resets VmHWM to the current resident size, so a later VmHWM
// reading covers only what follows. If the file cannot be opened, nothing is reset.
void ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// On each tick, the lateness is the gap since the previous tick minus the 5 ms period: ticks at 0
// and 17 ms give 12 ms. busy is the thread CPU used in that gap. Both keep the maximum in the
// caller's TLateness, so one object shared by several probes holds the highest of all of them.
TLatenessProbe::TLatenessProbe(TLateness& into) : FInto(into)
{
    // A precise timer is not given the slack of a coarse one, which would otherwise show up as
    // lateness.
    FTick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTick, &QTimer::timeout, [this] {
        const qint64 now = FClock.nsecsElapsed();
        const double cpu = threadCpuMs();
        FInto.worst = std::max(FInto.worst, (now - FLast) / 1e6 - 5.0);
        FInto.busy = std::max(FInto.busy, cpu - FLastCpu);
        FLast = now;
        FLastCpu = cpu;
    });
}

// Resets the clock, sets the last tick to 0 and takes the CPU baseline now, so the first tick is
// measured from start().
void TLatenessProbe::start()
{
    FClock.start();
    FLast = 0;
    FLastCpu = threadCpuMs();
    FTick.start(5);
}
