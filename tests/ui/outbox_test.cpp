// What waits to be sent, as the window shows it: each list row's mark and tooltip, the label of a
// card made on this device, the count on the list page, the attachment slots' marks, and the
// outbox page's "Odrzuć" (asks first, drops only on Tak) and "Wyślij teraz" (the sender runs),
// over a device copy in the test's folder and a sender whose service is a closed loopback port.
#include "OfflineData.h"
#include "Outbox.h"
#include "OutboxPage.h"
#include "SendMarks.h"
#include "ui_fixture.h"

#include <QListWidget>

namespace {

class OutboxUiTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        kopia = std::make_unique<TKopiaLokalna>(work.path() + QStringLiteral("/kopia/kopia.db"));
        daneZKopia = std::make_unique<TDaneZKopia>(*dm, *kopia);
        TStorageConnection brak = conn;
        const QString nikt = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(TestSupport::ClosedPort());
        brak.TableEndpoint = nikt;
        brak.BlobEndpoint = nikt;
        nadawca = std::make_unique<TNadawca>(*kopia, std::make_unique<TDMToDo>(brak), TKlientZalacznikow{brak, 5, {}});
        daneOkna = daneZKopia.get();
        bezSieci = {kopia.get(), daneZKopia.get(), nadawca.get()};
    }

    void TearDown() override
    {
        form.reset();
        nadawca.reset();
        daneZKopia.reset();
        kopia.reset();
        UiTest::TearDown();
    }

    TToDo karta(const QString& temat)
    {
        TToDo k;
        k.Temat = temat;
        k.Id = card(k);
        return k;
    }
    qint64 ostatniaPozycja() const { return kopia->Pozycje().last().Nr; }

    // The device read the list and the user's record while it had a connection, then queued,
    // offline: a new card, a change of each of three cards (one refused, one in conflict) and a
    // photo of a fourth.
    void zakolejkuj()
    {
        wyslana = karta(QStringLiteral("Przepust")).Id;
        TToDo zFotem;
        zFotem.Temat = QStringLiteral("Most na Wiśle");
        zFotem.Foto1 = QStringLiteral("F_czeka.jpg");
        zFotem.Foto2 = QStringLiteral("F_jest.jpg");
        zFotem.Id = card(zFotem);
        foto = zFotem.Id;
        TToDo w = karta(QStringLiteral("Wiadukt"));
        TToDo k = karta(QStringLiteral("Kładka"));
        TToDo e = karta(QStringLiteral("Estakada"));
        TToDoList lista;
        dm->ToDoList(&lista);
        kopia->ZapiszListe(lista, dm->WersjeListy());
        // The user's record from that run: the start-up's permission read may find the window
        // offline already (the sender's first round, to a closed port, says so).
        kopia->ZapiszUpra(user(7));

        w.Km = QStringLiteral("12,5");
        kopia->DodajZmiane(w, QStringLiteral("W/\"1\""));
        czeka = w.Id;
        k.Km = QStringLiteral("3");
        kopia->DodajZmiane(k, QStringLiteral("W/\"2\""));
        kopia->Odmowa(ostatniaPozycja(), QStringLiteral("usługa nie przyjęła zapisu"));
        blad = k.Id;
        e.Km = QStringLiteral("7");
        kopia->DodajZmiane(e, QStringLiteral("W/\"3\""));
        TToDo ich = e;
        ich.Km = QStringLiteral("8");
        kopia->Konflikt(ostatniaPozycja(), ich, {QStringLiteral("W/\"4\""), {}});
        konflikt = e.Id;
        TToDo n;
        n.Temat = QStringLiteral("Most nowy");
        nowa = kopia->DodajNowa(n);
        kopia->DodajPlikDane(foto, QStringLiteral("F_czeka.jpg"), QByteArray("jpeg"));
    }

    TCardList* lista() const { return form->Obszar<TCardList>(); }
    TOutboxPage* strona() const { return form->Obszar<TOutboxPage>(); }
    QModelIndex wiersz(int id) const { return lista()->Model->index(lista()->WierszKarty(id), 0); }

    void naStroneWysylki()
    {
        lista()->SpdbtnWysylka->click();
        idle();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiWysylka));
    }
    void wybierz(TRodzajWysylki rodzaj)
    {
        QListWidget* l = strona()->LstvwWysylka;
        for (int i = 0; i < strona()->Pozycje().size(); ++i)
            if (strona()->Pozycje()[i].Rodzaj == rodzaj)
                l->setCurrentRow(i);
        ASSERT_TRUE(strona()->WybranaPozycja() && strona()->WybranaPozycja()->Rodzaj == rodzaj);
    }

    std::unique_ptr<TKopiaLokalna> kopia;
    std::unique_ptr<TDaneZKopia> daneZKopia;
    std::unique_ptr<TNadawca> nadawca;
    int wyslana = 0, foto = 0, czeka = 0, blad = 0, konflikt = 0, nowa = 0;
};

