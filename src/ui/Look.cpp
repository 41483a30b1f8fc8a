/*
 * Builds the one style sheet that paints widgets by their "azrmRola" dynamic property, with
 * colours taken from the header's constants, and gives setters that put that property on a widget.
 * A widget takes a look only when it carries a role the sheet names and the sheet is set on it or
 * on an ancestor; in Qt, a role given after the widget was polished may need the style re-applied
 * before it shows.
 */
#include "Look.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

namespace Wyglad {

namespace {
// Turns a QRgb constant into the "#rrggbb" form that style sheets read; the alpha byte is dropped.
QString css(QRgb c) { return QColor::fromRgba(c).name(QColor::HexRgb); }
}  // namespace

QString ArkuszStylu()
{
    // The %1 to %4 slots are filled in order by the arg call below, so a new colour needs both a
    // slot and an argument.
    return QStringLiteral("QFrame[azrmRola=\"pasek\"] { background-color: %1; }\n"
                          "QToolButton[azrmRola=\"opisany\"], QPushButton[azrmRola=\"opisany\"] {"
                          " background-color: %2; border: 1px solid #a0a000; border-radius: 4px; padding: 4px 8px; }\n"
                          "QToolButton[azrmRola=\"opisany\"]:disabled, QPushButton[azrmRola=\"opisany\"]:disabled {"
                          " background-color: #f0f0a0; color: #909090; }\n"
                          "QLineEdit[azrmRola=\"dane\"], QPlainTextEdit[azrmRola=\"dane\"] { color: %3; }\n"
                          "QLineEdit[azrmRola=\"inicjaly\"] { color: %4; }\n"
                          "QLabel[azrmRola=\"tytul\"] { font-weight: bold; font-size: 15px; }\n")
        .arg(css(ZielenPasow), css(ZoltyPrzycisk), css(TekstDanych), css(Inicjaly));
}

void JakoPasek(QWidget* bar) { bar->setProperty("azrmRola", QStringLiteral("pasek")); }
void JakoPrzyciskOpisany(QWidget* button) { button->setProperty("azrmRola", QStringLiteral("opisany")); }
void JakoTekstDanych(QWidget* field) { field->setProperty("azrmRola", QStringLiteral("dane")); }
void JakoInicjaly(QWidget* field) { field->setProperty("azrmRola", QStringLiteral("inicjaly")); }

}  // namespace Wyglad
