// What the benchmarks share: an emulator of their own, realistic cards, medians, memory figures.
#pragma once

#include "Config.h"
#include "TableClient.h"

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

// A card as the program writes one, with a realistic amount of text; roads vary over 40 numbers.
TTableRow BenchCardRow(int id);
// Stores cards 1..count in `table` (created when missing) from three threads.
void BenchSeedCards(const TStorageConnection& conn, const QString& table, int count);

double Median(std::vector<double> v);
// A kB figure of /proc/self/status ("VmHWM:", "VmRSS:").
qint64 StatusKb(const char* field);
// Lets VmHWM start again from the current size.
void ResetPeakMemory();
