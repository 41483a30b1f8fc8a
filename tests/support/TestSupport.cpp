/*
 * Builds connections and fixtures for tests. The emulator's ports are read once from the file
 * named by AZRM_TEST_AZURITE and cached. Scripted-peer connections reuse the emulator's account
 * name with a single endpoint set, and small helpers give unique names, a closed port and file
 * I/O. TSmtpCatcher makes a self-signed certificate with openssl and runs the node SMTP catcher
 * with it. It reads the catcher's port from its first output line and later reads back the mails
 * it wrote as numbered .eml and .json pairs.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <gtest/gtest.h>

namespace TestSupport {

namespace {
struct Ports {
    int blob = 0;
    int table = 0;
};

// Reads lines of the form "blob=N" and "table=N". A port missing from the file stays 0. A missing
// or unreadable file fails the current test and gives both ports as 0.
Ports loadPorts()
{
    const QString state = qEnvironmentVariable("AZRM_TEST_AZURITE");
    Ports p;
    QFile f(state);
    if (state.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "No storage emulator for this run (AZRM_TEST_AZURITE=" << state.toStdString()
                      << "); run the tests through ctest";
        return p;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("blob="))
            p.blob = line.mid(5).toInt();
        else if (line.startsWith("table="))
            p.table = line.mid(6).toInt();
    }
    return p;
}

const Ports& ports()
{
    // A function-local static, so the file is read on first use only. A failure to read it is
    // reported in that first test alone.
    static const Ports p = loadPorts();
    return p;
}
}  // namespace

int AzuriteBlobPort() { return ports().blob; }
int AzuriteTablePort() { return ports().table; }

TStorageConnection Azurite() { return AzuriteOn(ports().blob, ports().table); }

TStorageConnection AzuriteOn(int blobPort, int tablePort)
{
    TStorageConnection c;
    c.AccountName = QStringLiteral("devstoreaccount1");
    c.AccountKey = QStringLiteral(
        "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==");
    c.Protocol = QStringLiteral("http");
    c.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(tablePort);
    c.BlobEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(blobPort);
    return c;
}

namespace {
TStorageConnection scriptedAccount()
{
    TStorageConnection c;
    c.AccountName = QStringLiteral("devstoreaccount1");
    c.AccountKey = QStringLiteral("a2V5");  // any Base64 will do: the peer checks no signature
    return c;
}

QString scriptedEndpoint(int port) { return QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(port); }
}  // namespace

TStorageConnection ScriptedBlobConnection(int port)
{
    // Only the account is copied. The blob endpoint is set, and the table endpoint stays empty.
    TStorageConnection c = scriptedAccount();
    c.BlobEndpoint = scriptedEndpoint(port);
    return c;
}

TStorageConnection ScriptedTableConnection(int port)
{
    TStorageConnection c = scriptedAccount();
    c.TableEndpoint = scriptedEndpoint(port);
    return c;
}

QString UniqueName(const QString& prefix)
{
    static std::atomic<int> counter{0};
    // The process id plus a counter keeps names apart across parallel test processes and across
    // calls in one process. Prefix "K", pid 4321 and the third call give "K4321x3".
    return QStringLiteral("%1%2x%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++counter);
}

int ClosedPort()
{
    // Bind a free port, then release it: nothing listens there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE here returns from this helper only; the calling test goes on after a failed
    // open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

TSmtpCatcher::TSmtpCatcher() : FProcess(std::make_unique<QProcess>())
{
    const QString script = QStringLiteral(AZRM_SOURCE_DIR "/tests/support/smtp_catcher.js");
    QStringList args{script, FDir.path() + QStringLiteral("/mails")};
    {
        const QString key = FDir.path() + QStringLiteral("/key.pem");
        FCaFile = FDir.path() + QStringLiteral("/cert.pem");
        const int rc = QProcess::execute(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
             QStringLiteral("-keyout"), key, QStringLiteral("-out"), FCaFile});
        EXPECT_EQ(rc, 0) << "openssl could not make a test certificate";
        // The TLS arguments are passed even when openssl failed; EXPECT_EQ only records that
        // failure.
        args << QStringLiteral("--tls") << key << FCaFile;
    }
    // node's stderr goes to the test's own stderr, leaving stdout for the port line.
    FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess->start(QStringLiteral("node"), args);
    if (!FProcess->waitForStarted(10000)) {
        ADD_FAILURE() << "node did not start the SMTP catcher";
        return;
    }
    QByteArray out;
    // Reads until the first newline, or until 10 s pass with no output. FPort stays 0 unless the
    // output starts with "port=".
    while (!out.contains('\n') && FProcess->waitForReadyRead(10000))
        out += FProcess->readAllStandardOutput();
    if (out.startsWith("port="))
        FPort = out.mid(5).trimmed().toInt();
    EXPECT_GT(FPort, 0) << "SMTP catcher printed: " << out.toStdString();
}

TSmtpCatcher::~TSmtpCatcher()
{
    // Asks the process to end first and kills it only if it is still running after 3 s.
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->terminate();
        if (!FProcess->waitForFinished(3000)) {
            FProcess->kill();
            FProcess->waitForFinished(3000);
        }
    }
}

QList<TSmtpCatcher::TMail> TSmtpCatcher::mails() const
{
    QList<TMail> out;
    const QString dir = FDir.path() + QStringLiteral("/mails");
    // Mails are read from 1 upwards. The first missing mail-N.json ends the list, so any file
    // after a gap is not returned. A missing .eml gives an empty raw.
    for (int n = 1;; ++n) {
        const QString base = dir + QStringLiteral("/mail-%1").arg(n);
        if (!QFile::exists(base + QStringLiteral(".json")))
            break;
        out.append({ReadFile(base + QStringLiteral(".eml")),
                    QJsonDocument::fromJson(ReadFile(base + QStringLiteral(".json"))).object()});
    }
    return out;
}

}  // namespace TestSupport
