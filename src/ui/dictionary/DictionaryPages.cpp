/*
 * Runs the dictionary list page and its entry editor. Every list fill goes through wpisy and
 * WypelnijWidok: the data layer fills the shared TZRMList, an optional predicate picks row
 * positions, and the model shows those positions. kazdePoleWpisu pairs each editor field with its
 * TZRM member and its sharing member, so reading, filling and sharing the editor stay in step. The
 * dictionary mode in FShell.Stan ('1' or '2') decides which buttons show, where the jump leads,
 * and whether a save refills the list. FWczytany holds the editor as last loaded or saved, so
 * PrzedWyjsciem can tell whether anything has changed.
 */
#include "DictionaryPages.h"

#include "ShareText.h"

#include "CardSession.h"
#include "Dialogs.h"
#include "FormRows.h"
#include "Geo.h"
#include "Handlers.h"
#include "Page.h"
#include "Questions.h"
#include "Shell.h"
#include "ZRMListModel.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
// Plain widget text with memo line breaks left as LF; sharing uses this, while saving uses
// doZapisu.
QString tekst(const QLineEdit* e) { return e->text(); }
QString tekst(const QPlainTextEdit* e) { return e->toPlainText(); }

// Multi-line fields keep their line breaks as CR LF, like every stored memo.
QString doZapisu(const QLineEdit* e) { return e->text(); }
QString doZapisu(const QPlainTextEdit* e)
{
    QString t = e->toPlainText();
    // Example: "a\nb" is stored as "a\r\nb".
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
void doEdycji(QLineEdit* e, const QString& stored) { e->setText(stored); }
void doEdycji(QPlainTextEdit* e, const QString& stored)
{
    QString t = stored;
    // The reverse of doZapisu, so for text stored with CR LF a load followed by a read gives back
    // the stored text.
    e->setPlainText(t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

const QString kPytanieUsun = QStringLiteral("Czy napewno chcesz usunąć wybraną pozycję ze Słownika ZRM ?");

}  // namespace

// Calls f once per field with the widget, the TZRM member pointer and the sharing member pointer.
// A field missing here is never saved, loaded, compared for changes or shared.
template <typename F>
void TDictionaryPages::kazdePoleWpisu(F&& f) const
{
    using Udostepnianie::TZRMDoUdostepnienia;
    f(edtJniZRM, &TZRM::Jni, &TZRMDoUdostepnienia::Jni);
    f(edtDrogaZRM, &TZRM::Droga, &TZRMDoUdostepnienia::Droga);
    f(edtKmZRM, &TZRM::Km, &TZRMDoUdostepnienia::Km);
    f(edtDrogaLokZRM, &TZRM::DrogaLok, &TZRMDoUdostepnienia::DrogaLok);
    f(edtKmLokZRM, &TZRM::KmLok, &TZRMDoUdostepnienia::KmLok);
    f(edtMiejscZRM, &TZRM::Miejsc, &TZRMDoUdostepnienia::Miejsc);
    f(edtRodzajZRM, &TZRM::Rodzaj, &TZRMDoUdostepnienia::Rodzaj);
    f(edtNazObiektZRM, &TZRM::NazObiekt, &TZRMDoUdostepnienia::NazObiekt);
    f(edtMostDlugZRM, &TZRM::MostDlug, &TZRMDoUdostepnienia::MostDlug);
    f(edtMostSzerZRM, &TZRM::MostSzer, &TZRMDoUdostepnienia::MostSzer);
    f(edtRokBudZRM, &TZRM::RokBud, &TZRMDoUdostepnienia::RokBud);
    f(edtKonstrukcjaZRM, &TZRM::Konstrukcja, &TZRMDoUdostepnienia::Konstrukcja);
    f(edtMaterialZRM, &TZRM::Material, &TZRMDoUdostepnienia::Material);
    f(edtOtworyZRM, &TZRM::Otwory, &TZRMDoUdostepnienia::Otwory);
    f(edtSwiatkoPozZRM, &TZRM::SwiatloPoz, &TZRMDoUdostepnienia::SwiatloPoz);
    f(edtSwiatkoPioZRM, &TZRM::SwiatloPio, &TZRMDoUdostepnienia::SwiatloPio);
    f(edtPrzeszkodaZRM, &TZRM::Przeszkoda, &TZRMDoUdostepnienia::Przeszkoda);
    f(edtSzerGeogrZRM, &TZRM::SzerGeogr, &TZRMDoUdostepnienia::SzerGeogr);
    f(edtDlugGeogrZRM, &TZRM::DlugGeogr, &TZRMDoUdostepnienia::DlugGeogr);
}

TZRMList& TDictionaryPages::wpisy()
{
    // The window makes its lists at start; a window that never started (offline) gets one here.
    // The view lets go of the records it shares with the list, so the read refills the list's
    // own memory instead of new memory of the dictionary's size.
    Model->ustaw({}, {});
    return FZRMs;
}

void TDictionaryPages::Button20Click()
{
    // Mode '1' hides the OK button that copies an entry into a card.
    FShell.Stan.TrybSlownika = QLatin1Char('1');
    SpdbtnOK->hide();
    FShell.Nawigacja().Przejdz(TStrona::TbiZRM);
    WypelnijListeZRM();
}

void TDictionaryPages::Button1Click()
{
    FShell.Stan.TrybSlownika = QLatin1Char('2');
    // Mode '2' shows OK only while the card has no JNI, the same condition SpdbtnOKClick checks.
    SpdbtnOK->setVisible(FShell.Sesja().Karta().Jni.isEmpty());
    FShell.Nawigacja().Przejdz(TStrona::TbiZRM);
    WypelnijListeZRMJni();
}

void TDictionaryPages::WypelnijListeZRM()
{
    TZRMList& lista = wpisy();
    FShell.Dane().ZRMList(&lista);
    WypelnijWidok(lista, {});
}

void TDictionaryPages::WypelnijListeZRMFiltr()
{
    TZRMList& lista = wpisy();
    FShell.Dane().ZRMList(&lista);
    const TFiltrZRMGotowy filtr(Filtr());
    // The ready filter is built once and reused for every entry the predicate tests.
    WypelnijWidok(lista, [&filtr](const TZRM& z) { return filtr.przechodzi(z); });
}

void TDictionaryPages::WypelnijListeZRMJni()
{
    TZRMList& lista = wpisy();
    // A card's JNI picks its entries by a query; only a card without one lists everything.
    const QString jni = FShell.Sesja().Karta().Jni;
    if (AktywnyTekstFiltra(jni))
        FShell.Dane().ZRMListJni(jni, &lista);
    else
        FShell.Dane().ZRMList(&lista);
    WypelnijWidok(lista, {});
}

void TDictionaryPages::WypelnijWidok(const TZRMList& lista, const std::function<bool(const TZRM&)>& przechodzi)
{
    // Positions are indexes into `lista`, not ids, and an empty predicate keeps every index. For 5
    // entries where only entries 1 and 3 pass, pozycje is {1, 3} and LiczbaZRM is 2.
    QVector<int> pozycje;
    pozycje.reserve(lista.size());
    for (int i = 0; i < lista.size(); ++i)
        if (!przechodzi || przechodzi(lista[i]))
            pozycje.append(i);
    FShell.Stan.LiczbaZRM = pozycje.size();
    Model->ustaw(lista, std::move(pozycje));
}

TFiltrZRM TDictionaryPages::Filtr() const
{
    TFiltrZRM f;
    f.Miejsc = edtSlownikFiltrMiejsc->text();
    f.Droga = edtSlownikFiltrDroga->text();
    f.Km = edtSlownikFiltrKm->text();
    f.Rodzaj = edtSlownikFiltrRodzaj->text();
    f.Jni = edtSlownikFiltrJni->text();
    f.DrogaLok = edtSlownikFiltrDrogaLok->text();
    f.KmLok = edtSlownikFiltrKmLok->text();
    f.NazObiekt = edtSlownikFiltrNazObiekt->text();
    return f;
}

void TDictionaryPages::SpeedButton39Click()
{
    // An empty filter takes the plain fill, which tests no predicate.
    if (Filtr().pusty())
        WypelnijListeZRM();
    else
        WypelnijListeZRMFiltr();
}

void TDictionaryPages::SpeedButton48Click()
{
    for (QLineEdit* e : {edtSlownikFiltrMiejsc, edtSlownikFiltrDroga, edtSlownikFiltrKm, edtSlownikFiltrRodzaj,
                         edtSlownikFiltrJni, edtSlownikFiltrDrogaLok, edtSlownikFiltrKmLok, edtSlownikFiltrNazObiekt})
        e->clear();
}

void TDictionaryPages::spdbtnStartZRMClick()
{
    LstvwZRMs->scrollTo(Model->index(0, 0));
    LstvwZRMs->setFocus();
}

void TDictionaryPages::spdbtnEndZRMClick()
{
    LstvwZRMs->scrollTo(Model->index(Model->rowCount() - 1, 0));
    LstvwZRMs->setFocus();
}

TZRM TDictionaryPages::CzytajWpis() const
{
    TZRM z;
    // Each member pointer receives the stored form of its field, with memo breaks as CR LF.
    kazdePoleWpisu([&z](const auto* pole, auto wpis, auto) { z.*wpis = doZapisu(pole); });
    return z;
}

void TDictionaryPages::WypelnijWpis(const TZRM& z)
{
    kazdePoleWpisu([&z](auto* pole, auto wpis, auto) { doEdycji(pole, z.*wpis); });
}

void TDictionaryPages::LstvwZRMsItemClick(int id)
{
    // The coordinate-taking button SpeedButton45 shows only when the dictionary was opened in mode
    // '2'; SpeedButton49 shows otherwise.
    const bool zKarty = FShell.Stan.TrybSlownika == QLatin1Char('2');
    SpeedButton45->setVisible(zKarty);
    SpeedButton49->setVisible(!zKarty);
    FShell.Stan.FCurrentIdZRM = id;
    TZRM z;
    FShell.Dane().ZRMRead(id, z);  // an entry that is gone gives empty fields
    WypelnijWpis(z);
    // Taken from the editor after filling rather than from z, so PrzedWyjsciem compares two texts
    // that went through the same conversions.
    FWczytany = CzytajWpis();
    FShell.Nawigacja().Przejdz(TStrona::TbiZRMEdit);
}

void TDictionaryPages::ActAddZRMExecute()
{
    // -1 marks a new entry, which ActSaveZRMExecute then creates rather than updates.
    FShell.Stan.FCurrentIdZRM = -1;
    WypelnijWpis(TZRM());
    FWczytany = CzytajWpis();
    FShell.Nawigacja().Przejdz(TStrona::TbiZRMEdit);
}

void TDictionaryPages::ActSaveZRMExecute()
{
    TZRM z = CzytajWpis();
    const int id = FShell.Stan.FCurrentIdZRM;
    bool zapisany;
    if (id < 0) {
        // ZRMCreate's result of -1 counts as failure.
        zapisany = FShell.Dane().ZRMCreate(z) != -1;
    } else {
        z.Id = id;
        zapisany = FShell.Dane().ZRMUpdate(z);
    }
    if (!zapisany) {
        // The typed values stay in the editor, so the user can try again.
        Dialogs().ShowMessage(QStringLiteral("Pozycja NIE została zapisana w Słowniku ZRM: baza słownika nie przyjęła "
                                             "zapisu.\r\n\r\nDane pozostają w edytorze, spróbuj zapisać je ponownie."));
        return;
    }
    // Re-read after saving, so leaving at once finds no unsaved changes.
    FWczytany = CzytajWpis();
    if (FShell.Stan.TrybSlownika == QLatin1Char('1'))
        WypelnijListeZRM();
    // A new entry is selected as the last row, and an updated one is looked up by id.
    // ZaznaczWiersz ignores a row that does not exist.
    ZaznaczWiersz(id < 0 ? Model->rowCount() - 1 : Model->wierszWpisu(id));
    FShell.Nawigacja().Przejdz(TStrona::TbiZRM);
}

void TDictionaryPages::ZaznaczWiersz(int row)
{
    const QModelIndex index = Model->index(row, 0);
    // Skips rows of -1 or past the end, which give an invalid index.
    if (!index.isValid())
        return;
    LstvwZRMs->setCurrentIndex(index);
    LstvwZRMs->scrollTo(index);
}

void TDictionaryPages::ActDeleteZRMExecute() { DeleteZRMPytanie({}); }

// naNie runs on any answer but Yes, which lets a gesture deletion put its row back.
void TDictionaryPages::DeleteZRMPytanie(const std::function<void()>& naNie)
{
    Dialogs().MessageDialog(kPytanieUsun, TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
                            TMsgDlgBtn::Yes, [this, naNie](TModalResult r) {
                                if (r == TModalResult::Yes)
                                    RunGuarded([this] { UsunZRM(); });
                                else if (naNie)
                                    naNie();
                            });
}

void TDictionaryPages::UsunZRM()
{
    const int id = FShell.Stan.FCurrentIdZRM;
    // Only a positive id is deleted. A new entry (-1) just returns to the list.
    if (id > 0) {
        const bool usuniety = FShell.Dane().ZRMDelete(id);
        // The fill shows what the dictionary really holds, so a row that was not deleted is back.
        WypelnijListeZRM();
        if (!usuniety)
            Dialogs().ShowMessage(
                QStringLiteral("Pozycja NIE została usunięta ze Słownika ZRM: baza słownika nie przyjęła zmiany."));
    }
    // This can be reached from the list or from the editor, so the page switches only when the
    // list is not already shown.
    if (!FShell.Nawigacja().JestAktywna(TStrona::TbiZRM))
        FShell.Nawigacja().Przejdz(TStrona::TbiZRM);
}

void TDictionaryPages::LstvwZRMsDeleteItem(int id, const std::function<void()>& przywroc)
{
    FShell.Stan.FCurrentIdZRM = id;
    DeleteZRMPytanie(przywroc);
}

void TDictionaryPages::UsunWierszGestem(int row)
{
    // Out-of-range rows, such as -1 when nothing is under the gesture, are ignored.
    if (row < 0 || row >= Model->rowCount())
        return;
    const int id = Model->idWiersza(row);
    // The row leaves the view before the question is asked. usunWiersz returns its position in the
    // list, and the No answer uses it to re-insert the row where it was.
    const int pozycja = Model->usunWiersz(row);
    LstvwZRMsDeleteItem(id, [this, row, pozycja] {
        Model->wstawWiersz(row, pozycja);
        ZaznaczWiersz(row);
    });
}

void TDictionaryPages::SpdbtnOKClick()
{
    // Copies only into a card without a JNI and only while a list row is selected. The values come
    // from the editor fields.
    if (!FShell.Sesja().Karta().Jni.isEmpty() || !LstvwZRMs->selectionModel()->hasSelection())
        return;
    TMostKarty m;
    m.Jni = edtJniZRM->text();
    m.Droga = edtDrogaZRM->text();
    m.Km = edtKmZRM->text();
    m.DrogaLok = edtDrogaLokZRM->text();
    m.KmLok = edtKmLokZRM->text();
    m.Miejsc = edtMiejscZRM->text();
    m.Rodzaj = edtRodzajZRM->text();
    TSesjaKarty& sesja = FShell.Sesja();
    sesja.UstawMost(m);
    // A card without coordinates takes the bridge's; coordinates it has are never overwritten.
    const TToDo& karta = sesja.Karta();
    if (BrakWspolrzednych(karta.Szerok, karta.Dlug)) {
        // Text that is not a position gives nothing here, and the card keeps its empty
        // coordinates.
        if (const auto most = PozycjaZTekstow(edtSzerGeogrZRM->text(), edtDlugGeogrZRM->text()))
            sesja.UstawWspolrzedne(TekstWspolrzednej(most->Szerokosc), TekstWspolrzednej(most->Dlugosc));
    }
    FShell.Nawigacja().Przejdz(TStrona::TbiEdit);
}

void TDictionaryPages::pokazMenu(const QPoint& pos)
{
    // Both the context menu and the delete key lead to UsunWierszGestem for the chosen row.
    MenuUsuwaniaWiersza(LstvwZRMs, pos, [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); });
}

bool TDictionaryPages::eventFilter(QObject* watched, QEvent* event)
{
    if (KlawiszUsuwaniaWiersza(LstvwZRMs, watched, event,
                               [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); }))
        return true;
    // Events the delete-key check does not take pass on unchanged.
    return QObject::eventFilter(watched, event);
}

