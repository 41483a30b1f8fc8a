/*
 * Exercises TZRMDatabase on mosty.db in the current directory. The table is created on first use,
 * and each new Id is the highest stored Id plus one. Reads and lists carry every field, cutting
 * stored text to the record widths and to the record's code page, and find columns by name rather
 * than position. On a file that is not a database, writes report failure through their return
 * values, reads throw, and the file is left untouched. After Close, the next call opens mosty.db
 * in whatever directory is current then.
 */
#include "dict_fixture.h"

#include <QFile>

using TestSupport::ReadFile;
using TestSupport::WriteFile;

TEST_F(DictTest, FreshInstallationGetsTheTableAndNumbersFromOne)
{
    ASSERT_FALSE(QFile::exists(programDb()));
    // The list starts with a stale entry to show that listing clears it before filling.
    TZRMList list{entry(QStringLiteral("stale"))};
    db.ZRMList(&list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("PL001"))), 1);
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("PL002"))), 2);
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    EXPECT_EQ(db.Count(), 2);
}

TEST_F(DictTest, NewIdIsHighestPlusOneSoADeletedTopIdComesBack)
{
    for (int i = 0; i < 3; ++i)
        db.ZRMCreate(entry(QStringLiteral("J%1").arg(i)));
    // With Ids {1, 2, 3}, deleting 3 makes the highest 2, so the next Id is 3 again. Deleting 2
    // then leaves {1, 3}, and the next Id is 4: gaps below the top are not reused.
    EXPECT_TRUE(db.ZRMDelete(3));
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("again"))), 3);
    EXPECT_TRUE(db.ZRMDelete(2));
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("next"))), 4);
}

TEST_F(DictTest, MissingIdReadsFalseButUpdatesAndDeletesTrue)
{
    db.ZRMCreate(entry(QStringLiteral("A")));
    TZRM z = entry(QStringLiteral("untouched"), QStringLiteral("Kraków"));
    z.Id = 77;
    const TZRM before = z;
    EXPECT_FALSE(db.ZRMRead(42, z));
    // A failed read leaves the target record exactly as it was, Id included.
    EXPECT_EQ(z, before);

    z.Id = 42;
    // Update and delete of the absent Id 42 return true, so these results report only failure, not
    // whether a row was hit; the stored Ids stay {1}.
    EXPECT_TRUE(db.ZRMUpdate(z));
    EXPECT_TRUE(db.ZRMDelete(42));
    EXPECT_EQ(ids(), QList<int>{1});
}

TEST_F(DictTest, ReadUpdateAndListCarryAllFieldsWithPolishLetters)
{
    TZRM z;
    z.Jni = QStringLiteral("JNI-ąę");
    z.Droga = QStringLiteral("DK19");
    z.Km = QStringLiteral("12+345");
    z.DrogaLok = QStringLiteral("1234L");
    z.KmLok = QStringLiteral("0+100");
    z.Miejsc = QStringLiteral("Źródła Łęczna");
    z.Rodzaj = QStringLiteral("most");
    z.MostDlug = QStringLiteral("45,5");
    z.MostSzer = QStringLiteral("9,8");
    z.RokBud = QStringLiteral("1978");
    z.Konstrukcja = QStringLiteral("płytowo-belkowa, żelbetowa");
    z.Material = QStringLiteral("żelbet");
    z.Otwory = QStringLiteral("3 × 15 m");  // '×' exists in the code page
    z.SwiatloPoz = QStringLiteral("14,2");
    z.SwiatloPio = QStringLiteral("3,1");
    z.Przeszkoda = QStringLiteral("rzeka Wieprz — ujście");  // '—' too
    z.NazObiekt = QStringLiteral("Most im. Ściegiennego");
    z.SzerGeogr = QStringLiteral("51°17'33\"");
    z.DlugGeogr = QStringLiteral("22°53'01\"");
    const int id = db.ZRMCreate(z);
    ASSERT_EQ(id, 1);
    z.Id = id;

    TZRM back;
    ASSERT_TRUE(db.ZRMRead(id, back));
    EXPECT_EQ(back, z);
    // Stored as real text, so other tools see the Polish letters.
    EXPECT_EQ(row(id, {QStringLiteral("Miejsc")}), QStringList{QStringLiteral("Źródła Łęczna")});

    z.Material = QStringLiteral("stal, łożyska");
    EXPECT_TRUE(db.ZRMUpdate(z));
    TZRMList list;
    db.ZRMList(&list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0], z);
}

