#pragma once

#include "OpenWith.h"

// The desktop's association through QDesktopServices.
class TQtOpenWith final : public IOpenWith {
public:
    bool open(const QString& path) override;
};
