#include "ZRMDatabase.h"

#include "Ansi.h"
#include "Platform.h"
#include "Settings.h"
#include "Sqlite.h"
#include "ZRMText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <string>

namespace {

// The nineteen text fields of a record, in the table's column order, with their column and
// parameter names. One list serves binding, reading and the schema.
template <class Record, class F>
void ForEachField(Record& z, F&& f)
{
#define ZRM_FIELD(name) f(#name, ":" #name, z.name)
    ZRM_FIELD(Jni);
    ZRM_FIELD(Droga);
    ZRM_FIELD(Km);
    ZRM_FIELD(DrogaLok);
    ZRM_FIELD(KmLok);
    ZRM_FIELD(Miejsc);
    ZRM_FIELD(Rodzaj);
    ZRM_FIELD(MostDlug);
    ZRM_FIELD(MostSzer);
    ZRM_FIELD(RokBud);
    ZRM_FIELD(Konstrukcja);
    ZRM_FIELD(Material);
    ZRM_FIELD(Otwory);
    ZRM_FIELD(SwiatloPoz);
    ZRM_FIELD(SwiatloPio);
    ZRM_FIELD(Przeszkoda);
    ZRM_FIELD(NazObiekt);
    ZRM_FIELD(SzerGeogr);
    ZRM_FIELD(DlugGeogr);
#undef ZRM_FIELD
}

constexpr int kTextFields = 19;
using TColumns = std::array<int, kTextFields>;

// A fresh installation has no dictionary yet: the table it expects, with the declared lengths
// of the record's fields and an engine-numbered key for the text import.
constexpr const char* kCreateMosty =
    "CREATE TABLE mosty (Id INTEGER PRIMARY KEY AUTOINCREMENT, Jni VARCHAR(20), Droga VARCHAR(10), "
    "Km VARCHAR(10), DrogaLok VARCHAR(10), KmLok VARCHAR(10), Miejsc VARCHAR(40), Rodzaj VARCHAR(20), "
    "MostDlug VARCHAR(10), MostSzer VARCHAR(10), RokBud VARCHAR(10), Konstrukcja VARCHAR(100), "
    "Material VARCHAR(40), Otwory VARCHAR(20), SwiatloPoz VARCHAR(20), SwiatloPio VARCHAR(20), "
    "Przeszkoda VARCHAR(250), NazObiekt VARCHAR(40), SzerGeogr VARCHAR(15), DlugGeogr VARCHAR(15))";

constexpr const char* kZRMMaxId = "SELECT MAX(Id) As MaxId FROM mosty";
constexpr const char* kZRMInsert =
    "INSERT INTO mosty (Id, Jni, Droga, Km, DrogaLok, KmLok, Miejsc, Rodzaj, MostDlug, MostSzer, RokBud, "
    "Konstrukcja, Material, Otwory, SwiatloPoz, SwiatloPio, Przeszkoda, NazObiekt, SzerGeogr, DlugGeogr)\n"
    "VALUES (:Id, :Jni, :Droga, :Km, :DrogaLok, :KmLok, :Miejsc, :Rodzaj, :MostDlug, :MostSzer, :RokBud, "
    ":Konstrukcja, :Material, :Otwory, :SwiatloPoz, :SwiatloPio, :Przeszkoda, :NazObiekt, :SzerGeogr, :DlugGeogr)";
constexpr const char* kZRMSelect =
    "SELECT Id, Jni, Droga, Km, DrogaLok, KmLok, Miejsc, Rodzaj, MostDlug, MostSzer, RokBud, Konstrukcja, "
    "Material, Otwory, SwiatloPoz, SwiatloPio, Przeszkoda, NazObiekt, SzerGeogr, DlugGeogr FROM mosty\n"
    "WHERE Id = :Id";
constexpr const char* kZRMUpdate =
    "UPDATE mosty SET Jni = :Jni, Droga = :Droga, Km = :Km, DrogaLok = :DrogaLok, KmLok = :KmLok, "
    "Miejsc = :Miejsc, Rodzaj = :Rodzaj, MostDlug = :MostDlug, MostSzer = :MostSzer, RokBud = :RokBud, "
    "Konstrukcja = :Konstrukcja, Material = :Material, Otwory = :Otwory, SwiatloPoz = :SwiatloPoz, "
    "SwiatloPio = :SwiatloPio, Przeszkoda = :Przeszkoda, NazObiekt = :NazObiekt, SzerGeogr = :SzerGeogr, "
    "DlugGeogr = :DlugGeogr\n"
    "WHERE Id = :Id";
constexpr const char* kZRMDelete = "DELETE FROM mosty WHERE Id = :Id";
constexpr const char* kZRMSelectAll = "SELECT * from mosty ORDER BY Id";

constexpr const char* kImportInsert =
    "INSERT INTO mosty (Jni, Droga, Km, DrogaLok, KmLok, Miejsc, Rodzaj,  MostDlug, MostSzer, RokBud, "
    "Konstrukcja, Material, Otwory, SwiatloPoz, SwiatloPio, Przeszkoda,  NazObiekt,  SzerGeogr,  DlugGeogr) "
    "VALUES (:Jni,:Droga,:Km,:DrogaLok,:KmLok,:Miejsc,:Rodzaj,:MostDlug,:MostSzer,:RokBud,:Konstrukcja,"
    ":Material,:Otwory,:SwiatloPoz,:SwiatloPio,:Przeszkoda, :NazObiekt, :SzerGeogr, :DlugGeogr)";
// The parameters of one line of zrm.txt, in file order: field 6 is the kind, field 7 the locality.
constexpr std::array<const char*, kTextFields> kImportParams{
    ":Jni",     ":Droga",    ":Km",       ":DrogaLok",    ":KmLok",    ":Rodzaj",     ":Miejsc",
    ":MostDlug", ":MostSzer", ":RokBud",  ":Konstrukcja", ":Material", ":Otwory",     ":SwiatloPoz",
    ":SwiatloPio", ":Przeszkoda", ":NazObiekt", ":SzerGeogr", ":DlugGeogr"};
constexpr qsizetype kRestLimit = 500;

TColumns TextColumns(const TSqliteStmt& q)
{
    TColumns cols{};
    int i = 0;
    TZRM probe;
    ForEachField(probe, [&](const char* column, const char*, auto&) { cols[static_cast<size_t>(i++)] = q.column(column); });
    return cols;
}

void ReadTextFields(const TSqliteStmt& q, const TColumns& cols, TZRM& z)
{
    size_t i = 0;
    ForEachField(z, [&](const char*, const char*, auto& field) { ZRMText::AssignUtf8(field, q.columnText(cols[i++])); });
}

// Binds the nineteen text parameters from the record. `buf` holds the UTF-8 texts until the
// statement is reset.
void BindTextFields(TSqliteStmt& q, const TZRM& z, std::string& buf)
{
    std::array<size_t, kTextFields + 1> ends{};
    buf.clear();
    size_t i = 0;
    ForEachField(z, [&](const char*, const char*, const auto& field) {
        ZRMText::AppendUtf8(field, buf);
        ends[++i] = buf.size();
    });
    i = 0;
    ForEachField(z, [&](const char*, const char* param, const auto&) {
        q.bindTextStatic(q.param(param), std::string_view(buf).substr(ends[i], ends[i + 1] - ends[i]));
        ++i;
    });
}

// Blanks and control characters, as the field-19 trim removes them.
bool IsBlank(char16_t c) { return c <= u' '; }

QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b].unicode()))
        ++b;
    while (e > b && IsBlank(s[e - 1].unicode()))
        --e;
    return s.sliced(b, e - b);
}

