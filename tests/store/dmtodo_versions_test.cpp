// Conditional saves and deletes against the emulator: a record changed by another device since
// it was read is neither overwritten nor deleted unless the save is made unconditional.
#include "store_fixture.h"

namespace {
// The service's clock, not the program's (which the fixture fixes in 2025).
void expectServiceTime(const QDateTime& t)
{
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(t.timeSpec(), Qt::UTC);
    EXPECT_LT(qAbs(t.secsTo(QDateTime::currentDateTimeUtc())), 120) << t.toString(Qt::ISODateWithMs).toStdString();
}
}  // namespace

using VersionsTest = StoreTest;

TEST_F(VersionsTest, ACardChangedMeanwhileIsKeptUntilTheUserOverwritesIt)
{
    TToDo mine;
    mine.Temat = QStringLiteral("pierwszy");
    ASSERT_EQ(dm->ToDoCreate(mine), 1);
    mine.Id = 1;
    TRecordVersion read;
    ASSERT_TRUE(dm->ToDoReadVersion(1, mine, read));
    EXPECT_FALSE(read.ETag.isEmpty());
    expectServiceTime(read.Changed);

    // Another inspector saves the same card from the same version.
    TDMToDo other(conn);
    TToDo theirs = mine;
    theirs.Temat = QStringLiteral("zmiana kolegi");
    TRecordVersion theirVersion;
    ASSERT_EQ(other.ToDoUpdateIf(theirs, read.ETag, &theirVersion), TSaveResult::Saved);
    EXPECT_NE(theirVersion.ETag, read.ETag);
    expectServiceTime(theirVersion.Changed);

    // Our save and our delete from the old version are refused; their change stays.
    mine.Temat = QStringLiteral("moja zmiana");
    const TRecordVersion untouched{QStringLiteral("nie ruszać"), {}};
    TRecordVersion after = untouched;
    EXPECT_EQ(dm->ToDoUpdateIf(mine, read.ETag, &after), TSaveResult::Conflict);
    EXPECT_EQ(after, untouched);
    EXPECT_EQ(dm->ToDoDeleteIf(1, read.ETag), TSaveResult::Conflict);
    TToDo inTable;
    TRecordVersion now;
    ASSERT_TRUE(dm->ToDoReadVersion(1, inTable, now));
    EXPECT_EQ(inTable.Temat, QStringLiteral("zmiana kolegi"));
    // The change's time, as the conflict message shows it, is the one the service gave them.
    EXPECT_EQ(now, theirVersion);

    // From the current version the save goes through, and its version is the stored one.
    ASSERT_EQ(dm->ToDoUpdateIf(mine, now.ETag, &after), TSaveResult::Saved);
    EXPECT_NE(after.ETag, now.ETag);
    ASSERT_TRUE(dm->ToDoReadVersion(1, inTable, now));
    EXPECT_EQ(inTable.Temat, QStringLiteral("moja zmiana"));
    EXPECT_EQ(now, after);

    // Overwriting is the unconditional save: any stored version is replaced.
    EXPECT_EQ(other.ToDoUpdateIf(theirs, QString()), TSaveResult::Saved);
    ASSERT_TRUE(dm->ToDoRead(1, inTable));
    EXPECT_EQ(inTable.Temat, QStringLiteral("zmiana kolegi"));

    // Deleting from the current version works once; then the card is missing.
    ASSERT_TRUE(dm->ToDoReadVersion(1, inTable, now));
    EXPECT_EQ(dm->ToDoDeleteIf(1, now.ETag), TSaveResult::Saved);
    EXPECT_EQ(dm->ToDoDeleteIf(1, now.ETag), TSaveResult::Missing);
    EXPECT_EQ(dm->ToDoUpdateIf(mine, now.ETag), TSaveResult::Missing);
    EXPECT_FALSE(dm->ToDoReadVersion(1, inTable, now));
    EXPECT_EQ(now, TRecordVersion());
}

TEST_F(VersionsTest, APermissionRecordChangedMeanwhileIsKept)
{
    TUpra mine;
    mine.Imie = QStringLiteral("Ewa");
    ASSERT_EQ(dm->UpraCreate(mine), 1);
    mine.Id = 1;
    TRecordVersion read;
    ASSERT_TRUE(dm->UpraReadVersion(1, mine, read));
    expectServiceTime(read.Changed);

    TDMToDo other(conn);
    other.SetUpraTableName(upraTable);
    TUpra theirs = mine;
    theirs.Blokada = QStringLiteral("T");
    TRecordVersion theirVersion;
    ASSERT_EQ(other.UpraUpdateIf(theirs, read.ETag, &theirVersion), TSaveResult::Saved);

    mine.Limit = QStringLiteral("99");
    EXPECT_EQ(dm->UpraUpdateIf(mine, read.ETag), TSaveResult::Conflict);
    EXPECT_EQ(dm->UpraDeleteIf(1, read.ETag), TSaveResult::Conflict);
    TUpra inTable;
    TRecordVersion now;
    ASSERT_TRUE(dm->UpraReadVersion(1, inTable, now));
    EXPECT_EQ(inTable.Blokada, QStringLiteral("T"));
    EXPECT_EQ(inTable.Limit, QStringLiteral("10"));
    EXPECT_EQ(now, theirVersion);

    EXPECT_EQ(dm->UpraDeleteIf(1, now.ETag), TSaveResult::Saved);
    EXPECT_EQ(dm->UpraUpdateIf(mine, now.ETag), TSaveResult::Missing);
}
