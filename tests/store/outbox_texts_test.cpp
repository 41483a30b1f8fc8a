// What the screens say about waiting work: the question before an item is dropped names its card
// and what the device loses, for every kind of item; a state carries its reason.
#include "OutboxTexts.h"

#include <gtest/gtest.h>

// Every kind of item is checked with the same subject. That subject holds a CR LF pair, and the
// expected fragments show it reaching the question as one line, "Most na Wiśle".
TEST(OutboxTexts, DiscardQuestionNamesTheCardAndWhatIsLost)
{
    struct TPrzypadek {
        TRodzajWysylki rodzaj;
        int karta;
        QString blob;
        QStringList zawiera;
    };
    // An id two past kPierwszyTymczasowyId is a temporary card, shown as "nowa 2" instead of a
    // number in the new-card and attachment cases.
    const int nowa = kPierwszyTymczasowyId + 2;
    const QList<TPrzypadek> przypadki{
        {TRodzajWysylki::NowaKarta, nowa, {}, {"Nowa karta nowa 2 – Most na Wiśle", "przepadną", "załączniki"}},
        {TRodzajWysylki::ZmianaKarty, 12, {}, {"Zmiany karty 12 – Most na Wiśle", "nie trafią do chmury"}},
        {TRodzajWysylki::UsuniecieKarty, 12, {}, {"Usunięcie karty 12", "Karta zostanie w chmurze"}},
        {TRodzajWysylki::Plik, nowa, "F_1.jpg", {"Załącznik F_1.jpg karty nowa 2", "plik nie trafi do chmury"}},
        {TRodzajWysylki::Zaslepienie, 12, "F_1.jpg", {"załącznika F_1.jpg karty 12", "Załącznik zostanie w chmurze"}},
    };
    for (const TPrzypadek& p : przypadki) {
        TPozycjaWysylki poz;
        poz.Rodzaj = p.rodzaj;
        poz.Karta = p.karta;
        poz.Blob = p.blob;
        poz.Dane.Temat = QStringLiteral("Most\r\nna Wiśle");
        const QString pytanie = PytanieOdrzucenia(poz);
        // The whole question is attached to any failure below, so a missing fragment can be read
        // against the text actually built.
        SCOPED_TRACE(pytanie.toStdString());
        EXPECT_TRUE(pytanie.contains(QStringLiteral("Czy na pewno")));
        for (const QString& s : p.zawiera)
            EXPECT_TRUE(pytanie.contains(s)) << s.toStdString();
    }
}

TEST(OutboxTexts, StatesCarryTheirReasonAndCardsTheirListLabel)
{
    // Temporary ids print as "nowa" followed by their offset from kPierwszyTymczasowyId (3 here);
    // stored ids print as plain numbers.
    EXPECT_EQ(NumerKarty(kPierwszyTymczasowyId + 3), QStringLiteral("nowa 3"));
    EXPECT_EQ(NumerKarty(12), QStringLiteral("12"));
    EXPECT_EQ(PodpowiedzKarty(12, {TStanWysylki::Czeka, {}}), QStringLiteral("Karta 12: czeka na wysłanie"));
    // The reason is trimmed before it is appended: " brak miejsca " ends as "brak miejsca".
    EXPECT_EQ(PodpowiedzKarty(kPierwszyTymczasowyId + 1, {TStanWysylki::Blad, QStringLiteral(" brak miejsca ")}),
              QStringLiteral("Karta nowa 1: nie wysłana – błąd: brak miejsca"));
    // File names are trimmed as well, and a sent state carries no reason.
    EXPECT_EQ(PodpowiedzPliku(QStringLiteral(" F_1.jpg"), {TStanWysylki::Wyslana, {}}),
              QStringLiteral("Plik F_1.jpg: wysłana"));
}
