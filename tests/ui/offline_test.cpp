// The window with the device's copy and outbox, started while the storage service cannot be
// reached: the copy's cards, a change that waits on the device, and the outbox delivering it when
// the service is back.
#include "LocalCopy.h"
#include "OfflineData.h"
#include "Outbox.h"
#include "ui_fixture.h"

namespace {

class OfflineUiTest : public UiTest {
protected:
    // A service that cannot be reached: the emulator's address with a port nobody listens on.
    TStorageConnection martwe() const
    {
        TStorageConnection c = conn;
        const QString port = QStringLiteral(":%1/").arg(TestSupport::ClosedPort());
        c.TableEndpoint = QStringLiteral("http://127.0.0.1") + port + conn.AccountName;
        c.BlobEndpoint = QStringLiteral("http://127.0.0.1") + port + conn.AccountName;
        return c;
    }

    // The window as the program makes it with a copy, the service away and the probe failing.
    void startBezUslugi()
    {
        kopia = std::make_unique<TKopiaLokalna>(work.path() + QStringLiteral("/dane/kopia.sqlite"));
        {
            // The day before, online: the list and the user's record reached the copy.
            TDaneZKopia wczoraj(*dm, *kopia);
            TToDoList lista;
            wczoraj.ToDoList(&lista);
            TUpra u;
            ASSERT_TRUE(wczoraj.UpraRead(7, u));
        }
        bezUslugi = std::make_unique<TDMToDo>(martwe());
        bezUslugi->SetUpraTableName(upraTable);
        dane = std::make_unique<TDaneZKopia>(*bezUslugi, *kopia);
        // The sender talks to the real service: it is what comes back later.
        TKlientZalacznikow klient;
        klient.Polaczenie = conn;
        auto modul = std::make_unique<TDMToDo>(conn);
        modul->SetUpraTableName(upraTable);
        nadawca = std::make_unique<TNadawca>(*kopia, std::move(modul), klient);
        config.ProbePort = TestSupport::ClosedPort();
        form = std::make_unique<TFormToDo>(*dane, config, nullptr,
                                           TPracaBezSieci{kopia.get(), dane.get(), nadawca.get()});
        form->show();
        form->FormCreate();
        ASSERT_TRUE(waitFor([&] { return form->PoStarcieGotowe(); })) << "start-up did not end";
        idle();
    }

    void TearDown() override
    {
        form.reset();
        nadawca.reset();
        dane.reset();
        bezUslugi.reset();
        kopia.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<TKopiaLokalna> kopia;
    std::unique_ptr<TDMToDo> bezUslugi;
    std::unique_ptr<TDaneZKopia> dane;
    std::unique_ptr<TNadawca> nadawca;
};

TEST_F(OfflineUiTest, WithoutTheServiceTheCopyIsShownAndAChangeWaitsUntilTheOutboxSendsIt)
{
    TToDo a;
    a.Temat = QStringLiteral("Most na Wiśle");
    const int idA = card(a);
    TToDo b;
    b.Temat = QStringLiteral("Wiadukt");
    const int idB = card(b);
    storeUser(user(7));
    settings(QStringLiteral("7"));
    ASSERT_NO_FATAL_FAILURE(startBezUslugi());

    // The no-connection message once, then the device's cards, and the window says it is offline.
    ASSERT_GE(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.contains(QStringLiteral("dostęp do sieci Internet")));
    EXPECT_EQ(dialogs.shown.size(), 1) << dialogs.shown.last().Text.toStdString();
    EXPECT_TRUE(form->Shell().BezSieci());
    EXPECT_EQ(listedIds(), (QList<int>{idA, idB}));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));

