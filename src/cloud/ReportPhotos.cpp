#include "ReportPhotos.h"

#include "AttachmentTransfer.h"
#include "AzureClient.h"

#include <QBuffer>
#include <QImageReader>

QImage PobierzObrazBlobu(const TStorageConnection& connection, const QString& blobName, QString& why,
                         int maxSide, int timeoutSeconds, const std::function<bool()>& goOn)
{
    const TAzureProtocol protocol =
        connection.Protocol.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? apHTTPS : apHTTP;
    TAzureClient client(connection, protocol, timeoutSeconds);
    if (goOn)
        client.SetProgress([goOn](qint64, qint64) { return goOn(); });
    TAzureResponseInfo info;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Runs on the report's worker: a service that is away is one more photo not available,
    // never an exception leaving the thread.
    try {
        if (!client.DownloadBlob(KontenerZalacznikow(), blobName, info, buffer) || info.StatusCode < 200 ||
            info.StatusCode > 299) {
            why = QStringLiteral("%1 %2").arg(info.StatusCode).arg(info.StatusMsg).trimmed();
            return {};
        }
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
        return {};
    }
    buffer.seek(0);
    // No format given: the reader decides by the bytes, not by the name.
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return CzytajObraz(reader, blobName, why);
}
