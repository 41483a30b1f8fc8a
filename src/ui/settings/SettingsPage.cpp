/*
 * Builds the "Dane Techniczne" settings page: edit fields, buttons, progress bars and images laid
 * out as numbered rows in a scrolling column, with clicks wired to this class's handlers and to
 * shared shell actions. Each text change copies the whole form into FShell.Stan.Ustawienia, so
 * other areas see edits before they are saved; ActZapisTechExecute stores them with
 * ZapiszUstawienia. The table name and user Id stay read-only until Button21 accepts the
 * configured admin code. Both are locked again by ZablokujPola when the page is entered.
 */
#include "SettingsPage.h"

#include "BackgroundDownload.h"
#include "Handlers.h"
#include "Look.h"
#include "Page.h"
#include "Shell.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLineEdit* pole(const QString& name, QWidget* parent = nullptr)
{
    // The parent stays null because adding the field to a row layout later reparents it.
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    Wyglad::JakoTekstDanych(e);
    return e;
}

QLabel* etykieta(const QString& text)
{
    auto* l = new QLabel(text);
    // A shared minimum width lines the fields up in one column behind labels of different lengths.
    l->setMinimumWidth(130);
    return l;
}

QLabel* obrazek(const QString& name)
{
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setFixedSize(48, 48);
    // With scaled contents, any pixmap set later is squeezed into the fixed 48×48 box.
    l->setScaledContents(true);
    return l;
}

QProgressBar* pasekPostepu(const QString& name)
{
    auto* p = new QProgressBar;
    p->setObjectName(name);
    p->setRange(0, 100);
    p->setValue(0);
    // Bars stay hidden until pobierz shows one, and NetHTTPClient2ReceiveData ignores a bar that
    // is hidden.
    p->setVisible(false);
    return p;
}
}  // namespace

