#include "PublicDownload.h"

#include "FileUtil.h"
#include "HttpClient.h"
#include "PlatformError.h"

#include <QDir>

TPobranie PobierzDoPliku(const QString& url, const QString& target,
                         const std::function<bool(qint64, qint64)>& progress, long connectTimeoutMs)
{
    TPobranie wynik;
    try {
        TAtomicFile plik(target);
        plik.open();
        THttpRequest req;
        req.url = url.toUtf8();
        req.sink = &plik.device();
        req.connectTimeoutMs = connectTimeoutMs;
        req.progress = progress;
        const THttpResponse r = HttpPerform(req);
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
        wynik.Bajty = plik.device().size();
        plik.commit();
        wynik.Ok = true;
    } catch (const TAppError& e) {
        wynik.Ok = false;
        wynik.Komunikat = QString::fromUtf8(e.what());
    }
    return wynik;
}
