#include "FormToDo.h"

#include "AttachmentPages.h"
#include "CardEditor.h"
#include "CardList.h"
#include "DictionaryPages.h"
#include "Globals.h"
#include "Handlers.h"
#include "Look.h"
#include "MapPages.h"
#include "Numbers.h"
#include "Page.h"
#include "PageControl.h"
#include "PermissionPages.h"
#include "ReportActions.h"
#include "SettingsPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormToDo::TFormToDo(IToDoData& data, const TAppConfig& config, QWidget* parent)
    : QWidget(parent), FDane(data), FKonfiguracja(config)
{
    setObjectName(QStringLiteral("FormToDo"));
    setWindowTitle(QStringLiteral("Azure-ZRM"));
    // The designed client area, whatever a page's contents ask for: long texts elide or wrap
    // inside it instead of widening the window (and narrower would hide the road markers).
    setFixedSize(372, 660);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    TbctrlMain = new TPageControl(this);
    l->addWidget(TbctrlMain);
    // Only the card list is built before the window is first shown; the other pages follow
    // (ZbudujStrony), so the window appears at once. Until then nothing can be pressed.
    Lista = new TCardList(*this);
    TbiList = Lista->TbiList;
    TbctrlMain->addWidget(TbiList);
    TbctrlMain->setCurrentWidget(TbiList);
    TbctrlMain->setEnabled(false);
    qApp->installEventFilter(this);
}

void TFormToDo::ZbudujStrony()
{
    if (FStronyGotowe)
        return;
    FStronyGotowe = true;
    Lista->ZbudujFiltr();
    Tech = new TSettingsPage(*this);
    Edytor = new TCardEditor(*this);
    Zalaczniki = new TAttachmentPages(*this);
    Mapy = new TMapPages(*this);
    Slownik = new TDictionaryPages(*this);
    Uprawnienia = new TPermissionPages(*this);

    TbiEdit = Edytor->TbiEdit;
    TbiMemo = Edytor->TbiMemo;
    TbiFoto = Zalaczniki->TbiFoto;
    TbiFotoMax = Zalaczniki->TbiFotoMax;
    TbiGPS = Mapy->TbiGPS;
    TbiFiltr = Lista->TbiFiltr;
    TbiTech = Tech->TbiTech;
    TbiZRM = Slownik->TbiZRM;
    TbiZRMEdit = Slownik->TbiZRMEdit;
    TbiZRMFiltr = Slownik->TbiZRMFiltr;
    TbiUpra = Uprawnienia->TbiUpra;
    TbiUpraEdit = Uprawnienia->TbiUpraEdit;
    TbiGPSZRM = Mapy->TbiGPSZRM;
    TbiMiniatury = Zalaczniki->TbiMiniatury;
    Raporty = new TReportActions(*this);

    CtaList = zmianaStrony("CtaList", TbiList);
    CtaEdit = zmianaStrony("CtaEdit", TbiEdit);
    CtaMemo = zmianaStrony("CtaMemo", TbiMemo);
    CtaFoto = zmianaStrony("CtaFoto", TbiFoto);
    CtaFotoMax = zmianaStrony("CtaFotoMax", TbiFotoMax);
    CtaGPS = zmianaStrony("CtaGPS", TbiGPS);
    CtaFiltr = zmianaStrony("CtaFiltr", TbiFiltr);
    CtaTech = zmianaStrony("CtaTech", TbiTech);
    CtaZRM = zmianaStrony("CtaZRM", TbiZRM);
    CtaZRMEdit = zmianaStrony("CtaZRMEdit", TbiZRMEdit);
    CtaZRMFiltr = zmianaStrony("CtaZRMFiltr", TbiZRMFiltr);
    CtaUpra = zmianaStrony("CtaUpra", TbiUpra);
    CtaUpraEdit = zmianaStrony("CtaUpraEdit", TbiUpraEdit);
    CtaGPSZRM = zmianaStrony("CtaGPSZRM", TbiGPSZRM);
    CtaMiniatury = zmianaStrony("CtaMiniatury", TbiMiniatury);

    polaczNawigacje();
    TbctrlMain->setEnabled(true);
}

TFormToDo::~TFormToDo()
{
    // FormDestroy: the record lists go with the window; nothing is stored on the way out.
    qApp->removeEventFilter(this);
    FToDos.reset();
    FZRMs.reset();
    FUpras.reset();
}

QAction* TFormToDo::zmianaStrony(const char* name, TPage* page)
{
    if (TbctrlMain->indexOf(page) < 0)
        TbctrlMain->addWidget(page);
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [this, page] { TbctrlMain->SetActiveTabWithTransition(page); });
    return a;
}

