// Ways to make writes fail as on a full disk: a file-size limit for this process (writes past
// it fail with EFBIG once the signal is ignored, as the program does), or a small tmpfs where
// the runner may mount one.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>

#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit small = FOld;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &FOld); }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
};

// A tmpfs of `size` (such as "256k") mounted on `dir` while the object lives; ok() is false
// where the runner may not mount.
class TSmallTmpfs {
public:
    TSmallTmpfs(const QString& dir, const QString& size) : FDir(dir)
    {
        QDir().mkpath(dir);
        FOk = QProcess::execute(QStringLiteral("mount"),
                                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                 QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir}) == 0;
    }
    ~TSmallTmpfs()
    {
        if (FOk)
            QProcess::execute(QStringLiteral("umount"), {FDir});
    }
    TSmallTmpfs(const TSmallTmpfs&) = delete;
    TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;
    bool ok() const { return FOk; }

private:
    QString FDir;
    bool FOk = false;
};

}  // namespace TestSupport
