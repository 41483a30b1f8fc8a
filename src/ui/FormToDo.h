// The main window: one page control with the fifteen pages, the change-page actions, the
// navigation that is not tied to one screen, the back key and the start-up with the login.
// Each area's pages and handlers live in their own class; the window routes between them.
#pragma once

#include "Config.h"
#include "Records.h"
#include "ScreenState.h"

#include <QWidget>
#include <memory>

class QAction;
class TAttachmentPages;
class TCardEditor;
class TCardList;
class TDictionaryPages;
class TMapPages;
class TPage;
class TPageControl;
class TPermissionPages;
class TReportActions;
class TSettingsPage;

class TFormToDo final : public QWidget {
    Q_OBJECT
public:
    TFormToDo(IToDoData& data, const TAppConfig& config, QWidget* parent = nullptr);
    ~TFormToDo() override;  // FormDestroy

    // The start-up sequence; runs once, after the window has been shown.
    void FormCreate();
    // Shows the window and runs the start-up once it has painted, so the user sees the window
    // while the probe, the login and the card list run.
    void PokazIUruchom();
    // Builds every page but the card list (which the window shows first), with the change-page
    // actions and the navigation. The start-up runs it first; later calls do nothing.
    void ZbudujStrony();
    // TCP probe of the configured host; true when it answered in time. Reports nothing.
    bool SprawdzInternet() const;
    // List title and the fields hidden by the user's screen set.
    void UstawWersjeEkranow();
    // The device's back key (Escape and Alt+Left on a desktop): true when it was consumed.
    bool FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
    static bool JestKlawiszemWstecz(int key, Qt::KeyboardModifiers modifiers);

    // Login and blocking.
    // Reads the user's permission record; false (after a message saying what is missing) when
    // the ID setting is not a whole number or names no record.
    bool WczytajUpraUzytkownika();
    void ZapiszWejscie();
    void Sprawdz_HasloWindowsNew();
    void DajKomunikatoBlokadzie();
    void DajKomunikat();

    IToDoData& Dane() { return FDane; }
    const TAppConfig& Konfiguracja() const { return FKonfiguracja; }
    QWidget* ActivePage() const;
    // True once the start-up turned the user away (the window closes when the start-up ends).
    bool ZamkniecieZadane() const { return FZamknij; }
    // True when the start-up identified the user (a whole-number ID with a permission record).
    bool UzytkownikRozpoznany() const { return FRozpoznany; }

    TPageControl* TbctrlMain = nullptr;

    TCardList* Lista = nullptr;
    TCardEditor* Edytor = nullptr;
    TSettingsPage* Tech = nullptr;
    TAttachmentPages* Zalaczniki = nullptr;
    TMapPages* Mapy = nullptr;
    TDictionaryPages* Slownik = nullptr;
    TPermissionPages* Uprawnienia = nullptr;
    TReportActions* Raporty = nullptr;

    // The pages, in the page control's order.
    TPage* TbiList = nullptr;
    TPage* TbiEdit = nullptr;
    TPage* TbiMemo = nullptr;
    TPage* TbiFoto = nullptr;
    TPage* TbiFotoMax = nullptr;
    TPage* TbiGPS = nullptr;
    TPage* TbiFiltr = nullptr;
    TPage* TbiTech = nullptr;
    TPage* TbiZRM = nullptr;
    TPage* TbiZRMEdit = nullptr;
    TPage* TbiZRMFiltr = nullptr;
    TPage* TbiUpra = nullptr;
    TPage* TbiUpraEdit = nullptr;
    TPage* TbiGPSZRM = nullptr;
    TPage* TbiMiniatury = nullptr;

    // Change-page actions: each makes its page current before it returns (made by ZbudujStrony).
    QAction* CtaList = nullptr;
    QAction* CtaEdit = nullptr;
    QAction* CtaMemo = nullptr;
    QAction* CtaFoto = nullptr;
    QAction* CtaFotoMax = nullptr;
    QAction* CtaGPS = nullptr;
    QAction* CtaFiltr = nullptr;
    QAction* CtaTech = nullptr;
    QAction* CtaZRM = nullptr;
    QAction* CtaZRMEdit = nullptr;
    QAction* CtaZRMFiltr = nullptr;
    QAction* CtaUpra = nullptr;
    QAction* CtaUpraEdit = nullptr;
    QAction* CtaGPSZRM = nullptr;
    QAction* CtaMiniatury = nullptr;

    TStanEkranu Stan;
    std::unique_ptr<TToDoList> FToDos;
    std::unique_ptr<TZRMList> FZRMs;
    std::unique_ptr<TUpraList> FUpras;

    // Navigation controls of the window.
    void SpdbtnTechClick();          // settings button of the card list
    void GoToFotoZListyClick();      // "Go to Foto" of the card list
    void GoToFotoZEdycjiClick();     // "Go to Foto" of the card editor
    void FotoMaxWsteczClick();       // both back buttons of the full view
    void ActLblFotoToolBar();        // card title into the attachment page's title
    void ActSkokSlownikExecute();    // back from the dictionary list

Q_SIGNALS:
    // The start-up sequence has run (whatever its outcome).
    void PoStarcie();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* zmianaStrony(const char* name, TPage* page);
    void polaczNawigacje();
    void krokiStartu();

    IToDoData& FDane;
    TAppConfig FKonfiguracja;
    bool FZamknij = false;
    bool FRozpoznany = false;
    bool FCzekaNaMalowanie = false;
    bool FStronyGotowe = false;
    bool FStartWykonany = false;
};
