// The data module: owns the two table clients (cards, permissions), the Id counters and the
// bridge dictionary, and is the one implementation of IToDoData the window talks to.
#pragma once

#include "Config.h"
#include "Records.h"
#include "TableClient.h"
#include "ZRMDatabase.h"

#include <QString>
#include <memory>

class IPerUserStore;

class TDMToDo final : public IToDoData {
public:
    // Runs DataModuleCreate. The card table's name comes from the per-user "_Tab" value of
    // `store`, or of the platform's per-user store when none is given.
    explicit TDMToDo(const TStorageConnection& connection, IPerUserStore* store = nullptr);
    ~TDMToDo() override;  // runs DataModuleDestroy
    TDMToDo(const TDMToDo&) = delete;
    TDMToDo& operator=(const TDMToDo&) = delete;

    int ToDoCreate(const TToDo& card) override;
    bool ToDoRead(int id, TToDo& card) override;
    bool ToDoUpdate(const TToDo& card) override;
    bool ToDoDelete(int id) override;
    void ToDoList(TToDoList* list) override;
    TToDo ToDoNowa(const TToDo& card) override;
    int ToDoNextId() override;
    TSaveResult ToDoInsert(const TToDo& card, TRecordVersion* stored = nullptr) override;
    int NieczytelneKarty() const override { return static_cast<int>(FPominieteKarty.size()); }
    QHash<int, TRecordVersion> WersjeListy() const override { return FWersjeListy; }

    int ZRMCreate(const TZRM& entry) override;
    bool ZRMRead(int id, TZRM& entry) override;
    bool ZRMUpdate(const TZRM& entry) override;
    bool ZRMDelete(int id) override;
    void ZRMList(TZRMList* list) override;
    bool ZRMFindByJni(const QString& jni, TZRM& entry) override { return FDictionary->ZRMFindByJni(jni, entry); }
    void ZRMListJni(const QString& jni, TZRMList* list) override { FDictionary->ZRMListJni(jni, list); }

    int UpraCreate(const TUpra& record) override;
    bool UpraRead(int id, TUpra& record) override;
    bool UpraUpdate(const TUpra& record) override;
    bool UpraDelete(int id) override;
    void UpraList(TUpraList* list) override;

    // 412 is Conflict and 404 Missing; reads that fail in transport throw as ToDoRead does,
    // writes report any failure as Refused.
    bool ToDoReadVersion(int id, TToDo& card, TRecordVersion& version) override;
    TSaveResult ToDoUpdateIf(const TToDo& card, const QString& etag, TRecordVersion* stored = nullptr) override;
    TSaveResult ToDoDeleteIf(int id, const QString& etag) override;
    bool UpraReadVersion(int id, TUpra& record, TRecordVersion& version) override;
    TSaveResult UpraUpdateIf(const TUpra& record, const QString& etag, TRecordVersion* stored = nullptr) override;
    TSaveResult UpraDeleteIf(int id, const QString& etag) override;

    // The dictionary database's whole-file operations.
    IZRMFiles* ZRMFiles() override { return FDictionary.get(); }
    // The card table this module works on, as read at construction.
    const QString& TableName() const { return FTableName; }
    // The permission table: "Uprawnienia". Tools and tests may point the module at a copy.
    const QString& UpraTableName() const { return FUpraTable; }
    // The entity of a permission record as the operations write it: both keys, then every
    // property in table order. For tools that store a record under a chosen Id.
    static TTableRow UpraRow(const TUpra& record);
    void SetUpraTableName(const QString& name) { FUpraTable = name; }

    // The next Id, counted in 64 bits; one past the records' integer range is refused by the
    // create operations.
    qint64 NextToDoId();
    qint64 NextUpraId();

    // An entity a list met and left out or did not count: its keys as stored and why.
    struct TPominiety {
        QString RowKey;
        QString Powod;
    };
    // Of the last ToDoList / UpraList: entities not read as records, and records read whose Id
    // is past NajwiekszyLiczonyId (listed, but the next Id is not counted from them).
    const QList<TPominiety>& PominieteKarty() const { return FPominieteKarty; }
    const QList<TPominiety>& PominieteUprawnienia() const { return FPominieteUprawnienia; }
    const QList<int>& KartyPozaLicznikiem() const { return FKartyPozaLicznikiem; }
    // Ids the counters follow: one stray key near the integer limit (written by another tool)
    // must not leave no room for the team's next records.
    static constexpr int NajwiekszyLiczonyId = 999999999;

    TStorageConnection AzureConnectionInfo1;  // card table
    TStorageConnection AzureConnectionInfo2;  // permission table
    std::unique_ptr<TTableClient> TableService;
    std::unique_ptr<TTableClient> TableServiceUpra;
    qint64 MaxId = 0;      // highest card Id known in this run
    qint64 MaxIdUpra = 0;  // highest permission Id known in this run

private:
    void DataModuleCreate(IPerUserStore* store);
    void DataModuleDestroy();

    QString FTableName;
    QString FUpraTable = QStringLiteral("Uprawnienia");
    std::unique_ptr<TZRMDatabase> FDictionary;
    QList<TPominiety> FPominieteKarty;
    QList<TPominiety> FPominieteUprawnienia;
    QList<int> FKartyPozaLicznikiem;
    QHash<int, TRecordVersion> FWersjeListy;
};

// The process's data module, set by the program's entry (SetToDoData). Throws TAppError when
// none is set.
IToDoData& ToDoData();
void SetToDoData(IToDoData* data);
