// A photo's own position in its EXIF data (the GPS tags a phone or a camera writes), read and
// written through Exiv2.
#pragma once

#include "Location.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The position a JPEG carries, or nothing when it has none: no GPS tags, tags that are not
// degrees-minutes-seconds with a hemisphere, a value out of range, the position 0/0 (which a
// camera without a fix writes), or a file that is not a picture Exiv2 reads.
std::optional<TPozycja> OdczytajGps(const QString& path);
std::optional<TPozycja> OdczytajGpsZDanych(const QByteArray& jpeg);

// The JPEG with `pozycja` written into its GPS tags (replacing any there; everything else in
// the file stays). Throws TPlatformError when the bytes are not a picture Exiv2 can write.
QByteArray ZapiszGps(const QByteArray& jpeg, const TPozycja& pozycja);
