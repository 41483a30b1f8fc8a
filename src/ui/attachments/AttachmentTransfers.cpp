// The attachment transfers of the window: uploads of picked files, the photo send from the full
// view, blanking, the full-view fetch, work copies and photos saved for the user. The network
// work runs on worker threads that touch no control; what follows it runs on the window's thread.
#include "AttachmentPages.h"

#include "CardSession.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FileUtil.h"
#include "Geo.h"
#include "Globals.h"
#include "IDGen.h"
#include "LocalCopy.h"
#include "OpenFile.h"
#include "PlatformError.h"
#include "Platform.h"
#include "PickedFile.h"
#include "PublicDownload.h"
#include "Shell.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <exception>

// Counts the integer digits and gives the rest of the 12 significant digits to decimals, at most
// 8. For example, 52.1234 has 2 integer digits, so it gets min(10, 8) = 8 decimals; 12345.6 has 5
// integer digits, so it gets 7; anything below 1, including 0, counts as 1 digit and gets 8. The
// sign is kept, because only the absolute value is measured.
QString WspolrzednaTekst(double stopnie)
{
    // Fixed notation, 8 decimals, but never more than 12 significant digits.
    const double a = std::fabs(stopnie);
    // floor(log10) + 1 is the number of digits before the point: log10(52.1) ≈ 1.72 gives 2, and
    // log10(100) = 2 gives 3.
    const int calkowite = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    const int miejsca = std::clamp(12 - calkowite, 0, 8);
    QString s = QString::number(stopnie, 'f', miejsca);
    // Only the point is replaced, so the result follows the program's separator rather than the
    // system locale; the minus sign stays as it is.
    s.replace(QLatin1Char('.'), ProgramDecimalSeparator());
    return s;
}

// Only the storage connection is filled in here. Callers running a waited transfer copy the client
// and set its Postep themselves; the photo send thread uses it as returned.
TKlientZalacznikow TAttachmentPages::Klient() const
{
    TKlientZalacznikow k;
    k.Polaczenie = FShell.Konfiguracja().Storage;
    return k;
}

// Offline work counts only when a local copy exists. Without one, every transfer tries the
// network, and the outbox fallback then fails too.
bool TAttachmentPages::PracaBezSieci() const { return FShell.Kopia() && FShell.BezSieci(); }

// Can be called from a transfer's thread. It returns false only when there is no local copy; when
// raw bytes are given they are stored in place of the file at `sciezka`.
bool TAttachmentPages::ZakolejkujPlik(int karta, const QString& blob, const QString& sciezka, const QByteArray* dane)
{
    TKopiaLokalna* kopia = FShell.Kopia();
    if (!kopia)
        return false;
    // The bytes are copied into the outbox first: the user may move or delete the original.
    if (dane)
        kopia->DodajPlikDane(karta, blob, *dane);
    else
        kopia->DodajPlik(karta, blob, sciezka);
    // StanWysylki is posted to the shell's thread, so the signal is never emitted on the worker;
    // the QPointer drops it if the shell is gone by then.
    QMetaObject::invokeMethod(&FShell, [shell = QPointer<TShell>(&FShell)] {
        if (shell)
            Q_EMIT shell->StanWysylki();
    }, Qt::QueuedConnection);
    return true;
}

// ---- work off the window's thread ------------------------------------------------------------

void TAttachmentPages::PokazPostep(bool widoczny)
{
    // All three pages' bars move together, so the bar is right whichever page the user is on.
    for (QProgressBar* p : Postep) {
        if (widoczny) {
            p->setRange(0, 0);  // busy until a transfer tells its size
            p->show();
        } else {
            p->hide();
        }
    }
}

