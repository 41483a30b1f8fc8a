// What the benchmarks share: an emulator of their own, realistic cards, medians, memory figures.
#pragma once

#include "Config.h"
#include "TableClient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

// Prints "<who>: <why>" and ends the benchmark.
[[noreturn]] void BenchFail(const QString& why);
void SetBenchName(const char* who);

// Runs this thread's events until `done` holds, sleeping while none come; ends the benchmark
// after `ms` with "timed out waiting for <what>". (A loop of processEvents with a time limit would
// never sleep: that call drops WaitForMoreEvents, and the loop keeps a core busy that the work
// being measured needs.)
void BenchWaitFor(const std::function<bool()>& done, int ms, const QString& what);
// Runs this thread's events for `ms`, sleeping while none come.
void BenchIdle(int ms);

// The storage emulator of one benchmark run: started through tests/support/azurite.sh on free
// loopback ports with its own state file, stopped on every way out.
class TBenchEmulator {
public:
    explicit TBenchEmulator(QString stateFile);
    ~TBenchEmulator();
    TBenchEmulator(const TBenchEmulator&) = delete;
    TBenchEmulator& operator=(const TBenchEmulator&) = delete;

    int tablePort() const { return FTablePort; }
    int blobPort() const { return FBlobPort; }
    TStorageConnection connection() const;

private:
    QString FState;
    int FTablePort = 0;
    int FBlobPort = 0;
};

// The official JavaScript blob client as a peer (bench/blob/bench_blob.js, started on `container`
// with `dataFile` to upload): one command a line ("up NAME", "down NAME FILE"), each answered
// with the seconds node measured for it. Any failure ends the benchmark.
class TBenchBlobPeer {
public:
    TBenchBlobPeer(const TStorageConnection& c, const QString& container, const QString& dataFile);
    ~TBenchBlobPeer();
    TBenchBlobPeer(const TBenchBlobPeer&) = delete;
    TBenchBlobPeer& operator=(const TBenchBlobPeer&) = delete;

    double run(const QByteArray& command);

private:
    QByteArray readLine();
    QProcess FProc;
};

// Stores user `id` in `table`: not blocked, an ordinary user with the given card limit.
void BenchStoreUser(TTableClient& tables, const QString& table, int id, const QString& limit);

// A card as the program writes one, with a realistic amount of text; roads vary over 40 numbers.
TTableRow BenchCardRow(int id);
// Stores cards 1..count in `table` (created when missing) from three threads.
void BenchSeedCards(const TStorageConnection& conn, const QString& table, int count);

double Median(std::vector<double> v);
// A kB figure of /proc/self/status ("VmHWM:", "VmRSS:").
qint64 StatusKb(const char* field);
// Lets VmHWM start again from the current size.
void ResetPeakMemory();

// How late a 5 ms timer on the thread that made it came at worst (ms): how long the thread was
// kept from its events. `busy` is the most CPU time the thread itself used between two ticks,
// which tells work done on that thread from a machine that did not give the thread a core.
struct TLateness {
    double worst = 0;
    double busy = 0;
};

// Raises `into` while it runs.
class TLatenessProbe {
public:
    explicit TLatenessProbe(TLateness& into);
    void start();
    void stop() { FTick.stop(); }

private:
    TLateness& FInto;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    double FLastCpu = 0;
    QTimer FTick;
};