TSettingsPage::TSettingsPage(TShell& shell, QObject* parent) : QObject(parent), FShell(shell)
{
    TbiTech = new TPage(QStringLiteral("TbiTech"), QStringLiteral("Dane Techniczne"), true);
    SpeedButton26 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton26"), QStringLiteral("Wstecz"));
    SpeedButton28 = PrzyciskIkona(TIkona::Zapisz, QStringLiteral("SpeedButton28"), QStringLiteral("Zapisz ustawienia"));
    // SpeedButton26 on top and SpeedButton27 at the bottom both go back through ActCtaListExecute;
    // SpeedButton28 saves.
    SpeedButton27 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton27"), QStringLiteral("Wstecz"));
    TbiTech->GornyPasek->dodajLewy(SpeedButton26);
    TbiTech->GornyPasek->dodajPrawy(SpeedButton28);
    TbiTech->DolnyPasek->dodajLewy(SpeedButton27);

    edtID = pole(QStringLiteral("edtID"));
    edtID->setMaximumWidth(90);
    edtID->setReadOnly(true);
    edtImie = pole(QStringLiteral("edtImie"));
    EdtNazwisko = pole(QStringLiteral("EdtNazwisko"));
    EdtHaslo = pole(QStringLiteral("EdtHaslo"));
    EdtNazTablica = pole(QStringLiteral("EdtNazTablica"));
    // The table name is masked and read-only until Button21Click accepts the admin code.
    EdtNazTablica->setEchoMode(QLineEdit::Password);
    EdtNazTablica->setReadOnly(true);
    Button27 = PrzyciskStrony(QStringLiteral("Czy jest nowsza wersja programu ?"), QStringLiteral("Button27"));
    Button20 = PrzyciskStrony(QStringLiteral("Słownik"), QStringLiteral("Button20"));
    Button21 = PrzyciskStrony(QStringLiteral("Odblokuj"), QStringLiteral("Button21"));
    edtOdblokuj = pole(QStringLiteral("edtOdblokuj"));
    edtOdblokuj->setEchoMode(QLineEdit::Password);
    Button26 = PrzyciskStrony(QStringLiteral("Instrukcja do programu"), QStringLiteral("Button26"));
    Switch3 = new QCheckBox;
    Switch3->setObjectName(QStringLiteral("Switch3"));
    Switch3->setChecked(true);
    ProgressBar2 = pasekPostepu(QStringLiteral("ProgressBar2"));
    MemTech = new QPlainTextEdit;
    MemTech->setObjectName(QStringLiteral("MemTech"));
    MemTech->setFixedHeight(120);
    MemTech->setTabChangesFocus(true);  // road numbers hold no tabs; Tab leaves the list
    Wyglad::JakoTekstDanych(MemTech);
    EdtSeparator = pole(QStringLiteral("EdtSeparator"));
    EdtSeparator->setMaximumWidth(50);
    EdtJakoscFoto = pole(QStringLiteral("EdtJakoscFoto"));
    EdtJakoscFoto->setMaximumWidth(50);
    Button22 = PrzyciskStrony(QStringLiteral("Uprawnienia"), QStringLiteral("Button22"));
    edtEmail = pole(QStringLiteral("edtEmail"));
    Button28 = PrzyciskStrony(QStringLiteral("Pobierz najnowszą wersję programu"), QStringLiteral("Button28"));
    ProgressBar1 = pasekPostepu(QStringLiteral("ProgressBar1"));
    Button23 = PrzyciskStrony(QStringLiteral("Export bazy danych ZRM"), QStringLiteral("Button23"));
    Button24 = PrzyciskStrony(QStringLiteral("Import bazy danych ZRM"), QStringLiteral("Button24"));
    ImagePDF = obrazek(QStringLiteral("ImagePDF"));
    Button31 = PrzyciskStrony(QStringLiteral("Załaduj miniatury"), QStringLiteral("Button31"));
    Button25 = PrzyciskStrony(QStringLiteral("Import do [mosty.db] z pliku [zrm.txt]"), QStringLiteral("Button25"));
    ImageXLSX = obrazek(QStringLiteral("ImageXLSX"));
    ImageDOCX = obrazek(QStringLiteral("ImageDOCX"));
    Button32 = PrzyciskStrony(QStringLiteral("Wyczyść pliki tymczasowe"), QStringLiteral("Button32"));

    auto hint = [](const QString& a, const QString& b, const QString& c = QString()) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // Empty strings are skipped, so a two-line hint gets no blank third label.
        for (const QString& t : {a, b, c})
            if (!t.isEmpty()) {
                auto* lab = new QLabel(t);
                Wyglad::JakoPodpowiedz(lab);
                l->addWidget(lab);
            }
        return w;
    };
    // The order of this list fixes the row numbers. Entry i goes into Wiersze[i] and is named
    // TbiTech_Wiersz<i+1>, and ukryjWedlugEkranow hides rows by those 1-based numbers. Inserting
    // or moving a row here means updating that list. Empty entries are spacer rows.
    const QList<QList<QWidget*>> rows = {
        {etykieta(QStringLiteral("ID użytkownika")), edtID},
        {etykieta(QStringLiteral("Imię użytkownika")), edtImie},
        {etykieta(QStringLiteral("Nazwisko użytk.")), EdtNazwisko},
        {etykieta(QStringLiteral("Hasło użytkownika")), EdtHaslo},
        {etykieta(QStringLiteral("Nazwa Tablicy")), EdtNazTablica},
        {Button27},
        {Button20},
        {Button21, edtOdblokuj},
        {Button26},
        {},
        {etykieta(QStringLiteral("Wibracje On/Off")), Switch3, ProgressBar2},
        {new QLabel(QStringLiteral("Numery wykorzystywanych dróg:"))},
        {MemTech},
        {etykieta(QStringLiteral("Separator dziesietny")),
         hint(QStringLiteral("1 - przecinek"), QStringLiteral("2 - kropka")), EdtSeparator},
        {etykieta(QStringLiteral("Jakość foto dla Azure")),
         hint(QStringLiteral("1 - dobra"), QStringLiteral("2 - bardzo dobra"), QStringLiteral("3 - super dobra")),
         EdtJakoscFoto},
        {Button22},
        {etykieta(QStringLiteral("Adres e-mail")), edtEmail},
        {Button28},
        {ProgressBar1},
        {Button23},
        {},
        {Button24},
        {ImagePDF, Button31},
        {Button25},
        {ImageXLSX, ImageDOCX},
        {},
        {Button32},
        {},
    };
    auto* scroll = new QScrollArea(TbiTech->Cialo);
    scroll->setObjectName(QStringLiteral("TbiTech_Przewijanie"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* cl = new QVBoxLayout(column);
    cl->setContentsMargins(6, 6, 6, 6);
    cl->setSpacing(4);
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget(column);
        row->setObjectName(QStringLiteral("TbiTech_Wiersz%1").arg(i + 1));
        // Empty rows are kept 12 pixels high as spacers; the other rows size to their content.
        row->setMinimumHeight(rows[i].isEmpty() ? 12 : 0);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : rows[i])
            rl->addWidget(w, qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ? 1 : 0);
        // A trailing stretch keeps short rows left-aligned. The memo row gets none, so the memo
        // spans the full width.
        if (!rows[i].isEmpty() && !qobject_cast<QPlainTextEdit*>(rows[i].last()))
            rl->addStretch(0);
        cl->addWidget(row);
        // Wiersze needs a slot for each of the 28 entries in rows.
        Wiersze[i] = row;
    }
    cl->addStretch(1);
    scroll->setWidget(column);
    TbiTech->CialoUklad->addWidget(scroll);

    NaKlik(SpeedButton26, this, [this] { ActCtaListExecute(); });
    NaKlik(SpeedButton27, this, [this] { ActCtaListExecute(); });
    NaKlik(SpeedButton28, this, [this] { ActZapisTechExecute(); });
    NaKlik(Button21, this, [this] { Button21Click(); });
    NaKlik(Button27, this, [this] { Button27Click(); });
    NaKlik(Button26, this, [this] { Button26Click(); });
    NaKlik(Button28, this, [this] { Button28Click(); });
    NaKlik(Button32, this, [this] { Button32Click(); });
    NaKlik(Button23, this, [this] { Button23Click(); });
    NaKlik(Button24, this, [this] { Button24Click(); });
    NaKlik(Button25, this, [this] { Button25Click(); });
    // The downloader is parented to the page, so Qt deletes it with the page.
    FPobieranie = new TPobieranieWTle(this);

    FShell.Nawigacja().Dodaj(TStrona::TbiTech, TbiTech);
    NaAkcje(FShell.Akcja(TAkcja::DaneTechniczne), this, [this] { SpdbtnTechClick(); });
    WiazPrzycisk(Button20, FShell.Akcja(TAkcja::SlownikZUstawien));
    WiazPrzycisk(Button22, FShell.Akcja(TAkcja::Uprawnienia));
    WiazPrzycisk(Button31, FShell.Akcja(TAkcja::ZaladujMiniatury));
    // The signal's type decides which rows ukryjWedlugEkranow hides.
    connect(&FShell, &TShell::WersjaEkranow, this, [this](int typ) { ukryjWedlugEkranow(typ); });
    // The other areas read the settings as they stand on this page, typed or saved.
    auto zmiana = [this] { FShell.Stan.Ustawienia = Ustawienia(); };
    // Each change copies every field, not just the one edited. The shell therefore always holds a
    // complete, current snapshot of the form.
    for (QLineEdit* e : {EdtHaslo, EdtNazTablica, edtID, edtImie, EdtNazwisko, EdtJakoscFoto, EdtSeparator, edtEmail})
        connect(e, &QLineEdit::textChanged, this, zmiana);
    connect(MemTech, &QPlainTextEdit::textChanged, this, zmiana);
}

