// The window when the table service fails: the start-up blames the service, not the user's ID;
// a failed refresh keeps the list; a card with numbers beyond any coordinate says so.
#include "ui_fixture.h"

#include "FakeHttpServer.h"

namespace {
// A table service that answers every request with 503.
struct TBusyService {
    // Every request, whatever its path, gets 503 with a table-service error body, so any call
    // through a client built here fails at the service.
    FakeHttpServer server{[](const FakeHttpServer::Request&) {
        FakeHttpServer::Reply r;
        r.status = 503;
        r.reason = "Service Unavailable";
        r.body = R"({"odata.error":{"code":"ServerBusy"}})";
        return r;
    }};
    // Copies the given connection and changes only the table endpoint, which now points to the
    // fake server on loopback.
    std::unique_ptr<TTableClient> client(const TStorageConnection& base) const
    {
        TStorageConnection c = base;
        c.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(server.port());
        return std::make_unique<TTableClient>(c);
    }
};
}  // namespace

TEST_F(UiTest, StartUpSaysTheServiceFailedRatherThanThatTheUserIsUnknown)
{
    storeUser(user(7));
    settings(QStringLiteral("7"));
    TBusyService busy;
    // Only the client that reads users is replaced, so at start-up the user lookup fails rather
    // than finding no such user.
    dm->TableServiceUpra = busy.client(conn);
    start();
    ASSERT_GE(dialogs.shown.size(), 1);
    const QString text = dialogs.shown[0].Text;
    EXPECT_TRUE(text.contains(QStringLiteral("usługa tabel Azure nie odpowiedziała poprawnie"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("503"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("nie ma użytkownika"))) << text.toStdString();
    // Start-up does not move to the settings page to change the ID, and the ID field stays
    // read-only.
    EXPECT_NE(form->ActivePage(), form->Strona(TStrona::TbiTech));
    EXPECT_TRUE(form->Obszar<TSettingsPage>()->edtID->isReadOnly());
}

TEST_F(UiTest, FailedRefreshKeepsTheListAndItsCount)
{
    const int a = card({});
    const int b = card({});
    startSignedIn();
    ASSERT_EQ(listedIds(), QList<int>({a, b}));
    TBusyService busy;
    // Replaced after start-up, so the first list came from the real service and only the refresh
    // fails.
    dm->TableService = busy.client(conn);
    form->Obszar<TCardList>()->SpeedButton1->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("503"))) << dialogs.shown[0].Text.toStdString();
    // The shown ids, the window's card count and the list's cards all keep the two cards from
    // before the refresh.
    EXPECT_EQ(listedIds(), QList<int>({a, b}));
    EXPECT_EQ(form->Stan().LiczbaKart, 2);
    EXPECT_EQ(form->Obszar<TCardList>()->Karty().size(), 2);
}

TEST_F(UiTest, NumbersBeyondACoordinateAreSaidNotToBeOne)
{
    TToDo c;
    // Both texts parse as numbers but lie beyond any latitude or longitude, and each must be
    // reported as not a coordinate.
    c.Szerok = QStringLiteral("1e19");
    c.Dlug = QStringLiteral("-1e300");
    const int id = card(c);
    startSignedIn();
    form->Obszar<TCardList>()->LstvwToDosItemClick(id);
    idle();
    const QString label = form->Obszar<TCardEditor>()->LblGPS->text();
    EXPECT_EQ(label.count(QStringLiteral("to nie jest współrzędna")), 2) << label.toStdString();
    EXPECT_FALSE(label.contains(QStringLiteral("9223372036854775808"))) << label.toStdString();
}
