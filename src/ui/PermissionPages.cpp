/*
 * Builds and drives the list and editor pages for user permission records in the Azure table. What
 * a user may do follows Kto in UpraUzytkownika, the record read at start: "A" sees every record
 * and may add, delete and change Kto, limit and type; "N" reaches only the records of its own Typ
 * that are not "A"; any other value is refused at the entrance. The list model holds a filtered
 * copy of the form-owned record list, and the editor fields are copied to and from a TUpra.
 * FCurrentIdUpra in the form's state carries the chosen id from list to editor, save and delete,
 * with -1 meaning a new record.
 */
#include "PermissionPages.h"

#include "Dialogs.h"
#include "FormRows.h"
#include "FormToDo.h"
#include "Globals.h"
#include "Handlers.h"
#include "Look.h"
#include "Page.h"
#include "UpraListModel.h"
#include "UpraRules.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {
// Whatever is typed into the field shows in capitals.
void WielkieLitery(QLineEdit* e)
{
    // textEdited fires only on user typing, not on setText, so the setText below does not call
    // this again; the early return skips text already in capitals.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(pos);
    });
}

// Compared exactly, so a lower-case "a" in the record counts as neither author nor chief.
bool JestAutorem() { return UpraUzytkownika.Kto == QLatin1String("A"); }
bool JestNaczelnikiem() { return UpraUzytkownika.Kto == QLatin1String("N"); }
}  // namespace

TPermissionPages::TPermissionPages(TFormToDo& form) : QObject(&form), FForm(form)
{
    zbudujListe();
    zbudujEdycje();
}

