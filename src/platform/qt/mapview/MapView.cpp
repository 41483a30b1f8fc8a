// The browser module: the only code that links the web engine, loaded on the first map.
#include <QWebEngineView>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT QWidget* azrm_nowa_przegladarka() { return new QWebEngineView; }
