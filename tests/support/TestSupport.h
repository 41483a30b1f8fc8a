// Shared helpers for tests: the emulator started by the ctest fixture, unique names, temp dirs.
#pragma once

#include "Config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace TestSupport {

// Connection to the emulator of this test run (loopback only). Fails the test when the run
// has no emulator (the ctest fixture "azurite" starts one).
TStorageConnection Azurite();
// The emulator's account on the given loopback ports (an emulator a test runs itself).
TStorageConnection AzuriteOn(int blobPort, int tablePort);
int AzuriteBlobPort();
int AzuriteTablePort();

// A connection whose blob (or table) service is a scripted peer on loopback `port`
// (FakeHttpServer), under the emulator's account name; the other service is left unset.
TStorageConnection ScriptedBlobConnection(int port);
TStorageConnection ScriptedTableConnection(int port);

// A name unique to this process and call: letters and digits, starting with a letter.
QString UniqueName(const QString& prefix);

// A loopback port on which nothing listens (for dead-service tests).
int ClosedPort();

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& data);

// A loopback SMTP server (tests/support/smtp_catcher.js) that keeps every mail it receives.
// It offers STARTTLS with a fresh self-signed certificate (caFile() trusts it).
class TSmtpCatcher {
public:
    TSmtpCatcher();
    ~TSmtpCatcher();
    TSmtpCatcher(const TSmtpCatcher&) = delete;
    TSmtpCatcher& operator=(const TSmtpCatcher&) = delete;

    int port() const { return FPort; }
    QString caFile() const { return FCaFile; }

    struct TMail {
        QByteArray raw;          // the message as received
        QJsonObject envelope;    // from, to[], user, secure
    };
    QList<TMail> mails() const;

private:
    QTemporaryDir FDir;
    std::unique_ptr<QProcess> FProcess;
    int FPort = 0;
    QString FCaFile;
};

}  // namespace TestSupport
