// The work folder's housekeeping, apart from any window: the clean-up of downloaded copies
// and the reading of the version file fetched into it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Deletes every file (not folder) of `folder` whose name ends in ".jpg", in any case.
// Files that cannot be deleted (in use, no rights) are left; a missing folder is no error.
void UsunPlikiJPG(const QString& folder);
// The same for ".pdf", except a file named exactly "opisZRM2.pdf" (the instructions);
// another spelling of that name is an ordinary copy and goes.
void UsunPlikiPDF(const QString& folder);

// The first line of a text file's bytes: a byte-order mark decides the encoding, without one
// the program's single-byte code page. Empty when the text has no line at all.
std::optional<QString> PierwszyWiersz(const QByteArray& bytes);

// Removes this program's temporary files in `folder` (".<name>.<8 hex>.tmp", left behind by a
// transfer or writer that was killed) older than `ageSeconds`. Returns how many went.
int UsunStarePlikiTymczasowe(const QString& folder, qint64 ageSeconds = 24 * 3600);
// The same, at start, for every folder the program writes into: its own folder, the shared
// downloads with their INSTRUKCJA and RAPORTY, the shared pictures' MINIATURY. Returns how many went.
int UsunStarePlikiTymczasoweProgramu();
