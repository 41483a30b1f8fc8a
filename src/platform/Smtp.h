// Sending one mail over SMTP (libcurl). STARTTLS is used whenever the server offers it, so the
// password never goes in clear to a server that can protect it.
#pragma once

#include <QString>

struct TSmtpAccount {
    QString Host;
    int Port = 587;
    QString User;
    QString Password;  // secret: never shown or logged
    long TimeoutMs = 20000;
    QString CaFile;  // extra trusted certificates (PEM) for the server's TLS; empty = the system's
};

struct TMailMessage {
    QString From;
    QString To;
    QString Subject;
    QString Body;
};

// Throws TAppError with a Polish message when the mail was not accepted.
void SmtpSend(const TSmtpAccount& account, const TMailMessage& message);
