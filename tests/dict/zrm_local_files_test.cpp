// The dictionary's files against a full disk and against foreign files that carry more than
// the plain table.
#include "DiskFull.h"
#include "dict_fixture.h"

#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <utility>

using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {
const QString kExportError = QStringLiteral("Błąd exportu pliku [mosty.db] ...");
const QString kImportError = QStringLiteral("Błąd importu pliku [mosty.db] ...");

const char* const kFullTable =
    "CREATE TABLE mosty (Id INTEGER PRIMARY KEY AUTOINCREMENT, Jni TEXT, Droga TEXT, Km TEXT, DrogaLok TEXT, "
    "KmLok TEXT, Miejsc TEXT, Rodzaj TEXT, MostDlug TEXT, MostSzer TEXT, RokBud TEXT, Konstrukcja TEXT, "
    "Material TEXT, Otwory TEXT, SwiatloPoz TEXT, SwiatloPio TEXT, Przeszkoda TEXT, NazObiekt TEXT, "
    "SzerGeogr TEXT, DlugGeogr TEXT);";

QString manyLines(int n)
{
    QString text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("JNI%1;DK%1;1+%1;;;most;Łęczna;12,5;8;1999;płytowa żelbetowa;żelbet;1;10;5;rzeka Wieprz;"
                               "Most %1;51.1;22.5\r\n").arg(i);
    return text;
}

template <class F>
QString kopiaError(F&& f)
{
    try {
        f();
    } catch (const TMostyDbKopiaError& e) {
        return e.message();
    }
    return {};
}

QStringList hiddenAndAll(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
}  // namespace

// A disk that fills near the end of a copy or an import: the message is an error, and both
// dictionaries are as they were, with no temporary file left.
TEST_F(DictTest, FullDiskKeepsBothDictionaries)
{
    writeZrmTxt(manyLines(3000));
    ASSERT_EQ(db.ImportZRMzTxt(), 3000);
    db.Close();
    WriteFile(sharedDb(), "older shared copy");
    {
        TestSupport::TFileSizeLimit limit(64 * 1024);
        EXPECT_EQ(kopiaError([&] { db.EksportMostyDb(); }), kExportError);
    }
    EXPECT_EQ(ReadFile(sharedDb()), QByteArray("older shared copy"));
    EXPECT_EQ(hiddenAndAll(downloads), QStringList{QStringLiteral("mosty.db")});

    // The large dictionary becomes the shared copy; the program's own is made small.
    ASSERT_TRUE(QFile::remove(sharedDb()));
    ASSERT_TRUE(QFile::copy(programDb(), sharedDb()));
    writeZrmTxt(QStringLiteral("stary;\r\n"));
    ASSERT_EQ(db.ImportZRMzTxt(), 1);
    db.Close();
    const QByteArray before = ReadFile(programDb());
    {
        TestSupport::TFileSizeLimit limit(64 * 1024);
        EXPECT_EQ(kopiaError([&] { db.ImportMostyDb(); }), kImportError);
        EXPECT_EQ(ReadFile(programDb()), before);
        // The text import grows the live database: it rolls back instead.
        writeZrmTxt(manyLines(3000));
        EXPECT_THROW(db.ImportZRMzTxt(), TAppError);
        db.Close();
    }
    EXPECT_EQ(ids(), QList<int>{1});
    EXPECT_EQ(row(1, {QStringLiteral("Jni")}), QStringList{QStringLiteral("stary")});
    EXPECT_EQ(hiddenAndAll(dir.path()), (QStringList{QStringLiteral("mosty.db"), QStringLiteral("zrm.txt")}));
}

// Rows still in the source's write-ahead log are imported, and only the plain table with the
// program's own columns reaches its dictionary.
TEST_F(DictTest, ImportCopiesRowsSeenThroughTheSourcesLog)
{
    db.ZRMCreate(entry(QStringLiteral("stary")));
    TSqliteDb source;
    source.open(sharedDb());
    source.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    source.exec(kFullTable);
    source.exec("ALTER TABLE mosty ADD COLUMN Obce TEXT; CREATE INDEX obcy ON mosty (Droga); CREATE TABLE inne (x);"
                "INSERT INTO mosty (Id, Jni, Miejsc, Obce) VALUES (3, 'trzeci', 'Łęczna', 'x'), (7, 'siódmy', NULL, 'y');"
                "INSERT INTO mosty (Id, Jni, RokBud) VALUES (9, 'liczba', 1999);");
    ASSERT_TRUE(QFile::exists(sharedDb() + QStringLiteral("-wal")));

    EXPECT_NE(db.ImportMostyDb(), QString());
    TZRMList list;
    db.ZRMList(&list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].Id, 3);
    EXPECT_EQ(list[0].Miejsc.toString(), QStringLiteral("Łęczna"));
    EXPECT_EQ(list[1].Jni.toString(), QStringLiteral("siódmy"));
    EXPECT_EQ(list[2].RokBud.toString(), QStringLiteral("1999"));
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("nowy"))), 10);
    db.Close();

    TSqliteDb mine;
    mine.open(programDb());
    TSqliteStmt q(mine, "SELECT type || ' ' || name FROM sqlite_master ORDER BY name");
    QStringList objects;
    while (q.step())
        objects << QString::fromUtf8(q.columnText(0));
    EXPECT_EQ(objects, (QStringList{QStringLiteral("table mosty"), QStringLiteral("table sqlite_sequence")}));
    TSqliteStmt cols(mine, "SELECT * FROM mosty LIMIT 0");
    EXPECT_EQ(cols.columnCount(), 20);
}

