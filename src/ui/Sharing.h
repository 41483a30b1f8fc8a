// The two share actions: the card screens' (card, description, full-view picture) and the
// dictionary entry's. Each keeps its text and picture between shares; a share replaces only
// what its page provides.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QAction;
class TFormToDo;

class TUdostepnianie final : public QObject {
public:
    TUdostepnianie(TFormToDo& form, QObject* parent);
    void Polacz();

    // Fill in what is shared from the page showing; throw (nothing changed) on a bad coordinate.
    void ShowShareSheetAction1BeforeExecute();
    void ShowShareSheetAction2BeforeExecute();
    // The handler, then the share sheet with the action's text and picture.
    void ShowShareSheetAction1Execute();
    void ShowShareSheetAction2Execute();

    QAction* ShowShareSheetAction1;
    QAction* ShowShareSheetAction2;

    QString Tekst1;
    QImage Obraz1;
    QString Tekst2;

private:
    TFormToDo& FForm;
};
