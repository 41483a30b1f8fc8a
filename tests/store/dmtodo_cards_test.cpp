// The card operations of the data module against the emulator.
#include "store_fixture.h"

#include "IDGen.h"

#include <QElapsedTimer>

namespace {
// Every property is filled, with quotes, an apostrophe, CR/LF, a tab, a backslash, Polish letters
// and an emoji, so that a round trip through the table shows whether any text gets altered. Id 99
// is never written: the tests copy it into the card they read back before comparing.
TToDo filledCard()
{
    TToDo c;
    c.Id = 99;
    c.Temat = QStringLiteral("mój tytuł");
    c.Kiedy = QStringLiteral("1.01.2000");
    c.Czas = QStringLiteral("01:02:03");
    c.Jni = QStringLiteral("JNI-01'\"");
    c.Rodzaj = QStringLiteral("most");
    c.Droga = QStringLiteral("DK7");
    c.Km = QStringLiteral("12,5");
    c.DrogaLok = QStringLiteral("DP123");
    c.KmLok = QStringLiteral("0,3");
    c.Miejsc = QStringLiteral("Łódź");
    c.Szerok = QStringLiteral("52.1");
    c.Dlug = QStringLiteral("21.0");
    c.Inicjal = QStringLiteral("XY");
    c.Memo1 = QStringLiteral("Opis\r\nżółw \"ą\"\t\\ 😀");
    c.Foto1 = QStringLiteral("1A20250305070809004123.jpg");
    c.Foto2 = QStringLiteral("f2");
    c.Foto3 = QStringLiteral("f3");
    c.Foto4 = QStringLiteral("f4");
    c.Foto5 = QStringLiteral("f5");
    c.Foto6 = QStringLiteral("f6");
    return c;
}

// Keeps the list's own order, so a comparison with QList<int> checks both which Ids were listed
// and their order.
QList<int> ids(const TToDoList& list)
{
    QList<int> out;
    for (const TToDo& c : list)
        out.append(c.Id);
    return out;
}

// All 20 card properties, checked as columns of the stored row so that none is left out of the
// write.
const char* const kCardProperties[] = {"Temat", "Kiedy", "Czas",  "Jni",     "Rodzaj", "Droga", "Km",
                                       "DrogaLok", "KmLok", "Miejsc", "Szerok", "Dlug", "Inicjal", "Memo1",
                                       "Foto1", "Foto2", "Foto3", "Foto4", "Foto5", "Foto6"};
}  // namespace

using CardsTest = StoreTest;

// The card table's name comes from the user store under "AzureZRM2.exe_Tab". Both Id counters
// start at 0 until a list or a create raises them.
TEST_F(CardsTest, ConstructionReadsTheTableNameOfThisUser)
{
    // The module's name and the global NazwaTablicy must agree with the fixture's table.
    EXPECT_EQ(dm->TableName(), table);
    EXPECT_EQ(NazwaTablicy, table);
    EXPECT_EQ(dm->MaxId, 0);
    EXPECT_EQ(dm->MaxIdUpra, 0);
    EXPECT_EQ(TDMToDo(conn).UpraTableName(), QStringLiteral("Uprawnienia"));

    // A different store passed in gives a different name. An empty store gives an empty name, not
    // a fallback.
    TMemoryUserStore other;
    other.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), QStringLiteral("Inna"));
    EXPECT_EQ(TDMToDo(conn, &other).TableName(), QStringLiteral("Inna"));
    TMemoryUserStore empty;
    EXPECT_EQ(TDMToDo(conn, &empty).TableName(), QString());
}

