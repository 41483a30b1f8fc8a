// The main window: the page control, the shell the areas share, the areas themselves (each makes
// its pages and handlers), the back key, a sign of work while the services are busy, and the
// start-up with the login. The window routes between the areas; it exposes none of their widgets.
#pragma once

#include "Config.h"
#include "Navigation.h"
#include "Records.h"
#include "Shell.h"

#include <QWidget>

class QProgressBar;
class QTimer;
class TAttachmentPages;
class TCardEditor;
class TCardList;
class TDictionaryPages;
class TMapPages;
class TOutboxPage;
class TPage;
class TPageControl;
class TPermissionPages;
class TReportActions;
class TSettingsPage;
class TShell;
struct TStanEkranu;

class TFormToDo final : public QWidget {
    Q_OBJECT
public:
    // `bezSieci`: the device's copy and outbox, when the window keeps one (see TShell).
    TFormToDo(IToDoData& data, const TAppConfig& config, QWidget* parent = nullptr,
              const TPracaBezSieci& bezSieci = {});
    ~TFormToDo() override;  // FormDestroy

    // The start-up sequence; runs once, after the window has been shown. Its store calls run off
    // the window's thread: PoStarcie announces the end.
    void FormCreate();
    // Shows the window and runs the start-up once it has painted.
    void PokazIUruchom();
    // Builds every page but the card list (which the window shows first). The start-up runs it
    // first; later calls do nothing.
    void ZbudujStrony();
    // The device's back key (Escape and Alt+Left on a desktop): true when it was consumed.
    bool FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
    static bool JestKlawiszemWstecz(int key, Qt::KeyboardModifiers modifiers);

    // Login and blocking (FormToDoStart.cpp).
    void ZapiszWejscie();
    void Sprawdz_HasloWindowsNew();
    void DajKomunikatoBlokadzie();
    void DajKomunikat();
    // List title by the user's screen set; the areas hide their own fields.
    void UstawWersjeEkranow();

    TShell& Shell() { return *FShell; }
    IToDoData& Dane();
    TStanEkranu& Stan();
    const TAppConfig& Konfiguracja() const { return FKonfiguracja; }
    // The pages and their change-page actions, by name.
    TPage* Strona(TStrona strona) const;
    QAction* Cta(TStrona strona) const;
    QWidget* ActivePage() const;
    TPageControl* Strony() const { return TbctrlMain; }
    // An area of the window, for tests and tools (the window holds no public pointer to one).
    template <class T>
    T* Obszar() const
    {
        return findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // True once the start-up turned the user away (the window closes when the start-up ends).
    bool ZamkniecieZadane() const { return FZamknij; }
    // True when the start-up identified the user (a whole-number ID with a permission record).
    bool UzytkownikRozpoznany() const { return FRozpoznany; }
    // The start-up has run to its end.
    bool PoStarcieGotowe() const { return FStartGotowy; }
    // Nothing on its way to the services: the work queue is idle.
    bool Bezczynny() const;

Q_SIGNALS:
    // The start-up sequence has run (whatever its outcome).
    void PoStarcie();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void krokiStartu();
    void poSprawdzeniuInternetu(bool jest);
    void poOdczycieUprawnien(bool rozpoznany, bool doPoprawy);
    void zakonczStart();
    void pokazPrace(bool trwa);

    TAppConfig FKonfiguracja;
    TPageControl* TbctrlMain = nullptr;
    TShell* FShell = nullptr;
    QProgressBar* FPraca = nullptr;  // a thin bar while the services are busy
    QTimer* FZwlokaPracy = nullptr;  // shows it only for work that takes a moment

    TCardList* Lista = nullptr;
    TCardEditor* Edytor = nullptr;
    TSettingsPage* Tech = nullptr;
    TAttachmentPages* Zalaczniki = nullptr;
    TMapPages* Mapy = nullptr;
    TDictionaryPages* Slownik = nullptr;
    TPermissionPages* Uprawnienia = nullptr;
    TReportActions* Raporty = nullptr;
    TOutboxPage* Wysylka = nullptr;

    bool FZamknij = false;
    bool FRozpoznany = false;
    bool FCzekaNaMalowanie = false;
    bool FStronyGotowe = false;
    bool FStartWykonany = false;
    bool FStartGotowy = false;
};
