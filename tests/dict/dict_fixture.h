// Each dictionary test works in its own current directory (the program folder) with a fake
// shared downloads folder inside it, and looks at mosty.db through a connection of its own.
#pragma once

#include "Ansi.h"
#include "FakePlatform.h"
#include "Sqlite.h"
#include "TestSupport.h"
#include "ZRMDatabase.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DictTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        downloads = dir.filePath(QStringLiteral("Download"));
        QDir().mkpath(downloads);
        platform.folders.FDownloads = downloads;
    }
    void TearDown() override
    {
        db.Close();
        QDir::setCurrent(previous);
    }

    QString programDb() const { return dir.filePath(QStringLiteral("mosty.db")); }
    QString sharedDb() const { return downloads + QStringLiteral("/mosty.db"); }

    void writeZrmTxt(const QString& text) { writeZrmBytes(Ansi::encode(text)); }
    void writeZrmBytes(const QByteArray& bytes) { TestSupport::WriteFile(dir.filePath(QStringLiteral("zrm.txt")), bytes); }

    // Runs SQL on mosty.db in the program folder through a separate connection.
    static void sql(const QString& path, const char* statements)
    {
        TSqliteDb c;
        c.open(path);
        c.exec(statements);
    }
    void sql(const char* statements) const { sql(programDb(), statements); }

    // Whole stored values of the row with `id`, by column name; empty when there is none.
    QStringList row(int id, const QStringList& columns) const
    {
        TSqliteDb c;
        c.open(programDb());
        TSqliteStmt q(c, "SELECT * FROM mosty WHERE Id = :Id");
        q.bindInt(":Id", id);
        QStringList out;
        if (q.step())
            for (const QString& col : columns)
                out << QString::fromUtf8(q.columnText(q.column(col.toUtf8().constData())));
        return out;
    }
    QList<int> ids() const
    {
        TSqliteDb c;
        c.open(programDb());
        TSqliteStmt q(c, "SELECT Id FROM mosty ORDER BY Id");
        QList<int> out;
        while (q.step())
            out << q.columnInt(0);
        return out;
    }

    static TZRM entry(const QString& jni, const QString& miejsc = QString())
    {
        TZRM z;
        z.Jni = jni;
        z.Miejsc = miejsc;
        return z;
    }

    QTemporaryDir dir;
    QString previous;
    QString downloads;
    TFakePlatform platform;
    TZRMDatabase db;
};
