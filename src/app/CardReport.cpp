/*
 * Builds the printable report of one inspection card as HTML, lays it out in a QTextDocument and
 * paints it page by page into an A4 PDF. PodzielZalaconniki splits the card's six slots into
 * photos and documents, and RamkaZdjecia fits each picture into a box of one size. ZapiszRaportPdf
 * derives the photo box size from the page, registers each boxed picture under a "foto:<slot>"
 * URL, feeds tresc's HTML to the document and paints each page slice with a footer. All output
 * goes through TAtomicFile, so a throw at any step leaves the earlier file as it was.
 */
#include "CardReport.h"

#include "FileUtil.h"
#include "Geo.h"
#include "PlatformError.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace {
// Page rectangle, footer height and photo box sizes are all derived from this resolution.
constexpr int Dpi = 300;

QString h(const QString& s) { return s.toHtmlEscaped(); }

// Escaped text with its line breaks kept.
QString akapit(const QString& s)
{
    // CR LF and lone CR both become LF first, so each break turns into exactly one <br>. Escaping
    // leaves LF alone, which is why the replace can follow it.
    QString t = s;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return h(t).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QString wiersz(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td class='l'>%1</td><td>%2</td></tr>").arg(h(label), akapit(value));
}

// Joins a road and its kilometre: "DK7" and "12,5" give "DK7, km 12,5". When either is blank after
// trimming, only the other is returned.
QString polaczone(const QString& a, const QString& b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    if (x.isEmpty() || y.isEmpty())
        return x + y;
    return x + QStringLiteral(", km ") + y;
}

// szerokoscZdjecia is the box width in screen units, the same one ZapiszRaportPdf uses for the
// registered images.
QString tresc(const TRaportKarty& r, double szerokoscZdjecia)
{
    const TToDo& k = r.Karta;
    QString html = QStringLiteral(
        "<style>h1{font-size:15pt;} h2{font-size:12pt; margin-top:12px;} td{padding:2px 4px; vertical-align:top;}"
        " td.l{color:#555555; width:32%;} td.f{text-align:center; padding:4px;}</style>");
    html += QStringLiteral("<h1>Karta przeglądu nr %1</h1>").arg(k.Id);
    html += QStringLiteral("<p><b>%1</b></p>").arg(akapit(k.Temat));
    html += QStringLiteral("<table width='100%' cellspacing='0'>");
    html += wiersz(QStringLiteral("JNI"), k.Jni);
    html += wiersz(QStringLiteral("Rodzaj"), k.Rodzaj);
    html += wiersz(QStringLiteral("Droga"), polaczone(k.Droga, k.Km));
    html += wiersz(QStringLiteral("Droga lokalna"), polaczone(k.DrogaLok, k.KmLok));
    html += wiersz(QStringLiteral("Miejscowość"), k.Miejsc);
    html += wiersz(QStringLiteral("Data i godzina"), (k.Kiedy + QLatin1Char(' ') + k.Czas).trimmed());
    // Initials, then the full name after an en dash; either part alone when the other is blank.
    QString kto = r.Inicjaly.trimmed();
    if (!r.ImieNazwisko.trimmed().isEmpty())
        kto += (kto.isEmpty() ? QString() : QStringLiteral(" – ")) + r.ImieNazwisko.trimmed();
    html += wiersz(QStringLiteral("Inspektor"), kto);
    html += wiersz(QStringLiteral("Szerokość geograficzna"), WspolrzednaRaportu(k.Szerok));
    html += wiersz(QStringLiteral("Długość geograficzna"), WspolrzednaRaportu(k.Dlug));
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h2>Opis</h2><p>%1</p>").arg(k.Memo1.trimmed().isEmpty() ? QStringLiteral("(brak opisu)")
                                                                                       : akapit(k.Memo1));
    if (r.Most) {
        const TZRM& m = *r.Most;
        html += QStringLiteral("<h2>Obiekt ze słownika: %1</h2><table width='100%' cellspacing='0'>").arg(h(m.Jni.toString()));
        html += wiersz(QStringLiteral("Nazwa obiektu"), m.NazObiekt.toString());
        html += wiersz(QStringLiteral("Długość mostu"), m.MostDlug.toString());
        html += wiersz(QStringLiteral("Szerokość mostu"), m.MostSzer.toString());
        html += wiersz(QStringLiteral("Rok budowy"), m.RokBud.toString());
        html += wiersz(QStringLiteral("Konstrukcja"), m.Konstrukcja.toString());
        html += wiersz(QStringLiteral("Materiał"), m.Material.toString());
        html += wiersz(QStringLiteral("Otwory"), m.Otwory.toString());
        html += wiersz(QStringLiteral("Światło poziome"), m.SwiatloPoz.toString());
        html += wiersz(QStringLiteral("Światło pionowe"), m.SwiatloPio.toString());
        html += wiersz(QStringLiteral("Przeszkoda"), m.Przeszkoda.toString());
        html += QStringLiteral("</table>");
        // No distance line unless both card and dictionary coordinates read as a position; past
        // ProgOdleglosciMetry the line is printed in bold red.
        if (const auto o = OdlegloscOdObiektu(k.Szerok, k.Dlug, m.Jni.toString(), m.SzerGeogr.toString(),
                                              m.DlugGeogr.toString()))
            html += o->Ostrzezenie ? QStringLiteral("<p><b style='color:#b00000'>%1</b></p>").arg(h(o->Tekst))
                                   : QStringLiteral("<p>%1</p>").arg(h(o->Tekst));
    } else if (!k.Jni.trimmed().isEmpty()) {
        // Said, not left out: the reader would otherwise take the section for forgotten.
        html += QStringLiteral("<h2>Obiekt ze słownika</h2><p>%1</p>").arg(h(TekstBrakuObiektu(k.Jni)));
    }

    if (!r.Zdjecia.isEmpty()) {
        // Every picture sits in a box of the same size (its proportions kept inside), so the two
        // of a row are as tall as each other and move to the next page together: no page is left
        // with more than one row's height empty.
        html += QStringLiteral("<h2>Zdjęcia</h2><table width='100%' cellspacing='0'>");
        // i steps by two, and j covers i and i+1. With an odd count, the last row gets an empty
        // half-width cell so the columns keep their widths.
        for (qsizetype i = 0; i < r.Zdjecia.size(); i += 2) {
            html += QStringLiteral("<tr>");
            for (qsizetype j = i; j < i + 2; ++j) {
                if (j >= r.Zdjecia.size()) {
                    html += QStringLiteral("<td class='f' width='50%'></td>");
                    continue;
                }
                const TZdjecieRaportu& z = r.Zdjecia[j];
                const QString podpis = QStringLiteral("Foto %1 – %2").arg(z.Slot).arg(z.Nazwa);
                QString opis = h(podpis);
                // An unfetched photo still gets its grey box and caption, plus the reason when
                // Blad holds one.
                if (z.Obraz.isNull())
                    opis += QStringLiteral("<br><i>Zdjęcie niedostępne%1</i>")
                                .arg(z.Blad.isEmpty() ? QString() : h(QStringLiteral(" (%1)").arg(z.Blad)));
                // The src must match the foto:<slot> resource URL. The sizes are floored, e.g. a
                // box of about 330.6 units gives 330 by 247.
                html += QStringLiteral("<td class='f' width='50%'><img src='foto:%1' width='%2' height='%3'><br>%4</td>")
                            .arg(z.Slot)
                            .arg(std::floor(szerokoscZdjecia))
                            .arg(std::floor(szerokoscZdjecia * ProporcjaRamkiZdjecia))
                            .arg(opis);
            }
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }

    html += QStringLiteral("<h2>Dokumenty</h2>");
    if (r.Dokumenty.isEmpty()) {
        html += QStringLiteral("<p>(brak dokumentów)</p>");
    } else {
        html += QStringLiteral("<table cellspacing='0'>");
        for (const TDokumentRaportu& d : r.Dokumenty)
            html += wiersz(QStringLiteral("Dokument %1").arg(d.Slot), d.Nazwa);
        html += QStringLiteral("</table>");
    }
    return html;
}
}  // namespace

