/*
 * Udostepnianie turns a card, a description or a dictionary entry into labelled lines, each ended
 * by CR LF and framed by 55-dash separators. Multi-line text goes in comma form, and coordinates
 * appear both in degrees, minutes and seconds and as written. The text then becomes a windows-1250
 * file, a mailto address cut to MaksDlugoscMailto, or a UTF-8 file when characters would be lost,
 * while AdresMapy builds map links with the coordinate text encoded. karta() is one sound card
 * that the tests vary field by field, and linieTekstu checks and drops the final break before
 * splitting.
 */
#include "Ansi.h"
#include "MapAddress.h"
#include "PlatformError.h"
#include "ShareText.h"

#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Udostepnianie;

namespace {
// The separator line every text uses: 55 dashes.
const QString D = QString(55, QLatin1Char('-'));

// The coordinates are the same place as the photo tests', so the expected lines are 50°52'22.84" N
// and 20°37'40.44" E. The topic holds a line break so that it goes through comma form.
TKartaDoUdostepnienia karta()
{
    TKartaDoUdostepnienia k;
    k.Temat = QStringLiteral("Most na rzece\nstan dobry");
    k.Kiedy = QStringLiteral("05.03.2025");
    k.Czas = QStringLiteral("07:08:09");
    k.Jni = QStringLiteral("JNI 30010007");
    k.Rodzaj = QStringLiteral("most");
    k.Droga = QStringLiteral("DK7");
    k.Km = QStringLiteral("112+450");
    k.DrogaLok = QString();
    k.KmLok = QString();
    k.Miejsc = QStringLiteral("Jędrzejów");
    k.Inicjal = QStringLiteral("JK");
    k.Szerok = QStringLiteral("50,87301");
    k.Dlug = QStringLiteral("20,6279");
    return k;
}

// Splitting on CR LF leaves an empty piece after the final break. The text is checked to end in
// one, then that piece is removed.
QStringList linieTekstu(const QString& text)
{
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList l = text.split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}
}  // namespace

TEST(ShareText, CardTextLineByLine)
{
    const QStringList l = linieTekstu(TekstKarty(karta()));
    // Separator, quoted topic, separator, ten labelled fields (the empty location fields kept as
    // bare labels), the two DMS lines, the two texts as written with hemisphere letters, and a
    // closing separator: 18 lines.
    const QStringList expected{
        D,
        QStringLiteral("[Temat   ] \"Most na rzece\",\"stan dobry\""),
        D,
        QStringLiteral("[Data    ] 05.03.2025"),
        QStringLiteral("[Godzina ] 07:08:09"),
        QStringLiteral("[JNI     ] JNI 30010007"),
        QStringLiteral("[Rodzaj  ] most"),
        QStringLiteral("[Droga   ] DK7"),
        QStringLiteral("[Km      ] 112+450"),
        QStringLiteral("[DrogaLok] "),
        QStringLiteral("[KmLok   ] "),
        QStringLiteral("[Miejsc. ] Jędrzejów"),
        QStringLiteral("[Inicjały] JK"),
        QString::fromUtf16(u"[Szer.geogr] 50°52'22.84\" N"),
        QString::fromUtf16(u"[Dług.geogr] 20°37'40.44\" E"),
        QStringLiteral("[Szer.geogr] 50,87301 N"),
        QStringLiteral("[Dług.geogr] 20,6279 E"),
        D,
    };
    EXPECT_EQ(l, expected);
    EXPECT_EQ(D.size(), 55);
}

TEST(ShareText, CardCoordinatesDotZeroAndMissing)
{
    // A dot-written latitude reads as the comma one; the text line keeps it as written.
    TKartaDoUdostepnienia k = karta();
    k.Szerok = QStringLiteral("50.87301");
    QStringList l = linieTekstu(TekstKarty(k));
    // Index 13 is the DMS latitude and index 15 the latitude as written.
    EXPECT_EQ(l[13], QString::fromUtf16(u"[Szer.geogr] 50°52'22.84\" N"));
    EXPECT_EQ(l[15], QStringLiteral("[Szer.geogr] 50.87301 N"));

    k.Szerok = k.Dlug = QStringLiteral("0");
    l = linieTekstu(TekstKarty(k));
    // Zero prints as 0°0'0.00" with N and E, so a zero coordinate is shared like any other.
    EXPECT_EQ(l[13], QString::fromUtf16(u"[Szer.geogr] 0°0'0.00\" N"));
    EXPECT_EQ(l[14], QString::fromUtf16(u"[Dług.geogr] 0°0'0.00\" E"));

    // A card not saved yet: refused with a message saying why.
    k.Szerok = k.Dlug = QString();
    try {
        TekstKarty(k);
        FAIL() << "shared a card without coordinates";
    } catch (const TAppError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nie ma jeszcze współrzędnych")));
    }
    k.Szerok = QStringLiteral("50,5");
    k.Dlug = QStringLiteral("abc");
    // A readable latitude next to an unreadable longitude is refused as well.
    EXPECT_THROW(TekstKarty(k), TAppError);
}

