// The outbox page (TbiWysylka): what waits to be sent, each item with its kind, its card, its
// state and reason, its attempts and when it was queued; "Wyślij teraz" starts the sender at
// once (failed items wait again), "Odrzuć" drops the chosen item after a question that names
// what the device loses with it.
#pragma once

#include "LocalCopy.h"

#include <QList>
#include <QObject>
#include <optional>

class QLabel;
class QListWidget;
class QToolButton;
class TPage;
class TShell;

class TOutboxPage final : public QObject {
    Q_OBJECT
public:
    TOutboxPage(TShell& shell, QObject* parent);

    // Reads the outbox off the window's thread and shows it; announcements of one moment make
    // one read, and none is made while the page is not shown.
    void OdczytajPozycje();
    void PokazPozycje(const QList<TPozycjaWysylki>& pozycje);
    void PokazTrybPracy();

    void SpdbtnWyslijTerazClick();
    void SpdbtnOdrzucClick();
    // Drops item `nr` and what it carries (the question has been answered Tak).
    void OdrzucPozycje(qint64 nr);
    // The item chosen in the list, as last read.
    std::optional<TPozycjaWysylki> WybranaPozycja() const;
    const QList<TPozycjaWysylki>& Pozycje() const { return FPozycje; }

    TPage* TbiWysylka;
    QToolButton* SpdbtnWysylkaWstecz;   // back, top bar
    QToolButton* SpdbtnWysylkaWstecz2;  // back, bottom bar
    QToolButton* SpdbtnOdrzuc;          // "Odrzuć"
    QToolButton* SpdbtnWyslijTeraz;     // "Wyślij teraz"
    QLabel* LblStanWysylki;             // "Wszystko wysłane." or the offline notice
    QListWidget* LstvwWysylka;

private:
    void zbuduj();
    void ustawPrzyciski();
    // A waiting item may be the one the sender is delivering: it is left alone until the round ends.
    bool wysylanaTeraz(const TPozycjaWysylki& p) const;

    TShell& FShell;
    QList<TPozycjaWysylki> FPozycje;
    bool FOdczytZlecony = false;
};
