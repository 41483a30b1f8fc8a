/*
 * Small factories for form widgets that set an object name and a common style. Data fields go
 * through Wyglad::JakoTekstDanych, and the multi-line field gets a fixed height. A scrollable
 * column is placed inside a page's body, and list views are set up for single selection with a
 * custom context menu.
 */
#include "FormRows.h"

#include "Look.h"
#include "Page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

QLineEdit* PoleDanych(const QString& objectName, bool editable)
{
    auto* e = new QLineEdit;
    e->setObjectName(objectName);
    // A field that is not editable becomes read-only rather than disabled.
    e->setReadOnly(!editable);
    Wyglad::JakoTekstDanych(e);
    return e;
}

QPlainTextEdit* PoleWielowierszowe(const QString& objectName, int wysokosc)
{
    auto* e = new QPlainTextEdit;
    e->setObjectName(objectName);
    // Text wraps at the widget's width, so long lines grow the text downward and never sideways.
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
    // With widgetResizable set, the column follows the viewport's width and scrolls only
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(column);
    page->CialoUklad->addWidget(scroll);
    return scroll;
}

void UstawWidokListy(QListView* view)
{
    // Uniform sizes let the view measure one item for all rows, which suits rows of one fixed
    // height.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view then emits customContextMenuRequested for the owner to handle instead of showing a
    // default menu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}
