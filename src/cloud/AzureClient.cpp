/*
 * Speaks the Blob service's REST interface for one storage account. Each public method fills a
 * TAzureCall (method, path, query, headers). Perform builds and runs the request under this file's
 * time, rate and size limits, and fillInfo puts the reply's status and readable text into the
 * caller's TAzureResponseInfo. Uploads choose one PUT or a run of blocks closed by a block list;
 * downloads stream into a buffer, any device or an atomically replaced file; a rename is copy,
 * wait, delete. Listings follow NextMarker page by page, guarded against repeated markers and
 * endless replies, and transport failures throw from Perform unless a method catches them into
 * status 500.
 */
#include "AzureClient.h"

#include "AzureRequest.h"
#include "FileUtil.h"
#include "PlatformError.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QXmlStreamReader>

namespace {

// ListAll asks for this many entries per page, while ExistsFolder asks for 1.
const int ListPageSize = 100;
// Pages one listing follows at most: half a million blobs at 100 a page, far beyond this
// container (six attachments and a thumbnail per card).
const int ListPageLimit = 5000;
// A listing page of 100 entries is a few dozen KiB; an endless one must not fill memory.
const qint64 ListBodyLimit = 8LL * 1024 * 1024;
// A blob downloaded into memory (a photo, a document to open) is bounded by this, and by the
// size the reply announced.
const qint64 MemoryDownloadLimit = 96LL * 1024 * 1024;
// The least average rate of a transfer over any 30 s: a drip that would take days for a photo
// ends instead of holding the user's input.
const qint64 MinimumRate = 1024;
// With MinimumRate this requires at least 1024 × 30 = 30,720 bytes per 30 s window. Perform
// applies both to every request.
const long MinimumRateWindowMs = 30000;
// Past this size a stream goes up in blocks of this size (Put Block, then Put Block List), so
// memory stays at one block whatever the file's size.
const qint64 BlockSize = 4LL * 1024 * 1024;

// An empty container name means the account's root container.
QString containerRule(const QString& container)
{
    // Callers pass "" for the root container, and "$root" is the service's name for it.
    return container.isEmpty() ? QStringLiteral("$root") : container;
}

// Exactly one leading "/" is dropped: callers often write names as absolute paths.
QString blobRule(const QString& name)
{
    // "/a.jpg" and "a.jpg" name the same blob. "//a.jpg" keeps one slash and names "/a.jpg".
    return name.startsWith(QLatin1Char('/')) ? name.mid(1) : name;
}

QByteArray containerPath(const QString& container)
{
    // Container paths start with a slash. "$" is passed to PercentEncode together with the name,
    // and it is the first character of "$root".
    return '/' + PercentEncode(container, "$");
}

// An empty name and any C0 or C1 control character (below 0x20, or 0x7F to 0x9F) are refused
// before a path is built. Only the first such character is reported: the message shows the name
// with it replaced by U+FFFD and gives its code.
QByteArray blobPath(const QString& container, const QString& blob)
{
    // An empty name would address the container itself instead of a blob.
    if (blob.isEmpty())
        throw TAppError(QStringLiteral("Nie podano nazwy pliku w magazynie Azure."));
    // The service stores such a name and then cannot list the container any more.
    for (const QChar c : blob)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            throw TAppError(QStringLiteral("Nazwa pliku „%1” zawiera znak sterujący (kod %2), którego magazyn Azure "
                                           "nie przyjmuje w nazwach plików.")
                                .arg(QString(blob).replace(c, QChar(0xFFFD)))
                                .arg(c.unicode()));
    // The encoded blob name follows the container's path and a slash.
    return containerPath(container) + '/' + AzureEncodePath(blob);
}

// A listing marker seen before would repeat pages for ever; past the page limit the listing is
// no listing of this program's container.
void checkNextMarker(QSet<QString>& seen, const QString& marker, int page)
{
    // A repeated marker is reported before the page limit. `page` counts pages already read, so a
    // 5000th page that still names a next page throws, which caps a listing at 500,000 entries of
    // 100 a page.
    if (seen.contains(marker))
        throw TAppError(QStringLiteral("Usługa Azure zapętliła listę plików: wskazała ponownie stronę, która była "
                                       "już odczytana."));
    if (page >= ListPageLimit)
        throw TAppError(QStringLiteral("Lista plików w magazynie Azure przekroczyła %1 stron; odczyt przerwano.")
                            .arg(ListPageLimit));
    seen.insert(marker);
}

bool succeeded(const THttpResponse& r)
{
    // Only 2xx counts as success, so a 304 is a failure to every caller.
    return r.status >= 200 && r.status < 300;
}

QString standardReason(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 204: return QStringLiteral("No Content");
    case 206: return QStringLiteral("Partial Content");
    case 304: return QStringLiteral("Not Modified");
    case 400: return QStringLiteral("Bad Request");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 409: return QStringLiteral("Conflict");
    case 412: return QStringLiteral("Precondition Failed");
    case 413: return QStringLiteral("Request Entity Too Large");
    case 416: return QStringLiteral("Requested Range Not Satisfiable");
    case 500: return QStringLiteral("Internal Server Error");
    case 503: return QStringLiteral("Service Unavailable");
    // Codes outside the table read as "HTTP" and the number, e.g. "HTTP 418".
    default: return QStringLiteral("HTTP %1").arg(status);
    }
}

