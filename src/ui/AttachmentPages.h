// The attachment pages: the six slots (TbiFoto), the full view (TbiFotoMax) and the thumbnails
// (TbiMiniatury). Their transfers come later; the slot buttons already follow the slot names.
#pragma once

#include <QObject>
#include <QStringList>
#include <array>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class TFormToDo;
class TPage;

class TAttachmentPages final : public QObject {
public:
    explicit TAttachmentPages(TFormToDo& form);

    // Enables each slot's buttons by whether its name (from the editor) is non-empty after trimming.
    void UstawPrzyciskiFoto();
    void ChkFotoChange();
    // Points both back buttons of the attachment page at `action`.
    void UstawPowrot(QAction* action);
    QAction* Powrot() const { return FPowrot; }

    TPage* TbiFoto;
    TPage* TbiFotoMax;
    TPage* TbiMiniatury;

    QToolButton* SpeedButton4;   // back
    QLabel* LblFotoToolBar;
    QToolButton* SpeedButton16;  // back, bottom bar
    std::array<QPushButton*, 6> PrzyciskZrob{};    // Button2, Button5, ... take or pick
    std::array<QPushButton*, 6> PrzyciskPokaz{};   // Button3, Button6, ... show
    std::array<QPushButton*, 6> PrzyciskUsun{};    // Button4, Button7, ... delete
    QCheckBox* ChkFoto;

    QToolButton* SpeedButton17;  // back
    QToolButton* SpdbtnPobierz;  // "Pobierz"
    QToolButton* SpeedButton19;  // "Wyślij foto do chmury"
    QToolButton* SpeedButton25;  // share
    QToolButton* SpeedButton18;  // back, bottom bar
    QToolButton* SpeedButton20;  // caption of the picture shown
    QLabel* Img_Blob;

    QToolButton* SpdbtnMiniaturyWstecz;
    QToolButton* SpdbtnMiniaturyWstecz2;

private:
    TFormToDo& FForm;
    QAction* FPowrot = nullptr;
};
