/*
 * Fetches public files into place and supplies checks for the two kinds the program validates.
 * PobierzDoPliku streams the body into a TAtomicFile's temporary file and commits it only after
 * transport success, a 2xx status and the options' Sprawdz callback all pass; every earlier return
 * skips the commit. OpcjePlikuWersji and OpcjeInstalatora build those callbacks: one demands a
 * version number in the first line, the other a Windows program header and, when the server
 * publishes one, a matching SHA-256 digest.
 */
#include "PublicDownload.h"

#include "FileUtil.h"
#include "HttpClient.h"
#include "PlatformError.h"
#include "WorkFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// A public file comes at least this fast on average over any 30 s, or the transfer ends: a
// drip of bytes would otherwise hold the bar (and the file) for days.
const qint64 MinimumRate = 1024;
// With MinimumRate this means a transfer bringing less than about 30 KiB within a 30 s window is
// ended.
const long MinimumRateWindowMs = 30000;

// What the digest beside the installer may hold: a line, not a page.
const qint64 DigestLimit = 4 * 1024;

QString firstBytes(const QString& path, qint64 n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.read(n));
}
}  // namespace

TPobranie PobierzDoPliku(const QString& url, const QString& target,
                         const std::function<bool(qint64, qint64)>& progress, const TOpcjePobrania& opcje)
{
    TPobranie wynik;
    try {
        TAtomicFile plik(target);
        plik.open();
        THttpRequest req;
        req.url = url.toUtf8();
        req.sink = &plik.device();
        req.connectTimeoutMs = opcje.ConnectTimeoutMs;
        req.maxSinkBytes = opcje.MaksBajtow;
        req.minRateBytesPerSecond = MinimumRate;
        req.minRateWindowMs = MinimumRateWindowMs;
        req.progress = progress;
        const THttpResponse r = HttpPerform(req);
        // Kept even on failure, so the caller can tell an error status from no reply at all.
        wynik.Status = r.status;
        if (!r.transportOk) {
            wynik.Komunikat = QStringLiteral("Nie udało się pobrać pliku %1 (%2).").arg(url, r.transportError);
            return wynik;
        }
        if (r.status < 200 || r.status > 299) {
            wynik.Komunikat = QStringLiteral("Serwer nie wydał pliku %1: odpowiedź %2 %3.")
                                  .arg(url).arg(r.status).arg(QString::fromLatin1(r.reason));
            return wynik;
        }
        if (opcje.Sprawdz) {
            // The check sees the complete temporary file while the target is still untouched; for
            // the installer this includes the digest download.
            const QString powod = opcje.Sprawdz(plik.tempPath());
            if (!powod.isEmpty()) {
                wynik.Komunikat = QStringLiteral("Pobrany plik [%1] odrzucono: %2 Poprzedni plik pozostał bez zmian.")
                                      .arg(QFileInfo(target).fileName(), powod);
                return wynik;
            }
        }
        wynik.Bajty = plik.device().size();
        plik.commit();
        wynik.Ok = true;
    } catch (const TAppError& e) {
        wynik.Ok = false;
        wynik.Komunikat = e.message();
    }
    return wynik;
}

QString NumerWersji(const QByteArray& bytes)
{
    // Accepts an optional "v" or "V", dot and spaces, then one to four dot-separated groups of up
    // to four digits: "v. 2.0.1" gives "2.0.1", while "1.2.3.4.5" or "12345" give nothing.
    static const QRegularExpression wzor(QStringLiteral("^(?:[vV]\\.?\\s*)?(\\d{1,4}(?:\\.\\d{1,4}){0,3})$"));
    const std::optional<QString> wiersz = PierwszyWiersz(bytes);
    if (!wiersz)
        return {};
    const QRegularExpressionMatch m = wzor.match(wiersz->trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

TOpcjePobrania OpcjePlikuWersji()
{
    TOpcjePobrania o;
    o.MaksBajtow = LimitPlikuWersji;
    o.Sprawdz = [](const QString& sciezka) {
        QFile f(sciezka);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("nie można go odczytać (%1).").arg(f.errorString());
        const QByteArray tresc = f.read(LimitPlikuWersji);
        if (!NumerWersji(tresc).isEmpty())
            return QString();
        // Quoting the first 40 characters helps when a login page arrived in place of the file.
        QString poczatek = PierwszyWiersz(tresc).value_or(QString()).trimmed().left(40);
        return poczatek.isEmpty()
                   ? QStringLiteral("nie zawiera numeru wersji w pierwszym wierszu.")
                   : QStringLiteral("nie zawiera numeru wersji w pierwszym wierszu (jest tam „%1”; być może sieć "
                                    "wymaga logowania w przeglądarce).")
                         .arg(poczatek);
    };
    return o;
}

TOpcjePobrania OpcjeInstalatora(const QString& url)
{
    TOpcjePobrania o;
    o.Sprawdz = [url](const QString& sciezka) {
        // A file that cannot be opened yields an empty string here and is rejected like a
        // non-program.
        if (firstBytes(sciezka, 2) != QLatin1String("MZ"))
            return QStringLiteral("to nie jest program instalacyjny Windows (być może sieć wymaga logowania w "
                                  "przeglądarce).");
        THttpRequest req;
        req.url = (url + QStringLiteral(".sha256")).toUtf8();
        req.maxBodyBytes = DigestLimit;
        req.timeoutMs = 60000;
        const THttpResponse r = HttpPerform(req);
        if (!r.transportOk)
            return QStringLiteral("nie można pobrać jego sumy kontrolnej SHA-256 (%1).").arg(r.transportError);
        static const QRegularExpression hex(QStringLiteral("^\\s*([0-9A-Fa-f]{64})\\b"));
        // The digest must lead the body, after optional whitespace, and end at a word boundary, so
        // a "<hex>  name.exe" line also matches; only the first 200 bytes are examined.
        const QRegularExpressionMatch m = hex.match(QString::fromLatin1(r.body.left(200)));
        // Only a digest counts as published; a missing file or some other page is none.
        if (r.status != 200 || !m.hasMatch())
            return QString();
        QFile f(sciezka);
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
            return QStringLiteral("nie można go odczytać do sprawdzenia (%1).").arg(f.errorString());
        // The published digest is lowercased first, so one written in capitals still matches.
        if (h.result().toHex() != m.captured(1).toLower().toLatin1())
            return QStringLiteral("jego suma kontrolna SHA-256 nie zgadza się z opublikowaną na serwerze.");
        return QString();
    };
    return o;
}