TEST_F(CardsTest, CreateKeepsWhatWasTypedAndFillsOnlyTheEmptyFields)
{
    const TToDo given = filledCard();
    // On an empty table the first Id is 1, stored under the key "0001" with PartitionKey equal to
    // RowKey.
    ASSERT_EQ(dm->ToDoCreate(given), 1);

    const TTableRow row = stored(table, QStringLiteral("0001"));
    EXPECT_EQ(row.Column(QStringLiteral("PartitionKey")), QStringLiteral("0001"));
    for (const char* p : kCardProperties)
        EXPECT_TRUE(row.HasColumn(QString::fromLatin1(p))) << p;

    TToDo card;
    card.Id = given.Id;
    ASSERT_TRUE(dm->ToDoRead(1, card));
    EXPECT_EQ(card, given);

    // Empty or blank: the placeholder title, the present moment, zero coordinates and the
    // settings' initials; everything else as given.
    TToDo blank = filledCard();
    // Whitespace-only values ("  ", " ", "\t") count as empty, just like a null QString.
    blank.Temat = QStringLiteral("  ");
    blank.Kiedy = QString();
    blank.Czas = QStringLiteral(" ");
    blank.Szerok = QString();
    blank.Dlug = QStringLiteral("\t");
    blank.Inicjal = QString();
    ASSERT_EQ(dm->ToDoCreate(blank), 2);
    TToDo expected = blank;
    expected.Temat = QStringLiteral("Wpisz tutaj tytuł ...");
    // The fixture's fixed clock. The day has no leading zero, while the month and the time fields
    // are zero-padded.
    expected.Kiedy = QStringLiteral("5.03.2025");
    expected.Czas = QStringLiteral("07:08:09");
    expected.Szerok = QStringLiteral("0");
    expected.Dlug = QStringLiteral("0");
    // The initials come from the fixture's settings, not from the card.
    expected.Inicjal = QStringLiteral("JK");
    ASSERT_TRUE(dm->ToDoRead(2, card));
    EXPECT_EQ(card, expected);
}

TEST_F(CardsTest, CreateTakesTheIdAboveTheHighestListedAndNeverGoesBack)
{
    // MaxId follows the highest listed Id, 7, not the count 3. Create then gives 7 + 1 = 8.
    for (const char* k : {"0001", "0002", "0007"})
        seed(table, QString::fromLatin1(k));
    TToDoList list;
    dm->ToDoList(&list);
    EXPECT_EQ(ids(list), (QList<int>{1, 2, 7}));
    EXPECT_EQ(dm->MaxId, 7);

    EXPECT_EQ(dm->ToDoCreate(TToDo()), 8);
    // Deleting 8 leaves MaxId at 8, so the next create gets 9 and the gap is never reused. The
    // second delete is false because the card is gone.
    EXPECT_TRUE(dm->ToDoDelete(8));
    EXPECT_FALSE(dm->ToDoDelete(8));
    EXPECT_EQ(dm->ToDoCreate(TToDo()), 9);
    dm->ToDoList(&list);
    EXPECT_EQ(ids(list), (QList<int>{1, 2, 7, 9}));
}

// A failed read clears every field it would fill. Only Id, which it never touches, keeps 99.
TEST_F(CardsTest, ReadOfAMissingIdIsFalseWithEmptyFields)
{
    TToDo card = filledCard();
    EXPECT_FALSE(dm->ToDoRead(5, card));
    TToDo empty;
    empty.Id = card.Id;
    EXPECT_EQ(card, empty);
}

TEST_F(CardsTest, UpdateReplacesEveryPropertyAndRefusesAMissingCard)
{
    ASSERT_EQ(dm->ToDoCreate(filledCard()), 1);
    TToDo changed = filledCard();
    changed.Id = 1;
    changed.Memo1 = QString();
    changed.Temat = QStringLiteral("Nowy tytuł\r\nz drugą linią");
    changed.Szerok = QStringLiteral("52.2297");
    ASSERT_TRUE(dm->ToDoUpdate(changed));

    TToDo card;
    card.Id = 1;
    ASSERT_TRUE(dm->ToDoRead(1, card));
    EXPECT_EQ(card, changed);
    EXPECT_TRUE(stored(table, QStringLiteral("0001")).HasColumn(QStringLiteral("Memo1")));

    changed.Id = 2;
    // Update never creates a card. Id 2 is refused and the list still holds only card 1.
    EXPECT_FALSE(dm->ToDoUpdate(changed));
    TToDoList list;
    dm->ToDoList(&list);
    EXPECT_EQ(ids(list), QList<int>{1});
}