// Safe to call on any thread: each call posts the update to the pages' thread and returns true at
// once. It never asks for a stop itself; cancelling is added on top by WykonajWTle.
TAttachmentPages::TPostep TAttachmentPages::PostepNaPaskach(QPointer<TAttachmentPages> self)
{
    return [self](qint64 ile, qint64 calosc) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, ile, calosc] {
                // An unknown total (0 or less) leaves the bars in the busy state that PokazPostep
                // set.
                if (!self || calosc <= 0)
                    return;
                // The value is per mille, computed in 64 bits so large files do not overflow: 250
                // of 1000 bytes gives 250, and 3 GB of 6 GB gives 500.
                const int promile = static_cast<int>(ile * 1000 / calosc);
                for (QProgressBar* p : self->Postep) {
                    p->setRange(0, 1000);
                    p->setValue(promile);
                }
            },
            Qt::QueuedConnection);
        return true;
    };
}

// The dialog answers through its callback, so this returns before the user chooses. The QPointer
// keeps a late Yes from calling into destroyed pages, and No or a closed dialog runs nothing.
void TAttachmentPages::ZapytajTakNie(const QString& pytanie, TMsgDlgType typ, TMsgDlgBtn domyslny,
                                     void (TAttachmentPages::*naTak)())
{
    QPointer<TAttachmentPages> self(this);
    Dialogs().MessageDialog(pytanie, typ, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, domyslny, [self, naTak](TModalResult r) {
        if (self && r == TModalResult::Yes)
            RunGuarded([&] { (self.data()->*naTak)(); });
    });
}

namespace {
// %1 takes the attachment's name without its extension in both places that use this text.
const QString kZakolejkowano =
    QStringLiteral("Zapisano na tym urządzeniu – wyślę po odzyskaniu połączenia.\r\nZałącznik %1 czeka w kolejce do wysłania.");
// While a transfer holds the pages, the user's input goes nowhere but to the "Anuluj" buttons.
class TTylkoAnuluj final : public QObject {
public:
    // The filter is installed on the whole application for as long as the object lives.
    // WykonajWTle scopes it to its event loop, so input comes back as soon as the loop ends.
    TTylkoAnuluj(QWidget* okno, const std::array<QPushButton*, 3>& anuluj) : FOkno(okno), FAnuluj(anuluj)
    {
        qApp->installEventFilter(this);
    }
    ~TTylkoAnuluj() override { qApp->removeEventFilter(this); }

protected:
    // Only user input is judged here; paints, timers, queued calls and the thread's finished
    // signal always pass.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        // Input to other windows, and to objects that are not widgets, passes untouched; only the
        // watched window is held.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != FOkno)
            return false;
        // The Anuluj buttons get mouse and touch but never keys, so a held or pressed key cannot
        // cancel a transfer by accident.
        for (QPushButton* b : FAnuluj)
            if (w == b && event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
                return false;
        return true;
    }

private:
    QWidget* FOkno;
    std::array<QPushButton*, 3> FAnuluj;
};
}  // namespace

// Blocks its caller in a local event loop until `praca` ends. `praca` and its error are kept in
// references to this stack frame, which is safe only because of the wait() below. FAnuluj is
// cleared first, so a cancel left over from an earlier transfer cannot stop this one.
bool TAttachmentPages::WykonajWTle(const std::function<void(const TPostep&)>& praca)
{
    std::exception_ptr blad;
    FAnuluj = false;
    const TPostep naPaskach = PostepNaPaskach(this);
    // The transfer asks this about once a second, also while nothing moves.
    const TPostep postep = [this, naPaskach](qint64 ile, qint64 calosc) {
        return !FAnuluj.load() && naPaskach(ile, calosc);
    };
    // Any exception is stored rather than left to escape the thread, which would end the program;
    // it is raised again on this thread after the wait.
    QThread* watek = QThread::create([&] {
        try {
            praca(postep);
        } catch (...) {
            blad = std::current_exception();
        }
    });
    // The thread lives elsewhere, so finished reaches the loop as a queued event. Even a thread
    // that ends before exec() starts still quits the loop once it runs.
    QEventLoop petla;
    connect(watek, &QThread::finished, &petla, &QEventLoop::quit);
    // FWTle, together with FWatki, decides when the bars may hide, so a background send keeps its
    // bar after this call ends.
    ++FWTle;
    PokazPostep(true);
    for (QPushButton* b : PrzyciskAnuluj)
        b->show();
    watek->start();
    {
        // Paints, timers and "Anuluj" go on; other input waits until the transfer is over.
        TTylkoAnuluj tylkoAnuluj(PrzyciskAnuluj[0]->window(), PrzyciskAnuluj);
        // Returns on the thread's end, or earlier when the application is quitting.
        petla.exec();
    }
    // The loop also ends when the program closes: the transfer is told to stop, and it does
    // within about a second, before its results on this stack go.
    if (!watek->isFinished())
        FAnuluj = true;
    // The thread must be waited for before it is deleted: `praca` still holds references to this
    // stack frame.
    watek->wait();
    delete watek;
    for (QPushButton* b : PrzyciskAnuluj)
        b->hide();
    if (--FWTle == 0 && FWatki.isEmpty())
        PokazPostep(false);
    // exchange also resets the flag. A cancel wins over an error: when both happened, the error is
    // dropped and false is returned.
    if (FAnuluj.exchange(false)) {
        Dialogs().ShowMessage(QStringLiteral("Przerwano przesyłanie na Twoje życzenie: karta pozostała bez zmian."));
        return false;
    }
    if (blad)
        std::rethrow_exception(blad);
    return true;
}

