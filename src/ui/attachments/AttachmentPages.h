// The attachment pages: the six slots (TbiFoto), the full view (TbiFotoMax) and the thumbnails
// (TbiMiniatury), with the transfers behind them (AttachmentTransfers.cpp).
#pragma once

#include "AttachmentTransfer.h"
#include "LocalCopy.h"
#include "Location.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QThread;
class QToolButton;
class QWidget;
class TObrazWidok;
class TShell;
class TPage;
enum class TMsgDlgBtn;
enum class TMsgDlgType;

// One event of the zoom gesture on the full-view picture.
struct TGestZoom {
    bool Poczatek = false;
    bool Koniec = false;
    QPoint Miejsce;   // in the window's coordinates
    int Dystans = 0;  // distance between the two fingers
};

class TAttachmentPages final : public QObject {
    Q_OBJECT
public:
    TAttachmentPages(TShell& shell, QObject* parent);
    ~TAttachmentPages() override;

    // The entries: "Go to Foto" of the card list and of the editor, the full view's back buttons,
    // and the card's title into the slot page's caption.
    void GoToFotoZListyClick();
    void GoToFotoZEdycjiClick();
    void FotoMaxWsteczClick();
    void ActLblFotoToolBar();

    // Slot buttons: take or pick (Button2Click family), show (Button3Click family), delete
    // (Button4Click family); n is the slot 1..6.
    void PrzyciskZrobClick(int n);
    void PrzyciskPokazClick(int n);
    void PrzyciskUsunClick(int n);
    // Enables each slot's buttons by whether its name (in the open card) is non-empty after trimming.
    void UstawPrzyciskiFoto();
    // Each filled slot's mark (sent, waiting, failed) from the device's outbox, read off the
    // window's thread; nothing without a copy.
    void OdczytajStanyPlikow();
    using TStanyPlikow = std::array<std::optional<TStanKarty>, 6>;
    void PokazStanyPlikow(const QStringList& bloby, const TStanyPlikow& stany);
    void ChkFotoChange();
    // Slot 1's take-or-pick caption by whether the device has a camera.
    void OpisSlotuJeden();
    void ZrobFoto();
    void WybierzPlik();
    // A chosen local file (from the file dialog or dropped on a slot row) by its ending.
    void WyslijWybranyPlik(const QString& path);
    // Slot 1's photo against the card's place: offers to take the photo's position when the card
    // has none, warns when they lie far apart.
    void PolozenieZdjecia(const QString& path);
    // A file dropped on slot n's row: as if its pick button had been pressed and the file chosen.
    void UpuszczonoPlik(int n, const QString& path);
    void Wyswietl_PDF(const QString& name);
    void Wyswietl_XLS(const QString& name);
    void Wyswietl_DOC(const QString& name);

    // Thumbnails.
    void Button29Click();
    bool JestMiniatura(const QString& name);
    void WczytajMiniature(const QString& name, int n);
    void MiniaturaClick(int n);
    void Button31Click();
    // The picture slot n's thumbnail shows.
    QImage Miniatura(int n) const;

    // Zoom of the full view (pinch, or the wheel with Ctrl on a desktop).
    void Img_BlobGesture(const TGestZoom& gest);
    int OstatniDystans() const { return FOstatniDystans; }

    // The full view's picture; a new one opens fitted to the view, whatever the last zoom was.
    const QImage& Obraz() const;
    void UstawObraz(const QImage& obraz);
    void DopasujObraz();
    // Moves the view over a zoomed picture by `o` (a drag by -o).
    void PrzesunWidok(const QPoint& o);

    // Transfers.
    void UploadBlobDOC(const QString& path);
    void UploadBlobDOCX(const QString& path);
    void UploadBlobXLS(const QString& path);
    void UploadBlobXLSX(const QString& path);
    void UploadBlobJPG(const QString& path);
    void UploadBlobPDF(const QString& path);
    void SpeedButton19Click();
    void Startuj_Watek_Wysylka();
    void DeleteBlobFotoPytanie();
    void DeleteBlobFoto();
    void DownloadBlobFoto(const QString& name, int index);
    void ZapiszMiniature();
    // Fetches the blob into the work folder (and, for a photo, into the full view and its
    // thumbnail). False after a message when nothing was fetched.
    bool DownloadBlobPlik(const QString& name);
    void SpdbtnPobierzClick();
    void PobierzFoto();

    QString FolderRoboczy() const;   // "INSTRUKCJA" in the shared downloads
    QString FolderMiniatur() const;  // "MINIATURY" in the shared pictures
    // Photo sends and document fetches still running on their threads.
    int WatkiWToku() const { return FWatki.size(); }
    // Runs `praca` on a worker thread while the page shows a progress bar with "Anuluj" and the
    // window keeps painting; other input waits. `praca` hands the progress callback to its
    // transfer, which ends within about a second of "Anuluj" (or of the program closing). False
    // when the user cancelled (he has been told; nothing was changed); errors escaping `praca`
    // are raised again here.
    using TPostep = std::function<bool(qint64, qint64)>;
    bool WykonajWTle(const std::function<void(const TPostep&)>& praca);

