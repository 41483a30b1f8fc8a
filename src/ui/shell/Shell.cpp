#include "Shell.h"

#include "CardSession.h"
#include "WorkQueue.h"

#include "ErrorGuard.h"
#include "HttpClient.h"

#include <QAction>
#include <QPointer>
#include <QThread>

namespace {
constexpr long kCzasProbyMs = 6000;
const char* const kNazwyAkcji[kLiczbaAkcji] = {
    "ActAdd",        "ActInfo", "DaneTechniczne",   "GoToFotoZListy", "GoToFotoZEdycji", "Miniatury",
    "ZaladujMiniatury", "ActGPS", "SlownikZUstawien", "SlownikDoKarty", "Uprawnienia",
};
}  // namespace

TShell::TShell(IToDoData& dane, const TAppConfig& konfiguracja, TPageControl* strony, QObject* parent)
    : QObject(parent),
      FDane(dane),
      FKonfiguracja(konfiguracja),
      FKolejka(new TKolejkaPracy(this)),
      FSesja(new TSesjaKarty(dane, *FKolejka, this)),
      FNawigacja(new TNawigacja(strony, this))
{
    for (int i = 0; i < kLiczbaAkcji; ++i) {
        FAkcje[i] = new QAction(this);
        FAkcje[i]->setObjectName(QLatin1String(kNazwyAkcji[i]));
    }
}

// The queue goes first: it waits for a running store call before the data it uses can go.
TShell::~TShell()
{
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

bool TShell::Bezczynna() const { return FKolejka->Bezczynna() && FProby.isEmpty(); }
