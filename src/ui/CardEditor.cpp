/*
 * Builds the two card pages: the data form inside a scrolling column, and the description memo. It
 * moves a card between those widgets and a TToDo record. Saving runs ActSave, then zapiszKarte,
 * which creates a card when FForm.Stan.FCurrentId is negative and updates one otherwise. After
 * that, poZapisie refills the list, selects the saved row and returns to the list page.
 * FCurrentId, LiczbaKart and the list are kept on the form and shared with TCardList, which sets
 * FCurrentId when a card is opened. Deleting refuses a card that still names attachments, and
 * otherwise asks for confirmation first.
 */
#include "CardEditor.h"

#include "CardList.h"
#include "Dialogs.h"
#include "FormRows.h"
#include "FormToDo.h"
#include "Globals.h"
#include "Handlers.h"
#include "Look.h"
#include "Notice.h"
#include "Numbers.h"
#include "Page.h"
#include "PageControl.h"
#include "SettingsPage.h"
#include "Smtp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {
// Built once, when this file's statics are initialised, and shown by ActInfo.
const QString kWersja = QStringLiteral("v.") + WersjaProgramu();

// Memos keep their line breaks as CR LF, as the cards have always stored them.
QString doPamieci(const QString& memo)
{
    // For example, "a\nb" is stored as "a\r\nb". doEdycji below turns each CR LF back into one LF,
    // and it leaves a stored lone LF unchanged.
    QString t = memo;
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
QString doEdycji(const QString& stored)
{
    QString t = stored;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
}  // namespace

TCardEditor::TCardEditor(TFormToDo& form) : QObject(&form), FForm(form)
{
    // Both pages are built here, so every widget pointer is set before any other method can run.
    zbudujEdycje();
    zbudujOpis();
}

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
    LblGPS = EtykietaPola(QString(), QStringLiteral("LblGPS"));

    auto* column = new QWidget;
    // Column 0 holds the labels, and columns 1 and 2 share the spare width equally; fields that
    // span columns 1..2 take the full field width.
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
    // Seven empty 12-pixel rows separate the GPS label from the six attachment rows, and eight
    // more follow them. The stretch on the final row keeps everything packed at the top.
    for (int i = 0; i < 7; ++i)
        g->setRowMinimumHeight(row++, 12);
    for (int n = 1; n <= 6; ++n) {
        EdtFoto[n - 1] = PoleDanych(QStringLiteral("EdtFoto%1").arg(n));
        g->addWidget(new QLabel(QStringLiteral("Plik Nr %1").arg(n)), row, 0);
        g->addWidget(EdtFoto[n - 1], row++, 1, 1, 2);
    }
    for (int i = 0; i < 8; ++i)
        g->setRowMinimumHeight(row++, 12);
    g->setRowStretch(row, 1);

    // The scroll area is stored so that WypelnijKarte can scroll back to the top.
    Przewijanie = PrzewijanaKolumna(TbiEdit, column);

    // The memo page's save button below runs the same ActSave, so saving from either page stores
    // the fields of both pages.
    NaKlik(SpdbtnSave, this, [this] { ActSave(); });
    NaKlik(SpdbtnDelete, this, [this] { ActDeleteExecute(); });
}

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
    // Id keeps its default value here; zapiszKarte copies FCurrentId into it before an update.
    // Only the title and the description get CR LF line breaks, and every other field is taken
    // exactly as typed.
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
    // Does not change FCurrentId; the caller sets it before or after filling.
    MemoTemat->setPlainText(doEdycji(c.Temat));
    EdtCategory->setText(c.Jni);
    EdtKiedy->setText(c.Kiedy);
    EdtCzas->setText(c.Czas);
    EdtDroga->setText(c.Droga);
    EdtKm->setText(c.Km);
    EdtDrogaLok->setText(c.DrogaLok);
    EdtKmLok->setText(c.KmLok);
    EdtMiejsc->setText(c.Miejsc);
    EdtSzerok->setText(c.Szerok);
    EdtDlug->setText(c.Dlug);
    EdtInicjal->setText(c.Inicjal);
    Memo1->setPlainText(doEdycji(c.Memo1));
    EdtRodzaj->setText(c.Rodzaj);
    // Attachment slots 1..6 map to EdtFoto[0..5].
    const QString foto[6] = {c.Foto1, c.Foto2, c.Foto3, c.Foto4, c.Foto5, c.Foto6};
    for (int i = 0; i < 6; ++i)
        EdtFoto[i]->setText(foto[i]);
    // Every card opens at its title, not where the previous one was left scrolled.
    Przewijanie->verticalScrollBar()->setValue(0);
    MemoTemat->moveCursor(QTextCursor::Start);
}

