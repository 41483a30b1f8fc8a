/*
 * Shows what waits in the outbox and lets the user send at once or drop one item. The page reads
 * the outbox only while it is shown: entering it or a StanWysylki announcement calls
 * OdczytajPozycje, which queues at most one pending read and hands its result to PokazPozycje.
 * PokazPozycje replaces FPozycje, rebuilds the list while keeping the chosen item by its Nr, then
 * refreshes the notice and the buttons, which both read FPozycje. Dropping an item asks first,
 * checks again that the sender is not delivering it, drops it through the work queue and announces
 * the changed outbox, so the page reads itself again.
 */
#include "OutboxPage.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Handlers.h"
#include "Outbox.h"
#include "OutboxTexts.h"
#include "Page.h"
#include "Questions.h"
#include "SendMarks.h"
#include "Shell.h"
#include "WorkQueue.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Item data role that holds each row's Nr; WybranaPozycja uses it to map the current row back to
// an entry in FPozycje.
constexpr int kNrRole = Qt::UserRole + 1;
const QString kTrwaWysylanie =
    QStringLiteral("Trwa wysyłanie. Pozycję, która czeka na wysłanie, można odrzucić, gdy wysyłanie się skończy.");

// Three lines: what it is, where it stands, how often it was tried and since when it waits.
QString tekstPozycji(const TPozycjaWysylki& p)
{
    QString stan = OpisStanuZPowodem(p.Stan, p.Powod);
    // The attempt count appears only once an item has been tried: with Proby 3 the second line
    // ends in " · próby: 3", and with 0 nothing is added.
    if (p.Proby > 0)
        stan += QStringLiteral(" · próby: %1").arg(p.Proby);
    return OpisPozycji(p) + QLatin1Char('\n') + stan + QLatin1Char('\n') + QStringLiteral("dodano ") +
           CzasZmiany(p.Dodano);
}
}  // namespace

TOutboxPage::TOutboxPage(TShell& shell, QObject* parent) : QObject(parent), FShell(shell)
{
    zbuduj();
    TNawigacja& nav = FShell.Nawigacja();
    nav.Dodaj(TStrona::TbiWysylka, TbiWysylka);
    // Both back buttons, in the top bar and the bottom bar, lead from the outbox to the card list.
    nav.WiazPowrot(SpdbtnWysylkaWstecz, TStrona::TbiWysylka, TStrona::TbiList);
    nav.WiazPowrot(SpdbtnWysylkaWstecz2, TStrona::TbiWysylka, TStrona::TbiList);
    NaAkcje(FShell.Akcja(TAkcja::Wysylka), this, [this] { FShell.Nawigacja().Przejdz(TStrona::TbiWysylka); });
    // The page is read when it is entered and, while it is shown, whenever the outbox changes.
    connect(nav.Cta(TStrona::TbiWysylka), &QAction::triggered, this, [this] { OdczytajPozycje(); });
    // While the page is not shown, OdczytajPozycje returns at once, so this signal costs nothing
    // until the page is entered.
    connect(&FShell, &TShell::StanWysylki, this, [this] { OdczytajPozycje(); });
    connect(&FShell, &TShell::TrybPracy, this, [this] { PokazTrybPracy(); });
    NaKlik(SpdbtnWyslijTeraz, this, [this] { SpdbtnWyslijTerazClick(); });
    NaKlik(SpdbtnOdrzuc, this, [this] { SpdbtnOdrzucClick(); });
    connect(LstvwWysylka, &QListWidget::currentRowChanged, this, [this] { ustawPrzyciski(); });
    // Starts in the empty state: the list is hidden, the "all sent" notice is shown, and both
    // buttons stay off until the first read.
    PokazPozycje({});
}

