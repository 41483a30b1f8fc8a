/*
 * Builds the card list page and the filter page, and fills the list from the data service. Each
 * fill reads every card into the form's FToDos and, when filtering, keeps only the cards that pass
 * the filter fields. It turns each card into a row whose colour comes from the road's position in
 * the settings page's road list, and records the row count in Stan.LiczbaKart. Opening a card, by
 * click or by Enter, reads it again by id before the editor is shown, so a card deleted elsewhere
 * is reported instead. A row deleted from the context menu or by key leaves the model at once, and
 * its stored attachment names go to the editor's ActDelete.
 */
#include "CardList.h"

#include "AttachmentPages.h"
#include "CardEditor.h"
#include "CardListModel.h"
#include "Dialogs.h"
#include "FormRows.h"
#include "FormToDo.h"
#include "Geo.h"
#include "Handlers.h"
#include "Look.h"
#include "Numbers.h"
#include "MapPages.h"
#include "Page.h"
#include "SettingsPage.h"

#include <QAction>
#include <QFormLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>

TCardList::TCardList(TFormToDo& form) : QObject(&form), FForm(form)
{
    zbudujListe();
}

void TCardList::zbudujListe()
{
    TbiList = new TPage(QStringLiteral("TbiList"), QStringLiteral("Azure-ZRM"), true);
    SpdbtnAdd = PrzyciskIkona(TIkona::Dodaj, QStringLiteral("SpdbtnAdd"), QStringLiteral("Nowa karta"));
    SpeedButton1 = PrzyciskIkona(TIkona::Odswiez, QStringLiteral("SpeedButton1"), QStringLiteral("Odśwież"));
    SpdbtnStartEnd = PrzyciskOpisany(QStringLiteral("End"), QStringLiteral("SpdbtnStartEnd"));
    SpdbtnInfo = PrzyciskIkona(TIkona::Info, QStringLiteral("SpdbtnInfo"), QStringLiteral("Informacja o programie"));
    TbiList->GornyPasek->dodajLewy(SpdbtnAdd);
    TbiList->GornyPasek->dodajLewy(SpeedButton1);
    TbiList->GornyPasek->dodajLewy(SpdbtnStartEnd);
    TbiList->GornyPasek->dodajPrawy(SpdbtnInfo);

    SpdbtnTech = PrzyciskIkona(TIkona::Ustawienia, QStringLiteral("SpdbtnTech"), QStringLiteral("Dane Techniczne"));
    SpdbtnGoToFoto = PrzyciskOpisany(QStringLiteral("Go to Foto"), QStringLiteral("SpdbtnGoToFoto"));
    SpdbtnGoToFoto->setEnabled(false);
    LblGPSMy = new QLabel;
    LblGPSMy->setObjectName(QStringLiteral("LblGPSMy"));
    LblGPSMy->setAlignment(Qt::AlignCenter);
    SpdbtnFiltr = PrzyciskOpisany(QStringLiteral("Filtr"), QStringLiteral("SpdbtnFiltr"));
    TbiList->DolnyPasek->dodajLewy(SpdbtnTech);
    TbiList->DolnyPasek->dodajLewy(SpdbtnGoToFoto);
    TbiList->DolnyPasek->dodajSrodek(LblGPSMy);
    TbiList->DolnyPasek->dodajPrawy(SpdbtnFiltr);

    LstvwToDos = new QListView(TbiList->Cialo);
    LstvwToDos->setObjectName(QStringLiteral("LstvwToDos"));
    Model = new TCardListModel(this);
    FDelegate = new TCardListDelegate(this);
    LstvwToDos->setModel(Model);
    LstvwToDos->setItemDelegate(FDelegate);
    // Every row has the same height: the view then never measures rows one by one.
    UstawWidokListy(LstvwToDos);
    // The filter lets eventFilter below take the delete key and Enter before the view handles
    // them.
    LstvwToDos->installEventFilter(this);
    TbiList->CialoUklad->addWidget(LstvwToDos);

    NaKlik(SpdbtnAdd, this, [this] { FForm.Edytor->ActAdd(); });
    NaKlik(SpeedButton1, this, [this] { SpeedButton1Click(); });
    NaKlik(SpdbtnStartEnd, this, [this] { SpdbtnStartEndClick(); });
    NaKlik(SpdbtnInfo, this, [this] { FForm.Edytor->ActInfo(); });
    connect(LstvwToDos, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The card id comes from the row's IdRole, not from the row number, so it stays correct
        // while a filter hides rows.
        const int id = index.data(TCardListModel::IdRole).toInt();
        RunGuarded([this, id] { LstvwToDosItemClick(id); });
    });
    connect(LstvwToDos, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) { pokazMenu(pos); });
}

