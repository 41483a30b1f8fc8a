/*
 * Builds the two pages of the card editor, the field form and the description memo, and ties them
 * to the card session held by the shell. Keystrokes go through CzytajKarte into the session, and
 * the session's signals drive the editor back: opening fills the fields, stored or queued saves
 * return to the list, and conflicts, refusals and missing cards raise dialogs. FWypelnianie marks
 * a fill so that the edits it causes are not sent back into the session. Deletes, version choices
 * and e-mail notices run through confirmation dialogs and the shell's work queue.
 */
#include "CardEditor.h"

#include "CardSession.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "FormRows.h"
#include "Geo.h"
#include "Globals.h"
#include "Handlers.h"
#include "Look.h"
#include "LocalCopy.h"
#include "Notice.h"
#include "Outbox.h"
#include "Numbers.h"
#include "Page.h"
#include "Questions.h"
#include "Platform.h"
#include "ShareText.h"
#include "Shell.h"
#include "Smtp.h"
#include "WorkQueue.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QToolButton>
#include <optional>

namespace {
// Built once, when the program starts, from WersjaProgramu; ActInfo appends it to its message.
const QString kWersja = QStringLiteral("v.") + WersjaProgramu();

// Memos keep their line breaks as CR LF, as the cards have always stored them.
QString doPamieci(const QString& memo)
{
    // The copy is needed because replace changes the string in place. As a round trip, "a\r\nb" is
    // shown as "a\nb" by doEdycji and stored as "a\r\nb" again by doPamieci.
    QString t = memo;
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
QString doEdycji(const QString& stored)
{
    QString t = stored;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
}  // namespace

// Builds both pages before registering them with navigation. The fields page's back buttons lead
// to the card list, and leaving that page runs PrzedWyjsciem first. polaczPola and polaczSesje
// come last because they connect widgets the builders create.
TCardEditor::TCardEditor(TShell& shell, QObject* parent) : QObject(parent), FShell(shell), FSesja(shell.Sesja())
{
    zbudujEdycje();
    zbudujOpis();
    TNawigacja& nav = FShell.Nawigacja();
    nav.Dodaj(TStrona::TbiEdit, TbiEdit);
    nav.Dodaj(TStrona::TbiMemo, TbiMemo);
    nav.WiazPowrot(SpdbtnEditWstecz, TStrona::TbiEdit, TStrona::TbiList);
    nav.WiazPowrot(SpdbtnEditWstecz2, TStrona::TbiEdit, TStrona::TbiList);
    nav.UstawStraz(TStrona::TbiEdit, [this](const std::function<void()>& dalej) { PrzedWyjsciem(dalej); });
    WiazPrzycisk(SpdbtnDalej, nav.Cta(TStrona::TbiMemo));
    WiazPrzycisk(SpdbtnMemoWstecz, nav.Cta(TStrona::TbiEdit));
    WiazPrzycisk(SpdbtnMemoWstecz2, nav.Cta(TStrona::TbiEdit));
    WiazPrzycisk(BtnGoToFoto, FShell.Akcja(TAkcja::GoToFotoZEdycji));
    WiazPrzycisk(Button29, FShell.Akcja(TAkcja::Miniatury));
    WiazPrzycisk(Button1, FShell.Akcja(TAkcja::SlownikDoKarty));
    WiazPrzycisk(SpeedButton8, FShell.Akcja(TAkcja::ActGPS));
    NaKlik(SpeedButton7, this, [this] { udostepnij(false); });
    NaKlik(SpeedButton12, this, [this] { udostepnij(true); });
    NaAkcje(FShell.Akcja(TAkcja::ActAdd), this, [this] { ActAdd(); });
    NaAkcje(FShell.Akcja(TAkcja::ActInfo), this, [this] { ActInfo(); });
    // The card list requests deletes through the shell with the card's Id, its attachment names
    // and `przywroc`. `przywroc` puts the list row back whenever ActDelete ends without deleting.
    connect(&FShell, &TShell::UsunKarteZListy, this,
            [this](int id, const QStringList& zalaczniki, const std::function<void()>& przywroc) {
                RunGuarded([&] { ActDelete(id, zalaczniki, przywroc); });
            });
    // The screen type the shell reports decides which rows of the form are hidden; see
    // ukryjWedlugEkranow.
    connect(&FShell, &TShell::WersjaEkranow, this, [this](int typ) { ukryjWedlugEkranow(typ); });
    polaczPola();
    polaczSesje();
}

void TCardEditor::polaczPola()
{
    // Every keystroke goes to the card session at once, so the other screens and the question on
    // leaving see what is typed.
    auto zmiana = [this] {
        // Skipped while WypelnijKarte runs. Each setText during a fill would otherwise send a
        // half-filled card into the session, one field at a time.
        if (!FWypelnianie)
            FSesja.Edytuj(CzytajKarte());
    };
    connect(MemoTemat, &QPlainTextEdit::textChanged, this, zmiana);
    connect(Memo1, &QPlainTextEdit::textChanged, this, zmiana);
    for (QLineEdit* e : {EdtCategory, EdtInicjal, EdtKiedy, EdtCzas, EdtDroga, EdtKm, EdtDrogaLok, EdtKmLok, EdtMiejsc,
                         EdtSzerok, EdtDlug, EdtRodzaj})
        connect(e, &QLineEdit::textChanged, this, zmiana);
    for (QLineEdit* e : EdtFoto)
        connect(e, &QLineEdit::textChanged, this, zmiana);
}

// Connects the editor to the card session's signals. Open and change refill the form, save
// outcomes lead back to the list, and conflicts, missing cards, refusals and errors are reported
// as dialogs.
void TCardEditor::polaczSesje()
{
    connect(&FSesja, &TSesjaKarty::Otwarta, this, [this] {
        RunGuarded([this] {
            // The card is filled and reset to its top before navigation shows the page. The GPS
            // label is set only for a stored card (Id > 0), and the distance and version checks
            // read the session's card, not the form.
            WypelnijKarte(FSesja.Karta());
            // Every card opens at its title, not where the previous one was left scrolled.
            Przewijanie->verticalScrollBar()->setValue(0);
            MemoTemat->moveCursor(QTextCursor::Start);
            FShell.Nawigacja().Przejdz(TStrona::TbiEdit);
            if (FSesja.Id() > 0)
                ustawPozycje();
            pokazOdleglosc();
            sprawdzKonfliktWersji();
        });
    });
    connect(&FSesja, &TSesjaKarty::KartaZmieniona, this, [this] {
        // Because WypelnijKarte sets only fields whose text differs, a refill while the user types
        // leaves the active field and its cursor alone.
        WypelnijKarte(FSesja.Karta());
        pokazOdleglosc();
    });
    connect(&FSesja, &TSesjaKarty::Zapisano, this,
            [this](int id, bool nowa, TTrybZapisu tryb) { RunGuarded([&] { poZapisie(id, nowa, tryb); }); });
    connect(&FSesja, &TSesjaKarty::Zakolejkowano, this,
            [this](int id, bool nowa, TTrybZapisu tryb) { RunGuarded([&] { poZakolejkowaniu(id, nowa, tryb); }); });
    // When the shell has no sender, this connection is simply not made.
    if (TNadawca* nadawca = FShell.Nadawca()) {
        // A card made without a signal: its notice goes when the service has stored it.
        connect(nadawca, &TNadawca::KartaUtworzona, this, [this](int, int, const TToDo&) {
            // The notice goes only when an e-mail address is set in the settings; an address of
            // spaces alone counts as none.
            if (!FShell.Stan.Ustawienia.Email.trimmed().isEmpty())
                WyslijPowiadomienie();
        });
    }
    connect(&FSesja, &TSesjaKarty::Konflikt, this, [this](const TToDo& ich, const QDateTime& kiedy, TTrybZapisu tryb) {
        RunGuarded([&] { poKonflikcie(ich, kiedy, tryb); });
    });
    connect(&FSesja, &TSesjaKarty::Brak, this, [this](int id, bool zapis) {
        // `zapis` picks the second sentence. During a save the typed data stays in the editor;
        // otherwise the list is to be refreshed.
        Dialogs().ShowMessage(KomunikatKartaUsunieta(id) +
                              (zapis ? QStringLiteral("\r\n\r\nZmian nie można zapisać; dane pozostają w edytorze.")
                                     : QStringLiteral("\r\n\r\nLista kart zostanie odświeżona.")));
    });
    connect(&FSesja, &TSesjaKarty::Odmowa, this, [this](bool nowa, TTrybZapisu) {
        Dialogs().ShowMessage(
            nowa ? QStringLiteral("Karta NIE została zapisana w chmurze Azure: usługa nie przyjęła nowego wpisu.\r\n\r\n"
                                  "Dane karty pozostają w edytorze, spróbuj zapisać ją ponownie.")
                 : QStringLiteral("Zmiany karty NIE zostały zapisane w chmurze Azure: usługa nie przyjęła zapisu.\r\n\r\n"
                                  "Dane karty pozostają w edytorze, spróbuj zapisać ją ponownie."));
    });
    connect(&FSesja, &TSesjaKarty::Usunieta, this, [this](int) {
        // Moves to the list only when another page is active.
        if (!FShell.Nawigacja().JestAktywna(TStrona::TbiList))
            FShell.Nawigacja().Przejdz(TStrona::TbiList);
    });
    connect(&FSesja, &TSesjaKarty::NieUsunieto, this, [](int id, const QDateTime& kiedy) {
        // A valid time means someone else changed the card at that moment, so the delete was not
        // carried out; an invalid time means the service refused the change.
        Dialogs().ShowMessage(
            kiedy.isValid()
                ? QStringLiteral("Karta nr %1 NIE została usunięta: w międzyczasie zmienił ją ktoś inny (%2). "
                                 "Sprawdź zmiany i usuń ją ponownie, jeśli trzeba.")
                      .arg(id)
                      .arg(CzasZmiany(kiedy))
                : QStringLiteral("Karta nr %1 NIE została usunięta z chmury Azure: usługa nie przyjęła zmiany.").arg(id));
    });
    connect(&FSesja, &TSesjaKarty::Blad, this, [this](const QString& tekst) {
        Dialogs().ShowError(tekst);
    });
    connect(&FSesja, &TSesjaKarty::Zajetosc, this, [this](bool zajeta) { pokazZajetosc(zajeta); });
}

void TCardEditor::pokazZajetosc(bool zajeta)
{
    // While the card travels to the service it cannot be saved or deleted a second time; the
    // fields stay editable and what is typed meanwhile stays a change.
    for (QToolButton* b : {SpdbtnSave, SpdbtnMemoSave, SpdbtnDelete})
        b->setEnabled(!zajeta);
}

// Types below 2 leave the form unchanged. From 2 up, the JNI, road, local road and kind rows and
// the dictionary button are hidden. Hidden fields are still read by CzytajKarte, so their text
// stays part of the card.
void TCardEditor::ukryjWedlugEkranow(int typ)
{
    if (typ < 2)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{LblJni, EdtCategory, LblDroga, EdtDroga, EdtKm, LblDrogaLok,
                                                      EdtDrogaLok, EdtKmLok, Button1, LblRodzaj, EdtRodzaj})
        w->hide();
}

// Builds the fields page. Labels go in column 0, paired fields (date and time, road and kilometre,
// latitude and longitude) in columns 1 and 2, and single fields span both.
void TCardEditor::zbudujEdycje()
{
    TbiEdit = new TPage(QStringLiteral("TbiEdit"), QStringLiteral("Karta Danych Nr 1"), true);
    SpdbtnEditWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnEditWstecz"), QStringLiteral("Wstecz"));
    SpdbtnSave = PrzyciskIkona(TIkona::Zapisz, QStringLiteral("SpdbtnSave"), QStringLiteral("Zapisz kartę"));
    SpdbtnDelete = PrzyciskIkona(TIkona::Usun, QStringLiteral("SpdbtnDelete"), QStringLiteral("Usuń kartę"));
    TbiEdit->GornyPasek->dodajLewy(SpdbtnEditWstecz);
    TbiEdit->GornyPasek->dodajPrawy(SpdbtnSave);
    TbiEdit->GornyPasek->dodajPrawy(SpdbtnDelete);
    SpdbtnEditWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnEditWstecz2"), QStringLiteral("Wstecz"));
    SpeedButton8 = PrzyciskOpisany(QStringLiteral("Go to GPS"), QStringLiteral("SpeedButton8"));
    SpeedButton7 = PrzyciskIkona(TIkona::Udostepnij, QStringLiteral("SpeedButton7"), QStringLiteral("Udostępnij"));
    SpdbtnDalej = PrzyciskIkona(TIkona::Dalej, QStringLiteral("SpdbtnDalej"), QStringLiteral("Opis karty"));
    TbiEdit->DolnyPasek->dodajLewy(SpdbtnEditWstecz2);
    TbiEdit->DolnyPasek->dodajSrodek(SpeedButton8);
    TbiEdit->DolnyPasek->dodajSrodek(SpeedButton7);
    TbiEdit->DolnyPasek->dodajPrawy(SpdbtnDalej);

    MemoTemat = PoleWielowierszowe(QStringLiteral("MemoTemat"), 105);
    MemoTemat->setTabChangesFocus(true);  // a title holds no tabs; Tab moves on to the next field
    LblJni = EtykietaPola(QStringLiteral("JNI"), QStringLiteral("LblJni"));
    EdtCategory = PoleDanych(QStringLiteral("EdtCategory"));
    EdtInicjal = PoleDanych(QStringLiteral("EdtInicjal"), false);
    Wyglad::JakoInicjaly(EdtInicjal);
    // The initials field is capped at 44 pixels and aligned right within column 2, next to the
    // JNI.
    EdtInicjal->setMaximumWidth(44);
    LblKiedy = EtykietaPola(QStringLiteral("Kiedy"), QStringLiteral("LblKiedy"));
    EdtKiedy = PoleDanych(QStringLiteral("EdtKiedy"), false);
    EdtCzas = PoleDanych(QStringLiteral("EdtCzas"), false);
    LblDroga = EtykietaPola(QStringLiteral("Droga"), QStringLiteral("LblDroga"));
    EdtDroga = PoleDanych(QStringLiteral("EdtDroga"));
    EdtKm = PoleDanych(QStringLiteral("EdtKm"));
    LblDrogaLok = EtykietaPola(QStringLiteral("Droga Lokalna"), QStringLiteral("LblDrogaLok"));
    EdtDrogaLok = PoleDanych(QStringLiteral("EdtDrogaLok"));
    EdtKmLok = PoleDanych(QStringLiteral("EdtKmLok"));
    LblMiejsc = EtykietaPola(QStringLiteral("Miejsc."), QStringLiteral("LblMiejsc"));
    EdtMiejsc = PoleDanych(QStringLiteral("EdtMiejsc"));
    LblSzerok = EtykietaPola(QStringLiteral("Szerok, Dług geogr"), QStringLiteral("LblSzerok"));
    EdtSzerok = PoleDanych(QStringLiteral("EdtSzerok"), false);
    EdtDlug = PoleDanych(QStringLiteral("EdtDlug"), false);
    Button1 = PrzyciskStrony(QStringLiteral("Słownik"), QStringLiteral("Button1"));
    Button29 = PrzyciskStrony(QStringLiteral("Miniatury"), QStringLiteral("Button29"));
    LblRodzaj = EtykietaPola(QStringLiteral("Rodzaj"), QStringLiteral("LblRodzaj"));
    EdtRodzaj = PoleDanych(QStringLiteral("EdtRodzaj"));
    BtnGoToFoto = PrzyciskStrony(QStringLiteral("Go to Foto"), QStringLiteral("BtnGoToFoto"));
    // Both labels start empty; ustawPozycje fills LblGPS and pokazOdleglosc fills LblOdleglosc
    // once a card opens.
    LblGPS = EtykietaPola(QString(), QStringLiteral("LblGPS"));
    LblOdleglosc = EtykietaPola(QString(), QStringLiteral("LblOdleglosc"));
    LblOdleglosc->setWordWrap(true);

    auto* column = new QWidget;
    QGridLayout* g = SiatkaFormularza(column);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    int row = 0;
    g->addWidget(MemoTemat, row++, 0, 1, 3);
    g->addWidget(LblJni, row, 0);
    g->addWidget(EdtCategory, row, 1);
    g->addWidget(EdtInicjal, row++, 2, Qt::AlignRight);
    g->addWidget(LblKiedy, row, 0);
    g->addWidget(EdtKiedy, row, 1);
    g->addWidget(EdtCzas, row++, 2);
    g->addWidget(LblDroga, row, 0);
    g->addWidget(EdtDroga, row, 1);
    g->addWidget(EdtKm, row++, 2);
    g->addWidget(LblDrogaLok, row, 0);
    g->addWidget(EdtDrogaLok, row, 1);
    g->addWidget(EdtKmLok, row++, 2);
    g->addWidget(LblMiejsc, row, 0);
    g->addWidget(EdtMiejsc, row++, 1, 1, 2);
    g->addWidget(LblSzerok, row, 0);
    g->addWidget(EdtSzerok, row, 1);
    g->addWidget(EdtDlug, row++, 2);
    g->addWidget(Button1, row, 1);
    g->addWidget(Button29, row++, 2);
    g->addWidget(LblRodzaj, row, 0);
    g->addWidget(EdtRodzaj, row++, 1, 1, 2);
    g->addWidget(BtnGoToFoto, row++, 1);
    g->addWidget(LblGPS, row++, 0, 1, 3);
    g->addWidget(LblOdleglosc, row++, 0, 1, 3);
    // After LblOdleglosc `row` is 12. Seven 12-pixel spacer rows take rows 12–18, the six
    // attachment rows take 19–24, eight more spacers take 25–32, and the stretch lands on row 33.
    for (int i = 0; i < 7; ++i)
        g->setRowMinimumHeight(row++, 12);
    for (int n = 1; n <= 6; ++n) {
        // EdtFoto counts from 0 while the labels count from 1, so "Plik Nr 1" is EdtFoto[0],
        // matching Zalacznik(1).
        EdtFoto[n - 1] = PoleDanych(QStringLiteral("EdtFoto%1").arg(n));
        g->addWidget(new QLabel(QStringLiteral("Plik Nr %1").arg(n)), row, 0);
        g->addWidget(EdtFoto[n - 1], row++, 1, 1, 2);
    }
    for (int i = 0; i < 8; ++i)
        g->setRowMinimumHeight(row++, 12);
    g->setRowStretch(row, 1);

    // The scroll area is kept so that opening a card can reset it to the top.
    Przewijanie = PrzewijanaKolumna(TbiEdit, column);

    NaKlik(SpdbtnSave, this, [this] { ActSave(); });
    NaKlik(SpdbtnDelete, this, [this] { ActDeleteExecute(); });
}

// Builds the description page: one memo that wraps at the widget's width. Its save button runs the
// same ActSave as the fields page.
void TCardEditor::zbudujOpis()
{
    TbiMemo = new TPage(QStringLiteral("TbiMemo"), QStringLiteral("Karta danych Nr 2"), true);
    SpdbtnMemoWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnMemoWstecz"), QStringLiteral("Wstecz"));
    SpdbtnMemoSave = PrzyciskIkona(TIkona::Zapisz, QStringLiteral("SpdbtnMemoSave"), QStringLiteral("Zapisz kartę"));
    TbiMemo->GornyPasek->dodajLewy(SpdbtnMemoWstecz);
    TbiMemo->GornyPasek->dodajPrawy(SpdbtnMemoSave);
    SpdbtnMemoWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnMemoWstecz2"), QStringLiteral("Wstecz"));
    SpeedButton12 = PrzyciskIkona(TIkona::Udostepnij, QStringLiteral("SpeedButton12"), QStringLiteral("Udostępnij"));
    TbiMemo->DolnyPasek->dodajLewy(SpdbtnMemoWstecz2);
    TbiMemo->DolnyPasek->dodajPrawy(SpeedButton12);
    Memo1 = new QPlainTextEdit(TbiMemo->Cialo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Wyglad::JakoTekstDanych(Memo1);
    TbiMemo->CialoUklad->addWidget(Memo1);

    NaKlik(SpdbtnMemoSave, this, [this] { ActSave(); });
}

TToDo TCardEditor::CzytajKarte() const
{
    // Starts from a default-constructed TToDo, so any member not set below keeps that default.
    // Only the two memos go through doPamieci to get CR LF breaks; every other field is taken as
    // typed.
    TToDo c;
    c.Temat = doPamieci(MemoTemat->toPlainText());
    c.Kiedy = EdtKiedy->text();
    c.Czas = EdtCzas->text();
    c.Jni = EdtCategory->text();
    c.Rodzaj = EdtRodzaj->text();
    c.Droga = EdtDroga->text();
    c.Km = EdtKm->text();
    c.DrogaLok = EdtDrogaLok->text();
    c.KmLok = EdtKmLok->text();
    c.Miejsc = EdtMiejsc->text();
    c.Szerok = EdtSzerok->text();
    c.Dlug = EdtDlug->text();
    c.Inicjal = EdtInicjal->text();
    c.Memo1 = doPamieci(Memo1->toPlainText());
    c.Foto1 = EdtFoto[0]->text();
    c.Foto2 = EdtFoto[1]->text();
    c.Foto3 = EdtFoto[2]->text();
    c.Foto4 = EdtFoto[3]->text();
    c.Foto5 = EdtFoto[4]->text();
    c.Foto6 = EdtFoto[5]->text();
    return c;
}

void TCardEditor::WypelnijKarte(const TToDo& c)
{
    // FWypelnianie stays true for the whole fill, so none of the textChanged signals raised below
    // reach the session.
    FWypelnianie = true;
    // Only fields whose text differs are set, so a field being typed in keeps its cursor.
    auto pole = [](QLineEdit* e, const QString& t) {
        if (e->text() != t)
            e->setText(t);
    };
    auto memo = [](QPlainTextEdit* m, const QString& t) {
        if (m->toPlainText() != t)
            m->setPlainText(t);
    };
    // The stored memo is converted to "\n" breaks before the comparison, so "a\r\nb" matches an
    // editor holding "a\nb" and is not set again.
    memo(MemoTemat, doEdycji(c.Temat));
    pole(EdtCategory, c.Jni);
    pole(EdtKiedy, c.Kiedy);
    pole(EdtCzas, c.Czas);
    pole(EdtDroga, c.Droga);
    pole(EdtKm, c.Km);
    pole(EdtDrogaLok, c.DrogaLok);
    pole(EdtKmLok, c.KmLok);
    pole(EdtMiejsc, c.Miejsc);
    pole(EdtSzerok, c.Szerok);
    pole(EdtDlug, c.Dlug);
    pole(EdtInicjal, c.Inicjal);
    memo(Memo1, doEdycji(c.Memo1));
    pole(EdtRodzaj, c.Rodzaj);
    const QString foto[6] = {c.Foto1, c.Foto2, c.Foto3, c.Foto4, c.Foto5, c.Foto6};
    for (int i = 0; i < 6; ++i)
        pole(EdtFoto[i], foto[i]);
    FWypelnianie = false;
}

QStringList TCardEditor::Zalaczniki() const
{
    // Always returns six names in EdtFoto order, including empty ones.
    QStringList names;
    for (QLineEdit* e : EdtFoto)
        names << e->text();
    return names;
}

void TCardEditor::Wyczysc()
{
    MemoTemat->clear();
    Memo1->clear();
    for (QLineEdit* e : {EdtCategory, EdtInicjal, EdtKiedy, EdtCzas, EdtDroga, EdtKm, EdtDrogaLok, EdtKmLok, EdtMiejsc,
                         EdtSzerok, EdtDlug, EdtRodzaj})
        e->clear();
    for (QLineEdit* e : EdtFoto)
        e->clear();
}

QString TCardEditor::JniKarty() const { return EdtCategory->text(); }

bool TCardEditor::MaZalaczniki(const QStringList& zalaczniki)
{
    // Returns true as soon as one name holds more than whitespace. An empty list, or six blank
    // names, gives false.
    for (const QString& z : zalaczniki)
        if (!z.trimmed().isEmpty())
            return true;
    return false;
}

void TCardEditor::ActAdd()
{
    // The card on screen goes; the fields are empty, so the store sets what the user leaves
    // empty (placeholder title, the date and time of saving, initials).
    FSesja.Nowa();
}

QString TCardEditor::KomunikatKartaUsunieta(int id)
{
    return QStringLiteral("Karty nr %1 nie ma już w chmurze Azure: usunął ją inny użytkownik.").arg(id);
}

void TCardEditor::ActSave()
{
    // Only new cards are checked against the user's limit; edits to stored cards skip it. The
    // limit text is read with StrToInt and compared with the shell's card count, so with a limit
    // of "50" and 50 cards already stored the save stops here.
    if (FSesja.JestNowa()) {
        const int limit = StrToInt(UpraUzytkownika.Limit);
        if (FShell.Stan.LiczbaKart >= limit) {
            Dialogs().ShowMessage(
                QStringLiteral("Sorry Batory, nie dodasz nowego wiersza, bo osiągnąłeś maksymalną liczbę wierszy w bazie "
                               "Azure ustaloną dla Ciebie przez Autora programu ...\r\n\r\nTwój limit wierszy w bazie "
                               "Azure to ") +
                UpraUzytkownika.Limit + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
                QStringLiteral("ale nic to, zawsze możemy to zmienić ... "));
            // The list is read and shown all the same; the typed card stays in the editor.
            Q_EMIT FShell.OdswiezListeKart(-1);
            // Nothing reaches the session on this path, so the typed card stays unsaved in the
            // session while the list is shown.
            FShell.Nawigacja().Przejdz(TStrona::TbiList);
            return;
        }
    }
    // The form is read again right before saving, so Zapisz works on exactly what the fields show.
    FSesja.Edytuj(CzytajKarte());
    // A refused save keeps everything in the editor so nothing typed is lost.
    FSesja.Zapisz(TTrybZapisu::Zwykly);
}

void TCardEditor::poZapisie(int id, bool nowa, TTrybZapisu tryb)
{
    // A notice goes for every new card once an e-mail address is set, even on a silent save,
    // because this check comes before the Cichy return.
    if (nowa && !FShell.Stan.Ustawienia.Email.trimmed().isEmpty())
        WyslijPowiadomienie();
    if (tryb == TTrybZapisu::Cichy)
        return;
    // The list is being read again; it selects the saved card (a new one is the last row).
    Q_EMIT FShell.OdswiezListeKart(nowa ? -1 : id);
    FShell.Nawigacja().Przejdz(TStrona::TbiList);
}

void TCardEditor::poZakolejkowaniu(int id, bool nowa, TTrybZapisu tryb)
{
    // No notice is sent here for a queued save; the sender's KartaUtworzona connection sends it
    // once the service stores the card.
    if (tryb == TTrybZapisu::Cichy)
        return;
    Dialogs().ShowMessage(
        QStringLiteral("Zapisano na tym urządzeniu – wyślę po odzyskaniu połączenia.") +
        (nowa ? QStringLiteral("\r\n\r\nNowa karta ma na liście tymczasowe oznaczenie „%1”; numer dostanie przy "
                               "wysłaniu.")
                    .arg(EtykietaKarty(id))
              : QString()));
    Q_EMIT FShell.OdswiezListeKart(nowa ? -1 : id);
    FShell.Nawigacja().Przejdz(TStrona::TbiList);
}

void TCardEditor::sprawdzKonfliktWersji()
{
    // Does nothing without a local copy or for a card never stored (Id ≤ 0).
    TKopiaLokalna* kopia = FShell.Kopia();
    const int id = FSesja.Id();
    if (!kopia || id <= 0)
        return;
    FShell.Kolejka().Zlec<std::optional<TKartaLokalna>>(
        this, [kopia, id] { return kopia->Karta(id); },
        [this, id](std::optional<TKartaLokalna> k) {
            // The lookup runs through the work queue, and the answer can come after the user has
            // opened another card. The question is asked only when the copy holds their version
            // and the same card is still open.
            if (k && k->Ich && FSesja.Id() == id)
                RunGuarded([&] { pytajOWersje(id, k->Karta, *k->Ich, k->WersjaIch.Changed); });
        });
}

void TCardEditor::pytajOWersje(int id, const TToDo& moja, const TToDo& ich, const QDateTime& kiedy)
{
    // Both versions, field by field, so the user sees what each choice keeps.
    QString roznice;
    for (const TRoznica& r : RoznicePol(moja, ich))
        roznice += QStringLiteral("%1:\r\n   Twoja: „%2”\r\n   ich:     „%3”\r\n").arg(r.Pole, r.Moja, r.Ich);
    const QString tekst =
        QStringLiteral("Konflikt: kartę %1 zmienił w międzyczasie ktoś inny (%2), a na tym urządzeniu czekają Twoje "
                       "zmiany. Obie wersje są zachowane do Twojej decyzji.\r\n\r\n")
            .arg(EtykietaKarty(id), CzasZmiany(kiedy)) +
        roznice +
        QStringLiteral("\r\nTak – zachowaj moją wersję (zapiszę ją w chmurze w miejsce ich zmian),\r\nNie – zachowaj "
                       "ich wersję (Twoje zmiany tej karty przepadną),\r\nAnuluj – zdecyduję później.");
    // QPointer makes the answer do nothing if the editor is gone by then. Cancel, which is also
    // the default button, leaves both versions in the copy.
    QPointer<TCardEditor> self(this);
    Dialogs().MessageDialog(tekst, TMsgDlgType::Warning, {TMsgDlgBtn::Yes, TMsgDlgBtn::No, TMsgDlgBtn::Cancel},
                            TMsgDlgBtn::Cancel, [self, id](TModalResult r) {
                                if (self && (r == TModalResult::Yes || r == TModalResult::No))
                                    self->rozstrzygnijKonflikt(id, r == TModalResult::Yes);
                            });
}

void TCardEditor::rozstrzygnijKonflikt(int id, bool moja)
{
    TKopiaLokalna* kopia = FShell.Kopia();
    // The copy is changed in the queued step. The follow-up then reports the send state, starts
    // the sender when the user's version was kept so it goes to the service, reopens the card when
    // their version was kept and it is still open, and refreshes the list with 0.
    FShell.Kolejka().Zlec(
        this,
        [kopia, id, moja] {
            if (moja)
                kopia->ZachowajMoja(id);
            else
                kopia->ZachowajIch(id);
        },
        [this, id, moja] {
            Q_EMIT FShell.StanWysylki();
            if (moja && FShell.Nadawca())
                FShell.Nadawca()->Wyslij();
            // Their version is now the card on this device: the editor shows it.
            if (!moja && FSesja.Id() == id)
                FSesja.Otworz(id);
            Q_EMIT FShell.OdswiezListeKart(0);
        });
}

void TCardEditor::poKonflikcie(const TToDo&, const QDateTime& kiedy, TTrybZapisu tryb)
{
    // Both callbacks check first that the card open when the conflict came is still the one in the
    // session. A silent save stays silent, and any other save is repeated as Nadpisz.
    const int id = FSesja.Id();
    auto tejKarty = [this, id] { return FSesja.Id() == id; };
    PytajOKonflikt(
        this, QStringLiteral("Kartę nr %1").arg(id), QStringLiteral("kartę"), kiedy,
        [this, id, tejKarty] {
            if (tejKarty())
                FSesja.Otworz(id);
        },
        [this, tryb, tejKarty] {
            if (tejKarty())
                FSesja.Zapisz(tryb == TTrybZapisu::Cichy ? TTrybZapisu::Cichy : TTrybZapisu::Nadpisz);
        });
}

void TCardEditor::PrzedWyjsciem(const std::function<void()>& dalej)
{
    // The form is synced into the session before Zmieniona is asked, so text typed since the last
    // signal counts. Without changes the move goes on at once.
    FSesja.Edytuj(CzytajKarte());
    if (!FSesja.Zmieniona()) {
        dalej();
        return;
    }
    // Tak: a stored card goes to the list by itself.
    PytajOZapisZmian(
        this, [this] { ActSave(); },
        [this, dalej] {
            FSesja.Porzuc();
            dalej();
        });
}

// A silent save with no limit check. poZapisie and poZakolejkowaniu return early for Cichy, so the
// editor stays on screen.
void TCardEditor::ActSave2()
{
    FSesja.Edytuj(CzytajKarte());
    FSesja.Zapisz(TTrybZapisu::Cichy);
}

// Deletes the open card with its current attachment names and no restore step.
void TCardEditor::ActDeleteExecute() { ActDelete(FSesja.Id(), Zalaczniki()); }

void TCardEditor::ActDelete(int id, const QStringList& zalaczniki, const std::function<void()>& przywroc)
{
    // A card with any non-blank attachment name is not deleted. The user gets a message, and the
    // list row is put back through `przywroc`.
    if (MaZalaczniki(zalaczniki)) {
        Dialogs().ShowMessage(
            QStringLiteral("Przed wykasowaniem pozycji usuń fotografie do niej przypisane ... ! pa, pa ..."));
        if (przywroc)
            przywroc();
        return;
    }
    QPointer<TCardEditor> self(this);
    Dialogs().MessageDialog(QStringLiteral("Czy napewno chcesz wykasować  wybraną pozycję z chmury Azure ?"),
                            TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::Yes,
                            [self, id, przywroc](TModalResult r) {
                                if (!self)
                                    return;
                                if (r != TModalResult::Yes) {
                                    if (przywroc)
                                        przywroc();
                                    return;
                                }
                                RunGuarded([&] {
                                    // A positive Id is deleted through the session. An Id of 0 or
                                    // less is a card never stored, and it is only dropped from the
                                    // session if it is the open one. In every case the list page
                                    // is shown afterwards.
                                    if (id > 0)
                                        self->FSesja.Usun(id);
                                    else if (self->FSesja.Id() == id)
                                        self->FSesja.Porzuc();  // a new card never stored: nothing to delete
                                    if (!self->FShell.Nawigacja().JestAktywna(TStrona::TbiList))
                                        self->FShell.Nawigacja().Przejdz(TStrona::TbiList);
                                });
                            });
}

void TCardEditor::ActInfo()
{
    Dialogs().ShowMessage(QStringLiteral("Azure-ZRM: karty przeglądów obiektów mostowych\r\n"
                                         "opracowanie i wsparcie: zespół Azure-ZRM\r\n\r\n"
                                         "wersja programu:\r\n") +
                          kWersja);
}

void TCardEditor::WyslijPowiadomienie()
{
    // The message and the account are built from the current settings and captured by value, so
    // the queued job works on copies taken at this moment. There is no success callback; a failure
    // reaches only the third callback, which reports it.
    const TAppConfig& cfg = FShell.Konfiguracja();
    const TMailMessage mail = BudujPowiadomienie(UpraUzytkownika, FShell.Stan.Ustawienia.Email, cfg.SmtpUser);
    const TSmtpAccount konto = KontoPowiadomien(cfg);
    // The mail server may be slow or away: the card is stored, and the notice goes on its own.
    FShell.Kolejka().Zlec(
        this, [konto, mail] { SmtpSend(konto, mail); }, nullptr,
        [](std::exception_ptr e) {
            Dialogs().ShowMessage(QStringLiteral("Karta została zapisana w chmurze Azure, ale nie udało się "
                                                 "wysłać powiadomienia e-mail o nowym wpisie:\r\n\r\n") +
                                  ErrorText(e));
        });
}

// Counts from 1: Zalacznik(1) is EdtFoto[0], and any n outside 1..6, such as 0 or 7, gives an
// empty string.
QString TCardEditor::Zalacznik(int n) const { return n >= 1 && n <= 6 ? EdtFoto[n - 1]->text() : QString(); }

void TCardEditor::ustawPozycje()
{
    const QString sep = FShell.Stan.Ustawienia.Separat.trimmed();
    QString lat = EdtSzerok->text();
    QString lon = EdtDlug->text();
    // With separator "2", dots in both texts become commas, so "52.1234" turns into "52,1234" and
    // is read by StrToFloat. Any value other than "1" or "2", including an empty one, shows
    // nothing.
    if (sep == QLatin1String("2")) {
        // From here on the whole program reads decimals with a comma.
        SetProgramDecimalSeparator(QLatin1Char(','));
        lat.replace(QLatin1Char('.'), QLatin1Char(','));
        lon.replace(QLatin1Char('.'), QLatin1Char(','));
    } else if (sep != QLatin1String("1")) {
        return;
    }
    // An empty latitude or longitude also leaves the label as it was.
    if (lat.isEmpty() || lon.isEmpty())
        return;
    // "1" means a comma whatever the system's number format says, and cards from other devices
    // may carry a dot: both are read. "2" has made the whole program read commas.
    const bool przecinek = sep == QLatin1String("1");
    const double szer = przecinek ? StrToWspolrzedna(lat) : StrToFloat(lat);
    const double dl = przecinek ? StrToWspolrzedna(lon) : StrToFloat(lon);
    LblGPS->setText(QStringLiteral("GPS: [ ") + FormatujDMS(szer) + QStringLiteral("N    ") + FormatujDMS(dl) +
                    QStringLiteral("E ]"));
}

void TCardEditor::pokazOdleglosc()
{
    // How far the card lies from its dictionary bridge; red when too far to be the same place.
    const TToDo& k = FSesja.Karta();
    std::optional<TOdlegloscOdObiektu> o;
    TZRM most;
    // A distance is worked out only when the card's JNI is non-blank and found in the dictionary.
    // Otherwise the label is emptied and its red style removed.
    if (!k.Jni.trimmed().isEmpty() && FShell.Dane().ZRMFindByJni(k.Jni.trimmed(), most))
        o = OdlegloscOdObiektu(k.Szerok, k.Dlug, most.Jni.toString(), most.SzerGeogr.toString(),
                               most.DlugGeogr.toString());
    LblOdleglosc->setText(o ? o->Tekst : QString());
    LblOdleglosc->setStyleSheet(o && o->Ostrzezenie ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

void TCardEditor::udostepnij(bool opis)
{
    // What is shared is what this card holds now, read at the moment of the press.
    QString tekst;
    // `opis` true shares the description memo. Otherwise the fields page's texts are shared,
    // without the attachment names. The memos go out as typed with "\n" breaks, not through
    // doPamieci.
    if (opis) {
        tekst = Udostepnianie::TekstOpisu(Memo1->toPlainText());
    } else {
        Udostepnianie::TKartaDoUdostepnienia k;
        k.Temat = MemoTemat->toPlainText();
        k.Kiedy = EdtKiedy->text();
        k.Czas = EdtCzas->text();
        k.Jni = EdtCategory->text();
        k.Rodzaj = EdtRodzaj->text();
        k.Droga = EdtDroga->text();
        k.Km = EdtKm->text();
        k.DrogaLok = EdtDrogaLok->text();
        k.KmLok = EdtKmLok->text();
        k.Miejsc = EdtMiejsc->text();
        k.Inicjal = EdtInicjal->text();
        k.Szerok = EdtSzerok->text();
        k.Dlug = EdtDlug->text();
        tekst = Udostepnianie::TekstKarty(k);
    }
    Q_EMIT FShell.Udostepnij(tekst, QImage(), QString());
}