// A source that would act on its own or whose rows cannot be read as the dictionary is refused;
// the program's dictionary stays byte for byte.
TEST_F(DictTest, ImportRefusesWhatTheDictionaryCannotCarry)
{
    db.ZRMCreate(entry(QStringLiteral("zostaje")));
    db.Close();
    const QByteArray before = ReadFile(programDb());
    const auto make = [this](std::string statements) {
        return [this, statements] {
            TSqliteDb c;
            c.open(sharedDb());
            c.exec(statements.c_str());
        };
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"trigger wiping the table", make(std::string(kFullTable) +
                                          "CREATE TRIGGER wipe AFTER INSERT ON mosty BEGIN DELETE FROM mosty; END;")},
        {"text Id", make("CREATE TABLE mosty (Id TEXT PRIMARY KEY, Jni TEXT, Droga TEXT, Km TEXT, DrogaLok TEXT, KmLok TEXT, "
                         "Miejsc TEXT, Rodzaj TEXT, MostDlug TEXT, MostSzer TEXT, RokBud TEXT, Konstrukcja TEXT, Material TEXT, "
                         "Otwory TEXT, SwiatloPoz TEXT, SwiatloPio TEXT, Przeszkoda TEXT, NazObiekt TEXT, SzerGeogr TEXT, "
                         "DlugGeogr TEXT); INSERT INTO mosty (Id, Jni) VALUES ('a', 'x');")},
        {"Id not the key", make("CREATE TABLE mosty (Id INTEGER, Jni TEXT, Droga TEXT, Km TEXT, DrogaLok TEXT, KmLok TEXT, "
                                "Miejsc TEXT, Rodzaj TEXT, MostDlug TEXT, MostSzer TEXT, RokBud TEXT, Konstrukcja TEXT, "
                                "Material TEXT, Otwory TEXT, SwiatloPoz TEXT, SwiatloPio TEXT, Przeszkoda TEXT, NazObiekt TEXT, "
                                "SzerGeogr TEXT, DlugGeogr TEXT); INSERT INTO mosty (Id, Jni) VALUES (1, 'x'), (1, 'y');")},
        {"binary value", make(std::string(kFullTable) + "INSERT INTO mosty (Jni) VALUES (x'00ff');")},
        {"Id beyond the record", make(std::string(kFullTable) + "INSERT INTO mosty (Id) VALUES (4294967296);")},
        {"pipe", [this] { ::mkfifo(QFile::encodeName(sharedDb()).constData(), 0600); }},
    };
    for (const auto& [name, prepare] : cases) {
        QFile::remove(sharedDb());
        prepare();
        QString reason;
        try {
            db.ImportMostyDb();
            ADD_FAILURE() << name << ": imported";
        } catch (const TMostyDbKopiaError& e) {
            EXPECT_EQ(e.message(), kImportError) << name;
            reason = e.reason();
        }
        EXPECT_TRUE(reason.contains(sharedDb())) << name << ": " << reason.toStdString();
        EXPECT_EQ(ReadFile(programDb()), before) << name;
    }
    TZRM z;
    ASSERT_TRUE(db.ZRMRead(1, z));
    EXPECT_EQ(z.Jni.toString(), QStringLiteral("zostaje"));
}

// UTF-8 without a mark is told from the code page by its letters; a mark names the encoding.
TEST_F(DictTest, TextImportReadsTheFilesEncoding)
{
    const QString line = QStringLiteral("Łęczna ąść;DK1\r\n");
    QByteArray le("\xFF\xFE");
    for (QChar c : line)
        le.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    const std::pair<const char*, QByteArray> cases[] = {
        {"UTF-8 without a mark", line.toUtf8()},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + line.toUtf8()},
        {"UTF-16 with a mark", le},
        {"code page", Ansi::encode(line)},
    };
    for (const auto& [name, bytes] : cases) {
        writeZrmBytes(bytes);
        ASSERT_EQ(db.ImportZRMzTxt(), 1) << name;
        EXPECT_EQ(row(1, {QStringLiteral("Jni"), QStringLiteral("DlugGeogr")}),
                  (QStringList{QStringLiteral("Łęczna ąść"), QStringLiteral("DK1")}))
            << name;
    }
    // Code-page text that happens to hold a valid UTF-8 pair somewhere still reads as the code page.
    writeZrmBytes("\xC3\xB3 ok;\xB3\r\n");
    ASSERT_EQ(db.ImportZRMzTxt(), 1);
    EXPECT_EQ(row(1, {QStringLiteral("Jni")}), QStringList{QStringLiteral("Ăł ok")});
}

