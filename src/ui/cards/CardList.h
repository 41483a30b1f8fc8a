// The card list page (TbiList) and its filter page (TbiFiltr).
#pragma once

#include "CardFilter.h"
#include "LocalCopy.h"
#include "Records.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QToolButton;
class TCardListDelegate;
class TCardListModel;
class TPage;
class TShell;

// The outbox as the list shows it: each card's state and the number of items waiting.
struct TStanyWysylki {
    QHash<int, TStanKarty> Karty;
    int Pozycje = 0;
};

class TCardList final : public QObject {
    Q_OBJECT
public:
    // Builds the list page; the filter page comes with ZbudujFiltr.
    TCardList(TShell& shell, QObject* parent);
    void ZbudujFiltr();
    // No connection: the buttons that need the service stay off for the whole run.
    void Odlacz();

    // Fills the list with every card of the table. The table is read off the window's thread;
    // the rows change when it has been read (a failed read keeps what was shown).
    void WypelnijListeKart();
    // Fills the list with the cards that pass the filter page's six fields.
    void WypelnijListeKartFiltr();
    // The view part of a fill: rows for `cards` (only those passing `filtr` when given).
    void WypelnijWidok(const TToDoList& cards, const TFiltrKart* filtr);

    void SpeedButton1Click();       // refresh
    void SpdbtnZerowanieClick();    // "Zerowanie filtra"
    void SpdbtnStartEndClick();     // "End" / "Start"
    // Opens the card through the card session (the editor shows it when it has been read).
    void LstvwToDosItemClick(int id);
    // The delete gesture: the row has already left the view when this runs; `przywroc` puts it
    // back when nothing is deleted.
    void LstvwToDosDeleteItem(int id, const std::function<void()>& przywroc = {});
    // Removes the row from the view, then runs the delete gesture's handler for its card.
    void UsunWierszGestem(int row);

    TFiltrKart Filtr() const;
    // Selects a row and scrolls to it.
    void ZaznaczWiersz(int row);
    // Row of the card with this Id in the list now shown, -1 when absent.
    int WierszKarty(int id) const;
    // The cards the list shows now (after the filter), in the shown order.
    TToDoList PokazaneKarty() const;
    // The device's live position, as the location area writes it.
    void UstawPozycjeNaZywo(const QString& text);
    // The cards as last read.
    const TToDoList& Karty() const { return FToDos; }
    // The marks and the outbox button from the device's copy (read off the window's thread);
    // nothing without a copy.
    void OdczytajStanyWysylki();
    void PokazStanyWysylki(const TStanyWysylki& stany);
    // The window works without the service (TrybPracy).
    void PokazTrybPracy(bool bezSieci);

    TPage* TbiList;
    TPage* TbiFiltr = nullptr;

    QToolButton* SpdbtnAdd;       // fires ActAdd
    QToolButton* SpeedButton1;    // refresh
    QToolButton* SpdbtnStartEnd;  // "End" / "Start"
    QToolButton* SpdbtnInfo;      // fires ActInfo
    QToolButton* SpdbtnTech;      // settings
    QToolButton* SpdbtnGoToFoto;  // "Go to Foto"
    QLabel* LblGPSMy;             // the device's current position
    QToolButton* SpdbtnFiltr;     // "Filtr"
    QListView* LstvwToDos;
    TCardListModel* Model;
    QWidget* PasekWysylki;        // over the list, only where the device keeps a copy
    QLabel* LblBezSieci;          // "Praca bez połączenia"
    QToolButton* SpdbtnWysylka;   // the count waiting; fires Wysylka

    QToolButton* SpdbtnFiltrWstecz;
    QToolButton* SpdbtnFiltrWstecz2;
    QToolButton* SpdbtnZerowanie;
    QLineEdit* EdtFiltrDroga;
    QLineEdit* EdtFiltrKm;
    QLineEdit* EdtFiltrRodzaj;
    QLineEdit* EdtFiltrJni;
    QLineEdit* EdtFiltrInicjaly;
    QLineEdit* EdtFiltrMiejsc;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells once per count how many entities of the table are not cards the list can show.
    void ZglosNieczytelne(int n);
    int FZgloszoneNieczytelne = 0;
    void zbudujListe();
    void zbudujPasekWysylki();
    void pokazMenu(const QPoint& pos);
    void wypelnij(bool filtrowana);

    TShell& FShell;
    TCardListDelegate* FDelegate;
    TToDoList FToDos;            // FToDos: the cards of the last read
    bool FOdswiezenieZlecone = false;
    bool FOdswiezenieZFiltrem = false;
    int FZaznaczPoOdswiezeniu = 0;  // card to select after the next fill (-1 the last row)
    std::optional<QHash<int, TStanKarty>> FStany;  // the cards' states as last read (none without a copy)
    bool FStanyZlecone = false;
};
