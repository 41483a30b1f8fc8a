// The device's copy on its own (no service): a full disk while queueing loses nothing already
// queued and leaves no half item, and the copy keeps the device's changes over a newer list.
#include "DiskFull.h"
#include "LocalCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes a card with only Id and Temat set.
TToDo karta(int id, const QString& temat)
{
    TToDo k;
    k.Id = id;
    k.Temat = temat;
    return k;
}

TEST(LocalCopyTest, AFullDiskWhileQueueingRefusesTheNewItemAndKeepsEveryQueuedOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TKopiaLokalna kopia(dir.path() + QStringLiteral("/kopia.sqlite"));
    // Stores one card with version W/"1", then queues a change to it. That queued change is what
    // the full disk must leave intact.
    kopia.ZapiszListe({karta(1, QStringLiteral("Most"))}, {{1, {QStringLiteral("W/\"1\""), {}}}});
    kopia.DodajZmiane(karta(1, QStringLiteral("Most po przeglądzie")), QStringLiteral("W/\"1\""));
    const QString zdjecie = dir.path() + QStringLiteral("/zdjecie.jpg");
    {
        QFile f(zdjecie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes a 3 MiB photo before any limit applies, so copying it later goes past the 1 MiB
        // limit.
        f.write(QByteArray(3 << 20, 'x'));
    }
    {
        // Writes past 1 MiB fail as on a full disk.
        TestSupport::TFileSizeLimit limit(1 << 20);
        // A file by path, a file from bytes and a new card with a 2 MiB subject each need more
        // than 1 MiB of writes, so each must throw.
        EXPECT_THROW(kopia.DodajPlik(1, QStringLiteral("AA1.jpg"), zdjecie), std::exception);
        EXPECT_THROW(kopia.DodajPlikDane(1, QStringLiteral("AA2.jpg"), QByteArray(2 << 20, 'y')), std::exception);
        EXPECT_THROW(kopia.DodajNowa(karta(0, QString(2 << 20, QLatin1Char('z')))), std::exception);
    }
    const QList<TPozycjaWysylki> p = kopia.Pozycje();
    ASSERT_EQ(p.size(), 1) << "only the change queued before";
    EXPECT_EQ(p[0].Dane.Temat, QStringLiteral("Most po przeglądzie"));
    EXPECT_EQ(p[0].ETag, QStringLiteral("W/\"1\""));
    // Lista still shows one card, so the failed DodajNowa left no card behind.
    EXPECT_EQ(kopia.Lista().size(), 1) << "no half-made new card";
    // After orphans are removed, the files folder must be empty, hidden files included, so no
    // partial copy of the photo remains.
    kopia.UsunSieroty();
    EXPECT_TRUE(QDir(kopia.FolderPlikow()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "no partial copy of the photo";
    // The copy still takes items once there is room again.
    kopia.DodajPlik(1, QStringLiteral("AA1.jpg"), zdjecie);
    // Once the limit's scope has ended, the same photo is taken. The earlier change plus this file
    // make two items.
    EXPECT_EQ(kopia.LiczbaPozycji(), 2);
}

TEST(LocalCopyTest, ANewerListKeepsTheDevicesWaitingChangesAndDropsCardsGoneElsewhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TKopiaLokalna kopia(dir.path() + QStringLiteral("/kopia.sqlite"));
    // Three cards, stored without versions.
    kopia.ZapiszListe({karta(1, QStringLiteral("a")), karta(2, QStringLiteral("b")), karta(3, QStringLiteral("c"))},
                      {});
    kopia.DodajZmiane(karta(2, QStringLiteral("b – moja")), QStringLiteral("W/\"2\""));
    // The new card gets its id from the copy. Its label is "nowa 1" as the first new card.
    const int nowa = kopia.DodajNowa(karta(0, QStringLiteral("nowa")));
    // The service's list now: card 1 changed elsewhere, card 2 changed elsewhere too, card 3 gone.
    kopia.ZapiszListe({karta(1, QStringLiteral("a – ich")), karta(2, QStringLiteral("b – ich"))}, {});
    const TToDoList l = kopia.Lista();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].Temat, QStringLiteral("a – ich"));
    EXPECT_EQ(l[1].Temat, QStringLiteral("b – moja")) << "the waiting change is not overwritten";
    EXPECT_EQ(l[2].Id, nowa);
    EXPECT_EQ(EtykietaKarty(nowa), QStringLiteral("nowa 1"));
    // Only card 2 has a waiting state. Card 1 has none.
    EXPECT_EQ(kopia.Stany().value(2).Stan, TStanWysylki::Czeka);
    EXPECT_FALSE(kopia.Stany().contains(1));
}

TEST(LocalCopyTest, DroppingTheWaitingChangesBringsBackTheServicesCard)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TKopiaLokalna kopia(dir.path() + QStringLiteral("/kopia.sqlite"));
    kopia.ZapiszListe({karta(1, QStringLiteral("Most")), karta(2, QStringLiteral("Wiadukt"))},
                      {{1, {QStringLiteral("W/\"1\""), {}}}, {2, {QStringLiteral("W/\"2\""), {}}}});
    kopia.DodajZmiane(karta(1, QStringLiteral("Most – moja")), QStringLiteral("W/\"1\""));
    kopia.DodajZmiane(karta(1, QStringLiteral("Most – moja 2")), QStringLiteral("W/\"1\""));
    // Two changes to card 1 and a deletion of card 2 are now queued. The card being deleted is
    // hidden from the list.
    kopia.DodajUsuniecie(2, QStringLiteral("W/\"2\""));
    ASSERT_EQ(kopia.Lista().size(), 1) << "the card being deleted is not shown";
    for (const TPozycjaWysylki& p : kopia.Pozycje())
        kopia.Odrzuc(p.Nr);
    const TToDoList l = kopia.Lista();
    ASSERT_EQ(l.size(), 2) << "offline, both cards stay in the list";
    EXPECT_EQ(l[0].Temat, QStringLiteral("Most"));
    EXPECT_EQ(l[1].Temat, QStringLiteral("Wiadukt"));
    EXPECT_EQ(kopia.Karta(1)->Wersja.ETag, QStringLiteral("W/\"1\""));
    EXPECT_TRUE(kopia.Stany().isEmpty());
}

}  // namespace
