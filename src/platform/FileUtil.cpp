#include "FileUtil.h"

#include "PlatformError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

void IgnoreFileSizeSignal()
{
#ifndef Q_OS_WIN
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

namespace {
// Every program that writes a file links this module, so its start ignores the signal.
[[maybe_unused]] const bool kFileSizeSignalIgnored = [] {
    IgnoreFileSizeSignal();
    return true;
}();

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw TAppError(QStringLiteral("Nie można zapisać pliku %1: %2. Poprzednia zawartość pliku pozostała bez zmian.")
                        .arg(native(path), why));
}

// The system's reasons are English; the common ones of a failed write get a Polish sentence.
QString reason(int err, const QString& fallback = QString())
{
    switch (err) {
    case ENOSPC: return QStringLiteral("brak miejsca na dysku");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("przekroczony przydział miejsca na dysku");
#endif
    case EFBIG: return QStringLiteral("przekroczony dopuszczalny rozmiar pliku");
    case EACCES:
    case EPERM: return QStringLiteral("brak uprawnień do zapisu");
    case EROFS: return QStringLiteral("nośnik jest tylko do odczytu");
    case EIO: return QStringLiteral("błąd wejścia/wyjścia dysku");
    case EISDIR: return QStringLiteral("pod tą nazwą jest folder");
    case ENOENT: return QStringLiteral("folder nie istnieje");
    default: break;
    }
    if (!fallback.isEmpty())
        return fallback;
    return err ? QString::fromLocal8Bit(std::strerror(err)) : QStringLiteral("zapis się nie powiódł");
}

#ifndef Q_OS_WIN
// The rename itself must reach the disk too, or a crash can bring back the old name.
// File systems that cannot sync a folder say so with EINVAL; that is no failure of ours.
int syncFolder(const QString& file)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    int err = 0;
    if (::fsync(dir) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    ::close(dir);
    return err;
}
#endif
}  // namespace