TEST(ShareText, CommaForm)
{
    struct Case {
        QString field;
        QString form;
    };
    // Each line of a multi-line field becomes one comma-separated item. Per these cases, items
    // holding spaces, commas, quotes or tabs are quoted with inner quotes doubled, while bare
    // items such as jeden or a and b stay plain. Blank lines give empty items and a trailing break
    // adds none. An empty field stays empty, but a lone break gives a quoted empty item.
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("\n"), QStringLiteral("\"\"")},
        {QStringLiteral("jeden"), QStringLiteral("jeden")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a,,b")},
        {QStringLiteral("x,y\nz\"q\"\nw\tv"), QStringLiteral("\"x,y\",\"z\"\"q\"\"\",\"w\tv\"")},
        {QStringLiteral("Most na rzece\r\nstan dobry\r\n"), QStringLiteral("\"Most na rzece\",\"stan dobry\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostacPrzecinkowa(c.field), c.form) << c.field.toStdString();
}

TEST(ShareText, DescriptionIsThreeLines)
{
    // A description is one comma-form line labelled [Opis   ] between two separators.
    EXPECT_EQ(TekstOpisu(QStringLiteral("Zarysowania płyty.\nKapy do naprawy.")),
              D + QStringLiteral("\r\n[Opis   ] \"Zarysowania płyty.\",\"Kapy do naprawy.\"\r\n") + D +
                  QStringLiteral("\r\n"));
}

TEST(ShareText, DictionaryEntry)
{
    TZRMDoUdostepnienia z;
    z.Jni = QStringLiteral("JNI 1");
    z.Konstrukcja = QStringLiteral("płyta żelbetowa");
    z.Przeszkoda = QStringLiteral("rzeka\nNida");
    z.NazObiekt = QStringLiteral("most");
    // By index: 0 JNI, 7 bridge length, 10 separator, 11 construction in comma form, 17 and 18 the
    // obstacle split by its own break, 20 object name.
    QStringList l = linieTekstu(TekstZRM(z));
    // Without coordinates the text ends with the separator of line 21; the obstacle brings
    // its own line break, so that is 22 pieces here.
    ASSERT_EQ(l.size(), 22);
    EXPECT_EQ(l[0], QStringLiteral("[JNI     ] JNI 1"));
    EXPECT_EQ(l[7], QStringLiteral("[Most dług.] "));
    EXPECT_EQ(l[10], D);
    EXPECT_EQ(l[11], QStringLiteral("[Konstrukcja] \"płyta żelbetowa\""));
    EXPECT_EQ(l[15], QStringLiteral("[Światło poz.] "));
    EXPECT_EQ(l[17], QStringLiteral("[Przeszkoda  ] rzeka"));
    EXPECT_EQ(l[18], QStringLiteral("Nida"));
    EXPECT_EQ(l[20], QStringLiteral("[Nazwa obiekt] most"));
    EXPECT_EQ(l[21], D);

    // One coordinate alone is not enough for the coordinate lines.
    z.SzerGeogr = QStringLiteral("50,5");
    EXPECT_EQ(linieTekstu(TekstZRM(z)).size(), 22);

    // Both present: four coordinate lines and a closing separator. A dot-written text (another
    // device's) reads as well as a comma one.
    z.DlugGeogr = QStringLiteral("21.0");
    l = linieTekstu(TekstZRM(z));
    // The 22 pieces, plus the DMS pair, the as-written pair and a separator, give 27. 21.0 prints
    // as 21°0'0.00" and its as-written line keeps the dot.
    ASSERT_EQ(l.size(), 27);
    EXPECT_EQ(l[22], QString::fromUtf16(u"[Szer.geogr] 50°30'0.00\" N"));
    EXPECT_EQ(l[23], QString::fromUtf16(u"[Dług.geogr] 21°0'0.00\" E"));
    EXPECT_EQ(l[25], QStringLiteral("[Dług.geogr] 21.0 E"));
    EXPECT_EQ(l[26], D);

    // A hemisphere letter inside the text makes the number unreadable, so the whole entry is
    // refused.
    z.DlugGeogr = QStringLiteral("21 E");
    EXPECT_THROW(TekstZRM(z), TAppError);
}

TEST(ShareText, NumbersReadStrictly)
{
    // CzytajStopnie takes only a plain decimal with a comma or a dot, surrounding spaces allowed.
    // Empty, blank, inf, nan, hex, two separators and a semicolon all throw.
    for (const char* bad : {"", " ", "inf", "nan", "0x10", "1,2,3", "50;5"})
        EXPECT_THROW(CzytajStopnie(QString::fromLatin1(bad)), TAppError) << bad;
    EXPECT_DOUBLE_EQ(CzytajStopnie(QStringLiteral(" -20,5 ")), -20.5);
}

TEST(ShareText, FileIsWindows1250WithCrLf)
{
    const QString text = QStringLiteral("[Miejsc. ] Łódź\r\n[Przeszkoda  ] a\nb\r\n[x] 1 N\r\r\n");
    // TekstDoPliku turns a lone LF into CR LF and leaves CR LF and a lone CR untouched, then
    // encodes in windows-1250.
    EXPECT_EQ(TekstDoPliku(text), Ansi::encode(QStringLiteral("[Miejsc. ] Łódź\r\n[Przeszkoda  ] a\r\nb\r\n[x] 1 N\r\r\n")));
    EXPECT_EQ(TekstDoPliku(QStringLiteral("Łódź")), QByteArray("\xa3\xf3\x64\x9f"));
}

TEST(ShareText, MailtoCarriesTheWholeText)
{
    const QString text = QStringLiteral("[Temat   ] a&b=c #1?\r\nŁ");
    const TMailto m = AdresMailto(text);
    EXPECT_FALSE(m.Skrocony);
    // &, =, # and ? must be percent-encoded, so body is the only query parameter and decodes back
    // to the exact text, CR LF and Ł included.
    const QUrl url = QUrl::fromEncoded(m.Adres.toLatin1(), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.query(QUrl::FullyEncoded).section(QLatin1Char('='), 0, 0), QStringLiteral("body"));
    EXPECT_EQ(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).mid(5).toLatin1()), text);
}

