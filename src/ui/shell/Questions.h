// The questions every editor asks the same way: before leaving with unsaved changes, and after a
// colleague changed the record meanwhile.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

// "Zapisać zmiany?" with Tak / Nie / Anuluj: `zapisz` on Tak, `porzuc` on Nie, nothing on Anuluj;
// neither runs once `kontekst` is gone.
void PytajOZapisZmian(QObject* kontekst, std::function<void()> zapisz, std::function<void()> porzuc);

// The service's time of a change in the user's formats; "czas nieznany" when there is none.
QString CzasZmiany(const QDateTime& utc);

// The text after a colleague's change: `kto` names the record ("Kartę nr 12"), `co` says what is
// read again ("kartę").
QString KomunikatKonfliktu(const QString& kto, const QString& co, const QDateTime& kiedy);

// That question: Tak reads the record again (`wczytaj`), Nie stores the user's version over the
// colleague's (`nadpisz`), Anuluj goes back to editing; nothing runs once `kontekst` is gone.
void PytajOKonflikt(QObject* kontekst, const QString& kto, const QString& co, const QDateTime& kiedy,
                    std::function<void()> wczytaj, std::function<void()> nadpisz);