    // A card opens from the copy; its change is kept on the device and the user is told so.
    sesja().Otworz(idA);
    idle();
    ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
    EXPECT_EQ(form->Obszar<TCardEditor>()->MemoTemat->toPlainText(), QStringLiteral("Most na Wiśle"));
    dialogs.clear();
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("Most na Wiśle – po przeglądzie"));
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].Text.startsWith(QStringLiteral("Zapisano na tym urządzeniu")));
    EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiList));
    EXPECT_EQ(kopia->Stany().value(idA).Stan, TStanWysylki::Czeka);
    TToDo w;
    ASSERT_TRUE(dm->ToDoRead(idA, w));
    EXPECT_EQ(w.Temat, QStringLiteral("Most na Wiśle")) << "nothing reached the service yet";

    // A new card made offline waits under a provisional label.
    dialogs.clear();
    form->Obszar<TCardList>()->SpdbtnAdd->click();
    idle();
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("Przepust"));
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();
    const QList<int> ids = listedIds();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_TRUE(JestTymczasowy(ids.last()));
    EXPECT_EQ(EtykietaKarty(ids.last()), QStringLiteral("nowa 1"));

    // The service is back: the outbox delivers both, once, and nothing waits any more.
    nadawca->Wyslij();
    ASSERT_TRUE(waitFor([&] { return !nadawca->Pracuje() && kopia->LiczbaPozycji() == 0; }));
    idle();
    ASSERT_TRUE(dm->ToDoRead(idA, w));
    EXPECT_EQ(w.Temat, QStringLiteral("Most na Wiśle – po przeglądzie"));
    const QList<int> stored = storedIds();
    ASSERT_EQ(stored.size(), 3);
    TToDo nowa;
    ASSERT_TRUE(dm->ToDoRead(stored.last(), nowa));
    EXPECT_EQ(nowa.Temat, QStringLiteral("Przepust"));
    EXPECT_EQ(kopia->Rozwiaz(ids.last()), stored.last());
    EXPECT_TRUE(kopia->Stany().isEmpty());
    EXPECT_EQ(listedIds(), stored);
}

TEST_F(OfflineUiTest, AColleaguesChangeOfAQueuedCardIsShownBesideMineUntilIChoose)
{
    TToDo a;
    a.Temat = QStringLiteral("Most na Wiśle");
    const int idA = card(a);
    storeUser(user(7));
    settings(QStringLiteral("7"));
    ASSERT_NO_FATAL_FAILURE(startBezUslugi());
    sesja().Otworz(idA);
    idle();
    form->Obszar<TCardEditor>()->MemoTemat->setPlainText(QStringLiteral("Most – moja wersja"));
    form->Obszar<TCardEditor>()->SpdbtnSave->click();
    idle();

    // Meanwhile a colleague stores another version.
    TToDo ich;
    ASSERT_TRUE(dm->ToDoRead(idA, ich));
    ich.Id = idA;
    ich.Temat = QStringLiteral("Most – ich wersja");
    ASSERT_TRUE(dm->ToDoUpdate(ich));

    nadawca->Wyslij();
    ASSERT_TRUE(waitFor([&] { return !nadawca->Pracuje(); }));
    idle();
    EXPECT_EQ(kopia->Stany().value(idA).Stan, TStanWysylki::Konflikt);
    TToDo w;
    ASSERT_TRUE(dm->ToDoRead(idA, w));
    EXPECT_EQ(w.Temat, QStringLiteral("Most – ich wersja")) << "nothing overwritten";

    // Opening the card shows both versions; "Anuluj" keeps both, "Tak" keeps mine.
    dialogs.clear();
    dialogs.answer(TModalResult::Cancel);
    sesja().Otworz(idA);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString tekst = dialogs.shown[0].Text;
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("Konflikt")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Most – moja wersja")));
    EXPECT_TRUE(tekst.contains(QStringLiteral("Most – ich wersja")));
    EXPECT_EQ(kopia->Stany().value(idA).Stan, TStanWysylki::Konflikt);

    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    form->Cta(TStrona::TbiList)->trigger();
    idle();
    sesja().Otworz(idA);
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    nadawca->Wyslij();
    ASSERT_TRUE(waitFor([&] { return !nadawca->Pracuje() && kopia->LiczbaPozycji() == 0; }));
    ASSERT_TRUE(dm->ToDoRead(idA, w));
    EXPECT_EQ(w.Temat, QStringLiteral("Most – moja wersja"));
    EXPECT_TRUE(kopia->Stany().isEmpty());
}

}  // namespace