TEST(ShareText, ALongMailBodyIsCutWithANote)
{
    // A 32,000-character description: the address stays within the limit, ends with the note,
    // and cuts no character (nor a pair of surrogate halves) in two.
    const struct {
        QString text;
        bool cut;
    } cases[] = {
        {QString(32000, QLatin1Char('x')), true},
        {QString(5000, QChar(0x0105)), true},
        {QString::fromUtf16(u"😀").repeated(3000), true},
        {(QStringLiteral("[Opis   ] wiersz tekstu\r\n")).repeated(200), true},
        {QString(300, QLatin1Char('y')), false},
    };
    for (const auto& c : cases) {
        const TMailto m = AdresMailto(c.text);
        EXPECT_EQ(m.Skrocony, c.cut);
        EXPECT_LE(m.Adres.size(), MaksDlugoscMailto);
        // The 13 characters before the body are cut off before decoding, and the address stays
        // within MaksDlugoscMailto whatever the text.
        const QString body = QUrl::fromPercentEncoding(m.Adres.mid(13).toLatin1());
        if (!c.cut) {
            EXPECT_EQ(body, c.text);
            continue;
        }
        EXPECT_TRUE(body.endsWith(QStringLiteral("\r\n") + NotatkaSkrocenia() + QStringLiteral("\r\n")));
        // The note has CR LF on each side, so 4 more characters are removed to leave the kept
        // part.
        const QString kept = body.left(body.size() - NotatkaSkrocenia().size() - 4);
        EXPECT_GT(kept.size(), 200);
        EXPECT_TRUE(c.text.startsWith(kept));
        // The cut falls between whole characters, never after a high surrogate half, and no break
        // sits right before the note's own CR LF.
        EXPECT_FALSE(kept.back().isHighSurrogate());
        EXPECT_FALSE(kept.endsWith(QLatin1Char('\n')));
    }
    EXPECT_TRUE(NotatkaSkrocenia().contains(QStringLiteral("skrócony")));
}

