#include "Smtp.h"

#include "PlatformError.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <curl/curl.h>
#include <cstring>
#include <memory>

namespace {

// RFC 2047 encoded word when the text is not plain ASCII.
QByteArray headerText(const QString& s)
{
    bool ascii = true;
    for (const QChar c : s)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    if (ascii)
        return s.toLatin1();
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

QByteArray rfc2822Date(const QDateTime& utc)
{
    // English names whatever the user's locale, as mail headers require.
    return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000";
}

QByteArray buildMessage(const TMailMessage& m)
{
    QByteArray body = m.Body.toUtf8();
    body.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    QByteArray out;
    out += "Date: " + rfc2822Date(QDateTime::currentDateTimeUtc()) + "\r\n";
    out += "From: <" + m.From.toUtf8() + ">\r\n";
    out += "To: <" + m.To.toUtf8() + ">\r\n";
    out += "Subject: " + headerText(m.Subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: 8bit\r\n";
    out += "\r\n";
    out += body + "\r\n";
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

size_t onRead(char* buf, size_t size, size_t n, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const qsizetype k = qMin<qsizetype>(u->data.size() - u->pos, static_cast<qsizetype>(size * n));
    std::memcpy(buf, u->data.constData() + u->pos, static_cast<size_t>(k));
    u->pos += k;
    return static_cast<size_t>(k);
}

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
    Upload up{buildMessage(m)};
    const QByteArray url = "smtp://" + account.Host.toUtf8() + ':' + QByteArray::number(account.Port);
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
    // STARTTLS whenever the server offers it; certificates are verified.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &up);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, qMin(account.TimeoutMs, 10000L));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, account.TimeoutMs);

    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK)
        throw TAppError(QStringLiteral("Nie udało się wysłać powiadomienia e-mail (serwer %1:%2): %3")
                            .arg(account.Host)
                            .arg(account.Port)
                            .arg(QString::fromUtf8(curl_easy_strerror(rc))));
}