TEST_F(CardsTest, FiveDigitIdsKeepTheirKeys)
{
    // Keys are padded to at least four digits, not cut to four: 12344 + 1 = 12345 is stored as
    // "12345", and the list reads it back as that Id.
    dm->MaxId = 12344;
    ASSERT_EQ(dm->ToDoCreate(TToDo()), 12345);
    EXPECT_EQ(stored(table, QStringLiteral("12345")).Column(QStringLiteral("RowKey")), QStringLiteral("12345"));
    TToDoList list;
    dm->ToDoList(&list);
    EXPECT_EQ(ids(list), QList<int>{12345});
}

TEST_F(CardsTest, ListReadsATableOfMoreThanOnePageWhole)
{
    // More than the service's 1,000 entities a page.
    const int n = 1105;
    // With Pad4 keys "0001" to "1105", key order and number order match, so list[i] must hold Id i
    // + 1. The list has to follow the service past its first page to reach all 1105.
    for (int i = 1; i <= n; ++i)
        seed(table, Pad4(QString::number(i)), {{QStringLiteral("Temat"), QStringLiteral("karta %1").arg(i)}});
    TToDoList list;
    list.append(filledCard());  // whatever the list held goes
    dm->ToDoList(&list);
    ASSERT_EQ(list.size(), n);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(list[i].Id, i + 1);
        ASSERT_EQ(list[i].Temat, QStringLiteral("karta %1").arg(i + 1));
    }
    EXPECT_EQ(dm->MaxId, n);
    // MaxId 1105 comes from the whole table, so create gives 1106.
    EXPECT_EQ(dm->ToDoCreate(TToDo()), n + 1);
}

TEST_F(CardsTest, CreateSkipsIdsTakenMeanwhileByAnotherDevice)
{
    seed(table, QStringLiteral("0001"));
    TToDoList list;
    // After this list MaxId is 1, so create first tries 2, then 3, and both are taken. It lands on
    // 4 without replacing either seeded entity.
    dm->ToDoList(&list);
    // Another device creates 2 and 3 after our list read.
    seed(table, QStringLiteral("0002"));
    seed(table, QStringLiteral("0003"), {{QStringLiteral("Temat"), QStringLiteral("cudza")}});

    EXPECT_EQ(dm->ToDoCreate(filledCard()), 4);
    TToDo theirs;
    ASSERT_TRUE(dm->ToDoRead(3, theirs));
    EXPECT_EQ(theirs.Temat, QStringLiteral("cudza"));  // not overwritten
}