// The <Message> of the service's error reply, first line only.
QString errorMessage(const QByteArray& body)
{
    // A body with no Message element, or one that is not XML, ends the loop and gives an empty
    // string.
    QXmlStreamReader r(body);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Message"))
            return r.readElementText().section(QLatin1Char('\n'), 0, 0).trimmed();
    return {};
}

void fillInfo(const THttpResponse& r, TAzureResponseInfo& info)
{
    info.StatusCode = r.status;
    QString text = QString::fromLatin1(r.reason).trimmed();
    // HTTP/2 replies carry no reason phrase: take the service's own words, else the standard phrase.
    if (text.isEmpty() && (r.status < 200 || r.status >= 300))
        text = errorMessage(r.body);
    // An HTTP/2 404 whose body holds a Message keeps that first line. A 2xx without a phrase, or
    // an error without a Message, gets the table's text, e.g. "Created" for 201.
    if (text.isEmpty())
        text = standardReason(r.status);
    info.StatusMsg = text;
}

QString errorText(const std::exception& e)
{
    // A TAppError keeps its QString message. Any other exception's what() is decoded as local
    // 8-bit.
    if (const auto* app = dynamic_cast<const TAppError*>(&e))
        return app->message();
    return QString::fromLocal8Bit(e.what());
}

void catchInto(TAzureResponseInfo& info, const QString& message)
{
    // Status 500 marks a failure thrown before a usable answer arrived, and
    // TWynikWysylki::BrakUslugi counts it as worth retrying.
    info.StatusCode = 500;
    info.StatusMsg = message;
}

// Listing reply: EnumerationResults with Blobs (Blob, BlobPrefix) or Containers, and NextMarker.
struct TListReply {
    struct Blob {
        QString Name;
        // Each child of the blob's Properties element, as (element name, text), in reply order.
        QList<QPair<QString, QString>> Properties;
    };
    QList<Blob> Blobs;
    // Full prefix names as listed, still ending in the delimiter.
    QStringList Prefixes;
    QStringList Containers;
    // Empty on the last page.
    QString NextMarker;
};

TListReply parseListing(const QByteArray& xml)
{
    TListReply out;
    QXmlStreamReader r(xml);
    // `path` is the stack of open element names with the root at index 0, so depth 2 is a direct
    // child of EnumerationResults.
    QStringList path;
    // Text is gathered across Characters events, because one value may arrive in pieces. It is
    // reset at every start and end, so it holds only the innermost element's own text.
    QString text;
    bool nameEncoded = false;
    TListReply::Blob blob;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            path.append(r.name().toString());
            text.clear();
            if (r.name() == QLatin1String("Name"))
                nameEncoded = r.attributes().value(QLatin1String("Encoded")) == QLatin1String("true");
            // Each Blob starts empty, so no property of the previous blob carries over.
            if (path.size() == 3 && path[2] == QLatin1String("Blob"))
                blob = {};
            break;
        case QXmlStreamReader::Characters:
            text += r.text();
            break;
        case QXmlStreamReader::EndElement: {
            const int depth = path.size();
            const QString& name = path.last();
            // Names the service could not put into XML come percent-encoded.
            const QString value = nameEncoded && name == QLatin1String("Name")
                                      ? QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()))
                                      : text;
            // NextMarker sits at depth 2, a blob's or prefix's Name at 4, a blob's properties at 5
            // and a container's Name at 4. A Blob is appended when it closes at depth 3.
            if (depth == 2 && name == QLatin1String("NextMarker")) {
                out.NextMarker = value;
            } else if (depth >= 3 && path[1] == QLatin1String("Blobs")) {
                // Example: EnumerationResults/Blobs/Blob/Properties/Content-Length has depth 5 and
                // adds the pair ("Content-Length", its text).
                if (depth == 4 && path[2] == QLatin1String("Blob") && name == QLatin1String("Name"))
                    blob.Name = value;
                else if (depth == 5 && path[2] == QLatin1String("Blob") && path[3] == QLatin1String("Properties"))
                    blob.Properties.append({name, value});
                else if (depth == 3 && name == QLatin1String("Blob"))
                    out.Blobs.append(blob);
                else if (depth == 4 && path[2] == QLatin1String("BlobPrefix") && name == QLatin1String("Name"))
                    out.Prefixes.append(value);
            } else if (depth == 4 && path[1] == QLatin1String("Containers") && path[2] == QLatin1String("Container") &&
                       name == QLatin1String("Name")) {
                out.Containers.append(value);
            }
            // The element is popped only after it is handled, so `path.last()` above is the
            // element that is closing.
            path.removeLast();
            text.clear();
            break;
        }
        default:
            break;
        }
    }
    // Malformed XML throws, even when some entries were already read.
    if (r.hasError())
        throw TAppError(QStringLiteral("Nieczytelna odpowiedź usługi Azure (lista): %1").arg(r.errorString()));
    return out;
}

