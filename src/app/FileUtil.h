#pragma once

#include <QByteArray>
#include <QString>

// Writes `data` to a temporary file beside `path` and renames it into place, so a failed
// write never leaves a half-written file. Throws TAppError naming the file.
void WriteFileAtomic(const QString& path, const QByteArray& data);
