#include "Ansi.h"
#include "ZRMText.h"

#include <QString>
#include <gtest/gtest.h>

// The table-driven conversions must give exactly what the record's own assignment gives for
// the decoded text, cut included, or a list read would differ from an editor round trip.
TEST(ZRMText, Utf8ToFieldMatchesRecordAssignment)
{
    const char* samples[] = {
        "",
        "Most na rzece Wieprz",
        "Źródło żółć ĄĘŁŃÓŚŹŻ ąćęłńóśźż",
        "€ „cudzysłów” – … ‰ ™",
        "strzałka → i emoji 😀 w środku",
        "ß ü ö ä é ý ţ",
        "Łódź Łódź Łódź Łódź Łódź ",  // 25 characters, cut inside the pattern
        "ąąąąąąąąąąąąąąąąąąąąąą",     // two-byte characters past the width
    };
    for (const char* s : samples) {
        TShortStr<20> expected;
        expected.assign(QString::fromUtf8(s));
        TShortStr<20> got;
        ZRMText::AssignUtf8(got, s);
        EXPECT_EQ(got.bytes(), expected.bytes()) << s;
    }
}

TEST(ZRMText, MalformedUtf8BecomesReplacementCharacters)
{
    char out[16];
    const std::string bad = std::string("a\xC5") + "b" + "\xFF" + "\xE2\x82";  // lone lead, stray byte, cut sequence
    const int n = ZRMText::Utf8ToAnsi(bad, out, 16);
    EXPECT_EQ(QByteArray(out, n), QByteArray("a?b??"));
}

TEST(ZRMText, ToUtf8MatchesQt)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    std::string utf8;
    ZRMText::AppendAnsiAsUtf8(all.constData(), static_cast<size_t>(all.size()), utf8);
    EXPECT_EQ(QByteArray::fromStdString(utf8), Ansi::decode(all).toUtf8());

    const QString text = QString::fromUtf8("Żółw 😀 → ∑ ą");
    std::string fromUtf16 = "prefix:";
    ZRMText::AppendUtf16AsUtf8(text, fromUtf16);
    EXPECT_EQ(QByteArray::fromStdString(fromUtf16), QByteArray("prefix:") + text.toUtf8());

    // A surrogate cut from its pair (a 500-character cut can do that) stays valid UTF-8.
    std::string lone;
    ZRMText::AppendUtf16AsUtf8(QString(QChar(0xD83D)) + u'x', lone);
    EXPECT_EQ(lone, "\xEF\xBF\xBDx");
}
