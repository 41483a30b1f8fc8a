// The offline tests' fixture: a card table of their own with two cards made earlier (one to be
// edited, one whose slot 2 is to be blanked), the picked files, the device's copy in a folder
// of its own, and the driver (outbox_driver) run as a child process that may be killed.
#pragma once

#include "AttachmentTransfer.h"
#include "AzureClient.h"
#include "LocalCopy.h"
#include "TableClient.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct TDriverRun {
    int ExitCode = -1;
    bool Killed = false;  // ended by SIGKILL
    QByteArray Out, Err;
};

inline std::ostream& operator<<(std::ostream& os, const TDriverRun& r)
{
    return os << "exit " << r.ExitCode << (r.Killed ? " (SIGKILL)" : "") << "\nstdout: " << r.Out.toStdString()
              << "\nstderr: " << r.Err.toStdString();
}

class OfflineTest : public ::testing::Test {
protected:
    // Ids of the cards made earlier.
    static constexpr int kZmieniana = 1;
    static constexpr int kZaslepiana = 2;

    // Everything on the emulator at `c`: a fresh table, the container, the two earlier cards and
    // the blob of slot 2, and a fresh device folder with the picked files A.jpg, B.jpg, C.jpg.
    void prepare(const TStorageConnection& c)
    {
        conn = c;
        ASSERT_TRUE(conn.TableEndpoint.startsWith(QLatin1String("http://127.0.0.1:"))) << "loopback only";
        ASSERT_TRUE(conn.BlobEndpoint.startsWith(QLatin1String("http://127.0.0.1:"))) << "loopback only";
        tag = TestSupport::UniqueName(QStringLiteral("Off"));
        table = tag;
        device = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(device->isValid());
        QDir(device->path()).mkpath(QStringLiteral("pliki"));
        admin = std::make_unique<TTableClient>(conn);
        blobs = std::make_unique<TAzureClient>(conn, apHTTP, 30);
        ASSERT_TRUE(admin->CreateTable(table).ok());
        if (!blobs->ExistsContainer(KontenerZalacznikow())) {
            TAzureResponseInfo info;
            blobs->CreateContainer(KontenerZalacznikow(), bpaBlob, info);  // public, as the program provisions it; 409: another test made it
            ASSERT_TRUE(blobs->ExistsContainer(KontenerZalacznikow()));
        }
        seed(kZmieniana, title(QStringLiteral("zmieniana")), {{QStringLiteral("Memo1"), QStringLiteral("z biura")}});
        seed(kZaslepiana, title(QStringLiteral("zaslepiana")), {{QStringLiteral("Foto2"), blobName(QStringLiteral("E"))}});
        putBlob(blobName(QStringLiteral("E")), randomBytes(5000));
        for (const char* x : {"A", "B", "C"}) {
            // A photo of some size, different for each card.
            const QByteArray bytes = randomBytes(150'000 + 7'000 * (x[0] - 'A'));
            picked.insert(QString::fromLatin1(x), sha256(bytes));
            TestSupport::WriteFile(pickedPath(QString::fromLatin1(x)), bytes);
        }
    }

    void TearDown() override
    {
        if (admin)
            admin->DeleteTable(table);
    }

    QString title(const QString& x) const { return tag + QLatin1Char(' ') + x; }
    QString blobName(const QString& x) const { return tag + x + QStringLiteral(".jpg"); }
    QString pickedPath(const QString& x) const { return device->path() + QStringLiteral("/pliki/") + x + QStringLiteral(".jpg"); }
    QString dbPath() const { return device->path() + QStringLiteral("/dane/kopia.db"); }
    QString ours() const { return QStringLiteral("poprawione w terenie – %1").arg(tag); }

