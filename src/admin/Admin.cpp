/*
 * Carries out the provisioning steps against one storage connection and writes a progress line to
 * the output stream for each one. Each method builds its own table client, blob client or data
 * module from the stored connection and reports failure by throwing TAppError. The card-table
 * methods give the data module a TOneValueStore so it reads the table passed in rather than a
 * user's. Process-wide state is switched only for the length of a call: the current directory, the
 * platform's user store, the executable value name and the global initials. inDir and
 * WriteUserSetup restore theirs through destructors.
 */
#include "Admin.h"

#include "AzureClient.h"
#include "DMToDo.h"
#include "FileUtil.h"
#include "Globals.h"
#include "Platform.h"
#include "PlatformError.h"
#include "Settings.h"
#include "SystemPlatform.h"
#include "TableClient.h"
#include "ZRMDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString TAdmin::Container = QStringLiteral("dedidudazozavod");

namespace {
const QString kUpra = QStringLiteral("Uprawnienia");

// A 409 from table creation means the table is already there; Init reports it as existing rather
// than failing, which lets Init be run again.
void requireTable(const TTableResponse& r, const QString& table)
{
    if (r.ok() || r.StatusCode == 409)
        return;
    throw TAppError(QStringLiteral("Nie można utworzyć tabeli %1: %2 %3")
                        .arg(table, QString::number(r.StatusCode), r.StatusMessage));
}

// The match ignores case, so "HTTPS" gives apHTTPS; any other text, including an empty one, falls
// back to apHTTP.
TAzureProtocol protocolOf(const TStorageConnection& c)
{
    return c.Protocol.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 ? apHTTPS : apHTTP;
}

// Runs `f` with the current directory set to `dir`, restoring it afterwards.
template <typename F>
auto inDir(const QString& dir, F&& f)
{
    // The current path is taken before the change so the Restore guard can return to it. Its
    // destructor also runs when `f` throws.
    const QString previous = QDir::currentPath();
    // mkpath creates a missing folder first. If setCurrent then fails, the directory has not
    // changed, so throwing before the guard exists is enough.
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir))
        throw TAppError(QStringLiteral("Nie można otworzyć folderu %1").arg(dir));
    struct Restore {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{previous};
    return f();
}
}  // namespace

TAdmin::TAdmin(const TStorageConnection& connection, QTextStream& out) : FConnection(connection), FOut(out) {}

void TAdmin::Init(const QString& cardTable)
{
    // The name is checked before any request goes out, so an invalid name creates nothing.
    if (!TableProtocol::ValidTableName(cardTable))
        throw TAppError(QStringLiteral("Niepoprawna nazwa tabeli kart: „%1” (litery i cyfry, do 63 znaków).").arg(cardTable));
    TTableClient tables(FConnection);
    // The card table comes first, then the permissions table. The first failure throws and stops
    // the loop.
    for (const QString& t : {cardTable, kUpra}) {
        const TTableResponse r = tables.CreateTable(t);
        requireTable(r, t);
        FOut << (r.StatusCode == 409 ? "tabela istnieje: " : "utworzono tabelę: ") << t << Qt::endl;
    }
    TAzureClient blobs(FConnection, protocolOf(FConnection), 30);
    // The container is probed before it is created, so a second run writes "kontener istnieje" and
    // returns without a create call.
    if (blobs.ExistsContainer(Container)) {
        FOut << "kontener istnieje: " << Container << Qt::endl;
        return;
    }
    TAzureResponseInfo info;
    if (!blobs.CreateContainer(Container, bpaBlob, info))
        throw TAppError(QStringLiteral("Nie można utworzyć kontenera %1: %2 %3")
                            .arg(Container, QString::number(info.StatusCode), info.StatusMsg));
    FOut << "utworzono kontener: " << Container << Qt::endl;
}

