#include "dict_fixture.h"

#include <QFile>
#include <initializer_list>
#include <utility>

namespace {

const QStringList kColumns{
    QStringLiteral("Jni"),         QStringLiteral("Droga"),      QStringLiteral("Km"),
    QStringLiteral("DrogaLok"),    QStringLiteral("KmLok"),      QStringLiteral("Miejsc"),
    QStringLiteral("Rodzaj"),      QStringLiteral("MostDlug"),   QStringLiteral("MostSzer"),
    QStringLiteral("RokBud"),      QStringLiteral("Konstrukcja"), QStringLiteral("Material"),
    QStringLiteral("Otwory"),      QStringLiteral("SwiatloPoz"), QStringLiteral("SwiatloPio"),
    QStringLiteral("Przeszkoda"),  QStringLiteral("NazObiekt"),  QStringLiteral("SzerGeogr"),
    QStringLiteral("DlugGeogr")};

// Fields 1..19 joined by ";".
QString line19(const QStringList& fields) { return fields.join(u';'); }

QStringList numbered()
{
    QStringList f;
    for (int i = 1; i <= 19; ++i)
        f << QStringLiteral("f%1").arg(i);
    return f;
}

}  // namespace

// Fields in file order to the table's column order: field 6 is the kind, field 7 the locality.
static QStringList tableOrder(QStringList fileFields)
{
    fileFields.swapItemsAt(5, 6);
    return fileFields;
}

static QStringList fileFields(std::initializer_list<std::pair<int, QString>> set)
{
    QStringList f(19);
    for (const auto& [field, value] : set)
        f[field - 1] = value;
    return f;
}

