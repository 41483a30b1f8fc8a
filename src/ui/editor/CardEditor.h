// The card editor: the data page (TbiEdit) and the description page (TbiMemo), with the
// actions that add, store and delete cards and the new-card notice.
#pragma once

#include "Records.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TPage;
class TShell;
class TSesjaKarty;
enum class TTrybZapisu;

class TCardEditor final : public QObject {
    Q_OBJECT
public:
    TCardEditor(TShell& shell, QObject* parent);

    void ActAdd();
    // Stores the card (off the window's thread); the list follows when the service has it.
    void ActSave();
    // The silent save after an attachment change: the editor stays where it is.
    void ActSave2();
    // Deletes card `id` after the checks; `zalaczniki` are its six attachment names; `przywroc`
    // runs when nothing is deleted (the list puts its row back).
    void ActDelete(int id, const QStringList& zalaczniki, const std::function<void()>& przywroc = {});
    void ActDeleteExecute();  // from the editor: the open card with the editor's six names
    void ActInfo();
    static bool MaZalaczniki(const QStringList& zalaczniki);
    // Sends the new-card notice off the window's thread; a failure is told, the card stays.
    void WyslijPowiadomienie();

    // The message for a card that another user has deleted meanwhile.
    static QString KomunikatKartaUsunieta(int id);

    TToDo CzytajKarte() const;
    void WypelnijKarte(const TToDo& card);
    QStringList Zalaczniki() const;
    // Slot n (1..6): the name field's text.
    QString Zalacznik(int n) const;
    void Wyczysc();
    // The card's JNI as typed.
    QString JniKarty() const;
    // Leaving the editor: asks "Zapisać zmiany?" when the card holds unsaved changes; `dalej`
    // runs when the way is free.
    void PrzedWyjsciem(const std::function<void()>& dalej);

    TPage* TbiEdit;
    TPage* TbiMemo;

    QToolButton* SpdbtnEditWstecz;
    QToolButton* SpdbtnSave;
    QToolButton* SpdbtnDelete;
    QToolButton* SpdbtnEditWstecz2;
    QToolButton* SpeedButton8;   // "Go to GPS"
    QToolButton* SpeedButton7;   // share
    QToolButton* SpdbtnDalej;    // to the description page
    QToolButton* SpdbtnMemoWstecz;
    QToolButton* SpdbtnMemoSave;
    QToolButton* SpdbtnMemoWstecz2;
    QToolButton* SpeedButton12;  // share

    QPlainTextEdit* MemoTemat;
    QLabel* LblJni;
    QLineEdit* EdtCategory;  // JNI
    QLineEdit* EdtInicjal;
    QLabel* LblKiedy;
    QLineEdit* EdtKiedy;
    QLineEdit* EdtCzas;
    QLabel* LblDroga;
    QLineEdit* EdtDroga;
    QLineEdit* EdtKm;
    QLabel* LblDrogaLok;
    QLineEdit* EdtDrogaLok;
    QLineEdit* EdtKmLok;
    QLabel* LblMiejsc;
    QLineEdit* EdtMiejsc;
    QLabel* LblSzerok;
    QLineEdit* EdtSzerok;
    QLineEdit* EdtDlug;
    QPushButton* Button1;   // "Słownik"
    QPushButton* Button29;  // "Miniatury"
    QLabel* LblRodzaj;
    QLineEdit* EdtRodzaj;
    QPushButton* BtnGoToFoto;
    QLabel* LblGPS;  // position of the card
    QLabel* LblOdleglosc;  // the card's distance from its dictionary bridge
    std::array<QLineEdit*, 6> EdtFoto{};
    QPlainTextEdit* Memo1;
    QScrollArea* Przewijanie;  // the data page's scrolling column

private:
    void zbudujEdycje();
    void zbudujOpis();
    void polaczSesje();
    void polaczPola();
    void poZapisie(int id, bool nowa, TTrybZapisu tryb);
    void poKonflikcie(const TToDo& ich, const QDateTime& kiedy, TTrybZapisu tryb);
    void poZakolejkowaniu(int id, bool nowa, TTrybZapisu tryb);
    // A card whose queued change met someone else's: both versions, and the user's choice.
    void sprawdzKonfliktWersji();
    void pytajOWersje(int id, const TToDo& moja, const TToDo& ich, const QDateTime& kiedy);
    void rozstrzygnijKonflikt(int id, bool moja);
    void ustawPozycje();
    void pokazOdleglosc();
    void ukryjWedlugEkranow(int typ);
    void pokazZajetosc(bool zajeta);
    void udostepnij(bool opis);

    TShell& FShell;
    TSesjaKarty& FSesja;
    bool FWypelnianie = false;  // the fields are being filled from the session, not typed
};