// Unlike WykonajWTle, this returns at once: there is no Anuluj and no input is held, and the work
// must carry everything it needs. The bars stay visible while any such thread or a waited transfer
// runs.
void TAttachmentPages::StartujWatek(const std::function<void()>& praca)
{
    QThread* watek = QThread::create(praca);
    FWatki.append(watek);
    PokazPostep(true);
    // The finished handler runs on the pages' thread, so FWatki is only ever changed there.
    connect(watek, &QThread::finished, this, [this, watek] {
        FWatki.removeOne(watek);
        watek->deleteLater();
        if (FWatki.isEmpty() && FWTle == 0)
            PokazPostep(false);
    });
    watek->start();
}

// ---- uploads of a picked file ----------------------------------------------------------------

void TAttachmentPages::UploadBlobPliku(const QString& path, const QString& ext, const QString& slowo,
                                       QString (*nowyId)())
{
    // Every input is read here on the window's thread, including the card id, so the worker
    // touches neither controls nor the session. A card switched during the upload does not change
    // where the slot goes.
    const QString nazwa = UpraUzytkownika.Typ + nowyId();
    const TKlientZalacznikow klient = Klient();
    const QString miniatury = FolderMiniatur();
    const int karta = FShell.Sesja().Id();
    const bool bezSieci = PracaBezSieci();
    TWynikWysylki w;
    bool zakolejkowany = false;
    QString uwagaMiniatury;
    const bool skonczone = WykonajWTle([&](const TPostep& postep) {
        // Each run copies the client, so the progress callback belongs to this transfer only.
        TKlientZalacznikow k = klient;
        k.Postep = postep;
        // Known to be offline: straight into the outbox, without waiting for a connect to fail.
        if (!bezSieci)
            w = WyslijPlikZalacznika(k, path, nazwa, ext);
        // When offline, `w` is still the default failure; when there is no copy, the queue attempt
        // fails and `w` keeps the send's own message.
        if (bezSieci || w.BrakUslugi()) {
            zakolejkowany = ZakolejkujPlik(karta, nazwa + ext, path);
            if (zakolejkowany) {
                w.Ok = true;
                w.Blob = nazwa + ext;
                w.Nazwa = nazwa;
            }
        }
        // A JPG's bytes are its thumbnail: copied here in pieces, not read whole on the window's thread.
        if (w.Ok && ext == QLatin1String(".jpg")) {
            try {
                // Only a std::exception from the copy becomes a note; the upload itself still
                // counts as done.
                QDir().mkpath(miniatury);
                CopyFileAtomic(path, miniatury + QLatin1Char('/') + w.Blob.trimmed());
            } catch (const std::exception& e) {
                uwagaMiniatury = QString::fromUtf8(e.what());
            }
        }
    });
    // On cancel the user has already been told, and neither the card nor the buttons change.
    if (!skonczone)
        return;
    if (!w.Ok) {
        Dialogs().ShowMessage(w.Komunikat);
        return;
    }
    TSesjaKarty& sesja = FShell.Sesja();
    // Slot 0 (no slot digit) stores the blob in no slot and shows no message, but the card is
    // still saved.
    if (const int n = SlotNrPliku()) {
        sesja.UstawSlot(n, w.Blob);
        Dialogs().ShowMessage(zakolejkowany ? kZakolejkowano.arg(nazwa)
                                            : QStringLiteral("Plik %1 Nr %2 wysłano do Azure !  ").arg(slowo).arg(n) +
                                                  nazwa);
    }
    // The card is stored off the window's thread; the attachment page stays usable meanwhile.
    sesja.Zapisz(TTrybZapisu::Cichy);
    UstawPrzyciskiFoto();
    // The thumbnail's failure is raised last, after the card is saved, so the attachment stays
    // recorded even though this reports an error.
    if (!uwagaMiniatury.isEmpty())
        throw TAppError(uwagaMiniatury);
}

