/*
 * Exercises WriteFileAtomic, CopyFileAtomic and TAtomicFile, which replace a file by writing new
 * content aside and then swapping it in. Failures arrive as TAppError, whose message failureOf
 * captures. The tests check that the message names the file and the cause, and that the old
 * content survives. They also check that no extra file is left in the folder and that permission
 * bits carry over.
 */
#include "DiskFull.h"
#include "FileUtil.h"
#include "PlatformError.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {
// Returns the message of a TAppError thrown by f, or an empty string when f finishes. Other
// exception types propagate and fail the test.
QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TAppError& e) {
        return e.message();
    }
    return {};
}
}  // namespace

// A disk that fills while the new content is written: the old file stays whole, no temporary
// file is left, and the message names the file and says why.
TEST(AtomicFile, FullDiskLeavesTheOldFile)
{
    QTemporaryDir d;
    const QString disk = d.filePath(QStringLiteral("disk"));
    // A 256 KiB tmpfs makes a 1 MiB write run out of space. Mounting needs privileges, so the test
    // skips when it fails.
    TestSupport::TSmallTmpfs fs(disk, QStringLiteral("256k"));
    if (!fs.ok())
        GTEST_SKIP() << "no right to mount a tmpfs here";
    const QString target = disk + QStringLiteral("/registry.json");
    WriteFileAtomic(target, "old content");
    const QByteArray big(1 << 20, 'x');

    const QString whole = failureOf([&] { WriteFileAtomic(target, big); });
    EXPECT_TRUE(whole.contains(target) && whole.contains(QStringLiteral("brak miejsca na dysku"))) << whole.toStdString();

    // The same through the device handed to a downloader: its failed write makes commit refuse.
    const QString pieces = failureOf([&] {
        TAtomicFile f(target);
        f.open();
        // Writes at most sixteen 64 KiB chunks and stops at the first short write. commit must
        // then throw instead of swapping in the partial file.
        for (int i = 0; i < 16 && f.device().write(big.constData(), 64 * 1024) == 64 * 1024;)
            ++i;
        f.commit();
    });
    EXPECT_TRUE(pieces.contains(QStringLiteral("brak miejsca na dysku"))) << pieces.toStdString();

    EXPECT_EQ(ReadFile(target), QByteArray("old content"));
    // Hidden files are listed too, so a leftover temporary with a leading dot would show up here.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("registry.json")});
}

TEST(AtomicFile, FileSizeLimitIsAWriteError)
{
    QTemporaryDir d;
    const QString target = d.filePath(QStringLiteral("setup.ini"));
    WriteFile(target, "[Ogolne]\r\n");
    QString message;
    {
        // The limit of 4096 bytes holds only inside these braces, and 10000 bytes exceed it; the
        // scope ends before the file is read back.
        TestSupport::TFileSizeLimit limit(4096);
        message = failureOf([&] { WriteFileAtomic(target, QByteArray(10000, 'a')); });
    }
    EXPECT_TRUE(message.contains(QStringLiteral("przekroczony dopuszczalny rozmiar pliku"))) << message.toStdString();
    EXPECT_EQ(ReadFile(target), QByteArray("[Ogolne]\r\n"));
    // One entry means the original file and no leftover temporary.
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(AtomicFile, ReplacedFileKeepsWhoMayReadIt)
{
    QTemporaryDir d;
    const QString target = d.filePath(QStringLiteral("registry.json"));
    WriteFileAtomic(target, "{}");
    // Once the mode is narrowed to 0600, a second atomic write must keep it rather than give the
    // new file a default mode.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    WriteFileAtomic(target, "{\"a\":\"b\"}");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A pipe or a folder where a file is expected is refused at once instead of blocking.
TEST(AtomicFile, CopyReadsOnlyRegularFiles)
{
    QTemporaryDir d;
    const QString fifo = d.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString target = d.filePath(QStringLiteral("copy"));
    // A FIFO, a directory and a missing path must each fail with a message holding their
    // native-separator path, and must leave no target. Opening a FIFO for reading would block
    // until a writer appears.
    for (const QString& source : {fifo, d.path(), d.filePath(QStringLiteral("missing"))}) {
        const QString message = failureOf([&] { CopyFileAtomic(source, target); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(source))) << message.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
    WriteFile(d.filePath(QStringLiteral("src")), "abc");
    CopyFileAtomic(d.filePath(QStringLiteral("src")), target);
    EXPECT_EQ(ReadFile(target), QByteArray("abc"));
}
