// The new-card notice mail.
#pragma once

#include "Records.h"
#include "Smtp.h"

// Subject "Nowy wpis do bazy Azure: [Id] [Imie Nazw]" and the one-line body, from the signed-in
// user's record. CR and LF are removed from every header value.
TMailMessage BudujPowiadomienie(const TUpra& user, const QString& to, const QString& from);
