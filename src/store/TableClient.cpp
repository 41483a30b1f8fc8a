/*
 * Builds signed requests for the Azure Table service and turns its answers into rows and response
 * records. The TableProtocol functions are the pure pieces: the date, the string to sign, the HMAC
 * signature, addresses with quoted keys, hand-written JSON and time parsing. Each request method
 * of TTableClient checks the table name (and the ETag where one is given), fills a TRequest and
 * hands it to perform. perform signs the request with the decoded key, sends it through
 * HttpPerform, and copies back the status, error code, ETag, continuation headers and body.
 * QueryEntities repeats this page by page, passing each entity to a visitor, until the
 * continuation headers come back empty or one of its guards throws.
 */
#include "TableClient.h"

#include "HttpClient.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>
#include <cstdio>

namespace TableProtocol {

// Uses fixed English tables instead of locale formatting. dayOfWeek runs from 1 (Monday) to 7,
// hence the -1. Example: 5 March 2025 07:08:09 UTC gives "Wed, 05 Mar 2025 07:08:09 GMT".
QByteArray Rfc1123Date(const QDateTime& utc)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime tm = t.time();
    // A four-digit year gives 29 characters plus the terminator, well inside 40.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[d.dayOfWeek() - 1], d.day(),
                  months[d.month() - 1], d.year(), tm.hour(), tm.minute(), tm.second());
    return QByteArray(buf);
}

QByteArray StringToSign(const QByteArray& verb, const QByteArray& contentMd5, const QByteArray& contentType,
                        const QByteArray& date, const QByteArray& canonicalResource)
{
    // Empty fields still keep their newline, because the service reads the fields by position.
    // Example: a GET without a body signs "GET\n\n\n<date>\n<resource>".
    return verb + '\n' + contentMd5 + '\n' + contentType + '\n' + date + '\n' + canonicalResource;
}

QByteArray StringToSignLite(const QByteArray& date, const QByteArray& canonicalResource)
{
    return date + '\n' + canonicalResource;
}

QByteArray Sign(const QByteArray& decodedKey, const QByteArray& stringToSign)
{
    // The raw HMAC is 32 bytes, so the Base64 text that goes into the Authorization header is 44
    // characters.
    return QMessageAuthenticationCode::hash(stringToSign, decodedKey, QCryptographicHash::Sha256).toBase64();
}

