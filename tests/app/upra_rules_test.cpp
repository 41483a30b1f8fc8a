// The checks of a permission record before it is stored, and a new user's usual values.
#include "UpraRules.h"

#include <gtest/gtest.h>

namespace {
// Builds a record with only Kto, Limit and Typ set from UTF-8 text. Every other field keeps its
// default-constructed value, so each case changes just the three fields under test.
TUpra record(const char* kto, const char* limit, const char* typ)
{
    TUpra u;
    u.Kto = QString::fromUtf8(kto);
    u.Limit = QString::fromUtf8(limit);
    u.Typ = QString::fromUtf8(typ);
    return u;
}

// The error text is searched for these quoted labels, so each label must be written exactly as
// SprawdzUpra writes it.
const char* const kRola = "„Uprawnienia”";
const char* const kLimit = "„Limit wierszy w bazie Azure”";
const char* const kTyp = "„Wersja ekranów dla użytkownika”";
}  // namespace

TEST(SprawdzUpra, NamesTheFirstFieldThatIsWrong)
{
    // pole holds the label the message must name. A null pole means the record must be accepted,
    // which SprawdzUpra signals by returning an empty string.
    const struct {
        const char* kto;
        const char* limit;
        const char* typ;
        const char* pole;  // null: valid
    } cases[] = {
        {"A", "0", "1", nullptr},
        {"N", "5", "2", nullptr},
        {"U", "2147483647", "12", nullptr},
        {"X", "5", "1", kRola},
        {"a", "5", "1", kRola},  // roles are compared exactly
        {"U ", "5", "1", kRola},
        {"", "5", "1", kRola},
        {"AN", "5", "1", kRola},
        {"U", "abc", "1", kLimit},
        {"U", "-1", "1", kLimit},
        {"U", "+5", "1", kLimit},
        {"U", "5.0", "1", kLimit},
        {"U", " 5", "1", kLimit},
        {"U", "05", "1", kLimit},
        {"U", "", "1", kLimit},
        {"U", "2147483648", "1", kLimit},  // beyond what the card limit can hold
        {"U", "٥", "1", kLimit},           // a digit of another script
        {"U", "5", "0", kTyp},
        {"U", "5", " 2", kTyp},            // compared as text by the list of a chief
        {"U", "5", "01", kTyp},
        {"U", "5", "", kTyp},
        {"U", "5", "x", kTyp},
        {"X", "abc", "0", kRola},           // the first wrong field is named
    };
    for (const auto& c : cases) {
        // Joins the three inputs with "|", so a failing row shows up as, for example, "U|-1|1".
        SCOPED_TRACE(std::string(c.kto) + "|" + c.limit + "|" + c.typ);
        const QString blad = SprawdzUpra(record(c.kto, c.limit, c.typ));
        if (!c.pole) {
            EXPECT_TRUE(blad.isEmpty()) << blad.toStdString();
            continue;
        }
        // The message must name the expected field and no other one. For the last row ("X", "abc",
        // "0") all three fields are wrong, yet only the role label may appear, so the role is
        // checked first.
        EXPECT_TRUE(blad.contains(QString::fromUtf8(c.pole))) << blad.toStdString();
        for (const char* inne : {kRola, kLimit, kTyp}) {
            // A pointer comparison is enough here, because pole always points at one of these same
            // three constants.
            if (inne != c.pole) {
                EXPECT_FALSE(blad.contains(QString::fromUtf8(inne))) << blad.toStdString();
            }
        }
    }
}

TEST(UpraZDomyslnymi, FillsOnlyTheEmptyFieldsOfANewUser)
{
    // A record whose fields are all filled, including Blokada "T", must come back equal to the
    // input.
    TUpra typed = record("N", "5", "2");
    typed.Blokada = QStringLiteral("T");
    typed.Imie = QStringLiteral("Ewa");
    EXPECT_EQ(UpraZDomyslnymi(typed), typed);

    // Fields holding only blanks count as empty: " " in Limit and a tab in Blokada. They get the
    // defaults U, 10, 1 and N, while the typed Imie "Ewa" is kept.
    TUpra empty = record("", " ", "");
    empty.Imie = QStringLiteral("Ewa");
    empty.Blokada = QStringLiteral("\t");
    TUpra expected = record("U", "10", "1");
    expected.Imie = QStringLiteral("Ewa");
    expected.Blokada = QStringLiteral("N");
    EXPECT_EQ(UpraZDomyslnymi(empty), expected);
    // The defaults must pass SprawdzUpra themselves, so a new user built this way can be stored.
    EXPECT_TRUE(SprawdzUpra(UpraZDomyslnymi(empty)).isEmpty());
}
