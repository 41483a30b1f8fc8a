// The settings page (TbiTech, "Dane Techniczne"): who the user is and how the program behaves,
// plus the entry buttons of the maintenance actions and of other areas.
#pragma once

#include "PublicDownload.h"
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
class TPage;
class TShell;
class TPobieranieWTle;

class TSettingsPage final : public QObject {
    Q_OBJECT
public:
    TSettingsPage(TShell& shell, QObject* parent);

    // The settings button of the card list: the administrator fields locked, then this page.
    void SpdbtnTechClick();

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

    // Maintenance actions (SettingsMaintenance.cpp). The downloads run off the window's thread;
    // their progress and outcome come back to it.
    void Button27Click();  // "Czy jest nowsza wersja programu ?"
    void Button26Click();  // "Instrukcja do programu": asks, then PobierzInstrukcje
    void PobierzInstrukcje();
    void Button28Click();  // "Pobierz najnowszą wersję programu": asks, then PobierzInstalator
    void PobierzInstalator();
    // A block of a download arrived: moves the bar of that download (`rodzaj` 'T' instructions,
    // 'N' installer); without a total length the bar shows that work goes on.
    void NetHTTPClient2ReceiveData(QChar rodzaj, qint64 contentLength, qint64 readCount);
    void Button32Click();  // "Wyczyść pliki tymczasowe"
    void Button23Click();  // "Export bazy danych ZRM"
    void Button24Click();  // "Import bazy danych ZRM"
    void Button25Click();  // "Import do [mosty.db] z pliku [zrm.txt]"

    // Where downloads are saved and the clean-up works: "INSTRUKCJA" in the shared downloads.
    static QString FolderRoboczy();
    // The kind of the last download started ('T' or 'N'); empty before the first.
    QChar RodzajPobierania;
    // Downloads started and not yet ended (the version file included).
    int TrwajacePobierania() const;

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
    void pobierz(QChar rodzaj, const QString& url, const QString& nazwa, const QString& komunikatSukcesu,
                 const TOpcjePobrania& opcje = {});
    void ukryjWedlugEkranow(int typ);
    void sprawdzWersje();

    TShell& FShell;
    TPobieranieWTle* FPobieranie = nullptr;
};
