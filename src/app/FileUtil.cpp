/*
 * Writes files so the target is replaced only by a complete copy. TAtomicFile writes into a
 * uniquely named temporary file in the target's directory. On commit it syncs that file to disk
 * and renames it over the target; any failure removes the temporary file and throws TAppError
 * naming the target. Callers must call open before write or commit.
 */
#include "FileUtil.h"

#include "PlatformError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw TAppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(path), why));
}

// flush only empties Qt's buffer into the OS; the platform call forces the data onto the disk.
bool syncFile(QFile& f)
{
    if (!f.flush())
        return false;
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(f.handle()))) != 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

bool replaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // The rename itself must reach the disk too, or a crash can bring back the old name.
    const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
#endif
}
}  // namespace

// Only stores the path; no file exists until open().
TAtomicFile::TAtomicFile(const QString& path) : FPath(path) {}

TAtomicFile::~TAtomicFile() { cancel(); }

void TAtomicFile::open()
{
    const QFileInfo target(FPath);
    for (int attempt = 0; attempt < 16 && !FOpen; ++attempt) {
        // The name is ".<target>.<8 hex digits>.tmp" in the target's own directory, so the rename
        // stays on one filesystem. Up to 16 random names are tried.
        FTemp.setFileName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                          QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // NewOnly: never reuse (and so never truncate) a file that happens to exist.
        FOpen = FTemp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    if (!FOpen)
        fail(FPath, FTemp.errorString());
}

void TAtomicFile::write(const char* data, qint64 size)
{
    if (!FOpen)
        fail(FPath, QStringLiteral("plik nie jest otwarty"));
    qint64 done = 0;
    // A write may store fewer bytes than asked, so the loop resumes at the offset reached. The
    // error text is taken before cancel closes the file.
    while (done < size) {
        const qint64 n = FTemp.write(data + done, size - done);
        if (n <= 0) {
            const QString why = FTemp.errorString();
            cancel();
            fail(FPath, why);
        }
        done += n;
    }
}

void TAtomicFile::commit()
{
    if (!FOpen)
        fail(FPath, QStringLiteral("plik nie jest otwarty"));
    if (!syncFile(FTemp)) {
        const QString why = FTemp.errorString();
        cancel();
        fail(FPath, why.isEmpty() ? QStringLiteral("zapis na dysk się nie powiódł") : why);
    }
    FTemp.close();
    if (FTemp.error() != QFileDevice::NoError || !replaceFile(FTemp.fileName(), FPath)) {
        cancel();
        fail(FPath, QStringLiteral("nie można zastąpić pliku"));
    }
    // Cleared only after the rename, so the destructor's cancel removes nothing on success.
    FOpen = false;
}

void TAtomicFile::cancel()
{
    // Repeated calls, and the destructor after a failed commit, do nothing.
    if (!FOpen)
        return;
    FOpen = false;
    FTemp.close();
    FTemp.remove();
}

void WriteFileAtomic(const QString& path, const QByteArray& data)
{
    TAtomicFile f(path);
    f.open();
    f.write(data);
    f.commit();
}
