// Housekeeping of the program's folders: stale temporary files of its own naming go at start,
// anything else (and anything recent) stays.
#include "WorkFolder.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WorkFolder, StaleTemporaryFilesOfOursGoOthersStay)
{
    // QTemporaryDir deletes the folder and everything in it when the test ends.
    QTemporaryDir dir;
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addDays(-2);
    // goes is true only for names made of a dot, a name, a dot, eight hexadecimal characters and
    // ".tmp" whose file is also old. Per the cases, "xyz" in place of the hex part, or no pattern
    // at all, keeps the file.
    const struct {
        const char* name;
        bool old;
        bool goes;
    } files[] = {
        {".AzureZRM2.exe.1a2b3c4d.tmp", true, true},
        {".mosty.db.0000ffff.tmp", true, true},
        {".opisZRM2.pdf.89abcdef.tmp", false, false},  // another run may be writing it
        {"notatki.tmp", true, false},
        {".AzureZRM2.exe.xyz.tmp", true, false},
        {"AzureZRM2.exe", true, false},
    };
    for (const auto& f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        TestSupport::WriteFile(path, "x");
        if (f.old) {
            QFile file(path);
            // setFileTime needs an open file. Backdating the modification time is what makes the
            // file count as stale.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
        }
    }
    // A folder whose name fits the pattern must survive, because only files are removed.
    QDir(dir.path()).mkdir(QStringLiteral(".folder.12345678.tmp"));
    // The return value counts the removed files: the two old files whose names match.
    EXPECT_EQ(UsunStarePlikiTymczasowe(dir.path()), 2);
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(f.name))), !f.goes) << f.name;
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral(".folder.12345678.tmp"))).exists());
}
