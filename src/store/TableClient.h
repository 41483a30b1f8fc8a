// A small client of the Azure Table service REST interface: Shared Key authorisation, JSON
// without metadata, path-style addresses for the emulator and host-style ones for a real
// account (both come from the connection's table endpoint). Every property is a plain string.
#pragma once

#include "Config.h"
#include "PlatformError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// A transport failure or an answer that cannot be read, where the caller needs rows.
class TTableError : public TAppError {
public:
    using TAppError::TAppError;
};

// One entity: named string columns, in the order they were set.
class TTableRow {
public:
    // Sets a column, replacing its value when the name is present.
    void SetColumn(const QString& name, const QString& value);
    // The column's text; empty when the row has no such column.
    QString Column(const QString& name) const;
    bool HasColumn(const QString& name) const;
    const QList<QPair<QString, QString>>& Columns() const { return FColumns; }
    bool isEmpty() const { return FColumns.isEmpty(); }

private:
    QList<QPair<QString, QString>> FColumns;
};

struct TTableResponse {
    int StatusCode = 0;     // 0 when no answer came (nothing listening, time-out...)
    QString StatusMessage;  // the reason phrase, or why no answer came
    QString ErrorCode;      // the service's error code ("EntityAlreadyExists"...), when it gave one
    bool NotSent = false;   // refused by the client before sending (a table name that is not valid)
    // The entity's version, from a read or a stored insert or update: the ETag the service sent
    // and the service's time of the entity's last change (its Timestamp property, else the time
    // inside the ETag), in UTC; invalid when the answer carried neither.
    QString ETag;
    QDateTime Changed;

    bool answered() const { return StatusCode != 0; }
    bool ok() const { return StatusCode >= 200 && StatusCode < 300; }
};

class TTableClient {
public:
    explicit TTableClient(const TStorageConnection& connection);

    // POST: success is 201 (or 204); an existing entity gives 409 "EntityAlreadyExists".
    TTableResponse InsertEntity(const QString& table, const TTableRow& row);
    // Replaces the whole entity named by the row's PartitionKey and RowKey; success is 204, a
    // missing entity 404. With an ETag only that version is replaced (If-Match: etag) and a
    // newer one gives 412; without one, whatever version the service holds (If-Match: *).
    TTableResponse UpdateEntity(const QString& table, const TTableRow& row, const QString& etag = {});
    // Success is 204, a missing entity 404; an ETag works as for the update.
    TTableResponse DeleteEntity(const QString& table, const QString& partitionKey, const QString& rowKey,
                                const QString& etag = {});
    // Fills `row` (emptied first) when the status is 200.
    TTableResponse QueryEntity(const QString& table, const QString& partitionKey, const QString& rowKey,
                               TTableRow& row);

    // Every entity of the table in the service's order, following the continuation until the
    // table is read whole. `visit` sees each entity as parsed from the answer. The result is
    // the first refusal or the last page's answer. Throws TTableError when a continuation page
    // is refused or fails in transport, when an answer cannot be read, when a continuation
    // comes back a second time, when the table runs past the page limit or its pages past
    // 192 MiB in all; a first page that fails in transport gives StatusCode 0.
    using TEntityVisitor = std::function<void(const QJsonObject&)>;
    // With `versions`, each entity also carries its ETag as "odata.etag" (and type annotations).
    TTableResponse QueryEntities(const QString& table, const TEntityVisitor& visit, bool versions = false);
    TTableResponse QueryEntities(const QString& table, QList<TTableRow>& rows);

    // For tools and tests: 201/204 created, 409 when it exists; 204 deleted, 404 when missing.
    TTableResponse CreateTable(const QString& table);
    TTableResponse DeleteTable(const QString& table);

    // connectMs also bounds the time without progress during a request; transferMs the whole one.
    void SetTimeouts(long connectMs, long transferMs);
    // The most pages one query follows: far beyond any table of this program (2,000 pages of
    // up to 1,000 entities). Lowered by tests.
    void SetPageLimit(int pages) { FPageLimit = pages; }
    const TStorageConnection& Connection() const { return FConnection; }

private:
    struct TRequest;
    TTableResponse perform(const TRequest& r, QByteArray* body = nullptr, QByteArray* nextPk = nullptr,
                           QByteArray* nextRk = nullptr) const;

    TStorageConnection FConnection;
    QByteArray FKey;       // decoded account key
    QByteArray FBaseUrl;   // endpoint without trailing "/"
    QByteArray FBasePath;  // the endpoint's path ("/devstoreaccount1" for the emulator, else empty)
    long FConnectTimeoutMs = 8000;
    long FTransferTimeoutMs = 60000;
    int FPageLimit = 2000;
};

// The pieces of a request that are pure functions, kept apart so they can be checked against
// known vectors.
namespace TableProtocol {

// "Mon, 01 Jan 2024 00:00:00 GMT": English names whatever the user's locale.
QByteArray Rfc1123Date(const QDateTime& utc);

// SharedKey: VERB \n Content-MD5 \n Content-Type \n x-ms-date \n resource.
QByteArray StringToSign(const QByteArray& verb, const QByteArray& contentMd5, const QByteArray& contentType,
                        const QByteArray& date, const QByteArray& canonicalResource);
// SharedKeyLite: x-ms-date \n resource.
QByteArray StringToSignLite(const QByteArray& date, const QByteArray& canonicalResource);

// Base64 of HMAC-SHA256 over the string to sign, keyed with the decoded account key.
QByteArray Sign(const QByteArray& decodedKey, const QByteArray& stringToSign);

// The path part of a table endpoint, without a trailing "/": "/devstoreaccount1" for the
// emulator's path-style address, empty for a real account's host-style one.
QByteArray EndpointPath(const QString& tableBase);

// "/" + account + the request path exactly as sent.
QByteArray CanonicalResource(const QString& account, const QByteArray& encodedPath);

// A key inside an address: quotes doubled, then percent-encoded ("O'Brien ł" -> 'O''Brien%20%C5%82').
QByteArray QuoteKey(const QString& key);
// "Table(PartitionKey='..',RowKey='..')".
QByteArray EntityPath(const QString& table, const QString& partitionKey, const QString& rowKey);

// Table names the service accepts: letters and digits, 1 to 63 characters. Others are refused
// before anything is sent, so a name can never change the address.
bool ValidTableName(const QString& table);

// The service's time text ("2025-03-05T07:08:09.1234567Z", any number of fraction digits) as
// a UTC time to the millisecond; invalid when the text is not such a time.
QDateTime ServiceTime(const QString& text);
// The time inside a weak ETag (W/"datetime'2025-03-05T07%3A08%3A09.1234567Z'"); invalid when
// the ETag carries none.
QDateTime ETagTime(const QString& etag);

// The row as a JSON object of plain string properties, in the row's order.
QByteArray EntityJson(const TTableRow& row);

// A property value as text: strings as they are, numbers and Booleans in their JSON spelling,
// anything else empty (entities written by other tools may carry typed values).
QString ValueText(const QJsonValue& v);

}  // namespace TableProtocol
