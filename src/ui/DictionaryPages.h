// The dictionary pages: list (TbiZRM), entry (TbiZRMEdit) and filter (TbiZRMFiltr).
#pragma once

#include <QObject>

class QListView;
class QToolButton;
class TFormToDo;
class TPage;

class TDictionaryPages final : public QObject {
public:
    explicit TDictionaryPages(TFormToDo& form);

    TPage* TbiZRM;
    TPage* TbiZRMEdit;
    TPage* TbiZRMFiltr;

    QToolButton* SpdbtnZRMWstecz;   // ActSkokSlownik
    QToolButton* SpdbtnAddZRM;      // ActAddZRM
    QToolButton* SpeedButton39;     // refresh
    QToolButton* spdbtnStartZRM;    // "Start"
    QToolButton* SpdbtnZRMWstecz2;  // ActSkokSlownik
    QToolButton* spdbtnEndZRM;      // "End"
    QToolButton* SpdbtnFiltrZRM;    // "Filtr"
    QToolButton* SpdbtnOK;          // "Ok"
    QListView* LstvwZRMs;

    QToolButton* SpdbtnZRMEditWstecz;
    QToolButton* SpdbtnDeleteZRM;   // ActDeleteZRM
    QToolButton* SpdbtnSaveZRM;     // ActSaveZRM
    QToolButton* SpdbtnZRMEditWstecz2;
    QToolButton* SpeedButton45;     // "Pobierz GPS"
    QToolButton* SpeedButton49;     // "Go to GPS"
    QToolButton* SpeedButton35;     // share

    QToolButton* SpdbtnZRMFiltrWstecz;
    QToolButton* SpdbtnZRMFiltrWstecz2;
    QToolButton* SpeedButton48;     // "Zerowanie filtra"

private:
    TFormToDo& FForm;
};
