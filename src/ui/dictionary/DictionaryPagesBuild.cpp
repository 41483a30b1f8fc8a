// Building the three dictionary pages and connecting their own buttons.
#include "DictionaryPages.h"

#include "FormRows.h"
#include "Handlers.h"
#include "Look.h"
#include "Page.h"
#include "ShareText.h"
#include "Shell.h"
#include "ZRMListModel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
// The height of every multi-line field of the dictionary card.
constexpr int kWysokoscWielowierszowego = 60;
}  // namespace

// Builds the list, entry and filter pages before polaczZPowloka, because polaczZPowloka registers
// those pages with navigation and connects buttons that the three builders create. Calling it
// first would hand it member pointers that have not been set yet.
TDictionaryPages::TDictionaryPages(TShell& shell, QObject* parent) : QObject(parent), FShell(shell)
{
    zbudujListe();
    zbudujEdycje();
    zbudujFiltr();
    polaczZPowloka();
}

// Registers the three pages with the shell's navigation and wires the buttons that lead out of a
// page. Each builder connects only the buttons that act inside its own page, so cross-page moves
// and the two shell actions that open the dictionary are all connected here.
void TDictionaryPages::polaczZPowloka()
{
    TNawigacja& nav = FShell.Nawigacja();
    nav.Dodaj(TStrona::TbiZRM, TbiZRM);
    nav.Dodaj(TStrona::TbiZRMEdit, TbiZRMEdit);
    nav.Dodaj(TStrona::TbiZRMFiltr, TbiZRMFiltr);
    // Both back buttons of the list run ActSkokSlownikExecute instead of a fixed navigation
    // target. That method chooses between the settings page and the card editor, depending on
    // where the dictionary was opened from.
    NaKlik(SpdbtnZRMWstecz, this, [this] { ActSkokSlownikExecute(); });
    NaKlik(SpdbtnZRMWstecz2, this, [this] { ActSkokSlownikExecute(); });
    WiazPrzycisk(SpdbtnFiltrZRM, nav.Cta(TStrona::TbiZRMFiltr));
    // The entry page's two back buttons go to the list through WiazPowrot, which takes the page
    // being left and the target page.
    nav.WiazPowrot(SpdbtnZRMEditWstecz, TStrona::TbiZRMEdit, TStrona::TbiZRM);
    nav.WiazPowrot(SpdbtnZRMEditWstecz2, TStrona::TbiZRMEdit, TStrona::TbiZRM);
    // The guard on the entry page receives the step that completes a move away from it as `dalej`.
    // PrzedWyjsciem decides whether and when to call it, so unsaved changes in the entry can hold
    // up any navigation off the page, not only the back buttons.
    nav.UstawStraz(TStrona::TbiZRMEdit, [this](const std::function<void()>& dalej) { PrzedWyjsciem(dalej); });
    // The filter page has no apply button; both of its back buttons simply return to the list.
    WiazPrzycisk(SpdbtnZRMFiltrWstecz, nav.Cta(TStrona::TbiZRM));
    WiazPrzycisk(SpdbtnZRMFiltrWstecz2, nav.Cta(TStrona::TbiZRM));
    // The same pages serve two shell actions. The settings page's action leads to Button20Click
    // for upkeep, and the card editor's action, which the editor's own "Słownik" button is bound
    // to, leads to Button1Click for picking a bridge for the card.
    NaAkcje(FShell.Akcja(TAkcja::SlownikZUstawien), this, [this] { Button20Click(); });
    NaAkcje(FShell.Akcja(TAkcja::SlownikDoKarty), this, [this] { Button1Click(); });
    // The entry's map, its share and "Pobierz GPS" hand over what the entry holds now.
    NaKlik(SpeedButton49, this, [this] {
        // TekstyEdycji reads the editor's fields as typed, so the map receives the coordinates on
        // screen even when they have not been saved or are wider than the stored entry allows.
        const Udostepnianie::TZRMDoUdostepnienia wpis = TekstyEdycji();
        Q_EMIT FShell.PokazMapeWpisu(wpis.SzerGeogr, wpis.DlugGeogr);
    });
    // Shares the entry's text as built by TekstZRM from the current fields, with an empty image
    // and an empty second string.
    NaKlik(SpeedButton35, this,
           [this] { Q_EMIT FShell.Udostepnij(Udostepnianie::TekstZRM(TekstyEdycji()), QImage(), QString()); });
    // SpeedButton45 starts hidden when the page is built, so this click can only happen after
    // something shows the button again.
    NaKlik(SpeedButton45, this, [this] { SpeedButton45Click(); });
}

