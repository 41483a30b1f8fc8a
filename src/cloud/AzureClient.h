// Thin client for the Azure Blob service: blob and container operations in one shape. Every
// transfer fills a TAzureResponseInfo with the request's status and returns a success flag.
// The client keeps no connection and no state between calls; make one per transfer.
#pragma once

#include "Config.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QBuffer;
class QIODevice;
struct THttpResponse;
struct TAzureCall;

enum TAzureProtocol { apHTTP, apHTTPS };

// Anonymous access to a new container: none, listing and reading, reading of blobs only.
enum TBlobPublicAccess { bpaPrivate, bpaContainer, bpaBlob };

struct TAzureResponseInfo {
    qint32 StatusCode = 0;  // HTTP status; 500 when the client caught an error or refused an empty stream
    QString StatusMsg;      // the service's status text, the caught error's message or "Stream is empty"
};

// One listed entry: a blob, or a virtual folder (IsDir) named by its last path segment.
class TAzureBlobObject {
public:
    QString Name;
    qint64 Size = 0;
    bool IsDir = false;
    QDateTime LastModified;  // as the service states it (UTC); null when unknown and for folders
};

// The "Last-Modified" text of a listing ("Wed, 09 Jun 2021 10:18:14 GMT") as a UTC moment;
// a null QDateTime when the text does not follow that form closely enough.
QDateTime AzureLastModifiedToDateTime(const QString& text);

class TAzureClient {
public:
    TAzureClient(TAzureProtocol AProtocol, int AConnectionTimeOut);
    TAzureClient(const QString& AAccountName, const QString& AAccountKey, TAzureProtocol AProtocol,
                 int AConnectionTimeOut);
    // Account, key and endpoints from the program's (or a test's) storage settings; the
    // protocol decides the scheme of the standard endpoints when none is given.
    TAzureClient(const TStorageConnection& AConnection, TAzureProtocol AProtocol, int AConnectionTimeOut);
    virtual ~TAzureClient();

    TAzureClient(const TAzureClient&) = delete;
    TAzureClient& operator=(const TAzureClient&) = delete;

    const QString& AccountName() const { return FAzureAccountName; }
    void SetAccountName(const QString& AValue);
    const QString& AccountKey() const { return FAzureAccountKey; }
    void SetAccountKey(const QString& AValue);
    TAzureProtocol Protocol() const { return FAzureProtocol; }
    void SetProtocol(TAzureProtocol AValue);
    int ConnectionTimeOut() const { return FConnectionTimeOut; }
    void SetConnectionTimeOut(int AValue) { FConnectionTimeOut = AValue; }
    // The settings every request is made over.
    const TStorageConnection& Connection() const { return *FAzureConnection; }
    // Called for every request while its body moves, and about once a second while nothing does:
    // (bytes so far, total or -1). Returning false ends the transfer (it then fails with an error).
    void SetProgress(std::function<bool(qint64, qint64)> AProgress) { FProgress = std::move(AProgress); }

    bool UploadBlob(const QString& AContainer, const QString& ASourceFilePath, const QString& ABlobName,
                    TAzureResponseInfo& AResponseInfo);
    bool UploadBlob(const QString& AContainer, QIODevice& AStream, const QString& ABlobName,
                    TAzureResponseInfo& AResponseInfo);
    bool UploadBlobNew(const QString& AContainer, QIODevice& AStream, const QString& ABlobName,
                       TAzureResponseInfo& AResponseInfo);

    bool DownloadBlob(const QString& AContainer, const QString& ABlobName, const QString& ADestinationFilePath,
                      TAzureResponseInfo& AResponseInfo);
    bool DownloadBlob(const QString& AContainer, const QString& ABlobName, TAzureResponseInfo& AResponseInfo,
                      QBuffer& AStream);
    bool DownloadBlob(const QString& AContainer, const QString& ABlobName, TAzureResponseInfo& AResponseInfo,
                      QIODevice& AStream);
    // A new, open memory stream positioned after the content; success shows only in AResponseInfo.
    std::unique_ptr<QBuffer> DownloadBlob(const QString& AContainer, const QString& ABlobName,
                                          TAzureResponseInfo& AResponseInfo);

    bool CopyBlob(const QString& ASourceContainer, const QString& ASourceBlobName, const QString& ATargetContainer,
                  const QString& ATargetBlobName, TAzureResponseInfo& AResponseInfo);
    bool RenameBlob(const QString& AContainer, const QString& ASourceBlobName, const QString& ATargetBlobName,
                    TAzureResponseInfo& AResponseInfo);
    bool ExistsObject(const QString& AContainer, const QString& ABlobName);
    bool ExistsFolder(const QString& AContainer, const QString& AFolderName);
    bool DeleteBlob(const QString& AContainer, const QString& ABlobName, TAzureResponseInfo& AResponseInfo);

    QList<TAzureBlobObject> ListBlobs(const QString& AContainer, const QString& ABlobsStartWith, bool ARecursive,
                                      TAzureResponseInfo& AResponseInfo);
    QStringList ListBlobsNames(const QString& AContainer, const QString& ABlobsStartWith, bool ARecursive,
                               TAzureResponseInfo& AResponseInfo);

    bool ExistsContainer(const QString& AContainer);
    bool CreateContainer(const QString& AContainer, TBlobPublicAccess APublicAccess,
                         TAzureResponseInfo& AResponseInfo);
    bool DeleteContainer(const QString& AContainer, TAzureResponseInfo& AResponseInfo);
    void ListContainers(const QString& AStorageAccountName, TAzureResponseInfo& AResponseInfo,
                        QStringList& AContainerList);

    static QString RemoveLastChar(const QString& AText);

private:
    struct TListPage;

    THttpResponse Perform(const TAzureCall& ACall, const char* ABody, qint64 ABodySize, bool ASendBody,
                          QIODevice* ASink);
    bool PutBlock(const QString& AContainer, const QString& ABlobName, const char* AData, qint64 ASize,
                  TAzureResponseInfo& AResponseInfo);
    bool UploadStream(const QString& AContainer, QIODevice& AStream, const QString& ABlobName,
                      TAzureResponseInfo& AResponseInfo);
    bool SendStream(const QString& AContainer, const QString& ABlobName, QIODevice& AStream, qint64 ASize,
                    TAzureResponseInfo& AResponseInfo);
    bool PutBlocks(const QString& AContainer, const QString& ABlobName, QIODevice& AStream, qint64 ASize,
                   TAzureResponseInfo& AResponseInfo);
    bool CopyFromPath(const QByteArray& ASourcePath, const QString& ATargetContainer, const QString& ATargetBlobName,
                      TAzureResponseInfo& AResponseInfo, QByteArray* ACopyStatus);
    bool AwaitCopy(const QString& ATargetContainer, const QString& ATargetBlobName, QByteArray ACopyStatus,
                   TAzureResponseInfo& AResponseInfo);
    TListPage ListPage(const QString& AContainer, const QString& APrefix, const QString& ADelimiter,
                       const QString& AMarker, int AMaxResults, TAzureResponseInfo& AResponseInfo);
    template <typename Add>
    void ListAll(const QString& AContainer, const QString& APrefix, bool ARecursive,
                 TAzureResponseInfo& AResponseInfo, Add AAdd);

    std::unique_ptr<TStorageConnection> FAzureConnection;
    QString FAzureAccountName;
    QString FAzureAccountKey;
    TAzureProtocol FAzureProtocol = apHTTP;
    qint32 FConnectionTimeOut = 0;
    std::function<bool(qint64, qint64)> FProgress;
};