void TAdmin::SetUser(const TUpra& user)
{
    // An Id of zero or below is refused before anything is checked or written.
    if (user.Id <= 0)
        throw TAppError(QStringLiteral("ID użytkownika musi być liczbą większą od zera."));
    // The message for the user may span lines; every other value is one line, as the
    // program's settings are.
    const std::pair<const char*, const QString*> oneLine[] = {
        {"--imie", &user.Imie},   {"--nazw", &user.Nazw}, {"--haslo", &user.Haslo}, {"--kto", &user.Kto},
        {"--limit", &user.Limit}, {"--typ", &user.Typ},   {"--blokada", &user.Blokada},
        {"--ilewejsc", &user.Ilewejsc},
    };
    // Each of the listed values goes through the one-line check before any write. The message
    // field is not in the list.
    for (const auto& [name, value] : oneLine)
        SprawdzJednowierszowe(QLatin1String(name), *value);
    // Replace the record that holds this Id, or insert it when there is none.
    TTableClient tables(FConnection);
    const TTableRow row = TDMToDo::UpraRow(user);
    // The update is tried first. Only a 404 leads to an insert, and any other failure of either
    // call throws with the status.
    TTableResponse r = tables.UpdateEntity(kUpra, row);
    if (r.StatusCode == 404)
        r = tables.InsertEntity(kUpra, row);
    if (!r.ok())
        throw TAppError(QStringLiteral("Nie można zapisać uprawnień użytkownika %1: %2 %3")
                            .arg(QString::number(user.Id), QString::number(r.StatusCode), r.StatusMessage));
}

TUpraList TAdmin::ListUsers(QStringList* skipped)
{
    TDMToDo data(FConnection);
    TUpraList list;
    data.UpraList(&list);
    // Each skipped line reads "RowKey: reason". The lines are appended, so existing entries in the
    // list stay.
    if (skipped)
        for (const TDMToDo::TPominiety& p : data.PominieteUprawnienia())
            skipped->append(p.RowKey + QStringLiteral(": ") + p.Powod);
    return list;
}


void TAdmin::UploadPublic(const QStringList& files)
{
    TAzureClient blobs(FConnection, protocolOf(FConnection), 60);
    // Files go up in the order given. A missing or failed file throws, and files sent before it
    // stay uploaded.
    for (const QString& f : files) {
        TAzureResponseInfo info;
        const QString name = QFileInfo(f).fileName();
        if (!QFileInfo::exists(f))
            throw TAppError(QStringLiteral("Brak pliku %1").arg(f));
        if (!blobs.UploadBlob(Container, f, name, info))
            throw TAppError(QStringLiteral("Nie można wysłać pliku %1: %2 %3")
                                .arg(f, QString::number(info.StatusCode), info.StatusMsg));
        FOut << "wysłano: " << name << Qt::endl;
    }
}

int TAdmin::BuildDictionary(const QString& zrmTxt, const QString& dir)
{
    // The source is made absolute before inDir changes the current directory. A relative path like
    // "zrm.txt" would otherwise resolve inside `dir`.
    const QString source = QFileInfo(zrmTxt).absoluteFilePath();
    return inDir(dir, [&] {
        const QString target = SciezkaPliku(QStringLiteral("M"));
        // The copy is skipped when the source already is the target file, so a file is never
        // copied onto itself.
        if (QFileInfo(source) != QFileInfo(target))
            CopyFileAtomic(source, target);
        TZRMDatabase db;
        const int n = db.ImportZRMzTxt();
        db.Close();
        FOut << "słownik mosty.db: " << n << " obiektów" << Qt::endl;
        return n;
    });
}

namespace {
// Names the card table for a data module, as the per-user value would.
class TOneValueStore final : public IPerUserStore {
public:
    explicit TOneValueStore(QString table) : FTable(std::move(table)) {}
    std::optional<QString> read(const QString& name) const override
    {
        // Any name ending in "_Tab" gets the table, whatever the executable value name is. Every
        // other read finds nothing, and writes are dropped.
        return name.endsWith(QStringLiteral("_Tab")) ? std::optional<QString>(FTable) : std::nullopt;
    }
    void write(const QString&, const QString&) override {}

private:
    QString FTable;
};
}  // namespace

