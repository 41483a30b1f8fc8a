// Placeholder until the dictionary database lands: every operation refuses.
#include "ZRMDatabase.h"

struct TZRMDatabase::TImpl {};
TZRMDatabase::TZRMDatabase() : FImpl(std::make_unique<TImpl>()) {}
TZRMDatabase::~TZRMDatabase() = default;
int TZRMDatabase::ZRMCreate(const TZRM&) { return -1; }
bool TZRMDatabase::ZRMRead(int, TZRM&) { return false; }
bool TZRMDatabase::ZRMUpdate(const TZRM&) { return false; }
bool TZRMDatabase::ZRMDelete(int) { return false; }
void TZRMDatabase::ZRMList(TZRMList* list) { if (list) list->clear(); }
void TZRMDatabase::Close() {}
