/*
 * Builds the card-list page with its bars, list view, model, delegate and outbox strip, and binds
 * its buttons to the shell's actions and pages. Fills run in two steps: a request is queued once
 * per event-loop pass, then the read runs on the shell's work queue and the result updates the
 * model. The outbox states follow the same pattern. FToDos keeps every card read, while the model
 * holds only the rows shown after the optional filter. Deleting a row removes it from the model at
 * once and hands the shell a callback that reinserts it. ZbudujFiltr builds the filter page and
 * must run before any fill completes, since Filtr reads its editors.
 */
#include "CardList.h"

#include "CardListModel.h"
#include "CardSession.h"
#include "Dialogs.h"
#include "FormRows.h"
#include "Handlers.h"
#include "Look.h"
#include "Page.h"
#include "Shell.h"
#include "WorkQueue.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QToolButton>
#include <utility>

namespace {
// A fill's read: the cards, the count of entities that are no cards, and the outbox's state.
struct TOdczytListy {
    TToDoList Karty;
    int Nieczytelne = 0;
    // Left empty when the device keeps no local copy, so the outbox strip is not touched by that
    // fill.
    std::optional<TStanyWysylki> Stany;
};

// Pairs the per-card send states with the count of items still waiting in the copy.
TStanyWysylki czytajStany(const TKopiaLokalna& kopia) { return {kopia.Stany(), kopia.LiczbaPozycji()}; }

constexpr QRgb kTloBezSieci = 0xFFFFB74D;  // orange
constexpr QRgb kTekstBledu = 0xFFC62828;   // red
}  // namespace

// Builds the widgets first, so the page and buttons exist before they are registered with
// navigation and bound to actions.
TCardList::TCardList(TShell& shell, QObject* parent) : QObject(parent), FShell(shell)
{
    zbudujListe();
    TNawigacja& nav = FShell.Nawigacja();
    nav.Dodaj(TStrona::TbiList, TbiList);
    WiazPrzycisk(SpdbtnAdd, FShell.Akcja(TAkcja::ActAdd));
    WiazPrzycisk(SpdbtnInfo, FShell.Akcja(TAkcja::ActInfo));
    WiazPrzycisk(SpdbtnTech, FShell.Akcja(TAkcja::DaneTechniczne));
    WiazPrzycisk(SpdbtnGoToFoto, FShell.Akcja(TAkcja::GoToFotoZListy));
    WiazPrzycisk(SpdbtnWysylka, FShell.Akcja(TAkcja::Wysylka));
    connect(&FShell, &TShell::StanWysylki, this, [this] { OdczytajStanyWysylki(); });
    connect(&FShell, &TShell::TrybPracy, this, [this](bool bez) { PokazTrybPracy(bez); });
    // Lets the shell ask for the cards currently shown, in list order.
    FShell.PokazaneKarty = [this] { return PokazaneKarty(); };
    connect(&FShell, &TShell::PozycjaNaZywo, this, [this](const QString& t) { UstawPozycjeNaZywo(t); });
    // The signal's argument is kept for the fill's result: a positive value is a card id to
    // select, a negative value selects the last row, and zero selects nothing.
    connect(&FShell, &TShell::OdswiezListeKart, this, [this](int zaznacz) {
        FZaznaczPoOdswiezeniu = zaznacz;
        WypelnijListeKart();
    });
    TSesjaKarty& sesja = FShell.Sesja();
    connect(&sesja, &TSesjaKarty::ListaNieaktualna, this, [this] { WypelnijListeKart(); });
    // A card that was read can be shown on the attachment page from here on.
    connect(&sesja, &TSesjaKarty::Otwarta, this, [this, &sesja] {
        // An id of zero or less leaves the button disabled.
        if (sesja.Id() > 0)
            SpdbtnGoToFoto->setEnabled(true);
    });
}

