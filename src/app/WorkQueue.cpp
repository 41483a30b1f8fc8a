#include "WorkQueue.h"

#include "ErrorGuard.h"

#include <QThread>

TKolejkaPracy::TKolejkaPracy(QObject* parent)
    : QObject(parent), FWatek(new QThread), FRobotnik(new QObject), FZamykanie(std::make_shared<bool>(false))
{
    FWatek->setObjectName(QStringLiteral("KolejkaPracy"));
    FRobotnik->moveToThread(FWatek);
    FWatek->start();
}

TKolejkaPracy::~TKolejkaPracy()
{
    // Tasks that have not started see the flag and do nothing; the running one ends by itself.
    *FZamykanie = true;
    FWatek->quit();
    FWatek->wait();
    // The thread has ended: its object and the tasks still posted to it go here.
    delete FRobotnik;
    delete FWatek;
}

void TKolejkaPracy::zlec(QObject* kontekst, std::function<void()> praca, std::function<void()> gotowe, TBlad blad)
{
    if (FWToku++ == 0)
        Q_EMIT Zajetosc(true);
    QPointer<QObject> ctx(kontekst);
    const bool maKontekst = kontekst != nullptr;
    QPointer<TKolejkaPracy> self(this);
    auto zamykanie = FZamykanie;
    QMetaObject::invokeMethod(
        FRobotnik,
        [self, ctx, maKontekst, zamykanie, praca = std::move(praca), gotowe = std::move(gotowe),
         blad = std::move(blad)]() mutable {
            if (*zamykanie)
                return;
            std::exception_ptr e;
            try {
                praca();
            } catch (...) {
                e = std::current_exception();
            }
            if (*zamykanie)
                return;
            // Back to the queue's own thread; the queue outlives every task it hands back, since
            // its destructor waits for this thread.
            QMetaObject::invokeMethod(
                self.data(),
                [self, ctx, maKontekst, gotowe = std::move(gotowe), blad = std::move(blad), e] {
                    if (self)
                        self->oddaj(ctx, maKontekst, gotowe, blad, e);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TKolejkaPracy::oddaj(const QPointer<QObject>& kontekst, bool maKontekst, const std::function<void()>& gotowe,
                          const TBlad& blad, std::exception_ptr e)
{
    // A screen that went away meanwhile gets nothing; the work itself is done.
    if (!maKontekst || kontekst) {
        if (e) {
            if (blad)
                RunGuarded([&] { blad(e); });
            else
                ReportError(e);
        } else if (gotowe) {
            RunGuarded(gotowe);
        }
    }
    if (--FWToku == 0)
        Q_EMIT Zajetosc(false);
}
