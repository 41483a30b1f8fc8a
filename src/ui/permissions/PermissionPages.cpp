/*
 * Manages the permission records through two pages, a list and a record editor, working on the
 * records held by FShell.Dane(). Access follows the signed-in user's own Kto: only "A" or "N" may
 * enter, only "A" unlocks adding, deleting and the role, limit and type fields, and a non-author
 * never edits an "A" record. Every read, save and delete runs through FShell.Kolejka(), and its
 * result is handled back on the page. FShell.Stan.FCurrentIdUpra names the record in the editor
 * (-1 for a new one), FWersja holds its ETag for conditional saves and deletes, and FWczytany is
 * the editor's content as loaded, which the leave guard compares against.
 */
#include "PermissionPages.h"

#include "Dialogs.h"
#include "FormRows.h"
#include "Globals.h"
#include "Handlers.h"
#include "Look.h"
#include "Page.h"
#include "Questions.h"
#include "Platform.h"
#include "Shell.h"
#include "UpraListModel.h"
#include "UpraRules.h"
#include "WorkQueue.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace {
// Whatever is typed into the field shows in capitals.
void WielkieLitery(QLineEdit* e)
{
    // textEdited fires only for typing, not for the setText below, so the rewrite does not loop;
    // the cursor position is put back so that typing in the middle of the text stays in place.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(pos);
    });
}

bool JestAutorem() { return UpraUzytkownika.Kto == QLatin1String("A"); }
bool JestNaczelnikiem() { return UpraUzytkownika.Kto == QLatin1String("N"); }
}  // namespace

TPermissionPages::TPermissionPages(TShell& shell, QObject* parent) : QObject(parent), FShell(shell)
{
    zbudujListe();
    zbudujEdycje();
    TNawigacja& nav = FShell.Nawigacja();
    nav.Dodaj(TStrona::TbiUpra, TbiUpra);
    nav.Dodaj(TStrona::TbiUpraEdit, TbiUpraEdit);
    // From the list, back leads to the settings page TbiTech; from the editor, it leads back to
    // the list.
    WiazPrzycisk(SpdbtnUpraWstecz, nav.Cta(TStrona::TbiTech));
    WiazPrzycisk(SpdbtnUpraWstecz2, nav.Cta(TStrona::TbiTech));
    nav.WiazPowrot(SpdbtnUpraEditWstecz, TStrona::TbiUpraEdit, TStrona::TbiUpra);
    nav.WiazPowrot(SpdbtnUpraEditWstecz2, TStrona::TbiUpraEdit, TStrona::TbiUpra);
    // Leaving the editor is first put to PrzedWyjsciem, which runs dalej at once when nothing has
    // changed.
    nav.UstawStraz(TStrona::TbiUpraEdit, [this](const std::function<void()>& dalej) { PrzedWyjsciem(dalej); });
    NaAkcje(FShell.Akcja(TAkcja::Uprawnienia), this, [this] { Button22Click(); });
}

void TPermissionPages::zbudujListe()
{
    TbiUpra = new TPage(QStringLiteral("TbiUpra"), QStringLiteral("Uprawnienia"), true);
    SpdbtnUpraWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraWstecz"), QStringLiteral("Wstecz"));
    SpdbtnAddUpra = PrzyciskIkona(TIkona::Dodaj, QStringLiteral("SpdbtnAddUpra"), QStringLiteral("Nowe uprawnienia"));
    // Stays disabled until Button22Click finds that the user is the author.
    SpdbtnAddUpra->setEnabled(false);
    SpeedButton40 = PrzyciskIkona(TIkona::Odswiez, QStringLiteral("SpeedButton40"), QStringLiteral("Odśwież"));
    TbiUpra->GornyPasek->dodajLewy(SpdbtnUpraWstecz);
    TbiUpra->GornyPasek->dodajPrawy(SpdbtnAddUpra);
    TbiUpra->GornyPasek->dodajPrawy(SpeedButton40);
    SpdbtnUpraWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraWstecz2"), QStringLiteral("Wstecz"));
    TbiUpra->DolnyPasek->dodajLewy(SpdbtnUpraWstecz2);

    LstvwUpras = new QListView(TbiUpra->Cialo);
    LstvwUpras->setObjectName(QStringLiteral("LstvwUpras"));
    Model = new TUpraListModel(this);
    LstvwUpras->setModel(Model);
    LstvwUpras->setItemDelegate(new TUpraListDelegate(this));
    UstawWidokListy(LstvwUpras);
    // The filter catches the delete key on the list; see eventFilter.
    LstvwUpras->installEventFilter(this);
    TbiUpra->CialoUklad->addWidget(LstvwUpras);

    NaKlik(SpdbtnAddUpra, this, [this] { ActAddUpraExecute(); });
    NaKlik(SpeedButton40, this, [this] { SpeedButton40Click(); });
    connect(LstvwUpras, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The record's id is taken from the model row at the moment of the click, so the read that
        // follows does not depend on the row staying where it is.
        const int id = index.data(TUpraListModel::IdRole).toInt();
        RunGuarded([this, id] { LstvwUprasItemClick(id); });
    });
    connect(LstvwUpras, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) { pokazMenu(pos); });
}