    static QByteArray randomBytes(int n)
    {
        QByteArray b(n, Qt::Uninitialized);
        for (char& c : b)
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        return b;
    }
    static QByteArray sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); }

    void seed(int id, const QString& temat, const QList<QPair<QString, QString>>& columns)
    {
        TTableRow row;
        const QString key = QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
        row.SetColumn(QStringLiteral("PartitionKey"), key);
        row.SetColumn(QStringLiteral("RowKey"), key);
        row.SetColumn(QStringLiteral("Temat"), temat);
        for (const auto& c : columns)
            row.SetColumn(c.first, c.second);
        ASSERT_TRUE(admin->InsertEntity(table, row).ok()) << key.toStdString();
    }

    void putBlob(const QString& name, const QByteArray& data)
    {
        QBuffer b;
        b.setData(data);
        b.open(QIODevice::ReadOnly);
        TAzureResponseInfo info;
        ASSERT_TRUE(blobs->UploadBlobNew(KontenerZalacznikow(), b, name, info)) << info.StatusMsg.toStdString();
    }
    QByteArray blob(const QString& name)
    {
        TAzureResponseInfo info;
        auto s = blobs->DownloadBlob(KontenerZalacznikow(), name, info);
        return info.StatusCode == 200 ? s->data() : QByteArray();
    }

    QList<TTableRow> rows()
    {
        QList<TTableRow> all;
        EXPECT_EQ(admin->QueryEntities(table, all).StatusCode, 200);
        return all;
    }
    // The entities whose title is `temat`.
    QList<TTableRow> titled(const QString& temat)
    {
        QList<TTableRow> found;
        for (const TTableRow& r : rows())
            if (r.Column(QStringLiteral("Temat")) == temat)
                found.append(r);
        return found;
    }
    TTableRow card(int id)
    {
        TTableRow row;
        const QString key = QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
        EXPECT_EQ(admin->QueryEntity(table, key, key, row).StatusCode, 200) << id;
        return row;
    }

    // Runs the driver against the table on the given ports (this emulator's by default); with
    // `killAt`, AZRM_TEST_KILL_AT names the moment it dies at.
    TDriverRun driver(const QString& command, const QString& killAt = {}, int tablePort = 0, int blobPort = 0,
                      const QString& scenario = QStringLiteral("small"))
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("AZRM_TEST_KILL_AT"));
        if (!killAt.isEmpty())
            env.insert(QStringLiteral("AZRM_TEST_KILL_AT"), killAt);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OUTBOX_DRIVER),
                {command, QStringLiteral("--db"), dbPath(), QStringLiteral("--table"), table,
                 QStringLiteral("--table-port"), QString::number(tablePort ? tablePort : port(conn.TableEndpoint)),
                 QStringLiteral("--blob-port"), QString::number(blobPort ? blobPort : port(conn.BlobEndpoint)),
                 QStringLiteral("--tag"), tag, QStringLiteral("--files"), device->path() + QStringLiteral("/pliki"),
                 QStringLiteral("--scenario"), scenario});
        TDriverRun r;
        if (!p.waitForStarted(10'000) || !p.waitForFinished(90'000)) {
            ADD_FAILURE() << "the driver did not run to its end: " << command.toStdString();
            p.kill();
            p.waitForFinished();
        }
        r.Out = p.readAllStandardOutput();
        r.Err = p.readAllStandardError();
        // A crashed child's exit code is the signal that ended it.
        r.Killed = p.exitStatus() == QProcess::CrashExit && p.exitCode() == SIGKILL;
        r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }
    // Queueing happens without a service: nothing listens on these ports.
    TDriverRun queueOffline(const QString& killAt = {}, const QString& scenario = QStringLiteral("small"))
    {
        return driver(QStringLiteral("queue"), killAt, TestSupport::ClosedPort(), TestSupport::ClosedPort(), scenario);
    }
    static int port(const QString& endpoint) { return QUrl(endpoint).port(); }

    // The driver's "state": the outbox, the list with each card's state, the outbox folder's files.
    QJsonObject state()
    {
        const TDriverRun r = driver(QStringLiteral("state"));
        EXPECT_EQ(r.ExitCode, 0) << r;
        return QJsonDocument::fromJson(r.Out).object();
    }
    static QList<int> itemStates(const QJsonObject& s)
    {
        QList<int> out;
        for (const QJsonValue& v : s.value(QStringLiteral("pozycje")).toArray())
            out << v.toObject().value(QStringLiteral("stan")).toInt();
        return out;
    }
    static QJsonObject listed(const QJsonObject& s, const QString& temat)
    {
        for (const QJsonValue& v : s.value(QStringLiteral("lista")).toArray())
            if (v.toObject().value(QStringLiteral("temat")).toString() == temat)
                return v.toObject();
        return {};
    }

    // Everything of the scenario reached the table and the container once, and the device
    // holds nothing more to send. `letters`: the new cards of the scenario; `memo`: the edited
    // card's note as it is to be stored (the device's by default).
    void expectDelivered(const QStringList& letters, const QString& memo = {})
    {
        QSet<int> ids;
        for (const QString& x : letters) {
            SCOPED_TRACE(x.toStdString());
            const QList<TTableRow> found = titled(title(x));
            ASSERT_EQ(found.size(), 1) << "the new card is stored exactly once";
            EXPECT_EQ(found[0].Column(QStringLiteral("Foto1")), blobName(x));
            EXPECT_EQ(found[0].Column(QStringLiteral("Memo1")), QStringLiteral("spisana bez zasięgu: %1").arg(x));
            ids.insert(found[0].Column(QStringLiteral("RowKey")).toInt());
            EXPECT_EQ(sha256(blob(blobName(x))).toHex().toStdString(), picked.value(x).toHex().toStdString())
                << "the blob is the picked file, byte for byte";
        }
        EXPECT_EQ(ids.size(), letters.size());
        EXPECT_EQ(rows().size(), letters.size() + 2) << "no card made twice, none lost";
        EXPECT_EQ(card(kZmieniana).Column(QStringLiteral("Memo1")), memo.isNull() ? ours() : memo);
        EXPECT_EQ(card(kZaslepiana).Column(QStringLiteral("Foto2")), QString()) << "the slot is blanked";
        EXPECT_EQ(ObrazZDanych(blob(blobName(QStringLiteral("E")))).convertToFormat(QImage::Format_ARGB32),
                  ObrazKosza().convertToFormat(QImage::Format_ARGB32))
            << "the blanked blob holds the trash-bin picture";
        // Only the scenario's blobs, under their own names.
        QStringList expected{blobName(QStringLiteral("E"))};
        for (const QString& x : letters)
            expected << blobName(x);
        TAzureResponseInfo info;
        QStringList names = blobs->ListBlobsNames(KontenerZalacznikow(), tag, true, info);
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);

        const QJsonObject s = state();
        EXPECT_TRUE(s.value(QStringLiteral("pozycje")).toArray().isEmpty()) << "the outbox is empty";
        EXPECT_EQ(s.value(QStringLiteral("pliki")).toInt(), 0) << "no file left in the outbox folder";
        for (const QJsonValue& v : s.value(QStringLiteral("lista")).toArray()) {
            const QJsonObject k = v.toObject();
            EXPECT_EQ(k.value(QStringLiteral("stan")).toInt(), static_cast<int>(TStanWysylki::Wyslana))
                << k.value(QStringLiteral("temat")).toString().toStdString();
            EXPECT_FALSE(JestTymczasowy(k.value(QStringLiteral("id")).toInt()));
        }
    }

    TStorageConnection conn;
    QString tag, table;
    std::unique_ptr<QTemporaryDir> device;
    std::unique_ptr<TTableClient> admin;
    std::unique_ptr<TAzureClient> blobs;
    QHash<QString, QByteArray> picked;  // SHA-256 of each picked file
};
