// The records every screen and store exchanges: the inspection card, the bridge dictionary
// entry (fixed-width single-byte fields) and the permission record; and the data interface.
#pragma once

#include "Ansi.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class IZRMFiles;

struct TToDo {
    int Id = 0;
    QString Temat;
    QString Kiedy;
    QString Czas;
    QString Jni;
    QString Rodzaj;
    QString Droga;
    QString Km;
    QString DrogaLok;
    QString KmLok;
    QString Miejsc;
    QString Szerok;
    QString Dlug;
    QString Inicjal;
    QString Memo1;
    QString Foto1;
    QString Foto2;
    QString Foto3;
    QString Foto4;
    QString Foto5;
    QString Foto6;

    friend bool operator==(const TToDo&, const TToDo&) = default;
};

struct TZRM {
    int Id = 0;
    TShortStr<20> Jni;
    TShortStr<10> Droga;
    TShortStr<10> Km;
    TShortStr<10> DrogaLok;
    TShortStr<10> KmLok;
    TShortStr<40> Miejsc;
    TShortStr<20> Rodzaj;
    TShortStr<10> MostDlug;
    TShortStr<10> MostSzer;
    TShortStr<10> RokBud;
    TShortStr<100> Konstrukcja;
    TShortStr<40> Material;
    TShortStr<20> Otwory;
    TShortStr<20> SwiatloPoz;
    TShortStr<20> SwiatloPio;
    TShortStr<250> Przeszkoda;
    TShortStr<40> NazObiekt;
    TShortStr<15> SzerGeogr;
    TShortStr<15> DlugGeogr;

    friend bool operator==(const TZRM&, const TZRM&) = default;
};

struct TUpra {
    int Id = 0;
    QString Imie;
    QString Nazw;
    QString Haslo;
    QString Blokada;
    QString Ilewejsc;
    QString Kiedy;
    QString Czas;
    QString Komun;
    QString Kto;
    QString Limit;
    QString Typ;

    friend bool operator==(const TUpra&, const TUpra&) = default;
};

// The service's version of a stored record: its ETag and when the service last changed it.
struct TRecordVersion {
    QString ETag;
    QDateTime Changed;  // in UTC; invalid when the service gave no time

    friend bool operator==(const TRecordVersion&, const TRecordVersion&) = default;
};

// What became of a conditional save or delete.
enum class TSaveResult {
    Saved,
    Conflict,  // the stored record is no longer the version given (412): someone else changed it
    Missing,   // there is no such record (404)
    Refused,   // any other refusal
    NoService, // no answer: no connection, a transport failure or a fault of the service (5xx)
    Queued,    // kept on this device, to be sent when the service can be reached
};

using TToDoList = QList<TToDo>;
using TZRMList = QList<TZRM>;
using TUpraList = QList<TUpra>;

// Everything the window stores goes through this interface. Create returns the new Id or -1;
// Read fills the record and says whether it was found; Update and Delete say whether they were
// stored; List replaces the given list (nothing happens for a null list). Failures that the
// operations do not handle themselves are thrown as TAppError.
class IToDoData {
public:
    virtual ~IToDoData() = default;

    virtual int ToDoCreate(const TToDo& card) = 0;
    virtual bool ToDoRead(int id, TToDo& card) = 0;
    virtual bool ToDoUpdate(const TToDo& card) = 0;
    virtual bool ToDoDelete(int id) = 0;
    virtual void ToDoList(TToDoList* list) = 0;

    virtual int ZRMCreate(const TZRM& entry) = 0;
    virtual bool ZRMRead(int id, TZRM& entry) = 0;
    virtual bool ZRMUpdate(const TZRM& entry) = 0;
    virtual bool ZRMDelete(int id) = 0;
    virtual void ZRMList(TZRMList* list) = 0;

    virtual int UpraCreate(const TUpra& record) = 0;
    virtual bool UpraRead(int id, TUpra& record) = 0;
    virtual bool UpraUpdate(const TUpra& record) = 0;
    virtual bool UpraDelete(int id) = 0;
    virtual void UpraList(TUpraList* list) = 0;