TEST(ShareText, LineBreaksInSingleLineFieldsCannotForgeLines)
{
    // Every field the line edits hold, with the breaks a paste brings.
    const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\u2028"),
                              QStringLiteral("\u2029"), QStringLiteral("\u0085"), QStringLiteral("\v")};
    QString TKartaDoUdostepnienia::*pola[] = {&TKartaDoUdostepnienia::Kiedy, &TKartaDoUdostepnienia::Czas,
                                             &TKartaDoUdostepnienia::Jni,   &TKartaDoUdostepnienia::Rodzaj,
                                             &TKartaDoUdostepnienia::Droga, &TKartaDoUdostepnienia::Km,
                                             &TKartaDoUdostepnienia::DrogaLok, &TKartaDoUdostepnienia::KmLok,
                                             &TKartaDoUdostepnienia::Miejsc, &TKartaDoUdostepnienia::Inicjal};
    // Each single-line field gets one of seven kinds of break followed by a forged coordinate
    // label. The card must still be 18 lines with no break inside any of them, and "[Szer.geogr] "
    // must appear three times: the two real latitude lines plus the forged text flattened into its
    // own field.
    for (const QString& br : breaks) {
        for (auto pole : pola) {
            TKartaDoUdostepnienia k = karta();
            k.*pole = QStringLiteral("x") + br + QStringLiteral("[Szer.geogr] 0 N");
            const QString t = TekstKarty(k);
            // 18 lines, each ended by exactly one CR LF and holding no other break.
            const QStringList l = linieTekstu(t);
            ASSERT_EQ(l.size(), 18);
            for (const QString& line : l)
                EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("[\r\n\v\\x{0085}\\x{2028}\\x{2029}]"))))
                    << line.toStdString();
            EXPECT_EQ(t.count(QStringLiteral("[Szer.geogr] ")), 3);
        }
    }
    // In the dictionary text a break turns into one space, so the CR LF in Jni and the LF in
    // Miejsc each join with a single space and the entry keeps its 21 lines.
    TZRMDoUdostepnienia z;
    z.Jni = QStringLiteral("J\r\n[Droga   ] fałsz");
    z.Miejsc = QStringLiteral("a\nb");
    const QStringList l = linieTekstu(TekstZRM(z));
    EXPECT_EQ(l[0], QStringLiteral("[JNI     ] J [Droga   ] fałsz"));
    EXPECT_EQ(l[5], QStringLiteral("[Miejsc. ] a b"));
    EXPECT_EQ(l.size(), 21);
}

TEST(ShareText, CoordinatesAreRangeCheckedAndSignsBecomeHemispheres)
{
    // A negative value gives S or W, with the sign dropped in both forms and surrounding spaces
    // trimmed. A plus sign stays in the as-written form, and ±90 and ±180 are inside the range. An
    // out-of-range value gets a parenthesised note instead of DMS, and its text with no letter.
    // Worked: 20,2 is 20° plus 0.2·60 = 12', so 20°12'0.00".
    const struct {
        const char16_t *szer, *dl;
        const char16_t *l1, *l2, *l3, *l4;
    } cases[] = {
        {u"50,87301", u"20,6279", u"50°52'22.84\" N", u"20°37'40.44\" E", u"50,87301 N", u"20,6279 E"},
        {u"-50,87301", u"-20,6279", u"50°52'22.84\" S", u"20°37'40.44\" W", u"50,87301 S", u"20,6279 W"},
        {u" -0,5", u"+179,5", u"0°30'0.00\" S", u"179°30'0.00\" E", u"0,5 S", u"+179,5 E"},
        {u"95,5", u"-200", u"(to nie jest współrzędna: 95,5 poza zakresem ±90°)",
         u"(to nie jest współrzędna: -200 poza zakresem ±180°)", u"95,5", u"-200"},
        {u"-90", u"180", u"90°0'0.00\" S", u"180°0'0.00\" E", u"90 S", u"180 E"},
        {u"20,2", u"0", u"20°12'0.00\" N", u"0°0'0.00\" E", u"20,2 N", u"0 E"},
    };
    for (const auto& c : cases) {
        const QStringList l = LinieWspolrzednych(QString::fromUtf16(c.szer), QString::fromUtf16(c.dl));
        const QStringList expected{QStringLiteral("[Szer.geogr] ") + QString::fromUtf16(c.l1),
                                   QStringLiteral("[Dług.geogr] ") + QString::fromUtf16(c.l2),
                                   QStringLiteral("[Szer.geogr] ") + QString::fromUtf16(c.l3),
                                   QStringLiteral("[Dług.geogr] ") + QString::fromUtf16(c.l4)};
        EXPECT_EQ(l, expected) << QString::fromUtf16(c.szer).toStdString();
    }
}

