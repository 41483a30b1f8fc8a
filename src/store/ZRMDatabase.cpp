#include "ZRMDatabase.h"

#include "Ansi.h"
#include "FileUtil.h"
#include "Platform.h"
#include "Settings.h"
#include "Sqlite.h"
#include "ZRMText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <sqlite3.h>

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

// Whether bytes are UTF-8 throughout (no overlong forms, surrogates or code points past
// U+10FFFF), fed in pieces; stops looking at the first sequence that is not.
class TUtf8Check {
public:
    void feed(const char* data, qsizetype size)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        for (qsizetype i = 0; i < size && !FBad; ++i) {
            const unsigned char c = p[i];
            if (FNeed) {
                if (c < FLo || c > FHi) {
                    FBad = true;
                    return;
                }
                FLo = 0x80;
                FHi = 0xBF;
                --FNeed;
                continue;
            }
            if (c < 0x80)
                continue;
            FNonAscii = true;
            if (c >= 0xC2 && c <= 0xDF) {
                FNeed = 1;
            } else if (c == 0xE0) {
                FNeed = 2;
                FLo = 0xA0;
            } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
                FNeed = 2;
            } else if (c == 0xED) {
                FNeed = 2;
                FHi = 0x9F;
            } else if (c == 0xF0) {
                FNeed = 3;
                FLo = 0x90;
            } else if (c >= 0xF1 && c <= 0xF3) {
                FNeed = 3;
            } else if (c == 0xF4) {
                FNeed = 3;
                FHi = 0x8F;
            } else {
                FBad = true;
            }
        }
    }
    bool bad() const { return FBad; }
    // Valid to the end and holding letters beyond ASCII: only then is it told from the code page.
    bool utf8WithLetters() const { return !FBad && FNeed == 0 && FNonAscii; }

private:
    int FNeed = 0;
    unsigned char FLo = 0x80, FHi = 0xBF;
    bool FNonAscii = false;
    bool FBad = false;
};

constexpr qint64 kChunk = 1 << 20;

[[noreturn]] void ReadFailed(const QString& path, const QString& why)
{
    throw TAppError(QStringLiteral("Nie można odczytać pliku %1: %2. Słownik pozostał bez zmian.")
                        .arg(QDir::toNativeSeparators(path), why));
}

// zrm.txt is in the single-byte code page. A byte-order mark names its encoding, as the
// system's own text reading does; a file without one that is valid UTF-8 with letters beyond
// ASCII was saved as UTF-8 (in the code page such a file is practically impossible).
std::optional<QStringConverter::Encoding> DetectEncoding(QFile& f, const QString& path)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 n = f.read(chunk.data(), chunk.size());
    if (n < 0)
        ReadFailed(path, f.errorString());
    const QByteArrayView head(chunk.constData(), n);
    std::optional<QStringConverter::Encoding> enc;
    if (head.startsWith("\xEF\xBB\xBF"))
        enc = QStringConverter::Utf8;
    else if (head.startsWith("\xFF\xFE"))
        enc = QStringConverter::Utf16LE;
    else if (head.startsWith("\xFE\xFF"))
        enc = QStringConverter::Utf16BE;
    if (!enc) {
        TUtf8Check check;
        while (n > 0 && !check.bad()) {
            check.feed(chunk.constData(), n);
            n = f.read(chunk.data(), chunk.size());
            if (n < 0)
                ReadFailed(path, f.errorString());
        }
        if (check.utf8WithLetters())
            enc = QStringConverter::Utf8;
    }
    if (!f.seek(0))
        ReadFailed(path, f.errorString());
    return enc;
}