QByteArray EndpointPath(const QString& tableBase)
{
    QByteArray path = QUrl(tableBase).path(QUrl::FullyEncoded).toUtf8();
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray CanonicalResource(const QString& account, const QByteArray& encodedPath)
{
    return '/' + account.toUtf8() + encodedPath;
}

QByteArray QuoteKey(const QString& key)
{
    // OData writes a quote inside a string literal as two quotes. Doubling comes before encoding,
    // so after the service decodes the address it sees the doubled quote.
    QString doubled = key;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return '\'' + PercentEncode(doubled) + '\'';
}

QByteArray EntityPath(const QString& table, const QString& partitionKey, const QString& rowKey)
{
    // Every caller has passed ValidTableName first, so the name is ASCII letters and digits and
    // toLatin1 loses nothing.
    return table.toLatin1() + "(PartitionKey=" + QuoteKey(partitionKey) + ",RowKey=" + QuoteKey(rowKey) + ')';
}

bool ValidTableName(const QString& table)
{
    // Rejecting everything but ASCII letters and digits keeps "/", "(", "'" and "?" out of every
    // address built from the name.
    if (table.isEmpty() || table.size() > 63)
        return false;
    for (const QChar c : table) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

namespace {
void appendJsonString(QByteArray& out, const QString& s)
{
    static const char hex[] = "0123456789abcdef";
    const auto escape = [&](char16_t u) {
        out.append("\\u");
        out.append(hex[(u >> 12) & 15]);
        out.append(hex[(u >> 8) & 15]);
        out.append(hex[(u >> 4) & 15]);
        out.append(hex[u & 15]);
    };
    out.append('"');
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            switch (u) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (u < 0x20)
                    escape(u);
                else
                    out.append(static_cast<char>(u));
            }
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            // A valid surrogate pair becomes one code point and four UTF-8 bytes. Example: U+1F600
            // gives F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, s[++i].unicode());
            out.append(static_cast<char>(0xF0 | (c >> 18)));
            out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (QChar::isSurrogate(u)) {
            // A half of a pair, as another tool may have stored it: UTF-8 cannot carry it, an
            // escape can, so the value goes back exactly as it came.
            escape(u);
        } else if (u < 0x800) {
            // Two-byte form: "ł" (U+0142) gives C5 82.
            out.append(static_cast<char>(0xC0 | (u >> 6)));
            out.append(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            // Three-byte form: "€" (U+20AC) gives E2 82 AC.
            out.append(static_cast<char>(0xE0 | (u >> 12)));
            out.append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    out.append('"');
}
}  // namespace

// Writes the object by hand so the row's column order holds and lone surrogates go out as escapes.
// Names cannot repeat because SetColumn replaces an existing name. An empty row gives "{}".
QByteArray EntityJson(const TTableRow& row)
{
    QByteArray out;
    out.reserve(512);
    out.append('{');
    bool first = true;
    for (const auto& c : row.Columns()) {
        if (!first)
            out.append(',');
        first = false;
        appendJsonString(out, c.first);
        out.append(':');
        appendJsonString(out, c.second);
    }
    out.append('}');
    return out;
}

QDateTime ServiceTime(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?Z$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    // Fractions of 1 to 9 digits are accepted. A fraction is padded or cut to three digits:
    // ".1234567" gives 123 ms and ".5" gives 500 ms.
    const auto n = [&m](int i) { return m.capturedView(i).toInt(); };
    // Milliseconds from the first three fraction digits; the service keeps ten-millionths.
    const int ms = m.capturedView(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, QLatin1Char('0')).left(3).toInt();
    const QDate date(n(1), n(2), n(3));
    const QTime time(n(4), n(5), n(6), ms);
    // The regex only checks digit counts. QDate and QTime reject impossible values such as
    // 2025-02-30 or hour 25, and those give an invalid result.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QDateTime ETagTime(const QString& etag)
{
    static const QLatin1StringView head("W/\"datetime'"), tail("'\"");
    // The size check keeps head and tail from overlapping on a short string that both starts and
    // ends with the shared quote.
    if (!etag.startsWith(head) || !etag.endsWith(tail) || etag.size() < head.size() + tail.size())
        return {};
    const QString inner = etag.mid(head.size(), etag.size() - head.size() - tail.size());
    // The time inside the ETag is percent-encoded (":" as %3A), so it is decoded before being
    // parsed.
    return ServiceTime(QUrl::fromPercentEncoding(inner.toLatin1()));
}

// Plain strings pass through unchanged. Booleans give "true" or "false", and numbers give their
// shortest spelling.
QString ValueText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers in integer spelling; outside qint64 the conversion would be undefined.
        if (d > -9.2e18 && d < 9.2e18) {
            const auto i = static_cast<qint64>(d);
            if (static_cast<double>(i) == d)
                return QString::number(i);
        }
        // The shortest text that reads back as the same number: 0.1 stays "0.1".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    // Null, arrays and objects give an empty string, the same as a missing property.
    default: return {};
    }
}

}  // namespace TableProtocol

using namespace TableProtocol;

// Searches linearly. A name keeps the position where it was first set, so later sets never reorder
// columns.
void TTableRow::SetColumn(const QString& name, const QString& value)
{
    for (auto& c : FColumns) {
        if (c.first == name) {
            c.second = value;
            return;
        }
    }
    FColumns.append({name, value});
}

// Returns empty both for a missing column and for an empty value. HasColumn tells the two apart.
QString TTableRow::Column(const QString& name) const
{
    for (const auto& c : FColumns)
        if (c.first == name)
            return c.second;
    return {};
}

bool TTableRow::HasColumn(const QString& name) const
{
    for (const auto& c : FColumns)
        if (c.first == name)
            return true;
    return false;
}

// One request as a public method describes it. perform adds the date, the signature, the endpoint
// and the standard headers.
struct TTableClient::TRequest {
    QByteArray method;
    QByteArray resource;  // encoded path below the endpoint, without the leading "/"
    QByteArray query;     // "?..." or empty; not signed
    QByteArray body;
    bool hasBody = false;
    QList<QPair<QByteArray, QByteArray>> extraHeaders;
    qint64 maxBody = 8LL * 1024 * 1024;  // one entity, or an error
    bool versions = false;               // each entity comes with its "odata.etag"
};

// The account key is decoded from Base64 once and reused for every signature.
TTableClient::TTableClient(const TStorageConnection& connection)
    : FConnection(connection), FKey(QByteArray::fromBase64(connection.AccountKey.toLatin1()))
{
    const QString base = connection.tableBase();
    FBaseUrl = base.toUtf8();
    FBasePath = EndpointPath(base);
}

// perform reads these values on each call, so new timeouts apply from the next request on.
void TTableClient::SetTimeouts(long connectMs, long transferMs)
{
    FConnectTimeoutMs = connectMs;
    FTransferTimeoutMs = transferMs;
}

namespace {
// A query page holds at most 1,000 entities; real pages are a few MiB at most.
constexpr qint64 kPageBodyLimit = 64LL * 1024 * 1024;
// All pages of one query together: far beyond a table of this program (a card is about 1 KiB),
// and the entities read stay in memory.
constexpr qint64 kQueryBodyLimit = 192LL * 1024 * 1024;

// NotSent tells these answers apart from a real 400 from the service. StatusCode 400 makes ok()
// false and answered() true.
TTableResponse refused(const QString& why)
{
    // Refused here, before sending: reads as the service's "bad request".
    TTableResponse r;
    r.StatusCode = 400;
    r.StatusMessage = why;
    r.ErrorCode = QStringLiteral("InvalidInput");
    r.NotSent = true;
    return r;
}

QString invalidTableMessage(const QString& table)
{
    return QStringLiteral("Nieprawidłowa nazwa tabeli: „%1”.").arg(table);
}

// An ETag goes into a header as it is: printable ASCII only, so no value can add a header line.
bool validETag(const QString& etag)
{
    for (const QChar c : etag)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QString invalidETagMessage() { return QStringLiteral("Nieprawidłowy znacznik wersji encji (ETag)."); }

// An empty ETag becomes "*", which matches whatever version the service holds.
QByteArray ifMatch(const QString& etag) { return etag.isEmpty() ? QByteArray("*") : etag.toLatin1(); }

// Prefers the error-code header. Otherwise it takes odata.error.code from the JSON body, and gives
// empty text when neither exists or the body is not JSON.
QString serviceErrorCode(const THttpResponse& http)
{
    QByteArray code = http.header("x-ms-error-code");
    if (!code.isEmpty())
        return QString::fromUtf8(code);
    const QJsonDocument doc = QJsonDocument::fromJson(http.body);
    return doc.object().value(QLatin1StringView("odata.error")).toObject().value(QLatin1StringView("code")).toString();
}
}  // namespace

TTableResponse TTableClient::perform(const TRequest& r, QByteArray* body, QByteArray* nextPk, QByteArray* nextRk) const
{
    // The signed path includes the endpoint path. For the emulator that gives
    // "/devstoreaccount1/T1()", signed as "/devstoreaccount1/devstoreaccount1/T1()". The query is
    // neither signed nor part of it.
    const QByteArray path = FBasePath + '/' + r.resource;
    // One date value feeds both the x-ms-date header and the string to sign. If they differed, the
    // signature would not match.
    const QByteArray date = Rfc1123Date(QDateTime::currentDateTimeUtc());
    const QByteArray contentType = r.hasBody ? QByteArray("application/json") : QByteArray();
    // The Content-Type signed here must equal the header added below. A request without a body
    // signs it empty.
    const QByteArray sts =
        StringToSign(r.method, QByteArray(), contentType, date, CanonicalResource(FConnection.AccountName, path));

    THttpRequest req;
    req.method = r.method;
    req.url = FBaseUrl + '/' + r.resource + r.query;
    req.headers = {
        {"x-ms-date", date},
        {"x-ms-version", "2019-02-02"},
        {"DataServiceVersion", "3.0"},
        {"MaxDataServiceVersion", "3.0;NetFx"},
        {"Accept", r.versions ? "application/json;odata=minimalmetadata" : "application/json;odata=nometadata"},
        {"Authorization", "SharedKey " + FConnection.AccountName.toUtf8() + ':' + Sign(FKey, sts)},
    };
    if (r.hasBody) {
        // Set explicitly: libcurl would otherwise add a form type and break the signature.
        req.headers.append({"Content-Type", contentType});
        req.body = r.body;
        req.sendBody = true;
    } else if (r.method == "PUT" || r.method == "POST") {
        req.sendBody = true;
    }
    req.headers.append(r.extraHeaders);
    req.connectTimeoutMs = FConnectTimeoutMs;
    req.timeoutMs = FTransferTimeoutMs;
    // No progress for as long as a connection may take ends the request: a drip or a stall
    // must not hold the window.
    req.stallTimeoutMs = FConnectTimeoutMs;
    // An answer past this bound is no answer of the service, and would only fill memory.
    req.maxBodyBytes = r.maxBody;

    THttpResponse http = HttpPerform(req);
    TTableResponse resp;
    // With no answer, StatusCode stays 0, so answered() and ok() are both false.
    if (!http.transportOk) {
        resp.StatusMessage = http.transportError;
        return resp;
    }
    resp.StatusCode = http.status;
    resp.StatusMessage = QString::fromUtf8(http.reason);
    // An error code is read only from failures, and an ETag only from successes.
    if (!resp.ok())
        resp.ErrorCode = serviceErrorCode(http);
    else
        resp.ETag = QString::fromLatin1(http.header("etag"));
    // Continuation headers are copied even from a failed answer. Each is empty when the service
    // sent none.
    if (nextPk)
        *nextPk = http.header("x-ms-continuation-nextpartitionkey");
    if (nextRk)
        *nextRk = http.header("x-ms-continuation-nextrowkey");
    if (body)
        *body = std::move(http.body);
    return resp;
}

// "return-no-content" asks the service for 204 without echoing the entity back. The new version
// then comes only from the ETag, which also supplies Changed.
TTableResponse TTableClient::InsertEntity(const QString& table, const TTableRow& row)
{
    if (!ValidTableName(table))
        return refused(invalidTableMessage(table));
    TRequest r;
    r.method = "POST";
    r.resource = table.toLatin1();
    r.body = EntityJson(row);
    r.hasBody = true;
    r.extraHeaders = {{"Prefer", "return-no-content"}};
    TTableResponse resp = perform(r);
    resp.Changed = ETagTime(resp.ETag);
    return resp;
}

TTableResponse TTableClient::UpdateEntity(const QString& table, const TTableRow& row, const QString& etag)
{
    if (!ValidTableName(table))
        return refused(invalidTableMessage(table));
    if (!validETag(etag))
        return refused(invalidETagMessage());
    TRequest r;
    r.method = "PUT";
    // A row without PartitionKey or RowKey addresses the key as empty text, ''.
    r.resource = EntityPath(table, row.Column(QStringLiteral("PartitionKey")), row.Column(QStringLiteral("RowKey")));
    // The keys are in the address; the body carries only the properties.
    TTableRow props;
    for (const auto& c : row.Columns())
        if (c.first != QLatin1String("PartitionKey") && c.first != QLatin1String("RowKey"))
            props.SetColumn(c.first, c.second);
    r.body = EntityJson(props);
    r.hasBody = true;
    r.extraHeaders = {{"If-Match", ifMatch(etag)}};
    TTableResponse resp = perform(r);
    resp.Changed = ETagTime(resp.ETag);
    return resp;
}

TTableResponse TTableClient::DeleteEntity(const QString& table, const QString& partitionKey, const QString& rowKey,
                                          const QString& etag)
{
    if (!ValidTableName(table))
        return refused(invalidTableMessage(table));
    if (!validETag(etag))
        return refused(invalidETagMessage());
    TRequest r;
    r.method = "DELETE";
    r.resource = EntityPath(table, partitionKey, rowKey);
    r.extraHeaders = {{"If-Match", ifMatch(etag)}};
    return perform(r);
}

TTableResponse TTableClient::QueryEntity(const QString& table, const QString& partitionKey, const QString& rowKey,
                                         TTableRow& row)
{
    // The row is emptied before any check, so every non-200 path leaves it empty. A 200 whose body
    // is not a JSON object throws instead of returning.
    row = TTableRow();
    if (!ValidTableName(table))
        return refused(invalidTableMessage(table));
    TRequest r;
    r.method = "GET";
    r.resource = EntityPath(table, partitionKey, rowKey);
    QByteArray body;
    TTableResponse resp = perform(r, &body);
    if (resp.StatusCode != 200)
        return resp;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw TTableError(QStringLiteral("Nieczytelna odpowiedź usługi tabel Azure (tabela „%1”).").arg(table));
    const QJsonObject obj = doc.object();
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it)
        row.SetColumn(it.key(), ValueText(it.value()));
    // The Timestamp property comes first. The ETag's time is used when the entity carries no
    // readable Timestamp.
    resp.Changed = ServiceTime(row.Column(QStringLiteral("Timestamp")));
    if (!resp.Changed.isValid())
        resp.Changed = ETagTime(resp.ETag);
    return resp;
}

TTableResponse TTableClient::QueryEntities(const QString& table, const TEntityVisitor& visit, bool versions)
{
    if (!ValidTableName(table))
        return refused(invalidTableMessage(table));
    TRequest r;
    r.versions = versions;
    r.method = "GET";
    // "T()" with no filter addresses every entity of the table.
    r.resource = table.toLatin1() + "()";
    r.maxBody = kPageBodyLimit;
    QByteArray body, nextPk, nextRk;
    QSet<QByteArray> seen;  // every continuation so far: one that comes back would never end
    qint64 total = 0;
    // Each pass sends r with the query built from the last page's continuation. The first pass has
    // an empty query.
    for (int page = 1;; ++page) {
        TTableResponse resp = perform(r, &body, &nextPk, &nextRk);
        if (!resp.ok()) {
            if (page == 1)
                return resp;
            // Part of the table was read already: a partial list would hide cards.
            throw TTableError(resp.answered()
                                  ? QStringLiteral("Usługa tabel Azure przerwała odczyt tabeli „%1”: %2 %3")
                                        .arg(table)
                                        .arg(resp.StatusCode)
                                        .arg(resp.StatusMessage)
                                  : QStringLiteral("Brak połączenia z usługą tabel Azure: %1").arg(resp.StatusMessage));
        }
        // The total is checked before parsing, so a table that crosses 192 MiB is refused without
        // parsing the page that crossed it.
        total += body.size();
        if (total > kQueryBodyLimit)
            throw TTableError(QStringLiteral("Tabela „%1” jest większa, niż program może przyjąć (ponad %2 MiB); "
                                             "odczyt przerwano.")
                                  .arg(table)
                                  .arg(kQueryBodyLimit >> 20));
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
        // The raw page is freed before the entities are visited, so only the parsed document
        // remains in memory.
        body.clear();
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            throw TTableError(QStringLiteral("Nieczytelna odpowiedź usługi tabel Azure (tabela „%1”).").arg(table));
        const QJsonArray values = doc.object().value(QLatin1StringView("value")).toArray();
        for (const QJsonValue v : values)
            if (v.isObject())
                visit(v.toObject());
        // A last page carries neither continuation header, so its answer becomes the result.
        if (nextPk.isEmpty() && nextRk.isEmpty())
            return resp;
        QByteArray query = "?NextPartitionKey=" + PercentEncode(QString::fromUtf8(nextPk));
        if (!nextRk.isEmpty())
            query += "&NextRowKey=" + PercentEncode(QString::fromUtf8(nextRk));
        // The built query string serves as the key. The same pair of continuation keys returning
        // means the service would loop forever.
        if (seen.contains(query))
            throw TTableError(QStringLiteral("Usługa tabel Azure zapętliła odczyt tabeli „%1”: wskazała ponownie "
                                             "stronę, która była już odczytana.")
                                  .arg(table));
        // With the default limit of 2000, page 2000 ends the read only if it still points to a
        // further page.
        if (page >= FPageLimit)
            throw TTableError(QStringLiteral("Odczyt tabeli „%1” przerwano po %2 stronach: tabela tej wielkości "
                                             "nie jest obsługiwana.")
                                  .arg(table)
                                  .arg(page));
        seen.insert(query);
        r.query = query;
    }
}

// Rows are appended as they are visited. If a later page throws, the list still holds the rows of
// the earlier pages.
TTableResponse TTableClient::QueryEntities(const QString& table, QList<TTableRow>& rows)
{
    rows.clear();
    return QueryEntities(table, [&rows](const QJsonObject& obj) {
        TTableRow row;
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it)
            row.SetColumn(it.key(), ValueText(it.value()));
        rows.append(std::move(row));
    });
}

// Creating a table posts {"TableName":"<name>"} to the "Tables" collection, with no body returned.
TTableResponse TTableClient::CreateTable(const QString& table)
{
    if (!ValidTableName(table))
        return refused(invalidTableMessage(table));
    TRequest r;
    r.method = "POST";
    r.resource = "Tables";
    TTableRow row;
    row.SetColumn(QStringLiteral("TableName"), table);
    r.body = EntityJson(row);
    r.hasBody = true;
    r.extraHeaders = {{"Prefer", "return-no-content"}};
    return perform(r);
}

TTableResponse TTableClient::DeleteTable(const QString& table)
{
    if (!ValidTableName(table))
        return refused(invalidTableMessage(table));
    TRequest r;
    r.method = "DELETE";
    // The name is validated above, so it cannot hold a quote that would end the literal early.
    r.resource = "Tables('" + table.toLatin1() + "')";
    return perform(r);
}
