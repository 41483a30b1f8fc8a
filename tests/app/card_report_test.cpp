// The card report written to a PDF and read back with poppler's pdftotext, page by page.
#include "CardReport.h"
#include "FakePlatform.h"
#include "Geo.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Runs pdftotext with -f and -l set to the same page and '-' as output, so stdout holds only that
// page's text; it waits up to 30 s.
QString tekstStrony(const QString& pdf, int strona)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(strona), QStringLiteral("-l"),
                                          QString::number(strona), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Asks pdftotext for page 1, 2, … until it exits non-zero and returns the page before. The cap
// means a PDF of 50 or more pages reports 50.
int strony(const QString& pdf)
{
    for (int i = 1; i < 50; ++i) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(i), QStringLiteral("-l"),
                                              QString::number(i), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        if (p.exitCode() != 0)
            return i - 1;
    }
    return 50;
}

// Gives a solid-colour image of the given size; only its width and height differ between photos.
QImage zdjecie(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    return img;
}

// The page (1-based) whose text holds `what`, 0 when none.
int stronaZ(const QString& pdf, int n, const QString& what)
{
    for (int i = 1; i <= n; ++i)
        if (tekstStrony(pdf, i).contains(what))
            return i;
    return 0;
}
}  // namespace

// Every test is skipped when pdftotext is not on PATH. The fixture card has an id, title, JNI,
// position and a fixed print time, so each test adds only what it checks.
class CardReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler-utils missing (scripts/setup.sh installs it)";
        r.Karta.Id = 12;
        r.Karta.Temat = QStringLiteral("Przegląd");
        r.Karta.Jni = QStringLiteral("JN-0042");
        r.Karta.Szerok = QStringLiteral("50,88380");
        r.Karta.Dlug = QStringLiteral("20,6279");
        r.Wydruk = QDateTime(QDate(2025, 3, 5), QTime(7, 8));
    }
    // Each call writes to the same path in the temporary folder, so a later call overwrites the
    // earlier PDF.
    QString zapisz()
    {
        const QString path = dir.filePath(QStringLiteral("raport.pdf"));
        ZapiszRaportPdf(r, path);
        return path;
    }
    TFakePlatform platform;
    QTemporaryDir dir;
    TRaportKarty r;
};

TEST_F(CardReportTest, PhotosOfARowShareAPageWhateverTheirShape)
{
    // Landscape and portrait photos mixed: a portrait one must not be pushed to the next page
    // apart from its row.
    const QSize rozmiary[] = {{1000, 750}, {750, 1000}, {750, 1000}, {1000, 750}, {750, 1000}};
    // Photos get ids 1..5 and names f1.jpg..f5.jpg, and the document takes id 6.
    for (int i = 0; i < 5; ++i)
        r.Zdjecia.append({i + 1, QStringLiteral("f%1.jpg").arg(i + 1), zdjecie(rozmiary[i].width(), rozmiary[i].height()), {}});
    r.Dokumenty.append({6, QStringLiteral("protokol.pdf")});
    // Descriptions of several lengths move the photos' start down the first page; at each, the
    // portrait photo of a row was once pushed to the next page beside an empty half page.
    QString pdf;
    int n = 0;
    // Each description length moves where the photo grid starts on page 1. At every length, photos
    // 1 and 2 must share a page, and photos 3 and 4 must share one.
    for (const int linie : {0, 12, 18, 45, 57}) {
        SCOPED_TRACE(linie);
        r.Karta.Memo1 = QStringLiteral("Linia opisu.\n").repeated(linie);
        pdf = zapisz();
        n = strony(pdf);
        const int s1 = stronaZ(pdf, n, QStringLiteral("Foto 1 –")), s2 = stronaZ(pdf, n, QStringLiteral("Foto 2 –"));
        const int s3 = stronaZ(pdf, n, QStringLiteral("Foto 3 –")), s4 = stronaZ(pdf, n, QStringLiteral("Foto 4 –"));
        // The product is zero when any label is found on no page, so the loop stops before
        // comparing pages.
        ASSERT_GT(s1 * s2 * s3 * s4, 0);
        EXPECT_EQ(s1, s2);
        EXPECT_EQ(s3, s4);
    }
    // After the loop, pdf and n belong to the 57-line report; the document must appear and no page
    // may call it photo 6.
    EXPECT_GT(stronaZ(pdf, n, QStringLiteral("Dokument 6")), 0);
    for (int i = 1; i <= n; ++i)
        EXPECT_FALSE(tekstStrony(pdf, i).contains(QStringLiteral("Foto 6"))) << "a document labelled as a photo";
}

TEST_F(CardReportTest, TheBridgeSectionSaysHowFarTheCardIsOrThatTheJniIsMissing)
{
    // With r.Most unset, page 1 says the card's JNI is absent from the dictionary.
    const QString pdf0 = zapisz();
    EXPECT_TRUE(tekstStrony(pdf0, 1).contains(QStringLiteral("JNI JN-0042 nie występuje w słowniku")));

    TZRM m;
    m.Jni = QStringLiteral("JN-0042");
    m.SzerGeogr = QStringLiteral("50,87301");
    m.DlugGeogr = QStringLiteral("20,6279");
    // Most has the same JNI and a latitude 0,01079 degrees lower, about 1200 m, so the text gives
    // 1,2 km and drops the missing-JNI sentence.
    r.Most = m;
    const QString pdf = zapisz();
    const QString t = tekstStrony(pdf, 1);
    EXPECT_TRUE(t.contains(QStringLiteral("Karta 1,2 km od obiektu JNI JN-0042"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("nie występuje w słowniku")));
}

int main(int argc, char** argv)
{
    // A QGuiApplication exists for the whole run, ahead of any test that paints a report.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
