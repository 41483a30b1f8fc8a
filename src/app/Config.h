// Connection settings and the program's configuration. The program itself uses the
// compiled-in values (CompiledConfig); tools and tests build their own TAppConfig.
#pragma once

#include <QString>

// One storage account: name, key and the service endpoints. An endpoint is the base address
// that request paths are appended to: host style for a real account
// ("https://acct.table.core.windows.net"), path style for the emulator
// ("http://127.0.0.1:10002/devstoreaccount1"). Empty endpoints mean the standard public ones.
struct TStorageConnection {
    QString AccountName;
    QString AccountKey;  // Base64, secret: never shown or logged
    QString Protocol = QStringLiteral("https");
    QString TableEndpoint;
    QString BlobEndpoint;

    QString tableBase() const;  // without a trailing "/"
    QString blobBase() const;
};

struct TAppConfig {
    TStorageConnection Storage;
    QString SmtpHost;
    int SmtpPort = 587;
    QString SmtpUser;
    QString SmtpPassword;  // secret
    QString UpdateUrl;     // base address of the update server
    QString ProbeHost;
    int ProbePort = 80;
    QString MapsHost;
    QString AdminCode;     // secret
    // Public address of the attachment container (anonymous reads); empty = the blob
    // endpoint followed by the container's name.
    QString ContainerUrl;

    QString containerUrl() const;                         // without a trailing "/"
    QString publicBlobUrl(const QString& blobName) const;  // the name percent-encoded
};

// The one container of attachments and public files.
inline const QString& KontenerZalacznikow()
{
    static const QString name = QStringLiteral("dedidudazozavod");
    return name;
}

const TAppConfig& CompiledConfig();

// This build's version ("1.87"), one value for the window, the command line and the package.
const QString& WersjaProgramu();
