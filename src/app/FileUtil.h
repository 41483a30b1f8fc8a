#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes `data` to a temporary file beside `path` and renames it into place, so a failed
// write never leaves a half-written file. Throws TAppError naming the file.
void WriteFileAtomic(const QString& path, const QByteArray& data);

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
    // The temporary file, for writers that want a device (an HTTP sink, a painter's output).
    QIODevice& device() { return FTemp; }
    // Appends, checking the count; throws TAppError naming the file on a short write.
    void write(const char* data, qint64 size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // Flushes, syncs and renames into place; throws TAppError naming the file on any failure
    // (the temporary file is then removed).
    void commit();
    // Drops the temporary file; the target is untouched.
    void cancel();
    const QString& path() const { return FPath; }

private:
    QString FPath;
    QFile FTemp;
    bool FOpen = false;
};