TEST_F(OutboxUiTest, EachRowShowsWhereItsCardStandsWithTheReason)
{
    zakolejkuj();
    startSignedIn();
    ASSERT_TRUE(lista()->PasekWysylki->isVisible());
    // The start-up's round found no service: the window works offline and says so until the
    // link is back (here a round at once finds it away again).
    EXPECT_TRUE(lista()->LblBezSieci->isVisible());
    form->Shell().UstawBezSieci(false);
    EXPECT_FALSE(lista()->LblBezSieci->isVisible());
    idle();
    EXPECT_TRUE(lista()->LblBezSieci->isVisible());

    struct TPrzypadek {
        int id;
        TStanWysylki stan;
        QString podpowiedz;
    };
    const QList<TPrzypadek> przypadki{
        {wyslana, TStanWysylki::Wyslana, QStringLiteral("Karta %1: wysłana").arg(wyslana)},
        {foto, TStanWysylki::Czeka, QStringLiteral("Karta %1: czeka na wysłanie").arg(foto)},
        {czeka, TStanWysylki::Czeka, QStringLiteral("Karta %1: czeka na wysłanie").arg(czeka)},
        {blad, TStanWysylki::Blad,
         QStringLiteral("Karta %1: nie wysłana – błąd: usługa nie przyjęła zapisu").arg(blad)},
        {konflikt, TStanWysylki::Konflikt, QStringLiteral("Karta %1: konflikt").arg(konflikt)},
        {nowa, TStanWysylki::Czeka, QStringLiteral("Karta nowa 1: czeka na wysłanie")},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.id);
        const QModelIndex i = wiersz(p.id);
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(i.data(TCardListModel::StanRole).toInt(), static_cast<int>(p.stan));
        const QString podpowiedz = i.data(Qt::ToolTipRole).toString();
        EXPECT_TRUE(podpowiedz.startsWith(p.podpowiedz)) << podpowiedz.toStdString();
    }
    // A card made here goes by its provisional label; the others by their Ids.
    EXPECT_EQ(wiersz(nowa).data(TCardListModel::EtykietaRole).toString(), QStringLiteral("nowa 1"));
    EXPECT_EQ(wiersz(czeka).data(TCardListModel::EtykietaRole).toString(), QString::number(czeka));
    EXPECT_EQ(ZnakiWysylki::SlowoKonfliktu(), QStringLiteral("konflikt"));
    EXPECT_EQ(lista()->SpdbtnWysylka->text(), QStringLiteral("Do wysłania: 5"));
    EXPECT_TRUE(lista()->SpdbtnWysylka->toolTip().contains(QStringLiteral("2"))) << "a refusal and a conflict";

    // The sender's news reaches the rows without a list read.
    kopia->Odmowa(kopia->Pozycje().first().Nr, QStringLiteral("usługa nie przyjęła zapisu"));
    Q_EMIT form->Shell().StanWysylki();
    idle();
    EXPECT_EQ(wiersz(czeka).data(TCardListModel::StanRole).toInt(), static_cast<int>(TStanWysylki::Blad));
}

TEST_F(OutboxUiTest, SlotsShowWhetherTheirFilesAreSentOrWaiting)
{
    zakolejkuj();
    startSignedIn();
    lista()->LstvwToDosItemClick(foto);
    idle();
    ASSERT_EQ(sesja().Id(), foto);
    auto* z = form->Obszar<TAttachmentPages>();
    z->GoToFotoZEdycjiClick();
    idle();
    ASSERT_TRUE(z->ZnakSlotu[0]->isVisible());
    EXPECT_EQ(z->ZnakSlotu[0]->toolTip(), QStringLiteral("Plik F_czeka.jpg: czeka na wysłanie"));
    EXPECT_FALSE(z->ZnakSlotu[0]->pixmap().isNull());
    EXPECT_EQ(z->ZnakSlotu[1]->toolTip(), QStringLiteral("Plik F_jest.jpg: wysłana"));
    EXPECT_TRUE(z->ZnakSlotu[2]->toolTip().isEmpty());
    EXPECT_TRUE(z->ZnakSlotu[2]->pixmap().isNull());
}