void TSettingsPage::SpdbtnTechClick()
{
    ZablokujPola();
    FShell.Nawigacja().Przejdz(TStrona::TbiTech);
}

void TSettingsPage::ukryjWedlugEkranow(int typ)
{
    // Types below 2 keep every row visible.
    if (typ < 2)
        return;
    // Rows: "Słownik", the road numbers with their memo, dictionary export and import, the text
    // import and the two spacers beside them.
    for (int row : {7, 12, 13, 20, 21, 22, 24, 26})
        Wiersze[row - 1]->hide();
}

void TSettingsPage::WczytajUstawienia()
{
    // The :: calls the free function that reads the stored settings, not this member of the same
    // name.
    const TUstawienia s = ::WczytajUstawienia();
    // Each setText fires textChanged, so loading pushes Ustawienia into the shell several times.
    // The last push, from MemTech, holds the fully loaded set.
    EdtHaslo->setText(s.Haslo);
    EdtNazTablica->setText(s.Tablica);
    edtID->setText(s.IdUzytkownika);
    edtImie->setText(s.Imie);
    EdtNazwisko->setText(s.Nazwisko);
    EdtJakoscFoto->setText(s.Jakosc);
    EdtSeparator->setText(s.Separat);
    edtEmail->setText(s.Email);
    // Road numbers go one per line into the memo; Drogi splits them back.
    MemTech->setPlainText(s.Drogi.join(QLatin1Char('\n')));
}