// Builds the list page. The top bar holds back, add and refresh on the left and Start on the
// right; the bottom bar holds a second back button on the left and Ok, Filtr and End on the right.
// Both back buttons are connected in polaczZPowloka.
void TDictionaryPages::zbudujListe()
{
    TbiZRM = new TPage(QStringLiteral("TbiZRM"), QStringLiteral("Słownik ZRM"), true);
    SpdbtnZRMWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMWstecz"), QStringLiteral("Wstecz"));
    SpdbtnAddZRM = PrzyciskIkona(TIkona::Dodaj, QStringLiteral("SpdbtnAddZRM"), QStringLiteral("Nowa pozycja"));
    SpeedButton39 = PrzyciskIkona(TIkona::Odswiez, QStringLiteral("SpeedButton39"), QStringLiteral("Odśwież"));
    spdbtnStartZRM = PrzyciskOpisany(QStringLiteral("Start"), QStringLiteral("spdbtnStartZRM"));
    TbiZRM->GornyPasek->dodajLewy(SpdbtnZRMWstecz);
    TbiZRM->GornyPasek->dodajLewy(SpdbtnAddZRM);
    TbiZRM->GornyPasek->dodajLewy(SpeedButton39);
    TbiZRM->GornyPasek->dodajPrawy(spdbtnStartZRM);
    SpdbtnZRMWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMWstecz2"), QStringLiteral("Wstecz"));
    SpdbtnOK = PrzyciskOpisany(QStringLiteral("Ok"), QStringLiteral("SpdbtnOK"));
    SpdbtnFiltrZRM = PrzyciskOpisany(QStringLiteral("Filtr"), QStringLiteral("SpdbtnFiltrZRM"));
    spdbtnEndZRM = PrzyciskOpisany(QStringLiteral("End"), QStringLiteral("spdbtnEndZRM"));
    TbiZRM->DolnyPasek->dodajLewy(SpdbtnZRMWstecz2);
    TbiZRM->DolnyPasek->dodajPrawy(SpdbtnOK);
    TbiZRM->DolnyPasek->dodajPrawy(SpdbtnFiltrZRM);
    TbiZRM->DolnyPasek->dodajPrawy(spdbtnEndZRM);

    LstvwZRMs = new QListView(TbiZRM->Cialo);
    LstvwZRMs->setObjectName(QStringLiteral("LstvwZRMs"));
    // The model and the delegate are parented to this object rather than to the view, so Qt
    // deletes them together with the pages object.
    Model = new TZRMListModel(this);
    LstvwZRMs->setModel(Model);
    LstvwZRMs->setItemDelegate(new TZRMListDelegate(this));
    UstawWidokListy(LstvwZRMs);
    // Every event of the list view passes through this object's eventFilter before the view sees
    // it.
    LstvwZRMs->installEventFilter(this);
    TbiZRM->CialoUklad->addWidget(LstvwZRMs);

    NaKlik(SpdbtnAddZRM, this, [this] { ActAddZRMExecute(); });
    NaKlik(SpeedButton39, this, [this] { SpeedButton39Click(); });
    NaKlik(spdbtnStartZRM, this, [this] { spdbtnStartZRMClick(); });
    NaKlik(spdbtnEndZRM, this, [this] { spdbtnEndZRMClick(); });
    NaKlik(SpdbtnOK, this, [this] { SpdbtnOKClick(); });
    // A click passes the entry's Id, read through IdRole, rather than the row number.
    // LstvwZRMsItemClick therefore gets the entry itself whatever filter or order produced the
    // rows.
    connect(LstvwZRMs, &QListView::clicked, this, [this](const QModelIndex& index) {
        const int id = index.data(TZRMListModel::IdRole).toInt();
        RunGuarded([this, id] { LstvwZRMsItemClick(id); });
    });
    // The position handed to pokazMenu is the one the view reports with
    // customContextMenuRequested.
    connect(LstvwZRMs, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) { pokazMenu(pos); });
}

