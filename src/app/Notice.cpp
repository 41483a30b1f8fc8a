/*
 * Builds the new-card notice mail from the user's record, and the sending account from the
 * configuration.
 */
#include "Notice.h"

namespace {
// A header value must stay on one line, or it could add headers of its own.
QString oneLine(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}
}  // namespace

TMailMessage BudujPowiadomienie(const TUpra& user, const QString& to, const QString& from)
{
    // Id 7 with Imie A and Nazw B gives "[7] [A B]", which is used in both subject and body.
    const QString kto = QStringLiteral("[%1] [%2 %3]").arg(QString::number(user.Id), user.Imie, user.Nazw);
    TMailMessage m;
    m.From = oneLine(from);
    m.To = oneLine(to);
    m.Subject = oneLine(QStringLiteral("Nowy wpis do bazy Azure: ") + kto);
    // The body does not go through oneLine; only the header values lose their line breaks.
    m.Body = QStringLiteral("Uzytkownik ") + kto + QStringLiteral("  [") + user.Kiedy + QLatin1Char(' ') + user.Czas +
             QStringLiteral("] dodal nowy wpis do bazy Azure");
    return m;
}

TSmtpAccount KontoPowiadomien(const TAppConfig& cfg)
{
    TSmtpAccount account;
    account.Host = cfg.SmtpHost;
    account.Port = cfg.SmtpPort;
    account.User = cfg.SmtpUser;
    account.Password = cfg.SmtpPassword;
    // Peer verification is switched off only for a loopback host.
    account.VerifyPeer = !IsLoopbackHost(cfg.SmtpHost);
    return account;
}