// "photos/2023/" lists as "2023", "photos/" as "photos".
QString folderName(const QString& prefix)
{
    // Relies on the prefix ending in the one-character "/" delimiter. "a/b/c/" gives "c", and a
    // prefix with no other "/" is returned whole without its last character.
    const QString cut = TAzureClient::RemoveLastChar(prefix);
    return cut.mid(cut.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

struct TAzureClient::TListPage {
    // Defined here because TListReply lives in this file's anonymous namespace.
    TListReply Reply;
};

// Reads the service's form "Ddd, DD Mmm YYYY hh:mm:ss GMT" at fixed offsets from the first digit:
// day at 5, month name at 8, year at 12, and hour, minute, second at 17, 20, 23. The zone text is
// never read and the result is taken as UTC. Any piece that fails gives a null QDateTime.
QDateTime AzureLastModifiedToDateTime(const QString& text)
{
    if (text.isEmpty())
        return {};
    qsizetype p = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            p = i;
            break;
        }
    if (p < 0)
        return {};
    // Digits only, as many as there are up to `len`; anything else is not a number.
    const auto number = [&](qsizetype at, qsizetype len, int fallback) {
        const QString part = text.mid(at, len);
        if (part.isEmpty())
            return fallback;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return fallback;
        return part.toInt();
    };
    // 0 signals failure for day and year, since neither can be 0 in a valid date. Hour, minute and
    // second use 99 because 0 is valid for them. A one-digit day as in "5 Jun" reads "5 " and
    // fails.
    const int day = number(p, 2, 0);
    if (day == 0)
        return {};
    p += 3;
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    const QString mon = text.mid(p, 3);
    for (int i = 0; i < 12; ++i)
        if (mon.compare(QLatin1String(months[i]), Qt::CaseInsensitive) == 0) {
            month = i + 1;
            break;
        }
    if (month == 0)
        return {};
    p += 4;
    const int year = number(p, 4, 0);
    if (year == 0)
        return {};
    p += 5;
    const int hour = number(p, 2, 99);
    if (hour == 99)
        return {};
    p += 3;
    const int minute = number(p, 2, 99);
    if (minute == 99)
        return {};
    p += 3;
    const int second = number(p, 2, 99);
    if (second == 99)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Impossible values such as 31 Feb or hour 24 fail here and give a null result.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// ---- construction and properties ----------------------------------------------------------

TAzureClient::TAzureClient(TAzureProtocol AProtocol, int AConnectionTimeOut)
    : FAzureConnection(std::make_unique<TStorageConnection>())
{
    // Standard public endpoints for the account until an explicit one is given.
    FAzureConnection->Protocol = QStringLiteral("http");
    FAzureConnection->TableEndpoint.clear();
    FAzureConnection->BlobEndpoint.clear();
    SetProtocol(AProtocol);
    // The timeout is in seconds, and Perform converts it to milliseconds. A value of 0 or less
    // sets no connect or stall limit there.
    FConnectionTimeOut = AConnectionTimeOut;
}

TAzureClient::TAzureClient(const QString& AAccountName, const QString& AAccountKey, TAzureProtocol AProtocol,
                           int AConnectionTimeOut)
    : TAzureClient(AProtocol, AConnectionTimeOut)
{
    // Name and key go through the setters, so the member copies and the connection stay equal.
    SetAccountName(AAccountName);
    SetAccountKey(AAccountKey);
}

TAzureClient::TAzureClient(const TStorageConnection& AConnection, TAzureProtocol AProtocol, int AConnectionTimeOut)
    : TAzureClient(AProtocol, AConnectionTimeOut)
{
    // Only the endpoints and the account are taken from AConnection. The protocol comes from
    // AProtocol.
    FAzureConnection->TableEndpoint = AConnection.TableEndpoint;
    FAzureConnection->BlobEndpoint = AConnection.BlobEndpoint;
    SetAccountName(AConnection.AccountName);
    SetAccountKey(AConnection.AccountKey);
}

TAzureClient::~TAzureClient() = default;

void TAzureClient::SetAccountName(const QString& AValue)
{
    // Setting an equal value changes nothing.
    if (AValue == FAzureAccountName)
        return;
    FAzureAccountName = AValue;
    FAzureConnection->AccountName = AValue;
}

void TAzureClient::SetAccountKey(const QString& AValue)
{
    if (AValue == FAzureAccountKey)
        return;
    FAzureAccountKey = AValue;
    FAzureConnection->AccountKey = AValue;
}

void TAzureClient::SetProtocol(TAzureProtocol AValue)
{
    if (AValue == FAzureProtocol)
        return;
    FAzureProtocol = AValue;
    // apHTTPS gives "HTTPS", and any other value gives "HTTP".
    FAzureConnection->Protocol = AValue == apHTTPS ? QStringLiteral("HTTPS") : QStringLiteral("HTTP");
}

QString TAzureClient::RemoveLastChar(const QString& AText)
{
    // "a/" gives "a". An empty text stays empty.
    return AText.isEmpty() ? AText : AText.left(AText.size() - 1);
}

// ---- one request --------------------------------------------------------------------------

THttpResponse TAzureClient::Perform(const TAzureCall& ACall, const char* ABody, qint64 ABodySize, bool ASendBody,
                                    QIODevice* ASink)
{
    // The request is built from the connection as it stands now and from the current UTC time,
    // both taken on each call.
    THttpRequest req = AzureBuildRequest(*FAzureConnection, FConnectionTimeOut, ACall, QDateTime::currentDateTimeUtc());
    req.bodyData = ABody;
    req.bodySize = ABodySize;
    req.sendBody = ASendBody;
    req.sink = ASink;
    if (FConnectionTimeOut > 0) {
        // Seconds become milliseconds, so 30 gives 30,000 ms.
        req.connectTimeoutMs = FConnectionTimeOut * 1000L;
        // The same limit bounds the time without progress: a stall or a drip ends the transfer.
        req.stallTimeoutMs = FConnectionTimeOut * 1000L;
    }
    // A blob held in memory is bounded; one going to a file is bounded by the file.
    if (qobject_cast<QBuffer*>(ASink))
        req.maxSinkBytes = MemoryDownloadLimit;
    req.maxBodyBytes = ListBodyLimit;
    req.minRateBytesPerSecond = MinimumRate;
    req.minRateWindowMs = MinimumRateWindowMs;
    // The rate floor and the progress callback set by SetProgress apply to every request, uploads
    // and downloads alike.
    req.progress = FProgress;
    THttpResponse resp = HttpPerform(req);
    // Only transport failures throw. Every HTTP status, error statuses included, is returned for
    // the caller to judge.
    if (!resp.transportOk)
        throw TAppError(QStringLiteral("Błąd połączenia z magazynem Azure: %1").arg(resp.transportError));
    return resp;
}

// ---- uploads ------------------------------------------------------------------------------

bool TAzureClient::PutBlock(const QString& AContainer, const QString& ABlobName, const char* AData, qint64 ASize,
                            TAzureResponseInfo& AResponseInfo)
{
    // One PUT carries the whole body and creates or replaces the block blob in a single request.
    TAzureCall call;
    call.Method = "PUT";
    call.Path = blobPath(AContainer, ABlobName);
    call.Headers = {{"x-ms-blob-type", "BlockBlob"}, {"Content-Length", QByteArray::number(ASize)}};
    const THttpResponse resp = Perform(call, AData, ASize, true, nullptr);
    fillInfo(resp, AResponseInfo);
    return succeeded(resp);
}

bool TAzureClient::PutBlocks(const QString& AContainer, const QString& ABlobName, QIODevice& AStream, qint64 ASize,
                             TAzureResponseInfo& AResponseInfo)
{
    const QByteArray path = blobPath(AContainer, ABlobName);
    // One buffer, no larger than the stream, is allocated once and reused for every block.
    QByteArray block(static_cast<qsizetype>(std::min(BlockSize, ASize)), Qt::Uninitialized);
    QByteArray list = "<?xml version=\"1.0\" encoding=\"utf-8\"?><BlockList>";
    qint64 sent = 0;
    for (int n = 0; sent < ASize; ++n) {
        const qint64 want = std::min<qint64>(block.size(), ASize - sent);
        qint64 got = 0;
        // read may return fewer bytes than asked, so this loop fills the block completely. A
        // result of 0 or -1 first means the stream is shorter than ASize, and throws.
        while (got < want) {
            const qint64 r = AStream.read(block.data() + got, want - got);
            if (r <= 0)
                throw TAppError(QStringLiteral("Nie można odczytać danych do wysłania: %1").arg(AStream.errorString()));
            got += r;
        }
        // Ids of one length for every block of the blob, as the service asks.
        const QByteArray id = QByteArray("blok-%1").replace("%1", QByteArray::number(n).rightJustified(6, '0')).toBase64();
        TAzureCall call;
        call.Method = "PUT";
        call.Path = path;
        // Block n gets the base64 of "blok-" plus n padded to six digits, e.g. "blok-000007" for
        // the eighth block. Ids keep one length up to n = 999,999.
        call.Query = {{"comp", QStringLiteral("block")}, {"blockid", QString::fromLatin1(id)}};
        call.Headers = {{"Content-Length", QByteArray::number(want)}};
        const THttpResponse resp = Perform(call, block.constData(), want, true, nullptr);
        fillInfo(resp, AResponseInfo);
        // A refused block ends the upload at once with that block's status, and no block list is
        // sent.
        if (!succeeded(resp))
            return false;
        // Latest takes the most recently uploaded block of that id. The list's order becomes the
        // blob's byte order.
        list += "<Latest>" + id + "</Latest>";
        // A 10 MiB stream sends blocks of 4, 4 and 2 MiB (n = 0, 1, 2), then one list naming the
        // three ids.
        sent += want;
    }
    list += "</BlockList>";
    TAzureCall call;
    call.Method = "PUT";
    call.Path = path;
    call.Query = {{"comp", QStringLiteral("blocklist")}};
    call.Headers = {{"Content-Length", QByteArray::number(list.size())}};
    // The blob takes the new content only when this list is committed, and AResponseInfo ends with
    // the list's status.
    const THttpResponse resp = Perform(call, list.constData(), list.size(), true, nullptr);
    fillInfo(resp, AResponseInfo);
    return succeeded(resp);
}

bool TAzureClient::UploadBlob(const QString& AContainer, const QString& ASourceFilePath, const QString& ABlobName,
                              TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    // With no blob name the source path is used, and blobRule drops its leading slash, so
    // "/dir/a.pdf" becomes blob "dir/a.pdf".
    const QString blob = ABlobName.isEmpty() ? ASourceFilePath : ABlobName;
    QFile file(ASourceFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(ASourceFilePath, file.errorString()));
    // Failures throw here, as every request of this client does; only the stream uploads turn
    // them into a refusal.
    return SendStream(containerRule(AContainer), blobRule(blob), file, file.size(), AResponseInfo);
}

bool TAzureClient::SendStream(const QString& AContainer, const QString& ABlobName, QIODevice& AStream, qint64 ASize,
                              TAzureResponseInfo& AResponseInfo)
{
    // A stream past one block goes up in blocks: memory stays flat in its size.
    if (ASize > BlockSize)
        return PutBlocks(AContainer, ABlobName, AStream, ASize, AResponseInfo);
    // At most BlockSize bytes reach this point and are read in one call. Exactly 4 MiB still goes
    // as one PUT, while 4 MiB plus one byte goes as two blocks. A short read throws.
    const QByteArray copy = AStream.read(ASize);
    if (copy.size() != ASize)
        throw TAppError(QStringLiteral("Nie można odczytać danych do wysłania: %1").arg(AStream.errorString()));
    return PutBlock(AContainer, ABlobName, copy.constData(), ASize, AResponseInfo);
}

bool TAzureClient::UploadStream(const QString& AContainer, QIODevice& AStream, const QString& ABlobName,
                                TAzureResponseInfo& AResponseInfo)
{
    // The status is preset to 500, so the empty-stream refusal and every caught error report 500.
    AResponseInfo.StatusCode = 500;
    AResponseInfo.StatusMsg.clear();
    try {
        // A sequential device may report size 0, which is refused here as empty.
        const qint64 size = AStream.size();
        if (size <= 0) {
            AResponseInfo.StatusMsg = QStringLiteral("Stream is empty");
            return false;
        }
        const QString container = containerRule(AContainer);
        const QString blob = blobRule(ABlobName);
        // The whole buffer is sent from byte 0 whatever its position, even when it is closed.
        // Seeking to the end leaves it looking fully read to the caller.
        if (const auto* buffer = qobject_cast<QBuffer*>(&AStream)) {
            // A memory stream is sent from its own bytes: a large photo is not held twice.
            const char* data = buffer->data().constData();
            if (AStream.isOpen())
                AStream.seek(size);
            return PutBlock(container, blob, data, size, AResponseInfo);
        }
        // Any other stream must be readable and seekable to its start. It is then sent from byte
        // 0, in blocks when over 4 MiB.
        if (!AStream.isReadable() || !AStream.seek(0))
            throw TAppError(QStringLiteral("Nie można odczytać danych do wysłania."));
        return SendStream(container, blob, AStream, size, AResponseInfo);
    } catch (const std::exception& e) {
        // Every exception, name and read errors included, becomes false with status 500 and its
        // text.
        catchInto(AResponseInfo, errorText(e));
    } catch (...) {
        catchInto(AResponseInfo, QStringLiteral("Nieznany błąd wysyłania do magazynu Azure."));
    }
    return false;
}

bool TAzureClient::UploadBlob(const QString& AContainer, QIODevice& AStream, const QString& ABlobName,
                              TAzureResponseInfo& AResponseInfo)
{
    // Both stream overloads run the same upload.
    return UploadStream(AContainer, AStream, ABlobName, AResponseInfo);
}

bool TAzureClient::UploadBlobNew(const QString& AContainer, QIODevice& AStream, const QString& ABlobName,
                                 TAzureResponseInfo& AResponseInfo)
{
    return UploadStream(AContainer, AStream, ABlobName, AResponseInfo);
}

// ---- downloads ----------------------------------------------------------------------------

bool TAzureClient::DownloadBlob(const QString& AContainer, const QString& ABlobName, TAzureResponseInfo& AResponseInfo,
                                QIODevice& AStream)
{
    AResponseInfo.StatusMsg.clear();
    // The method stays at TAzureCall's default and the reply body streams into AStream. Nothing is
    // caught here, so a bad name or a transport failure throws to the caller.
    TAzureCall call;
    call.Path = blobPath(containerRule(AContainer), blobRule(ABlobName));
    const THttpResponse resp = Perform(call, nullptr, 0, false, &AStream);
    fillInfo(resp, AResponseInfo);
    return succeeded(resp);
}

bool TAzureClient::DownloadBlob(const QString& AContainer, const QString& ABlobName, TAzureResponseInfo& AResponseInfo,
                                QBuffer& AStream)
{
    // A closed buffer is opened for reading and writing. An open one is used as it is.
    if (!AStream.isOpen())
        AStream.open(QIODevice::ReadWrite);
    return DownloadBlob(AContainer, ABlobName, AResponseInfo, static_cast<QIODevice&>(AStream));
}

std::unique_ptr<QBuffer> TAzureClient::DownloadBlob(const QString& AContainer, const QString& ABlobName,
                                                    TAzureResponseInfo& AResponseInfo)
{
    // The buffer is returned even after a failed download, and only AResponseInfo tells whether it
    // holds the blob.
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    DownloadBlob(AContainer, ABlobName, AResponseInfo, *stream);
    return stream;
}

bool TAzureClient::DownloadBlob(const QString& AContainer, const QString& ABlobName,
                                const QString& ADestinationFilePath, TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    // The blob goes into a temporary file beside the destination, which is replaced only once
    // the whole blob has arrived: a failed download never destroys the file that was there.
    TAtomicFile out(ADestinationFilePath);
    // This is opened outside the try, so a failure to create the temporary file throws instead of
    // being reported.
    out.open();
    try {
        TAzureCall call;
        call.Path = blobPath(containerRule(AContainer), blobRule(ABlobName));
        const THttpResponse resp = Perform(call, nullptr, 0, false, &out.device());
        fillInfo(resp, AResponseInfo);
        if (!succeeded(resp)) {
            // On a refusal the temporary file is dropped and the destination is left as it was.
            out.cancel();
            return false;
        }
        out.commit();
        return true;
    } catch (const std::exception& e) {
        catchInto(AResponseInfo, errorText(e));
    } catch (...) {
        catchInto(AResponseInfo, QStringLiteral("Nieznany błąd pobierania z magazynu Azure."));
    }
    // Reached only after a caught exception.
    out.cancel();
    return false;
}

// ---- copy, rename, delete -----------------------------------------------------------------

bool TAzureClient::CopyFromPath(const QByteArray& ASourcePath, const QString& ATargetContainer,
                                const QString& ATargetBlobName, TAzureResponseInfo& AResponseInfo,
                                QByteArray* ACopyStatus)
{
    TAzureCall call;
    call.Method = "PUT";
    call.Path = blobPath(ATargetContainer, ATargetBlobName);
    // The source is the account's blob base URL followed by the already encoded source path.
    call.Headers = {{"x-ms-copy-source", AzureBlobBase(*FAzureConnection) + ASourcePath}};
    // A PUT with an empty body.
    const THttpResponse resp = Perform(call, nullptr, 0, true, nullptr);
    fillInfo(resp, AResponseInfo);
    if (ACopyStatus)
        *ACopyStatus = resp.header("x-ms-copy-status").toLower();
    return succeeded(resp);
}

bool TAzureClient::CopyBlob(const QString& ASourceContainer, const QString& ASourceBlobName,
                            const QString& ATargetContainer, const QString& ATargetBlobName,
                            TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    try {
        const QByteArray source = blobPath(containerRule(ASourceContainer), blobRule(ASourceBlobName));
        // Returns once the service accepts the copy. A copy still pending is not waited for here,
        // unlike in RenameBlob.
        return CopyFromPath(source, containerRule(ATargetContainer), blobRule(ATargetBlobName), AResponseInfo,
                            nullptr);
    } catch (const std::exception& e) {
        catchInto(AResponseInfo, errorText(e));
    } catch (...) {
        catchInto(AResponseInfo, QStringLiteral("Nieznany błąd kopiowania w magazynie Azure."));
    }
    return false;
}

bool TAzureClient::AwaitCopy(const QString& ATargetContainer, const QString& ATargetBlobName, QByteArray ACopyStatus,
                             TAzureResponseInfo& AResponseInfo)
{
    // The service may accept a copy and finish it later; the source must outlive it.
    QDeadlineTimer deadline(qint64(FConnectionTimeOut > 0 ? FConnectionTimeOut : 30) * 1000);
    while (ACopyStatus == "pending" && !deadline.hasExpired()) {
        QThread::msleep(200);
        TAzureCall call;
        call.Method = "HEAD";
        call.Path = blobPath(ATargetContainer, ATargetBlobName);
        const THttpResponse resp = Perform(call, nullptr, 0, false, nullptr);
        // A failed status check returns at once with that reply's status.
        if (!succeeded(resp)) {
            fillInfo(resp, AResponseInfo);
            return false;
        }
        ACopyStatus = resp.header("x-ms-copy-status").toLower();
    }
    // An empty state, meaning no copy header, counts as done. "failed", "aborted" or a copy still
    // pending at the deadline return false with status 500, and the source is kept.
    if (ACopyStatus.isEmpty() || ACopyStatus == "success")
        return true;
    catchInto(AResponseInfo, QStringLiteral("Kopiowanie w magazynie Azure nie zostało zakończone (%1); "
                                            "plik źródłowy pozostawiono.")
                                 .arg(QString::fromLatin1(ACopyStatus)));
    return false;
}

bool TAzureClient::RenameBlob(const QString& AContainer, const QString& ASourceBlobName,
                              const QString& ATargetBlobName, TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    // Names are literal: "a%2Fb.txt" is the blob of that name, never "a/b.txt". Reading a "%"
    // as an encoding would move and delete another blob than the one named.
    const QString source = blobRule(ASourceBlobName);
    const QString container = containerRule(AContainer);
    const QString target = blobRule(ATargetBlobName);
    try {
        const QByteArray sourcePath = blobPath(container, source);
        QByteArray copyStatus;
        if (!CopyFromPath(sourcePath, container, target, AResponseInfo, &copyStatus))
            return false;
        if (!AwaitCopy(container, target, copyStatus, AResponseInfo))
            return false;
    } catch (const std::exception& e) {
        catchInto(AResponseInfo, errorText(e));
        return false;
    } catch (...) {
        catchInto(AResponseInfo, QStringLiteral("Nieznany błąd kopiowania w magazynie Azure."));
        return false;
    }
    // The source is deleted only after the copy finished. DeleteBlob applies the same container
    // and name rules, so it removes the blob that was copied, and its result is the rename's
    // result.
    return DeleteBlob(AContainer, ASourceBlobName, AResponseInfo);
}

bool TAzureClient::DeleteBlob(const QString& AContainer, const QString& ABlobName, TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    TAzureCall call;
    call.Method = "DELETE";
    call.Path = blobPath(containerRule(AContainer), blobRule(ABlobName));
    // Snapshots go with the blob, since the service refuses to delete a blob that has snapshots
    // without this header.
    call.Headers = {{"x-ms-delete-snapshots", "include"}};
    const THttpResponse resp = Perform(call, nullptr, 0, false, nullptr);
    fillInfo(resp, AResponseInfo);
    // A missing blob (404) gives false.
    return succeeded(resp);
}

// ---- listings -----------------------------------------------------------------------------

TAzureClient::TListPage TAzureClient::ListPage(const QString& AContainer, const QString& APrefix,
                                               const QString& ADelimiter, const QString& AMarker, int AMaxResults,
                                               TAzureResponseInfo& AResponseInfo)
{
    TAzureCall call;
    call.Path = containerPath(AContainer);
    call.Query = {{"restype", QStringLiteral("container")}, {"comp", QStringLiteral("list")}};
    if (!APrefix.isEmpty())
        call.Query.append({"prefix", APrefix});
    if (!ADelimiter.isEmpty())
        call.Query.append({"delimiter", ADelimiter});
    if (!AMarker.isEmpty())
        call.Query.append({"marker", AMarker});
    // maxresults is always sent, even when the other filters are empty.
    call.Query.append({"maxresults", QString::number(AMaxResults)});
    const THttpResponse resp = Perform(call, nullptr, 0, false, nullptr);
    fillInfo(resp, AResponseInfo);
    TListPage page;
    // Only status 200 is parsed. Any other status leaves an empty page, with the status in
    // AResponseInfo.
    if (resp.status == 200)
        page.Reply = parseListing(resp.body);
    return page;
}

template <typename Add>
void TAzureClient::ListAll(const QString& AContainer, const QString& APrefix, bool ARecursive,
                           TAzureResponseInfo& AResponseInfo, Add AAdd)
{
    const QString container = containerRule(AContainer);
    // A recursive listing sends no delimiter, so every blob under the prefix comes with its full
    // name and no folders. Otherwise "/" groups sub-folders into prefixes.
    const QString delimiter = ARecursive ? QString() : QStringLiteral("/");
    QString marker;
    QSet<QString> seen;
    for (int n = 1;; ++n) {
        const TListPage page = ListPage(container, APrefix, delimiter, marker, ListPageSize, AResponseInfo);
        // A failed page ends the listing without throwing. Entries from earlier pages were already
        // handed out, and AResponseInfo holds the failing status.
        if (AResponseInfo.StatusCode != 200)
            return;
        // Folders first on every page, then the page's blobs, each in the service's order.
        for (const QString& prefix : page.Reply.Prefixes)
            AAdd(folderName(prefix), true, nullptr);
        for (const auto& blob : page.Reply.Blobs)
            AAdd(blob.Name, false, &blob.Properties);
        if (page.Reply.NextMarker.isEmpty())
            return;
        marker = page.Reply.NextMarker;
        // A repeated marker or the page limit throws out of the listing before the next request is
        // made.
        checkNextMarker(seen, marker, n);
    }
}

QList<TAzureBlobObject> TAzureClient::ListBlobs(const QString& AContainer, const QString& ABlobsStartWith,
                                                bool ARecursive, TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    QList<TAzureBlobObject> list;
    ListAll(AContainer, ABlobsStartWith, ARecursive, AResponseInfo,
            [&](const QString& name, bool isDir, const QList<QPair<QString, QString>>* props) {
                TAzureBlobObject item;
                item.Name = name;
                item.IsDir = isDir;
                if (props)
                    for (const auto& p : *props) {
                        if (p.first == QLatin1String("Content-Length")) {
                            bool ok = false;
                            const qint64 size = p.second.toLongLong(&ok);
                            // A Content-Length that does not parse gives size 0. Properties other
                            // than these two are ignored.
                            item.Size = ok ? size : 0;
                        } else if (p.first == QLatin1String("Last-Modified")) {
                            item.LastModified = AzureLastModifiedToDateTime(p.second);
                        }
                    }
                list.append(item);
            });
    return list;
}

QStringList TAzureClient::ListBlobsNames(const QString& AContainer, const QString& ABlobsStartWith, bool ARecursive,
                                         TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    QStringList names;
    ListAll(AContainer, ABlobsStartWith, ARecursive, AResponseInfo,
            [&](const QString& name, bool, const QList<QPair<QString, QString>>*) { names.append(name); });
    return names;
}

bool TAzureClient::ExistsObject(const QString& AContainer, const QString& ABlobName)
{
    TAzureResponseInfo info;
    bool found = false;
    // Only blobs count: a folder "x/" lists under the name "x" but is no object of that name.
    ListAll(AContainer, ABlobName, false, info,
            [&](const QString& name, bool isDir, const QList<QPair<QString, QString>>*) {
                if (!isDir && name == ABlobName)
                    found = true;
            });
    return found && info.StatusCode == 200;
}

bool TAzureClient::ExistsFolder(const QString& AContainer, const QString& AFolderName)
{
    const QString prefix =
        AFolderName.endsWith(QLatin1Char('/')) ? AFolderName : AFolderName + QLatin1Char('/');
    const QString container = containerRule(AContainer);
    TAzureResponseInfo info;
    QString marker;
    QSet<QString> seen;
    for (int n = 1;; ++n) {
        // One entry per page is enough to answer.
        const TListPage page = ListPage(container, prefix, QStringLiteral("/"), marker, 1, info);
        if (info.StatusCode != 200)
            return false;
        // A folder holding only sub-folders exists as well; its first entry may be one.
        if (!page.Reply.Blobs.isEmpty() || !page.Reply.Prefixes.isEmpty())
            return true;
        // The service may hand out an empty page that still points further.
        if (page.Reply.NextMarker.isEmpty())
            return false;
        marker = page.Reply.NextMarker;
        checkNextMarker(seen, marker, n);
    }
}

void TAzureClient::ListContainers(const QString& AStorageAccountName, TAzureResponseInfo& AResponseInfo,
                                  QStringList& AContainerList)
{
    AResponseInfo.StatusMsg.clear();
    QString marker;
    QSet<QString> seen;
    for (int n = 1;; ++n) {
        TAzureCall call;
        // A listing at account level. AStorageAccountName is sent as a prefix of container names.
        call.Query = {{"comp", QStringLiteral("list")}};
        if (!AStorageAccountName.isEmpty())
            call.Query.append({"prefix", AStorageAccountName});
        if (!marker.isEmpty())
            call.Query.append({"marker", marker});
        const THttpResponse resp = Perform(call, nullptr, 0, false, nullptr);
        fillInfo(resp, AResponseInfo);
        // A non-200 page stops the loop. Containers from earlier pages stay in AContainerList,
        // which is appended to and never cleared here.
        if (resp.status != 200)
            return;
        const TListReply reply = parseListing(resp.body);
        AContainerList.append(reply.Containers);
        if (reply.NextMarker.isEmpty())
            return;
        marker = reply.NextMarker;
        checkNextMarker(seen, marker, n);
    }
}

bool TAzureClient::ExistsContainer(const QString& AContainer)
{
    QStringList names;
    TAzureResponseInfo info;
    ListContainers(AContainer, info, names);
    // The name doubles as the prefix, so "att" also lists "attachments". Only an exact,
    // case-sensitive match counts.
    return info.StatusCode == 200 && names.contains(AContainer, Qt::CaseSensitive);
}

bool TAzureClient::CreateContainer(const QString& AContainer, TBlobPublicAccess APublicAccess,
                                   TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    // An empty name is refused without a request, and it is not turned into "$root" here.
    if (AContainer.isEmpty()) {
        AResponseInfo.StatusMsg = QStringLiteral("Nie podano nazwy kontenera.");
        return false;
    }
    TAzureCall call;
    call.Method = "PUT";
    call.Path = containerPath(AContainer);
    call.Query = {{"restype", QStringLiteral("container")}};
    // Unless the access is bpaContainer or bpaBlob, no public-access header is sent.
    if (APublicAccess == bpaContainer)
        call.Headers.append({QByteArray("x-ms-blob-public-access"), QByteArray("container")});
    else if (APublicAccess == bpaBlob)
        call.Headers.append({QByteArray("x-ms-blob-public-access"), QByteArray("blob")});
    const THttpResponse resp = Perform(call, nullptr, 0, true, nullptr);
    fillInfo(resp, AResponseInfo);
    // A container that already exists is refused by the service (409), so the result is false.
    return succeeded(resp);
}

bool TAzureClient::DeleteContainer(const QString& AContainer, TAzureResponseInfo& AResponseInfo)
{
    AResponseInfo.StatusMsg.clear();
    if (AContainer.isEmpty()) {
        AResponseInfo.StatusMsg = QStringLiteral("Nie podano nazwy kontenera.");
        return false;
    }
    TAzureCall call;
    call.Method = "DELETE";
    call.Path = containerPath(AContainer);
    call.Query = {{"restype", QStringLiteral("container")}};
    // Deleting a container that does not exist returns a non-2xx status and false.
    const THttpResponse resp = Perform(call, nullptr, 0, false, nullptr);
    fillInfo(resp, AResponseInfo);
    return succeeded(resp);
}