void TCardList::ZbudujFiltr()
{
    // ZbudujFiltr is not called by the constructor. It must run before Filtr, SpeedButton1Click or
    // SpdbtnZerowanieClick, since those use the filter fields it creates.
    TbiFiltr = new TPage(QStringLiteral("TbiFiltr"), QStringLiteral("Ustawianie Filtra"), true);
    SpdbtnFiltrWstecz = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnFiltrWstecz"), QStringLiteral("Wstecz"));
    TbiFiltr->GornyPasek->dodajLewy(SpdbtnFiltrWstecz);
    SpdbtnFiltrWstecz2 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpdbtnFiltrWstecz2"), QStringLiteral("Wstecz"));
    SpdbtnZerowanie = PrzyciskOpisany(QStringLiteral("Zerowanie filtra"), QStringLiteral("SpdbtnZerowanie"));
    TbiFiltr->DolnyPasek->dodajLewy(SpdbtnFiltrWstecz2);
    TbiFiltr->DolnyPasek->dodajPrawy(SpdbtnZerowanie);

    // The editor's spacing: labels keep their distance from the fields.
    auto* form = new QFormLayout;
    form->setContentsMargins(6, 6, 6, 6);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    auto pole = [form](const QString& label, const QString& name) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        Wyglad::JakoTekstDanych(e);
        form->addRow(label, e);
        return e;
    };
    EdtFiltrDroga = pole(QStringLiteral("Droga"), QStringLiteral("EdtFiltrDroga"));
    EdtFiltrKm = pole(QStringLiteral("Km"), QStringLiteral("EdtFiltrKm"));
    EdtFiltrRodzaj = pole(QStringLiteral("Rodzaj"), QStringLiteral("EdtFiltrRodzaj"));
    EdtFiltrJni = pole(QStringLiteral("JNI"), QStringLiteral("EdtFiltrJni"));
    EdtFiltrInicjaly = pole(QStringLiteral("Inicjały"), QStringLiteral("EdtFiltrInicjaly"));
    EdtFiltrMiejsc = pole(QStringLiteral("Miejscowość"), QStringLiteral("EdtFiltrMiejsc"));
    TbiFiltr->CialoUklad->addLayout(form);
    TbiFiltr->CialoUklad->addStretch(1);

    NaKlik(SpdbtnZerowanie, this, [this] { SpdbtnZerowanieClick(); });
}

TFiltrKart TCardList::Filtr() const
{
    TFiltrKart f;
    // Filter values are copied as typed, untrimmed; how they match a card is decided by
    // PrzechodziFiltr.
    f.Droga = EdtFiltrDroga->text();
    f.Km = EdtFiltrKm->text();
    f.Rodzaj = EdtFiltrRodzaj->text();
    f.Jni = EdtFiltrJni->text();
    f.Inicjaly = EdtFiltrInicjaly->text();
    f.Miejsc = EdtFiltrMiejsc->text();
    return f;
}

void TCardList::WypelnijListeKart()
{
    // A failed read raises before anything changes: the list and its count stay as shown.
    FForm.Dane().ToDoList(FForm.FToDos.get());
    // When the form holds no list, an empty one is shown and LiczbaKart becomes 0.
    WypelnijWidok(FForm.FToDos ? *FForm.FToDos : TToDoList(), nullptr);
    ZglosNieczytelne();
}

void TCardList::ZglosNieczytelne()
{
    const int n = FForm.Dane().NieczytelneKarty();
    // Reports the count only when it changes, so repeated refills do not repeat the message. For
    // example, counts 3, 3, 0, 2 give messages at 3 and at 2 only. A drop to 0 is recorded
    // silently, so a later rise is reported again.
    if (n == FZgloszoneNieczytelne)
        return;
    FZgloszoneNieczytelne = n;
    if (n > 0)
        Dialogs().ShowMessage(QStringLiteral("Tabela kart zawiera wpisy, których program nie może odczytać jako kart "
                                             "(liczba: %1); nie ma ich na liście. Administrator wskaże je poleceniem "
                                             "„azrm-admin card-check”.")
                                  .arg(n));
}

