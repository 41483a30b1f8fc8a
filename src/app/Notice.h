// The new-card notice mail.
#pragma once

#include "Config.h"
#include "Records.h"
#include "Smtp.h"

// Subject "Nowy wpis do bazy Azure: [Id] [Imie Nazw]" and the one-line body, from the signed-in
// user's record. CR and LF are removed from every header value.
TMailMessage BudujPowiadomienie(const TUpra& user, const QString& to, const QString& from);

// The mail account of the program's configuration. A server on this machine (the demo's relay)
// is reached over TLS like any other, with a certificate of its own that is not vouched for.
TSmtpAccount KontoPowiadomien(const TAppConfig& cfg);
