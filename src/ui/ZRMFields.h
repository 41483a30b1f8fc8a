// The dictionary editor's fields read and written by name, for the map and share actions:
// the fields belong to the dictionary pages, which name each control as the screen does.
#pragma once

#include <QString>

class TFormToDo;

// The text of the editor's field `name` (a one-line or multi-line edit). Throws TAppError when
// the editor has no such field.
QString TekstPolaZRM(TFormToDo& form, const QString& name);
void UstawTekstPolaZRM(TFormToDo& form, const QString& name, const QString& text);
