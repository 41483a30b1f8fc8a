// The dictionary reload from a large zrm.txt (300 MB by default) must not hold the file in
// memory: prints the growth of the process's peak resident memory during the import against
// the 64 MiB budget. Usage: dict_import_memory [megabytes]
#include "Ansi.h"
#include "FakePlatform.h"
#include "Sqlite.h"
#include "ZRMDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = -1;
    while (in >> key) {
        if (key == std::string(field) + ":") {
            in >> value;
            return value;
        }
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

// Lets the peak (VmHWM) start again from the current resident size.
bool resetPeak()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 300;
    TFakePlatform platform;
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    // The file is written a line at a time, so making it costs no memory of its own.
    QFile out(work.filePath(QStringLiteral("zrm.txt")));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write zrm.txt\n");
        return 1;
    }
    const qint64 target = megabytes * 1000 * 1000;
    qint64 written = 0;
    int lines = 0;
    while (written < target) {
        ++lines;
        const QByteArray line = Ansi::encode(
            QStringLiteral("JNI%1;DK%2;%3+%4;%5L;1+200;most;Łęczna Kolonia;%6,50;9,20;19%7;belkowa z belek "
                           "strunobetonowych typu T;żelbet;3 × 18,0 m;54,00;4,50;rzeka Wieprz wraz z terenem zalewowym;"
                           "Most w ciągu drogi DK%2;51.%8;22.%9\r\n")
                .arg(30000000 + lines).arg(lines % 900).arg(lines % 250).arg(lines % 1000).arg(1000 + lines % 3000)
                .arg(lines % 400).arg(lines % 100, 2, 10, QLatin1Char('0')).arg(lines % 999999).arg(lines % 777777));
        if (out.write(line) != line.size()) {
            std::fprintf(stderr, "cannot write zrm.txt\n");
            return 1;
        }
        written += line.size();
    }
    out.close();

    TZRMDatabase db;
    TZRMList none;
    db.ZRMList(&none);  // an empty dictionary as a fresh installation makes it

    const bool peakReset = resetPeak();
    const long before = statusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    const int imported = db.ImportZRMzTxt();
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    const long peak = statusKiB("VmHWM");
    db.Close();
    if (imported != lines) {
        std::fprintf(stderr, "imported %d of %d lines\n", imported, lines);
        return 1;
    }
    const double growthMiB = static_cast<double>(peak - before) / 1024.0;
    std::printf("zrm.txt: %.1f MB, %d lines, imported in %.1f s\n", static_cast<double>(written) / 1e6, lines, seconds);
    std::printf("memory  ImportZRMzTxt peak growth %8.1f MiB | budget 64 MiB | ratio %.2f (target <= 1)%s\n", growthMiB,
                growthMiB / 64.0, peakReset ? "" : " (peak not reset: growth includes making the file)");
    return 0;
}