QStringList TCardEditor::Zalaczniki() const
{
    // Always six names in slot order, empty ones included, which is the shape ActDelete and
    // MaZalaczniki take.
    QStringList names;
    for (QLineEdit* e : EdtFoto)
        names << e->text();
    return names;
}

// Clears every field of both pages but leaves FCurrentId and the scroll position as they are;
// ActAdd sets the id itself.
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

void TCardEditor::UstawMost(const TMostKarty& m)
{
    // Only these seven fields are overwritten; the title, date, time, coordinates, initials,
    // description and attachments keep what was typed.
    EdtCategory->setText(m.Jni);
    EdtDroga->setText(m.Droga);
    EdtKm->setText(m.Km);
    EdtDrogaLok->setText(m.DrogaLok);
    EdtKmLok->setText(m.KmLok);
    EdtMiejsc->setText(m.Miejsc);
    EdtRodzaj->setText(m.Rodzaj);
}

// Returns true at the first name with a non-space character; an empty list, or six blank names,
// gives false.
bool TCardEditor::MaZalaczniki(const QStringList& zalaczniki)
{
    for (const QString& z : zalaczniki)
        if (!z.trimmed().isEmpty())
            return true;
    return false;
}

void TCardEditor::ActAdd()
{
    // -1 marks the editor as holding a new card, so the next save creates one instead of updating
    // one. The fields are cleared before the page switch, so the editor opens blank.
    FForm.Stan.FCurrentId = -1;
    Wyczysc();
    FForm.CtaEdit->trigger();
}

QString TCardEditor::KomunikatKartaUsunieta(int id)
{
    return QStringLiteral("Karty nr %1 nie ma już w chmurze Azure: usunął ją inny użytkownik.").arg(id);
}

bool TCardEditor::zapiszKarte(const TToDo& card, bool& nowa)
{
    // nowa is set before any call to the service, so it tells create from update even when the
    // save then fails.
    nowa = FForm.Stan.FCurrentId < 0;
    if (nowa) {
        const int id = FForm.Dane().ToDoCreate(card);
        if (id == -1) {
            Dialogs().ShowMessage(QStringLiteral(
                "Karta NIE została zapisana w chmurze Azure: usługa nie przyjęła nowego wpisu.\r\n\r\n"
                "Dane karty pozostają w edytorze, spróbuj zapisać ją ponownie."));
            return false;
        }
        // The new id becomes current, so a second save of the same card updates it instead of
        // creating a duplicate.
        FForm.Stan.FCurrentId = id;
        return true;
    }
    TToDo c = card;
    c.Id = FForm.Stan.FCurrentId;
    // When an update is refused, the card is read back by its id to tell a card that no longer
    // exists from a write the service merely refused.
    if (!FForm.Dane().ToDoUpdate(c)) {
        TToDo stored;
        if (!FForm.Dane().ToDoRead(c.Id, stored)) {
            // Saving again cannot help and must not re-create a card someone removed.
            Dialogs().ShowMessage(KomunikatKartaUsunieta(c.Id) +
                                  QStringLiteral("\r\n\r\nZmian nie można zapisać; dane pozostają w edytorze."));
            // The list is refilled so the removed card disappears; FCurrentId still holds that
            // card's id.
            FForm.Lista->WypelnijListeKart();
            return false;
        }
        Dialogs().ShowMessage(QStringLiteral(
            "Zmiany karty NIE zostały zapisane w chmurze Azure: usługa nie przyjęła zapisu.\r\n\r\n"
            "Dane karty pozostają w edytorze, spróbuj zapisać ją ponownie."));
        return false;
    }
    return true;
}

