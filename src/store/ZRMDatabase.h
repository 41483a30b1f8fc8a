// The bridge dictionary: table `mosty` of the SQLite file mosty.db in the current directory.
// The data module owns one instance and forwards the five dictionary operations to it; the
// settings page reaches the reload from zrm.txt and the whole-file copies through IZRMFiles.
#pragma once

#include "PlatformError.h"
#include "Records.h"
#include "ZRMFiles.h"

#include <QString>
#include <memory>

class TZRMDatabase final : public IZRMFiles {
public:
    TZRMDatabase();
    ~TZRMDatabase() override;
    TZRMDatabase(const TZRMDatabase&) = delete;
    TZRMDatabase& operator=(const TZRMDatabase&) = delete;

    // Writes report failure only through the result; reads and the list throw TAppError.
    int ZRMCreate(const TZRM& entry);
    bool ZRMRead(int id, TZRM& entry);
    bool ZRMUpdate(const TZRM& entry);
    bool ZRMDelete(int id);
    void ZRMList(TZRMList* list);
    // One query each instead of the whole list: the first entry (by Id) whose Jni matches
    // `jni` trimmed, letters in any case; and every entry whose Jni is exactly `jni`.
    bool ZRMFindByJni(const QString& jni, TZRM& entry);
    void ZRMListJni(const QString& jni, TZRMList* list);

    // Closes the connection (it opens again on the next use), so the file can be replaced.
    void Close();

    // Replaces the entries of `mosty` with the lines of zrm.txt (current directory), numbered
    // from 1, and returns how many there were. The file (a regular file only; in the code page,
    // in the encoding its byte-order mark names, or in UTF-8 when it is valid UTF-8 with letters
    // beyond ASCII) streams into one transaction: on any failure the dictionary stays as it was
    // and a TAppError naming the file says why.
    int ImportZRMzTxt() override;

    // mosty.db of the current directory -> the shared downloads folder.
    static TMostyDbKopia SciezkiEksportuMostyDb();
    // mosty.db of the shared downloads folder -> the current directory.
    static TMostyDbKopia SciezkiImportuMostyDb();
    // Each closes the connection, writes the destination through a temporary file renamed into
    // place and returns the message to show. On failure both files stay as they were and
    // TMostyDbKopiaError carries the error message to show (its reason() says why). The export
    // copies the file byte for byte. The import reads the source through the engine (its
    // write-ahead log included), refuses one whose table cannot be read as the dictionary or
    // that carries triggers, and copies the rows into a new file with the program's own schema.
    QString EksportMostyDb() override;
    QString ImportMostyDb() override;
    // SELECT COUNT(*) over the entries; throws TAppError when the database cannot be read.
    int Count() override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