// Each type differs only in its extension, its word in the message and the ID function that, after
// UpraUzytkownika.Typ, makes the name.
void TAttachmentPages::UploadBlobDOC(const QString& path) { UploadBlobPliku(path, QStringLiteral(".doc"), QStringLiteral("DOC"), &TIDGen::NewID4); }
void TAttachmentPages::UploadBlobDOCX(const QString& path) { UploadBlobPliku(path, QStringLiteral(".docx"), QStringLiteral("DOCX"), &TIDGen::NewID4); }
void TAttachmentPages::UploadBlobXLS(const QString& path) { UploadBlobPliku(path, QStringLiteral(".xls"), QStringLiteral("XLS"), &TIDGen::NewID3); }
void TAttachmentPages::UploadBlobXLSX(const QString& path) { UploadBlobPliku(path, QStringLiteral(".xlsx"), QStringLiteral("XLSX"), &TIDGen::NewID3); }
void TAttachmentPages::UploadBlobJPG(const QString& path) { UploadBlobPliku(path, QStringLiteral(".jpg"), QStringLiteral("JPG"), &TIDGen::NewID); }
void TAttachmentPages::UploadBlobPDF(const QString& path) { UploadBlobPliku(path, QStringLiteral(".pdf"), QStringLiteral("PDF"), &TIDGen::NewID2); }

// ---- the photo send ----------------------------------------------------------------------------

void TAttachmentPages::SpeedButton19Click()
{
    // Yes is the default button; on Yes the send starts.
    ZapytajTakNie(QStringLiteral("Czy napewno chcesz wysłać wybrane foto do chmury Azure ?"), TMsgDlgType::Confirmation,
                  TMsgDlgBtn::Yes, &TAttachmentPages::Startuj_Watek_Wysylka);
}

// Runs on Yes. It snapshots the send and starts an unwaited thread, so the window stays usable and
// the send has no Anuluj.
void TAttachmentPages::Startuj_Watek_Wysylka()
{
    // Everything the send writes is fixed now: a user who opens another card, presses another
    // slot or takes another photo meanwhile changes nothing of this send.
    TWysylka w;
    w.Karta = FShell.Sesja().Id();
    w.Slot = SlotNrPliku();
    w.Obraz = FObraz;
    // A position is taken only when the sensor reported one; without it, the photo is sent without
    // EXIF position.
    if (FShell.Stan.GpsZgloszona)
        w.Pozycja = TPozycja{FShell.Stan.GpsSzerokosc, FShell.Stan.GpsDlugosc};
    w.Nazwa = UpraUzytkownika.Typ + TIDGen::NewID();
    w.FolderMiniatur = FolderMiniatur();
    w.BezSieci = PracaBezSieci();
    StartujWatek([this, w] { UploadBlobFoto(w); });
}