void TCardList::WypelnijListeKartFiltr()
{
    FForm.Dane().ToDoList(FForm.FToDos.get());
    const TFiltrKart f = Filtr();
    WypelnijWidok(FForm.FToDos ? *FForm.FToDos : TToDoList(), &f);
    ZglosNieczytelne();
}

void TCardList::WypelnijWidok(const TToDoList& cards, const TFiltrKart* filtr)
{
    // The road list is fetched once per fill, not once per card.
    const QStringList drogi = FForm.Tech->Drogi();
    QVector<TWierszKarty> rows;
    rows.reserve(cards.size());
    for (const TToDo& c : cards) {
        if (filtr && !PrzechodziFiltr(c, *filtr))
            continue;
        rows.append(TWierszKarty{c.Id, c.Temat, c.Jni, c.Inicjal, c.Kiedy, c.Droga, KolorZnaku(PozycjaDrogi(drogi, c.Droga))});
    }
    // Counts the rows actually shown, not all the cards read.
    FForm.Stan.LiczbaKart = rows.size();
    Model->ustaw(std::move(rows));
}

TToDoList TCardList::PokazaneKarty() const
{
    TToDoList shown;
    if (!FForm.FToDos)
        return shown;
    // Indexing by id makes each shown row one hash lookup instead of a scan. If two cards share an
    // id, insert keeps the later one.
    QHash<int, qsizetype> byId;
    byId.reserve(FForm.FToDos->size());
    for (qsizetype i = 0; i < FForm.FToDos->size(); ++i)
        byId.insert(FForm.FToDos->at(i).Id, i);
    shown.reserve(Model->rowCount());
    // The result follows the model's row order, and a row whose id is no longer in FToDos is
    // skipped.
    for (int row = 0; row < Model->rowCount(); ++row) {
        const auto it = byId.constFind(Model->wiersz(row).Id);
        if (it != byId.constEnd())
            shown.append(FForm.FToDos->at(*it));
    }
    return shown;
}

void TCardList::SpeedButton1Click()
{
    // An empty filter, as judged by pusty, reads the whole list; otherwise the filtered fill runs.
    if (Filtr().pusty())
        WypelnijListeKart();
    else
        WypelnijListeKartFiltr();
}

void TCardList::SpdbtnZerowanieClick()
{
    // Only clears the fields; the list keeps its rows until the next refresh.
    for (QLineEdit* e : {EdtFiltrDroga, EdtFiltrKm, EdtFiltrRodzaj, EdtFiltrJni, EdtFiltrInicjaly, EdtFiltrMiejsc})
        e->clear();
}

void TCardList::SpdbtnStartEndClick()
{
    // The caption records which end is next: "End" scrolls to the last shown row and then offers
    // "Start", and the reverse.
    if (SpdbtnStartEnd->text() == QLatin1String("End")) {
        LstvwToDos->scrollTo(Model->index(FForm.Stan.LiczbaKart - 1, 0));
        LstvwToDos->setFocus();
        SpdbtnStartEnd->setText(QStringLiteral("Start"));
    } else {
        LstvwToDos->scrollTo(Model->index(0, 0));
        LstvwToDos->setFocus();
        SpdbtnStartEnd->setText(QStringLiteral("End"));
    }
}

void TCardList::LstvwToDosItemClick(int id)
{
    const int poprzedni = FForm.Stan.FCurrentId;
    // The id is set before the read; if the read fails, it is restored so the editor's current
    // card is unchanged.
    FForm.Stan.FCurrentId = id;
    TToDo card;
    if (!FForm.Dane().ToDoRead(id, card)) {
        // Deleted by someone else since the last fill: an empty editor would save nothing useful.
        FForm.Stan.FCurrentId = poprzedni;
        Dialogs().ShowMessage(TCardEditor::KomunikatKartaUsunieta(id) +
                              QStringLiteral("\r\n\r\nLista kart zostanie odświeżona."));
        WypelnijListeKart();
        return;
    }
    // The order matters: UstawPrzyciskiFoto and ustawPozycje read the editor fields that
    // WypelnijKarte has just filled.
    FForm.Edytor->WypelnijKarte(card);
    FForm.CtaEdit->trigger();
    FForm.Zalaczniki->UstawPrzyciskiFoto();
    SpdbtnGoToFoto->setEnabled(true);
    FForm.Mapy->SprawdzUprawnieniaGPS();
    ustawPozycje(card);
}