TEST_F(CardsTest, OtherRefusalsGiveUpAtOnce)
{
    TMemoryUserStore store;
    // A table that does not exist. Each call below fails without an exception.
    store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), QStringLiteral("Brak") + table);
    TDMToDo missing(conn, &store);
    EXPECT_EQ(missing.ToDoCreate(TToDo()), -1);
    // The attempt raised the counter from 0 to 1 and the failure does not lower it.
    EXPECT_EQ(missing.MaxId, 1);  // one attempt, the counter stays raised
    EXPECT_FALSE(missing.ToDoUpdate(filledCard()));
    EXPECT_FALSE(missing.ToDoDelete(1));
    TToDo card;
    EXPECT_FALSE(missing.ToDoRead(1, card));
    TToDoList list{filledCard()};
    // A missing table clears the list rather than leaving the old card in it. A null list pointer
    // is accepted as well.
    missing.ToDoList(&list);  // a missing table is an empty list
    EXPECT_TRUE(list.isEmpty());
    missing.ToDoList(nullptr);

    // No table name set (or one that could alter the address): refused, nothing thrown.
    TMemoryUserStore none;
    // With no name in the store, create refuses with -1 before any request, and the list is
    // emptied.
    TDMToDo unnamed(conn, &none);
    EXPECT_EQ(unnamed.ToDoCreate(TToDo()), -1);
    list = {filledCard()};
    unnamed.ToDoList(&list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(CardsTest, EntitiesWrittenByOtherToolsDoNotBreakTheList)
{
    // Only Temat is set, so every other property must read back as an empty string.
    seed(table, QStringLiteral("0001"), {{QStringLiteral("Temat"), QStringLiteral("tylko temat")}});
    seed(table, QStringLiteral("0002"), {{QStringLiteral("Temat"), QStringLiteral("pełna")}});
    seed(table, QStringLiteral("abc"));    // not a number
    seed(table, QStringLiteral("9"));      // a number, but Id 9 addresses "0009"
    seed(table, QStringLiteral("00008"));  // likewise: would shadow card 8
    // Each of the keys "abc", "9", "00008" and "99999999999" breaks a rule: not a number, not
    // padded to four digits, padded beyond four digits, or too large for an int.
    seed(table, QStringLiteral("99999999999"));
    // Temat, Km and Jni hold an integer, a double and a boolean instead of strings. The reader
    // turns them into the texts "42", "2.5" and "true".
    ASSERT_EQ(insertRawJson(table, R"({"PartitionKey":"0003","RowKey":"0003","Temat":42,"Km":2.5,"Jni":true})"), 201);
    // RowKey "0004" is well formed, but the PartitionKey differs from it, so this entity is
    // skipped too.
    ASSERT_EQ(insertRawJson(table, R"({"PartitionKey":"x","RowKey":"0004"})"), 201);

    TToDoList list;
    dm->ToDoList(&list);
    ASSERT_EQ(ids(list), (QList<int>{1, 2, 3}));
    // Left out, but counted and named: none vanishes without a word.
    EXPECT_EQ(dm->NieczytelneKarty(), 5);
    QStringList named;
    for (const TDMToDo::TPominiety& p : dm->PominieteKarty())
        named << p.RowKey;
    EXPECT_EQ(named.size(), 5);
    // Each skipped key is reported inside Polish quotation marks „…”.
    for (const char* k : {"„abc”", "„9”", "„00008”", "„99999999999”", "„0004”"})
        EXPECT_TRUE(named.contains(QString::fromUtf8(k))) << k << " " << named.join(' ').toStdString();
    EXPECT_EQ(list[0].Temat, QStringLiteral("tylko temat"));
    EXPECT_EQ(list[0].Memo1, QString());
    EXPECT_EQ(list[2].Temat, QStringLiteral("42"));
    EXPECT_EQ(list[2].Km, QStringLiteral("2.5"));
    EXPECT_EQ(list[2].Jni, QStringLiteral("true"));
    // Only readable cards feed MaxId, so the skipped 99999999999 does not lift it.
    EXPECT_EQ(dm->MaxId, 3);

    TToDo card;
    ASSERT_TRUE(dm->ToDoRead(1, card));
    EXPECT_EQ(card.Temat, QStringLiteral("tylko temat"));
    EXPECT_EQ(card.Foto6, QString());
    ASSERT_TRUE(dm->ToDoRead(3, card));
    EXPECT_EQ(card.Temat, QStringLiteral("42"));
}

TEST(DeadService, WritesRefuseAndReadsRaiseAClearErrorInTime)
{
    // No fixture here: the fake platform provides the store with the table name and the executable
    // name that forms its key.
    TFakePlatform platform;
    SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), QStringLiteral("Karty"));
    TStorageConnection dead = TestSupport::Azurite();
    // Only the table endpoint points at a closed port, so each table call fails to connect.
    dead.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(TestSupport::ClosedPort());
    TDMToDo dm(dead);

    QElapsedTimer t;
    t.start();
    // Writes report failure through their return value (-1 or false) and do not throw.
    EXPECT_EQ(dm.ToDoCreate(TToDo()), -1);
    EXPECT_FALSE(dm.ToDoUpdate(TToDo()));
    EXPECT_FALSE(dm.ToDoDelete(1));
    EXPECT_EQ(dm.UpraCreate(TUpra()), -1);
    EXPECT_FALSE(dm.UpraUpdate(TUpra()));
    EXPECT_FALSE(dm.UpraDelete(1));

    // Reads must throw TAppError. A read that returns normally is a failure of the test.
    const auto expectClearError = [&](const std::function<void()>& read, const char* what) {
        try {
            read();
            ADD_FAILURE() << what << " did not raise";
        } catch (const TAppError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Brak połączenia z usługą tabel Azure"))) << what;
            // The message must not leak the account key from the connection.
            EXPECT_FALSE(e.message().contains(dead.AccountKey)) << what;
        }
    };
    TToDo card;
    TUpra rec;
    TToDoList cards;
    TUpraList users;
    expectClearError([&] { dm.ToDoRead(1, card); }, "ToDoRead");
    expectClearError([&] { dm.ToDoList(&cards); }, "ToDoList");
    expectClearError([&] { dm.UpraRead(1, rec); }, "UpraRead");
    expectClearError([&] { dm.UpraList(&users); }, "UpraList");
    // All ten calls together must fail within 10 seconds, so none of them waits out a long
    // timeout.
    EXPECT_LT(t.elapsed(), 10000);
}