// Runs on its own thread and reports only through the queued call at the end, so every outcome,
// including errors, reaches PoWysylce.
void TAttachmentPages::UploadBlobFoto(const TWysylka& w)
{
    TWynikWysylki wynik;
    TWysylka gotowa = w;
    try {
        // With a known position the photo goes up as JPEG carrying it in its EXIF, so the place
        // survives outside the program; without one, as before.
        const QByteArray dane = w.Pozycja ? ZdjecieZPolozeniem(w.Obraz, w.Pozycja) : KodujPng(w.Obraz);
        const QString blob = w.Nazwa + QStringLiteral(".jpg");
        if (!w.BezSieci)
            wynik = w.Pozycja ? WyslijZdjecieZalacznika(Klient(), dane, w.Nazwa)
                              : WyslijObrazZalacznika(Klient(), w.Obraz, w.Nazwa);
        // Queued only when offline or when the service is missing; without a local copy, `wynik`
        // stays a failure.
        if ((w.BezSieci || wynik.BrakUslugi()) && ZakolejkujPlik(w.Karta, blob, QString(), &dane)) {
            wynik.Ok = true;
            wynik.Blob = blob;
            wynik.Nazwa = w.Nazwa;
            gotowa.Zakolejkowane = true;
        }
        // The thumbnail is encoded and written here too: a large photo would hold up the window.
        if (wynik.Ok) {
            try {
                QDir().mkpath(w.FolderMiniatur);
                // The thumbnail is always JPEG-encoded from the picture itself, whatever bytes
                // were sent.
                WriteFileAtomic(w.FolderMiniatur + QLatin1Char('/') + wynik.Blob.trimmed(), KodujJpeg(w.Obraz));
            } catch (const std::exception& e) {
                // The photo is in the container; only the local thumbnail is missing.
                gotowa.Uwaga = QStringLiteral("\r\nNie zapisano miniatury: ") + QString::fromUtf8(e.what());
            }
        }
    } catch (const std::exception& e) {
        // Failures in encoding or sending become a failed result with the exception's text, shown
        // later by PoWysylce.
        wynik.Ok = false;
        wynik.Komunikat = QString::fromUtf8(e.what());
    }
    // The queued call carries copies, so nothing on this thread's stack is used after it returns.
    QMetaObject::invokeMethod(
        this, [this, gotowa, wynik] { RunGuarded([&] { PoWysylce(gotowa, wynik); }); }, Qt::QueuedConnection);
}

// Runs on the window's thread when the send is over; the card on screen may have changed
// meanwhile.
void TAttachmentPages::PoWysylce(const TWysylka& w, const TWynikWysylki& wynik)
{
    if (!wynik.Ok) {
        Dialogs().ShowMessage(wynik.Komunikat);
        UstawPrzyciskiFoto();
        return;
    }
    // Slot 1 stamps the card with the current position, but only a position the sensor gave.
    const TStanEkranu& stan = FShell.Stan;
    TSesjaKarty& sesja = FShell.Sesja();
    // The coordinates stamped are the ones in FShell.Stan when the result arrives, not w.Pozycja
    // from the moment of Yes.
    const bool stempluj = w.Slot == 1 && stan.GpsZgloszona;
    // The note about the missing position applies to slot 1 only; the thumbnail note from the send
    // thread is appended after it in every case.
    const QString dopisek = (w.Slot == 1 && !stan.GpsZgloszona
                                 ? QStringLiteral("\r\nBrak pozycji z czujnika lokalizacji: współrzędne karty nie "
                                                  "zostały zmienione.")
                                 : QString()) +
                            w.Uwaga;
    const QString blob = w.Nazwa + QStringLiteral(".jpg");
    // A different target card means the photo belongs to the card it was sent from, so the session
    // on screen is left alone.
    if (sesja.Docelowa() != w.Karta) {
        PoWysylceDoInnejKarty(w, dopisek);
    } else {
        // Slot 0 skips the slot and the message, but the caption and the quiet save still happen.
        if (w.Slot) {
            sesja.UstawSlot(w.Slot, blob);
            Dialogs().ShowMessage((w.Zakolejkowane ? kZakolejkowano.arg(w.Nazwa)
                                                   : QStringLiteral("Foto Nr %1 wysłano do Azure !  ").arg(w.Slot) +
                                                         w.Nazwa) +
                                  dopisek);
        }
        SpeedButton20->setText(w.Nazwa);
        if (stempluj)
            sesja.UstawWspolrzedne(WspolrzednaTekst(stan.GpsSzerokosc), WspolrzednaTekst(stan.GpsDlugosc));
        sesja.Zapisz(TTrybZapisu::Cichy);
    }
    UstawPrzyciskiFoto();
}

