/*
 * Builds two share actions, each of which first gathers what to share and then hands its stored
 * text (and, for the first, a stored picture) to the share sheet. Polacz binds the card editor's
 * and the full view's share buttons to the first action and the dictionary's to the second. The
 * first action decides its content only when it fires, from the page then showing: the full view's
 * picture, the card editor's fields as text, or the description memo. On any other page it keeps
 * Tekst1 and Obraz1 as they were, so every share sends the last values held.
 */
#include "Sharing.h"

#include "AttachmentPages.h"
#include "CardEditor.h"
#include "DictionaryPages.h"
#include "FormToDo.h"
#include "Page.h"
#include "Handlers.h"
#include "ShareSheet.h"
#include "ShareText.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace Udostepnianie;

TUdostepnianie::TUdostepnianie(TFormToDo& form, QObject* parent) : QObject(parent), FForm(form)
{
    ShowShareSheetAction1 = new QAction(this);
    ShowShareSheetAction1->setObjectName(QStringLiteral("ShowShareSheetAction1"));
    ShowShareSheetAction2 = new QAction(this);
    ShowShareSheetAction2->setObjectName(QStringLiteral("ShowShareSheetAction2"));
    NaAkcje(ShowShareSheetAction1, this, [this] { ShowShareSheetAction1Execute(); });
    NaAkcje(ShowShareSheetAction2, this, [this] { ShowShareSheetAction2Execute(); });
}

void TUdostepnianie::Polacz()
{
    // Several buttons share one action. What goes out depends on the page showing when it fires,
    // not on the button pressed.
    WiazPrzycisk(FForm.Edytor->SpeedButton7, ShowShareSheetAction1);
    WiazPrzycisk(FForm.Edytor->SpeedButton12, ShowShareSheetAction1);
    WiazPrzycisk(FForm.Zalaczniki->SpeedButton25, ShowShareSheetAction1);
    WiazPrzycisk(FForm.Slownik->SpeedButton35, ShowShareSheetAction2);
}

void TUdostepnianie::ShowShareSheetAction1BeforeExecute()
{
    QWidget* page = FForm.ActivePage();
    const TCardEditor& e = *FForm.Edytor;
    if (page == FForm.TbiFotoMax) {
        Obraz1 = FForm.Zalaczniki->Obraz();
    } else if (page == FForm.TbiEdit) {
        TKartaDoUdostepnienia k;
        k.Temat = e.MemoTemat->toPlainText();
        k.Kiedy = e.EdtKiedy->text();
        k.Czas = e.EdtCzas->text();
        k.Jni = e.EdtCategory->text();
        k.Rodzaj = e.EdtRodzaj->text();
        k.Droga = e.EdtDroga->text();
        k.Km = e.EdtKm->text();
        k.DrogaLok = e.EdtDrogaLok->text();
        k.KmLok = e.EdtKmLok->text();
        k.Miejsc = e.EdtMiejsc->text();
        k.Inicjal = e.EdtInicjal->text();
        k.Szerok = e.EdtSzerok->text();
        k.Dlug = e.EdtDlug->text();
        // Only Tekst1 is replaced here. Obraz1 keeps whatever picture the full view last supplied,
        // and it goes out alongside the card text.
        Tekst1 = TekstKarty(k);
    } else if (page == FForm.TbiMemo) {
        Tekst1 = TekstOpisu(e.Memo1->toPlainText());
    }
}

void TUdostepnianie::ShowShareSheetAction2BeforeExecute()
{
    // Outside the dictionary edit page, Tekst2 keeps its previous value and is shared as it is.
    if (FForm.ActivePage() != FForm.TbiZRMEdit)
        return;
    Tekst2 = TekstZRM(FForm.Slownik->TekstyEdycji());
}

void TUdostepnianie::ShowShareSheetAction1Execute()
{
    ShowShareSheetAction1BeforeExecute();
    ShareSheet().Udostepnij(Tekst1, Obraz1);
}

void TUdostepnianie::ShowShareSheetAction2Execute()
{
    ShowShareSheetAction2BeforeExecute();
    // The dictionary share never carries a picture; a null QImage is passed in its place.
    ShareSheet().Udostepnij(Tekst2, QImage());
}
