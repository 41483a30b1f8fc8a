/*
 * Reads and writes the text of a control on the dictionary edit page, found by its object name.
 * Both functions go through one lookup that throws TAppError when the page or the named child is
 * missing. They then handle one-line, plain multi-line and rich text edits, and throw for any
 * other widget type.
 */
#include "ZRMFields.h"

#include "FormToDo.h"
#include "Page.h"
#include "PlatformError.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
QWidget* pole(TFormToDo& form, const QString& name)
{
    // findChild searches all descendants and returns the first with that name. A page that does
    // not exist yet also ends in the missing-field error.
    QWidget* w = form.TbiZRMEdit ? form.TbiZRMEdit->findChild<QWidget*>(name) : nullptr;
    if (!w)
        throw TAppError(QStringLiteral("Brak pola %1 w edycji słownika.").arg(name));
    return w;
}
}  // namespace

QString TekstPolaZRM(TFormToDo& form, const QString& name)
{
    QWidget* w = pole(form, name);
    // Widget types are tried in a fixed order. A QTextEdit is read as plain text, so any
    // formatting is dropped.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    throw TAppError(QStringLiteral("Pole %1 edycji słownika nie jest polem tekstowym.").arg(name));
}

void UstawTekstPolaZRM(TFormToDo& form, const QString& name, const QString& text)
{
    QWidget* w = pole(form, name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else
        throw TAppError(QStringLiteral("Pole %1 edycji słownika nie jest polem tekstowym.").arg(name));
}