void TCardEditor::ActSave()
{
    // The card is read from the widgets before any check, so it is exactly what was on screen at
    // the click.
    const TToDo card = CzytajKarte();
    if (FForm.Stan.FCurrentId < 0) {
        // For a new card the row limit is checked first. For example, with a limit of "50" and
        // LiczbaKart at 50 the card is refused with a message, and the code then still reaches
        // poZapisie below, which refills the list and returns to it.
        const int limit = StrToInt(UpraUzytkownika.Limit);
        // LiczbaKart is the number of rows last shown by WypelnijWidok, so while a filter is
        // active it counts only the matching cards.
        if (FForm.Stan.LiczbaKart >= limit) {
            Dialogs().ShowMessage(
                QStringLiteral("Sorry Batory, nie dodasz nowego wiersza, bo osiągnąłeś maksymalną liczbę wierszy w bazie "
                               "Azure ustaloną dla Ciebie przez Autora programu ...\r\n\r\nTwój limit wierszy w bazie "
                               "Azure to ") +
                UpraUzytkownika.Limit + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
                QStringLiteral("ale nic to, zawsze możemy to zmienić ... "));
        } else {
            bool nowa = false;
            // A refused create stays in the editor so nothing typed is lost.
            if (!zapiszKarte(card, nowa))
                return;
            // The notice goes only for a newly created card, and only when the settings page has
            // an e-mail address. A mail failure is reported but does not undo the save, and
            // poZapisie still runs.
            if (!FForm.Tech->edtEmail->text().trimmed().isEmpty()) {
                try {
                    WyslijPowiadomienie();
                } catch (...) {
                    Dialogs().ShowMessage(QStringLiteral("Karta została zapisana w chmurze Azure, ale nie udało się "
                                                         "wysłać powiadomienia e-mail o nowym wpisie:\r\n\r\n") +
                                          ErrorText(std::current_exception()));
                }
            }
        }
    } else {
        bool nowa = false;
        if (!zapiszKarte(card, nowa))
            return;
    }
    poZapisie();
}

void TCardEditor::poZapisie()
{
    // The list is refilled first, so the lookups below see the saved card.
    FForm.Lista->WypelnijListeKart();
    const int id = FForm.Stan.FCurrentId;
    // A non-positive id, for example -1 after a card refused by the limit, selects the last row,
    // LiczbaKart - 1. ZaznaczWiersz ignores an invalid row, so an empty list selects nothing.
    if (id <= 0)
        FForm.Lista->ZaznaczWiersz(FForm.Stan.LiczbaKart - 1);
    else
        FForm.Lista->ZaznaczWiersz(FForm.Lista->WierszKarty(id));
    // Every path that reaches this point ends on the list page.
    FForm.CtaList->trigger();
}

void TCardEditor::ActSave2()
{
    // Saves without the row limit, the notice or the return to the list. A failure leaves only its
    // message, and the list is refilled either way.
    bool nowa = false;
    zapiszKarte(CzytajKarte(), nowa);
    FForm.Lista->WypelnijListeKart();
}

// Uses the six names shown in the editor; a delete started from the list passes that card's stored
// names instead.
void TCardEditor::ActDeleteExecute() { ActDelete(Zalaczniki()); }

void TCardEditor::ActDelete(const QStringList& zalaczniki)
{
    // The attachment check runs before the question, so a card that still has any slot name is
    // never offered for deletion.
    if (MaZalaczniki(zalaczniki)) {
        Dialogs().ShowMessage(
            QStringLiteral("Przed wykasowaniem pozycji usuń fotografie do niej przypisane ... ! pa, pa ..."));
        return;
    }
    Dialogs().MessageDialog(QStringLiteral("Czy napewno chcesz wykasować  wybraną pozycję z chmury Azure ?"),
                            TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::Yes,
                            [this](TModalResult r) {
                                // The answer arrives in this callback, so FCurrentId is read when
                                // the user answers, not when the question was asked.
                                if (r != TModalResult::Yes)
                                    return;
                                RunGuarded([this] {
                                    // With a non-positive current id nothing is deleted, but the
                                    // list page is still shown.
                                    if (FForm.Stan.FCurrentId > 0) {
                                        FForm.Dane().ToDoDelete(FForm.Stan.FCurrentId);
                                        FForm.Lista->WypelnijListeKart();
                                    }
                                    // The list page is shown only if another page is active, so
                                    // deleting from the list keeps its place.
                                    if (FForm.ActivePage() != FForm.TbiList)
                                        FForm.CtaList->trigger();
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
    const TAppConfig& cfg = FForm.Konfiguracja();
    // The recipient is the address typed on the settings page, and the notice is built from
    // UpraUzytkownika and the configured SMTP user.
    const TMailMessage mail = BudujPowiadomienie(UpraUzytkownika, FForm.Tech->edtEmail->text(), cfg.SmtpUser);
    // Anything SmtpSend throws passes on to the caller; ActSave catches it and reports it.
    SmtpSend(KontoPowiadomien(cfg), mail);
}

// Slots are numbered 1..6; any other n reads as an empty string, and UstawZalacznik ignores it.
QString TCardEditor::Zalacznik(int n) const { return n >= 1 && n <= 6 ? EdtFoto[n - 1]->text() : QString(); }

void TCardEditor::UstawZalacznik(int n, const QString& name)
{
    if (n >= 1 && n <= 6)
        EdtFoto[n - 1]->setText(name);
}

void TCardEditor::UstawWspolrzedne(const QString& szerokosc, const QString& dlugosc)
{
    EdtSzerok->setText(szerokosc);
    EdtDlug->setText(dlugosc);
}