void TCardList::Odlacz()
{
    // Only these four buttons are disabled; Info, Start/End, Filtr and the outbox button stay
    // usable.
    for (QToolButton* b : {SpdbtnAdd, SpeedButton1, SpdbtnGoToFoto, SpdbtnTech})
        b->setEnabled(false);
}

void TCardList::zbudujListe()
{
    TbiList = new TPage(QStringLiteral("TbiList"), QStringLiteral("Azure-ZRM"), true);
    SpdbtnAdd = PrzyciskIkona(TIkona::Dodaj, QStringLiteral("SpdbtnAdd"), QStringLiteral("Nowa karta"));
    SpeedButton1 = PrzyciskIkona(TIkona::Odswiez, QStringLiteral("SpeedButton1"), QStringLiteral("Odśwież"));
    SpdbtnStartEnd = PrzyciskOpisany(QStringLiteral("End"), QStringLiteral("SpdbtnStartEnd"));
    SpdbtnInfo = PrzyciskIkona(TIkona::Info, QStringLiteral("SpdbtnInfo"), QStringLiteral("Informacja o programie"));
    TbiList->GornyPasek->dodajLewy(SpdbtnAdd);
    TbiList->GornyPasek->dodajLewy(SpeedButton1);
    TbiList->GornyPasek->dodajLewy(SpdbtnStartEnd);
    TbiList->GornyPasek->dodajPrawy(SpdbtnInfo);

    SpdbtnTech = PrzyciskIkona(TIkona::Ustawienia, QStringLiteral("SpdbtnTech"), QStringLiteral("Dane Techniczne"));
    SpdbtnGoToFoto = PrzyciskOpisany(QStringLiteral("Go to Foto"), QStringLiteral("SpdbtnGoToFoto"));
    SpdbtnGoToFoto->setEnabled(false);
    LblGPSMy = new QLabel;
    LblGPSMy->setObjectName(QStringLiteral("LblGPSMy"));
    LblGPSMy->setAlignment(Qt::AlignCenter);
    SpdbtnFiltr = PrzyciskOpisany(QStringLiteral("Filtr"), QStringLiteral("SpdbtnFiltr"));
    TbiList->DolnyPasek->dodajLewy(SpdbtnTech);
    TbiList->DolnyPasek->dodajLewy(SpdbtnGoToFoto);
    TbiList->DolnyPasek->dodajSrodek(LblGPSMy);
    TbiList->DolnyPasek->dodajPrawy(SpdbtnFiltr);

    LstvwToDos = new QListView(TbiList->Cialo);
    LstvwToDos->setObjectName(QStringLiteral("LstvwToDos"));
    // The model and delegate are parented to this object, which owns them.
    Model = new TCardListModel(this);
    FDelegate = new TCardListDelegate(this);
    LstvwToDos->setModel(Model);
    LstvwToDos->setItemDelegate(FDelegate);
    // Every row has the same height: the view then never measures rows one by one.
    UstawWidokListy(LstvwToDos);
    // The filter handles the delete key and Enter on the list (see eventFilter).
    LstvwToDos->installEventFilter(this);
    zbudujPasekWysylki();
    TbiList->CialoUklad->addWidget(LstvwToDos);

    NaKlik(SpeedButton1, this, [this] { SpeedButton1Click(); });
    NaKlik(SpdbtnStartEnd, this, [this] { SpdbtnStartEndClick(); });
    connect(LstvwToDos, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The row's card id is read at click time, so a later refill cannot make the handler act
        // on another card.
        const int id = index.data(TCardListModel::IdRole).toInt();
        RunGuarded([this, id] { LstvwToDosItemClick(id); });
    });
    connect(LstvwToDos, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) { pokazMenu(pos); });
}

