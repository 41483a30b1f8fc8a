#include "DMToDo.h"

#include "Globals.h"
#include "IDGen.h"
#include "Platform.h"
#include "RecordFields.h"
#include "Settings.h"
#include "UpraRules.h"

#include <QJsonObject>
#include <limits>
#include <optional>
#include <tuple>

namespace {

using RecordFields::TField;
using RecordFields::kToDoFields;
using RecordFields::kUpraFields;

// How many Ids a create tries when other devices have taken the ones it picked.
constexpr int kCreateAttempts = 20;

QString keyOf(int id) { return Pad4(QString::number(id)); }

TTableRow keyRow(const QString& key)
{
    TTableRow row;
    row.SetColumn(QStringLiteral("RowKey"), key);
    row.SetColumn(QStringLiteral("PartitionKey"), key);
    return row;
}

template <typename TRecord, size_t N>
void putFields(TTableRow& row, const TRecord& rec, const TField<TRecord> (&fields)[N])
{
    for (const auto& f : fields)
        row.SetColumn(QString(f.name), rec.*f.member);
}

template <typename TRecord, size_t N>
void takeFields(TRecord& rec, const TTableRow& row, const TField<TRecord> (&fields)[N])
{
    for (const auto& f : fields)
        rec.*f.member = row.Column(QString(f.name));
}

// Missing properties read as empty text.
template <typename TRecord, size_t N>
void takeFields(TRecord& rec, const QJsonObject& obj, const TField<TRecord> (&fields)[N])
{
    for (const auto& f : fields) {
        const QJsonValue v = obj.value(f.name);
        rec.*f.member = v.isString() ? v.toString() : TableProtocol::ValueText(v);
    }
}

// The Id an entity can be addressed by: its RowKey as a decimal number, and only when both keys
// are exactly the keys that Id makes. Anything else (keys written by another tool) would make a
// read, update or delete of that Id reach a different entity; `why` then says what is wrong.
std::optional<int> addressableId(const QJsonObject& obj, QString* why = nullptr)
{
    const auto refuse = [why](const QString& reason) -> std::optional<int> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QJsonValue rk = obj.value(QLatin1StringView("RowKey"));
    if (!rk.isString())
        return refuse(QStringLiteral("brak klucza RowKey"));
    const QString key = rk.toString();
    if (key.isEmpty() || key.size() > 10)
        return refuse(QStringLiteral("klucz nie jest numerem karty"));
    qint64 n = 0;
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return refuse(QStringLiteral("klucz nie jest numerem karty"));
        n = n * 10 + (c.unicode() - '0');
    }
    if (n > std::numeric_limits<int>::max())
        return refuse(QStringLiteral("numer poza zakresem"));
    const int id = static_cast<int>(n);
    if (keyOf(id) != key)
        return refuse(QStringLiteral("klucz zapisany inaczej niż „%1”").arg(keyOf(id)));
    if (obj.value(QLatin1StringView("PartitionKey")).toString() != key)
        return refuse(QStringLiteral("PartitionKey różny od RowKey"));
    return id;
}

// How a stored key is shown in a report: as it is, quoted, so spaces and signs stay visible.
QString keyText(const QJsonObject& obj)
{
    const QJsonValue rk = obj.value(QLatin1StringView("RowKey"));
    return QStringLiteral("„%1”").arg(rk.isString() ? rk.toString() : QString());
}

[[noreturn]] void throwNoService(const QString& why)
{
    throw TTableError(QStringLiteral("Brak połączenia z usługą tabel Azure: %1").arg(why));
}

// A read the service refused for another reason than a missing entity or table (a 500, a 503,
// a refused signature...): reporting it as "nothing there" would hide the failure.
void checkRead(const TTableResponse& r, const QString& what)
{
    // Refused here for a table name that is not set or not valid: nothing was asked of the
    // service, and a table that cannot exist holds nothing.
    if (r.NotSent)
        return;
    if (!r.answered())
        throwNoService(r.StatusMessage);
    if (r.StatusCode == 200 || r.StatusCode == 404)
        return;
    throw TTableError(QStringLiteral("Usługa tabel Azure nie wykonała odczytu %1: odpowiedź %2 %3.")
                          .arg(what)
                          .arg(r.StatusCode)
                          .arg(r.StatusMessage));
}