void TFormToDo::polaczNawigacje()
{
    // Card list.
    NaKlik(Lista->SpdbtnTech, this, [this] { SpdbtnTechClick(); });
    NaKlik(Lista->SpdbtnGoToFoto, this, [this] { GoToFotoZListyClick(); });
    WiazPrzycisk(Lista->SpdbtnFiltr, CtaFiltr);
    WiazPrzycisk(Lista->SpdbtnFiltrWstecz, CtaList);
    WiazPrzycisk(Lista->SpdbtnFiltrWstecz2, CtaList);
    // Card editor.
    WiazPrzycisk(Edytor->SpdbtnEditWstecz, CtaList);
    WiazPrzycisk(Edytor->SpdbtnEditWstecz2, CtaList);
    WiazPrzycisk(Edytor->SpdbtnDalej, CtaMemo);
    NaKlik(Edytor->BtnGoToFoto, this, [this] { GoToFotoZEdycjiClick(); });
    WiazPrzycisk(Edytor->SpdbtnMemoWstecz, CtaEdit);
    WiazPrzycisk(Edytor->SpdbtnMemoWstecz2, CtaEdit);
    // Attachments: the slot page goes back to the list until a "Go to Foto" rebinds it.
    Zalaczniki->UstawPowrot(CtaList);
    NaKlik(Zalaczniki->SpeedButton17, this, [this] { FotoMaxWsteczClick(); });
    NaKlik(Zalaczniki->SpeedButton18, this, [this] { FotoMaxWsteczClick(); });
    WiazPrzycisk(Zalaczniki->SpdbtnMiniaturyWstecz, CtaEdit);
    WiazPrzycisk(Zalaczniki->SpdbtnMiniaturyWstecz2, CtaEdit);
    connect(Edytor->MemoTemat, &QPlainTextEdit::textChanged, this, [this] { ActLblFotoToolBar(); });
    connect(CtaFoto, &QAction::triggered, this, [this] { ActLblFotoToolBar(); });
    // Maps.
    WiazPrzycisk(Mapy->SpeedButton22, CtaEdit);
    WiazPrzycisk(Mapy->SpeedButton50, CtaZRMEdit);
    Mapy->Polacz();  // "Go to GPS", "Pobierz GPS" and the share buttons
    // Dictionary.
    NaKlik(Slownik->SpdbtnZRMWstecz, this, [this] { ActSkokSlownikExecute(); });
    NaKlik(Slownik->SpdbtnZRMWstecz2, this, [this] { ActSkokSlownikExecute(); });
    WiazPrzycisk(Slownik->SpdbtnFiltrZRM, CtaZRMFiltr);
    WiazPrzycisk(Slownik->SpdbtnZRMEditWstecz, CtaZRM);
    WiazPrzycisk(Slownik->SpdbtnZRMEditWstecz2, CtaZRM);
    WiazPrzycisk(Slownik->SpdbtnZRMFiltrWstecz, CtaZRM);
    WiazPrzycisk(Slownik->SpdbtnZRMFiltrWstecz2, CtaZRM);
    NaKlik(Tech->Button20, Slownik, [this] { Slownik->Button20Click(); });
    NaKlik(Edytor->Button1, Slownik, [this] { Slownik->Button1Click(); });
    // Permissions.
    WiazPrzycisk(Uprawnienia->SpdbtnUpraWstecz, CtaTech);
    WiazPrzycisk(Uprawnienia->SpdbtnUpraWstecz2, CtaTech);
    WiazPrzycisk(Uprawnienia->SpdbtnUpraEditWstecz, CtaUpra);
    WiazPrzycisk(Uprawnienia->SpdbtnUpraEditWstecz2, CtaUpra);
    NaKlik(Tech->Button22, Uprawnienia, [this] { Uprawnienia->Button22Click(); });
}

QWidget* TFormToDo::ActivePage() const { return TbctrlMain->ActiveTab(); }

void TFormToDo::SpdbtnTechClick()
{
    Tech->ZablokujPola();
    CtaTech->trigger();
}

void TFormToDo::GoToFotoZListyClick()
{
    Stan.ZrodloFoto = QLatin1Char('0');
    Zalaczniki->UstawPowrot(CtaList);
    CtaFoto->trigger();
}

void TFormToDo::GoToFotoZEdycjiClick()
{
    Zalaczniki->ChkFoto->setChecked(false);
    Stan.ZrodloFoto = QLatin1Char('1');
    Zalaczniki->UstawPowrot(CtaEdit);
    CtaFoto->trigger();
}