// One line of zrm.txt into its nineteen fields: eighteen cuts at the first ";" of the rest,
// the rest kept to its first 500 characters after each cut, and field 19 the trimmed rest.
std::array<QStringView, kTextFields> SplitLine(QStringView line)
{
    std::array<QStringView, kTextFields> f{};
    QStringView rest = line;
    for (size_t i = 0; i < kTextFields - 1; ++i) {
        const qsizetype sep = rest.indexOf(u';');
        if (sep >= 0) {
            f[i] = rest.first(sep);
            rest = rest.sliced(sep + 1);
        }
        rest = rest.left(kRestLimit);
    }
    f[kTextFields - 1] = TrimBlanks(rest);
    return f;
}

// zrm.txt is in the single-byte code page; a file saved with a UTF-8 byte-order mark is read
// as UTF-8, as the system's own text reading does.
QString DecodeTextFile(const QByteArray& raw)
{
    if (raw.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(raw.constData() + 3, raw.size() - 3);
    return Ansi::decode(raw);
}

// Splits at CR LF, LF or a lone CR; a break at the very end starts no further line.
template <class F>
void ForEachLine(QStringView text, F&& f)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    int number = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        f(++number, text.sliced(start, end - start));
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("Nie można odczytać pliku %1: %2. Słownik pozostał bez zmian.")
                            .arg(QDir::toNativeSeparators(path), f.errorString()));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw TAppError(QStringLiteral("Nie można odczytać pliku %1: %2. Słownik pozostał bez zmian.")
                            .arg(QDir::toNativeSeparators(path), f.errorString()));
    return data;
}

