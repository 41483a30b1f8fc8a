// The start-up sequence and the login of the main window.
#include "FormToDo.h"

#include "CardList.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Handlers.h"
#include "Numbers.h"
#include "Page.h"
#include "PageControl.h"
#include "Platform.h"
#include "SettingsPage.h"
#include "Shell.h"
#include "TableClient.h"
#include "WorkFolder.h"
#include "Outbox.h"
#include "WorkQueue.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int kCzasNaMalowanieMs = 1000;

const QString kBrakInternetu = QStringLiteral(
    "Dla prawidłowej pracy programu smartfon/komputer powinien mieć dostęp do sieci Internet !!!.\r\n\r\n"
    "Jeśli tak nie jest, to też nic się nie dzieje ... ale między innymi nie zobaczysz swoich danych w chmurze "
    "Azure ...\r\n\r\nw sumie to nic nie zobaczysz ...\r\n\r\nlepiej włącz Internet !!!");

const QString kUslugaZawiodla = QStringLiteral(
    "Nie udało się odczytać Twoich uprawnień, bo usługa tabel Azure nie odpowiedziała poprawnie. Twoje ID "
    "jest w porządku, nie zmieniaj go; spróbuj uruchomić program ponownie za chwilę.\r\n\r\n");

const QString kPopraw = QStringLiteral(
    "\r\n\r\nWpisz poprawne ID w polu „ID użytkownika” na stronie „Dane Techniczne” i zapisz ustawienia. "
    "Nowe ID zacznie obowiązywać po ponownym uruchomieniu programu.");
}  // namespace

void TFormToDo::FormCreate()
{
    if (FStartWykonany)
        return;
    FStartWykonany = true;
    // Temporary files of transfers and writers killed in an earlier run go; recent ones may be
    // another copy's work in progress.
    RunGuarded([] { UsunStarePlikiTymczasoweProgramu(); });
    ZbudujStrony();
    RunGuarded([this] { krokiStartu(); });
}

void TFormToDo::PokazIUruchom()
{
    FCzekaNaMalowanie = true;
    show();
    // Should no paint arrive (a window shown minimised), the start-up runs all the same.
    QTimer::singleShot(kCzasNaMalowanieMs, this, [this] { FormCreate(); });
}

void TFormToDo::zakonczStart()
{
    FStartGotowy = true;
    // A turned-away user: the window closes once the start-up has run, which ends the program.
    if (FZamknij)
        close();
    Q_EMIT PoStarcie();
}

void TFormToDo::krokiStartu()
{
    // 1. The probe runs off the window's thread; the window shows meanwhile, nothing pressable.
    TbctrlMain->setEnabled(false);
    FShell->SprawdzInternet(this, [this](bool jest) {
        TbctrlMain->setEnabled(true);
        if (!RunGuarded([&] { poSprawdzeniuInternetu(jest); }))
            zakonczStart();
    });
}

void TFormToDo::poSprawdzeniuInternetu(bool jest)
{
    if (!jest) {
        Dialogs().ShowMessage(kBrakInternetu);
        // Without a copy of its own: a reduced window for the whole run.
        if (!FShell->Kopia()) {
            Lista->Odlacz();
            Cta(TStrona::TbiList)->trigger();
            zakonczStart();
            return;
        }
        // With one, the inspector works on the device's cards; the outbox sends when the link is back.
        FShell->UstawBezSieci(true);
    } else if (TNadawca* nadawca = FShell->Nadawca()) {
        // What an earlier run left in the outbox goes now.
        nadawca->Wyslij();
    }
    // 2. Settings into the settings page (also the initials and the road numbers).
    RunGuarded([this] { Tech->WczytajUstawienia(); });
    // A damaged per-user store reads as empty values; the user is told, and the file is kept.
    if (const QString problem = UserStore().problem(); !problem.isEmpty())
        Dialogs().ShowMessage(problem);
    // 3. The user's permission record, read off the window's thread.
    UpraUzytkownika = TUpra();
    const QString tekst = Tech->edtID->text();
    const std::optional<int> id = TryStrToInt(tekst);
    if (!id) {
        Dialogs().ShowMessage(
            (tekst.trimmed().isEmpty()
                 ? QStringLiteral("W ustawieniach programu brakuje ID użytkownika, więc program nie wie, kim jesteś.")
                 : QStringLiteral("ID użytkownika „%1” w ustawieniach programu nie jest liczbą całkowitą.").arg(tekst)) +
            kPopraw);
        poOdczycieUprawnien(false, true);
        return;
    }
    struct TOdczyt {
        bool Jest = false;
        TUpra Rekord;
    };
    IToDoData& dane = FShell->Dane();
    const int nr = *id;
    TbctrlMain->setEnabled(false);
    FShell->Kolejka().Zlec<TOdczyt>(
        this,
        [&dane, nr] {
            TOdczyt o;
            o.Jest = dane.UpraRead(nr, o.Rekord);
            return o;
        },
        [this, nr](TOdczyt o) {
            TbctrlMain->setEnabled(true);
            if (!o.Jest) {
                Dialogs().ShowMessage(
                    QStringLiteral("W tabeli uprawnień nie ma użytkownika o ID %1, więc program nie zna Twoich "
                                   "uprawnień.\r\n\r\nSprawdź ID albo poproś Administratora programu o założenie "
                                   "Twoich uprawnień.")
                        .arg(nr) +
                    kPopraw);
                poOdczycieUprawnien(false, true);
                return;
            }
            UpraUzytkownika = o.Rekord;
            poOdczycieUprawnien(true, false);
        },
        [this](std::exception_ptr e) {
            TbctrlMain->setEnabled(true);
            // The service failed, not the ID: sending the user to change a correct ID would hurt.
            try {
                std::rethrow_exception(e);
            } catch (const TTableError& blad) {
                Dialogs().ShowMessage(kUslugaZawiodla + blad.message());
                poOdczycieUprawnien(false, false);
            } catch (...) {
                ReportError(std::current_exception());
                poOdczycieUprawnien(false, false);
            }
        });
}

