/*
 * Turns a storage connection and the build-time settings into the base addresses the program
 * appends request paths to. The endpoint and container getters fall back to the standard host
 * pattern when no address is set, then strip trailing slashes. CompiledConfig and WersjaProgramu
 * each build their value once, on first call, from macros supplied at build time.
 */
#include "Config.h"

#include "AppConfigValues.h"

#include <QUrl>

namespace {
QString standardEndpoint(const TStorageConnection& c, const char* service)
{
    return QStringLiteral("%1://%2.%3.core.windows.net").arg(c.Protocol, c.AccountName, QLatin1String(service));
}
// Every trailing slash goes, so "base/" and "base//" both give "base" and an appended "/path"
// never doubles it.
QString stripSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}
}  // namespace

QString TStorageConnection::tableBase() const
{
    return stripSlash(TableEndpoint.isEmpty() ? standardEndpoint(*this, "table") : TableEndpoint);
}

QString TStorageConnection::blobBase() const
{
    return stripSlash(BlobEndpoint.isEmpty() ? standardEndpoint(*this, "blob") : BlobEndpoint);
}

QString TAppConfig::containerUrl() const
{
    return stripSlash(ContainerUrl.isEmpty() ? Storage.blobBase() + QLatin1Char('/') + KontenerZalacznikow() : ContainerUrl);
}

QString TAppConfig::publicBlobUrl(const QString& blobName) const
{
    // toPercentEncoding keeps only unreserved characters, so a space becomes %20 and a "/" inside
    // the name becomes %2F.
    return containerUrl() + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(blobName));
}

const TAppConfig& CompiledConfig()
{
    // A function-local static is initialised once, even with concurrent first calls, and every
    // later call returns the same object.
    static const TAppConfig cfg = [] {
        TAppConfig c;
        c.Storage.AccountName = QStringLiteral(AZRM_CFG_STORAGE_ACCOUNT);
        c.Storage.AccountKey = QStringLiteral(AZRM_CFG_STORAGE_KEY);
        c.Storage.Protocol = QStringLiteral(AZRM_CFG_STORAGE_PROTOCOL);
        c.Storage.TableEndpoint = QStringLiteral(AZRM_CFG_TABLE_ENDPOINT);
        c.Storage.BlobEndpoint = QStringLiteral(AZRM_CFG_BLOB_ENDPOINT);
        c.SmtpHost = QStringLiteral(AZRM_CFG_SMTP_HOST);
        c.SmtpPort = AZRM_CFG_SMTP_PORT;
        c.SmtpUser = QStringLiteral(AZRM_CFG_SMTP_USER);
        c.SmtpPassword = QStringLiteral(AZRM_CFG_SMTP_PASSWORD);
        c.UpdateUrl = QStringLiteral(AZRM_CFG_UPDATE_URL);
        c.ProbeHost = QStringLiteral(AZRM_CFG_PROBE_HOST);
        c.ProbePort = AZRM_CFG_PROBE_PORT;
        c.MapsHost = QStringLiteral(AZRM_CFG_MAPS_HOST);
        c.AdminCode = QStringLiteral(AZRM_CFG_ADMIN_CODE);
        c.ContainerUrl = QStringLiteral(AZRM_CFG_CONTAINER_URL);
        return c;
    }();
    return cfg;
}

const QString& WersjaProgramu()
{
    static const QString v = QStringLiteral(AZRM_CFG_VERSION);
    return v;
}