// Reads zrm.txt piece by piece and hands over its lines (split at CR LF, LF or a lone CR; a
// break at the very end starts no further line), so memory stays the same whatever the size.
template <class F>
void ForEachFileLine(QFile& f, const QString& path, F&& onLine)
{
    const std::optional<QStringConverter::Encoding> enc = DetectEncoding(f, path);
    // The decoder drops the mark and keeps a character split between two pieces whole.
    std::optional<QStringDecoder> decoder;
    if (enc)
        decoder.emplace(*enc);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    QString pending;
    bool skipLf = false;  // the piece before ended in CR: a LF that starts this one belongs to it
    int number = 0;
    for (;;) {
        const qint64 n = f.read(chunk.data(), chunk.size());
        if (n < 0)
            ReadFailed(path, f.errorString());
        if (n == 0)
            break;
        pending += decoder ? QString((*decoder)(QByteArrayView(chunk.constData(), n))) : Ansi::decode(chunk.constData(), n);
        if (decoder && decoder->hasError())
            ReadFailed(path, QStringLiteral("tekst nie jest zapisany w kodowaniu wskazanym na jego początku"));
        const QStringView text(pending);
        qsizetype start = 0;
        if (skipLf && !text.isEmpty()) {
            if (text[0] == u'\n')
                start = 1;
            skipLf = false;
        }
        for (;;) {
            qsizetype end = start;
            while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
                ++end;
            if (end == text.size())
                break;
            onLine(++number, text.sliced(start, end - start));
            if (text[end] == u'\r') {
                if (end + 1 < text.size()) {
                    if (text[end + 1] == u'\n')
                        ++end;
                } else {
                    skipLf = true;
                }
            }
            start = end + 1;
        }
        pending.remove(0, start);
    }
    if (!pending.isEmpty())
        onLine(++number, QStringView(pending));
}

QStringList TextColumnNames()
{
    QStringList names;
    TZRM probe;
    ForEachField(probe, [&](const char* column, const char*, auto&) { names << QLatin1String(column); });
    return names;
}

