#include "FileUtil.h"

#include "PlatformError.h"

#include <QSaveFile>

void WriteFileAtomic(const QString& path, const QByteArray& data)
{
    QSaveFile f(path);
    // Unbuffered, so a short write (full disk, size limit) shows in write()'s count:
    // a buffered QSaveFile can commit a truncated file without noticing.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(data) != data.size() || !f.commit()) {
        const QString why = f.errorString();
        f.cancelWriting();
        throw TAppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, why));
    }
}