// Builds the entry page. Delete and save sit in the top bar, while "Pobierz GPS", "Go to GPS" and
// share sit in the bottom bar; only save and delete are connected here, the rest in
// polaczZPowloka.
void TDictionaryPages::zbudujEdycje()
{
    TbiZRMEdit = new TPage(QStringLiteral("TbiZRMEdit"), QStringLiteral("Edycja Słownika"), true);
    SpdbtnZRMEditWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMEditWstecz"), QStringLiteral("Wstecz"));
    SpdbtnDeleteZRM = PrzyciskIkona(TIkona::Usun, QStringLiteral("SpdbtnDeleteZRM"), QStringLiteral("Usuń"));
    SpdbtnSaveZRM = PrzyciskIkona(TIkona::Zapisz, QStringLiteral("SpdbtnSaveZRM"), QStringLiteral("Zapisz"));
    TbiZRMEdit->GornyPasek->dodajLewy(SpdbtnZRMEditWstecz);
    TbiZRMEdit->GornyPasek->dodajPrawy(SpdbtnDeleteZRM);
    TbiZRMEdit->GornyPasek->dodajPrawy(SpdbtnSaveZRM);
    SpdbtnZRMEditWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMEditWstecz2"), QStringLiteral("Wstecz"));
    SpeedButton45 = PrzyciskOpisany(QStringLiteral("Pobierz GPS"), QStringLiteral("SpeedButton45"));
    SpeedButton49 = PrzyciskOpisany(QStringLiteral("Go to GPS"), QStringLiteral("SpeedButton49"));
    SpeedButton35 = PrzyciskIkona(TIkona::Udostepnij, QStringLiteral("SpeedButton35"), QStringLiteral("Udostępnij"));
    TbiZRMEdit->DolnyPasek->dodajLewy(SpdbtnZRMEditWstecz2);
    TbiZRMEdit->DolnyPasek->dodajSrodek(SpeedButton45);
    TbiZRMEdit->DolnyPasek->dodajSrodek(SpeedButton49);
    TbiZRMEdit->DolnyPasek->dodajPrawy(SpeedButton35);
    // One GPS button at a time; the dictionary starts as opened from the settings page.
    SpeedButton45->hide();

    // Creates nineteen fields in the order they appear on the form. Three of them, object name,
    // construction and obstacle, are multi-line at the shared fixed height; the others are
    // single-line.
    edtJniZRM = PoleDanych(QStringLiteral("edtJniZRM"));
    edtDrogaZRM = PoleDanych(QStringLiteral("edtDrogaZRM"));
    edtKmZRM = PoleDanych(QStringLiteral("edtKmZRM"));
    edtDrogaLokZRM = PoleDanych(QStringLiteral("edtDrogaLokZRM"));
    edtKmLokZRM = PoleDanych(QStringLiteral("edtKmLokZRM"));
    edtMiejscZRM = PoleDanych(QStringLiteral("edtMiejscZRM"));
    edtRodzajZRM = PoleDanych(QStringLiteral("edtRodzajZRM"));
    edtNazObiektZRM = PoleWielowierszowe(QStringLiteral("edtNazObiektZRM"), kWysokoscWielowierszowego);
    edtMostDlugZRM = PoleDanych(QStringLiteral("edtMostDlugZRM"));
    edtMostSzerZRM = PoleDanych(QStringLiteral("edtMostSzerZRM"));
    edtRokBudZRM = PoleDanych(QStringLiteral("edtRokBudZRM"));
    edtKonstrukcjaZRM = PoleWielowierszowe(QStringLiteral("edtKonstrukcjaZRM"), kWysokoscWielowierszowego);
    edtMaterialZRM = PoleDanych(QStringLiteral("edtMaterialZRM"));
    edtOtworyZRM = PoleDanych(QStringLiteral("edtOtworyZRM"));
    edtSwiatkoPozZRM = PoleDanych(QStringLiteral("edtSwiatkoPozZRM"));
    edtSwiatkoPioZRM = PoleDanych(QStringLiteral("edtSwiatkoPioZRM"));
    edtPrzeszkodaZRM = PoleWielowierszowe(QStringLiteral("edtPrzeszkodaZRM"), kWysokoscWielowierszowego);
    edtSzerGeogrZRM = PoleDanych(QStringLiteral("edtSzerGeogrZRM"));
    edtDlugGeogrZRM = PoleDanych(QStringLiteral("edtDlugGeogrZRM"));

    // The form uses a three-column grid: labels go in column 0, and the field columns 1 and 2 each
    // have stretch 1, so they split the spare width equally.
    auto* column = new QWidget;
    QGridLayout* g = SiatkaFormularza(column);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    int row = 0;
    // wiersz adds one labelled row at `row` and moves `row` on by one. With a second widget the
    // two sit side by side in columns 1 and 2, as with road and kilometre; a single widget spans
    // both columns. It captures `row` and `g` by reference, so the call order is the display
    // order.
    auto wiersz = [&](const QString& label, QWidget* a, QWidget* b = nullptr) {
        g->addWidget(new QLabel(label), row, 0);
        if (b) {
            g->addWidget(a, row, 1);
            g->addWidget(b, row, 2);
        } else {
            g->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    wiersz(QStringLiteral("JNI"), edtJniZRM);
    wiersz(QStringLiteral("Droga"), edtDrogaZRM, edtKmZRM);
    wiersz(QStringLiteral("Droga lok."), edtDrogaLokZRM, edtKmLokZRM);
    wiersz(QStringLiteral("Miejscowość"), edtMiejscZRM);
    wiersz(QStringLiteral("Rodzaj"), edtRodzajZRM);
    wiersz(QStringLiteral("Nazwa ob."), edtNazObiektZRM);
    wiersz(QStringLiteral("Długość mostu"), edtMostDlugZRM);
    wiersz(QStringLiteral("Szerokość mostu"), edtMostSzerZRM);
    wiersz(QStringLiteral("Rok budowy"), edtRokBudZRM);
    wiersz(QStringLiteral("Konstrukcja"), edtKonstrukcjaZRM);
    wiersz(QStringLiteral("Materiał"), edtMaterialZRM);
    wiersz(QStringLiteral("Otwory"), edtOtworyZRM);
    wiersz(QStringLiteral("Światło poziomo"), edtSwiatkoPozZRM);
    wiersz(QStringLiteral("Światło pionowo"), edtSwiatkoPioZRM);
    wiersz(QStringLiteral("Przeszkoda"), edtPrzeszkodaZRM);
    wiersz(QStringLiteral("Szerokość geogr."), edtSzerGeogrZRM);
    wiersz(QStringLiteral("Długość geogr."), edtDlugGeogrZRM);
    // After the seventeen wiersz calls `row` is 17, so the stretch goes to the empty row just
    // below the last field and keeps the fields packed at the top.
    g->setRowStretch(row, 1);

    // The whole grid column goes into the entry page through PrzewijanaKolumna.
    PrzewijanaKolumna(TbiZRMEdit, column);

    NaKlik(SpdbtnSaveZRM, this, [this] { ActSaveZRMExecute(); });
    NaKlik(SpdbtnDeleteZRM, this, [this] { ActDeleteZRMExecute(); });
}

// Builds the filter page as eight single-line fields in a form layout. The filtr lambda creates
// each field with its object name, adds it as a labelled row and returns it for the member
// pointer; "Zerowanie filtra" is connected to SpeedButton48Click.
void TDictionaryPages::zbudujFiltr()
{
    TbiZRMFiltr = new TPage(QStringLiteral("TbiZRMFiltr"), QStringLiteral("Ustawienie Filtra Słownika"), true);
    SpdbtnZRMFiltrWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMFiltrWstecz"), QStringLiteral("Wstecz"));
    TbiZRMFiltr->GornyPasek->dodajLewy(SpdbtnZRMFiltrWstecz);
    SpdbtnZRMFiltrWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnZRMFiltrWstecz2"), QStringLiteral("Wstecz"));
    SpeedButton48 = PrzyciskOpisany(QStringLiteral("Zerowanie filtra"), QStringLiteral("SpeedButton48"));
    TbiZRMFiltr->DolnyPasek->dodajLewy(SpdbtnZRMFiltrWstecz2);
    TbiZRMFiltr->DolnyPasek->dodajPrawy(SpeedButton48);

    auto* form = new QFormLayout;
    // Only the form gets an 8-pixel margin on every side; the page's own layout is left unchanged.
    form->setContentsMargins(8, 8, 8, 8);
    auto filtr = [form](const QString& label, const QString& name) {
        QLineEdit* e = PoleDanych(name);
        form->addRow(label, e);
        return e;
    };
    edtSlownikFiltrMiejsc = filtr(QStringLiteral("Miejscowość"), QStringLiteral("edtSlownikFiltrMiejsc"));
    edtSlownikFiltrDroga = filtr(QStringLiteral("Droga"), QStringLiteral("edtSlownikFiltrDroga"));
    edtSlownikFiltrKm = filtr(QStringLiteral("Km"), QStringLiteral("edtSlownikFiltrKm"));
    edtSlownikFiltrRodzaj = filtr(QStringLiteral("Rodzaj"), QStringLiteral("edtSlownikFiltrRodzaj"));
    edtSlownikFiltrJni = filtr(QStringLiteral("JNI"), QStringLiteral("edtSlownikFiltrJni"));
    edtSlownikFiltrDrogaLok = filtr(QStringLiteral("Droga lokalna"), QStringLiteral("edtSlownikFiltrDrogaLok"));
    edtSlownikFiltrKmLok = filtr(QStringLiteral("Km lokalny"), QStringLiteral("edtSlownikFiltrKmLok"));
    edtSlownikFiltrNazObiekt = filtr(QStringLiteral("Nazwa obiektu"), QStringLiteral("edtSlownikFiltrNazObiekt"));
    // The stretch after the form takes the spare height, so the eight rows stay at the top of the
    // page.
    TbiZRMFiltr->CialoUklad->addLayout(form);
    TbiZRMFiltr->CialoUklad->addStretch(1);

    NaKlik(SpeedButton48, this, [this] { SpeedButton48Click(); });
}

