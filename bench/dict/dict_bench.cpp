// Times the dictionary reload from zrm.txt against the sqlite3 shell's .import of the same
// rows into the same schema, and the dictionary list against the shell selecting every row.
// Runs alternate (ours, shell, ours, ...) and the medians are compared.
#include "Ansi.h"
#include "FakePlatform.h"
#include "Sqlite.h"
#include "ZRMDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Returns one of the N items, each equally likely. N comes from the array's type, so the tables
// below need no separate counts.
template <size_t N>
const char16_t* pick(std::mt19937& rng, const char16_t* const (&items)[N])
{
    return items[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

// An integer in [lo, hi], both ends included, as text.
QString num(std::mt19937& rng, int lo, int hi) { return QString::number(std::uniform_int_distribution<int>(lo, hi)(rng)); }

// A real number in [lo, hi) written with exactly `digits` decimal places.
QString decimal(std::mt19937& rng, double lo, double hi, int digits)
{
    return QString::number(std::uniform_real_distribution<double>(lo, hi)(rng), 'f', digits);
}

// Nineteen fields in file order, like an inventory export of a road administration.
QStringList bridgeFields(std::mt19937& rng, int n)
{
    static const char16_t* const kinds[] = {u"most", u"wiadukt", u"kładka", u"przepust", u"estakada", u"most tymczasowy"};
    static const char16_t* const places[] = {
        u"Łęczna", u"Żółkiewka", u"Świdnik", u"Biłgoraj", u"Zamość", u"Chełm", u"Kraśnik", u"Puławy",
        u"Włodawa", u"Łuków", u"Międzyrzec Podlaski", u"Tomaszów Lubelski", u"Hrubieszów", u"Opole Lubelskie",
        u"Szczebrzeszyn", u"Gościeradów", u"Bełżyce", u"Nałęczów", u"Kazimierz Dolny", u"Józefów nad Wisłą"};
    static const char16_t* const structures[] = {
        u"płytowa, żelbetowa, monolityczna", u"belkowa z belek strunobetonowych typu T", u"łukowa, kamienna",
        u"ramowa, żelbetowa, zamknięta", u"kratownicowa, stalowa, z jazdą dołem", u"zespolona stalowo-betonowa",
        u"rura stalowa karbowana", u"skrzynkowa, sprężona, wieloprzęsłowa"};
    static const char16_t* const materials[] = {u"żelbet", u"beton sprężony", u"stal", u"kamień", u"drewno", u"stal + beton"};
    static const char16_t* const obstacles[] = {
        u"rzeka Wieprz", u"rzeka Bystrzyca", u"potok Łąkowy", u"rów melioracyjny", u"linia kolejowa nr 7",
        u"droga krajowa nr 17 i ciąg pieszo-rowerowy", u"rzeka Tanew wraz z terenem zalewowym", u"kanał Wieprz-Krzna"};
    static const char16_t* const roads[] = {u"DK", u"DW", u"DP", u"DG"};
    // The road is drawn once and used twice, in its own field and in the closing description, so
    // the two agree.
    const QString road = QString::fromUtf16(pick(rng, roads)) + num(rng, 1, 899);
    // Index 5 is the kind and index 6 the locality; main swaps these two for the shell's copy.
    return {
        QStringLiteral("JNI%1").arg(30000000 + n),
        road,
        num(rng, 0, 250) + u'+' + num(rng, 100, 999),
        num(rng, 1000, 3999) + u'L',
        num(rng, 0, 30) + u'+' + num(rng, 100, 999),
        QString::fromUtf16(pick(rng, kinds)),
        QString::fromUtf16(pick(rng, places)),
        decimal(rng, 3, 420, 2),
        decimal(rng, 3, 30, 2),
        num(rng, 1890, 2024),
        QString::fromUtf16(pick(rng, structures)),
        QString::fromUtf16(pick(rng, materials)),
        num(rng, 1, 9) + QStringLiteral(" × ") + decimal(rng, 4, 60, 1) + QStringLiteral(" m"),
        decimal(rng, 2, 200, 2),
        decimal(rng, 1, 12, 2),
        QString::fromUtf16(pick(rng, obstacles)),
        QStringLiteral("Most w ciągu drogi ") + road,
        decimal(rng, 50.2, 52.3, 6),
        decimal(rng, 21.6, 24.1, 6),
    };
}

// The middle of the sorted values. With an even count it takes the upper of the two middle values,
// e.g. 1, 2, 3, 4 gives 3. It needs at least one value.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The old file is removed first because QFile::copy does not overwrite an existing file. Any
// failure ends the program, so a round never starts from a leftover database.
void copyFresh(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(to));
        std::exit(1);
    }
}