QString TekstBrakuObiektu(const QString& jni)
{
    return QStringLiteral("%1 nie występuje w słowniku").arg(NazwaJni(jni));
}

// Letterboxes the photo: a portrait 3000×4000 picture in a 1033×774 box becomes about 580×774,
// drawn from x ≈ 226 with white bands at both sides.
QImage RamkaZdjecia(const QImage& obraz, const QSize& ramka)
{
    QImage out(ramka, QImage::Format_RGB32);
    out.fill(obraz.isNull() ? QColor(0xee, 0xee, 0xee) : QColor(Qt::white));
    if (!obraz.isNull()) {
        const QImage s = obraz.scaled(ramka, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&out);
        p.drawImage((ramka.width() - s.width()) / 2, (ramka.height() - s.height()) / 2, s);
    }
    return out;
}

bool JestZdjeciem(const QString& blobName)
{
    // Only the ending counts: "a.JPG" is a photo, while ".jpeg" and ".png" names are documents.
    return blobName.trimmed().endsWith(QLatin1String("jpg"), Qt::CaseInsensitive);
}

void PodzielZalaczniki(const TToDo& card, QList<TZdjecieRaportu>& photos, QList<TDokumentRaportu>& documents)
{
    // Slot numbers are index + 1, so Foto3 stays number 3 even when earlier slots are blank. The
    // lists are appended to, not cleared.
    const QString sloty[6] = {card.Foto1, card.Foto2, card.Foto3, card.Foto4, card.Foto5, card.Foto6};
    for (int i = 0; i < 6; ++i) {
        const QString name = sloty[i].trimmed();
        if (name.isEmpty())
            continue;
        if (JestZdjeciem(name))
            photos.append({i + 1, name, {}, {}});
        else
            documents.append({i + 1, name});
    }
}

