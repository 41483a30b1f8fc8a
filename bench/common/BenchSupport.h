// What the benchmarks share: an emulator of their own, realistic cards, medians, memory figures.
#pragma once

#include "Config.h"
#include "TableClient.h"

#include <QProcess>
#include <QString>
#include <vector>

// Prints "<who>: <why>" and ends the benchmark.
[[noreturn]] void BenchFail(const QString& why);
void SetBenchName(const char* who);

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
