/*
 * Builds the widgets that data and list pages share and routes both ways of deleting a list row to
 * one callback. The field builders return unparented widgets for the caller's layout to take.
 * PrzewijanaKolumna parents its scroll area to the page body and adds it to the body's layout. The
 * menu handler and the key handler each find the row and hand only its number to usun.
 */
#include "FormRows.h"

#include "Look.h"
#include "Page.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

QLineEdit* PoleDanych(const QString& objectName, bool editable)
{
    auto* e = new QLineEdit;
    e->setObjectName(objectName);
    // Read-only rather than disabled, so a field that cannot be edited still lets its text be
    // selected and copied.
    e->setReadOnly(!editable);
    Wyglad::JakoTekstDanych(e);
    return e;
}

QPlainTextEdit* PoleWielowierszowe(const QString& objectName, int wysokosc)
{
    auto* e = new QPlainTextEdit;
    e->setObjectName(objectName);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setFixedHeight(wysokosc);
    Wyglad::JakoTekstDanych(e);
    return e;
}

QLabel* EtykietaPola(const QString& text, const QString& objectName)
{
    auto* l = new QLabel(text);
    l->setObjectName(objectName);
    return l;
}

QGridLayout* SiatkaFormularza(QWidget* column)
{
    auto* g = new QGridLayout(column);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    return g;
}

QScrollArea* PrzewijanaKolumna(TPage* page, QWidget* column)
{
    auto* scroll = new QScrollArea(page->Cialo);
    scroll->setObjectName(page->objectName() + QStringLiteral("_Przewijanie"));
    // The column is resized to the area's width, so the area scrolls only vertically, and only
    // when the column is taller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(column);
    page->CialoUklad->addWidget(scroll);
    return scroll;
}

void UstawWidokListy(QListView* view)
{
    // With uniform sizes the view takes one row's size for all rows; this matches delegates that
    // give every row the same fixed height.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

void MenuUsuwaniaWiersza(QListView* view, const QPoint& pos, const std::function<void(int)>& usun)
{
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid())
        return;
    // The pressed row becomes current before the menu opens, so it shows selected while the user
    // chooses.
    view->setCurrentIndex(index);
    QMenu menu(view);
    QAction* usunAkcja = menu.addAction(QStringLiteral("Usuń"));
    // exec blocks until the menu closes and returns null when it is dismissed, so usun runs only
    // when "Usuń" is chosen.
    if (menu.exec(view->viewport()->mapToGlobal(pos)) == usunAkcja)
        usun(index.row());
}

bool KlawiszUsuwaniaWiersza(QListView* view, QObject* watched, QEvent* event, const std::function<void(int)>& usun)
{
    // Returning false lets the owner's eventFilter pass every other object and event on unchanged.
    if (watched != view || event->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() != Qt::Key_Delete || !view->currentIndex().isValid())
        return false;
    usun(view->currentIndex().row());
    return true;
}
