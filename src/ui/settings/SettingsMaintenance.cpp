// The maintenance actions of the settings page: the version check, the two downloads with
// their progress bars, the clean-up of the work folder and the dictionary's whole-file copies
// and text reload.
#include "SettingsPage.h"

#include "BackgroundDownload.h"
#include "Dialogs.h"
#include "Shell.h"
#include "Globals.h"
#include "Handlers.h"
#include "Platform.h"
#include "Settings.h"
#include "WorkFolder.h"
#include "ZRMDatabase.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>

namespace {
// The program's own version is only shown beside the downloaded one; nothing here parses or
// compares it.
const QString kWersjaProgramu = QStringLiteral("v.1.87");
const QString kPlikWersji = QStringLiteral("wersja.txt");
// The manual and installer names are also written out in the prompt texts, so renaming either file
// means editing its prompt too.
const QString kPlikInstrukcji = QStringLiteral("opisZRM2.pdf");
const QString kPlikInstalatora = QStringLiteral("AzureZRM2.exe");

// A warning with Yes and No, No the default; `naTak` runs (guarded) only on Yes.
void zapytaj(const QString& pytanie, std::function<void()> naTak)
{
    Dialogs().MessageDialog(pytanie, TMsgDlgType::Warning, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::No,
                            [naTak = std::move(naTak)](TModalResult r) {
                                // Any result other than Yes leaves naTak unrun. Exceptions from
                                // naTak go to RunGuarded, not back into the dialog code.
                                if (r == TModalResult::Yes)
                                    RunGuarded(naTak);
                            });
}

IZRMFiles& slownik(TShell& shell)
{
    IZRMFiles* pliki = shell.Dane().ZRMFiles();
    // A null ZRMFiles() means no dictionary is open. Each caller in this file runs inside zapytaj,
    // so the throw ends only that action.
    if (!pliki)
        throw TAppError(QStringLiteral("Słownik [mosty.db] nie jest dostępny."));
    return *pliki;
}

QString liczbaPozycji(TShell& shell)
{
    // This calls slownik again, so if the dictionary is gone by now it throws instead of printing
    // a count. The two line breaks set the count apart from the message before it.
    return QStringLiteral("\r\n\r\nLiczba pozycji w słowniku: %1").arg(slownik(shell).Count());
}
}  // namespace

QString TSettingsPage::FolderRoboczy()
{
    const QString pobrane = KnownFolders().sharedDownloads();
    // Only builds the path and creates nothing; an empty result means no shared downloads folder
    // was reported. Callers that write go through utworzFolderRoboczy.
    return pobrane.isEmpty() ? QString() : pobrane + QStringLiteral("/INSTRUKCJA");
}

namespace {
// The work folder, made when missing; a system without a downloads folder ends the action.
QString utworzFolderRoboczy()
{
    const QString folder = TSettingsPage::FolderRoboczy();
    if (folder.isEmpty())
        throw TAppError(QStringLiteral("Nie znaleziono folderu [Download] tego komputera."));
    QDir().mkpath(folder);
    return folder;
}
}  // namespace

// FPobieranie is created in the constructor, so this is valid once construction has finished.
int TSettingsPage::TrwajacePobierania() const { return FPobieranie->Trwajace(); }

void TSettingsPage::Button27Click()
{
    // The probe runs off the window's thread; without a connection nothing happens.
    FShell.SprawdzInternet(this, [this](bool jest) {
        if (jest)
            sprawdzWersje();
    });
}

void TSettingsPage::sprawdzWersje()
{
    // The folder is made before the button is disabled, so a missing downloads folder throws while
    // the button is still usable.
    const QString cel = utworzFolderRoboczy() + QLatin1Char('/') + kPlikWersji;
    Button27->setEnabled(false);
    // Only a few KiB whose first line is a version number replace the earlier copy.
    FPobieranie->Pobierz(FShell.Konfiguracja().publicBlobUrl(kPlikWersji), cel, nullptr,
                         [this, cel](const TPobranie& w) {
                             // The button is re-enabled before the result is examined, so a failed
                             // or throwing check still leaves it clickable.
                             Button27->setEnabled(true);
                             RunGuarded([&] {
                                 // A failed transfer shows the downloader's message and returns
                                 // without reading the file, so an older copy at cel is left
                                 // untouched.
                                 if (!w.Ok) {
                                     Dialogs().ShowError(QStringLiteral("Nie udało się sprawdzić wersji programu.\r\n\r\n") +
                                                         w.Komunikat);
                                     return;
                                 }
                                 QFile plik(cel);
                                 // This throw happens inside the callable given to RunGuarded, so
                                 // it is handled there and not by the downloader.
                                 if (!plik.open(QIODevice::ReadOnly))
                                     throw TAppError(QStringLiteral("Nie można odczytać pliku %1: %2")
                                                         .arg(QDir::toNativeSeparators(cel), plik.errorString()));
                                 // At most LimitPlikuWersji bytes are read, and NumerWersji turns
                                 // them into the number shown after "v.". The program's own
                                 // version follows, for the user to compare.
                                 Dialogs().ShowMessage(QStringLiteral("Dostępna jest wersja programu v.") +
                                                       NumerWersji(plik.read(LimitPlikuWersji)) +
                                                       QStringLiteral("\r\n\r\nwersja Twojego programu to ") +
                                                       kWersjaProgramu);
                             });
                         },
                         OpcjePlikuWersji());
}