QString NazwaPlikuRaportu(int id, const QDate& day)
{
    return QStringLiteral("Karta_%1_%2.pdf").arg(id).arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QString WspolrzednaRaportu(const QString& text)
{
    QString t = text.trimmed();
    // A decimal comma counts as a point, so "20,2" is shown as "20,2 (20°12'0.00")", with the text
    // kept as stored.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Only a real coordinate gets degrees; anything else is shown as stored.
    if (!ok || !std::isfinite(v) || std::abs(v) > 180.0)
        return text.trimmed().isEmpty() ? QStringLiteral("(brak)") : text;
    return QStringLiteral("%1 (%2)").arg(text.trimmed(), FormatujDMS(v));
}

void ZapiszRaportPdf(const TRaportKarty& raport, const QString& path)
{
    // If any later step throws, the TAtomicFile destructor removes the temporary file.
    TAtomicFile plik(path);
    plik.open();
    {
        QPdfWriter pdf(&plik.device());
        pdf.setResolution(Dpi);
        pdf.setTitle(QStringLiteral("Karta przeglądu nr %1").arg(raport.Karta.Id));
        pdf.setCreator(QStringLiteral("Azure-ZRM"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        // The area inside the 15 mm margins is about 2126 × 3153 pixels. The footer reserves 105
        // of them, and the rest is the body height of each page slice.
        const QRect strona = pdf.pageLayout().paintRectPixels(Dpi);
        const double stopka = Dpi * 0.35;  // room for the page number line
        const QSizeF cialo(strona.width(), strona.height() - stopka);

        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&pdf);
        QFont font = doc.defaultFont();
        font.setPointSizeF(10);
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setPageSize(cialo);
        // Picture sizes in the text are in screen units (96 per inch), whatever the device's resolution.
        const double szerokosc = (cialo.width() / 2 - Dpi * 0.1) * 96.0 / Dpi;
        // The boxes are drawn at the page's resolution, so a photo loses nothing in the box.
        const QSize ramka(static_cast<int>(szerokosc * Dpi / 96.0),
                          static_cast<int>(szerokosc * ProporcjaRamkiZdjecia * Dpi / 96.0));
        // Each picture is added at box size under the same URL that tresc writes into its img tag.
        for (const TZdjecieRaportu& z : raport.Zdjecia)
            doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("foto:%1").arg(z.Slot)),
                            RamkaZdjecia(z.Obraz, ramka));
        doc.setHtml(tresc(raport, szerokosc));

        QPainter p;
        if (!p.begin(&pdf))
            throw TAppError(QStringLiteral("Nie można utworzyć raportu PDF %1.").arg(path));
        const int strony = doc.pageCount();
        const QString data = raport.Wydruk.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        QFont fontStopki = font;
        fontStopki.setPointSizeF(8);
        for (int i = 0; i < strony; ++i) {
            if (i > 0)
                pdf.newPage();
            p.save();
            // Page i shows the document band starting at i × body height, moved to the top and
            // clipped to one body rectangle. restore then returns the footer to page coordinates.
            p.translate(0, -i * cialo.height());
            doc.drawContents(&p, QRectF(QPointF(0, i * cialo.height()), cialo));
            p.restore();
            p.setFont(fontStopki);
            // The footer uses the lowest 80% of the reserved band, with the print date on the left
            // and "Strona n z m" on the right.
            const QRectF linia(0, strona.height() - stopka * 0.8, strona.width(), stopka * 0.8);
            p.drawText(linia, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Wydrukowano: %1").arg(data));
            p.drawText(linia, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Strona %1 z %2").arg(i + 1).arg(strony));
        }
        p.end();
    }
    // The inner block ends first, so painter and writer are gone and their output is in the
    // temporary file before commit syncs and renames it.
    plik.commit();
}
