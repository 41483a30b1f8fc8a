/*
 * Builds a mail as bytes and sends it through one libcurl easy handle. SmtpSend strips line breaks
 * from sender, recipient and subject, and lets SmtpMessageText assemble the headers and body. It
 * then feeds those bytes to libcurl through onRead while libcurl carries out the SMTP exchange
 * over TLS. A failure becomes a TAppError naming host and port and, where the detail shows it,
 * whether the recipient or the encryption was refused. IsLoopbackHost stands apart and judges a
 * host by its text alone.
 */
#include "Smtp.h"

#include "HttpClient.h"
#include "PlatformError.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QUuid>
#include <curl/curl.h>
#include <cstring>
#include <memory>

namespace {

// A header line may hold at most 998 characters and should hold 78; an encoded word at most
// 75. Non-ASCII or long text goes into encoded words of whole characters, one per line.
QByteArray headerText(const QString& s, int nameLength)
{
    bool ascii = true;
    for (const QChar c : s)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    // The 2 counts the colon and blank after the header name. For Subject, 7 + 2 + a 69-character
    // text makes 78 and stays plain, while 70 characters are encoded.
    if (ascii && nameLength + 2 + s.size() <= 78)
        return s.toLatin1();
    // 42 bytes of UTF-8 make 56 characters of Base64: a word of 68, a line of 77 with "Subject: ".
    constexpr qsizetype kChunk = 42;
    QByteArray out;
    QByteArray piece;
    const auto flush = [&] {
        if (piece.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + piece.toBase64() + "?=";
        piece.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A surrogate pair is one character and stays in one word.
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
        // Each character goes in whole, so a word never splits a UTF-8 sequence. A 3-byte
        // character that would take a 41-byte piece to 44 starts a new word instead.
        const QByteArray ch = s.mid(i, n).toUtf8();
        i += n - 1;
        if (piece.size() + ch.size() > kChunk)
            flush();
        piece += ch;
    }
    flush();
    return out;
}

// The part after "@" of an address, for the Message-ID.
QByteArray domainOf(const QString& address)
{
    QString a = address.trimmed();
    if (a.endsWith(QLatin1Char('>')))
        a.chop(1);
    const qsizetype at = a.lastIndexOf(QLatin1Char('@'));
    QByteArray d = at >= 0 ? a.mid(at + 1).toUtf8() : QByteArray();
    // Only what a domain may hold, so the header stays well-formed whatever the setting holds.
    QByteArray clean;
    for (const char c : d)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-')
            clean += c;
    // Bytes other than ASCII letters, digits, dots and hyphens are dropped, so a non-ASCII domain
    // loses them. With nothing left, or no '@' at all, the ID ends in localhost.
    return clean.isEmpty() ? QByteArray("localhost") : clean;
}

QByteArray rfc2822Date(const QDateTime& utc)
{
    // English names whatever the user's locale, as mail headers require.
    return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000";
}

}  // namespace

QByteArray SmtpMessageText(const TMailMessage& m)
{
    QByteArray body = m.Body.toUtf8();
    // The replacements run in this order so CR LF is not doubled: "a\r\nb\rc" becomes "a\nb\nc"
    // and then "a\r\nb\r\nc".
    body.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    QByteArray out;
    out += "Date: " + rfc2822Date(QDateTime::currentDateTimeUtc()) + "\r\n";
    out += "From: <" + m.From.toUtf8() + ">\r\n";
    out += "To: <" + m.To.toUtf8() + ">\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domainOf(m.From) + ">\r\n";
    out += "Subject: " + headerText(m.Subject, 7) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    bool longLine = false;
    // Lines are measured after the CR LF conversion, so each still carries its CR. 990 leaves room
    // below the 998 limit.
    for (const QByteArray& line : body.split('\n'))
        longLine = longLine || line.size() > 990;
    if (!longLine) {
        out += "Content-Transfer-Encoding: 8bit\r\n\r\n";
        out += body + "\r\n";
        return out;
    }
    // A line of over 998 characters may be cut or refused on the way: Base64 lines are short.
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray encoded = body.toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

namespace {

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

size_t onRead(char* buf, size_t size, size_t n, void* user)
{
    auto* u = static_cast<Upload*>(user);
    // Copies no more than libcurl's buffer holds (size * n). Once pos reaches the end, k is 0, and
    // returning 0 tells libcurl the upload is complete.
    const qsizetype k = qMin<qsizetype>(u->data.size() - u->pos, static_cast<qsizetype>(size * n));
    std::memcpy(buf, u->data.constData() + u->pos, static_cast<size_t>(k));
    u->pos += k;
    return static_cast<size_t>(k);
}

// With CR and LF removed anywhere in the value, it cannot end its header line early or add lines
// of its own to the message.
QString oneLine(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

}  // namespace

void SmtpSend(const TSmtpAccount& account, const TMailMessage& message)
{
    TMailMessage m = message;
    m.From = oneLine(m.From);
    m.To = oneLine(m.To);
    m.Subject = oneLine(m.Subject);
    if (m.To.trimmed().isEmpty())
        throw TAppError(QStringLiteral("Brak adresu odbiorcy powiadomienia e-mail."));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), curl_easy_cleanup);
    if (!c)
        throw TAppError(QStringLiteral("Nie można przygotować wysyłki powiadomienia e-mail."));
    // libcurl holds the address of `up` through the READDATA option, so it must live until
    // curl_easy_perform returns.
    Upload up{SmtpMessageText(m)};
    // Port 465 speaks TLS from the first byte; elsewhere STARTTLS is demanded before the login.
    const QByteArray scheme = account.Port == 465 ? "smtps://" : "smtp://";
    const QByteArray url = scheme + account.Host.toUtf8() + ':' + QByteArray::number(account.Port);
    const QByteArray user = account.User.toUtf8();
    const QByteArray pass = account.Password.toUtf8();
    const QByteArray from = '<' + m.From.trimmed().toUtf8() + '>';
    const QByteArray to = '<' + m.To.trimmed().toUtf8() + '>';
    const QByteArray caFile = account.CaFile.toUtf8();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(curl_slist_append(nullptr, to.constData()),
                                                                     curl_slist_free_all);

    CURL* h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    // Encryption or nothing: without it the login would be readable on the wire.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // With VerifyPeer off, neither the certificate chain nor the host name is checked. With it on,
    // 2 requires the name to match the certificate.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, account.VerifyPeer ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, account.VerifyPeer ? 2L : 0L);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    // An empty user name means no login at all, and the password is not passed either.
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &up);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    // The connect phase gets at most 10 s. TimeoutMs 20000 gives 10000 to connect and 20000
    // overall, while TimeoutMs 5000 gives 5000 to both.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, qMin(account.TimeoutMs, 10000L));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, account.TimeoutMs);

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK)
        return;
    // libcurl's own message in the buffer is preferred when present, because it is more specific
    // than the generic text for the code.
    const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
    QString why;
    // A detail starting with "RCPT failed" is read as the server refusing the recipient, and the
    // trimmed address that was sent is shown.
    if (detail.startsWith(QLatin1String("RCPT failed")))
        why = QStringLiteral("Serwer poczty nie przyjął adresu odbiorcy „%1” (%2).").arg(m.To.trimmed(), detail);
    else if (rc == CURLE_USE_SSL_FAILED)
        why = QStringLiteral("Serwer poczty nie zapewnia szyfrowanego połączenia (STARTTLS), więc nie wysłano "
                             "hasła ani wiadomości (%1).")
                  .arg(detail);
    else
        why = TransportErrorText(rc, detail);
    throw TAppError(QStringLiteral("Nie udało się wysłać powiadomienia e-mail (serwer %1:%2). %3")
                        .arg(account.Host)
                        .arg(account.Port)
                        .arg(why));
}

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (host == QLatin1String("::1") || host == QLatin1String("[::1]"))
        return true;
    // 127.0.0.0/8 written as four decimal parts.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts[0] != QLatin1String("127"))
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
    }
    return true;
}
