#include "Shell.h"

#include "CardSession.h"
#include "OfflineData.h"
#include "Outbox.h"
#include "WorkQueue.h"

#include "ErrorGuard.h"
#include "HttpClient.h"

#include <QAction>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {
constexpr long kCzasProbyMs = 6000;
constexpr int kProbaLaczaMs = 30'000;
const char* const kNazwyAkcji[kLiczbaAkcji] = {
    "ActAdd",        "ActInfo", "DaneTechniczne",   "GoToFotoZListy", "GoToFotoZEdycji", "Miniatury",
    "ZaladujMiniatury", "ActGPS", "SlownikZUstawien", "SlownikDoKarty", "Uprawnienia", "Wysylka",
};
}  // namespace

TShell::TShell(IToDoData& dane, const TAppConfig& konfiguracja, TPageControl* strony, QObject* parent,
               const TPracaBezSieci& bezSieci)
    : QObject(parent),
      FDane(dane),
      FKonfiguracja(konfiguracja),
      FKolejka(new TKolejkaPracy(this)),
      FSesja(new TSesjaKarty(dane, *FKolejka, this)),
      FNawigacja(new TNawigacja(strony, this)),
      FBezSieci(bezSieci)
{
    for (int i = 0; i < kLiczbaAkcji; ++i) {
        FAkcje[i] = new QAction(this);
        FAkcje[i]->setObjectName(QLatin1String(kNazwyAkcji[i]));
    }
    if (FBezSieci.Dane) {
        // Queued on the work queue's thread: the marks and the sender hear of it on this one.
        QPointer<TShell> self(this);
        FBezSieci.Dane->PoZakolejkowaniu = [self] {
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (!self)
                        return;
                    Q_EMIT self->StanWysylki();
                    if (self->FBezSieci.Nadawca && !self->FPracaBezSieci)
                        self->FBezSieci.Nadawca->Wyslij();
                },
                Qt::QueuedConnection);
        };
    }
    if (FBezSieci.Dane) {
        // The data interface finds out first that the service went away (or came back): the
        // window follows it once its work is handed back.
        connect(FKolejka, &TKolejkaPracy::Zajetosc, this, [this](bool zajeta) {
            if (!zajeta)
                UstawBezSieci(FBezSieci.Dane->BezSieci());
        });
        // Offline, the probe asks now and then whether the link is back.
        FProbaLacza = new QTimer(this);
        FProbaLacza->setInterval(kProbaLaczaMs);
        connect(FProbaLacza, &QTimer::timeout, this, [this] {
            SprawdzInternet(this, [this](bool jest) {
                if (jest && FPracaBezSieci) {
                    UstawBezSieci(false);
                    Q_EMIT OdswiezListeKart(0);
                }
            });
        });
    }
    if (TNadawca* n = FBezSieci.Nadawca) {
        connect(n, &TNadawca::Zmiana, this, [this] {
            FZmianaWRundzie = true;
            Q_EMIT StanWysylki();
        });
        connect(n, &TNadawca::Lacznosc, this, [this](bool jest) { UstawBezSieci(!jest); });
        connect(n, &TNadawca::KartaUtworzona, FSesja,
                [this](int tymczasowy, int id, const TToDo&) { FSesja->KartaOtrzymalaId(tymczasowy, id); });
        // Cards went: the list shows them with their Ids and marks.
        connect(n, &TNadawca::KoniecRundy, this, [this](bool) {
            if (std::exchange(FZmianaWRundzie, false))
                Q_EMIT OdswiezListeKart(0);
        });
    }
}

void TShell::UstawBezSieci(bool bez)
{
    if (FBezSieci.Dane)
        FBezSieci.Dane->UstawBezSieci(bez);
    if (bez == FPracaBezSieci)
        return;
    FPracaBezSieci = bez;
    if (FProbaLacza) {
        if (bez)
            FProbaLacza->start();
        else
            FProbaLacza->stop();
    }
    Q_EMIT TrybPracy(bez);
    // Back online: whatever waits goes now.
    if (!bez && FBezSieci.Nadawca)
        FBezSieci.Nadawca->Wyslij();
}

// The queue goes first: it waits for a running store call before the data it uses can go.
TShell::~TShell()
{
    if (FBezSieci.Dane)
        FBezSieci.Dane->PoZakolejkowaniu = nullptr;
    delete FKolejka;
    for (QThread* t : std::as_const(FProby)) {
        t->wait();
        delete t;
    }
}

void TShell::SprawdzInternet(QObject* kontekst, std::function<void(bool)> gotowe)
{
    const QString host = FKonfiguracja.ProbeHost;
    const int port = FKonfiguracja.ProbePort;
    auto wynik = std::make_shared<bool>(false);
    QThread* watek = QThread::create([host, port, wynik] { *wynik = TcpProbe(host, port, kCzasProbyMs); });
    QPointer<QObject> ctx(kontekst);
    FProby.append(watek);
    connect(watek, &QThread::finished, this, [this, watek, ctx, wynik, gotowe = std::move(gotowe)] {
        FProby.removeOne(watek);
        watek->deleteLater();
        if (ctx)
            RunGuarded([&] { gotowe(*wynik); });
    });
    watek->start();
}

bool TShell::Bezczynna() const
{
    return FKolejka->Bezczynna() && FProby.isEmpty() && !(FBezSieci.Nadawca && FBezSieci.Nadawca->Pracuje());
}