int TAdmin::CheckCards(const QString& cardTable)
{
    TOneValueStore store(cardTable);
    TDMToDo data(FConnection, &store);
    TToDoList cards;
    data.ToDoList(&cards);
    FOut << "tabela " << cardTable << ": kart na liście " << cards.size() << ", pominiętych wpisów "
         << data.PominieteKarty().size() << Qt::endl;
    for (const TDMToDo::TPominiety& p : data.PominieteKarty())
        FOut << "pominięto " << p.RowKey << ": " << p.Powod << Qt::endl;
    for (const int id : data.KartyPozaLicznikiem())
        FOut << "karta " << id << " jest na liście, ale kolejne numery kart liczone są tylko do "
             << TDMToDo::NajwiekszyLiczonyId << Qt::endl;
    // The return value is the number of entities left out; cards counted only outside the counter
    // do not add to it.
    return static_cast<int>(data.PominieteKarty().size());
}

int TAdmin::SeedCards(const QString& cardTable, const QList<TToDo>& cards, const QString& initials)
{
    TOneValueStore store(cardTable);
    TDMToDo data(FConnection, &store);
    TToDoList existing;
    data.ToDoList(&existing);
    // Seeding happens only into an empty table. A table with any card is left alone and 0 is
    // returned.
    if (!existing.isEmpty()) {
        FOut << "tabela " << cardTable << " ma już karty (" << existing.size() << "), pominięto" << Qt::endl;
        return 0;
    }
    const QString previousInitials = Inicjaly;
    // The global initials are set for the creates below and put back once all of them have
    // succeeded.
    Inicjaly = initials;
    int stored = 0;
    // The create keeps the demo's titles and coordinates and dates the cards today.
    for (const TToDo& card : cards) {
        if (data.ToDoCreate(card) < 0)
            throw TAppError(QStringLiteral("Nie można zapisać karty w tabeli %1.").arg(cardTable));
        ++stored;
    }
    Inicjaly = previousInitials;
    FOut << "zapisano kart: " << stored << Qt::endl;
    return stored;
}

void TAdmin::AttachToCard(const QString& cardTable, const QString& temat, const QStringList& names)
{
    TOneValueStore store(cardTable);
    TDMToDo data(FConnection, &store);
    TToDoList cards;
    data.ToDoList(&cards);
    for (TToDo card : cards) {
        if (card.Temat != temat)
            continue;
        QString* slots[6] = {&card.Foto1, &card.Foto2, &card.Foto3, &card.Foto4, &card.Foto5, &card.Foto6};
        for (QString* s : slots)
            if (!s->trimmed().isEmpty())
                return;  // the user's own attachments stay
        // Names beyond the sixth are ignored, and slots beyond the name count stay empty.
        for (int i = 0; i < names.size() && i < 6; ++i)
            *slots[i] = names[i];
        if (!data.ToDoUpdate(card))
            throw TAppError(QStringLiteral("Nie można zapisać karty %1 w tabeli %2.").arg(card.Id).arg(cardTable));
        FOut << "załączniki w karcie " << card.Id << ": " << names.join(QStringLiteral(", ")) << Qt::endl;
        return;
    }
}

void WriteUserSetup(const TUserSetup& s)
{
    // An empty StorePath selects the system's default per-user store file.
    TFilePerUserStore store(s.StorePath.isEmpty() ? TSystemPlatform::defaultUserStorePath() : s.StorePath);
    IPerUserStore* previous = Platform().userStore;
    Platform().userStore = &store;
    struct Restore {
        IPerUserStore* p;
        ~Restore() { Platform().userStore = p; }
    } restore{previous};
    // Guards are destroyed in reverse order, so the name is restored before the user store.
    const QString previousName = ExeValueName();
    SetExeValueName(s.ExeName);
    struct RestoreName {
        QString n;
        ~RestoreName() { SetExeValueName(n); }
    } restoreName{previousName};

    // Writing happens inside the working folder, and the previous directory is restored
    // afterwards.
    inDir(s.Dir, [&] { ZapiszUstawienia(s.Values); });
}