TEST_F(CardsTest, OtherKeySpellingsAreCountedAndNamed)
{
    seed(table, QStringLiteral("0001"));
    // "12" is too short, " 0014" has a leading space, "+016" has a sign, and "2147483648" is one
    // past the int maximum. None is taken as a card.
    for (const char* k : {"12", " 0014", "+016", "2147483648"})
        seed(table, QString::fromLatin1(k));
    TToDoList list;
    dm->ToDoList(&list);
    EXPECT_EQ(ids(list), QList<int>{1});
    ASSERT_EQ(dm->NieczytelneKarty(), 4);
    for (const TDMToDo::TPominiety& p : dm->PominieteKarty())
        EXPECT_FALSE(p.Powod.isEmpty()) << p.RowKey.toStdString();
    // A list without them is a clean list again.
    for (const char* k : {"12", " 0014", "+016", "2147483648"})
        ASSERT_TRUE(admin->DeleteEntity(table, QString::fromLatin1(k), QString::fromLatin1(k)).ok());
    // The skipped count belongs to the latest list and is not a running total, so it falls back to
    // 0.
    dm->ToDoList(&list);
    EXPECT_EQ(dm->NieczytelneKarty(), 0);
}

// One card with a key near the integer limit (another tool's write) must not stop every create.
TEST_F(CardsTest, AKeyPastTheCountedRangeIsListedButNotCountedFrom)
{
    // Both large keys fit in an int but lie above the range the counter counts from.
    for (const char* k : {"0001", "0005", "2147483647", "1000000000"})
        seed(table, QString::fromLatin1(k));
    TToDoList list;
    dm->ToDoList(&list);
    // They are still listed as cards with their Ids.
    EXPECT_EQ(ids(list), (QList<int>{1, 5, 1000000000, 2147483647}));
    EXPECT_EQ(dm->KartyPozaLicznikiem(), (QList<int>{1000000000, 2147483647}));
    // They are reported apart and left out of MaxId, which stays 5, so create gives 6 instead of
    // being stopped at the top of the range.
    EXPECT_EQ(dm->MaxId, 5);
    EXPECT_EQ(dm->ToDoCreate(TToDo()), 6);
    TDMToDo other(conn);
    // A fresh module that lists after card 6 exists gets MaxId 6 and creates 7, so two modules
    // keep counting from the same cards.
    other.ToDoList(&list);
    EXPECT_EQ(other.ToDoCreate(TToDo()), 7);
}
