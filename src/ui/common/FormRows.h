// Small builders the data pages share: the data fields, the grid that lines them up and the
// scroll area that holds it, and the list view set up the same way on every list page, with the
// same two ways to delete a row.
#pragma once

#include <QString>

#include <functional>

class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QObject;
class QPoint;
class QPlainTextEdit;
class QScrollArea;
class QWidget;
class TPage;

// A one-line data field: named, in the data colour, read-only when not editable.
QLineEdit* PoleDanych(const QString& objectName, bool editable = true);
// A multi-line data field of a fixed height that wraps at the field's width.
QPlainTextEdit* PoleWielowierszowe(const QString& objectName, int wysokosc);
// A named label.
QLabel* EtykietaPola(const QString& text, const QString& objectName);
// The grid of a form column, with the margins and spacing every data page uses; the caller
// chooses which columns stretch.
QGridLayout* SiatkaFormularza(QWidget* column);
// Puts the form column into a frameless scroll area filling the page's body, named
// <page>_Przewijanie.
QScrollArea* PrzewijanaKolumna(TPage* page, QWidget* column);
// One list page's view: uniform rows (the view never measures rows one by one), one selected row,
// smooth vertical scrolling, no horizontal bar, a context menu asked of the owner.
void UstawWidokListy(QListView* view);
// The list's context menu at `pos` (in the view's viewport): selects the row there and offers
// "Usuń"; when chosen, `usun` gets the row.
void MenuUsuwaniaWiersza(QListView* view, const QPoint& pos, const std::function<void(int)>& usun);
// Delete pressed on the list with a current row: `usun` gets the row and the key is taken.
bool KlawiszUsuwaniaWiersza(QListView* view, QObject* watched, QEvent* event, const std::function<void(int)>& usun);