void TPermissionPages::zbudujEdycje()
{
    TbiUpraEdit = new TPage(QStringLiteral("TbiUpraEdit"), QStringLiteral("Edycja Uprawnień"), true);
    SpdbtnUpraEditWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraEditWstecz"), QStringLiteral("Wstecz"));
    SpdbtnDeleteUpra = PrzyciskIkona(TIkona::Usun, QStringLiteral("SpdbtnDeleteUpra"), QStringLiteral("Usuń"));
    SpdbtnDeleteUpra->setEnabled(false);
    SpdbtnSaveUpra = PrzyciskIkona(TIkona::Zapisz, QStringLiteral("SpdbtnSaveUpra"), QStringLiteral("Zapisz"));
    TbiUpraEdit->GornyPasek->dodajLewy(SpdbtnUpraEditWstecz);
    TbiUpraEdit->GornyPasek->dodajPrawy(SpdbtnDeleteUpra);
    TbiUpraEdit->GornyPasek->dodajPrawy(SpdbtnSaveUpra);
    SpdbtnUpraEditWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraEditWstecz2"), QStringLiteral("Wstecz"));
    TbiUpraEdit->DolnyPasek->dodajLewy(SpdbtnUpraEditWstecz2);

    edtUpraId = PoleDanych(QStringLiteral("edtUpraId"));
    edtUpraImie = PoleDanych(QStringLiteral("edtUpraImie"));
    edtUpraNazw = PoleDanych(QStringLiteral("edtUpraNazw"));
    edtUpraHaslo = PoleDanych(QStringLiteral("edtUpraHaslo"));
    edtUpraBlokada = PoleDanych(QStringLiteral("edtUpraBlokada"));
    WielkieLitery(edtUpraBlokada);
    edtUpraileWejsc = PoleDanych(QStringLiteral("edtUpraileWejsc"));
    edtUpraKiedy = PoleDanych(QStringLiteral("edtUpraKiedy"));
    edtUpraCzas = PoleDanych(QStringLiteral("edtUpraCzas"));
    edtUpraKto = PoleDanych(QStringLiteral("edtUpraKto"));
    // Role, limit and type start read-only; only the author's entry to the pages unlocks them.
    edtUpraKto->setReadOnly(true);
    WielkieLitery(edtUpraKto);
    edtUpraKomunikat = PoleWielowierszowe(QStringLiteral("edtUpraKomunikat"), 80);
    edtUpraLimit = PoleDanych(QStringLiteral("edtUpraLimit"));
    edtUpraLimit->setReadOnly(true);
    edtUpraTyp = PoleDanych(QStringLiteral("edtUpraTyp"));
    edtUpraTyp->setReadOnly(true);

    auto* column = new QWidget;
    QGridLayout* g = SiatkaFormularza(column);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    int row = 0;
    // These helpers share row by reference. etykieta and jedno take a whole row across both
    // columns, dwa fills the two columns of one row, and each then moves row on.
    auto etykieta = [&](const QString& text) {
        auto* l = new QLabel(text);
        g->addWidget(l, row++, 0, 1, 2);
        return l;
    };
    auto jedno = [&](QWidget* w) { g->addWidget(w, row++, 0, 1, 2); };
    auto dwa = [&](QWidget* a, QWidget* b) {
        g->addWidget(a, row, 0);
        g->addWidget(b, row++, 1);
    };
    auto legenda = [](const QString& text) {
        auto* l = new QLabel(text);
        Wyglad::JakoPodpowiedz(l);
        return l;
    };
    // The id row is laid out but hidden; the record's id travels in FCurrentIdUpra, not in this
    // field.
    LblUpraId = etykieta(QStringLiteral("ID"));
    jedno(edtUpraId);
    LblUpraId->hide();
    edtUpraId->hide();
    etykieta(QStringLiteral("Imię"));
    jedno(edtUpraImie);
    etykieta(QStringLiteral("Nazwisko"));
    jedno(edtUpraNazw);
    etykieta(QStringLiteral("Hasło"));
    jedno(edtUpraHaslo);
    etykieta(QStringLiteral("Blokada, ilość wejść"));
    dwa(edtUpraBlokada, edtUpraileWejsc);
    // The field is hidden, but CzytajRekord and WypelnijRekord still carry its value, so a save
    // keeps the stored entry count.
    edtUpraileWejsc->hide();
    etykieta(QStringLiteral("Kiedy, Czas"));
    dwa(edtUpraKiedy, edtUpraCzas);
    etykieta(QStringLiteral("Uprawnienia"));
    dwa(edtUpraKto, legenda(QStringLiteral("A - Autor\nN - Naczelnik\nU - User")));
    etykieta(QStringLiteral("Komunikat"));
    jedno(edtUpraKomunikat);
    etykieta(QStringLiteral("Limit wierszy w bazie Azure"));
    jedno(edtUpraLimit);
    etykieta(QStringLiteral("Wersja ekranów dla użytkownika"));
    dwa(edtUpraTyp, legenda(QStringLiteral("=1 - wersji ZRM\n>1 - wersja QV")));
    // The stretch row after the last field keeps the form at the top when the page is taller than
    // the form.
    g->setRowStretch(row, 1);

    PrzewijanaKolumna(TbiUpraEdit, column);

    NaKlik(SpdbtnSaveUpra, this, [this] { ActSaveUpraExecute(); });
    NaKlik(SpdbtnDeleteUpra, this, [this] { ActDeleteUpraExecute(); });
}

