// The two map pages (TbiGPS for the card, TbiGPSZRM for the dictionary entry). The browser is
// made only when a map is first shown, so the window starts without it.
#pragma once

#include <QObject>

class QComboBox;
class QLabel;
class QToolButton;
class TFormToDo;
class TPage;

class TMapPages final : public QObject {
public:
    explicit TMapPages(TFormToDo& form);

    TPage* TbiGPS;
    TPage* TbiGPSZRM;
    QToolButton* SpeedButton22;  // back to the card editor
    QLabel* LblGPSPusty;
    QComboBox* cmbMapType;
    QToolButton* SpeedButton50;  // back to the dictionary entry
    QComboBox* cmbMapType2;

private:
    TFormToDo& FForm;
};