    // Points both back buttons of the attachment page at `action`.
    void UstawPowrot(QAction* action);
    QAction* Powrot() const { return FPowrot; }

    TPage* TbiFoto;
    TPage* TbiFotoMax;
    TPage* TbiMiniatury;

    QToolButton* SpeedButton4;   // back
    QLabel* LblFotoToolBar;
    QToolButton* SpeedButton16;  // back, bottom bar
    std::array<QWidget*, 6> WierszSlotu{};         // the row of slot n, a drop target
    std::array<QPushButton*, 6> PrzyciskZrob{};    // Button2, Button5, ... take or pick
    std::array<QPushButton*, 6> PrzyciskPokaz{};   // Button3, Button6, ... show
    std::array<QPushButton*, 6> PrzyciskUsun{};    // Button4, Button7, ... delete
    std::array<QLabel*, 6> ZnakSlotu{};            // where the slot's file stands (with a copy only)
    QCheckBox* ChkFoto;

    QToolButton* SpeedButton17;  // back
    QToolButton* SpdbtnPobierz;  // "Pobierz"
    QToolButton* SpeedButton19;  // "Wyślij foto do chmury"
    QToolButton* SpeedButton25;  // share
    QToolButton* SpeedButton18;  // back, bottom bar
    QToolButton* SpeedButton20;  // caption of the picture shown
    TObrazWidok* Img_Blob = nullptr;
    // Img_Blob's scroller: a photo opens fitted to it; zoomed larger it pans by dragging the
    // picture or by the scroll bars.
    QScrollArea* ObszarObrazu = nullptr;
    QWidget* FWidokObrazu = nullptr;  // ObszarObrazu's viewport, as it was made

    QToolButton* SpdbtnMiniaturyWstecz;
    QToolButton* SpdbtnMiniaturyWstecz2;
    std::array<QLabel*, 6> MiniaturaN{};  // Miniatura1..Miniatura6

    std::array<QProgressBar*, 3> Postep{};  // one per page
    std::array<QPushButton*, 3> PrzyciskAnuluj{};  // "Anuluj" beside each bar

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A photo send bound at the moment of Yes: the card, the slot and the picture then.
    struct TWysylka {
        int Karta = 0;
        int Slot = 0;  // 0 when the slot character is no digit 1..6
        QImage Obraz;
        std::optional<TPozycja> Pozycja;  // the device's position then, written into the photo's EXIF
        QString Nazwa;
        QString FolderMiniatur;  // where the send thread writes the thumbnail
        QString Uwaga;           // what the send thread could not do besides the upload
        bool BezSieci = false;       // the window works offline: the photo goes straight into the outbox
        bool Zakolejkowane = false;  // no service: the photo waits in the outbox
    };
    // No service: the file waits in the device's outbox (on a transfer's thread). False without one.
    bool ZakolejkujPlik(int karta, const QString& blob, const QString& sciezka, const QByteArray* dane = nullptr);
    bool PracaBezSieci() const;
    void UploadBlobPliku(const QString& path, const QString& ext, const QString& slowo, QString (*nowyId)());
    void UploadBlobFoto(const TWysylka& w);  // on the send thread
    void PoWysylce(const TWysylka& w, const TWynikWysylki& wynik);
    void PoWysylceDoInnejKarty(const TWysylka& w, const QString& dopisek);
    void Wyswietl(const QString& name);
    void PokazPlik(const QString& text, bool wlaczJpg);
    void StartujWatek(const std::function<void()>& praca);
    void PokazPostep(bool widoczny);
    // A Yes/No question; on Yes `naTak` runs, unless the pages are gone by then.
    void ZapytajTakNie(const QString& pytanie, TMsgDlgType typ, TMsgDlgBtn domyslny,
                       void (TAttachmentPages::*naTak)());
    // Progress of a transfer on any thread, shown on the pages' bars on the window's thread.
    static TPostep PostepNaPaskach(QPointer<TAttachmentPages> self);
    TKlientZalacznikow Klient() const;
    void polaczZPowloka();
    int SlotNrPliku() const;
    void WyczyscMiniatury();

    TShell& FShell;
    QAction* FPowrot = nullptr;
    QImage FObraz;
    QImage FKosz;  // Image1, the trash-bin picture
    int FOstatniDystans = 0;
    bool FPowiekszony = false;  // the picture was zoomed: it keeps its size until the next picture
    bool FPrzeciaganie = false; // a drag over the picture pans it
    QPoint FOstatniPunkt;       // the drag's last point, in global coordinates
    int FWTle = 0;              // transfers waited on by the window
    std::atomic<bool> FAnuluj{false};  // "Anuluj" was pressed for the waited transfer
    QList<QThread*> FWatki;
    bool FStanyPlikowZlecone = false;
};

// A coordinate in fixed notation with 8 decimals (at most 12 significant digits) and the
// program's decimal separator.
QString WspolrzednaTekst(double stopnie);
