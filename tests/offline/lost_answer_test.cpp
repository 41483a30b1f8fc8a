// A create the window sends while the connection is failing: its insert may have been stored
// although no answer came (a dropped connection, a proxy's 504). The queued card must then be
// recognised under that Id, not stored a second time; and an Id tried from a stale count (a
// deleted card's) must not be taken when nothing reached the service.
#include "offline_fixture.h"

#include "DMToDo.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "OfflineData.h"
#include "Outbox.h"
#include "Settings.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// The service as the window's module sees it while the connection fails: every insert ends
// without an answer; with `stores`, after the service stored it.
class TNoAnswer final : public IToDoData {
public:
    TNoAnswer(TDMToDo& real, bool stores) : FReal(real), FStores(stores) {}

    TSaveResult ToDoInsert(const TToDo& card, TRecordVersion* stored) override
    {
        if (FStores) {
            EXPECT_EQ(FReal.ToDoInsert(card, stored), TSaveResult::Saved);
        }
        return TSaveResult::NoService;
    }
    TToDo ToDoNowa(const TToDo& card) override { return FReal.ToDoNowa(card); }
    int ToDoNextId() override { return FReal.ToDoNextId(); }
    void ToDoList(TToDoList* list) override { FReal.ToDoList(list); }
    QHash<int, TRecordVersion> WersjeListy() const override { return FReal.WersjeListy(); }
    bool ToDoReadVersion(int id, TToDo& card, TRecordVersion& version) override
    {
        return FReal.ToDoReadVersion(id, card, version);
    }

    int ToDoCreate(const TToDo&) override { return -1; }
    bool ToDoRead(int id, TToDo& card) override { return FReal.ToDoRead(id, card); }
    bool ToDoUpdate(const TToDo&) override { return false; }
    bool ToDoDelete(int) override { return false; }
    int ZRMCreate(const TZRM&) override { return -1; }
    bool ZRMRead(int, TZRM&) override { return false; }
    bool ZRMUpdate(const TZRM&) override { return false; }
    bool ZRMDelete(int) override { return false; }
    void ZRMList(TZRMList*) override {}
    int UpraCreate(const TUpra&) override { return -1; }
    bool UpraRead(int, TUpra&) override { return false; }
    bool UpraUpdate(const TUpra&) override { return false; }
    bool UpraDelete(int) override { return false; }
    void UpraList(TUpraList*) override {}

private:
    TDMToDo& FReal;
    bool FStores;
};

class OutboxLostAnswerTest : public OfflineTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

// true: the insert was stored; false: nothing reached the service.
TEST_P(OutboxLostAnswerTest, ACreateWithoutAnAnswerIsStoredOnceUnderTheNextFreeId)
{
    const bool stored = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(TestSupport::Azurite()));
    TFakePlatform platform;
    SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), table);
    Inicjaly = QStringLiteral("JK");

    TDMToDo window(conn, &platform.store);
    TNoAnswer service(window, stored);
    TKopiaLokalna kopia(dbPath());
    TDaneZKopia dane(service, kopia);
    if (stored) {
        TToDoList list;
        dane.ToDoList(&list);  // the window knows the highest Id: 2
    } else {
        // The window read no list (its count starts at 0), and card 1 was deleted: a hole
        // below the highest Id, which a new card must not take.
        ASSERT_TRUE(admin->DeleteEntity(table, QStringLiteral("0001"), QStringLiteral("0001")).ok());
    }
    TToDo n;
    n.Temat = title(QStringLiteral("A"));
    const int id = dane.ToDoCreate(n);
    ASSERT_TRUE(JestTymczasowy(id)) << "queued, the user is told it waits";
    EXPECT_EQ(titled(title(QStringLiteral("A"))).size(), stored ? 1 : 0);

    {
        TKlientZalacznikow klient;
        klient.Polaczenie = conn;
        TNadawca sender(kopia, std::make_unique<TDMToDo>(conn, &platform.store), klient);
        QEventLoop loop;
        QObject::connect(&sender, &TNadawca::KoniecRundy, &loop, [&loop](bool pusto) { loop.exit(pusto ? 0 : 1); });
        QTimer::singleShot(30'000, &loop, [&loop] { loop.exit(2); });
        sender.Wyslij();
        ASSERT_EQ(loop.exec(), 0);
    }
    const QList<TTableRow> found = titled(title(QStringLiteral("A")));
    ASSERT_EQ(found.size(), 1) << "stored exactly once";
    EXPECT_EQ(found[0].Column(QStringLiteral("RowKey")), QStringLiteral("0003")) << "the Id after the highest";
    EXPECT_EQ(kopia.Rozwiaz(id), 3);
    EXPECT_EQ(kopia.LiczbaPozycji(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answer, OutboxLostAnswerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "StoredThenLost" : "NothingReachedTheService");
                         });