// Writes the slot, and for slot 1 with a position the coordinates, into the stored record of card
// w.Karta. The outcome arrives in the callback, and each outcome gets its own message.
void TAttachmentPages::PoWysylceDoInnejKarty(const TWysylka& w, const QString& dopisek)
{
    // The editor shows another card now: the photo goes into the stored record of the card it
    // was sent from, never into the one on the screen.
    if (!w.Slot)
        return;
    const QString blob = w.Nazwa + QStringLiteral(".jpg");
    // Zero-padded to at least four digits: 42 becomes "0042", while 12345 stays as it is.
    const QString nr = QStringLiteral("%1").arg(w.Karta, 4, 10, QLatin1Char('0'));
    const TStanEkranu& stan = FShell.Stan;
    TSesjaKarty::TZmianaKarty zmien;
    // Without this, `zmien` stays empty, so only the slot of the stored card changes.
    if (w.Slot == 1 && stan.GpsZgloszona) {
        const QString szer = WspolrzednaTekst(stan.GpsSzerokosc);
        const QString dl = WspolrzednaTekst(stan.GpsDlugosc);
        zmien = [szer, dl](TToDo& karta) {
            karta.Szerok = szer;
            karta.Dlug = dl;
        };
    }
    const QString nazwa = w.Nazwa;
    const int slot = w.Slot;
    FShell.Sesja().ZapiszSlotKarty(
        w.Karta, w.Slot, blob, zmien, this, [blob, nr, nazwa, slot, dopisek](TSaveResult wynik, const TToDo& karta) {
            // A Queued save counts as success, like Saved; any other result except Missing is
            // reported as refused.
            if (wynik == TSaveResult::Missing) {
                Dialogs().ShowMessage(QStringLiteral("Foto wysłano do Azure jako %1, ale karty nr %2, z której je "
                                                     "wysłano, nie ma już w chmurze: nie zapisano go w żadnej karcie.")
                                          .arg(blob, nr));
            } else if (wynik != TSaveResult::Saved && wynik != TSaveResult::Queued) {
                Dialogs().ShowMessage(QStringLiteral("Foto wysłano do Azure jako %1, ale karty nr %2 nie udało się "
                                                     "zapisać: usługa nie przyjęła zapisu.")
                                          .arg(blob, nr));
            } else {
                Dialogs().ShowMessage(QStringLiteral("Foto Nr %1 wysłano do Azure !  ").arg(slot) + nazwa +
                                      QStringLiteral("\r\nZapisano je w karcie nr %1 (%2), z której je wysłano; w "
                                                     "edytorze jest teraz inna karta.")
                                          .arg(nr, karta.Temat.trimmed()) +
                                      dopisek);
            }
        });
}

// ---- blanking --------------------------------------------------------------------------------

void TAttachmentPages::DeleteBlobFotoPytanie()
{
    // Yes is the default; on Yes, DeleteBlobFoto blanks the blob.
    ZapytajTakNie(QStringLiteral("Czy napewno chcesz usunąć wybrane foto z chmury Azure ?"), TMsgDlgType::Confirmation,
                  TMsgDlgBtn::Yes, &TAttachmentPages::DeleteBlobFoto);
}

