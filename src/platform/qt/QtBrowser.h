#pragma once

#include "Browser.h"

#include <QString>

// Loads the browser module (azrm_mapview, beside the program) on the first map and makes
// the browsers from it; the module stays loaded for the rest of the run.
class TQtBrowserFactory final : public IBrowserFactory {
public:
    // `folder`: where the module lies; empty = the program's folder.
    explicit TQtBrowserFactory(const QString& folder = QString());
    QWidget* NowaPrzegladarka() override;

private:
    using TUtworz = QWidget* (*)();
    QString FFolder;
    TUtworz FUtworz = nullptr;
};
