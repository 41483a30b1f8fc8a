// The permission pages: list (TbiUpra) and record (TbiUpraEdit). What the signed-in user may do
// here follows the role of his own record: "A" author, "N" chief, anyone else no access.
#pragma once

#include "Records.h"

#include <QObject>
#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QToolButton;
class TPage;
class TShell;
class TUpraListModel;

class TPermissionPages final : public QObject {
    Q_OBJECT
public:
    TPermissionPages(TShell& shell, QObject* parent);
    // Leaving the record: asks "Zapisać zmiany?" when it holds unsaved changes.
    void PrzedWyjsciem(const std::function<void()>& dalej);

    void Button22Click();  // "Uprawnienia" of the settings page
    void WypelnijListeUpra();
    void SpeedButton40Click();  // refresh
    // Reads the record off the window's thread, then shows it in the editor.
    void LstvwUprasItemClick(int id);
    void ActAddUpraExecute();
    void ActSaveUpraExecute();
    void ActDeleteUpraExecute();
    // The delete gesture on the record `id`; `przywroc` puts its row back when nothing is deleted.
    void LstvwUprasDeleteItem(int id, const std::function<void()>& przywroc = {});
    // Takes the row out of the view, then runs the delete gesture for its record.
    void UsunWierszGestem(int row);

    TUpra CzytajRekord() const;
    void WypelnijRekord(const TUpra& record);

    TPage* TbiUpra;
    TPage* TbiUpraEdit;

    QToolButton* SpdbtnUpraWstecz;
    QToolButton* SpdbtnAddUpra;     // ActAddUpra, disabled until the author unlocks it
    QToolButton* SpeedButton40;     // refresh
    QToolButton* SpdbtnUpraWstecz2;
    QListView* LstvwUpras;
    TUpraListModel* Model;

    QToolButton* SpdbtnUpraEditWstecz;
    QToolButton* SpdbtnDeleteUpra;  // ActDeleteUpra, disabled until the author unlocks it
    QToolButton* SpdbtnSaveUpra;    // ActSaveUpra
    QToolButton* SpdbtnUpraEditWstecz2;

    QLabel* LblUpraId;
    QLineEdit* edtUpraId;           // hidden, never filled
    QLineEdit* edtUpraImie;
    QLineEdit* edtUpraNazw;
    QLineEdit* edtUpraHaslo;
    QLineEdit* edtUpraBlokada;      // typing turned to capitals
    QLineEdit* edtUpraileWejsc;     // hidden, carries the entry count
    QLineEdit* edtUpraKiedy;
    QLineEdit* edtUpraCzas;
    QLineEdit* edtUpraKto;          // read-only until the author unlocks it; capitals
    QPlainTextEdit* edtUpraKomunikat;
    QLineEdit* edtUpraLimit;        // read-only until the author unlocks it
    QLineEdit* edtUpraTyp;          // read-only until the author unlocks it

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zbudujListe();
    void zbudujEdycje();
    void pokazMenu(const QPoint& pos);
    void pytanieUsun(const std::function<void()>& naNie);
    void usunUpra();
    void zapiszRekord(bool nadpisz);
    void pytanieOKonflikt(int id, const QDateTime& kiedy);

    TShell& FShell;
    TUpraList FUpras;         // FUpras: the records of the last fill
    TUpra FWczytany;          // the record as the editor got it, to tell unsaved changes
    TRecordVersion FWersja;   // the service's version of that record
};
