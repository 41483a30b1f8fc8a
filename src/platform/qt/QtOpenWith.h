#pragma once

#include "OpenWith.h"

// The desktop's association. Where the desktop opens files through xdg-open, the program runs it
// itself and reads its answer, since the toolkit only reports that xdg-open was started.
class TQtOpenWith final : public IOpenWith {
public:
    bool open(const QString& path) override;
    bool showInFolder(const QString& path) override;
};
