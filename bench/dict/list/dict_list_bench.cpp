// The dictionary list page on a large dictionary, offscreen, in one process:
//  - the full fill split into the ZRMList read and the view part (rows into the model and the
//    visible rows painted); ratio view/read (target < 0.10);
//  - a filtered fill (one "Miejscowość" filter) and a pick fill (a card's JNI) against the full
//    fill, each with its paint; ratios (target <= 1.3).
// Rounds alternate the measurements; medians are compared.
//
//   dict_list_bench [entries=100000] [rounds=7]
#include "Ansi.h"
#include "CardEditor.h"
#include "DictionaryPages.h"
#include "FakeDialogs.h"
#include "FakePlatform.h"
#include "FormToDo.h"
#include "ZRMDatabase.h"
#include "ZRMListModel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// The dictionary as the window sees it; the page under test uses nothing else.
class TDaneSlownika final : public IToDoData {
public:
    TZRMDatabase Baza;

    int ToDoCreate(const TToDo&) override { return -1; }
    bool ToDoRead(int, TToDo&) override { return false; }
    bool ToDoUpdate(const TToDo&) override { return false; }
    bool ToDoDelete(int) override { return false; }
    void ToDoList(TToDoList*) override {}
    int ZRMCreate(const TZRM& z) override { return Baza.ZRMCreate(z); }
    bool ZRMRead(int id, TZRM& z) override { return Baza.ZRMRead(id, z); }
    bool ZRMUpdate(const TZRM& z) override { return Baza.ZRMUpdate(z); }
    bool ZRMDelete(int id) override { return Baza.ZRMDelete(id); }
    void ZRMList(TZRMList* l) override { Baza.ZRMList(l); }
    bool ZRMFindByJni(const QString& jni, TZRM& z) override { return Baza.ZRMFindByJni(jni, z); }
    void ZRMListJni(const QString& jni, TZRMList* l) override { Baza.ZRMListJni(jni, l); }
    int UpraCreate(const TUpra&) override { return -1; }
    bool UpraRead(int, TUpra&) override { return false; }
    bool UpraUpdate(const TUpra&) override { return false; }
    bool UpraDelete(int) override { return false; }
    void UpraList(TUpraList*) override {}
};

// zrm.txt lines: nineteen fields in file order (kind before locality).
QByteArray dictionaryText(int entries)
{
    // Three of the fourteen places contain "Wola", which gives the filter text "wola" set in main
    // something to match. main requires the filtered fill to hold more than zero rows and fewer
    // than all.
    static const char16_t* const places[] = {u"Nowa Wola", u"Wolanów", u"Łęczna", u"Świdnik", u"Zamość",
                                             u"Wola Rusinowska", u"Chełm", u"Kraśnik", u"Puławy", u"Biłgoraj",
                                             u"Stara Wieś", u"Kazimierz Dolny", u"Józefów", u"Nałęczów"};
    static const char16_t* const kinds[] = {u"most", u"wiadukt", u"kładka", u"przepust"};
    // A fixed seed makes the same dictionary in every run.
    std::mt19937 rng(20261212);
    // An integer from 0 to n - 1.
    auto any = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    QByteArray out;
    out.reserve(entries * 160);
    for (int n = 1; n <= entries; ++n) {
        const QString road = QStringLiteral("DK%1").arg(any(900));
        // The JNI is 30000000 + n, unique per entry, so picking the middle entry's JNI should give
        // exactly one row.
        const QStringList f{QStringLiteral("JNI%1").arg(30000000 + n),
                            road,
                            QStringLiteral("%1+%2").arg(any(250)).arg(any(1000)),
                            QStringLiteral("%1L").arg(1000 + any(3000)),
                            QStringLiteral("0+%1").arg(any(1000)),
                            QString::fromUtf16(kinds[any(4)]),
                            QString::fromUtf16(places[any(14)]),
                            QStringLiteral("%1.5").arg(3 + any(400)),
                            QStringLiteral("%1.0").arg(3 + any(30)),
                            QString::number(1890 + any(130)),
                            QStringLiteral("belkowa z belek strunobetonowych typu T"),
                            QStringLiteral("beton sprężony"),
                            QStringLiteral("3 × 12.0 m"),
                            QStringLiteral("12.40"),
                            QStringLiteral("4.50"),
                            QStringLiteral("rzeka Wieprz wraz z terenem zalewowym"),
                            QStringLiteral("Most w ciągu drogi ") + road,
                            QStringLiteral("51.%1").arg(100000 + any(900000)),
                            QStringLiteral("22.%1").arg(100000 + any(900000))};
        out += Ansi::encode(f.join(u';')) + "\r\n";
    }
    return out;
}

