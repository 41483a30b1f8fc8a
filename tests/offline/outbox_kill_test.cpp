// The outbox against kills: the driver is killed (SIGKILL) at each named moment of queueing and
// of sending, started again, and the outbox drained; nothing may be lost and nothing stored
// twice. And a card someone else changed while its change waited: both versions are kept until
// the user chooses.
#include "offline_fixture.h"

namespace {

struct TKillRow {
    const char* Point;  // AZRM_TEST_KILL_AT; ":n" for the n-th pass of the moment
    bool Queueing;      // killed while queueing (else while sending)
};

// The small scenario queues, in this order: the new card A, A's photo, A's slot 1, the edit of
// "zmieniana", the blanking of "zaslepiana" slot 2's blob and the emptied slot.
const TKillRow kKillRows[] = {
    {"kolejka-nowa", true},                    // A's create, before its commit
    {"kolejka-plik-skopiowany", true},         // A's photo copied, its item not yet written
    {"kolejka-zmiana", true},                  // A's slot 1, before its commit
    {"kolejka-zmiana:2", true},                // the edit of an earlier card
    {"kolejka-zaslepienie", true},             // the blanking, before its commit
    {"kolejka-zmiana:3", true},                // the emptied slot
    {"wysylka-przydzielono", false},           // A's Id written down, its insert not sent
    {"wysylka-po-wstawieniu", false},          // A inserted, the copy not told
    {"wysylka-przed-zatwierdzeniem", false},   // A stored, the copy's commit not made
    {"wysylka-po-zatwierdzeniu:2", false},     // A's photo sent and confirmed, its copy not yet removed
    {"wysylka-po-pliku", false},               // A's photo uploaded, the copy not told
    {"wysylka-przed-zatwierdzeniem:2", false}, // A's photo stored, the copy's commit not made
    {"wysylka-po-zmianie", false},             // A's slot 1 stored over the create's version
    {"wysylka-przed-zatwierdzeniem:3", false}, // the same, the copy's commit not made
    {"wysylka-po-zmianie:2", false},           // the edit stored, the copy not told
    {"wysylka-po-pliku:2", false},             // the blanked blob overwritten, the copy not told
    {"wysylka-po-zmianie:3", false},           // the emptied slot stored, the copy not told
};

void PrintTo(const TKillRow& r, std::ostream* os) { *os << r.Point; }

class OutboxKillTest : public OfflineTest, public ::testing::WithParamInterface<TKillRow> {};

constexpr int kCzeka = static_cast<int>(TStanWysylki::Czeka);

}  // namespace

TEST_P(OutboxKillTest, NothingLostNothingDoubled)
{
    const TKillRow row = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(TestSupport::Azurite()));
    const TDriverRun listed = driver(QStringLiteral("list"));
    ASSERT_EQ(listed.ExitCode, 0) << listed;

    if (row.Queueing) {
        const TDriverRun killed = queueOffline(QString::fromLatin1(row.Point));
        ASSERT_TRUE(killed.Killed) << killed;
        // What was confirmed before the kill waits; the rest is queued again after the restart.
        for (int s : itemStates(state()))
            EXPECT_EQ(s, kCzeka);
        const TDriverRun again = queueOffline();
        ASSERT_EQ(again.ExitCode, 0) << again;
        EXPECT_EQ(itemStates(state()), QList<int>(6, kCzeka)) << "each step queued exactly once";
    } else {
        const TDriverRun queued = queueOffline();
        ASSERT_EQ(queued.ExitCode, 0) << queued;
        EXPECT_EQ(itemStates(state()), QList<int>(6, kCzeka));
        const TDriverRun killed = driver(QStringLiteral("send"), QString::fromLatin1(row.Point));
        ASSERT_TRUE(killed.Killed) << killed;
        const QList<int> left = itemStates(state());
        EXPECT_FALSE(left.isEmpty()) << "the item under way stays until the copy is told";
        for (int s : left)
            EXPECT_EQ(s, kCzeka);
    }

    const TDriverRun sent = driver(QStringLiteral("send"));
    ASSERT_EQ(sent.ExitCode, 0) << sent;
    expectDelivered({QStringLiteral("A")});
}

INSTANTIATE_TEST_SUITE_P(KillPoints, OutboxKillTest, ::testing::ValuesIn(kKillRows),
                         [](const ::testing::TestParamInfo<TKillRow>& i) {
                             std::string n = i.param.Point;
                             for (char& c : n)
                                 if (c == '-' || c == ':')
                                     c = '_';
                             return n;
                         });

namespace {
class OutboxConflictTest : public OfflineTest, public ::testing::WithParamInterface<bool> {};
}  // namespace

// true: the user keeps the device's version; false: the other one.
TEST_P(OutboxConflictTest, AChangeMadeElsewhereMeanwhileStopsTheCardUntilTheUserChooses)
{
    const bool keepMine = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(TestSupport::Azurite()));
    ASSERT_EQ(driver(QStringLiteral("list")).ExitCode, 0);
    const TDriverRun queued = queueOffline();
    ASSERT_EQ(queued.ExitCode, 0) << queued;

    // Another device changes the card whose edit waits here.
    const QString theirs = QStringLiteral("zmienione w biurze");
    TTableRow other = card(kZmieniana);
    other.SetColumn(QStringLiteral("Memo1"), theirs);
    ASSERT_TRUE(admin->UpdateEntity(table, other).ok());

    const TDriverRun sent = driver(QStringLiteral("send"));
    ASSERT_EQ(sent.ExitCode, 0) << sent;
    EXPECT_TRUE(sent.Out.contains("konflikt 1")) << sent;
    EXPECT_EQ(card(kZmieniana).Column(QStringLiteral("Memo1")), theirs) << "nothing overwritten";
    {
        TKopiaLokalna kopia(dbPath());
        const std::optional<TKartaLokalna> k = kopia.Karta(kZmieniana);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->Stan, TStanWysylki::Konflikt);
        EXPECT_EQ(k->Karta.Memo1, ours()) << "the copy keeps the device's version";
        ASSERT_TRUE(k->Ich) << "and theirs beside it";
        EXPECT_EQ(k->Ich->Memo1, theirs);
        EXPECT_EQ(kopia.Stany().value(kZmieniana).Stan, TStanWysylki::Konflikt);
        // Only the stopped change waits; the rest of the scenario went.
        const QList<TPozycjaWysylki> left = kopia.Pozycje();
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left[0].Karta, kZmieniana);
        EXPECT_EQ(left[0].Stan, TStanWysylki::Konflikt);
        EXPECT_EQ(titled(title(QStringLiteral("A"))).size(), 1);
        EXPECT_EQ(card(kZaslepiana).Column(QStringLiteral("Foto2")), QString());

        if (keepMine)
            kopia.ZachowajMoja(kZmieniana);
        else
            kopia.ZachowajIch(kZmieniana);
    }
    const TDriverRun again = driver(QStringLiteral("send"));
    ASSERT_EQ(again.ExitCode, 0) << again;
    EXPECT_FALSE(again.Out.contains("konflikt")) << again;
    expectDelivered({QStringLiteral("A")}, keepMine ? ours() : theirs);
    TKopiaLokalna kopia(dbPath());
    const std::optional<TKartaLokalna> k = kopia.Karta(kZmieniana);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Karta.Memo1, keepMine ? ours() : theirs);
    EXPECT_FALSE(k->Ich);
}

INSTANTIATE_TEST_SUITE_P(Choice, OutboxConflictTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "KeepMine" : "KeepTheirs");
                         });