TEST_F(DictTest, ReadCutsLongStoredValuesToTheFieldWidths)
{
    db.ZRMCreate(entry(QStringLiteral("x")));
    // Miejsc becomes "Łódź " plus 40 'ż', 45 characters, and Przeszkoda becomes 300 'a'. NazObiekt
    // gets characters outside the code page.
    sql("UPDATE mosty SET Jni = 'ABCDEFGHIJKLMNOPQRSTUVWXY', Miejsc = 'Łódź ' || replace(hex(zeroblob(40)), '00', 'ż'), "
        "Przeszkoda = replace(hex(zeroblob(300)), '00', 'a'), Droga = NULL, NazObiekt = 'zn → ☃ 😀' WHERE Id = 1");
    TZRM z;
    ASSERT_TRUE(db.ZRMRead(1, z));
    EXPECT_EQ(z.Jni.toString(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // Miejsc is cut to 40 characters: the 5 of "Łódź " plus 35 'ż'.
    EXPECT_EQ(z.Miejsc.toString(), QStringLiteral("Łódź ") + QString(35, QChar(u'ż')));
    EXPECT_EQ(z.Przeszkoda.length(), 250);
    EXPECT_TRUE(z.Droga.isEmpty());
    // Each character the code page lacks becomes one '?', the emoji included, even though it takes
    // two UTF-16 units.
    EXPECT_EQ(z.NazObiekt.toString(), QStringLiteral("zn ? ? ?"));

    TZRMList list;
    db.ZRMList(&list);
    ASSERT_EQ(list.size(), 1);
    // Listing applies the same cuts as reading.
    EXPECT_EQ(list[0], z);
}

TEST_F(DictTest, ListIsInIdOrderAndFindsColumnsByName)
{
    // A dictionary made elsewhere may order its columns differently.
    sql("CREATE TABLE mosty (DlugGeogr TEXT, Jni TEXT, Id INTEGER PRIMARY KEY AUTOINCREMENT, Droga TEXT, Km TEXT, "
        "DrogaLok TEXT, KmLok TEXT, Miejsc TEXT, Rodzaj TEXT, MostDlug TEXT, MostSzer TEXT, RokBud TEXT, "
        "Konstrukcja TEXT, Material TEXT, Otwory TEXT, SwiatloPoz TEXT, SwiatloPio TEXT, Przeszkoda TEXT, "
        "NazObiekt TEXT, SzerGeogr TEXT);"
        "INSERT INTO mosty (Id, Jni, DlugGeogr) VALUES (9, 'nine', '9E'), (2, 'two', '2E'), (5, 'five', '5E');");
    TZRMList list;
    db.ZRMList(&list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].Id, 2);
    EXPECT_EQ(list[1].Id, 5);
    EXPECT_EQ(list[2].Id, 9);
    EXPECT_EQ(list[1].Jni.toString(), QStringLiteral("five"));
    EXPECT_EQ(list[1].DlugGeogr.toString(), QStringLiteral("5E"));
    db.ZRMList(nullptr);  // nothing to fill: nothing happens
}

TEST_F(DictTest, WritesReportFailureReadsThrow)
{
    const QByteArray notADatabase("To nie jest baza danych, tylko zwykły tekst.\n");
    WriteFile(programDb(), notADatabase);
    // Writes return -1 or false, while reads and Count throw TAppError. The file keeps its bytes,
    // so nothing rewrote it.
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("A"))), -1);
    EXPECT_FALSE(db.ZRMUpdate(entry(QStringLiteral("A"))));
    EXPECT_FALSE(db.ZRMDelete(1));
    TZRM z;
    EXPECT_THROW(db.ZRMRead(1, z), TAppError);
    TZRMList list;
    EXPECT_THROW(db.ZRMList(&list), TAppError);
    EXPECT_THROW(db.Count(), TAppError);
    EXPECT_EQ(ReadFile(programDb()), notADatabase);
}

TEST_F(DictTest, ConnectionFollowsTheCurrentDirectoryAfterClose)
{
    db.ZRMCreate(entry(QStringLiteral("first folder")));
    db.ZRMCreate(entry(QStringLiteral("first folder")));
    QTemporaryDir other;
    // The directory changes while the connection is still open. Only after Close does the next
    // create open a new mosty.db, here in `other`, starting again from Id 1.
    QDir::setCurrent(other.path());
    db.Close();
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("second folder"))), 1);
    EXPECT_TRUE(QFile::exists(other.filePath(QStringLiteral("mosty.db"))));
    EXPECT_EQ(ids(), (QList<int>{1, 2}));  // the first folder's file is left alone
    // Closing here, while `other` still exists, releases its file before the directory is removed;
    // TearDown closes only later.
    db.Close();
}