// Byte-for-byte copy into a temporary file beside the destination, renamed into place only
// when complete: a failed copy leaves the destination as it was.
void CopyWholeFile(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(from), in.errorString()));
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        throw TAppError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), out.errorString()));
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0) {
            out.cancelWriting();
            throw TAppError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(from), in.errorString()));
        }
        if (n == 0)
            break;
        if (out.write(chunk.constData(), n) != n) {
            const QString why = out.errorString();
            out.cancelWriting();
            throw TAppError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), why));
        }
    }
    if (!out.commit())
        throw TAppError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), out.errorString()));
    // A journal left beside the replaced file belonged to the old content; the engine would
    // replay it into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(to + QLatin1String(suffix));
}

// The file to import must be a readable, undamaged database holding the dictionary table
// with all its columns; anything else would replace a working dictionary with a broken one.
void CheckDictionaryFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw TAppError(QStringLiteral("Brak pliku %1").arg(QDir::toNativeSeparators(path)));
    TSqliteDb db;
    db.open(path, TSqliteDb::TMode::ReadOnly);
    {
        TSqliteStmt check(db, "PRAGMA quick_check(1)");
        if (!check.step() || check.columnText(0) != "ok")
            throw TAppError(QStringLiteral("Plik %1 jest uszkodzony").arg(QDir::toNativeSeparators(path)));
    }
    if (!db.hasTable("mosty"))
        throw TAppError(QStringLiteral("Plik %1 nie zawiera tabeli mosty").arg(QDir::toNativeSeparators(path)));
    // The statement's result names every column of the table; nothing needs to be read.
    TSqliteStmt columns(db, "SELECT * FROM mosty LIMIT 0");
    columns.column("Id");
    TextColumns(columns);
}

QString DownloadsMostyDb()
{
    const QString folder = KnownFolders().sharedDownloads();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/mosty.db");
}

}  // namespace

struct TZRMDatabase::TImpl {
    TSqliteDb FDConnZRM;
    TSqliteStmt fdqZRMMaxId;
    TSqliteStmt fdqZRMInsert;
    TSqliteStmt fdqZRMSelect;
    TSqliteStmt fdqZRMUpdate;
    TSqliteStmt fdqZRMDelete;
    TSqliteStmt fdqZRMSelectAll;
    std::string FParams;  // UTF-8 texts of the bound parameters

    // The path follows the current directory at each connect, not the one at start.
    void FDConnZRMBeforeConnect(QString& path) { path = SciezkaPliku(QStringLiteral("X")); }