void TSettingsPage::Button26Click()
{
    FShell.SprawdzInternet(this, [this](bool jest) {
        if (!jest)
            return;
        zapytaj(QStringLiteral("Czy chcesz pobrać plik instrukcji obsługi do tego programu ?\r\n\r\njeśli tak, to plik "
                           "instrukcji o nazwie [opisZRM2.pdf] znajdzie się w pamięci wewnętrznej Twojego "
                           "smartfona/komputera w folderze [Download]/[INSTRUKCJE]"),
                [this] { PobierzInstrukcje(); });
    });
}

void TSettingsPage::PobierzInstrukcje()
{
    // 'T' selects ProgressBar2 and Button26 in pobierz and in NetHTTPClient2ReceiveData. No
    // options of its own are passed.
    pobierz(QLatin1Char('T'), FShell.Konfiguracja().publicBlobUrl(kPlikInstrukcji), kPlikInstrukcji,
            QStringLiteral("Pobrano plik instrukcji do programu: \r\n\r\n"));
}

void TSettingsPage::Button28Click()
{
    FShell.SprawdzInternet(this, [this](bool jest) {
        if (!jest)
            return;
        zapytaj(QStringLiteral("Czy chcesz pobrać plik instalacyjny EXE do najnowszej wersji tego programu ?\r\n\r\n"
                           "jeśli tak, to plik instalacyjny o nazwie [AzureZRM2.exe] znajdzie się na dysku C:\\ "
                           "Twojego komputera w folderze [Download]/[INSTRUKCJA]"),
                [this] { PobierzInstalator(); });
    });
}

void TSettingsPage::PobierzInstalator()
{
    QString serwer = FShell.Konfiguracja().UpdateUrl;
    // Trailing slashes are dropped so the join has exactly one separator. A server setting ending
    // in "//" and one ending in no slash give the same URL.
    while (serwer.endsWith(QLatin1Char('/')))
        serwer.chop(1);
    const QString url = serwer + QStringLiteral("/VELTOR/") + kPlikInstalatora;
    // 'N' routes progress to ProgressBar1 and Button28. OpcjeInstalatora receives the final URL.
    pobierz(QLatin1Char('N'), url, kPlikInstalatora, QStringLiteral("Pobrano plik instalacyjny do programu: \r\n\r\n"),
            OpcjeInstalatora(url));
}

void TSettingsPage::pobierz(QChar rodzaj, const QString& url, const QString& nazwa, const QString& komunikatSukcesu,
                            const TOpcjePobrania& opcje)
{
    // The folder is created first, so a missing downloads folder throws before any bar or button
    // changes.
    const QString cel = utworzFolderRoboczy() + QLatin1Char('/') + nazwa;
    RodzajPobierania = rodzaj;
    QProgressBar* pasek = rodzaj == QLatin1Char('N') ? ProgressBar1 : ProgressBar2;
    QPushButton* przycisk = rodzaj == QLatin1Char('N') ? Button28 : Button26;
    // The range is reset because a previous transfer without a known total may have left the bar
    // busy at 0..0.
    pasek->setRange(0, 100);
    pasek->setValue(0);
    pasek->show();
    // One transfer per file at a time: a second one would race the first for the same name.
    przycisk->setEnabled(false);
    FPobieranie->Pobierz(
        url, cel, [this, rodzaj](qint64 przeczytano, qint64 calosc) { NetHTTPClient2ReceiveData(rodzaj, calosc, przeczytano); },
        [pasek, przycisk, cel, komunikatSukcesu](const TPobranie& w) {
            // The bar is reset and hidden before any dialog appears. Progress reports that arrive
            // late then find it hidden and are ignored.
            pasek->setRange(0, 100);
            pasek->setValue(0);
            pasek->hide();
            przycisk->setEnabled(true);
            RunGuarded([&] {
                // Success shows the given message followed by the full target path; failure names
                // only the file.
                if (w.Ok)
                    Dialogs().ShowMessage(komunikatSukcesu + cel);
                else
                    Dialogs().ShowError(QStringLiteral("Nie pobrano pliku %1.\r\n\r\n").arg(QFileInfo(cel).fileName()) +
                                        w.Komunikat);
            });
        },
        opcje);
}

