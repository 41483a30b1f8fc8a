/*
 * Builds three attachment pages: a grid of six slots with take, show and delete buttons plus a
 * mode checkbox, a full-size picture view with its two bars, and a thumbnails page. It also keeps
 * the slot buttons in step with the card editor's six attachment names. The constructor creates
 * every widget once. UstawPrzyciskiFoto reads the editor's name fields through the form, so the
 * editor must exist before it is called. Both back buttons of the slot page trigger whichever
 * QAction UstawPowrot stored last, and they do nothing while none is set.
 */
#include "AttachmentPages.h"

#include "CardEditor.h"
#include "FormToDo.h"
#include "Page.h"

#include <QVBoxLayout>

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TAttachmentPages::TAttachmentPages(TFormToDo& form) : QObject(&form), FForm(form)
{
    TbiFoto = new TPage(QStringLiteral("TbiFoto"), QStringLiteral("Wykaz Foto"), true);
    LblFotoToolBar = TbiFoto->Tytul;
    LblFotoToolBar->setObjectName(QStringLiteral("LblFotoToolBar"));
    SpeedButton4 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton4"), QStringLiteral("Wstecz"));
    TbiFoto->GornyPasek->dodajLewy(SpeedButton4);
    SpeedButton16 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton16"), QStringLiteral("Wstecz"));
    TbiFoto->DolnyPasek->dodajLewy(SpeedButton16);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(6, 6, 6, 6);
    for (int n = 1; n <= 6; ++n) {
        // Each slot takes three consecutive object names starting at 2 + 3(n-1). For example, slot
        // 1 gets Button2 to Button4 and slot 6 gets Button17 to Button19, so the six slots cover
        // Button2 to Button19 with no gaps.
        const int base = 2 + 3 * (n - 1);
        PrzyciskZrob[n - 1] = PrzyciskStrony(QStringLiteral("Zrób Foto %1").arg(n), QStringLiteral("Button%1").arg(base));
        PrzyciskPokaz[n - 1] = PrzyciskStrony(QStringLiteral("Pokaż Plik %1").arg(n), QStringLiteral("Button%1").arg(base + 1));
        PrzyciskUsun[n - 1] = PrzyciskStrony(QStringLiteral("Usuń Plik %1").arg(n), QStringLiteral("Button%1").arg(base + 2));
        // The delete button carries its slot number 1..6 as a "Tag" property, so one shared
        // handler can tell which slot it acts on.
        PrzyciskUsun[n - 1]->setProperty("Tag", n);
        grid->addWidget(PrzyciskZrob[n - 1], n - 1, 0);
        grid->addWidget(PrzyciskPokaz[n - 1], n - 1, 1);
        grid->addWidget(PrzyciskUsun[n - 1], n - 1, 2);
    }
    ChkFoto = new QCheckBox(QStringLiteral("Zrób Foto"));
    ChkFoto->setObjectName(QStringLiteral("ChkFoto"));
    ChkFoto->setChecked(true);
    // Row 6 is the seventh grid row, so the checkbox sits under all six slot rows and spans all
    // three columns.
    grid->addWidget(ChkFoto, 6, 0, 1, 3);
    TbiFoto->CialoUklad->addLayout(grid);
    TbiFoto->CialoUklad->addStretch(1);
    // Toggling only relabels captions through ChkFotoChange; it enables or disables nothing.
    connect(ChkFoto, &QCheckBox::toggled, this, [this] { ChkFotoChange(); });

    TbiFotoMax = new TPage(QStringLiteral("TbiFotoMax"), QString(), true);
    SpeedButton17 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton17"), QStringLiteral("Wstecz"));
    SpdbtnPobierz = PrzyciskOpisany(QStringLiteral("Pobierz"), QStringLiteral("SpdbtnPobierz"));
    SpeedButton19 = PrzyciskOpisany(QStringLiteral("Wyślij foto do chmury"), QStringLiteral("SpeedButton19"));
    SpeedButton25 = PrzyciskIkona(TIkona::Udostepnij, QStringLiteral("SpeedButton25"), QStringLiteral("Udostępnij"));
    TbiFotoMax->GornyPasek->dodajLewy(SpeedButton17);
    TbiFotoMax->GornyPasek->dodajLewy(SpdbtnPobierz);
    TbiFotoMax->GornyPasek->dodajLewy(SpeedButton19);
    TbiFotoMax->GornyPasek->dodajPrawy(SpeedButton25);
    SpeedButton18 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton18"), QStringLiteral("Wstecz"));
    SpeedButton20 = PrzyciskOpisany(QString(), QStringLiteral("SpeedButton20"));
    TbiFotoMax->DolnyPasek->dodajLewy(SpeedButton18);
    TbiFotoMax->DolnyPasek->dodajSrodek(SpeedButton20);
    Img_Blob = new QLabel(TbiFotoMax->Cialo);
    Img_Blob->setObjectName(QStringLiteral("Img_Blob"));
    Img_Blob->setAlignment(Qt::AlignCenter);
    Img_Blob->resize(372, 564);
    // The label is added with stretch 1 and centred, so it takes the page's free height; the
    // resize only gives it a size before the layout first runs.
    TbiFotoMax->CialoUklad->addWidget(Img_Blob, 1, Qt::AlignCenter);

    TbiMiniatury = new TPage(QStringLiteral("TbiMiniatury"), QStringLiteral("Miniatury"), true);
    SpdbtnMiniaturyWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnMiniaturyWstecz"), QStringLiteral("Wstecz"));
    TbiMiniatury->GornyPasek->dodajLewy(SpdbtnMiniaturyWstecz);
    SpdbtnMiniaturyWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnMiniaturyWstecz2"), QStringLiteral("Wstecz"));
    TbiMiniatury->DolnyPasek->dodajLewy(SpdbtnMiniaturyWstecz2);
    TbiMiniatury->CialoUklad->addStretch(1);

    // Both back buttons fire whatever action the last entry point set.
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { if (FPowrot) FPowrot->trigger(); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { if (FPowrot) FPowrot->trigger(); });
}

// The action is not owned here, and it stays stored until the next call replaces it.
void TAttachmentPages::UstawPowrot(QAction* action) { FPowrot = action; }

void TAttachmentPages::UstawPrzyciskiFoto()
{
    for (int i = 0; i < 6; ++i) {
        // A slot counts as taken when its name has any non-space character, so "  " is free. A
        // taken slot can be shown or deleted but not filled again, and a free slot can only be
        // filled.
        const bool zajety = !FForm.Edytor->EdtFoto[i]->text().trimmed().isEmpty();
        PrzyciskZrob[i]->setEnabled(!zajety);
        PrzyciskPokaz[i]->setEnabled(zajety);
        PrzyciskUsun[i]->setEnabled(zajety);
    }
}

void TAttachmentPages::ChkFotoChange()
{
    const bool foto = ChkFoto->isChecked();
    // The checkbox caption names the mode now chosen: taking a photo, or picking an existing file.
    ChkFoto->setText(foto ? QStringLiteral("Zrób Foto") : QStringLiteral("Pobierz Plik"));
    // Slot 1 always takes a photo, so its caption never changes.
    for (int n = 2; n <= 6; ++n)
        PrzyciskZrob[n - 1]->setText(foto ? QStringLiteral("Zrób Foto %1").arg(n) : QStringLiteral("Pobierz Plik%1").arg(n));
}