// The time covers the whole process, its start and exit included. Standard output goes to the null
// device, so a large SELECT is neither kept nor stalled on a full pipe. Standard error stays
// readable for the failure message.
double runShell(const QString& exe, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(exe, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Counts the rows of mosty in the database at path.
int rowCount(const QString& path)
{
    TSqliteDb db;
    db.open(path);
    TSqliteStmt q(db, "SELECT COUNT(*) FROM mosty");
    q.step();
    return q.columnInt(0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is not on PATH\n");
        return 1;
    }
    TFakePlatform platform;
    QTemporaryDir work;
    const QString ours = work.filePath(QStringLiteral("ours"));
    const QString peer = work.filePath(QStringLiteral("peer"));
    QDir().mkpath(ours);
    QDir().mkpath(peer);

    // The data: zrm.txt in the code page for us; the same rows as UTF-8 in the table's column
    // order, numbered as the engine would, for the shell.
    std::mt19937 rng(20250305);
    QByteArray ansi;
    QByteArray utf8;
    // Both texts come from one set of fields per row, so the two sides load the same data. Ours
    // ends lines with CR LF, the shell's with LF.
    for (int n = 1; n <= rows; ++n) {
        QStringList f = bridgeFields(rng, n);
        ansi += Ansi::encode(f.join(u';')) + "\r\n";
        // The table's column order has the locality before the kind, so these two fields are
        // swapped for the shell's rows.
        f.swapItemsAt(5, 6);
        // The leading n fills the Id column, since .import into an existing table writes its
        // columns by position.
        utf8 += QByteArray::number(n) + ';' + f.join(u';').toUtf8() + '\n';
    }
    const QString utf8File = work.filePath(QStringLiteral("zrm-utf8.txt"));
    QFile a(ours + QStringLiteral("/zrm.txt"));
    QFile u(utf8File);
    if (!a.open(QIODevice::WriteOnly) || a.write(ansi) != ansi.size() || !u.open(QIODevice::WriteOnly) ||
        u.write(utf8) != utf8.size()) {
        std::fprintf(stderr, "cannot write the data files\n");
        return 1;
    }
    a.close();
    u.close();

    // An empty dictionary as a fresh installation makes it, the starting point of every reload.
    const QString empty = work.filePath(QStringLiteral("empty.db"));
    {
        // The dictionary works in the current directory: mosty.db appears in ours, next to the
        // zrm.txt written above.
        QDir::setCurrent(ours);
        TZRMDatabase d;
        TZRMList none;
        // Listing an empty dictionary creates the database. Closing it before the rename leaves a
        // complete file to copy from.
        d.ZRMList(&none);
        d.Close();
        QFile::rename(ours + QStringLiteral("/mosty.db"), empty);
    }
    const QString oursDb = ours + QStringLiteral("/mosty.db");
    const QString peerDb = peer + QStringLiteral("/mosty.db");

    std::vector<double> importOurs, importPeer, listOurs, listPeer;
    int listed = 0;
    // Each round starts both sides from a copy of the same empty database and alternates ours with
    // the shell, so slow phases of the machine fall on both.
    for (int r = 0; r < rounds; ++r) {
        copyFresh(empty, oursDb);
        QElapsedTimer t;
        t.start();
        {
            TZRMDatabase d;
            d.ImportZRMzTxt();
        }
        // The database object is destroyed inside the timed block, so closing it counts as part of
        // the import.
        importOurs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);

        copyFresh(empty, peerDb);
        importPeer.push_back(runShell(shell, {QStringLiteral("-csv"), QStringLiteral("-separator"), QStringLiteral(";"),
                                              peerDb, QStringLiteral(".import ") + utf8File + QStringLiteral(" mosty")}));

        // Our list reads the database the import just filled; the shell selects from its own copy.
        t.restart();
        {
            TZRMDatabase d;
            TZRMList list;
            d.ZRMList(&list);
            listed = static_cast<int>(list.size());
        }
        listOurs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);

        listPeer.push_back(runShell(shell, {peerDb, QStringLiteral("SELECT * from mosty ORDER BY Id")}));
    }
    // Row counts are checked only after the last round. A mismatch ends the run without printing
    // timings.
    if (rowCount(oursDb) != rows || rowCount(peerDb) != rows || listed != rows) {
        std::fprintf(stderr, "row counts differ: ours %d, listed %d, shell %d, expected %d\n", rowCount(oursDb), listed,
                     rowCount(peerDb), rows);
        return 1;
    }

    // Each ratio divides our median by the shell's, e.g. 300 ms against 250 ms gives 1.20.
    const double io = median(importOurs), ip = median(importPeer), lo = median(listOurs), lp = median(listPeer);
    std::printf("rows: %d, rounds: %d, zrm.txt: %.1f MB\n", rows, rounds, ansi.size() / 1e6);
    std::printf("import  ImportZRMzTxt %8.1f ms | sqlite3 .import %8.1f ms | ratio %.2f (target <= 1.5)\n", io, ip, io / ip);
    std::printf("list    ZRMList       %8.1f ms | sqlite3 SELECT  %8.1f ms | ratio %.2f (target <= 2)\n", lo, lp, lo / lp);
    return 0;
}