void TCardList::zbudujPasekWysylki()
{
    PasekWysylki = new QWidget;
    PasekWysylki->setObjectName(QStringLiteral("PasekWysylki"));
    auto* l = new QHBoxLayout(PasekWysylki);
    l->setContentsMargins(4, 2, 4, 2);
    LblBezSieci = new QLabel(QStringLiteral("Praca bez połączenia"));
    LblBezSieci->setObjectName(QStringLiteral("LblBezSieci"));
    LblBezSieci->setToolTip(QStringLiteral("Brak połączenia z chmurą Azure: lista pochodzi z tego urządzenia, a zapisy "
                                           "czekają na wysłanie."));
    LblBezSieci->setContentsMargins(6, 2, 6, 2);
    LblBezSieci->setAutoFillBackground(true);
    QPalette pal = LblBezSieci->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(kTloBezSieci));
    pal.setColor(QPalette::WindowText, Qt::black);
    LblBezSieci->setPalette(pal);
    SpdbtnWysylka = PrzyciskOpisany(QStringLiteral("Do wysłania"), QStringLiteral("SpdbtnWysylka"));
    l->addWidget(LblBezSieci);
    l->addStretch(1);
    l->addWidget(SpdbtnWysylka);
    TbiList->CialoUklad->addWidget(PasekWysylki);
    // The device keeps no copy: nothing waits, nothing to show.
    PasekWysylki->setVisible(FShell.Kopia() != nullptr);
    // Sets the current mode once at build time; later changes come through TShell::TrybPracy.
    PokazTrybPracy(FShell.BezSieci());
}

void TCardList::PokazTrybPracy(bool bezSieci) { LblBezSieci->setVisible(bezSieci); }

void TCardList::OdczytajStanyWysylki()
{
    // Announcements of one moment (a round sends item after item) make one read.
    TKopiaLokalna* kopia = FShell.Kopia();
    // While one read is already queued, further announcements return here, so three announcements
    // in one pass give one read.
    if (!kopia || FStanyZlecone)
        return;
    FStanyZlecone = true;
    QMetaObject::invokeMethod(
        this,
        [this, kopia] {
            // The flag is cleared before the read is queued, so an announcement arriving during
            // the read schedules a new one.
            FStanyZlecone = false;
            FShell.Kolejka().Zlec<TStanyWysylki>(
                this, [kopia] { return czytajStany(*kopia); }, [this](TStanyWysylki s) { PokazStanyWysylki(s); });
        },
        Qt::QueuedConnection);
}

void TCardList::PokazStanyWysylki(const TStanyWysylki& stany)
{
    // The states are kept so that later fills can mark rows without reading them again.
    FStany = stany.Karty;
    Model->ustawStany(FStany);
    int zatrzymane = 0;
    for (const TStanKarty& s : stany.Karty)
        zatrzymane += s.Stan == TStanWysylki::Blad || s.Stan == TStanWysylki::Konflikt ? 1 : 0;
    // A Pozycje of 0 switches the text to "all sent" and omits the count.
    SpdbtnWysylka->setText(stany.Pozycje > 0 ? QStringLiteral("Do wysłania: %1").arg(stany.Pozycje)
                                             : QStringLiteral("Wszystko wysłane"));
    SpdbtnWysylka->setToolTip(zatrzymane > 0 ? QStringLiteral("Karty z błędem lub konfliktem: %1. Pokaż, co czeka na "
                                                              "wysłanie.")
                                                   .arg(zatrzymane)
                                             : QStringLiteral("Pokaż, co czeka na wysłanie."));
    QPalette pal = SpdbtnWysylka->palette();
    pal.setColor(QPalette::ButtonText, zatrzymane > 0 ? QColor::fromRgba(kTekstBledu) : QColor(Qt::black));
    SpdbtnWysylka->setPalette(pal);
}

