/*
 * Checks CSV cell escaping in PoleCsv and its use when KartyCsv writes a whole card list. Cells a
 * spreadsheet could run as formulas are expected back quoted, with an apostrophe in front and
 * inner quotes doubled. Plain numbers, ordinary text and blank cells pass unchanged, and only a
 * separator or a line break forces plain quoting.
 */
#include "CardCsv.h"

#include <gtest/gtest.h>

// Cells a spreadsheet would run as formulas come out as text: apostrophe first, quoted.
TEST(CardCsv, FormulaLikeCellsAreWrittenAsText)
{
    // Each row maps raw input to the exact expected cell. '+3' and '-20,5' stay bare while '+48
    // 600' and '-2+3' are escaped, so a leading sign alone does not decide.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"=HYPERLINK(\"http://x\";\"klik\")", u"\"'=HYPERLINK(\"\"http://x\"\";\"\"klik\"\")\""},
        {u"=1+1", u"\"'=1+1\""},
        {u"+48 600", u"\"'+48 600\""},
        {u"-2+3", u"\"'-2+3\""},
        {u"@SUM(A1)", u"\"'@SUM(A1)\""},
        {u"\t=1", u"\"'\t=1\""},
        {u"\r=1", u"\"'\r=1\""},
        {u"\tx", u"\"'\tx\""},
        {u"  =1", u"\"'  =1\""},
        // Ordinary text and plain numbers stay as they are.
        {u"Most na Nidzie", u"Most na Nidzie"},
        {u"-20,5", u"-20,5"},
        {u"+3", u"+3"},
        {u"50.87301", u"50.87301"},
        {u"a=b", u"a=b"},
        {u"", u""},
        {u"   ", u"   "},
        {u"x;y", u"\"x;y\""},
        {u"wiersz\r\ndrugi", u"\"wiersz\r\ndrugi\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PoleCsv(QString::fromUtf16(c.in)), QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(CardCsv, ATitleWithAFormulaStaysTextInTheWholeFile)
{
    TToDo c;
    c.Id = 7;
    c.Temat = QStringLiteral("=HYPERLINK(\"http://127.0.0.1/\")");
    c.Szerok = QStringLiteral("-20,5");
    // mid(3) skips the first three bytes of the output before decoding. The rest is split on CRLF,
    // so row 1 is the first card after the header.
    const QString csv = QString::fromUtf8(KartyCsv({c}).mid(3));
    const QStringList rows = csv.split(QStringLiteral("\r\n"));
    ASSERT_GE(rows.size(), 2);
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("7;\"'=HYPERLINK(\"\"http://127.0.0.1/\"\")\";"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(QStringLiteral(";-20,5;")));
}