Udostepnianie::TZRMDoUdostepnienia TDictionaryPages::TekstyEdycji() const
{
    Udostepnianie::TZRMDoUdostepnienia z;
    // Uses tekst, so shared memo fields keep LF line breaks, unlike stored ones.
    kazdePoleWpisu([&z](const auto* pole, auto, auto udostepniany) { z.*udostepniany = tekst(pole); });
    return z;
}

void TDictionaryPages::UstawWspolrzedneEdycji(const QString& szerokosc, const QString& dlugosc)
{
    edtSzerGeogrZRM->setText(szerokosc);
    edtDlugGeogrZRM->setText(dlugosc);
}

void TDictionaryPages::ActSkokSlownikExecute()
{
    // Acts only while the list page is shown. Mode '1' leads to TbiTech, mode '2' to the card
    // editor, and any other mode stays put.
    if (!FShell.Nawigacja().JestAktywna(TStrona::TbiZRM))
        return;
    if (FShell.Stan.TrybSlownika == QLatin1Char('1'))
        FShell.Nawigacja().Przejdz(TStrona::TbiTech);
    else if (FShell.Stan.TrybSlownika == QLatin1Char('2'))
        FShell.Nawigacja().Przejdz(TStrona::TbiEdit);
}

void TDictionaryPages::SpeedButton45Click()
{
    // "Pobierz GPS": the open card's coordinates. A card without a position (empty, no number,
    // or a "0", which is what a card saved without one holds) leaves the typed ones as they
    // are, and the user is told why nothing came.
    const TToDo& karta = FShell.Sesja().Karta();
    if (!PozycjaZTekstow(karta.Szerok, karta.Dlug) || karta.Szerok.trimmed() == QLatin1String("0") ||
        karta.Dlug.trimmed() == QLatin1String("0")) {
        Dialogs().ShowMessage(QStringLiteral("Brak pozycji: karta nie ma współrzędnych, więc współrzędne obiektu nie "
                                             "zostały zmienione."));
        return;
    }
    // The card's own texts are copied as they are, not reformatted.
    UstawWspolrzedneEdycji(karta.Szerok, karta.Dlug);
}

void TDictionaryPages::PrzedWyjsciem(const std::function<void()>& dalej)
{
    // Compares the current editor with FWczytany, and with no change the caller's next step runs
    // at once.
    if (CzytajWpis() == FWczytany) {
        dalej();
        return;
    }
    // Tak: a stored entry goes back to the list by itself.
    PytajOZapisZmian(this, [this] { ActSaveZRMExecute(); }, dalej);
}