// Not called from the constructor; it must run before Filtr is used, because Filtr dereferences
// the editors created here.
void TCardList::ZbudujFiltr()
{
    TbiFiltr = new TPage(QStringLiteral("TbiFiltr"), QStringLiteral("Ustawianie Filtra"), true);
    SpdbtnFiltrWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnFiltrWstecz"), QStringLiteral("Wstecz"));
    TbiFiltr->GornyPasek->dodajLewy(SpdbtnFiltrWstecz);
    SpdbtnFiltrWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnFiltrWstecz2"), QStringLiteral("Wstecz"));
    SpdbtnZerowanie = PrzyciskOpisany(QStringLiteral("Zerowanie filtra"), QStringLiteral("SpdbtnZerowanie"));
    TbiFiltr->DolnyPasek->dodajLewy(SpdbtnFiltrWstecz2);
    TbiFiltr->DolnyPasek->dodajPrawy(SpdbtnZerowanie);

    // The editor's spacing: labels keep their distance from the fields.
    auto* form = new QFormLayout;
    form->setContentsMargins(6, 6, 6, 6);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    auto pole = [form](const QString& label, const QString& name) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        Wyglad::JakoTekstDanych(e);
        form->addRow(label, e);
        return e;
    };
    EdtFiltrDroga = pole(QStringLiteral("Droga"), QStringLiteral("EdtFiltrDroga"));
    EdtFiltrKm = pole(QStringLiteral("Km"), QStringLiteral("EdtFiltrKm"));
    EdtFiltrRodzaj = pole(QStringLiteral("Rodzaj"), QStringLiteral("EdtFiltrRodzaj"));
    EdtFiltrJni = pole(QStringLiteral("JNI"), QStringLiteral("EdtFiltrJni"));
    EdtFiltrInicjaly = pole(QStringLiteral("Inicjały"), QStringLiteral("EdtFiltrInicjaly"));
    EdtFiltrMiejsc = pole(QStringLiteral("Miejscowość"), QStringLiteral("EdtFiltrMiejsc"));
    TbiFiltr->CialoUklad->addLayout(form);
    TbiFiltr->CialoUklad->addStretch(1);

    NaKlik(SpdbtnZerowanie, this, [this] { SpdbtnZerowanieClick(); });
    TNawigacja& nav = FShell.Nawigacja();
    nav.Dodaj(TStrona::TbiFiltr, TbiFiltr);
    // All three buttons only switch pages; a refill with the filter happens through the Refresh
    // button.
    WiazPrzycisk(SpdbtnFiltr, nav.Cta(TStrona::TbiFiltr));
    WiazPrzycisk(SpdbtnFiltrWstecz, nav.Cta(TStrona::TbiList));
    WiazPrzycisk(SpdbtnFiltrWstecz2, nav.Cta(TStrona::TbiList));
}

TFiltrKart TCardList::Filtr() const
{
    TFiltrKart f;
    f.Droga = EdtFiltrDroga->text();
    f.Km = EdtFiltrKm->text();
    f.Rodzaj = EdtFiltrRodzaj->text();
    f.Jni = EdtFiltrJni->text();
    f.Inicjaly = EdtFiltrInicjaly->text();
    f.Miejsc = EdtFiltrMiejsc->text();
    return f;
}

void TCardList::WypelnijListeKart() { wypelnij(false); }

// Shows the message only when the count differs from the one last reported. Reports of 3, 3, 0, 3
// show it twice; a report of 0 shows nothing but resets the count.
void TCardList::ZglosNieczytelne(int n)
{
    if (n == FZgloszoneNieczytelne)
        return;
    FZgloszoneNieczytelne = n;
    if (n > 0)
        Dialogs().ShowMessage(QStringLiteral("Tabela kart zawiera wpisy, których program nie może odczytać jako kart "
                                             "(liczba: %1); nie ma ich na liście. Administrator wskaże je poleceniem "
                                             "„azrm-admin card-check”.")
                                  .arg(n));
}

void TCardList::WypelnijListeKartFiltr() { wypelnij(true); }