bool OpenRegularFile(QFile& file, const QString& path, QString* why)
{
    const auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return refuse(QStringLiteral("to nie jest zwykły plik"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    return true;
#else
    // Non-blocking, so opening a pipe without a writer returns at once; the type is then
    // checked on the opened file itself, not on a name that could change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return refuse(err == ENOENT ? QStringLiteral("plik nie istnieje")
                                    : err == EACCES ? QStringLiteral("brak uprawnień do odczytu")
                                                    : QString::fromLocal8Bit(std::strerror(err)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(st.st_mode) ? QStringLiteral("pod tą nazwą jest folder")
                                          : QStringLiteral("to nie jest zwykły plik"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    return true;
#endif
}

// The temporary file as a device whose every write goes through the checked loop.
class TAtomicFile::TSink final : public QIODevice {
public:
    explicit TSink(TAtomicFile& owner) : FOwner(owner) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 size() const override { return FWritten; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (!FOwner.FSinkError.isEmpty())
            return -1;
        QString why;
        FOwner.writeAll(data, len, &why);
        if (!why.isEmpty()) {
            FOwner.FSinkError = why;
            setErrorString(why);
            return -1;
        }
        FWritten += len;
        return len;
    }

private:
    TAtomicFile& FOwner;
    qint64 FWritten = 0;
};

TAtomicFile::TAtomicFile(const QString& path) : FPath(path) {}

TAtomicFile::~TAtomicFile() { cancel(); }

void TAtomicFile::open()
{
    if (FOpen)
        return;
    const QFileInfo target(FPath);
    int err = 0;
    for (int attempt = 0; attempt < 16 && !FOpen; ++attempt) {
        FTempPath = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                    QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        FTemp.setFileName(FTempPath);
#ifdef Q_OS_WIN
        // NewOnly: never reuse (and so never truncate) a file that happens to exist.
        FOpen = FTemp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (!FOpen && !QFileInfo(target.absolutePath()).isDir())
            break;
#else
        // O_EXCL: never reuse (and so never truncate) a file that happens to exist.
        const int fd = ::open(QFile::encodeName(FTempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            err = errno;
            if (err == EEXIST || err == EINTR)
                continue;
            break;
        }
        FOpen = FTemp.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
        if (!FOpen) {
            ::close(fd);
            QFile::remove(FTempPath);
            break;
        }
#endif
    }
    if (!FOpen)
        fail(FPath, err ? reason(err) : FTemp.errorString());
    FSinkError.clear();
#ifndef Q_OS_WIN
    // A replaced file keeps who may read it (a store holding a password stays private).
    struct stat st {};
    if (::stat(QFile::encodeName(FPath).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(FTemp.handle(), st.st_mode & 07777);
#endif
}

QIODevice& TAtomicFile::device()
{
    if (!FSink)
        FSink = std::make_unique<TSink>(*this);
    return *FSink;
}

void TAtomicFile::writeAll(const char* data, qint64 size, QString* why)
{
    if (!FOpen) {
        *why = QStringLiteral("plik nie jest otwarty");
        return;
    }
    qint64 done = 0;
#ifdef Q_OS_WIN
    while (done < size) {
        const qint64 n = FTemp.write(data + done, size - done);
        if (n <= 0) {
            *why = FTemp.errorString();
            return;
        }
        done += n;
    }
#else
    const int fd = FTemp.handle();
    while (done < size) {
        // A short count is no error yet: the rest is written again, and the system then
        // says why it cannot take more (a full disk, a file-size limit).
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(std::min<qint64>(size - done, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = reason(n < 0 ? errno : ENOSPC);
            return;
        }
        done += n;
    }
#endif
}

void TAtomicFile::failAndCancel(const QString& why)
{
    cancel();
    fail(FPath, why);
}

void TAtomicFile::write(const char* data, qint64 size)
{
    if (!FOpen)
        fail(FPath, QStringLiteral("plik nie jest otwarty"));
    QString why;
    writeAll(data, size, &why);
    if (!why.isEmpty())
        failAndCancel(why);
}

void TAtomicFile::commit()
{
    if (!FOpen)
        fail(FPath, QStringLiteral("plik nie jest otwarty"));
    if (!FSinkError.isEmpty())
        failAndCancel(FSinkError);
#ifdef Q_OS_WIN
    if (!FTemp.flush() || !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(FTemp.handle()))))
        failAndCancel(QStringLiteral("zapis na dysk się nie powiódł"));
    FTemp.close();
    if (FTemp.error() != QFileDevice::NoError)
        failAndCancel(FTemp.errorString());
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(native(FTempPath).utf16()),
                     reinterpret_cast<const wchar_t*>(native(FPath).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failAndCancel(QStringLiteral("nie można zastąpić pliku"));
#else
    // The data must be on the disk before the new name points at it; a delayed allocation
    // failure (a full disk) shows up here and not at write().
    const int fd = FTemp.handle();
    int err = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    if (err)
        failAndCancel(reason(err, QStringLiteral("zapis na dysk się nie powiódł")));
    FTemp.close();
    if (FTemp.error() != QFileDevice::NoError)
        failAndCancel(FTemp.errorString());
    if (std::rename(QFile::encodeName(FTempPath).constData(), QFile::encodeName(FPath).constData()) != 0)
        failAndCancel(reason(errno, QStringLiteral("nie można zastąpić pliku")));
    FOpen = false;
    FSink.reset();
    if (const int dirErr = syncFolder(FPath))
        throw TAppError(QStringLiteral("Plik %1 zapisano, ale nie udało się utrwalić zapisu na dysku: %2.")
                            .arg(native(FPath), reason(dirErr)));
#endif
    FOpen = false;
    FSink.reset();
}

void TAtomicFile::cancel()
{
    if (!FOpen)
        return;
    FOpen = false;
    FSink.reset();
    FTemp.close();
    QFile::remove(FTempPath);
    // A writer that used the file by name (the database engine) may have left its journal.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(FTempPath + QLatin1String(suffix));
}

void WriteFileAtomic(const QString& path, const QByteArray& data)
{
    TAtomicFile f(path);
    f.open();
    f.write(data);
    f.commit();
}

void CopyFileAtomic(const QString& from, const QString& to)
{
    QFile in;
    QString why;
    if (!OpenRegularFile(in, from, &why))
        throw TAppError(QStringLiteral("Nie można odczytać pliku %1: %2.").arg(native(from), why));
    TAtomicFile out(to);
    out.open();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            throw TAppError(QStringLiteral("Nie można odczytać pliku %1: %2.").arg(native(from), in.errorString()));
        if (n == 0)
            break;
        out.write(chunk.constData(), n);
    }
    out.commit();
}
