#include "QtOpenWith.h"

#include <QDesktopServices>
#include <QUrl>

bool TQtOpenWith::open(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
