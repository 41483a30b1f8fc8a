// The settings page (TbiTech, "Dane Techniczne"): who the user is and how the program behaves,
// plus the entry buttons of the maintenance actions and of other areas.
#pragma once

#include "Settings.h"

#include <QObject>
#include <QStringList>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TFormToDo;
class TPage;

class TSettingsPage final : public QObject {
public:
    explicit TSettingsPage(TFormToDo& form);

    // Reads the settings stores into the page's fields (and sets the initials).
    void WczytajUstawienia();
    // The page's fields as settings.
    TUstawienia Ustawienia() const;
    // The photo-quality field's text ("1", "2", "3"), read by the camera.
    QString JakoscFoto() const;
    // Lines of the road-number memo.
    QStringList Drogi() const;

    void ActZapisTechExecute();  // save all settings, then the card list
    void ActCtaListExecute();    // both back buttons: lock the table name again, then the card list
    void Button21Click();        // "Odblokuj": administrator unlock
    // Entering from the card list: mask and lock the administrator fields.
    void ZablokujPola();

    TPage* TbiTech;
    QToolButton* SpeedButton26;  // back
    QToolButton* SpeedButton28;  // save
    QToolButton* SpeedButton27;  // back, bottom bar

    QLineEdit* edtID;
    QLineEdit* edtImie;
    QLineEdit* EdtNazwisko;
    QLineEdit* EdtHaslo;
    QLineEdit* EdtNazTablica;
    QPushButton* Button27;  // "Czy jest nowsza wersja programu ?"
    QPushButton* Button20;  // "Słownik"
    QPushButton* Button21;  // "Odblokuj"
    QLineEdit* edtOdblokuj;
    QPushButton* Button26;  // "Instrukcja do programu"
    QCheckBox* Switch3;     // "Wibracje On/Off"
    QProgressBar* ProgressBar2;
    QPlainTextEdit* MemTech;
    QLineEdit* EdtSeparator;
    QLineEdit* EdtJakoscFoto;
    QPushButton* Button22;  // "Uprawnienia"
    QLineEdit* edtEmail;
    QPushButton* Button28;  // "Pobierz najnowszą wersję programu"
    QProgressBar* ProgressBar1;
    QPushButton* Button23;  // "Export bazy danych ZRM"
    QPushButton* Button24;  // "Import bazy danych ZRM"
    QLabel* ImagePDF;
    QPushButton* Button31;  // "Załaduj miniatury"
    QPushButton* Button25;  // "Import do [mosty.db] z pliku [zrm.txt]"
    QLabel* ImageXLSX;
    QLabel* ImageDOCX;
    QPushButton* Button32;  // "Wyczyść pliki tymczasowe"

    // The page's rows in their order (index 0 is row 1), so a screen set can hide some.
    std::array<QWidget*, 28> Wiersze{};

private:
    TFormToDo& FForm;
};
