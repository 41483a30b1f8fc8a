// The data interface the window uses when the device keeps its own copy: every call goes to the
// service first and falls back to the copy and the outbox when the service cannot be reached,
// so an inspector without a signal still sees the cards, opens them, and saves new ones and
// changes, which the outbox sender delivers later.
//
// A card with something waiting in the outbox is read from the copy and its changes queue
// behind what waits, so they reach the service in the order they were made.
#pragma once

#include "LocalCopy.h"
#include "Records.h"

#include <atomic>
#include <functional>

class TDaneZKopia final : public IToDoData {
public:
    TDaneZKopia(IToDoData& zdalne, TKopiaLokalna& kopia);

    // While the service is known to be away, calls go to the copy at once instead of waiting
    // for a connection to fail. The first failed call sets it; a call that reaches the service
    // (or the sender, or the probe) clears it.
    void UstawBezSieci(bool bez) { FBezSieci = bez; }
    bool BezSieci() const { return FBezSieci; }
    // Called on the calling thread after something was queued (the sender is woken).
    std::function<void()> PoZakolejkowaniu;
    TKopiaLokalna& Kopia() { return FKopia; }

    int ToDoCreate(const TToDo& card) override;
    bool ToDoRead(int id, TToDo& card) override;
    bool ToDoUpdate(const TToDo& card) override;
    bool ToDoDelete(int id) override;
    void ToDoList(TToDoList* list) override;
    bool ToDoReadVersion(int id, TToDo& card, TRecordVersion& version) override;
    TSaveResult ToDoUpdateIf(const TToDo& card, const QString& etag, TRecordVersion* stored = nullptr) override;
    TSaveResult ToDoDeleteIf(int id, const QString& etag) override;
    TToDo ToDoNowa(const TToDo& card) override { return FZdalne.ToDoNowa(card); }
    int ToDoNextId() override { return FZdalne.ToDoNextId(); }
    TSaveResult ToDoInsert(const TToDo& card, TRecordVersion* stored = nullptr) override
    {
        return FZdalne.ToDoInsert(card, stored);
    }
    int NieczytelneKarty() const override { return FZdalne.NieczytelneKarty(); }
    QHash<int, TRecordVersion> WersjeListy() const override { return FZdalne.WersjeListy(); }

    // The signed-in user's record is kept, so a blocked user stays blocked without a signal.
    bool UpraRead(int id, TUpra& record) override;
    bool UpraReadVersion(int id, TUpra& record, TRecordVersion& version) override;

    // The rest is the service's or the dictionary's, as it is.
    int ZRMCreate(const TZRM& entry) override { return FZdalne.ZRMCreate(entry); }
    bool ZRMRead(int id, TZRM& entry) override { return FZdalne.ZRMRead(id, entry); }
    bool ZRMUpdate(const TZRM& entry) override { return FZdalne.ZRMUpdate(entry); }
    bool ZRMDelete(int id) override { return FZdalne.ZRMDelete(id); }
    void ZRMList(TZRMList* list) override { FZdalne.ZRMList(list); }
    bool ZRMFindByJni(const QString& jni, TZRM& entry) override { return FZdalne.ZRMFindByJni(jni, entry); }
    void ZRMListJni(const QString& jni, TZRMList* list) override { FZdalne.ZRMListJni(jni, list); }
    IZRMFiles* ZRMFiles() override { return FZdalne.ZRMFiles(); }
    int UpraCreate(const TUpra& record) override { return FZdalne.UpraCreate(record); }
    bool UpraUpdate(const TUpra& record) override { return FZdalne.UpraUpdate(record); }
    bool UpraDelete(int id) override { return FZdalne.UpraDelete(id); }
    void UpraList(TUpraList* list) override { FZdalne.UpraList(list); }
    TSaveResult UpraUpdateIf(const TUpra& record, const QString& etag, TRecordVersion* stored = nullptr) override
    {
        return FZdalne.UpraUpdateIf(record, etag, stored);
    }
    TSaveResult UpraDeleteIf(int id, const QString& etag) override { return FZdalne.UpraDeleteIf(id, etag); }

private:
    void zakolejkowano();

    IToDoData& FZdalne;
    TKopiaLokalna& FKopia;
    std::atomic<bool> FBezSieci{false};
};