// The file to import must be an undamaged database whose table `mosty` can be read as the
// dictionary: the integer key `Id` and the nineteen text columns, nothing that acts on its own.
// Returns why it cannot, or an empty text.
QString WhyNotADictionary(TSqliteDb& db)
{
    {
        TSqliteStmt check(db, "PRAGMA quick_check(1)");
        if (!check.step() || check.columnText(0) != "ok")
            return QStringLiteral("plik jest uszkodzony");
    }
    if (!db.hasTable("mosty"))
        return QStringLiteral("plik nie zawiera tabeli mosty");
    {
        TSqliteStmt triggers(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
        if (triggers.step())
            return QStringLiteral("plik zawiera wyzwalacz „%1”, którego słownik nie przyjmuje")
                .arg(QString::fromUtf8(triggers.columnText(0)));
    }
    bool idKey = false;
    int keys = 0;
    QStringList missing = TextColumnNames();
    {
        TSqliteStmt info(db, "PRAGMA table_info(mosty)");
        const int name = info.column("name"), type = info.column("type"), pk = info.column("pk");
        while (info.step()) {
            const QString col = QString::fromUtf8(info.columnText(name));
            if (info.columnInt(pk) > 0)
                ++keys;
            if (col.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0)
                idKey = info.columnInt(pk) == 1 &&
                        QString::fromUtf8(info.columnText(type)).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            for (qsizetype i = 0; i < missing.size(); ++i)
                if (missing[i].compare(col, Qt::CaseInsensitive) == 0)
                    missing.removeAt(i--);
        }
    }
    if (!idKey || keys != 1)
        return QStringLiteral("kolumna Id tabeli mosty nie jest jej kluczem liczbowym");
    if (!missing.isEmpty())
        return QStringLiteral("tabeli mosty brak kolumn: %1").arg(missing.join(QStringLiteral(", ")));
    // Every row must read as a record: a whole-number Id in the record's range, texts (numbers
    // read as text), no binary values.
    QByteArray sql = "SELECT Id FROM mosty WHERE typeof(Id) <> 'integer' OR Id NOT BETWEEN -2147483648 AND 2147483647";
    for (const QString& col : TextColumnNames())
        sql += " OR typeof(" + col.toLatin1() + ") = 'blob'";
    sql += " LIMIT 1";
    TSqliteStmt bad(db, sql.constData());
    if (bad.step())
        return QStringLiteral("wiersz o Id %1 zawiera wartość, której słownik nie odczyta")
            .arg(QString::fromUtf8(bad.columnText(0)));
    return {};
}

// Copies the rows of a checked source into a new database made with the program's own schema,
// so nothing but the plain table reaches the program's dictionary.
void CopyDictionaryRows(TSqliteDb& from, const QString& toPath)
{
    TSqliteDb to;
    to.open(toPath);
    to.exec(kCreateMosty);
    TSqliteTransaction transaction(to);
    TSqliteStmt insert(to, kZRMInsert);
    const QStringList names = TextColumnNames();
    // Each value cut to its record field's width: the copy holds what a record can, and a
    // huge value in one row does not weigh on every later read of the dictionary.
    QStringList cut;
    TZRM probe;
    ForEachField(probe, [&](const char* column, const char*, auto& field) {
        cut << QStringLiteral("substr(%1, 1, %2)").arg(QLatin1String(column)).arg(std::remove_reference_t<decltype(field)>::Width);
    });
    TSqliteStmt select(from, ("SELECT Id, " + cut.join(QStringLiteral(", ")).toLatin1() + " FROM mosty ORDER BY Id").constData());
    std::array<int, kTextFields> params{};
    for (size_t i = 0; i < kTextFields; ++i)
        params[i] = insert.param((":" + names[static_cast<qsizetype>(i)].toLatin1()).constData());
    const int idParam = insert.param(":Id");
    while (select.step()) {
        TSqliteReset done(insert);
        insert.bindInt(idParam, select.columnInt(0));
        // An absent value stays absent (it reads as empty text, as in the source).
        for (size_t i = 0; i < kTextFields; ++i)
            if (!select.isNull(static_cast<int>(i) + 1))
                insert.bindTextStatic(params[i], select.columnText(static_cast<int>(i) + 1));
        insert.exec();
    }
    insert.finalize();
    transaction.commit();
}

// What the engine's failure on the file `shown` means, in Polish; `path` finds a journal or a
// write-ahead log beside it.
QString SqliteReadFailure(const QString& shown, const QString& path, const TSqliteError& e)
{
    const int primary = e.code() & 0xFF;
    const bool journal = QFileInfo::exists(path + QStringLiteral("-journal"));
    const bool wal = QFileInfo::exists(path + QStringLiteral("-wal"));
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return QStringLiteral("Plik %1 nie jest słownikiem ZRM: plik jest uszkodzony albo nie jest bazą danych.").arg(shown);
    if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && (journal || wal))
        return QStringLiteral("Nie można odczytać pliku %1: obok niego jest zapis, którego program, który go tworzył, "
                              "nie dokończył (%2), a tego zapisu nie można tu dokończyć (np. folder jest tylko do "
                              "odczytu). Otwórz plik w programie, który go zapisywał, albo skopiuj go razem z plikiem "
                              "%2 do folderu z prawem zapisu.")
            .arg(shown, QFileInfo(path).fileName() + (journal ? QStringLiteral("-journal") : QStringLiteral("-wal")));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return QStringLiteral("Nie można odczytać pliku %1: używa go teraz inny program. Spróbuj za chwilę.").arg(shown);
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH)
        return QStringLiteral("Nie można otworzyć pliku %1 (brak dostępu albo plik jest niedostępny).").arg(shown);
    if (primary == SQLITE_IOERR)
        return QStringLiteral("Nie można odczytać pliku %1: błąd odczytu dysku.").arg(shown);
    if (primary == SQLITE_NOMEM)
        return QStringLiteral("Nie można odczytać pliku %1: zabrakło pamięci.").arg(shown);
    return QStringLiteral("Nie można odczytać pliku %1 (błąd bazy danych nr %2).").arg(shown).arg(e.code());
}

