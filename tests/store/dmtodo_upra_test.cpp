// The permission operations of the data module against the emulator.
#include "store_fixture.h"

namespace {
// All permission fields are filled, with quotes, an apostrophe, CR/LF and Polish letters. Id 77 is
// never stored.
TUpra givenUser()
{
    TUpra u;
    u.Id = 77;
    u.Imie = QStringLiteral("Łukasz");
    u.Nazw = QStringLiteral("Żak-O'Neill");
    u.Haslo = QStringLiteral("tajne \"hasło\"");
    u.Blokada = QStringLiteral("T");
    u.Ilewejsc = QStringLiteral("15");
    u.Kiedy = QStringLiteral("1.01.2000");
    u.Czas = QStringLiteral("01:02:03");
    u.Komun = QStringLiteral("Wiadomość\r\ndla użytkownika");
    u.Kto = QStringLiteral("A");
    u.Limit = QStringLiteral("50");
    u.Typ = QStringLiteral("2");
    return u;
}
}  // namespace

using UpraTest = StoreTest;

TEST_F(UpraTest, CreateKeepsWhatWasTypedAndFillsOnlyTheEmptyFields)
{
    const TUpra given = givenUser();
    ASSERT_EQ(dm->UpraCreate(given), 1);
    // Permission records use the same four-digit keys as cards, with PartitionKey equal to RowKey.
    EXPECT_EQ(stored(upraTable, QStringLiteral("0001")).Column(QStringLiteral("PartitionKey")), QStringLiteral("0001"));

    // A new user has no entries and starts now; the rest is as the author typed it.
    TUpra expected = given;
    expected.Id = 0;  // the caller sets it
    // Create overwrites the given Ilewejsc "15" and the given date and time with 0 and the
    // fixture's current moment.
    expected.Ilewejsc = QStringLiteral("0");
    expected.Kiedy = QStringLiteral("5.03.2025");
    expected.Czas = QStringLiteral("07:08:09");
    TUpra u;
    ASSERT_TRUE(dm->UpraRead(1, u));
    EXPECT_EQ(u, expected);

    // Role, limit, screen set and blocking left empty (or blank) take the usual values.
    TUpra blank = givenUser();
    // Kto, Limit, Typ and Blokada get the defaults U, 10, 1 and N when empty or whitespace-only.
    // Other fields such as Imie keep their value.
    blank.Kto = QString();
    blank.Limit = QStringLiteral(" ");
    blank.Typ = QString();
    blank.Blokada = QString();
    ASSERT_EQ(dm->UpraCreate(blank), 2);
    ASSERT_TRUE(dm->UpraRead(2, u));
    EXPECT_EQ(u.Kto, QStringLiteral("U"));
    EXPECT_EQ(u.Limit, QStringLiteral("10"));
    EXPECT_EQ(u.Typ, QStringLiteral("1"));
    EXPECT_EQ(u.Blokada, QStringLiteral("N"));
    EXPECT_EQ(u.Imie, blank.Imie);
}

TEST_F(UpraTest, CreatesFollowTheHighestListedId)
{
    for (const char* k : {"0001", "0002", "0005"})
        seed(upraTable, QString::fromLatin1(k), {{QStringLiteral("Imie"), QString::fromLatin1(k)}});
    TUpraList list;
    dm->UpraList(&list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].Id, 5);
    EXPECT_EQ(list[2].Imie, QStringLiteral("0005"));
    // A property the entity lacks is read as empty, with no default filled in on read.
    EXPECT_EQ(list[2].Typ, QString());  // missing property: empty text
    // The counter follows the highest listed Id, 5, so creates give 6 and then 7.
    EXPECT_EQ(dm->UpraCreate(givenUser()), 6);
    EXPECT_EQ(dm->UpraCreate(givenUser()), 7);
    stored(upraTable, QStringLiteral("0007"));
    // After MaxIdUpra is set directly to 1233, create gives 1233 + 1 = 1234 under the key "1234".
    dm->MaxIdUpra = 1233;
    EXPECT_EQ(dm->UpraCreate(givenUser()), 1234);
    stored(upraTable, QStringLiteral("1234"));
}

TEST_F(UpraTest, CreateSkipsAnIdTakenMeanwhile)
{
    seed(upraTable, QStringLiteral("0001"));
    // Without a list MaxIdUpra is 0. Create finds 1 taken, moves on to 2 and leaves the counter
    // there.
    EXPECT_EQ(dm->UpraCreate(givenUser()), 2);
    EXPECT_EQ(dm->MaxIdUpra, 2);
}

TEST_F(UpraTest, ReadUpdateDelete)
{
    TUpra u = givenUser();
    // A failed read clears the fields it would fill. Id stays 77.
    EXPECT_FALSE(dm->UpraRead(3, u));
    TUpra empty;
    empty.Id = 77;
    EXPECT_EQ(u, empty);

    ASSERT_EQ(dm->UpraCreate(givenUser()), 1);
    TUpra changed = givenUser();
    changed.Id = 1;
    changed.Komun = QString();
    // Update stores values as given. The empty Komun and the lowercase "t" are not replaced by
    // defaults.
    changed.Blokada = QStringLiteral("t");
    ASSERT_TRUE(dm->UpraUpdate(changed));
    u = TUpra();
    u.Id = 1;
    ASSERT_TRUE(dm->UpraRead(1, u));
    EXPECT_EQ(u, changed);

    // The second delete and the update that follows both fail once the record is gone. The list
    // then clears what it held.
    EXPECT_TRUE(dm->UpraDelete(1));
    EXPECT_FALSE(dm->UpraDelete(1));
    EXPECT_FALSE(dm->UpraUpdate(changed));
    TUpraList list{changed};
    dm->UpraList(&list);
    EXPECT_TRUE(list.isEmpty());
}