    // Versioned forms of the card and permission operations, so that a save made from an old
    // read cannot wipe a change stored meanwhile. The defaults fall back to the plain
    // operations (unconditional, no version known) for stores that keep no versions.
    // A read also gives the stored version. A conditional save or delete takes the ETag of
    // that read; an empty ETag makes it unconditional. On Saved, *stored (when given) receives
    // the version the service now holds; on any other result it is left as it was.
    virtual bool ToDoReadVersion(int id, TToDo& card, TRecordVersion& version)
    {
        version = {};
        return ToDoRead(id, card);
    }
    virtual TSaveResult ToDoUpdateIf(const TToDo& card, const QString& etag, TRecordVersion* stored = nullptr)
    {
        Q_UNUSED(etag);
        if (!ToDoUpdate(card))
            return TSaveResult::Refused;
        if (stored)
            *stored = {};
        return TSaveResult::Saved;
    }
    virtual TSaveResult ToDoDeleteIf(int id, const QString& etag)
    {
        Q_UNUSED(etag);
        return ToDoDelete(id) ? TSaveResult::Saved : TSaveResult::Refused;
    }
    virtual bool UpraReadVersion(int id, TUpra& record, TRecordVersion& version)
    {
        version = {};
        return UpraRead(id, record);
    }
    virtual TSaveResult UpraUpdateIf(const TUpra& record, const QString& etag, TRecordVersion* stored = nullptr)
    {
        Q_UNUSED(etag);
        if (!UpraUpdate(record))
            return TSaveResult::Refused;
        if (stored)
            *stored = {};
        return TSaveResult::Saved;
    }
    virtual TSaveResult UpraDeleteIf(int id, const QString& etag)
    {
        Q_UNUSED(etag);
        return UpraDelete(id) ? TSaveResult::Saved : TSaveResult::Refused;
    }

    // The new card as a create stores it: the fields left empty take the placeholder title, the
    // present moment, zero coordinates and the settings' initials.
    virtual TToDo ToDoNowa(const TToDo& card) { return card; }
    // The next card Id to try, counted on from the highest one the last list met; -1 when this
    // store cannot tell.
    virtual int ToDoNextId() { return -1; }
    // Stores `card` under its own Id exactly as given: Saved, Conflict when that Id is taken,
    // NoService or Refused. Creates made elsewhere (a queued card) pick their Id themselves.
    virtual TSaveResult ToDoInsert(const TToDo& card, TRecordVersion* stored = nullptr)
    {
        Q_UNUSED(card);
        Q_UNUSED(stored);
        return TSaveResult::Refused;
    }

    // The whole-file dictionary operations (import from text, copy out and in, count); null
    // where there is no dictionary.
    virtual IZRMFiles* ZRMFiles() { return nullptr; }
    // Entities the last ToDoList met but could not read as cards (keys another tool wrote in
    // another spelling or past the Id range); they are not in the list.
    virtual int NieczytelneKarty() const { return 0; }
    // The service's version of each card the last ToDoList read; empty where unknown.
    virtual QHash<int, TRecordVersion> WersjeListy() const { return {}; }
    // The dictionary entry whose Jni equals `jni` (trimmed, letters in any case); false when none.
    virtual bool ZRMFindByJni(const QString& jni, TZRM& entry)
    {
        TZRMList all;
        ZRMList(&all);
        for (const TZRM& e : all)
            if (e.Jni.toString().trimmed().compare(jni.trimmed(), Qt::CaseInsensitive) == 0) {
                entry = e;
                return true;
            }
        return false;
    }
    // Every dictionary entry whose Jni is exactly `jni`, in Id order.
    virtual void ZRMListJni(const QString& jni, TZRMList* list)
    {
        if (!list)
            return;
        ZRMList(list);
        list->removeIf([&](const TZRM& e) { return e.Jni.toString() != jni; });
    }
};
