// The permission pages: list (TbiUpra) and record (TbiUpraEdit).
#pragma once

#include <QObject>

class QListView;
class QToolButton;
class TFormToDo;
class TPage;

class TPermissionPages final : public QObject {
public:
    explicit TPermissionPages(TFormToDo& form);

    TPage* TbiUpra;
    TPage* TbiUpraEdit;

    QToolButton* SpdbtnUpraWstecz;
    QToolButton* SpdbtnAddUpra;     // ActAddUpra, disabled until the author unlocks it
    QToolButton* SpeedButton40;     // refresh
    QToolButton* SpdbtnUpraWstecz2;
    QListView* LstvwUpras;

    QToolButton* SpdbtnUpraEditWstecz;
    QToolButton* SpdbtnDeleteUpra;  // ActDeleteUpra, disabled until the author unlocks it
    QToolButton* SpdbtnSaveUpra;    // ActSaveUpra
    QToolButton* SpdbtnUpraEditWstecz2;

private:
    TFormToDo& FForm;
};