// One file, one row per line: what each line stores in the nineteen columns.
TEST_F(DictTest, ImportSplitsEachLineIntoItsFields)
{
    struct Case {
        QString line;
        QStringList stored;  // file order; empty for a line that is no entry
    };
    QStringList blanks = numbered();
    blanks[0] = QStringLiteral("PL 001 ");
    blanks[18] = QStringLiteral("22.5 \t");
    QStringList blanksStored = blanks;
    blanksStored[18] = QStringLiteral("22.5");
    QStringList twenty = numbered();
    twenty[18] = QStringLiteral("f19;f20");
    QStringList inner = numbered();
    inner[5] = QStringLiteral("wiadukt");
    inner[6] = QStringLiteral("Żółkiewka");
    inner[15] = QStringLiteral("potok Łąkowy; dopływ");
    QStringList innerStored = inner.mid(0, 15) +
        QStringList{QStringLiteral("potok Łąkowy"), QStringLiteral(" dopływ"), QStringLiteral("f17"), QStringLiteral("f18;f19")};

    const Case cases[] = {
        {line19(numbered()), numbered()},
        // A trailing blank stays in field 1 but is trimmed, with control characters, from field 19.
        {line19(blanks), blanksStored},
        // A twentieth field joins the nineteenth.
        {line19(numbered()) + QStringLiteral(";f20"), twenty},
        // Three separators: three fields, then the fourth segment in field 19.
        {QStringLiteral("a;b;c;d "), fileFields({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}, {19, QStringLiteral("d")}})},
        // A line with no field is no entry, blank or separators only.
        {QString(), {}},
        {QStringLiteral(" \t "), {}},
        // A separator inside a field shifts the rest to the right.
        {line19(inner), innerStored},
        // Values are stored whole; after a cut only 500 characters of the rest are read.
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY;") + QString(600, u'x'),
         fileFields({{1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")}, {19, QString(500, u'x')}})},
        {QStringLiteral(";;;;;;;;;;;;;;;;;;"), {}},
        {QStringLiteral(";;;;x"), fileFields({{19, QStringLiteral("x")}})},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines << c.line;
    // CR LF and LF line ends mixed; the break after the last line adds no row.
    writeZrmTxt(lines.mid(0, 4).join(QStringLiteral("\r\n")) + u'\n' + lines.mid(4).join(QStringLiteral("\r\n")) +
                QStringLiteral("\r\n"));
    for (int i = 0; i < 60; ++i)
        db.ZRMCreate(entry(QStringLiteral("old %1").arg(i)));

    QList<QStringList> entries;
    for (const Case& c : cases)
        if (!c.stored.isEmpty())
            entries << c.stored;
    EXPECT_EQ(db.ImportZRMzTxt(), entries.size());
    ASSERT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(row(i + 1, kColumns), tableOrder(entries[i])) << "entry " << i + 1;
}

TEST_F(DictTest, ImportedRowsReadBackCutToTheRecordWidths)
{
    writeZrmTxt(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY;DK1;;;;most;Zażółć gęślą jaźń — i dłuższa nazwa miejscowości;;;;;;;;;;;;50.1\r\n"));
    ASSERT_EQ(db.ImportZRMzTxt(), 1);
    TZRM z;
    ASSERT_TRUE(db.ZRMRead(1, z));
    EXPECT_EQ(z.Jni.toString(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(z.Miejsc.toString(), QStringLiteral("Zażółć gęślą jaźń — i dłuższa nazwa miej"));
    EXPECT_EQ(z.Rodzaj.toString(), QStringLiteral("most"));
    EXPECT_EQ(z.DlugGeogr.toString(), QStringLiteral("50.1"));
    // A new entry after the import continues the numbering.
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("nowy"))), 2);
}

TEST_F(DictTest, ImportReadsAUtf8FileWithByteOrderMark)
{
    writeZrmBytes(QByteArray("\xEF\xBB\xBF") + QStringLiteral("Łęg;DW 835\n").toUtf8());
    ASSERT_EQ(db.ImportZRMzTxt(), 1);
    EXPECT_EQ(row(1, {QStringLiteral("Jni"), QStringLiteral("DlugGeogr")}),
              (QStringList{QStringLiteral("Łęg"), QStringLiteral("DW 835")}));
}

TEST_F(DictTest, MissingTextFileLeavesTheDictionaryAsItWas)
{
    db.ZRMCreate(entry(QStringLiteral("A")));
    db.ZRMCreate(entry(QStringLiteral("B")));
    try {
        db.ImportZRMzTxt();
        FAIL() << "import without zrm.txt succeeded";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zrm.txt"))) << e.message().toStdString();
    }
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
}

TEST_F(DictTest, FailureInTheMiddleRollsBackToThePreviousContent)
{
    db.ZRMCreate(entry(QStringLiteral("stary wpis")));
    db.Close();
    // The database refuses one particular line.
    sql("CREATE TRIGGER odmowa BEFORE INSERT ON mosty WHEN NEW.Jni = 'ZŁY' BEGIN SELECT RAISE(ABORT, 'odmowa'); END");
    writeZrmTxt(QStringLiteral("DOBRY;\nDOBRY;\nZŁY;\nDOBRY;\n"));
    try {
        db.ImportZRMzTxt();
        FAIL() << "import past a refused line succeeded";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zrm.txt"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("wierszu 3"))) << e.message().toStdString();
    }
    EXPECT_EQ(ids(), QList<int>{1});
    EXPECT_EQ(row(1, {QStringLiteral("Jni")}), QStringList{QStringLiteral("stary wpis")});
    // The connection is usable afterwards.
    EXPECT_EQ(db.ZRMCreate(entry(QStringLiteral("po błędzie"))), 2);
}

TEST_F(DictTest, ImportNumbersFromOneAlsoWithoutTheEngineSequence)
{
    // A dictionary made elsewhere with a plain integer key has no sequence table to reset.
    sql("CREATE TABLE mosty (Id INTEGER PRIMARY KEY, Jni TEXT, Droga TEXT, Km TEXT, DrogaLok TEXT, KmLok TEXT, "
        "Miejsc TEXT, Rodzaj TEXT, MostDlug TEXT, MostSzer TEXT, RokBud TEXT, Konstrukcja TEXT, Material TEXT, "
        "Otwory TEXT, SwiatloPoz TEXT, SwiatloPio TEXT, Przeszkoda TEXT, NazObiekt TEXT, SzerGeogr TEXT, DlugGeogr TEXT);"
        "INSERT INTO mosty (Id, Jni) VALUES (40, 'stary');");
    writeZrmTxt(QStringLiteral("A;\nB;\n"));
    EXPECT_EQ(db.ImportZRMzTxt(), 2);
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
}