// Blanks the blob named in Stan.UsuwanyPlik by writing the trash-bin picture over it, or records
// the blanking in the outbox when offline or without service. The slot is cleared only when
// UsuwanyNr is 1..6, but the card is saved after any success.
void TAttachmentPages::DeleteBlobFoto()
{
    const TKlientZalacznikow klient = Klient();
    const QString blob = FShell.Stan.UsuwanyPlik;
    const QImage kosz = FKosz;
    const int karta = FShell.Sesja().Id();
    const bool bezSieci = PracaBezSieci();
    TKopiaLokalna* kopia = FShell.Kopia();
    TWynikWysylki w;
    bool zakolejkowany = false;
    if (!WykonajWTle([&](const TPostep& postep) {
            TKlientZalacznikow k = klient;
            k.Postep = postep;
            if (!bezSieci)
                w = ZaslepZalacznik(k, kosz, blob);
            // Without a local copy, a missing service leaves `w` failed with its own message.
            if (kopia && (bezSieci || w.BrakUslugi())) {
                kopia->DodajZaslepienie(karta, blob);
                // Marks the result as done and as queued in one step; the outbox signal is emitted
                // later on the window's thread.
                w.Ok = zakolejkowany = true;
            }
        }))
        return;
    if (zakolejkowany)
        Q_EMIT FShell.StanWysylki();
    if (!w.Ok) {
        Dialogs().ShowMessage(w.Komunikat);
        return;
    }
    const int n = FShell.Stan.UsuwanyNr;
    if (n >= 1 && n <= 6) {
        FShell.Sesja().UstawSlot(n, QString());
        Dialogs().ShowMessage(zakolejkowany
                                  ? QStringLiteral("Usunięto foto nr %1 na tym urządzeniu – usunę je z Azure po "
                                                   "odzyskaniu połączenia.")
                                        .arg(n)
                                  : QStringLiteral("Usunięto foto nr %1 z Azure !").arg(n));
    }
    FShell.Sesja().Zapisz(TTrybZapisu::Cichy);
    UstawPrzyciskiFoto();
}

// ---- fetching ----------------------------------------------------------------------------------

void TAttachmentPages::DownloadBlobFoto(const QString& name, int index)
{
    // Hides the send and shows the save, while the full view shows a fetched picture.
    SpeedButton19->hide();
    SpdbtnPobierz->show();
    // The caption is "index-name", for example "3-abc.jpg"; ZapiszMiniature and PobierzFoto take
    // the name back with mid(2), which drops a one-digit index and its dash.
    SpeedButton20->setText(QStringLiteral("%1-%2").arg(index).arg(name));
    const TKlientZalacznikow klient = Klient();
    QImage obraz;
    QString komunikat;
    if (!WykonajWTle([&](const TPostep& postep) {
            TKlientZalacznikow k = klient;
            k.Postep = postep;
            obraz = PobierzObrazZalacznika(k, name, komunikat);
        })) {
        UstawPrzyciskiFoto();
        return;
    }
    // On failure or cancel the view keeps its picture and no thumbnail is written under the new
    // name.
    if (obraz.isNull()) {
        // The view keeps its picture, and no thumbnail is written under the new name.
        Dialogs().ShowMessage(komunikat);
        UstawPrzyciskiFoto();
        return;
    }
    // Must come before ZapiszMiniature, which saves FObraz rather than the local image.
    UstawObraz(obraz);
    ZapiszMiniature();
    UstawPrzyciskiFoto();
}

void TAttachmentPages::ZapiszMiniature()
{
    // The name is the caption after its first two characters, cut to 50 characters and trimmed:
    // "3-abc.jpg" gives "abc.jpg".
    const QString nazwa = SpeedButton20->text().trimmed().mid(2).left(50).trimmed();
    SprawdzNazwePliku(nazwa);
    QDir().mkpath(FolderMiniatur());
    ZapiszJpeg(FolderMiniatur() + QLatin1Char('/') + nazwa, FObraz, 10);
}

