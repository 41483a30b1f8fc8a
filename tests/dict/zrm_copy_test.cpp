/*
 * Covers copying the dictionary file mosty.db between the program folder (the current directory)
 * and the shared downloads folder, plus lookups by Jni. Export copies the program's file over the
 * shared copy, even while a connection is open, and the connection keeps working afterwards.
 * Import checks that the shared file is a usable dictionary before replacing the program's file,
 * cutting values to the record widths as it copies. Any failure throws TMostyDbKopiaError with one
 * fixed message per direction and leaves the destination byte for byte as it was.
 */
#include "dict_fixture.h"

#include <QFile>
#include <functional>
#include <utility>

using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {
// The message is the same whatever the cause, so the tests compare it exactly.
const QString kExportError = QStringLiteral("Błąd exportu pliku [mosty.db] ...");
const QString kImportError = QStringLiteral("Błąd importu pliku [mosty.db] ...");
}  // namespace

TEST_F(DictTest, ExportCopiesTheOpenDictionaryOverTheSharedCopy)
{
    db.ZRMCreate(entry(QStringLiteral("Most w Łęcznej")));
    TZRMList list;
    // Listing opens the connection, so the export below must work with the file still in use.
    db.ZRMList(&list);  // the connection is open now
    WriteFile(sharedDb(), "older shared copy");

    // The description names the source first, then the destination, one per line. For import
    // below, the order is reversed.
    EXPECT_EQ(TZRMDatabase::SciezkiEksportuMostyDb().Opis(), programDb() + u'\n' + sharedDb());
    EXPECT_EQ(db.EksportMostyDb(),
              QStringLiteral("Wyeksportowano plik Twojej bazy danych [mosty.db] do pamięci wewnętrznej Twojego "
                             "smartfona, do folderu [Download] ... ") + sharedDb());
    EXPECT_EQ(ReadFile(sharedDb()), ReadFile(programDb()));
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files), QStringList{QStringLiteral("mosty.db")});  // no temporary left
    // After export the same connection still writes, and the next id is 2.
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("po eksporcie"))), 2);
}

TEST_F(DictTest, FailedExportLeavesTheSharedCopyAlone)
{
    WriteFile(sharedDb(), "shared copy");
    try {
        db.EksportMostyDb();  // the program folder has no mosty.db yet
        FAIL() << "export of a missing file succeeded";
    } catch (const TMostyDbKopiaError& e) {
        EXPECT_EQ(e.message(), kExportError);
    }
    EXPECT_EQ(ReadFile(sharedDb()), QByteArray("shared copy"));

    // With no downloads folder known, export throws even though the program's dictionary now
    // exists.
    platform.folders.FDownloads.clear();  // no downloads folder known
    db.ZRMCreate(entry(QStringLiteral("A")));
    EXPECT_THROW(db.EksportMostyDb(), TMostyDbKopiaError);
}

TEST_F(DictTest, ImportReplacesTheDictionaryWithTheSharedCopy)
{
    db.ZRMCreate(entry(QStringLiteral("stary")));
    {
        // A dictionary prepared on another device.
        QTemporaryDir other;
        // A TZRMDatabase opens mosty.db in the current directory, so switching directories makes
        // `there` build its own file. The switch back comes before `other` is removed.
        QDir::setCurrent(other.path());
        TZRMDatabase there;
        there.ZRMCreate(entry(QStringLiteral("z innego urządzenia")));
        there.ZRMCreate(entry(QStringLiteral("drugi")));
        there.Close();
        QFile::copy(other.filePath(QStringLiteral("mosty.db")), sharedDb());
        QDir::setCurrent(dir.path());
    }
    EXPECT_EQ(TZRMDatabase::SciezkiImportuMostyDb().Opis(), sharedDb() + u'\n' + programDb());
    EXPECT_EQ(db.ImportMostyDb(),
              QStringLiteral("Zaimportowano do katalogu Twojego programu plik [mosty.db] znajdujący się w pamięci "
                             "wewnętrznej Twojego smartfona, w folderze [Download] ... "));
    TZRMList list;
    // The already-used `db` sees the imported file: two rows, listed in Id order, so the first
    // created comes first.
    db.ZRMList(&list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Jni.toString(), QStringLiteral("z innego urządzenia"));
}

