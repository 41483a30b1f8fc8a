/*
 * Produces fixed demo content: the road list, lines of the bridge dictionary text, the demo cards,
 * a version file, an instructions PDF and two attachments. All random-looking values come from Lcg
 * with a constant seed, so every run gives the same bytes. ZrmLines calls Cards and places one
 * dictionary entry next to each demo card, matching its JNI number and lying just off its
 * coordinates. The PDFs are assembled by hand with a correct cross-reference table. The photo is
 * drawn with shapes and carries a position near the first card.
 */
#include "DemoData.h"

#include "PickedFile.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace DemoData {

namespace {
// A small linear congruential generator: the same data on every run and machine.
class Lcg {
public:
    // The seed fixes the whole sequence. Two generators with the same seed draw the same values.
    explicit Lcg(quint32 seed) : FState(seed) {}
    int below(int n)
    {
        // Unsigned arithmetic wraps modulo 2^32, so the state never overflows into undefined
        // behaviour.
        FState = FState * 1664525u + 1013904223u;
        // The low 8 bits are dropped because the low bits of a power-of-two-modulus LCG repeat
        // with short periods. The result lies in [0, n), and n must be positive.
        return static_cast<int>((FState >> 8) % static_cast<quint32>(n));
    }
    template <class T>
    const T& pick(const QList<T>& list) { return list[below(static_cast<int>(list.size()))]; }

private:
    quint32 FState;
};

const QStringList kRoads{QStringLiteral("DK7"),    QStringLiteral("DK73"),   QStringLiteral("DK74"),
                         QStringLiteral("DK78"),   QStringLiteral("DK79"),   QStringLiteral("S7"),
                         QStringLiteral("DW 728"), QStringLiteral("DW 761"), QStringLiteral("DW 766")};

const QStringList kPlaces{
    QStringLiteral("Kielce"),       QStringLiteral("Jędrzejów"),   QStringLiteral("Chęciny"),
    QStringLiteral("Busko-Zdrój"),  QStringLiteral("Sandomierz"),  QStringLiteral("Ostrowiec Świętokrzyski"),
    QStringLiteral("Skarżysko-Kamienna"), QStringLiteral("Końskie"), QStringLiteral("Pińczów"),
    QStringLiteral("Staszów"),      QStringLiteral("Włoszczowa"),  QStringLiteral("Opatów"),
    QStringLiteral("Miechów"),      QStringLiteral("Małogoszcz"),  QStringLiteral("Łopuszno"),
    QStringLiteral("Daleszyce"),    QStringLiteral("Bodzentyn"),   QStringLiteral("Nowa Słupia"),
    QStringLiteral("Połaniec"),     QStringLiteral("Morawica"),    QStringLiteral("Sobków"),
    QStringLiteral("Łagów"),        QStringLiteral("Suchedniów"),  QStringLiteral("Zagnańsk")};

const QStringList kKinds{QStringLiteral("most"), QStringLiteral("wiadukt"), QStringLiteral("przepust"),
                         QStringLiteral("kładka dla pieszych"), QStringLiteral("estakada")};

const QStringList kStructures{QStringLiteral("płytowa żelbetowa"), QStringLiteral("belkowa sprężona"),
                              QStringLiteral("łukowa stalowa"), QStringLiteral("ramowa żelbetowa"),
                              QStringLiteral("skrzynkowa sprężona"), QStringLiteral("belkowa zespolona")};

const QStringList kMaterials{QStringLiteral("żelbet"), QStringLiteral("beton sprężony"), QStringLiteral("stal"),
                             QStringLiteral("kamień"), QStringLiteral("stal + żelbet")};

const QStringList kObstacles{
    QStringLiteral("rzeka Nida"),      QStringLiteral("rzeka Czarna Nida"), QStringLiteral("potok Silnica"),
    QStringLiteral("rzeka Kamienna"),  QStringLiteral("linia kolejowa nr 8"), QStringLiteral("droga ekspresowa S7"),
    QStringLiteral("rów melioracyjny"), QStringLiteral("rzeka Wisła"),     QStringLiteral("rzeka Łososina"),
    QStringLiteral("potok Lubrzanka"), QStringLiteral("rzeka Koprzywianka"), QStringLiteral("rzeka Świślina")};

// Formats with a comma as the decimal separator. For example, decimal(12.5, 1) gives "12,5".
QString decimal(double v, int places) { return QString::number(v, 'f', places).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Gives a road chainage "km+m" with metres padded to three digits. Draws of 12 and 7 give
// "12+007".
QString km(Lcg& r) { return QStringLiteral("%1+%2").arg(r.below(180)).arg(r.below(1000), 3, 10, QLatin1Char('0')); }
}  // namespace

QStringList Drogi() { return kRoads; }

QStringList ZrmLines(int count)
{
    // The constant seed makes the dictionary the same on every run. Changing it moves every entry
    // away from the demo cards.
    Lcg r(20240611u);
    // The demo cards' bridges are in the dictionary where the cards stand (a few tens of metres
    // off), except the first card's, which lies 1,2 km away to show the distance warning.
    const QList<TToDo> karty = Cards();
    QStringList lines;
    lines.reserve(count);
    // Entry i gets JNI 30010000 + i*7 plus a draw below 7, so numbers rise with i and never
    // collide. For i=2 they span 30010014–30010020.
    for (int i = 0; i < count; ++i) {
        const QString kind = r.pick(kKinds);
        const QString place = r.pick(kPlaces);
        const bool local = r.below(3) == 0;
        // The braced list evaluates its elements left to right, so the draw order, and with it
        // every later entry, is fixed.
        QStringList f{
            QStringLiteral("JNI %1").arg(30010000 + i * 7 + r.below(7)),  // 1 Jni
            r.pick(kRoads),                                                // 2 Droga
            km(r),                                                         // 3 Km
            local ? QStringLiteral("%1").arg(360000 + r.below(9999)) + QStringLiteral("T") : QString(),  // 4 DrogaLok
            local ? km(r) : QString(),                                     // 5 KmLok
            kind,                                                          // 6 Rodzaj
            place,                                                         // 7 Miejsc
            decimal(5 + r.below(2500) / 10.0, 1),                          // 8 MostDlug
            decimal(4 + r.below(200) / 10.0, 1),                           // 9 MostSzer
            QString::number(1930 + r.below(94)),                           // 10 RokBud
            r.pick(kStructures),                                           // 11 Konstrukcja
            r.pick(kMaterials),                                            // 12 Material
            QString::number(1 + r.below(5)),                               // 13 Otwory
            decimal(3 + r.below(400) / 10.0, 1),                           // 14 SwiatloPoz
            decimal(2 + r.below(80) / 10.0, 1),                            // 15 SwiatloPio
            r.pick(kObstacles),                                            // 16 Przeszkoda
            kind == QStringLiteral("przepust") ? QString() : QStringLiteral("%1 w m. %2").arg(kind, place),  // 17
            decimal(50.30 + r.below(70000) / 100000.0, 5),                 // 18 SzerGeogr
            decimal(19.90 + r.below(160000) / 100000.0, 5),                // 19 DlugGeogr
        };
        // Drawn above as for every entry, so the rest of the dictionary stays as it was.
        const qsizetype k = i - 1;
        // Entries 1 to 12 are tied to cards 0 to 11. For i=1 the JNI becomes 30010007, the first
        // card's number.
        if (k >= 0 && k < karty.size()) {
            // The random offset is replaced by the bare i*7, which gives exactly the card's JNI.
            f[0] = QStringLiteral("JNI %1").arg(30010000 + i * 7);
            const double szer = QString(karty[k].Szerok).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            const double dl = QString(karty[k].Dlug).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            // Index 17 is field 18, the latitude. An offset of 0.01079° is about 1.2 km north,
            // while 0.00027° is about 30 m.
            f[17] = decimal(szer + (k == 0 ? 0.01079 : 0.00027), 5);
            // Index 18 is field 19, the longitude. An offset of 0.00031° is a few tens of metres
            // at this latitude.
            f[18] = decimal(dl + 0.00031, 5);
        }
        // The fields are joined with ';' into one line of the dictionary text.
        lines.append(f.join(QLatin1Char(';')));
    }
    return lines;
}

QList<TToDo> Cards()
{
    struct Demo {
        const char16_t* temat;
        const char16_t* jni;
        const char16_t* rodzaj;
        const char16_t* droga;
        const char16_t* km;
        const char16_t* miejsc;
        const char16_t* szer;
        const char16_t* dlug;
        const char16_t* opis;
    };
    // Each row fills only these nine fields; the others keep the defaults of TToDo. The first
    // description holds a CRLF line break.
    static const Demo demo[] = {
        {u"Przegląd podstawowy mostu na Nidzie", u"JNI 30010007", u"most", u"DK7", u"112+450", u"Jędrzejów",
         u"50,64521", u"20,30412", u"Zarysowania podłużne płyty pomostu.\r\nKapy chodnikowe do naprawy."},
        {u"Wiadukt nad linią kolejową – zawilgocenia", u"JNI 30010014", u"wiadukt", u"DK73", u"8+120", u"Kielce",
         u"50,86012", u"20,65230", u"Zawilgocenia przyczółka od strony Kielc, wykwity na ciosach."},
        {u"Przepust pod drogą – zamulenie wlotu", u"JNI 30010021", u"przepust", u"DW 766", u"14+900", u"Morawica",
         u"50,74501", u"20,62277", u"Wlot zamulony w ok. 40%. Zalecane oczyszczenie przed wiosną."},
        {u"Kładka dla pieszych – balustrady", u"JNI 30010028", u"kładka dla pieszych", u"S7", u"45+300", u"Chęciny",
         u"50,79844", u"20,46191", u"Korozja słupków balustrady, ubytki powłoki malarskiej."},
        {u"Most na rzece Kamiennej – łożyska", u"JNI 30010035", u"most", u"DK74", u"160+020", u"Ostrowiec Świętokrzyski",
         u"50,93002", u"21,38519", u"Łożyska wymagają oczyszczenia i konserwacji."},
        {u"Estakada – dylatacje", u"JNI 30010042", u"estakada", u"S7", u"52+700", u"Kielce",
         u"50,83211", u"20,60988", u"Uszkodzone uszczelnienia dylatacji nad podporą nr 3."},
        {u"Most w Pińczowie – nawierzchnia", u"JNI 30010049", u"most", u"DK78", u"87+640", u"Pińczów",
         u"50,52054", u"20,52711", u"Koleiny i spękania nawierzchni na dojazdach."},
        {u"Przegląd rozszerzony – Busko-Zdrój", u"JNI 30010056", u"most", u"DK73", u"62+310", u"Busko-Zdrój",
         u"50,47016", u"20,71953", u"Stan ogólny dobry. Drobne ubytki betonu gzymsów."},
        {u"Wiadukt w Skarżysku – odwodnienie", u"JNI 30010063", u"wiadukt", u"DK7", u"171+880", u"Skarżysko-Kamienna",
         u"51,11833", u"20,87066", u"Niedrożne wpusty odwodnienia, zacieki na spodzie płyty."},
        {u"Most w Sandomierzu – skarpy", u"JNI 30010070", u"most", u"DK79", u"132+050", u"Sandomierz",
         u"50,68022", u"21,74911", u"Rozmycie umocnienia skarpy prawego przyczółka."},
        {u"Przepust w Łopusznie", u"JNI 30010077", u"przepust", u"DW 728", u"70+410", u"Łopuszno",
         u"50,94711", u"20,25122", u"Bez uwag."},
        {u"Most w Staszowie – oznakowanie", u"JNI 30010084", u"most", u"DW 761", u"3+990", u"Staszów",
         u"50,56318", u"21,16529", u"Brak tablicy z nazwą przeszkody. Uzupełnić oznakowanie."},
    };
    QList<TToDo> out;
    for (const Demo& d : demo) {
        TToDo c;
        c.Temat = QString::fromUtf16(d.temat);
        c.Jni = QString::fromUtf16(d.jni);
        c.Rodzaj = QString::fromUtf16(d.rodzaj);
        c.Droga = QString::fromUtf16(d.droga);
        c.Km = QString::fromUtf16(d.km);
        c.Miejsc = QString::fromUtf16(d.miejsc);
        c.Szerok = QString::fromUtf16(d.szer);
        c.Dlug = QString::fromUtf16(d.dlug);
        c.Memo1 = QString::fromUtf16(d.opis);
        out.append(c);
    }
    return out;
}

// The content is fixed and ends in CRLF.
QByteArray VersionFile() { return QByteArrayLiteral("1.87\r\n"); }

namespace {
// A minimal valid PDF: catalogue, page tree, one page, a text stream and the base font.
QByteArray simplePdf(const QByteArray& text)
{
    // Object numbers follow list order starting at 1, which the " n 0 R" references rely on. The
    // page points to 4 for contents and 5 for the font. The length counts the bytes of `text`
    // between "stream\n" and "\nendstream".
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended. The header "%PDF-1.4\n" is 9 bytes,
        // so object 1 starts at offset 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The size is one more than the object count because entry 0 is the free-list head.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte position of the "xref" keyword, which was recorded before the table
    // was written.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A bridge over a river at dusk, drawn with shapes only (no fonts: the tool has no display).
QImage bridgePhoto()
{
    // The image is 1024×768. The sky fills the top 480 rows and the water the remaining 288.
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(0x6f, 0x9f, 0xd8));
    sky.setColorAt(1, QColor(0xf2, 0xc9, 0x8f));
    p.fillRect(0, 0, 1024, 480, sky);
    p.fillRect(0, 480, 1024, 288, QColor(0x3d, 0x6b, 0x8c));
    p.setBrush(QColor(0x4f, 0x7a, 0x3a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(-200, 380, 520, 220));
    p.drawEllipse(QRectF(700, 390, 560, 210));
    // Deck, piers and the arches between them.
    p.setBrush(QColor(0x9a, 0x96, 0x8e));
    p.drawRect(QRectF(60, 330, 904, 34));
    // Each pier is 44 px wide, centred on x, and hangs 150 px below the deck's underside at y=364.
    for (int x : {250, 500, 750}) {
        p.drawRect(QRectF(x - 22, 364, 44, 150));
    }
    p.setPen(QPen(QColor(0x7d, 0x79, 0x72), 14));
    p.setBrush(Qt::NoBrush);
    // Each arch spans 200 px, from x to x+200. Its control point 100 px in raises the peak towards
    // y=307.
    for (int x : {28, 272, 522}) {
        QPainterPath arch;
        arch.moveTo(x, 364);
        arch.quadTo(x + 100, 250, x + 200, 364);
        p.drawPath(arch);
    }
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 4));
    // Railing posts stand every 30 px from x=70 to 940. The top rail is drawn along y=300.
    for (int x = 70; x < 960; x += 30)
        p.drawLine(x, 300, x, 330);
    p.drawLine(60, 300, 964, 300);
    // Cracks on the deck's edge, the reason for the photo.
    p.setPen(QPen(QColor(0x30, 0x20, 0x10), 3));
    p.drawPolyline(QPolygonF{QPointF(410, 334), QPointF(425, 346), QPointF(418, 356), QPointF(432, 362)});
    p.end();
    return img;
}
}  // namespace