void TPermissionPages::Button22Click()
{
    // Anyone who is neither author nor chief is turned back before the page changes.
    if (!JestAutorem() && !JestNaczelnikiem()) {
        Dialogs().ShowMessage(
            QStringLiteral("Funkcja ta wymaga uprawnień Autora programu lub Naczelnika ... pa,pa ..."));
        return;
    }
    if (JestAutorem()) {
        // Only the author gets these fields and the add and delete buttons; a chief sees them
        // locked.
        for (QLineEdit* e : {edtUpraKto, edtUpraLimit, edtUpraTyp})
            e->setReadOnly(false);
        SpdbtnAddUpra->setEnabled(true);
        SpdbtnDeleteUpra->setEnabled(true);
    }
    FShell.Nawigacja().Przejdz(TStrona::TbiUpra);
    // The list is filled after the move, so the page shows the model's previous rows until the
    // read returns.
    WypelnijListeUpra();
}

void TPermissionPages::WypelnijListeUpra()
{
    IToDoData& dane = FShell.Dane();
    FShell.Kolejka().Zlec<TUpraList>(
        this,
        [&dane] {
            TUpraList lista;
            dane.UpraList(&lista);
            return lista;
        },
        [this](TUpraList lista) {
            // FUpras keeps the full list, even when the view gets fewer rows.
            FUpras = std::move(lista);
            const bool autor = JestAutorem();
            QVector<TUpra> rows;
            for (const TUpra& u : std::as_const(FUpras))
                if (autor || (u.Typ == UpraUzytkownika.Typ && u.Kto != QLatin1String("A")))
                    rows.append(u);
            Model->ustaw(std::move(rows));
        });
}

void TPermissionPages::SpeedButton40Click() { WypelnijListeUpra(); }

namespace {
struct TOdczytUpra {
    bool Jest = false;
    TUpra Rekord;
    TRecordVersion Wersja;
};
}  // namespace

