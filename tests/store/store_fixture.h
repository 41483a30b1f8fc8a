// Integration fixture: a card table and a permission table of their own on the test run's
// emulator, a fake platform (Polish locale, fixed clock) and a data module pointed at them.
#pragma once

#include "DMToDo.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "HttpClient.h"
#include "Settings.h"
#include "TableClient.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = TestSupport::Azurite();
        ASSERT_TRUE(conn.TableEndpoint.startsWith(QLatin1String("http://127.0.0.1:"))) << "loopback only";
        table = TestSupport::UniqueName(QStringLiteral("Karty"));
        upraTable = TestSupport::UniqueName(QStringLiteral("Upra"));
        admin = std::make_unique<TTableClient>(conn);
        ASSERT_TRUE(admin->CreateTable(table).ok());
        ASSERT_TRUE(admin->CreateTable(upraTable).ok());
        SetExeValueName(QStringLiteral("AzureZRM2.exe"));
        platform.store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), table);
        Inicjaly = QStringLiteral("JK");
        dm = std::make_unique<TDMToDo>(conn);
        dm->SetUpraTableName(upraTable);
    }

    void TearDown() override
    {
        dm.reset();
        admin->DeleteTable(table);
        admin->DeleteTable(upraTable);
    }

    // Another device's write: an entity with the given key and columns.
    void seed(const QString& t, const QString& key, const QList<QPair<QString, QString>>& columns = {})
    {
        TTableRow row;
        row.SetColumn(QStringLiteral("PartitionKey"), key);
        row.SetColumn(QStringLiteral("RowKey"), key);
        for (const auto& c : columns)
            row.SetColumn(c.first, c.second);
        ASSERT_TRUE(admin->InsertEntity(t, row).ok()) << key.toStdString();
    }

    TTableRow stored(const QString& t, const QString& key)
    {
        TTableRow row;
        EXPECT_EQ(admin->QueryEntity(t, key, key, row).StatusCode, 200) << key.toStdString();
        return row;
    }

    // Another tool's write with a body of its own (typed values...): status of the insert.
    int insertRawJson(const QString& t, const QByteArray& json)
    {
        using namespace TableProtocol;
        const QByteArray date = Rfc1123Date(QDateTime::currentDateTimeUtc());
        const QByteArray path = "/devstoreaccount1/" + t.toLatin1();
        const QByteArray sts = StringToSign("POST", {}, "application/json", date,
                                            CanonicalResource(conn.AccountName, path));
        THttpRequest req;
        req.method = "POST";
        req.url = conn.tableBase().toUtf8() + '/' + t.toLatin1();
        req.headers = {{"x-ms-date", date},
                       {"x-ms-version", "2019-02-02"},
                       {"DataServiceVersion", "3.0"},
                       {"Accept", "application/json;odata=nometadata"},
                       {"Content-Type", "application/json"},
                       {"Authorization", "SharedKey devstoreaccount1:" +
                                             Sign(QByteArray::fromBase64(conn.AccountKey.toLatin1()), sts)}};
        req.body = json;
        return HttpPerform(req).status;
    }

    TFakePlatform platform;  // Polish formats, clock at 2025-03-05 07:08:09.004
    TStorageConnection conn;
    QString table, upraTable;
    std::unique_ptr<TTableClient> admin;
    std::unique_ptr<TDMToDo> dm;
};