// Whatever is wrong with the shared file, the program's dictionary stays as it was.
TEST_F(DictTest, ImportRefusesAFileThatIsNotADictionary)
{
    db.ZRMCreate(entry(QStringLiteral("zostaje")));
    // Closing first makes the program file's bytes stable for the byte-exact comparison after each
    // refused import.
    db.Close();
    const QByteArray before = ReadFile(programDb());

    const auto otherTable = [this] { sql(sharedDb(), "CREATE TABLE inne (x TEXT); INSERT INTO inne VALUES ('a');"); };
    const auto fewColumns = [this] { sql(sharedDb(), "CREATE TABLE mosty (Id INTEGER PRIMARY KEY, Jni TEXT);"); };
    const auto truncated = [this] {
        QByteArray full = ReadFile(programDb());
        WriteFile(sharedDb(), full.left(full.size() / 2));
    };
    const auto text = [this] { WriteFile(sharedDb(), "JNI;Droga;Km\nPL1;DK1;10\n"); };
    const auto empty = [this] { WriteFile(sharedDb(), QByteArray()); };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"missing", [] {}}, {"text file", text}, {"empty file", empty},
        {"other table", otherTable}, {"too few columns", fewColumns}, {"truncated", truncated},
    };
    for (const auto& [name, prepare] : cases) {
        // The shared file is removed before each case, so `sql` starts from an empty database and
        // "missing" really has no file.
        QFile::remove(sharedDb());
        prepare();
        try {
            db.ImportMostyDb();
            ADD_FAILURE() << name << ": imported";
        } catch (const TMostyDbKopiaError& e) {
            EXPECT_EQ(e.message(), kImportError) << name;
        }
        EXPECT_EQ(ReadFile(programDb()), before) << name;
    }
    TZRM z;
    // After every refusal, the dictionary still opens and reads its original row.
    ASSERT_TRUE(db.ZRMRead(1, z));
    EXPECT_EQ(z.Jni.toString(), QStringLiteral("zostaje"));
}

// A row of the shared file holding values past the record widths is copied cut to them, so
// the program's copy holds only what a record can.
TEST_F(DictTest, ImportCutsValuesToTheRecordWidths)
{
    {
        QTemporaryDir other;
        QDir::setCurrent(other.path());
        TZRMDatabase there;
        there.ZRMCreate(entry(QStringLiteral("krótki")));
        there.Close();
        // Makes the shared row oversized. hex(zeroblob(5000)) is 10000 '0' characters, so Jni
        // becomes "JNI-" plus 10000 zeros and Przeszkoda 6000 zeros. Droga becomes NULL.
        sql(other.filePath(QStringLiteral("mosty.db")),
            "UPDATE mosty SET Jni = 'JNI-' || hex(zeroblob(5000)), Przeszkoda = hex(zeroblob(3000)), Droga = NULL "
            "WHERE Id = 1");
        QFile::copy(other.filePath(QStringLiteral("mosty.db")), sharedDb());
        QDir::setCurrent(dir.path());
    }
    db.ImportMostyDb();
    const QStringList stored = row(1, {QStringLiteral("Jni"), QStringLiteral("Przeszkoda"), QStringLiteral("Droga")});
    ASSERT_EQ(stored.size(), 3);
    // Jni is cut to 20 characters: "JNI-" plus 16 zeros.
    EXPECT_EQ(stored[0], QStringLiteral("JNI-") + QString(16, u'0'));
    EXPECT_EQ(stored[1], QString(250, u'0'));
    // NULL arrives as an empty string.
    EXPECT_EQ(stored[2], QString());
}

// The report's bridge and the pick's entries come from a query, not from the whole list.
TEST_F(DictTest, BridgeLookUpsByJni)
{
    db.ZRMCreate(entry(QStringLiteral("JNI-1"), QStringLiteral("pierwszy")));
    db.ZRMCreate(entry(QStringLiteral(" jni-2 "), QStringLiteral("drugi")));
    db.ZRMCreate(entry(QStringLiteral("JNI-2"), QStringLiteral("trzeci")));
    TZRM z;
    // Id 2 is stored as " jni-2 ", yet it is found for "JNI-2" ahead of the exact match at Id 3.
    // This lookup trims and ignores case, and here it returned the lower Id.
    ASSERT_TRUE(db.ZRMFindByJni(QStringLiteral("JNI-2"), z));
    EXPECT_EQ(z.Id, 2);
    EXPECT_EQ(z.Miejsc.toString(), QStringLiteral("drugi"));
    EXPECT_FALSE(db.ZRMFindByJni(QStringLiteral("JNI-3"), z));

    TZRMList list;
    // The list lookup returned only the exact "JNI-2" row, Id 3. A lookup with no match empties
    // the list.
    db.ZRMListJni(QStringLiteral("JNI-2"), &list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].Id, 3);
    db.ZRMListJni(QStringLiteral("brak"), &list);
    EXPECT_TRUE(list.isEmpty());
}