// A cancel returns false after WykonajWTle's message, and a failed fetch returns false after its
// own message. A JPG that cannot be opened or decoded throws instead, with the file already left
// in the work folder.
bool TAttachmentPages::DownloadBlobPlik(const QString& name)
{
    SprawdzNazwePliku(name);
    QDir().mkpath(FolderRoboczy());
    QDir().mkpath(FolderMiniatur());
    const QString t = name.trimmed();
    const QString cel = FolderRoboczy() + QLatin1Char('/') + t;
    // The URL is built from the untrimmed name, while the file on disk uses the trimmed one.
    const QString url = FShell.Konfiguracja().publicBlobUrl(name);
    TPobranie p;
    if (!WykonajWTle([&](const TPostep& postep) { p = PobierzDoPliku(url, cel, postep); }))
        return false;
    if (!p.Ok) {
        Dialogs().ShowMessage(p.Komunikat);
        return false;
    }
    // The kind is judged by the trimmed name; only JPGs go to the full view and the thumbnails.
    if (RodzajPliku(t) == TRodzajPliku::JPG) {
        QFile plik(cel);
        if (!plik.open(QIODevice::ReadOnly))
            throw TAppError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(cel, plik.errorString()));
        QString powod;
        const QImage obraz = ObrazZDanych(plik.readAll(), &powod, t);
        if (obraz.isNull())
            throw TAppError(powod);
        UstawObraz(obraz);
        ZapiszJpeg(FolderMiniatur() + QLatin1Char('/') + t, obraz, 10);
    }
    return true;
}

// Fetches on an unwaited thread, so the window stays usable. Nothing can cancel it, and the file
// is opened only when the fetch succeeded and it exists.
void TAttachmentPages::Wyswietl(const QString& name)
{
    // Checked here, on the window's thread, so a refused name is reported before any work starts.
    SprawdzNazwePliku(name);
    QDir().mkpath(FolderRoboczy());
    QDir().mkpath(FolderMiniatur());
    const QString cel = FolderRoboczy() + QLatin1Char('/') + name.trimmed();
    const QString url = FShell.Konfiguracja().publicBlobUrl(name);
    QPointer<TAttachmentPages> self(this);
    // Only the QPointer and copied strings go to the thread; the pages themselves are used only
    // through the queued call.
    StartujWatek([self, cel, url] {
        const TPobranie p = PobierzDoPliku(url, cel, PostepNaPaskach(self));
        // The result is told and the file opened on the window's thread.
        QMetaObject::invokeMethod(
            self.data(),
            [p, cel] {
                RunGuarded([&] {
                    if (!p.Ok)
                        Dialogs().ShowMessage(p.Komunikat);
                    else if (QFileInfo(cel).isFile())
                        OtworzPlik(cel);
                });
            },
            Qt::QueuedConnection);
    });
}

// ---- saving the shown photo ----------------------------------------------------------------------

void TAttachmentPages::SpdbtnPobierzClick()
{
    // No is the default, and this is a warning; on Yes the shown photo is saved.
    ZapytajTakNie(
        QStringLiteral("Czy chcesz pobrać plik tego foto do lokalnego katalogu Twojego telefonu ?\r\nplik zostanie "
                       "umieszczony w pamięci wewnętrznej Twojego smartfona, w folderze [Pictures]"),
        TMsgDlgType::Warning, TMsgDlgBtn::No, &TAttachmentPages::PobierzFoto);
}

void TAttachmentPages::PobierzFoto()
{
    // One folder per day, named ZRM_ followed by the current date in yyyy-MM-dd form, under the
    // shared pictures.
    const QString folder = KnownFolders().sharedPictures() + QStringLiteral("/ZRM_") +
                           Clock().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    // Takes the name from the caption the same way as ZapiszMiniature, so it names the same blob
    // that is shown.
    const QString nazwa = SpeedButton20->text().trimmed().mid(2).left(50).trimmed();
    SprawdzNazwePliku(nazwa);
    QDir().mkpath(folder);
    const QString cel = folder + QLatin1Char('/') + nazwa;
    const QString url = FShell.Konfiguracja().publicBlobUrl(nazwa);
    TPobranie p;
    // A cancel returns after WykonajWTle's message; otherwise the user gets either the error or
    // the full path of the saved file.
    if (!WykonajWTle([&](const TPostep& postep) { p = PobierzDoPliku(url, cel, postep); }))
        return;
    if (!p.Ok) {
        Dialogs().ShowMessage(p.Komunikat);
        return;
    }
    Dialogs().ShowMessage(QStringLiteral("Pobrano foto: ") + cel);
}