// The flag is stored before the check, so the last request in a pass wins. WypelnijListeKart
// followed by WypelnijListeKartFiltr gives one filtered read.
void TCardList::wypelnij(bool filtrowana)
{
    // Requests of one moment (a save announces the list twice) make one read.
    FOdswiezenieZFiltrem = filtrowana;
    if (FOdswiezenieZlecone)
        return;
    FOdswiezenieZlecone = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the read is queued, so a request made during the read queues another
            // fill.
            FOdswiezenieZlecone = false;
            IToDoData& dane = FShell.Dane();
            TKopiaLokalna* kopia = FShell.Kopia();
            // Copied now, so a request made while the read is running cannot change how this
            // result is shown.
            const bool filtrowana = FOdswiezenieZFiltrem;
            // The count of entities that are no cards and the cards' states are taken with the
            // list, on the same thread, so the marks belong to the rows shown.
            FShell.Kolejka().Zlec<TOdczytListy>(
                this,
                [&dane, kopia] {
                    TOdczytListy wynik;
                    dane.ToDoList(&wynik.Karty);
                    wynik.Nieczytelne = dane.NieczytelneKarty();
                    if (kopia)
                        wynik.Stany = czytajStany(*kopia);
                    return wynik;
                },
                [this, filtrowana](TOdczytListy wynik) {
                    // FToDos keeps the whole unfiltered list; the view may show fewer cards.
                    FToDos = std::move(wynik.Karty);
                    if (wynik.Stany)
                        PokazStanyWysylki(*wynik.Stany);
                    const TFiltrKart f = Filtr();
                    WypelnijWidok(FToDos, filtrowana ? &f : nullptr);
                    // std::exchange reads the pending selection and resets it to 0, so it applies
                    // to one fill only. For example, z = -1 with 12 rows shown selects row 11,
                    // using LiczbaKart set by WypelnijWidok.
                    if (const int z = std::exchange(FZaznaczPoOdswiezeniu, 0))
                        ZaznaczWiersz(z < 0 ? FShell.Stan.LiczbaKart - 1 : WierszKarty(z));
                    ZglosNieczytelne(wynik.Nieczytelne);
                });
        },
        Qt::QueuedConnection);
}

// A null filter keeps every card. Each row's mark colour comes from the road's position in the
// configured road list, and its send state from FStany.
void TCardList::WypelnijWidok(const TToDoList& cards, const TFiltrKart* filtr)
{
    const QStringList drogi = FShell.Stan.Ustawienia.Drogi;
    QVector<TWierszKarty> rows;
    rows.reserve(cards.size());
    for (const TToDo& c : cards) {
        if (filtr && !PrzechodziFiltr(c, *filtr))
            continue;
        rows.append(TWierszKarty{c.Id, c.Temat, c.Jni, c.Inicjal, c.Kiedy, c.Droga,
                                 KolorZnaku(PozycjaDrogi(drogi, c.Droga)), TCardListModel::stanKarty(c.Id, FStany)});
    }
    // LiczbaKart counts the rows shown, not the cards read; ZaznaczWiersz and Start/End rely on
    // this.
    FShell.Stan.LiczbaKart = rows.size();
    Model->ustaw(std::move(rows));
}

// Builds an id-to-index map first, so the result takes one pass over each list. Rows whose id is
// not in FToDos are skipped; with duplicate ids the last index inserted is used.
TToDoList TCardList::PokazaneKarty() const
{
    TToDoList shown;
    QHash<int, qsizetype> byId;
    byId.reserve(FToDos.size());
    for (qsizetype i = 0; i < FToDos.size(); ++i)
        byId.insert(FToDos.at(i).Id, i);
    shown.reserve(Model->rowCount());
    for (int row = 0; row < Model->rowCount(); ++row) {
        const auto it = byId.constFind(Model->wiersz(row).Id);
        if (it != byId.constEnd())
            shown.append(FToDos.at(*it));
    }
    return shown;
}

