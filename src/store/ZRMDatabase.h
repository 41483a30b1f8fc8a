// The bridge dictionary: table `mosty` of the SQLite file mosty.db in the current directory.
// The data module owns one instance and forwards the five dictionary operations to it.
#pragma once

#include "Records.h"

#include <memory>

class TZRMDatabase {
public:
    TZRMDatabase();
    ~TZRMDatabase();
    TZRMDatabase(const TZRMDatabase&) = delete;
    TZRMDatabase& operator=(const TZRMDatabase&) = delete;

    int ZRMCreate(const TZRM& entry);
    bool ZRMRead(int id, TZRM& entry);
    bool ZRMUpdate(const TZRM& entry);
    bool ZRMDelete(int id);
    void ZRMList(TZRMList* list);

    // Closes the connection (it opens again on the next use), so the file can be replaced.
    void Close();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
