#include "ReportActions.h"

#include "CardCsv.h"
#include "CardSession.h"
#include "Dialogs.h"
#include "FileUtil.h"
#include "Globals.h"
#include "Handlers.h"
#include "OpenFile.h"
#include "Page.h"
#include "Platform.h"
#include "PlatformError.h"
#include "ReportPhotos.h"
#include "Shell.h"

#include <QDir>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Shared between the window and the fetching thread: the thread fills the photos and counts;
// the window reads them only after the thread has finished (and the count while it runs).
struct TReportActions::TPobieranie {
    TRaportKarty Raport;
    TStorageConnection Polaczenie;
    std::atomic<int> Gotowe{0};
    std::atomic<bool> Przerwij{false};
};

TReportActions::TReportActions(TShell& shell, QObject* parent)
    : QObject(parent), FShell(shell), FZegar(new QTimer(this))
{
    TNawigacja& nav = FShell.Nawigacja();
    SpdbtnRaportPdf = PrzyciskOpisany(QStringLiteral("Raport PDF"), QStringLiteral("SpdbtnRaportPdf"));
    // The editor's top bar keeps its room for the card's caption.
    nav.Strona(TStrona::TbiEdit)->DolnyPasek->dodajSrodek(SpdbtnRaportPdf);
    PostepRaportu = new QProgressBar;
    PostepRaportu->setObjectName(QStringLiteral("PostepRaportu"));
    PostepRaportu->setTextVisible(false);
    PostepRaportu->setFixedHeight(8);
    PostepRaportu->hide();
    nav.Strona(TStrona::TbiEdit)->CialoUklad->insertWidget(0, PostepRaportu);

    SpdbtnEksportCsv = PrzyciskOpisany(QStringLiteral("Eksport CSV"), QStringLiteral("SpdbtnEksportCsv"));
    // The bottom bar carries the live position; the export goes up beside the information button.
    nav.Strona(TStrona::TbiList)->GornyPasek->dodajPrawy(SpdbtnEksportCsv, 0);

    FZegar->setInterval(100);
    connect(FZegar, &QTimer::timeout, this, [this] {
        if (FPobieranie)
            PostepRaportu->setValue(FPobieranie->Gotowe.load());
    });
    NaKlik(SpdbtnRaportPdf, this, [this] { SpdbtnRaportPdfClick(); });
    NaKlik(SpdbtnEksportCsv, this, [this] { SpdbtnEksportCsvClick(); });
}

TReportActions::~TReportActions()
{
    // The thread touches only its own copy of the data; it is told to stop, which a fetch
    // notices within about a second, and ends before that copy goes.
    if (FWatek) {
        FPobieranie->Przerwij = true;
        FWatek->wait();
    }
}

QString TReportActions::FolderRaportow()
{
    const QString dir = KnownFolders().sharedDownloads() + QStringLiteral("/RAPORTY");
    if (!QDir().mkpath(dir))
        throw TAppError(QStringLiteral("Nie można utworzyć folderu %1.").arg(QDir::toNativeSeparators(dir)));
    return dir;
}

void TReportActions::SpdbtnRaportPdfClick()
{
    if (FWatek)
        return;  // one report at a time; the bar shows the one under way
    // The card as the editor holds it now, changes not yet stored included.
    const TSesjaKarty& sesja = FShell.Sesja();
    const TToDo karta = sesja.Karta();
    if (sesja.Id() <= 0) {
        Dialogs().ShowMessage(QStringLiteral("Najpierw zapisz kartę, potem utwórz jej raport."));
        return;
    }
    auto zadanie = std::make_shared<TPobieranie>();
    TRaportKarty& r = zadanie->Raport;
    r.Karta = karta;
    r.Karta.Id = sesja.Id();
    const TUstawienia& u = FShell.Stan.Ustawienia;
    r.Inicjaly = karta.Inicjal.trimmed().isEmpty() ? Inicjaly : karta.Inicjal;
    r.ImieNazwisko = (u.Imie.trimmed() + QLatin1Char(' ') + u.Nazwisko.trimmed()).trimmed();
    PodzielZalaczniki(r.Karta, r.Zdjecia, r.Dokumenty);
    const QString jni = karta.Jni.trimmed();
    if (TZRM most; !jni.isEmpty() && FShell.Dane().ZRMFindByJni(jni, most))
        r.Most = most;
    r.Wydruk = Clock().now();
    zadanie->Polaczenie = FShell.Konfiguracja().Storage;

    FPobieranie = zadanie;
    PostepRaportu->setRange(0, static_cast<int>(r.Zdjecia.size()));
    PostepRaportu->setValue(0);
    PostepRaportu->setVisible(!r.Zdjecia.isEmpty());
    SpdbtnRaportPdf->setEnabled(false);
    // The thread gets its own reference: it reads and writes nothing of the window.
    FWatek = QThread::create([zadanie] {
        for (TZdjecieRaportu& z : zadanie->Raport.Zdjecia) {
            if (zadanie->Przerwij)
                break;
            z.Obraz = PobierzObrazBlobu(zadanie->Polaczenie, z.Nazwa, z.Blad, 1600, 30,
                                        [zadanie] { return !zadanie->Przerwij; });
            ++zadanie->Gotowe;
        }
    });
    connect(FWatek, &QThread::finished, this, [this] { poPobraniu(); });
    FZegar->start();
    FWatek->start();
}

void TReportActions::poPobraniu()
{
    FZegar->stop();
    FWatek->deleteLater();
    FWatek = nullptr;
    std::shared_ptr<TPobieranie> zadanie = std::move(FPobieranie);
    PostepRaportu->hide();
    SpdbtnRaportPdf->setEnabled(true);
    RunGuarded([&] { zapiszRaport(std::move(zadanie->Raport)); });
}

void TReportActions::zapiszRaport(TRaportKarty raport)
{
    const QString path = FolderRaportow() + QLatin1Char('/') + NazwaPlikuRaportu(raport.Karta.Id, raport.Wydruk.date());
    ZapiszRaportPdf(raport, path);
    int brak = 0;
    for (const TZdjecieRaportu& z : raport.Zdjecia)
        brak += z.Obraz.isNull() ? 1 : 0;
    QString tekst = QStringLiteral("Zapisano raport karty w pliku %1.").arg(QDir::toNativeSeparators(path));
    if (brak > 0)
        tekst += QStringLiteral("\r\nNie udało się pobrać zdjęć: %1 (w raporcie opisane jako niedostępne).").arg(brak);
    Dialogs().ShowMessage(tekst);
    OtworzPlik(path);
}

void TReportActions::SpdbtnEksportCsvClick()
{
    const TToDoList karty = FShell.PokazaneKarty ? FShell.PokazaneKarty() : TToDoList();
    const QString path = FolderRaportow() + QStringLiteral("/Karty_%1.csv")
                                                .arg(Clock().now().toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
    WriteFileAtomic(path, KartyCsv(karty));
    Dialogs().ShowMessage(QStringLiteral("Zapisano listę kart (liczba kart: %1) w pliku %2.").arg(karty.size()).arg(QDir::toNativeSeparators(path)));
}
