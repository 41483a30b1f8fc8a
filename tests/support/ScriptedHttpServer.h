// A loopback HTTP peer that serves fixed replies by path and can misbehave on purpose: a reply
// without a length, a body that stops half-way while the connection is cut, or a body that
// waits half-way until the test lets it go on (to look at the window during a transfer).
// One connection at a time, each closed after its reply.
#pragma once

#include "LoopbackListener.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <mutex>

class TScriptedHttpServer {
public:
    struct TOdpowiedz {
        int Status = 200;
        QByteArray Body;
        bool Dlugosc = true;     // send Content-Length (else the body ends when the connection closes)
        qint64 ZerwijPo = -1;    // cut the connection after this many body bytes (reset when no length)
        qint64 WstrzymajPo = -1; // after this many body bytes wait for wznow()
    };

    TScriptedHttpServer();
    ~TScriptedHttpServer();
    TScriptedHttpServer(const TScriptedHttpServer&) = delete;
    TScriptedHttpServer& operator=(const TScriptedHttpServer&) = delete;

    int port() const { return FListener.port(); }
    QByteArray base() const;  // "http://127.0.0.1:PORT"
    // The reply for a path ("/VELTOR/AzureZRM2.exe"); other paths get 404.
    void ustaw(const QByteArray& path, const TOdpowiedz& odpowiedz);
    // Lets a held body go on.
    void wznow();
    // True once a body is held at its WstrzymajPo.
    bool wstrzymany() const { return FWstrzymany; }
    QList<QByteArray> zadania() const;  // request targets, in order

private:
    void serve(qintptr fd);

    std::atomic<bool> FWstrzymany{false};
    mutable std::mutex FMutex;
    std::condition_variable FWznow;
    bool FWznowiono = false;
    QHash<QByteArray, TOdpowiedz> FOdpowiedzi;
    QList<QByteArray> FZadania;
    TLoopbackListener FListener;
};
