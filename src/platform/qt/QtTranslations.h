// Qt's own texts (context menus of text fields, standard buttons, file dialogs) in Polish, like
// the rest of the program, whatever language the system is set to.
#pragma once

// Installs the toolkit's Polish translations into the running application; call it before the
// first widget is built. False when the translation files are missing (the texts stay English).
bool WczytajTlumaczeniaQt();