    TSqliteDb& Conn()
    {
        if (!FDConnZRM.isOpen()) {
            QString path;
            FDConnZRMBeforeConnect(path);
            FDConnZRM.open(path);
            try {
                if (!FDConnZRM.hasTable("mosty"))
                    FDConnZRM.exec(kCreateMosty);
            } catch (...) {
                FDConnZRM.close();
                throw;
            }
        }
        return FDConnZRM;
    }

    TSqliteStmt& Stmt(TSqliteStmt& q, const char* sql)
    {
        TSqliteDb& db = Conn();
        if (!q.isPrepared())
            q.prepare(db, sql);
        return q;
    }

    void Close()
    {
        for (TSqliteStmt* q : {&fdqZRMMaxId, &fdqZRMInsert, &fdqZRMSelect, &fdqZRMUpdate, &fdqZRMDelete, &fdqZRMSelectAll})
            q->finalize();
        FDConnZRM.close();
    }

    int NextZRMId()
    {
        TSqliteStmt& q = Stmt(fdqZRMMaxId, kZRMMaxId);
        TSqliteReset closed(q);
        const int col = q.column("MaxId");
        if (!q.step() || q.isNull(col))
            return 1;
        return q.columnInt(col) + 1;
    }
};

TZRMDatabase::TZRMDatabase() : FImpl(std::make_unique<TImpl>()) {}
TZRMDatabase::~TZRMDatabase() = default;

int TZRMDatabase::ZRMCreate(const TZRM& entry)
{
    try {
        const int id = FImpl->NextZRMId();
        TSqliteStmt& q = FImpl->Stmt(FImpl->fdqZRMInsert, kZRMInsert);
        TSqliteReset closed(q);
        q.bindInt(":Id", id);
        BindTextFields(q, entry, FImpl->FParams);
        q.exec();
        return id;
    } catch (const TAppError&) {
        return -1;
    }
}

bool TZRMDatabase::ZRMRead(int id, TZRM& entry)
{
    TSqliteStmt& q = FImpl->Stmt(FImpl->fdqZRMSelect, kZRMSelect);
    TSqliteReset closed(q);
    q.bindInt(":Id", id);
    if (!q.step())
        return false;
    TZRM z;
    z.Id = id;
    ReadTextFields(q, TextColumns(q), z);
    entry = z;
    return true;
}

bool TZRMDatabase::ZRMUpdate(const TZRM& entry)
{
    try {
        TSqliteStmt& q = FImpl->Stmt(FImpl->fdqZRMUpdate, kZRMUpdate);
        TSqliteReset closed(q);
        q.bindInt(":Id", entry.Id);
        BindTextFields(q, entry, FImpl->FParams);
        q.exec();
        return true;
    } catch (const TAppError&) {
        return false;
    }
}

bool TZRMDatabase::ZRMDelete(int id)
{
    try {
        TSqliteStmt& q = FImpl->Stmt(FImpl->fdqZRMDelete, kZRMDelete);
        TSqliteReset closed(q);
        q.bindInt(":Id", id);
        q.exec();
        return true;
    } catch (const TAppError&) {
        return false;
    }
}

void TZRMDatabase::ZRMList(TZRMList* list)
{
    if (!list)
        return;
    list->clear();
    TSqliteStmt& q = FImpl->Stmt(FImpl->fdqZRMSelectAll, kZRMSelectAll);
    TSqliteReset closed(q);
    // "SELECT *" follows the file's own column order, so the columns are found by name.
    const int idCol = q.column("Id");
    const TColumns cols = TextColumns(q);
    {
        TSqliteStmt count(FImpl->FDConnZRM, "SELECT COUNT(*) FROM mosty");
        if (count.step())
            list->reserve(count.columnInt(0));
    }
    while (q.step()) {
        TZRM& z = list->emplace_back();
        z.Id = q.columnInt(idCol);
        ReadTextFields(q, cols, z);
    }
}

void TZRMDatabase::Close() { FImpl->Close(); }