// The Id of a new record as the record's integer; past its range nothing is stored.
int checkedId(qint64 id, const QString& what)
{
    if (id <= 0 || id > std::numeric_limits<int>::max())
        throw TAppError(QStringLiteral("Nie można dodać %1: kolejny numer (%2) przekracza największy dopuszczalny "
                                       "numer %3.")
                            .arg(what)
                            .arg(id)
                            .arg(std::numeric_limits<int>::max()));
    return static_cast<int>(id);
}

// Writes never raise: a failure of any kind is a refusal.
template <typename F>
TTableResponse guarded(F&& f)
{
    try {
        return f();
    } catch (const std::exception&) {
        return {};
    }
}

// Today's date and the current time from one clock reading, in the user's formats.
std::pair<QString, QString> nowTexts()
{
    const QDateTime now = Clock().now();
    return {LocaleFormats().shortDate(now.date()), LocaleFormats().longTime(now.time())};
}

// A field the user left empty (or blank) takes the create's value; anything typed stays.
void orDefault(QString& field, const QString& value)
{
    if (field.trimmed().isEmpty())
        field = value;
}

TSaveResult saveResult(const TTableResponse& r)
{
    if (r.ok())
        return TSaveResult::Saved;
    if (r.StatusCode == 412)
        return TSaveResult::Conflict;
    if (r.StatusCode == 404)
        return TSaveResult::Missing;
    // Worth trying again later: nothing reached the service, or the service failed on its side.
    if ((!r.answered() && !r.NotSent) || r.StatusCode >= 500 || r.StatusCode == 408 || r.StatusCode == 429)
        return TSaveResult::NoService;
    return TSaveResult::Refused;
}

// The stored version a write produced, for the caller that asked for it.
TSaveResult saved(const TTableResponse& r, TRecordVersion* stored)
{
    const TSaveResult result = saveResult(r);
    if (result == TSaveResult::Saved && stored)
        *stored = {r.ETag, r.Changed};
    return result;
}

bool isCollision(const TTableResponse& r)
{
    return r.StatusCode == 409 && (r.ErrorCode.isEmpty() || r.ErrorCode == QLatin1String("EntityAlreadyExists"));
}

IToDoData* gToDoData = nullptr;

}  // namespace

TDMToDo::TDMToDo(const TStorageConnection& connection, IPerUserStore* store)
    : AzureConnectionInfo1(connection), AzureConnectionInfo2(connection)
{
    DataModuleCreate(store);
}

TDMToDo::~TDMToDo() { DataModuleDestroy(); }

void TDMToDo::DataModuleCreate(IPerUserStore* store)
{
    FTableName = store ? store->read(ExeValueName() + QStringLiteral("_Tab")).value_or(QString()) : CzytajTablice();
    NazwaTablicy = FTableName;
    TableService = std::make_unique<TTableClient>(AzureConnectionInfo1);
    TableServiceUpra = std::make_unique<TTableClient>(AzureConnectionInfo2);
    MaxId = 0;
    MaxIdUpra = 0;
    FDictionary = std::make_unique<TZRMDatabase>();
}

void TDMToDo::DataModuleDestroy()
{
    TableService.reset();
    TableServiceUpra.reset();
    FDictionary.reset();
}

qint64 TDMToDo::NextToDoId() { return ++MaxId; }
qint64 TDMToDo::NextUpraId() { return ++MaxIdUpra; }

// ---- cards

TToDo TDMToDo::ToDoNowa(const TToDo& card)
{
    // What the user typed is stored; the placeholder title, the present moment, the zero
    // coordinates and the settings' initials fill only the fields left empty.
    TToDo stored = card;
    const auto [dzis, teraz] = nowTexts();
    orDefault(stored.Temat, QStringLiteral("Wpisz tutaj tytuł ..."));
    orDefault(stored.Kiedy, dzis);
    orDefault(stored.Czas, teraz);
    orDefault(stored.Szerok, QStringLiteral("0"));
    orDefault(stored.Dlug, QStringLiteral("0"));
    orDefault(stored.Inicjal, Inicjaly);
    return stored;
}