void TCardList::ustawPozycje(const TToDo&)
{
    // Any separator setting other than "1" or "2" returns before LblGPS is touched.
    const QString sep = FForm.Tech->EdtSeparator->text().trimmed();
    QString lat = FForm.Edytor->EdtSzerok->text();
    QString lon = FForm.Edytor->EdtDlug->text();
    if (sep == QLatin1String("2")) {
        // From here on the whole program reads decimals with a comma.
        SetProgramDecimalSeparator(QLatin1Char(','));
        lat.replace(QLatin1Char('.'), QLatin1Char(','));
        lon.replace(QLatin1Char('.'), QLatin1Char(','));
    } else if (sep != QLatin1String("1")) {
        return;
    }
    // An empty latitude or longitude also leaves LblGPS untouched.
    if (lat.isEmpty() || lon.isEmpty())
        return;
    // "1" means a comma whatever the system's number format says, and cards from other devices
    // may carry a dot: both are read. "2" has made the whole program read commas.
    const bool przecinek = sep == QLatin1String("1");
    const double szer = przecinek ? StrToWspolrzedna(lat) : StrToFloat(lat);
    const double dl = przecinek ? StrToWspolrzedna(lon) : StrToFloat(lon);
    // Latitude always gets the suffix N and longitude E, whatever the sign of the values.
    const QString text = QStringLiteral("GPS: [ ") + FormatujDMS(szer) + QStringLiteral("N    ") + FormatujDMS(dl) +
                         QStringLiteral("E ]");
    FForm.Edytor->LblGPS->setText(text);
}

void TCardList::LstvwToDosDeleteItem(int id)
{
    // FCurrentId is set first because ActDelete deletes the current card.
    FForm.Stan.FCurrentId = id;
    // Six empty names stay if the id is not in FToDos. MaZalaczniki then sees no attachments, and
    // the deletion goes straight to the confirmation.
    QStringList names(6);
    if (FForm.FToDos)
        for (const TToDo& c : *FForm.FToDos)
            if (c.Id == id) {
                names = {c.Foto1, c.Foto2, c.Foto3, c.Foto4, c.Foto5, c.Foto6};
                break;
            }
    FForm.Edytor->ActDelete(names);
}

void TCardList::UsunWierszGestem(int row)
{
    // A row outside 0..rowCount-1 is ignored.
    if (row < 0 || row >= Model->rowCount())
        return;
    const int id = Model->wiersz(row).Id;
    // The row leaves the model before the confirmation, so declining leaves it hidden until the
    // next refill.
    Model->usunWiersz(row);
    LstvwToDosDeleteItem(id);
}

int TCardList::WierszKarty(int id) const { return Model->wierszKarty(id); }

void TCardList::UstawPozycjeNaZywo(const QString& text) { LblGPSMy->setText(text); }

void TCardList::ZaznaczWiersz(int row)
{
    const QModelIndex index = Model->index(row, 0);
    // An invalid row, such as -1 for an empty list, changes neither the selection nor the scroll
    // position.
    if (!index.isValid())
        return;
    LstvwToDos->setCurrentIndex(index);
    LstvwToDos->scrollTo(index);
}

void TCardList::pokazMenu(const QPoint& pos)
{
    MenuUsuwaniaWiersza(LstvwToDos, pos, [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); });
}

bool TCardList::eventFilter(QObject* watched, QEvent* event)
{
    // The shared delete-key handling runs first, and an event it accepts goes no further.
    if (KlawiszUsuwaniaWiersza(LstvwToDos, watched, event,
                               [this](int row) { RunGuarded([this, row] { UsunWierszGestem(row); }); }))
        return true;
    if (watched == LstvwToDos && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Enter opens the selected card, like a click.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && LstvwToDos->currentIndex().isValid()) {
            const int id = LstvwToDos->currentIndex().data(TCardListModel::IdRole).toInt();
            RunGuarded([this, id] { LstvwToDosItemClick(id); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