void TFormToDo::poOdczycieUprawnien(bool rozpoznany, bool doPoprawy)
{
    FRozpoznany = rozpoznany;
    RunGuarded([&] {
        const QString haslo = Tech->EdtHaslo->text().trimmed();
        // 4. With a stored password nothing is shown until the login succeeds.
        if (!haslo.isEmpty())
            TbctrlMain->hide();
        // 5. Without a password the entry counts at once (an unidentified user has no record to count in).
        if (haslo.isEmpty() && FRozpoznany)
            ZapiszWejscie();
        // 6.
        UstawWersjeEkranow();
        // 7.
        Tech->ProgressBar1->hide();
        Tech->ProgressBar2->hide();
        // 8.
        TStanEkranu& stan = FShell->Stan;
        stan.NrPliku = QLatin1Char('1');
        stan.UsuwanyNr = 0;
        stan.UsuwanyPlik.clear();
        stan.TrybSlownika = QLatin1Char('1');
        // 9. A blocked user is told so and turned away.
        const bool zablokowany = UpperAZ(UpraUzytkownika.Blokada) == QLatin1String("T");
        if (zablokowany) {
            TbctrlMain->hide();
            DajKomunikatoBlokadzie();
            FZamknij = true;
        }
        // 10.
        if (!UpraUzytkownika.Komun.trimmed().isEmpty())
            DajKomunikat();
        // 11.
        if (!zablokowany && !haslo.isEmpty())
            Sprawdz_HasloWindowsNew();
        // 12. The picture-library notice is taken by the attachment pages when they get their camera.
        // 14. A user the program could not identify lands on the settings page to fix the ID.
        if (doPoprawy) {
            Tech->edtID->setReadOnly(false);
            Cta(TStrona::TbiTech)->trigger();
        } else {
            Cta(TStrona::TbiList)->trigger();
        }
        // 15. A user who is turned away sees no cards, so none are read.
        if (!FZamknij)
            Lista->WypelnijListeKart();
    });
    zakonczStart();
}

void TFormToDo::ZapiszWejscie()
{
    // An entry count that is not a number (a record typed by hand) starts again from zero.
    const int n = TryStrToInt(UpraUzytkownika.Ilewejsc).value_or(0) + 1;
    UpraUzytkownika.Id = StrToInt(Tech->edtID->text());
    UpraUzytkownika.Ilewejsc = QString::number(n);
    const QDateTime teraz = Clock().now();
    UpraUzytkownika.Kiedy = LocaleFormats().shortDate(teraz.date());
    UpraUzytkownika.Czas = LocaleFormats().longTime(teraz.time());
    // The count is the service's business; the user goes on at once.
    IToDoData& dane = FShell->Dane();
    const TUpra rekord = UpraUzytkownika;
    FShell->Kolejka().Zlec(this, [&dane, rekord] { dane.UpraUpdate(rekord); }, nullptr);
}

void TFormToDo::Sprawdz_HasloWindowsNew()
{
    QList<TInputField> pola{{QStringLiteral("ID :"), Tech->edtImie->text().trimmed(), false},
                            {QStringLiteral("Hasło :"), QString(), true}};
    if (!Dialogs().InputQuery(QStringLiteral("Wprowadź hasło"), pola)) {
        FZamknij = true;
        return;
    }
    const QString p = pola[1].Value.trimmed();
    const QString kod = FKonfiguracja.AdminCode;
    // An empty password opens nothing, even where a record carries no password of its own.
    const bool przyjete = !p.isEmpty() && (p == CzytajHaslo().trimmed() || (!kod.isEmpty() && p == kod) ||
                                           p == UpraUzytkownika.Haslo.trimmed());
    if (!przyjete) {
        FZamknij = true;
        return;
    }
    TbctrlMain->show();
    if (FRozpoznany)
        ZapiszWejscie();
}

void TFormToDo::DajKomunikatoBlokadzie()
{
    Dialogs().MessageDialog(QStringLiteral("Sorry [") + UpraUzytkownika.Imie + QLatin1Char(' ') + UpraUzytkownika.Nazw +
                                QStringLiteral("] ale zostałeś zablokowany przez Administratora programu ... wyjaśnij "
                                               "z nim sprawę ..."),
                            TMsgDlgType::Confirmation, {TMsgDlgBtn::Ok}, TMsgDlgBtn::Ok, nullptr);
}

void TFormToDo::DajKomunikat()
{
    Dialogs().MessageDialog(UpraUzytkownika.Komun, TMsgDlgType::Confirmation, {TMsgDlgBtn::Ok}, TMsgDlgBtn::Ok,
                            nullptr);
}

void TFormToDo::UstawWersjeEkranow()
{
    const QString typ = UpraUzytkownika.Typ;
    TPage* lista = Strona(TStrona::TbiList);
    if (typ == QLatin1String("1"))
        lista->Tytul->setText(QStringLiteral("Azure-ZRM"));
    // A type that is not a number (no permission record) leaves the design state.
    const std::optional<int> n = TryStrToInt(typ);
    if (!n || *n < 2)
        return;
    lista->Tytul->setText(QStringLiteral("Vezed-OV"));
    Q_EMIT FShell->WersjaEkranow(*n);
}