void TPermissionPages::zbudujListe()
{
    TbiUpra = new TPage(QStringLiteral("TbiUpra"), QStringLiteral("Uprawnienia"), true);
    SpdbtnUpraWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnUpraWstecz"), QStringLiteral("Wstecz"));
    SpdbtnAddUpra = PrzyciskIkona(TIkona::Dodaj, QStringLiteral("SpdbtnAddUpra"), QStringLiteral("Nowe uprawnienia"));
    // Stays off until Button22Click finds the user to be the author.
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
    // Lets eventFilter below catch the key that deletes the current row.
    LstvwUpras->installEventFilter(this);
    TbiUpra->CialoUklad->addWidget(LstvwUpras);

    NaKlik(SpdbtnAddUpra, this, [this] { ActAddUpraExecute(); });
    NaKlik(SpeedButton40, this, [this] { SpeedButton40Click(); });
    connect(LstvwUpras, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The id is read from the clicked row before the guarded handler runs, so the handler gets
        // a plain number rather than a model index.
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
    // The start-up compares Blokada in capitals against "T", so a typed lower-case "t" would block
    // a user too.
    WielkieLitery(edtUpraBlokada);
    edtUpraileWejsc = PoleDanych(QStringLiteral("edtUpraileWejsc"));
    edtUpraKiedy = PoleDanych(QStringLiteral("edtUpraKiedy"));
    edtUpraCzas = PoleDanych(QStringLiteral("edtUpraCzas"));
    edtUpraKto = PoleDanych(QStringLiteral("edtUpraKto"));
    // Kto, Limit and Typ stay read-only unless Button22Click finds the current user to be the
    // author.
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
    // Each helper captures row by reference and advances it, so the calls below lay the form out
    // top to bottom in call order.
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
    LblUpraId = etykieta(QStringLiteral("ID"));
    jedno(edtUpraId);
    // The ID row is built but hidden; CzytajRekord never reads it, and the id travels through
    // FCurrentIdUpra instead.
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
    // Hidden, yet still filled and read back, so saving an edited record keeps its stored entry
    // count.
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
    // The stretch below the last row keeps the fields packed at the top of the column.
    g->setRowStretch(row, 1);

    PrzewijanaKolumna(TbiUpraEdit, column);

    NaKlik(SpdbtnSaveUpra, this, [this] { ActSaveUpraExecute(); });
    NaKlik(SpdbtnDeleteUpra, this, [this] { ActDeleteUpraExecute(); });
}

// The record list belongs to the form and is made on first use, then reused by every later fill.
TUpraList& TPermissionPages::rekordy()
{
    if (!FForm.FUpras)
        FForm.FUpras = std::make_unique<TUpraList>();
    return *FForm.FUpras;
}

void TPermissionPages::Button22Click()
{
    // Only "A" and "N" pass; anyone else gets the message and stays on the current page.
    if (!JestAutorem() && !JestNaczelnikiem()) {
        Dialogs().ShowMessage(
            QStringLiteral("Funkcja ta wymaga uprawnień Autora programu lub Naczelnika ... pa,pa ..."));
        return;
    }
    if (JestAutorem()) {
        // Unlocks the author-only fields and buttons; nothing here locks them again for another
        // user.
        for (QLineEdit* e : {edtUpraKto, edtUpraLimit, edtUpraTyp})
            e->setReadOnly(false);
        SpdbtnAddUpra->setEnabled(true);
        SpdbtnDeleteUpra->setEnabled(true);
    }
    FForm.CtaUpra->trigger();
    WypelnijListeUpra();
}

void TPermissionPages::WypelnijListeUpra()
{
    TUpraList& lista = rekordy();
    // The data service fills the form-owned list, and only the rows passing the filter below are
    // copied into the model.
    FForm.Dane().UpraList(&lista);
    const bool autor = JestAutorem();
    QVector<TUpra> rows;
    // Example: a chief with Typ "2" sees the rows with Typ "2" whose Kto is "N" or "U", never an
    // "A" row; the author sees every row.
    for (const TUpra& u : lista)
        if (autor || (u.Typ == UpraUzytkownika.Typ && u.Kto != QLatin1String("A")))
            rows.append(u);
    Model->ustaw(std::move(rows));
}

void TPermissionPages::SpeedButton40Click() { WypelnijListeUpra(); }

void TPermissionPages::LstvwUprasItemClick(int id)
{
    FForm.Stan.FCurrentIdUpra = id;
    TUpra u;
    FForm.Dane().UpraRead(id, u);  // a record that is gone gives empty fields
    // Checked after the read, so a chief who clicks an author row is stopped before the editor is
    // filled.
    if (u.Kto == QLatin1String("A") && !JestAutorem()) {
        Dialogs().ShowMessage(
            QStringLiteral("Za niskie uprawnienia, aby edytować dane Autora programu ... pa,pa ..."));
        return;
    }
    WypelnijRekord(u);
    FForm.CtaUpraEdit->trigger();
}

TUpra TPermissionPages::CzytajRekord() const
{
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
    // QPlainTextEdit breaks lines with LF, so the stored CR LF pairs become LF for editing; a copy
    // is changed because u is const.
    edtUpraKomunikat->setPlainText(komun.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edtUpraKto->setText(u.Kto);
    edtUpraLimit->setText(u.Limit);
    edtUpraTyp->setText(u.Typ);
}

void TPermissionPages::ActAddUpraExecute()
{
    // -1 makes the save create a record and makes a later delete do nothing.
    FForm.Stan.FCurrentIdUpra = -1;
    WypelnijRekord(TUpra());
    FForm.CtaUpraEdit->trigger();
}

void TPermissionPages::ActSaveUpraExecute()
{
    // A non-author may not hand out the "A" right, whatever the other fields hold.
    if (!JestAutorem() && edtUpraKto->text() == QLatin1String("A")) {
        Dialogs().ShowMessage(QStringLiteral("Za niskie uprawnienia, aby ustawić uprawnienie typu [A] przeznaczone dla "
                                             "Autora programu ... pa,pa ..."));
        return;
    }
    TUpra u = CzytajRekord();
    const int id = FForm.Stan.FCurrentIdUpra;
    // A new record's empty fields take the usual values when it is stored.
    if (const QString blad = SprawdzUpra(id < 0 ? UpraZDomyslnymi(u) : u); !blad.isEmpty()) {
        Dialogs().ShowMessage(blad);
        return;
    }
    bool zapisany;
    if (id < 0) {
        // UpraCreate signals failure with -1; any other value counts as stored.
        zapisany = FForm.Dane().UpraCreate(u) != -1;
    } else {
        u.Id = id;
        zapisany = FForm.Dane().UpraUpdate(u);
    }
    if (!zapisany) {
        // The typed values stay in the editor, so the user can try again.
        Dialogs().ShowMessage(QStringLiteral("Uprawnienia NIE zostały zapisane w chmurze Azure: usługa nie przyjęła "
                                             "zapisu.\r\n\r\nDane pozostają w edytorze, spróbuj zapisać je ponownie."));
        return;
    }
    // The list is refilled and shown only after a successful save.
    WypelnijListeUpra();
    FForm.CtaUpra->trigger();
}

void TPermissionPages::ActDeleteUpraExecute() { pytanieUsun({}); }

// naNie runs for any answer other than Yes, so a row removed by a gesture can be put back; the
// delete button passes an empty one.
void TPermissionPages::pytanieUsun(const std::function<void()>& naNie)
{
    Dialogs().MessageDialog(QStringLiteral("Czy napewno chcesz wykasować wybraną pozycję Uprawnień z chmury Azure ?"),
                            TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::Yes,
                            [this, naNie](TModalResult r) {
                                if (r == TModalResult::Yes)
                                    RunGuarded([this] { usunUpra(); });
                                else if (naNie)
                                    naNie();
                            });
}

void TPermissionPages::usunUpra()
{
    const int id = FForm.Stan.FCurrentIdUpra;
    // Only ids above zero are deleted; a new record (-1) just returns to the list.
    if (id > 0) {
        const bool usuniety = FForm.Dane().UpraDelete(id);
        // The fill shows the table's real content, so a row that was not deleted is back.
        WypelnijListeUpra();
        if (!usuniety)
            Dialogs().ShowMessage(QStringLiteral(
                "Pozycja Uprawnień NIE została usunięta z chmury Azure: usługa nie przyjęła zmiany."));
    }
    // Deleting from the editor leads back to the list; a deletion made on the list stays there.
    if (FForm.ActivePage() != TbiUpra)
        FForm.CtaUpra->trigger();
}

void TPermissionPages::LstvwUprasDeleteItem(int id, const std::function<void()>& przywroc)
{
    // For a non-author the gesture is undone silently: the row comes back and no message is shown.
    if (!JestAutorem()) {
        if (przywroc)
            przywroc();
        return;
    }
    FForm.Stan.FCurrentIdUpra = id;
    pytanieUsun(przywroc);
}

// Called by both the context menu and the delete key, with the row under the gesture or the
// current row.
void TPermissionPages::UsunWierszGestem(int row)
{
    if (row < 0 || row >= Model->rowCount())
        return;
    // The row leaves the model at once so the gesture shows its effect; the callback below puts
    // the same record back at the same row and selects it if the deletion is refused or declined.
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
    // Returns true, consuming the event, only when it was the row-deleting key; every other event
    // takes the default path.
    if (KlawiszUsuwaniaWiersza(LstvwUpras, watched, event,
                               [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); }))
        return true;
    return QObject::eventFilter(watched, event);
}
