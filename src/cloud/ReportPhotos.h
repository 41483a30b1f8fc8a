// Photos of a card fetched from the container for its report: decoded by their content
// (a PNG stored under ".jpg" shows as it is) and scaled down while decoding when large.
#pragma once

#include "Config.h"

#include <QImage>
#include <QString>
#include <functional>

// The picture of `blobName`, at most `maxSide` pixels on its longer side; a null image and a
// Polish reason in `why` when it cannot be fetched (the service away included) or decoded.
// `goOn`, when given, is asked about once a second during the fetch; false ends it.
QImage PobierzObrazBlobu(const TStorageConnection& connection, const QString& blobName, QString& why,
                         int maxSide = 1600, int timeoutSeconds = 30, const std::function<bool()>& goOn = {});