void TFormToDo::FotoMaxWsteczClick()
{
    if (Stan.ZrodloPodgladu == QLatin1Char('0'))
        CtaFoto->trigger();
    else if (Stan.ZrodloPodgladu == QLatin1Char('1'))
        CtaMiniatury->trigger();
}

void TFormToDo::ActLblFotoToolBar() { Zalaczniki->LblFotoToolBar->setText(Edytor->MemoTemat->toPlainText()); }

void TFormToDo::ActSkokSlownikExecute()
{
    if (ActivePage() != TbiZRM)
        return;
    if (Stan.TrybSlownika == QLatin1Char('1'))
        CtaTech->trigger();
    else if (Stan.TrybSlownika == QLatin1Char('2'))
        CtaEdit->trigger();
}

void TFormToDo::UstawWersjeEkranow()
{
    const QString typ = UpraUzytkownika.Typ;
    if (typ == QLatin1String("1"))
        TbiList->Tytul->setText(QStringLiteral("Azure-ZRM"));
    // A type that is not a number (no permission record) leaves the design state.
    const std::optional<int> n = TryStrToInt(typ);
    if (!n || *n < 2)
        return;
    TbiList->Tytul->setText(QStringLiteral("Vezed-OV"));
    for (QWidget* w : std::initializer_list<QWidget*>{Edytor->LblJni, Edytor->EdtCategory, Edytor->LblDroga,
                                                      Edytor->EdtDroga, Edytor->EdtKm, Edytor->LblDrogaLok,
                                                      Edytor->EdtDrogaLok, Edytor->EdtKmLok, Edytor->Button1,
                                                      Edytor->LblRodzaj, Edytor->EdtRodzaj})
        w->hide();
    // Settings rows: "Słownik", the road numbers with their memo, dictionary export and import,
    // the text import and the two spacers beside them.
    for (int row : {7, 12, 13, 20, 21, 22, 24, 26})
        Tech->Wiersze[row - 1]->hide();
}

bool TFormToDo::JestKlawiszemWstecz(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    return key == Qt::Key_Back || (key == Qt::Key_Escape && m == Qt::NoModifier) ||
           (key == Qt::Key_Left && m == Qt::AltModifier);
}

bool TFormToDo::FormKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if (!JestKlawiszemWstecz(key, modifiers))
        return false;
    QWidget* page = ActivePage();
    auto go = [](QAction* a) {
        a->trigger();
        return true;
    };
    if (page == TbiMemo)
        return go(CtaEdit);
    if (page == TbiEdit)
        return go(CtaList);
    if (page == TbiFoto) {
        if (Stan.ZrodloFoto == QLatin1Char('0'))
            CtaList->trigger();
        else if (Stan.ZrodloFoto == QLatin1Char('1'))
            CtaEdit->trigger();
        return true;
    }
    if (page == TbiFotoMax) {
        if (Stan.ZrodloPodgladu == QLatin1Char('0'))
            CtaFoto->trigger();
        else if (Stan.ZrodloPodgladu == QLatin1Char('1'))
            CtaMiniatury->trigger();
        return true;
    }
    if (page == TbiGPS)
        return go(CtaEdit);
    if (page == TbiFiltr)
        return go(CtaList);
    if (page == TbiTech)
        return go(CtaList);
    if (page == TbiZRM) {
        if (Stan.TrybSlownika == QLatin1Char('1'))
            return go(CtaTech);
        if (Stan.TrybSlownika == QLatin1Char('2'))
            return go(CtaEdit);
        return false;
    }
    if (page == TbiZRMEdit || page == TbiZRMFiltr)
        return go(CtaZRM);
    if (page == TbiUpra)
        return go(CtaTech);
    if (page == TbiUpraEdit)
        return go(CtaUpra);
    if (page == TbiGPSZRM)
        return go(CtaZRMEdit);
    if (page == TbiMiniatury)
        return go(CtaEdit);
    return false;
}

bool TFormToDo::eventFilter(QObject* watched, QEvent* event)
{
    if (FCzekaNaMalowanie && watched == this && event->type() == QEvent::Paint) {
        FCzekaNaMalowanie = false;
        // Queued, so this paint reaches the screen before the start-up blocks the thread.
        QTimer::singleShot(0, this, [this] { FormCreate(); });
    }
    // Keys reach the focused control first; the back key is the window's, so it is taken here.
    // An unconsumed key comes by again while it travels up to the window: handling it is idempotent.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // A held key repeats its press; the back key takes one step per press, like a key-up,
        // so the repeats are left alone.
        bool consumed = false;
        if (!k->isAutoRepeat())
            RunGuarded([&] { consumed = FormKeyUp(k->key(), k->modifiers()); });
        if (consumed)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
