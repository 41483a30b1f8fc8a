// A scripted SMTP peer on a free loopback port that speaks in clear and never encrypts: it can
// leave STARTTLS out of its offer, or offer it and then refuse it. It records every line the
// client sent, so a test can see whether a password went out.
#pragma once

#include "LoopbackListener.h"

#include <QByteArray>
#include <QList>
#include <mutex>

class ScriptedSmtpServer {
public:
    struct Script {
        bool offerStartTls = false;      // "250-STARTTLS" in the EHLO reply (then answered 454)
    };

    explicit ScriptedSmtpServer(Script script);
    ~ScriptedSmtpServer();
    ScriptedSmtpServer(const ScriptedSmtpServer&) = delete;
    ScriptedSmtpServer& operator=(const ScriptedSmtpServer&) = delete;

    int port() const { return FListener.port(); }
    // Every command line received (message data excluded), without CR LF.
    QList<QByteArray> commands() const;
    bool sawLogin() const;     // any AUTH command
    int messages() const;      // mails accepted with "250" after DATA

private:
    void serve(int fd);

    Script FScript;
    mutable std::mutex FMutex;
    QList<QByteArray> FCommands;
    int FMessages = 0;
    TLoopbackListener FListener;
};
