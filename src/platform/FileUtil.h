// The one way the program writes a file: everything goes to a temporary file beside the
// target, every write is checked, the data is synced to the disk and only then renamed over
// the target (and the folder synced). A full disk, a file-size limit or any other failure
// leaves the earlier file as it was, removes the temporary file and throws TAppError naming
// the file. A file-size signal is ignored process-wide, so such a limit becomes a write error.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// Writes `data` to a temporary file beside `path` and renames it into place, so a failed
// write never leaves a half-written file. Throws TAppError naming the file.
void WriteFileAtomic(const QString& path, const QByteArray& data);

// Copies `from` (a regular file) over `to` through the checked writer. Throws TAppError
// naming the file that could not be read or written.
void CopyFileAtomic(const QString& from, const QString& to);

// Opens `path` for reading only when it is a regular file: a pipe or a device would block the
// reader or never end. On failure returns false and sets `why` to a Polish reason.
bool OpenRegularFile(QFile& file, const QString& path, QString* why = nullptr);

// A file written in pieces (a download, a copy, a report) that replaces `path` only when
// commit() succeeds. Until then the data goes to a temporary file beside `path`; an object
// destroyed without a successful commit removes it, so the earlier file stays as it was.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& path);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Creates the temporary file; throws TAppError naming `path` when it cannot.
    void open();
    // The temporary file as a device, for writers that want one (an HTTP sink, a painter's
    // output). Its writes are checked like write(): a failed one makes commit() refuse.
    QIODevice& device();
    // Appends, checking the count; throws TAppError naming the file on a short write.
    void write(const char* data, qint64 size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // Path of the temporary file, for a writer that opens the file by name (the database
    // engine). Such a writer must have closed it before commit().
    QString tempPath() const { return FTempPath; }
    // Syncs and renames into place; throws TAppError naming the file on any failure (the
    // temporary file is then removed).
    void commit();
    // Drops the temporary file; the target is untouched.
    void cancel();
    const QString& path() const { return FPath; }

private:
    class TSink;
    void writeAll(const char* data, qint64 size, QString* why);
    [[noreturn]] void failAndCancel(const QString& why);

    QString FPath;
    QFile FTemp;
    QString FTempPath;  // opening by descriptor leaves the QFile without its name
    std::unique_ptr<TSink> FSink;
    QString FSinkError;  // first failed write through device(); commit() refuses after one
    bool FOpen = false;
};

// Ignores the file-size signal, so exceeding a file-size limit fails the write instead of
// killing the process. Done once at start by this module's own initialiser; callable again.
void IgnoreFileSizeSignal();