int TZRMDatabase::ImportZRMzTxt()
{
    const QString path = SciezkaPliku(QStringLiteral("M"));
    const QString text = DecodeTextFile(ReadWholeFile(path));

    int lineNo = 0;
    try {
        TSqliteDb& db = FImpl->Conn();
        TSqliteTransaction transaction(db);
        db.exec("DELETE FROM mosty");
        // A table without an engine-numbered key has no sequence row; an empty table then
        // numbers from 1 by itself.
        if (db.hasTable("sqlite_sequence"))
            db.exec("UPDATE SQLITE_SEQUENCE SET SEQ=0 WHERE NAME='mosty'");
        TSqliteStmt insert(db, kImportInsert);
        std::array<int, kTextFields> params{};
        for (size_t i = 0; i < kTextFields; ++i)
            params[i] = insert.param(kImportParams[i]);

        std::string buf;
        std::array<size_t, kTextFields + 1> ends{};
        ForEachLine(text, [&](int number, QStringView line) {
            lineNo = number;
            const std::array<QStringView, kTextFields> fields = SplitLine(line);
            buf.clear();
            for (size_t i = 0; i < kTextFields; ++i) {
                ZRMText::AppendUtf16AsUtf8(fields[i], buf);
                ends[i + 1] = buf.size();
            }
            TSqliteReset done(insert);
            for (size_t i = 0; i < kTextFields; ++i)
                insert.bindTextStatic(params[i], std::string_view(buf).substr(ends[i], ends[i + 1] - ends[i]));
            insert.exec();
        });
        insert.finalize();
        transaction.commit();
        return lineNo;
    } catch (const TAppError& e) {
        const QString where = lineNo > 0 ? QStringLiteral(" w wierszu %1").arg(lineNo) : QString();
        throw TAppError(QStringLiteral("Import z pliku %1 przerwany%2, słownik pozostał bez zmian: %3")
                            .arg(QDir::toNativeSeparators(path), where, e.message()));
    }
}

TMostyDbKopia TZRMDatabase::SciezkiEksportuMostyDb()
{
    return {SciezkaPliku(QStringLiteral("X")), DownloadsMostyDb()};
}

TMostyDbKopia TZRMDatabase::SciezkiImportuMostyDb()
{
    return {DownloadsMostyDb(), SciezkaPliku(QStringLiteral("X"))};
}

QString TZRMDatabase::EksportMostyDb()
{
    FImpl->Close();
    const TMostyDbKopia k = SciezkiEksportuMostyDb();
    try {
        if (k.Cel.isEmpty())
            throw TAppError(QStringLiteral("Nie znaleziono folderu [Download]"));
        QDir().mkpath(QFileInfo(k.Cel).absolutePath());
        CopyWholeFile(k.Zrodlo, k.Cel);
    } catch (const TAppError& e) {
        throw TMostyDbKopiaError(QStringLiteral("Błąd exportu pliku [mosty.db] ..."), e.message());
    }
    return QStringLiteral("Wyeksportowano plik Twojej bazy danych [mosty.db] do pamięci wewnętrznej Twojego "
                          "smartfona, do folderu [Download] ... ") +
           k.Cel;
}

QString TZRMDatabase::ImportMostyDb()
{
    FImpl->Close();
    const TMostyDbKopia k = SciezkiImportuMostyDb();
    try {
        if (k.Zrodlo.isEmpty())
            throw TAppError(QStringLiteral("Nie znaleziono folderu [Download]"));
        CheckDictionaryFile(k.Zrodlo);
        CopyWholeFile(k.Zrodlo, k.Cel);
    } catch (const TAppError& e) {
        throw TMostyDbKopiaError(QStringLiteral("Błąd importu pliku [mosty.db] ..."), e.message());
    }
    return QStringLiteral("Zaimportowano do katalogu Twojego programu plik [mosty.db] znajdujący się w pamięci "
                          "wewnętrznej Twojego smartfona, w folderze [Download] ... ");
}