void TOutboxPage::zbuduj()
{
    TbiWysylka = new TPage(QStringLiteral("TbiWysylka"), QStringLiteral("Do wysłania"), true);
    SpdbtnWysylkaWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnWysylkaWstecz"), QStringLiteral("Wstecz"));
    TbiWysylka->GornyPasek->dodajLewy(SpdbtnWysylkaWstecz);
    SpdbtnWysylkaWstecz2 =
        PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnWysylkaWstecz2"), QStringLiteral("Wstecz"));
    SpdbtnOdrzuc = PrzyciskOpisany(QStringLiteral("Odrzuć"), QStringLiteral("SpdbtnOdrzuc"));
    SpdbtnWyslijTeraz = PrzyciskOpisany(QStringLiteral("Wyślij teraz"), QStringLiteral("SpdbtnWyslijTeraz"));
    TbiWysylka->DolnyPasek->dodajLewy(SpdbtnWysylkaWstecz2);
    TbiWysylka->DolnyPasek->dodajPrawy(SpdbtnOdrzuc);
    TbiWysylka->DolnyPasek->dodajPrawy(SpdbtnWyslijTeraz);

    LblStanWysylki = new QLabel;
    LblStanWysylki->setObjectName(QStringLiteral("LblStanWysylki"));
    LblStanWysylki->setWordWrap(true);
    LblStanWysylki->setAlignment(Qt::AlignCenter);
    LblStanWysylki->setContentsMargins(6, 8, 6, 8);
    LstvwWysylka = new QListWidget;
    LstvwWysylka->setObjectName(QStringLiteral("LstvwWysylka"));
    LstvwWysylka->setWordWrap(true);
    LstvwWysylka->setIconSize(QSize(16, 16));
    LstvwWysylka->setSpacing(2);
    LstvwWysylka->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the list gets the stretch factor, so it fills the page below the notice.
    TbiWysylka->CialoUklad->addWidget(LblStanWysylki);
    TbiWysylka->CialoUklad->addWidget(LstvwWysylka, 1);
}

void TOutboxPage::OdczytajPozycje()
{
    TKopiaLokalna* kopia = FShell.Kopia();
    // Announcements that arrive before the queued call runs find FOdczytZlecony already set and
    // add nothing, so they end in one read. Without a local copy there is nothing to read.
    if (!kopia || FOdczytZlecony || !FShell.Nawigacja().JestAktywna(TStrona::TbiWysylka))
        return;
    FOdczytZlecony = true;
    QMetaObject::invokeMethod(
        this,
        [this, kopia] {
            // The flag is cleared before the read is handed to the queue, so an announcement that
            // comes during the read schedules a fresh one after it.
            FOdczytZlecony = false;
            FShell.Kolejka().Zlec<QList<TPozycjaWysylki>>(
                this, [kopia] { return kopia->Pozycje(); },
                [this](QList<TPozycjaWysylki> p) { PokazPozycje(p); });
        },
        Qt::QueuedConnection);
}

void TOutboxPage::PokazPozycje(const QList<TPozycjaWysylki>& pozycje)
{
    // Taken before FPozycje is replaced, because WybranaPozycja looks up the chosen Nr in the old
    // list.
    const std::optional<TPozycjaWysylki> byla = WybranaPozycja();
    FPozycje = pozycje;
    LstvwWysylka->clear();
    int wybrac = -1;
    for (const TPozycjaWysylki& p : pozycje) {
        auto* item = new QListWidgetItem(QIcon(ZnakiWysylki::Obraz(p.Stan)), tekstPozycji(p));
        item->setData(kNrRole, p.Nr);
        item->setToolTip(OpisStanuZPowodem(p.Stan, p.Powod));
        LstvwWysylka->addItem(item);
        // The choice follows the Nr, not the row. If Nr 7 sat at row 2 and now comes first, row 0
        // is chosen; if it is gone, wybrac stays -1 and setCurrentRow clears the choice.
        if (byla && byla->Nr == p.Nr)
            wybrac = LstvwWysylka->count() - 1;
    }
    LstvwWysylka->setVisible(!pozycje.isEmpty());
    LstvwWysylka->setCurrentRow(wybrac);
    // Both read FPozycje, so they must run after it holds the new list.
    PokazTrybPracy();
    ustawPrzyciski();
}