void TPermissionPages::LstvwUprasItemClick(int id)
{
    IToDoData& dane = FShell.Dane();
    FShell.Kolejka().Zlec<TOdczytUpra>(
        this,
        [&dane, id] {
            TOdczytUpra o;
            o.Jest = dane.UpraReadVersion(id, o.Rekord, o.Wersja);  // a record that is gone gives empty fields
            return o;
        },
        [this, id](TOdczytUpra o) {
            // The author check needs the record's Kto, so it is made after the read; a refused
            // record leaves FCurrentIdUpra and the editor as they were.
            if (o.Rekord.Kto == QLatin1String("A") && !JestAutorem()) {
                Dialogs().ShowMessage(
                    QStringLiteral("Za niskie uprawnienia, aby edytować dane Autora programu ... pa,pa ..."));
                return;
            }
            FShell.Stan.FCurrentIdUpra = id;
            FWersja = o.Wersja;
            WypelnijRekord(o.Rekord);
            // FWczytany is read back from the fields rather than taken from o.Rekord, so it goes
            // through the same line-break conversion and lacks the Id, just like any later
            // CzytajRekord. A stored message "a\nb" reads back as "a\r\nb" both times, so the
            // guard sees no change.
            FWczytany = CzytajRekord();
            FShell.Nawigacja().Przejdz(TStrona::TbiUpraEdit);
        });
}

TUpra TPermissionPages::CzytajRekord() const
{
    // Id is left at its default; the save sets it from FCurrentIdUpra.
    TUpra u;
    u.Imie = edtUpraImie->text();
    u.Nazw = edtUpraNazw->text();
    u.Haslo = edtUpraHaslo->text();
    u.Blokada = edtUpraBlokada->text();
    u.Ilewejsc = edtUpraileWejsc->text();
    u.Kiedy = edtUpraKiedy->text();
    u.Czas = edtUpraCzas->text();
    // The message keeps its line breaks as CR LF, as it is shown at start.
    u.Komun = edtUpraKomunikat->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    u.Kto = edtUpraKto->text();
    u.Limit = edtUpraLimit->text();
    u.Typ = edtUpraTyp->text();
    return u;
}