// The middle of the sorted values, the upper one for an even count. It needs at least one value.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A field of /proc/self/status in KiB ("VmRSS"); -1 where there is none.
long statusKiB(const char* field)
{
    // Reads the whole file and parses the first line that starts with field. For example, "VmRSS:
    // 123456 kB" trims to "123456 kB", and its first word gives 123456.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform. It is set before QApplication exists because
    // the platform is chosen when QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    TFakePlatform platform;
    TFakeDialogs dialogs;
    QTemporaryDir work;
    // On the normal path the previous directory is restored before work is removed at the end of
    // main.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    {
        QFile f(QStringLiteral("zrm.txt"));
        const QByteArray text = dictionaryText(entries);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write zrm.txt\n");
            return 1;
        }
    }

    std::vector<double> reads, views, full, filtered, pick;
    double perEntry = 0;
    int filteredRows = 0, pickRows = 0;
    {
        TDaneSlownika dane;
        // ImportZRMzTxt returns how many entries it loaded; any other count ends the run.
        if (dane.Baza.ImportZRMzTxt() != entries) {
            std::fprintf(stderr, "the import did not load %d entries\n", entries);
            return 1;
        }
        TAppConfig config;
        TFormToDo form(dane, config);
        form.show();
        QApplication::processEvents();
        // Pages are built after the window is shown and its events handled. Triggering the TbiZRM
        // action then brings up the page s points at.
        form.ZbudujStrony();
        TDictionaryPages* s = form.Obszar<TDictionaryPages>();
        form.Cta(TStrona::TbiZRM)->trigger();
        QApplication::processEvents();
        // Set once before the rounds. With 100000 entries the JNI is JNI30050000, and the pick
        // fill must then end with exactly one row.
        s->edtSlownikFiltrMiejsc->setText(QStringLiteral("wola"));
        form.Obszar<TCardEditor>()->EdtCategory->setText(QStringLiteral("JNI%1").arg(30000000 + entries / 2));

        // Each measurement includes a synchronous repaint of the list's viewport, so painting the
        // visible rows counts together with filling the model.
        auto timed = [&](std::vector<double>& into, const auto& what) {
            QElapsedTimer t;
            t.start();
            what();
            s->LstvwZRMs->viewport()->repaint();
            into.push_back(t.nsecsElapsed() / 1e6);
        };
        TZRMList list;
        {
            // What the list holds per entry: the record's fixed widths, nothing per field on the heap.
            const long before = statusKiB("VmRSS");
            dane.ZRMList(&list);
            const long after = statusKiB("VmRSS");
            perEntry = double(after - before) * 1024.0 / entries;
            // clear and squeeze release the list's storage, so the timed reads start from an empty
            // list.
            list.clear();
            list.squeeze();
        }
        // Each round reads the list and times the view part on it, then times the three fills. Row
        // counts are kept from the last round only.
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            dane.ZRMList(&list);
            reads.push_back(t.nsecsElapsed() / 1e6);
            // WypelnijWidok gets a list that is already read, so views holds the view part alone.
            timed(views, [&] { s->WypelnijWidok(list, {}); });
            if (s->Model->rowCount() != entries) {
                std::fprintf(stderr, "the view holds %d rows\n", s->Model->rowCount());
                return 1;
            }
            // Emptied so that this list holds no entries while the fills run.
            list.clear();
            timed(full, [&] { s->WypelnijListeZRM(); });
            timed(filtered, [&] { s->WypelnijListeZRMFiltr(); });
            filteredRows = s->Model->rowCount();
            timed(pick, [&] { s->WypelnijListeZRMJni(); });
            pickRows = s->Model->rowCount();
        }
    }
    QDir::setCurrent(previous);
    // Checked once, after the page is gone: the filtered count must be more than zero and fewer
    // than entries, and the pick exactly one row.
    if (filteredRows <= 0 || filteredRows >= entries || pickRows != 1) {
        std::fprintf(stderr, "unexpected rows: filtered %d, pick %d\n", filteredRows, pickRows);
        return 1;
    }
    const double mRead = median(reads), mView = median(views), mFull = median(full), mFiltr = median(filtered),
                 mPick = median(pick);
    std::printf("dictionary list page, median of %d rounds on %d entries (offscreen):\n", rounds, entries);
    std::printf("  ZRMList read                      %8.1f ms\n", mRead);
    // sizeof(TZRM) is printed beside the measured figure; a figure close to it means little per
    // entry beyond the record.
    std::printf("  list memory per entry             %8.0f bytes (the record itself: %zu bytes)\n", perEntry, sizeof(TZRM));
    std::printf("  view part of the full fill        %8.1f ms   ratio view/read %.3f (target < 0.10)\n", mView,
                mView / mRead);
    std::printf("  full fill (WypelnijListeZRM)      %8.1f ms\n", mFull);
    std::printf("  filtered fill, \"Miejscowość\"     %8.1f ms   ratio to full fill %.3f (target <= 1.3), %d rows\n",
                mFiltr, mFiltr / mFull, filteredRows);
    std::printf("  pick fill by the card's JNI       %8.1f ms   ratio to full fill %.3f (target <= 1.3)\n", mPick,
                mPick / mFull);
    // All three targets must hold, with the same thresholds as printed above.
    const bool ok = mView / mRead < 0.10 && mFiltr / mFull <= 1.3 && mPick / mFull <= 1.3;
    // A missed target is a finding to read, not a failed run: the figures above say by how much.
    std::printf("%s\n", ok ? "targets met" : "target missed (see the ratios above)");
    return 0;
}