TEST_F(OutboxUiTest, DiscardAsksWhatIsLostAndDropsOnlyOnTak)
{
    zakolejkuj();
    startSignedIn();
    naStroneWysylki();
    ASSERT_EQ(strona()->LstvwWysylka->count(), 5);
    EXPECT_TRUE(strona()->LstvwWysylka->item(0)->text().contains(QStringLiteral("czeka na wysłanie")));

    wybierz(TRodzajWysylki::NowaKarta);
    dialogs.answer(TModalResult::No);
    strona()->SpdbtnOdrzuc->click();
    idle();
    ASSERT_EQ(dialogs.texts(TShownDialog::Question).size(), 1);
    const QString pytanie = dialogs.texts(TShownDialog::Question).first();
    EXPECT_TRUE(pytanie.contains(QStringLiteral("nowa 1 – Most nowy"))) << pytanie.toStdString();
    EXPECT_TRUE(pytanie.contains(QStringLiteral("znikną z tego urządzenia"))) << pytanie.toStdString();
    EXPECT_EQ(kopia->LiczbaPozycji(), 5);
    EXPECT_TRUE(listedIds().contains(nowa));

    dialogs.answer(TModalResult::Yes);
    strona()->SpdbtnOdrzuc->click();
    idle();
    EXPECT_EQ(kopia->LiczbaPozycji(), 4);
    for (const TPozycjaWysylki& p : kopia->Pozycje())
        EXPECT_NE(p.Rodzaj, TRodzajWysylki::NowaKarta);
    EXPECT_FALSE(listedIds().contains(nowa));
    EXPECT_EQ(strona()->LstvwWysylka->count(), 4);
    EXPECT_EQ(lista()->SpdbtnWysylka->text(), QStringLiteral("Do wysłania: 4"));

    // Everything dropped: the page says so.
    while (strona()->LstvwWysylka->count() > 0) {
        const int przed = strona()->LstvwWysylka->count();
        strona()->LstvwWysylka->setCurrentRow(0);
        dialogs.answer(TModalResult::Yes);
        strona()->SpdbtnOdrzuc->click();
        idle();
        ASSERT_EQ(strona()->LstvwWysylka->count(), przed - 1);
    }
    EXPECT_TRUE(strona()->LblStanWysylki->isVisible());
    EXPECT_EQ(strona()->LblStanWysylki->text(), QStringLiteral("Wszystko wysłane."));
    EXPECT_FALSE(strona()->LstvwWysylka->isVisible());
    EXPECT_EQ(lista()->SpdbtnWysylka->text(), QStringLiteral("Wszystko wysłane"));
    EXPECT_EQ(dialogs.unscripted(), 0);
}

TEST_F(OutboxUiTest, SendNowRetriesRefusedItemsThroughTheSender)
{
    zakolejkuj();
    startSignedIn();
    naStroneWysylki();
    strona()->SpdbtnWyslijTeraz->click();
    idle();
    // The refused change waits again; the first item, its attempts counted afresh, was tried
    // and found no service.
    const QList<TPozycjaWysylki> p = kopia->Pozycje();
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[0].Karta, czeka);
    EXPECT_EQ(p[0].Proby, 1);
    EXPECT_EQ(p[1].Stan, TStanWysylki::Czeka);
    EXPECT_TRUE(strona()->LstvwWysylka->item(0)->text().contains(QStringLiteral("próby: 1")));
    EXPECT_TRUE(strona()->LblStanWysylki->text().startsWith(QStringLiteral("Praca bez połączenia")));
    EXPECT_EQ(wiersz(blad).data(TCardListModel::StanRole).toInt(), static_cast<int>(TStanWysylki::Czeka));
}

// Without a device copy the list carries no marks and no outbox button.
TEST_F(UiTest, NoCopyNoMarks)
{
    TToDo k;
    k.Temat = QStringLiteral("Most");
    const int id = card(k);
    startSignedIn();
    TCardList* l = form->Obszar<TCardList>();
    EXPECT_FALSE(l->PasekWysylki->isVisibleTo(l->TbiList));
    const QModelIndex i = l->Model->index(l->WierszKarty(id), 0);
    ASSERT_TRUE(i.isValid());
    EXPECT_EQ(i.data(TCardListModel::StanRole).toInt(), -1);
    EXPECT_FALSE(i.data(Qt::ToolTipRole).isValid());
}

}  // namespace
