// The two map pages (TbiGPS for the card, TbiGPSZRM for the dictionary entry), the live
// position from the location source, and the share actions. The browser is made only when a
// map is shown (its engine is loaded then), so the window starts without it.
#pragma once

#include "Location.h"

#include <QObject>

class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class TPage;
class TShell;
class TUdostepnianie;

class TMapPages final : public QObject {
    Q_OBJECT
public:
    TMapPages(TShell& shell, QObject* parent);

    // Asks for the location permission each time a card is opened; the first granted answer
    // starts the position reports.
    void SprawdzUprawnieniaGPS();
    void LocationSensor1LocationChanged(const TPozycja& stara, const TPozycja& nowa);

    // The open card's place (its coordinates as typed).
    void ActGPSExecute();
    void cmbMapTypeChange();
    // A dictionary entry's place.
    void ActGPSZRMExecute(const QString& szerokosc, const QString& dlugosc);
    void cmbMapType2Change();

    TPage* TbiGPS;
    TPage* TbiGPSZRM;
    QToolButton* SpeedButton22;  // back to the card editor
    QLabel* LblGPSPusty;
    QComboBox* cmbMapType;
    QToolButton* SpeedButton50;  // back to the dictionary entry
    QComboBox* cmbMapType2;
    // The page's one live browser, the newest; none until the page is first shown.
    QWidget* PrzegladarkaGPS = nullptr;
    QWidget* PrzegladarkaGPSZRM = nullptr;
    TUdostepnianie* Udostepnianie;

private:
    void nawiguj(QWidget* view, int index, const QString& szer, const QString& dl);
    QWidget* nowaPrzegladarka(TPage* page, QWidget*& current);

    TShell& FShell;
    QString FSzerokoscZRM, FDlugoscZRM;  // the entry the dictionary map shows
};