void TPermissionPages::WypelnijRekord(const TUpra& u)
{
    edtUpraImie->setText(u.Imie);
    edtUpraNazw->setText(u.Nazw);
    edtUpraHaslo->setText(u.Haslo);
    edtUpraBlokada->setText(u.Blokada);
    edtUpraileWejsc->setText(u.Ilewejsc);
    edtUpraKiedy->setText(u.Kiedy);
    edtUpraCzas->setText(u.Czas);
    QString komun = u.Komun;
    // The editor works with plain line breaks; CzytajRekord turns them back into CR LF.
    edtUpraKomunikat->setPlainText(komun.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edtUpraKto->setText(u.Kto);
    edtUpraLimit->setText(u.Limit);
    edtUpraTyp->setText(u.Typ);
}

void TPermissionPages::ActAddUpraExecute()
{
    // -1 marks a new record: the save creates it instead of updating, and a delete only returns to
    // the list.
    FShell.Stan.FCurrentIdUpra = -1;
    // Cleared so that no ETag from a previously opened record carries over.
    FWersja = {};
    WypelnijRekord(TUpra());
    FWczytany = CzytajRekord();
    FShell.Nawigacja().Przejdz(TStrona::TbiUpraEdit);
}

void TPermissionPages::ActSaveUpraExecute()
{
    // The check is made on the field's text, so a non-author cannot give any record, new or
    // existing, the author role.
    if (!JestAutorem() && edtUpraKto->text() == QLatin1String("A")) {
        Dialogs().ShowMessage(QStringLiteral("Za niskie uprawnienia, aby ustawić uprawnienie typu [A] przeznaczone dla "
                                             "Autora programu ... pa,pa ..."));
        return;
    }
    zapiszRekord(false);
}

void TPermissionPages::zapiszRekord(bool nadpisz)
{
    TUpra u = CzytajRekord();
    const int id = FShell.Stan.FCurrentIdUpra;
    // A new record's empty fields take the usual values when it is stored.
    if (const QString blad = SprawdzUpra(id < 0 ? UpraZDomyslnymi(u) : u); !blad.isEmpty()) {
        Dialogs().ShowMessage(blad);
        return;
    }
    u.Id = id;
    // nadpisz sends an empty ETag instead of the one that was read; otherwise the update is tied
    // to the version the editor loaded.
    const QString etag = nadpisz ? QString() : FWersja.ETag;
    struct TZapis {
        TSaveResult Wynik = TSaveResult::Refused;
        TRecordVersion Wersja;
    };
    IToDoData& dane = FShell.Dane();
    // The button is off while the write runs, so a second press cannot start another; both the
    // result handler and the error handler turn it back on.
    SpdbtnSaveUpra->setEnabled(false);
    FShell.Kolejka().Zlec<TZapis>(
        this,
        [&dane, u, id, etag] {
            TZapis z;
            if (id < 0) {
                // A create yields only a new id or -1, so it can end only as Saved or Refused.
                z.Wynik = dane.UpraCreate(u) != -1 ? TSaveResult::Saved : TSaveResult::Refused;
                return z;
            }
            z.Wynik = dane.UpraUpdateIf(u, etag, &z.Wersja);
            // On a conflict, the stored record's version is read again, so the question can say
            // when it was changed.
            if (z.Wynik == TSaveResult::Conflict) {
                TUpra ich;
                dane.UpraReadVersion(id, ich, z.Wersja);
            }
            return z;
        },
        [this, id](TZapis z) {
            SpdbtnSaveUpra->setEnabled(true);
            switch (z.Wynik) {
            case TSaveResult::Saved:
                // Refreshed before leaving, so PrzedWyjsciem finds no unsaved change when the
                // editor gives way to the list.
                FWczytany = CzytajRekord();
                WypelnijListeUpra();
                FShell.Nawigacja().Przejdz(TStrona::TbiUpra);
                break;
            case TSaveResult::Conflict:
                pytanieOKonflikt(id, z.Wersja.Changed);
                break;
            case TSaveResult::Missing:
                Dialogs().ShowMessage(QStringLiteral("Uprawnień o ID %1 nie ma już w chmurze Azure: usunął je inny "
                                                     "użytkownik.\r\n\r\nZmian nie można zapisać; dane pozostają "
                                                     "w edytorze.")
                                          .arg(id));
                break;
            case TSaveResult::Refused:
            case TSaveResult::NoService:
            case TSaveResult::Queued:  // permission records are never queued
                // The typed values stay in the editor, so the user can try again.
                Dialogs().ShowMessage(QStringLiteral("Uprawnienia NIE zostały zapisane w chmurze Azure: usługa nie "
                                                     "przyjęła zapisu.\r\n\r\nDane pozostają w edytorze, spróbuj "
                                                     "zapisać je ponownie."));
                break;
            }
        },
        [this](std::exception_ptr e) {
            SpdbtnSaveUpra->setEnabled(true);
            ReportError(e);
        });
}

void TPermissionPages::pytanieOKonflikt(int id, const QDateTime& kiedy)
{
    // Both answers act only if the editor still holds the same record when the question is
    // answered; otherwise they do nothing.
    auto tegoRekordu = [this, id] { return FShell.Stan.FCurrentIdUpra == id; };
    PytajOKonflikt(
        this, QStringLiteral("Uprawnienia o ID %1").arg(id), QStringLiteral("uprawnienia"), kiedy,
        [this, id, tegoRekordu] {
            // Loads the stored record into the editor, dropping the typed values.
            if (tegoRekordu())
                LstvwUprasItemClick(id);
        },
        [this, tegoRekordu] {
            // Saves again with nadpisz, so the typed values replace the other user's change.
            if (tegoRekordu())
                zapiszRekord(true);
        });
}

void TPermissionPages::PrzedWyjsciem(const std::function<void()>& dalej)
{
    // With no change since loading, the move goes ahead without a question.
    if (CzytajRekord() == FWczytany) {
        dalej();
        return;
    }
    // Tak: a stored record goes back to the list by itself.
    PytajOZapisZmian(this, [this] { ActSaveUpraExecute(); }, dalej);
}

void TPermissionPages::ActDeleteUpraExecute() { pytanieUsun({}); }

void TPermissionPages::pytanieUsun(const std::function<void()>& naNie)
{
    Dialogs().MessageDialog(QStringLiteral("Czy napewno chcesz wykasować wybraną pozycję Uprawnień z chmury Azure ?"),
                            TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::Yes,
                            [this, naNie](TModalResult r) {
                                // On No, naNie puts back a row that the delete gesture took out of
                                // the view.
                                if (r == TModalResult::Yes)
                                    RunGuarded([this] { usunUpra(); });
                                else if (naNie)
                                    naNie();
                            });
}

void TPermissionPages::usunUpra()
{
    const int id = FShell.Stan.FCurrentIdUpra;
    // A new record (-1), or no record, has nothing stored to delete; the editor only gives way to
    // the list.
    if (id <= 0) {
        if (!FShell.Nawigacja().JestAktywna(TStrona::TbiUpra))
            FShell.Nawigacja().Przejdz(TStrona::TbiUpra);
        return;
    }
    // The record open in the editor is deleted only as it was read; one deleted from the list as
    // it is stored right now.
    const bool zEdytora = FShell.Nawigacja().JestAktywna(TStrona::TbiUpraEdit);
    // zEdytora must be known before the move to the list at the end, because after the move the
    // list is the active page.
    const QString etag = zEdytora ? FWersja.ETag : QString();
    IToDoData& dane = FShell.Dane();
    FShell.Kolejka().Zlec<TSaveResult>(
        this,
        [&dane, id, etag, zEdytora] {
            QString wersja = etag;
            if (!zEdytora) {
                TUpra jest;
                TRecordVersion v;
                // From the list, the current version is read first and the delete is tied to it; a
                // record that is already gone ends as Missing without a delete call.
                if (!dane.UpraReadVersion(id, jest, v))
                    return TSaveResult::Missing;
                wersja = v.ETag;
            }
            return dane.UpraDeleteIf(id, wersja);
        },
        [this](TSaveResult wynik) {
            // The fill shows the table's real content, so a row that was not deleted is back.
            WypelnijListeUpra();
            // A conflict and a refusal each get a message; Saved and Missing stay silent, since
            // the record is gone either way.
            if (wynik == TSaveResult::Conflict)
                Dialogs().ShowMessage(QStringLiteral("Pozycja Uprawnień NIE została usunięta: w międzyczasie zmienił "
                                                     "ją ktoś inny. Sprawdź zmiany i usuń ją ponownie, jeśli trzeba."));
            else if (wynik != TSaveResult::Saved && wynik != TSaveResult::Missing)
                Dialogs().ShowMessage(QStringLiteral(
                    "Pozycja Uprawnień NIE została usunięta z chmury Azure: usługa nie przyjęła zmiany."));
        });
    // The move does not wait for the delete; the list is refilled when the result comes.
    if (!FShell.Nawigacja().JestAktywna(TStrona::TbiUpra))
        FShell.Nawigacja().Przejdz(TStrona::TbiUpra);
}

void TPermissionPages::LstvwUprasDeleteItem(int id, const std::function<void()>& przywroc)
{
    // A non-author's gesture deletes nothing, and the row goes straight back.
    if (!JestAutorem()) {
        if (przywroc)
            przywroc();
        return;
    }
    // usunUpra deletes whatever FCurrentIdUpra names, so the gesture's record is set there first;
    // from the list, zEdytora is false and the current version is read.
    FShell.Stan.FCurrentIdUpra = id;
    pytanieUsun(przywroc);
}

void TPermissionPages::UsunWierszGestem(int row)
{
    // A row out of range, from the menu or the key, is ignored.
    if (row < 0 || row >= Model->rowCount())
        return;
    // The row leaves the view before the question. On No, the callback puts the same record back
    // at the same place and selects it, so row 3 returns as row 3; on Yes, the refill after the
    // delete shows the real table.
    const TUpra u = Model->usunWiersz(row);
    LstvwUprasDeleteItem(u.Id, [this, row, u] {
        Model->wstawWiersz(row, u);
        LstvwUpras->setCurrentIndex(Model->index(row, 0));
    });
}

void TPermissionPages::pokazMenu(const QPoint& pos)
{
    MenuUsuwaniaWiersza(LstvwUpras, pos, [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); });
}

bool TPermissionPages::eventFilter(QObject* watched, QEvent* event)
{
    // A delete key on the list is consumed here and sent to the same gesture as the menu; any
    // other event goes on as usual.
    if (KlawiszUsuwaniaWiersza(LstvwUpras, watched, event,
                               [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); }))
        return true;
    return QObject::eventFilter(watched, event);
}
