// Records written by other tools on the emulator: keys at the top of the integer range, typed
// numbers and a lone half of a surrogate pair.
#include "store_fixture.h"

#include "PlatformError.h"

// A stray key at the top of the range (another tool's row) is listed but not counted from: the
// team's next records still get Ids. A counter that does reach the top refuses the create
// instead of writing a negative key.
TEST_F(StoreTest, KeysAtTheTopOfTheRangeDoNotStopCreatesAndTheCounterNeverWraps)
{
    seed(table, QStringLiteral("2147483647"));
    seed(upraTable, QStringLiteral("2147483647"));
    TToDoList cards;
    dm->ToDoList(&cards);
    TUpraList users;
    dm->UpraList(&users);
    ASSERT_EQ(cards.size(), 1);
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(dm->ToDoCreate(TToDo()), 1);
    EXPECT_EQ(dm->UpraCreate(TUpra()), 1);

    dm->MaxId = 2147483647;
    dm->MaxIdUpra = 2147483647;
    for (const bool card : {true, false}) {
        SCOPED_TRACE(card ? "card" : "permission");
        try {
            card ? dm->ToDoCreate(TToDo()) : dm->UpraCreate(TUpra());
            FAIL() << "a create past the integer range went through";
        } catch (const TAppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("2147483648"))) << e.message().toStdString();
        }
        QList<TTableRow> rows;
        ASSERT_TRUE(admin->QueryEntities(card ? table : upraTable, rows).ok());
        ASSERT_EQ(rows.size(), 2);
        for (const TTableRow& r : rows)
            EXPECT_FALSE(r.Column(QStringLiteral("RowKey")).startsWith(QLatin1Char('-')));
    }
}

TEST_F(StoreTest, TypedNumbersAndLoneSurrogatesSurviveAReadAndASave)
{
    ASSERT_EQ(insertRawJson(table, R"({"PartitionKey":"0005","RowKey":"0005","Szerok":52.123456789,)"
                                   R"("Szerok@odata.type":"Edm.Double","Dlug":0.1,"Dlug@odata.type":"Edm.Double",)"
                                   R"("Temat":"most \ud800 ","Memo1":"\udc00x"})"),
              201);
    ASSERT_EQ(insertRawJson(upraTable, R"({"PartitionKey":"0006","RowKey":"0006","Imie":"J\ud83dn"})"), 201);

    TToDo c;
    ASSERT_TRUE(dm->ToDoRead(5, c));
    EXPECT_EQ(c.Szerok, QStringLiteral("52.123456789"));
    EXPECT_EQ(c.Dlug, QStringLiteral("0.1"));
    const QString temat = QStringLiteral("most ") + QChar(0xD800) + QLatin1Char(' ');
    EXPECT_EQ(c.Temat, temat);
    c.Id = 5;
    ASSERT_TRUE(dm->ToDoUpdate(c));
    const TTableRow row = stored(table, QStringLiteral("0005"));
    EXPECT_EQ(row.Column(QStringLiteral("Szerok")), QStringLiteral("52.123456789"));
    EXPECT_EQ(row.Column(QStringLiteral("Dlug")), QStringLiteral("0.1"));
    EXPECT_EQ(row.Column(QStringLiteral("Temat")), temat);
    EXPECT_EQ(row.Column(QStringLiteral("Memo1")), QString(QChar(0xDC00)) + QLatin1Char('x'));

    TUpra u;
    ASSERT_TRUE(dm->UpraRead(6, u));
    u.Id = 6;
    ASSERT_TRUE(dm->UpraUpdate(u));
    EXPECT_EQ(stored(upraTable, QStringLiteral("0006")).Column(QStringLiteral("Imie")),
              QStringLiteral("J") + QChar(0xD83D) + QLatin1Char('n'));
}
