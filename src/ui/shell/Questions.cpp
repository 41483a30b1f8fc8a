/*
 * The editors' three-answer questions all go through one helper that shows the platform's message
 * dialog with Tak, Nie and Anuluj. The public functions differ only in text, icon, default button
 * and the two actions. The dialog answers later through a callback, so none of these functions
 * waits for the user. An action runs only if its context object still exists when the answer
 * arrives. CzasZmiany turns the service's UTC time into the user's local formats, and
 * KomunikatKonfliktu puts it into the conflict text.
 */
#include "Questions.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Platform.h"

#include <QPointer>

namespace {
// Tak / Nie / Anuluj with `domyslny`; the action of the answer runs guarded while `kontekst` lives.
void trzyOdpowiedzi(QObject* kontekst, const QString& tekst, TMsgDlgType typ, TMsgDlgBtn domyslny,
                    std::function<void()> naTak, std::function<void()> naNie)
{
    // A QPointer goes null when `kontekst` is destroyed, so the callback can tell a closed editor
    // from a live one even though the dialog outlives this call.
    QPointer<QObject> ctx(kontekst);
    Dialogs().MessageDialog(tekst, typ, {TMsgDlgBtn::Yes, TMsgDlgBtn::No, TMsgDlgBtn::Cancel}, domyslny,
                            [ctx, naTak = std::move(naTak), naNie = std::move(naNie)](TModalResult r) {
                                if (!ctx)
                                    return;
                                // Any result other than Yes or No, such as Cancel or closing the
                                // dialog, falls through and runs nothing; an empty action is
                                // skipped rather than called.
                                if (r == TModalResult::Yes && naTak)
                                    RunGuarded(naTak);
                                else if (r == TModalResult::No && naNie)
                                    RunGuarded(naNie);
                            });
}
}  // namespace

void PytajOZapisZmian(QObject* kontekst, std::function<void()> zapisz, std::function<void()> porzuc)
{
    trzyOdpowiedzi(kontekst, QStringLiteral("Zapisać zmiany?"), TMsgDlgType::Confirmation, TMsgDlgBtn::Yes,
                   std::move(zapisz), std::move(porzuc));
}

QString CzasZmiany(const QDateTime& utc)
{
    if (!utc.isValid())
        return QStringLiteral("czas nieznany");
    const QDateTime lokalnie = utc.toLocalTime();
    // The time is converted to local time once and then split, so the date and the time shown
    // belong to the same zone.
    return LocaleFormats().shortDate(lokalnie.date()) + QLatin1Char(' ') + LocaleFormats().longTime(lokalnie.time());
}

QString KomunikatKonfliktu(const QString& kto, const QString& co, const QDateTime& kiedy)
{
    return QStringLiteral("%1 zmienił w międzyczasie ktoś inny (zmiana w chmurze: %2). Twoje zmiany są nadal w "
                          "edytorze i NIE zostały zapisane.\r\n\r\n"
                          "Tak – wczytaj %3 z chmury (Twoje zmiany przepadną)\r\n"
                          "Nie – zapisz Twoje zmiany mimo to (zastąpią zmiany tamtej osoby)\r\n"
                          "Anuluj – wróć do edycji")
        .arg(kto, CzasZmiany(kiedy), co);
}

void PytajOKonflikt(QObject* kontekst, const QString& kto, const QString& co, const QDateTime& kiedy,
                    std::function<void()> wczytaj, std::function<void()> nadpisz)
{
    // Anuluj is the default here, so the default answer neither throws away the user's edits nor
    // writes over the colleague's.
    trzyOdpowiedzi(kontekst, KomunikatKonfliktu(kto, co, kiedy), TMsgDlgType::Warning, TMsgDlgBtn::Cancel,
                   std::move(wczytaj), std::move(nadpisz));
}