QByteArray InstructionsPdf()
{
    // Inside BT…ET, Tf sets font F1 and its size. Td moves each line down by 30, then 18, points
    // from the start at (50, 780).
    return simplePdf(
        "BT /F1 16 Tf 50 780 Td (Azure-ZRM - instrukcja obslugi) Tj 0 -30 Td /F1 11 Tf "
        "(1. Lista kart: dodaj, odswiez, filtruj.) Tj 0 -18 Td (2. Karta: zapisz, usun, zalaczniki.) Tj "
        "0 -18 Td (3. Slownik mostow: wybierz obiekt i skopiuj do karty.) Tj ET");
}

QList<TZalacznikDemo> Zalaczniki()
{
    // A JPEG as a phone takes it: the place it was taken, a few tens of metres from the first
    // card's coordinates, rides in its EXIF data.
    const QByteArray jpeg = ZdjecieZPolozeniem(bridgePhoto(), TPozycja{50.64548, 20.30441});
    const QByteArray report = simplePdf(
        "BT /F1 16 Tf 50 780 Td (Protokol przegladu podstawowego - most na Nidzie) Tj 0 -30 Td /F1 11 Tf "
        "(JNI 30010007, DK7 km 112+450, Jedrzejow) Tj 0 -18 Td (Zarysowania podluzne plyty pomostu.) Tj "
        "0 -18 Td (Kapy chodnikowe do naprawy w ciagu roku.) Tj ET");
    // Two attachments are returned, a JPEG and a PDF, each paired with its fixed file name.
    return {{QStringLiteral("1A20251104093012345117.jpg"), jpeg},
            {QStringLiteral("1R20251104093512345201.pdf"), report}};
}

}  // namespace DemoData