void TOutboxPage::PokazTrybPracy()
{
    // An empty outbox shows the "all sent" notice even when offline; the offline notice appears
    // only when something waits, and otherwise the label is hidden.
    if (FPozycje.isEmpty()) {
        LblStanWysylki->setText(QStringLiteral("Wszystko wysłane."));
        LblStanWysylki->show();
    } else if (FShell.BezSieci()) {
        LblStanWysylki->setText(QStringLiteral("Praca bez połączenia: wszystko jest zapisane na tym urządzeniu – "
                                               "wyślę po odzyskaniu połączenia."));
        LblStanWysylki->show();
    } else {
        LblStanWysylki->hide();
    }
}

void TOutboxPage::ustawPrzyciski()
{
    // Sending needs a sender and something waiting; dropping needs the local copy and a chosen
    // item.
    SpdbtnWyslijTeraz->setEnabled(FShell.Nadawca() && !FPozycje.isEmpty());
    SpdbtnOdrzuc->setEnabled(FShell.Kopia() && WybranaPozycja().has_value());
}

std::optional<TPozycjaWysylki> TOutboxPage::WybranaPozycja() const
{
    const QListWidgetItem* item = LstvwWysylka->currentItem();
    if (!item)
        return std::nullopt;
    // The lookup goes by Nr, so the answer matches FPozycje as last read; a row whose Nr is no
    // longer there gives nothing.
    const qint64 nr = item->data(kNrRole).toLongLong();
    for (const TPozycjaWysylki& p : FPozycje)
        if (p.Nr == nr)
            return p;
    return std::nullopt;
}

bool TOutboxPage::wysylanaTeraz(const TPozycjaWysylki& p) const
{
    // Only a waiting item can be in delivery, and only while a sender exists and reports Pracuje;
    // items in any other state may be dropped at once.
    return p.Stan == TStanWysylki::Czeka && FShell.Nadawca() && FShell.Nadawca()->Pracuje();
}

void TOutboxPage::SpdbtnWyslijTerazClick()
{
    if (TNadawca* n = FShell.Nadawca())
        n->WyslijTeraz();
}

void TOutboxPage::SpdbtnOdrzucClick()
{
    const std::optional<TPozycjaWysylki> p = WybranaPozycja();
    if (!p)
        return;
    if (wysylanaTeraz(*p)) {
        Dialogs().ShowMessage(kTrwaWysylanie);
        return;
    }
    // The answer comes later. The guarded pointer makes a late answer do nothing if the page is
    // gone by then, and only the Nr is kept, so OdrzucPozycje checks the item as it stands at that
    // moment.
    QPointer<TOutboxPage> self(this);
    const qint64 nr = p->Nr;
    Dialogs().MessageDialog(PytanieOdrzucenia(*p), TMsgDlgType::Warning, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                            TMsgDlgBtn::No, [self, nr](TModalResult r) {
                                if (self && r == TModalResult::Yes)
                                    RunGuarded([&] { self->OdrzucPozycje(nr); });
                            });
}

void TOutboxPage::OdrzucPozycje(qint64 nr)
{
    TKopiaLokalna* kopia = FShell.Kopia();
    if (!kopia)
        return;
    // The round may have started while the question was open.
    for (const TPozycjaWysylki& p : std::as_const(FPozycje))
        if (p.Nr == nr && wysylanaTeraz(p)) {
            Dialogs().ShowMessage(kTrwaWysylanie);
            return;
        }
    // A dropped new card leaves the list, a dropped change gives the card back its stored content.
    FShell.Kolejka().Zlec(
        this, [kopia, nr] { kopia->Odrzuc(nr); },
        [this] {
            // StanWysylki makes this page read itself again, and the card list is refreshed
            // because a dropped change alters the card's content.
            Q_EMIT FShell.StanWysylki();
            Q_EMIT FShell.OdswiezListeKart(0);
        });
}
