#pragma once

#include "ShareSheet.h"

// The desktop's share sheet: a small dialog showing what is shared, with copy to the
// clipboard, e-mail through the default mail program and saving to a file.
class TQtShareSheet final : public IShareSheet {
public:
    void Udostepnij(const TDaneUdostepnienia& dane) override;
};