int TDMToDo::ToDoNextId() { return checkedId(NextToDoId(), QStringLiteral("karty")); }

TSaveResult TDMToDo::ToDoInsert(const TToDo& card, TRecordVersion* stored)
{
    TTableRow row = keyRow(keyOf(card.Id));
    putFields(row, card, kToDoFields);
    const TTableResponse r = guarded([&] { return TableService->InsertEntity(FTableName, row); });
    if (isCollision(r))
        return TSaveResult::Conflict;
    return saved(r, stored);
}

int TDMToDo::ToDoCreate(const TToDo& card)
{
    TToDo stored = ToDoNowa(card);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        stored.Id = ToDoNextId();
        const TSaveResult r = ToDoInsert(stored);
        if (r == TSaveResult::Saved)
            return stored.Id;
        if (r != TSaveResult::Conflict)
            return -1;
    }
    return -1;
}

bool TDMToDo::ToDoRead(int id, TToDo& card)
{
    TRecordVersion version;
    return ToDoReadVersion(id, card, version);
}

bool TDMToDo::ToDoReadVersion(int id, TToDo& card, TRecordVersion& version)
{
    // The Id is the caller's; every text field starts empty.
    const int keepId = card.Id;
    card = TToDo();
    card.Id = keepId;
    version = {};
    TTableRow row;
    const TTableResponse r = TableService->QueryEntity(FTableName, keyOf(id), keyOf(id), row);
    checkRead(r, QStringLiteral("karty %1").arg(id));
    if (r.StatusCode != 200)
        return false;
    takeFields(card, row, kToDoFields);
    version = {r.ETag, r.Changed};
    return true;
}

bool TDMToDo::ToDoUpdate(const TToDo& card) { return ToDoUpdateIf(card, QString()) == TSaveResult::Saved; }

TSaveResult TDMToDo::ToDoUpdateIf(const TToDo& card, const QString& etag, TRecordVersion* stored)
{
    TTableRow row = keyRow(keyOf(card.Id));
    putFields(row, card, kToDoFields);
    return saved(guarded([&] { return TableService->UpdateEntity(FTableName, row, etag); }), stored);
}

bool TDMToDo::ToDoDelete(int id) { return ToDoDeleteIf(id, QString()) == TSaveResult::Saved; }

TSaveResult TDMToDo::ToDoDeleteIf(int id, const QString& etag)
{
    return saveResult(guarded([&] { return TableService->DeleteEntity(FTableName, keyOf(id), keyOf(id), etag); }));
}

void TDMToDo::ToDoList(TToDoList* list)
{
    if (!list)
        return;
    // The list changes only once the table was read: a failed read keeps what was shown.
    TToDoList cards;
    QList<TPominiety> skipped;
    QList<int> uncounted;
    QHash<int, TRecordVersion> versions;
    qint64 maxId = MaxId;
    const TTableResponse r = TableService->QueryEntities(
        FTableName,
        [&](const QJsonObject& obj) {
        QString why;
        const std::optional<int> id = addressableId(obj, &why);
        if (!id) {
            skipped.append({keyText(obj), why});
            return;
        }
        TToDo& card = cards.emplace_back();
        card.Id = *id;
        takeFields(card, obj, kToDoFields);
        const QString etag = obj.value(QLatin1StringView("odata.etag")).toString();
        versions.insert(*id, {etag, TableProtocol::ETagTime(etag)});
        if (*id > NajwiekszyLiczonyId)
            uncounted.append(*id);
        else if (*id > maxId)
            maxId = *id;
        },
        true);
    // Only a missing table is an empty list; every other refusal is a failure.
    if (!r.ok())
        checkRead(r, QStringLiteral("listy kart"));
    MaxId = maxId;
    FPominieteKarty = std::move(skipped);
    FKartyPozaLicznikiem = std::move(uncounted);
    FWersjeListy = std::move(versions);
    *list = std::move(cards);
}

// ---- dictionary: the database does the work

