/*
 * Implements the wrapper over the sqlite3 C API. TSqliteDb owns one connection, TSqliteStmt owns a
 * statement and keeps its TSqliteDb to report failures, and TSqliteTransaction brackets work in
 * BEGIN IMMEDIATE and COMMIT. Failures go through TSqliteDb::fail, which throws with the path and
 * the engine's message.
 */
#include "Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace {

// With a handle, the connection's last message is used; a failed open may leave none, and then the
// generic text for the code is used instead.
QString engineMessage(sqlite3* db, int code)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

}  // namespace

void TSqliteDb::open(const QString& path, TMode mode)
{
    close();
    // One connection per thread: the engine need not lock around every call.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case TMode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case TMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case TMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = engineMessage(db, rc);
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here; closing
        // a null handle does nothing.
        sqlite3_close(db);
        throw TSqliteError(QStringLiteral("Nie można otworzyć bazy danych %1: %2").arg(path, why), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // Another program (an explorer preview, a copy in progress) may hold the file briefly.
    sqlite3_busy_timeout(db, 2000);
    // The handle is kept only after a successful open, so a failure leaves the object closed, as
    // close() ran first.
    FDb = db;
    FPath = path;
}

void TSqliteDb::close() noexcept
{
    if (FDb) {
        // close_v2 does not fail while statements remain; the connection is freed once the last
        // one is finalized.
        sqlite3_close_v2(FDb);
        FDb = nullptr;
    }
}

void TSqliteDb::fail(int code) const
{
    throw TSqliteError(QStringLiteral("Błąd bazy danych %1: %2").arg(FPath, engineMessage(FDb, code)), code);
}

void TSqliteDb::exec(const char* sql)
{
    const int rc = sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

bool TSqliteDb::hasTable(const char* name)
{
    TSqliteStmt q(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    q.bindTextStatic(1, name);
    return q.step();
}

TSqliteStmt::TSqliteStmt(TSqliteStmt&& other) noexcept
    : FStmt(std::exchange(other.FStmt, nullptr)), FDb(std::exchange(other.FDb, nullptr))
{
}

TSqliteStmt& TSqliteStmt::operator=(TSqliteStmt&& other) noexcept
{
    if (this != &other) {
        finalize();
        FStmt = std::exchange(other.FStmt, nullptr);
        FDb = std::exchange(other.FDb, nullptr);
    }
    return *this;
}

void TSqliteStmt::prepare(TSqliteDb& db, const char* sql)
{
    finalize();
    sqlite3_stmt* stmt = nullptr;
    // -1 reads the SQL up to its terminating NUL; PERSISTENT tells the engine the statement will
    // be kept and reused.
    const int rc = sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc);
    FStmt = stmt;
    FDb = &db;
}

void TSqliteStmt::finalize() noexcept
{
    if (FStmt) {
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
    }
}

int TSqliteStmt::param(const char* name) const
{
    const int index = sqlite3_bind_parameter_index(FStmt, name);
    if (index == 0)
        throw TSqliteError(QStringLiteral("Polecenie SQL nie ma parametru %1").arg(QString::fromUtf8(name)), SQLITE_RANGE);
    return index;
}

void TSqliteStmt::bindInt(int index, int value)
{
    const int rc = sqlite3_bind_int(FStmt, index, value);
    if (rc != SQLITE_OK)
        FDb->fail(rc);
}

void TSqliteStmt::bindTextStatic(int index, std::string_view utf8)
{
    // SQLITE_STATIC lets the engine keep the pointer without copying; SQLITE_TRANSIENT below
    // copies the text before returning.
    const int rc = sqlite3_bind_text(FStmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        FDb->fail(rc);
}

void TSqliteStmt::bindText(int index, std::string_view utf8)
{
    const int rc = sqlite3_bind_text(FStmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        FDb->fail(rc);
}

bool TSqliteStmt::step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as a busy file after the timeout, is thrown.
    FDb->fail(rc);
}

void TSqliteStmt::exec()
{
    while (step()) {
    }
}

void TSqliteStmt::reset() noexcept
{
    // The result of reset is ignored, so this can run from TSqliteReset's destructor; cleared
    // bindings keep a rerun from reusing old values.
    if (FStmt) {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
    }
}

int TSqliteStmt::columnCount() const noexcept { return sqlite3_column_count(FStmt); }

int TSqliteStmt::column(const char* name) const
{
    const int n = sqlite3_column_count(FStmt);
    for (int i = 0; i < n; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(FStmt, i), name) == 0)
            return i;
    throw TSqliteError(QStringLiteral("Błąd bazy danych %1: brak kolumny %2")
                           .arg(FDb ? FDb->path() : QString(), QString::fromUtf8(name)),
                       SQLITE_ERROR);
}

bool TSqliteStmt::isNull(int col) const noexcept { return sqlite3_column_type(FStmt, col) == SQLITE_NULL; }

int TSqliteStmt::columnInt(int col) const noexcept { return sqlite3_column_int(FStmt, col); }

std::string_view TSqliteStmt::columnText(int col) const noexcept
{
    // The text is fetched before its length, so the byte count matches the UTF-8 form; a NULL
    // column gives an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
    if (!text)
        return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(FStmt, col))};
}

// IMMEDIATE takes the write lock at BEGIN, so a busy database fails here and not partway through
// the work.
TSqliteTransaction::TSqliteTransaction(TSqliteDb& db) : FDb(db) { FDb.exec("BEGIN IMMEDIATE"); }

TSqliteTransaction::~TSqliteTransaction()
{
    // Errors are ignored so the destructor never throws, including during unwinding.
    if (!FDone)
        sqlite3_exec(FDb.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteTransaction::commit()
{
    FDb.exec("COMMIT");
    // Set only after COMMIT succeeded, so a failed commit is still rolled back by the destructor.
    FDone = true;
}