TEST(ShareText, ALossyWindows1250FileIsNoticedAndUtf8Offered)
{
    // ZnakiPozaWin1250 lists each character the code page can't hold once, in order of first
    // appearance, without spaces. An emoji is one entry though it is two UTF-16 units, and a real
    // '?' is not reported.
    const struct {
        const char16_t* text;
        QStringList lost;
    } cases[] = {
        {u"Łódź, żółć ĄĘŚ – „cytat” §", {}},
        {u"Мост через реку", QString::fromUtf16(u"Мостчерзку").split(QString(), Qt::SkipEmptyParts)},
        {u"橋 ok 橋", {QStringLiteral("橋")}},
        {u"most 😀?", {QString::fromUtf16(u"😀")}},
        {u"pytanie?", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZnakiPozaWin1250(QString::fromUtf16(c.text)), c.lost) << QString::fromUtf16(c.text).toStdString();

    // For Ukrainian text with an emoji, the data asks about UTF-8 and names a lost character. It
    // offers a UTF-8 file with a byte-order mark and CR LF breaks, and still keeps the
    // windows-1250 file and the mailto address.
    const QString text = QString::fromUtf16(u"[Miejsc. ] Київ 😀\r\n[Opis] a\nb\r\n");
    const TDaneUdostepnienia d = DaneUdostepnienia(text, QImage());
    EXPECT_TRUE(d.PytanieUtf8.contains(QStringLiteral("UTF-8")));
    EXPECT_TRUE(d.PytanieUtf8.contains(QStringLiteral("„и”")));
    EXPECT_EQ(d.PlikUtf8, QByteArray("\xEF\xBB\xBF") + QString::fromUtf16(u"[Miejsc. ] Київ 😀\r\n[Opis] a\r\nb\r\n").toUtf8());
    EXPECT_EQ(d.PlikAnsi, TekstDoPliku(text));
    EXPECT_EQ(d.AdresMailto, AdresMailto(text).Adres);
    // A text windows-1250 holds whole asks nothing.
    EXPECT_TRUE(DaneUdostepnienia(QStringLiteral("Łódź"), QImage()).PytanieUtf8.isEmpty());
    // An empty text gives no mailto address.
    EXPECT_TRUE(DaneUdostepnienia(QString(), QImage()).AdresMailto.isEmpty());
}

TEST(MapAddress, ThreeKindsFromCommaOrDotCoordinates)
{
    // Each map kind has its own path and parameters. Comma or dot input becomes a dot decimal, and
    // the pair is joined by an encoded comma followed by a space written as +.
    const QString host = QStringLiteral("https://maps.example");
    const QString lat = QStringLiteral("50,87301"), lon = QStringLiteral("20.6279");
    EXPECT_EQ(AdresMapy(host, TRodzajMapy::Mapa, lat, lon),
              QStringLiteral("https://maps.example/maps/search/?api=1&query=50.87301%2C+20.6279&hl=pl"));
    EXPECT_EQ(AdresMapy(host, TRodzajMapy::StreetView, lat, lon),
              QStringLiteral("https://maps.example/maps/@?api=1&map_action=pano&viewpoint=50.87301%2C+20.6279"));
    EXPECT_EQ(AdresMapy(host, TRodzajMapy::Satelita, lat, lon),
              QStringLiteral("https://maps.example/maps/@?api=1&map_action=map&center=50.87301%2C+20.6279&basemap=satellite"));
    EXPECT_EQ(AdresMapy(host, TRodzajMapy::Mapa, QStringLiteral("-0.5"), QStringLiteral("+1")),
              QStringLiteral("https://maps.example/maps/search/?api=1&query=-0.5%2C++1&hl=pl"));
}

TEST(MapAddress, HostileCoordinateTextCannotChangeThePage)
{
    // Letters and punctuation in the coordinate text are percent-encoded while digits and dots
    // stay, so &, #, ? and / can't add parameters, a fragment or path steps. The host, the path
    // and the two ampersands stay as built.
    const QString a = AdresMapy(QStringLiteral("https://maps.example"), TRodzajMapy::Mapa,
                                QStringLiteral("50&hl=en#x"), QStringLiteral(" 20?q=/../ł%"));
    EXPECT_EQ(a.toStdString(), "https://maps.example/maps/search/?api=1&query=50%26%68%6C%3D%65%6E%23%78%2C+%2020%3F%71%3D%2F..%2F%C5%82%25&hl=pl");
    const QUrl url(a, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), QStringLiteral("maps.example"));
    EXPECT_EQ(url.path(), QStringLiteral("/maps/search/"));
    EXPECT_TRUE(url.fragment().isEmpty());
    EXPECT_EQ(url.query(QUrl::FullyEncoded).count(QLatin1Char('&')), 2);
}