QStringList TSettingsPage::Drogi() const
{
    const QString text = MemTech->toPlainText();
    // An empty memo has no lines at all, not one empty line.
    if (text.isEmpty())
        return {};
    // A trailing newline leaves a final empty entry: "12\n" gives "12" and "".
    return text.split(QLatin1Char('\n'));
}

TUstawienia TSettingsPage::Ustawienia() const
{
    // Texts are taken exactly as typed, untrimmed and unchecked.
    TUstawienia s;
    s.Haslo = EdtHaslo->text();
    s.Tablica = EdtNazTablica->text();
    s.IdUzytkownika = edtID->text();
    s.Imie = edtImie->text();
    s.Nazwisko = EdtNazwisko->text();
    s.Jakosc = EdtJakoscFoto->text();
    s.Separat = EdtSeparator->text();
    s.Email = edtEmail->text();
    s.Drogi = Drogi();
    return s;
}

void TSettingsPage::ActZapisTechExecute()
{
    // Stores the current form first, then returns to the card list.
    ZapiszUstawienia(Ustawienia());
    FShell.Nawigacja().Przejdz(TStrona::TbiList);
}

void TSettingsPage::ActCtaListExecute()
{
    // Relocks the table name and clears the unlock text on leaving. edtID is relocked by
    // ZablokujPola on the next entry.
    EdtNazTablica->setReadOnly(true);
    EdtNazTablica->setEchoMode(QLineEdit::Password);
    edtOdblokuj->clear();
    FShell.Nawigacja().Przejdz(TStrona::TbiList);
}

void TSettingsPage::ZablokujPola()
{
    // Runs on every entry, so an unlock from an earlier visit does not carry over.
    EdtNazTablica->setEchoMode(QLineEdit::Password);
    EdtNazTablica->setReadOnly(true);
    edtID->setReadOnly(true);
    edtOdblokuj->clear();
}

void TSettingsPage::Button21Click()
{
    const QString kod = FShell.Konfiguracja().AdminCode;
    // An empty configured code never unlocks. The typed text is trimmed, but the configured code
    // is compared as stored.
    if (kod.isEmpty() || edtOdblokuj->text().trimmed() != kod)
        return;
    EdtNazTablica->setEchoMode(QLineEdit::Normal);
    EdtNazTablica->setReadOnly(false);
    edtID->setReadOnly(false);
}

// Returns the raw text; the on-page hint lists 1 to 3, but nothing here checks the value.
QString TSettingsPage::JakoscFoto() const { return EdtJakoscFoto->text(); }
