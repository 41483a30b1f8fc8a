// Sending one mail over SMTP (libcurl). The connection is always encrypted before anything else
// is said: implicit TLS on port 465, STARTTLS on every other port. A server that does not offer
// STARTTLS, or refuses it, gets no login and no mail.
#pragma once

#include <QString>

struct TSmtpAccount {
    QString Host;
    int Port = 587;
    QString User;
    QString Password;  // secret: never shown or logged
    long TimeoutMs = 20000;
    QString CaFile;  // extra trusted certificates (PEM) for the server's TLS; empty = the system's
    // Whether the server's certificate must be vouched for. Off only for a server on this
    // machine (a local relay with a certificate of its own), where no one sits in between.
    bool VerifyPeer = true;
};

struct TMailMessage {
    QString From;
    QString To;
    QString Subject;
    QString Body;
};

// Throws TAppError with a Polish message when the mail was not accepted.
void SmtpSend(const TSmtpAccount& account, const TMailMessage& message);

// The message as sent: headers (Date, Message-ID with the sender's domain, Subject folded into
// encoded words of at most 75 characters) and the body with CR LF line ends.
QByteArray SmtpMessageText(const TMailMessage& message);

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const QString& host);
