// A thin RAII layer over SQLite's C API: a connection, prepared statements with named
// parameters, stepping, column access and a transaction guard. Every failure is thrown as
// TSqliteError carrying the file and the engine's own message.
#pragma once

#include "PlatformError.h"

#include <QString>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class TSqliteError : public TAppError {
public:
    TSqliteError(const QString& message, int code) : TAppError(message), FCode(code) {}
    int code() const noexcept { return FCode; }  // the engine's (extended) result code

private:
    int FCode;
};

class TSqliteDb {
public:
    enum class TMode { ReadWriteCreate, ReadWrite, ReadOnly };

    TSqliteDb() = default;
    ~TSqliteDb() { close(); }
    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    // Throws TSqliteError when the file cannot be opened. Opening does not read the file yet:
    // a file that is not a database fails at its first statement.
    void open(const QString& path, TMode mode = TMode::ReadWriteCreate);
    // Statements prepared on this connection must be finalized first.
    void close() noexcept;
    bool isOpen() const noexcept { return FDb != nullptr; }
    const QString& path() const noexcept { return FPath; }
    sqlite3* handle() const noexcept { return FDb; }

    // Runs one or more statements that return no rows of interest.
    void exec(const char* sql);
    // True when the database holds a table of that name (names compare without case).
    bool hasTable(const char* name);

    [[noreturn]] void fail(int code) const;

private:
    sqlite3* FDb = nullptr;
    QString FPath;
};

class TSqliteStmt {
public:
    TSqliteStmt() = default;
    TSqliteStmt(TSqliteDb& db, const char* sql) { prepare(db, sql); }
    ~TSqliteStmt() { finalize(); }
    TSqliteStmt(const TSqliteStmt&) = delete;
    TSqliteStmt& operator=(const TSqliteStmt&) = delete;
    TSqliteStmt(TSqliteStmt&& other) noexcept;
    TSqliteStmt& operator=(TSqliteStmt&& other) noexcept;

    void prepare(TSqliteDb& db, const char* sql);
    void finalize() noexcept;
    bool isPrepared() const noexcept { return FStmt != nullptr; }

    // Index of a named parameter such as ":Id"; throws when the statement has none of that name.
    int param(const char* name) const;
    void bindInt(int index, int value);
    // The text must stay alive and unchanged until the statement is reset.
    void bindTextStatic(int index, std::string_view utf8);
    void bindText(int index, std::string_view utf8);  // copied by the engine
    void bindInt(const char* name, int value) { bindInt(param(name), value); }
    void bindText(const char* name, std::string_view utf8) { bindText(param(name), utf8); }

    // One step: true when a row is ready, false when the statement is done.
    bool step();
    // Steps to the end, for statements that return no rows.
    void exec();
    // Makes the statement ready to run again and drops its bindings; never throws.
    void reset() noexcept;

    int columnCount() const noexcept;
    // Index of a result column by name (without regard to case); throws when there is none.
    int column(const char* name) const;
    bool isNull(int col) const noexcept;
    int columnInt(int col) const noexcept;
    // UTF-8 text of the column, empty for NULL; valid until the next step or reset.
    std::string_view columnText(int col) const noexcept;

private:
    sqlite3_stmt* FStmt = nullptr;
    TSqliteDb* FDb = nullptr;
};

// Resets a statement when the scope ends, on every path, so it holds no read lock afterwards.
class TSqliteReset {
public:
    explicit TSqliteReset(TSqliteStmt& stmt) : FStmt(stmt) {}
    ~TSqliteReset() { FStmt.reset(); }
    TSqliteReset(const TSqliteReset&) = delete;
    TSqliteReset& operator=(const TSqliteReset&) = delete;

private:
    TSqliteStmt& FStmt;
};

// BEGIN on construction; ROLLBACK on destruction unless commit() succeeded.
class TSqliteTransaction {
public:
    explicit TSqliteTransaction(TSqliteDb& db);
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;
    void commit();

private:
    TSqliteDb& FDb;
    bool FDone = false;
};