void TCardList::SpeedButton1Click()
{
    // An empty filter gives an unfiltered fill, so refreshing costs no filtering.
    if (Filtr().pusty())
        WypelnijListeKart();
    else
        WypelnijListeKartFiltr();
}

void TCardList::SpdbtnZerowanieClick()
{
    // Clearing the editors does not refill the list; the next refresh then reads unfiltered.
    for (QLineEdit* e : {EdtFiltrDroga, EdtFiltrKm, EdtFiltrRodzaj, EdtFiltrJni, EdtFiltrInicjaly, EdtFiltrMiejsc})
        e->clear();
}

void TCardList::SpdbtnStartEndClick()
{
    // The button's own text is the state: End scrolls to the last shown row and relabels the
    // button Start, and Start does the reverse.
    if (SpdbtnStartEnd->text() == QLatin1String("End")) {
        LstvwToDos->scrollTo(Model->index(FShell.Stan.LiczbaKart - 1, 0));
        LstvwToDos->setFocus();
        SpdbtnStartEnd->setText(QStringLiteral("Start"));
    } else {
        LstvwToDos->scrollTo(Model->index(0, 0));
        LstvwToDos->setFocus();
        SpdbtnStartEnd->setText(QStringLiteral("End"));
    }
}

void TCardList::LstvwToDosItemClick(int id) { FShell.Sesja().Otworz(id); }

void TCardList::LstvwToDosDeleteItem(int id, const std::function<void()>& przywroc)
{
    // When the id is not in FToDos, the shell receives six empty photo names.
    QStringList names(6);
    for (const TToDo& c : std::as_const(FToDos))
        if (c.Id == id) {
            names = {c.Foto1, c.Foto2, c.Foto3, c.Foto4, c.Foto5, c.Foto6};
            break;
        }
    Q_EMIT FShell.UsunKarteZListy(id, names, przywroc);
}

void TCardList::UsunWierszGestem(int row)
{
    // Rows outside the model are ignored, so a stale gesture cannot remove anything.
    if (row < 0 || row >= Model->rowCount())
        return;
    // The model returns nothing when it does not remove the row; nothing is then sent to the
    // shell.
    const std::optional<TWierszKarty> w = Model->usunWiersz(row);
    if (!w)
        return;
    // A declined or refused delete puts the row back at once.
    QPointer<TCardList> self(this);
    // The callback puts the saved row back at its old index and selects it. The QPointer makes it
    // do nothing if this list was destroyed first.
    LstvwToDosDeleteItem(w->Id, [self, row, w] {
        if (!self)
            return;
        self->Model->wstawWiersz(row, *w);
        self->LstvwToDos->setCurrentIndex(self->Model->index(row, 0));
    });
}

int TCardList::WierszKarty(int id) const { return Model->wierszKarty(id); }

void TCardList::UstawPozycjeNaZywo(const QString& text) { LblGPSMy->setText(text); }

void TCardList::ZaznaczWiersz(int row)
{
    // An invalid row, such as -1 when the list is empty, yields an invalid index and is ignored.
    const QModelIndex index = Model->index(row, 0);
    if (!index.isValid())
        return;
    LstvwToDos->setCurrentIndex(index);
    LstvwToDos->scrollTo(index);
}

void TCardList::pokazMenu(const QPoint& pos)
{
    MenuUsuwaniaWiersza(LstvwToDos, pos, [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); });
}

bool TCardList::eventFilter(QObject* watched, QEvent* event)
{
    // Delete handling comes first; an event it consumes does not reach the Enter check.
    if (KlawiszUsuwaniaWiersza(LstvwToDos, watched, event,
                               [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); }))
        return true;
    if (watched == LstvwToDos && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Enter opens the selected card, like a click.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && LstvwToDos->currentIndex().isValid()) {
            const int id = LstvwToDos->currentIndex().data(TCardListModel::IdRole).toInt();
            RunGuarded([this, id] { LstvwToDosItemClick(id); });
            // Returns true so the view does not also handle this Enter.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
