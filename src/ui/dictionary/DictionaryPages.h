// The dictionary pages: list (TbiZRM), entry (TbiZRMEdit) and filter (TbiZRMFiltr). Opened from
// the settings page for upkeep or from the card editor to fill a card's bridge fields.
#pragma once

#include "Records.h"
#include "ZRMFilter.h"

#include <QObject>
#include <functional>

namespace Udostepnianie {
struct TZRMDoUdostepnienia;
}

class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QToolButton;
class TPage;
class TShell;
class TZRMListModel;

class TDictionaryPages final : public QObject {
    Q_OBJECT
public:
    TDictionaryPages(TShell& shell, QObject* parent);
    // Back from the list: to the settings page or the card editor, where it was opened from.
    void ActSkokSlownikExecute();
    // "Pobierz GPS": the open card's coordinates into the entry.
    void SpeedButton45Click();
    // Leaving the entry: asks "Zapisać zmiany?" when it holds unsaved changes.
    void PrzedWyjsciem(const std::function<void()>& dalej);

    // Entry points.
    void Button20Click();  // "Słownik" of the settings page: upkeep
    void Button1Click();   // "Słownik" of the card editor: pick for the card

    // Fills: every entry, the entries passing the filter page, the entries for the card's JNI.
    void WypelnijListeZRM();
    void WypelnijListeZRMFiltr();
    void WypelnijListeZRMJni();
    // The view part of a fill: rows for the records of `wpisy` that `przechodzi` lets through.
    void WypelnijWidok(const TZRMList& wpisy, const std::function<bool(const TZRM&)>& przechodzi);

    void SpeedButton39Click();   // refresh: filtered when a filter field is active
    void SpeedButton48Click();   // "Zerowanie filtra"
    void spdbtnStartZRMClick();  // "Start"
    void spdbtnEndZRMClick();    // "End"
    void LstvwZRMsItemClick(int id);
    void ActAddZRMExecute();
    void ActSaveZRMExecute();
    void ActDeleteZRMExecute();
    // The delete gesture on the entry `id`; `przywroc` puts its row back when nothing is deleted.
    void LstvwZRMsDeleteItem(int id, const std::function<void()>& przywroc = {});
    // Takes the row out of the view, then runs the delete gesture for its entry.
    void UsunWierszGestem(int row);
    void SpdbtnOKClick();        // "Ok": the entry into the card

    TFiltrZRM Filtr() const;
    TZRM CzytajWpis() const;
    // The editor's texts as typed (not cut to the entry's widths), for sharing and the map.
    Udostepnianie::TZRMDoUdostepnienia TekstyEdycji() const;
    // "Pobierz GPS": the card's coordinates into the editor's two coordinate fields.
    void UstawWspolrzedneEdycji(const QString& szerokosc, const QString& dlugosc);
    void WypelnijWpis(const TZRM& wpis);
    // Selects a row and scrolls to it.
    void ZaznaczWiersz(int row);

    TPage* TbiZRM;
    TPage* TbiZRMEdit;
    TPage* TbiZRMFiltr;

    QToolButton* SpdbtnZRMWstecz;   // ActSkokSlownik
    QToolButton* SpdbtnAddZRM;      // ActAddZRM
    QToolButton* SpeedButton39;     // refresh
    QToolButton* spdbtnStartZRM;    // "Start"
    QToolButton* SpdbtnZRMWstecz2;  // ActSkokSlownik
    QToolButton* spdbtnEndZRM;      // "End"
    QToolButton* SpdbtnFiltrZRM;    // "Filtr"
    QToolButton* SpdbtnOK;          // "Ok"
    QListView* LstvwZRMs;
    TZRMListModel* Model;

    QToolButton* SpdbtnZRMEditWstecz;
    QToolButton* SpdbtnDeleteZRM;   // ActDeleteZRM
    QToolButton* SpdbtnSaveZRM;     // ActSaveZRM
    QToolButton* SpdbtnZRMEditWstecz2;
    QToolButton* SpeedButton45;     // "Pobierz GPS"
    QToolButton* SpeedButton49;     // "Go to GPS"
    QToolButton* SpeedButton35;     // share

    QLineEdit* edtJniZRM;
    QLineEdit* edtDrogaZRM;
    QLineEdit* edtKmZRM;
    QLineEdit* edtDrogaLokZRM;
    QLineEdit* edtKmLokZRM;
    QLineEdit* edtMiejscZRM;
    QLineEdit* edtRodzajZRM;
    QPlainTextEdit* edtNazObiektZRM;
    QLineEdit* edtMostDlugZRM;
    QLineEdit* edtMostSzerZRM;
    QLineEdit* edtRokBudZRM;
    QPlainTextEdit* edtKonstrukcjaZRM;
    QLineEdit* edtMaterialZRM;
    QLineEdit* edtOtworyZRM;
    QLineEdit* edtSwiatkoPozZRM;
    QLineEdit* edtSwiatkoPioZRM;
    QPlainTextEdit* edtPrzeszkodaZRM;
    QLineEdit* edtSzerGeogrZRM;
    QLineEdit* edtDlugGeogrZRM;

    QToolButton* SpdbtnZRMFiltrWstecz;
    QToolButton* SpdbtnZRMFiltrWstecz2;
    QToolButton* SpeedButton48;     // "Zerowanie filtra"
    QLineEdit* edtSlownikFiltrMiejsc;
    QLineEdit* edtSlownikFiltrDroga;
    QLineEdit* edtSlownikFiltrKm;
    QLineEdit* edtSlownikFiltrRodzaj;
    QLineEdit* edtSlownikFiltrJni;
    QLineEdit* edtSlownikFiltrDrogaLok;
    QLineEdit* edtSlownikFiltrKmLok;
    QLineEdit* edtSlownikFiltrNazObiekt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zbudujListe();
    void zbudujEdycje();
    void zbudujFiltr();
    void pokazMenu(const QPoint& pos);
    // The question before a delete; on Yes UsunZRM, otherwise `naNie`.
    void DeleteZRMPytanie(const std::function<void()>& naNie);
    void UsunZRM();
    TZRMList& wpisy();
    // Calls f(field, TZRM member, shared-text member) for every field of the edit page.
    template <typename F>
    void kazdePoleWpisu(F&& f) const;

    void polaczZPowloka();

    TShell& FShell;
    TZRMList FZRMs;  // FZRMs: the entries of the last fill
    TZRM FWczytany;  // the entry as the editor got it, to tell unsaved changes
};
