#pragma once

#include "FilePicker.h"

// The toolkit's open-file dialog.
class TQtFilePicker final : public IFilePicker {
public:
    std::optional<QString> openFile(const TWyborPliku& request) override;
    // "Label|*.a|Label|*.b|" as the toolkit's filters: "Label (*.a)", "Label (*.b)".
    static QStringList FiltryQt(const QString& filtr);
};