// The file is read in pieces: a line break or a letter split between two pieces stays whole.
TEST_F(DictTest, TextImportKeepsLinesWholeAcrossPieces)
{
    const qsizetype piece = 1 << 20;
    // The line "Q;..." ends where the first piece does: its CR, or the first byte of its
    // two-byte letter, is the last byte of the piece.
    struct Case {
        QByteArray critical;
        qsizetype lead;  // bytes of the line before the one that must end the piece
        QString field19;
    };
    const Case cases[] = {{"Q;z\r\n", 3, QStringLiteral("z")}, {"Q;\xC5\x81\r\n", 2, QStringLiteral("Ł")}};
    for (const auto& [critical, lead, field19] : cases) {
        const qsizetype before = piece - 1 - lead;
        const qsizetype k = (before - 3) / 5;
        QByteArray bytes = QByteArray("x;1\r\n").repeated(k);
        bytes += QByteArray(before - bytes.size() - 2, 'p') + "\r\n";
        ASSERT_EQ(bytes.size() + lead, piece - 1);
        bytes += critical + "B;2\r\n";
        writeZrmBytes(bytes);
        ASSERT_EQ(db.ImportZRMzTxt(), k + 3) << field19.toStdString();
        EXPECT_EQ(row(static_cast<int>(k + 2), {QStringLiteral("Jni"), QStringLiteral("DlugGeogr")}),
                  (QStringList{QStringLiteral("Q"), field19}));
        EXPECT_EQ(row(static_cast<int>(k + 3), {QStringLiteral("Jni"), QStringLiteral("DlugGeogr")}),
                  (QStringList{QStringLiteral("B"), QStringLiteral("2")}));
    }
}

TEST_F(DictTest, TextImportRefusesAPipeAtOnce)
{
    db.ZRMCreate(entry(QStringLiteral("zostaje")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("zrm.txt"))).constData(), 0600), 0);
    try {
        db.ImportZRMzTxt();
        FAIL() << "imported from a pipe";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zrm.txt"))) << e.message().toStdString();
    }
    EXPECT_EQ(ids(), QList<int>{1});
}

// Failures on the way say what happened in Polish and name the user's files, not the engine's
// English or the program's hidden temporary copy.
TEST_F(DictTest, ImportFailuresNameTheUsersFileInPolish)
{
    db.ZRMCreate(entry(QStringLiteral("zostaje")));
    db.Close();
    const auto reasonOf = [this] {
        try {
            db.ImportMostyDb();
        } catch (const TMostyDbKopiaError& e) {
            return e.reason();
        }
        return QString();
    };

    // A copy taken while another program was writing it: its hot journal must be rolled back
    // first, which a read-only reader cannot do.
    {
        QTemporaryDir other;
        const QString src = other.filePath(QStringLiteral("mosty.db"));
        TSqliteDb w;
        w.open(src);
        w.exec(kFullTable);
        w.exec("INSERT INTO mosty (Jni) VALUES ('a'); PRAGMA cache_size=1; BEGIN;");
        for (int i = 0; i < 400; ++i)
            w.exec("INSERT INTO mosty (Jni, Przeszkoda) VALUES ('b', hex(randomblob(200)));");
        ASSERT_TRUE(QFile::exists(src + QStringLiteral("-journal")));
        ASSERT_TRUE(QFile::copy(src, sharedDb()));
        ASSERT_TRUE(QFile::copy(src + QStringLiteral("-journal"), sharedDb() + QStringLiteral("-journal")));
        w.exec("ROLLBACK;");
    }
    QString reason = reasonOf();
    EXPECT_TRUE(reason.contains(QStringLiteral("nie dokończył (mosty.db-journal)"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(sharedDb())) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("nie jest słownikiem"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("readonly"))) << reason.toStdString();
    QFile::remove(sharedDb() + QStringLiteral("-journal"));
    QFile::remove(sharedDb());

    // A copy larger than the room left for the program's file.
    sql(sharedDb(), kFullTable);
    sql(sharedDb(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                    "INSERT INTO mosty (Jni, Przeszkoda) SELECT 'm' || i, hex(randomblob(120)) FROM n;");
    {
        TestSupport::TFileSizeLimit limit(128 * 1024);
        reason = reasonOf();
    }
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Nie można zapisać pliku ") + QDir::toNativeSeparators(programDb())))
        << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral(".tmp"))) << reason.toStdString();
    TZRM z;
    ASSERT_TRUE(db.ZRMRead(1, z));
    EXPECT_EQ(z.Jni.toString(), QStringLiteral("zostaje"));
}