void TSettingsPage::NetHTTPClient2ReceiveData(QChar rodzaj, qint64 contentLength, qint64 readCount)
{
    // Kinds other than 'N' and 'T' get no bar, and the call does nothing.
    QProgressBar* pasek = rodzaj == QLatin1Char('N') ? ProgressBar1 : rodzaj == QLatin1Char('T') ? ProgressBar2 : nullptr;
    // A hidden bar means no transfer of that kind is on screen, so reports that arrive after
    // completion change nothing.
    if (!pasek || !pasek->isVisible())
        return;
    if (contentLength > 0) {
        pasek->setRange(0, 100);
        // Multiplying before dividing keeps integer precision, and qint64 holds the product for
        // large files. For example, 512 of 2048 bytes gives 25, and a read count above the total
        // is clamped to 100.
        pasek->setValue(static_cast<int>(qBound(qint64(0), readCount * 100 / contentLength, qint64(100))));
    } else {
        pasek->setRange(0, 0);  // no total: a busy bar
    }
}

void TSettingsPage::Button32Click()
{
    // The path is read when the button is pressed and copied into the lambda. The deletion
    // therefore uses that folder even if the answer comes later.
    const QString folder = FolderRoboczy();
    zapytaj(QStringLiteral("Czy chcesz wyczyścić wszystkie zbędne pliki tymczasowe\r\nwykorzystywane przez ten program "
                           "do swojej pracy\r\na zajmujące miejsce w pamięci wewnętrznej Twojego smartfona w folderze "
                           "[Download]/[INSTRUKCJE]"),
            [folder] {
                // Only these two removal calls run; the message afterwards does not depend on what
                // they removed.
                UsunPlikiJPG(folder);
                UsunPlikiPDF(folder);
                Dialogs().ShowMessage(QStringLiteral("Usunięto wszystkie zbędne pliki tymczasowe wykorzystywane przez ten "
                                                     "program ...\r\n\r\nGOOD JOB MY FRIEND ..."));
            });
}

void TSettingsPage::Button23Click()
{
    zapytaj(QStringLiteral("Czy chcesz wyeksportować plik bazy ZRM [mosty.db] z katalogu Twojego programu ?\r\n\r\n"
                           "plik [mosty.db] zostanie umieszczony w pamięci wewnętrznej Twojego smartfona, w folderze "
                           "[Download]"),
            [this] {
                IZRMFiles& db = slownik(FShell);
                const TMostyDbKopia k = TZRMDatabase::SciezkiEksportuMostyDb();
                // Source and target are shown before copying, so the user sees the paths even when
                // the copy then fails.
                Dialogs().ShowMessage(k.Zrodlo + QStringLiteral("\r\n") + k.Cel);
                try {
                    Dialogs().ShowMessage(db.EksportMostyDb());
                } catch (const TMostyDbKopiaError& e) {
                    Dialogs().ShowMessage(e.message() + QStringLiteral("\r\n\r\n") + e.reason());
                }
            });
}

void TSettingsPage::Button24Click()
{
    zapytaj(QStringLiteral("Czy chcesz zaimportować plik [mosty.db] do katalogu Twojego programu ?\r\n\r\njeśli tak, "
                           "to wcześniej upewnij się, że taki plik o nazwie [mosty.db] znajduje się w pamięci "
                           "wewnętrznej Twojego smartfona w folderze [Download]"),
            [this] {
                IZRMFiles& db = slownik(FShell);
                const TMostyDbKopia k = TZRMDatabase::SciezkiImportuMostyDb();
                Dialogs().ShowMessage(k.Zrodlo + QStringLiteral("\r\n") + k.Cel);
                QString wynik;
                try {
                    wynik = db.ImportMostyDb();
                } catch (const TMostyDbKopiaError& e) {
                    Dialogs().ShowMessage(e.message() + QStringLiteral("\r\n\r\n") + e.reason());
                    // Returning here skips liczbaPozycji, so the count is shown only after an
                    // import that did not throw.
                    return;
                }
                Dialogs().ShowMessage(wynik + liczbaPozycji(FShell));
            });
}

void TSettingsPage::Button25Click()
{
    // Only a user whose Kto is exactly "A" gets past this check. It runs before the question, so
    // other users never see the prompt.
    if (UpraUzytkownika.Kto != QLatin1String("A")) {
        Dialogs().ShowMessage(QStringLiteral("Funkcja ta wymaga uprawnień Autora programu ... pa,pa ..."));
        return;
    }
    zapytaj(QStringLiteral("Czy chcesz zaimportować dane z tekstowego pliku [zrm.txt] do Twojej bazy danych [mosty.db] "
                           "?\r\n\r\nPamietaj, baza [mosty.db] zostanie wyzerowana a plik [zrm.txt] musi być obecny w "
                           "katologu programu !!! ..."),
            [this] {
                IZRMFiles& db = slownik(FShell);
                Dialogs().ShowMessage(SciezkaPliku(QStringLiteral("M")) + QStringLiteral("\r\n") +
                                      SciezkaPliku(QStringLiteral("X")));
                // If this throws, the success message is skipped and the exception goes to
                // RunGuarded through zapytaj.
                db.ImportZRMzTxt();
                Dialogs().ShowMessage(
                    QStringLiteral("Zaimportowano dane z pliku [zrm.txt] do bazy danych [mosty.db].") +
                    liczbaPozycji(FShell));
            });
}
