// The card editor: the data page (TbiEdit) and the description page (TbiMemo), with the
// actions that add, store and delete cards and the new-card notice.
#pragma once

#include "Records.h"

#include <QObject>
#include <QStringList>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TFormToDo;
class TPage;

// The bridge fields of a card that a dictionary entry fills in.
struct TMostKarty {
    QString Jni;
    QString Droga;
    QString Km;
    QString DrogaLok;
    QString KmLok;
    QString Miejsc;
    QString Rodzaj;
};

class TCardEditor final : public QObject {
public:
    explicit TCardEditor(TFormToDo& form);

    void ActAdd();
    void ActSave();
    void ActSave2();
    // Deletes the card FCurrentId after the checks; `zalaczniki` are its six attachment names.
    void ActDelete(const QStringList& zalaczniki);
    void ActDeleteExecute();  // from the editor: the editor's six names
    void ActInfo();
    static bool MaZalaczniki(const QStringList& zalaczniki);
    // Sends the new-card notice; throws TAppError when the mail was not accepted.
    void WyslijPowiadomienie();

    // The message for a card that another user has deleted meanwhile.
    static QString KomunikatKartaUsunieta(int id);

    TToDo CzytajKarte() const;
    void WypelnijKarte(const TToDo& card);
    QStringList Zalaczniki() const;
    // Slot n (1..6): the name field's text, and setting it.
    QString Zalacznik(int n) const;
    void UstawZalacznik(int n, const QString& name);
    // The card's coordinate fields, as typed.
    void UstawWspolrzedne(const QString& szerokosc, const QString& dlugosc);
    void Wyczysc();
    // The card's JNI as typed.
    QString JniKarty() const;
    // Puts a dictionary entry's bridge fields into the card; the card is not saved here.
    void UstawMost(const TMostKarty& most);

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
    std::array<QLineEdit*, 6> EdtFoto{};
    QPlainTextEdit* Memo1;
    QScrollArea* Przewijanie;  // the data page's scrolling column

private:
    void zbudujEdycje();
    void zbudujOpis();
    void poZapisie();
    // Creates or updates the editor's card; false (after a message) when the service refused it.
    bool zapiszKarte(const TToDo& card, bool& nowa);

    TFormToDo& FForm;
};