// The same for a write into the program's file `shown` (through its temporary copy, whose
// name means nothing to the user).
QString SqliteWriteFailure(const QString& shown, const TSqliteError& e)
{
    const int primary = e.code() & 0xFF;
    QString why;
    if (primary == SQLITE_FULL)
        why = QStringLiteral("brak miejsca na dysku");
    else if (primary == SQLITE_IOERR)
        why = QStringLiteral("błąd zapisu na dysku (np. brak miejsca albo przekroczony rozmiar pliku)");
    else if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
        why = QStringLiteral("brak prawa zapisu w folderze programu");
    else if (primary == SQLITE_NOMEM)
        why = QStringLiteral("zabrakło pamięci");
    else
        why = QStringLiteral("błąd bazy danych nr %1").arg(e.code());
    return QStringLiteral("Nie można zapisać pliku %1: %2. Słownik pozostał bez zmian.").arg(shown, why);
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

bool TZRMDatabase::ZRMFindByJni(const QString& jni, TZRM& entry)
{
    TSqliteDb& db = FImpl->Conn();
    // Letters compare without case (ASCII, as the codes are written); blanks around are ignored.
    TSqliteStmt q(db, "SELECT * FROM mosty WHERE trim(Jni) = trim(:Jni) COLLATE NOCASE ORDER BY Id LIMIT 1");
    const QByteArray key = jni.trimmed().toUtf8();
    q.bindTextStatic(q.param(":Jni"), std::string_view(key.constData(), static_cast<size_t>(key.size())));
    if (!q.step())
        return false;
    TZRM z;
    z.Id = q.columnInt(q.column("Id"));
    ReadTextFields(q, TextColumns(q), z);
    entry = z;
    return true;
}

void TZRMDatabase::ZRMListJni(const QString& jni, TZRMList* list)
{
    if (!list)
        return;
    list->clear();
    TSqliteDb& db = FImpl->Conn();
    TSqliteStmt q(db, "SELECT * FROM mosty WHERE Jni = :Jni ORDER BY Id");
    const QByteArray key = jni.toUtf8();
    q.bindTextStatic(q.param(":Jni"), std::string_view(key.constData(), static_cast<size_t>(key.size())));
    const int idCol = q.column("Id");
    const TColumns cols = TextColumns(q);
    while (q.step()) {
        TZRM& z = list->emplace_back();
        z.Id = q.columnInt(idCol);
        ReadTextFields(q, cols, z);
    }
}

int TZRMDatabase::Count()
{
    TSqliteStmt q(FImpl->Conn(), "SELECT COUNT(*) FROM mosty");
    return q.step() ? q.columnInt(0) : 0;
}

void TZRMDatabase::Close() { FImpl->Close(); }

int TZRMDatabase::ImportZRMzTxt()
{
    const QString path = SciezkaPliku(QStringLiteral("M"));
    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, &why))
        ReadFailed(path, why);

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
        // The file streams into the open transaction: any failure on the way rolls back to the
        // dictionary as it was.
        int entries = 0;
        ForEachFileLine(file, path, [&](int number, QStringView line) {
            lineNo = number;
            const std::array<QStringView, kTextFields> fields = SplitLine(line);
            // A line with no field (blank, or separators only) is no entry.
            if (std::all_of(fields.begin(), fields.end(), [](QStringView f) { return TrimBlanks(f).isEmpty(); }))
                return;
            ++entries;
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
        return entries;
    } catch (const TSqliteError& e) {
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
        // A journal beside the shared copy belonged to its old content; the engine would
        // replay it into the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(k.Cel + QLatin1String(suffix));
        CopyFileAtomic(k.Zrodlo, k.Cel);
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
        const QString shown = QDir::toNativeSeparators(k.Zrodlo);
        {
            // Only a regular file: the engine would wait forever on a pipe.
            QFile probe;
            QString why;
            if (!OpenRegularFile(probe, k.Zrodlo, &why))
                throw TAppError(QStringLiteral("Nie można odczytać pliku %1: %2").arg(shown, why));
        }
        // Read through the engine, which also sees rows still in the source's write-ahead log.
        TSqliteDb source;
        QString why;
        try {
            source.open(k.Zrodlo, TSqliteDb::TMode::ReadOnly);
            why = WhyNotADictionary(source);
        } catch (const TSqliteError& e) {
            throw TAppError(SqliteReadFailure(shown, k.Zrodlo, e));
        }
        if (!why.isEmpty())
            throw TAppError(QStringLiteral("Plik %1 nie jest słownikiem ZRM: %2").arg(shown, why));
        TAtomicFile target(k.Cel);
        target.open();
        try {
            CopyDictionaryRows(source, target.tempPath());
        } catch (const TSqliteError& e) {
            throw TAppError(SqliteWriteFailure(QDir::toNativeSeparators(k.Cel), e));
        }
        source.close();
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(k.Cel + QLatin1String(suffix));
        target.commit();
    } catch (const TAppError& e) {
        throw TMostyDbKopiaError(QStringLiteral("Błąd importu pliku [mosty.db] ..."), e.message());
    }
    return QStringLiteral("Zaimportowano do katalogu Twojego programu plik [mosty.db] znajdujący się w pamięci "
                          "wewnętrznej Twojego smartfona, w folderze [Download] ... ");
}