int TDMToDo::ZRMCreate(const TZRM& entry) { return FDictionary->ZRMCreate(entry); }
bool TDMToDo::ZRMRead(int id, TZRM& entry) { return FDictionary->ZRMRead(id, entry); }
bool TDMToDo::ZRMUpdate(const TZRM& entry) { return FDictionary->ZRMUpdate(entry); }
bool TDMToDo::ZRMDelete(int id) { return FDictionary->ZRMDelete(id); }
void TDMToDo::ZRMList(TZRMList* list) { FDictionary->ZRMList(list); }

// ---- permissions

int TDMToDo::UpraCreate(const TUpra& record)
{
    // The role, limit, screen set, blocking and message as the author typed them, the usual
    // values for those left empty; a new user has no entries yet and starts now.
    TUpra stored = UpraZDomyslnymi(record);
    stored.Ilewejsc = QStringLiteral("0");
    std::tie(stored.Kiedy, stored.Czas) = nowTexts();
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const int id = checkedId(NextUpraId(), QStringLiteral("użytkownika"));
        TTableRow row = keyRow(keyOf(id));
        putFields(row, stored, kUpraFields);
        const TTableResponse r = guarded([&] { return TableServiceUpra->InsertEntity(FUpraTable, row); });
        if (r.ok())
            return id;
        if (!isCollision(r))
            return -1;
    }
    return -1;
}

bool TDMToDo::UpraRead(int id, TUpra& record)
{
    TRecordVersion version;
    return UpraReadVersion(id, record, version);
}

bool TDMToDo::UpraReadVersion(int id, TUpra& record, TRecordVersion& version)
{
    const int keepId = record.Id;
    record = TUpra();
    record.Id = keepId;
    version = {};
    TTableRow row;
    const TTableResponse r = TableServiceUpra->QueryEntity(FUpraTable, keyOf(id), keyOf(id), row);
    checkRead(r, QStringLiteral("uprawnień użytkownika %1").arg(id));
    if (r.StatusCode != 200)
        return false;
    takeFields(record, row, kUpraFields);
    version = {r.ETag, r.Changed};
    return true;
}

TTableRow TDMToDo::UpraRow(const TUpra& record)
{
    TTableRow row = keyRow(keyOf(record.Id));
    putFields(row, record, kUpraFields);
    return row;
}

bool TDMToDo::UpraUpdate(const TUpra& record) { return UpraUpdateIf(record, QString()) == TSaveResult::Saved; }

TSaveResult TDMToDo::UpraUpdateIf(const TUpra& record, const QString& etag, TRecordVersion* stored)
{
    const TTableRow row = UpraRow(record);
    return saved(guarded([&] { return TableServiceUpra->UpdateEntity(FUpraTable, row, etag); }), stored);
}

bool TDMToDo::UpraDelete(int id) { return UpraDeleteIf(id, QString()) == TSaveResult::Saved; }

TSaveResult TDMToDo::UpraDeleteIf(int id, const QString& etag)
{
    return saveResult(guarded([&] { return TableServiceUpra->DeleteEntity(FUpraTable, keyOf(id), keyOf(id), etag); }));
}

void TDMToDo::UpraList(TUpraList* list)
{
    if (!list)
        return;
    TUpraList records;
    QList<TPominiety> skipped;
    qint64 maxId = MaxIdUpra;
    const TTableResponse r = TableServiceUpra->QueryEntities(FUpraTable, [&](const QJsonObject& obj) {
        QString why;
        const std::optional<int> id = addressableId(obj, &why);
        if (!id) {
            skipped.append({keyText(obj), why});
            return;
        }
        TUpra& rec = records.emplace_back();
        rec.Id = *id;
        takeFields(rec, obj, kUpraFields);
        if (*id > maxId && *id <= NajwiekszyLiczonyId)
            maxId = *id;
    });
    if (!r.ok())
        checkRead(r, QStringLiteral("listy uprawnień"));
    MaxIdUpra = maxId;
    FPominieteUprawnienia = std::move(skipped);
    *list = std::move(records);
}

IToDoData& ToDoData()
{
    if (!gToDoData)
        throw TAppError(QStringLiteral("Moduł danych nie został utworzony."));
    return *gToDoData;
}

void SetToDoData(IToDoData* data) { gToDoData = data; }
