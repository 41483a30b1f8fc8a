/*
 * Provides the real implementations of the platform facilities and TSystemPlatform, which builds
 * them and installs them into the process-wide TPlatform for its lifetime. On Windows the per-user
 * store is the registry, and elsewhere it is a JSON file. The file store reloads the file on every
 * call and reports a damaged file through problem() instead of using it. On write, it renames a
 * damaged file aside before starting a fresh one. Folders prefer the shell's public folders on
 * Windows, and locale formats fall back to fixed Polish ones when the system locale is C.
 */
#include "SystemPlatform.h"

#include "FileUtil.h"
#include "PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#ifdef Q_OS_WIN
#include <QSettings>
#include <shlobj.h>
#endif

int TSeededRandom::below(int bound)
{
    // A bound of 1 can only give 0, and a bound of 0 or below would need a distribution with an
    // empty range, so both return 0 without drawing.
    if (bound <= 1)
        return 0;
    std::uniform_int_distribution<int> dist(0, bound - 1);
    return dist(FGen);
}

namespace {
// What the store's file holds: its values, or why they cannot be used. A missing file is an
// empty store; anything else that is not a JSON object is reported and left untouched.
struct TStoreFile {
    QJsonObject values;
    QString problem;
};

TStoreFile loadStore(const QString& path)
{
    TStoreFile out;
    const QFileInfo info(path);
    // Only a path with nothing at it counts as an empty store. A dangling symbolic link is not
    // treated as missing and goes on to the open below.
    if (!info.exists() && !info.isSymLink())
        return out;
    const QString shown = QDir::toNativeSeparators(path);
    QFile f;
    QString why;
    if (!OpenRegularFile(f, path, &why)) {
        out.problem = QStringLiteral("Nie można odczytać pliku ustawień użytkownika %1: %2.").arg(shown, why);
        return out;
    }
    const QByteArray raw = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        out.problem = QStringLiteral("Nie można odczytać pliku ustawień użytkownika %1: %2.").arg(shown, f.errorString());
        return out;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(raw, &err);
    // Emptiness is tested first, because an empty or blank file also fails to parse. This way it
    // gets its own message rather than a syntax error.
    if (raw.trimmed().isEmpty())
        why = QStringLiteral("plik jest pusty");
    else if (err.error != QJsonParseError::NoError)
        why = QStringLiteral("błąd składni w pozycji %1").arg(err.offset);
    else if (!doc.isObject())
        why = QStringLiteral("zawiera coś innego niż zestaw wartości");
    if (!why.isEmpty()) {
        out.problem = QStringLiteral("Plik ustawień użytkownika %1 jest uszkodzony (%2).").arg(shown, why);
        return out;
    }
    out.values = doc.object();
    return out;
}
}  // namespace

QString TFilePerUserStore::problem() const
{
    // Loads the file again on each call, so the answer reflects the file as it is now.
    const TStoreFile file = loadStore(FPath);
    if (file.problem.isEmpty())
        return {};
    return file.problem +
           QStringLiteral(" Hasło, nazwa tablicy i ID użytkownika są puste. Plik nie zostanie nadpisany: "
                          "przy zapisie ustawień zostanie odłożony obok jako kopia, a zapis utworzy nowy.");
}

std::optional<QString> TFilePerUserStore::read(const QString& name) const
{
    // A damaged file loads as no values, so every name then reads as absent. Only a value that is
    // present but not a string throws.
    const TStoreFile file = loadStore(FPath);
    const auto it = file.values.constFind(name);
    if (it == file.values.constEnd())
        return std::nullopt;
    if (!it->isString())
        throw TPlatformError(QStringLiteral("Wartość „%1” w %2 nie jest tekstem.").arg(name, FPath));
    return it->toString();
}

QString TFilePerUserStore::putAside() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = FPath + QStringLiteral(".uszkodzony-") + stamp;
    // Names already taken by a file or a link are skipped: .uszkodzony-<stamp>, then
    // .uszkodzony-<stamp>-2, -3 and so on. This keeps two files set aside in the same second from
    // colliding.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = FPath + QStringLiteral(".uszkodzony-%1-%2").arg(stamp).arg(n);
    // A rename keeps the file byte for byte, whatever it holds, and cannot half-succeed.
    if (!QFile::rename(FPath, aside))
        throw TPlatformError(QStringLiteral("Plik ustawień użytkownika %1 jest uszkodzony i nie można go odłożyć jako kopii "
                                            "(%2), więc nie został zmieniony.")
                                 .arg(QDir::toNativeSeparators(FPath), QDir::toNativeSeparators(aside)));
    return aside;
}

void TFilePerUserStore::write(const QString& name, const QString& value)
{
    TStoreFile file = loadStore(FPath);
    // A damaged store is never overwritten: it is kept aside and a fresh one started.
    if (!file.problem.isEmpty()) {
        // If the rename fails, putAside throws and nothing is written. Otherwise the new file
        // holds only the value being written.
        putAside();
        file.values = {};
    }
    file.values.insert(name, value);
    // Creates the missing parent folders so that a first write succeeds.
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    try {
        WriteFileAtomic(FPath, QJsonDocument(file.values).toJson());
    } catch (const TAppError& e) {
        throw TPlatformError(QStringLiteral("Nie można zapisać ustawień użytkownika: %1").arg(e.message()));
    }
}

#ifdef Q_OS_WIN
std::optional<QString> TRegistryPerUserStore::read(const QString& name) const
{
    QSettings s(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Azure"), QSettings::NativeFormat);
    const QVariant v = s.value(name);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        throw TPlatformError(QStringLiteral("Wartość rejestru „%1” nie jest tekstem.").arg(name));
    return v.toString();
}

void TRegistryPerUserStore::write(const QString& name, const QString& value)
{
    QSettings s(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Azure"), QSettings::NativeFormat);
    s.setValue(name, value);
    s.sync();
    // sync writes the value out now, so a failure shows up in the status checked here.
    if (s.status() != QSettings::NoError)
        throw TPlatformError(QStringLiteral("Nie można zapisać wartości rejestru „%1”.").arg(name));
}
#endif

#ifdef Q_OS_WIN
namespace {
// The shell's own answer, not the environment: the program reads no environment variables.
QString knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString out;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        out = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    // The path is freed whether or not the call succeeded. On failure it may be null, which
    // CoTaskMemFree accepts.
    CoTaskMemFree(path);
    return out;
}
}  // namespace
#endif

QString TSystemFolders::sharedDownloads() const
{
#ifdef Q_OS_WIN
    const QString pub = knownFolder(FOLDERID_PublicDownloads);
    // An empty answer, meaning the shell gave no public folder, falls back to the user's own
    // location below.
    if (!pub.isEmpty())
        return pub;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString TSystemFolders::sharedPictures() const
{
#ifdef Q_OS_WIN
    const QString pub = knownFolder(FOLDERID_PublicPictures);
    if (!pub.isEmpty())
        return pub;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString TSystemFolders::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

TLocaleFormats::TLocaleFormats(const QLocale& locale)
    : FLocale(locale),
      FDateFormat(locale.dateFormat(QLocale::ShortFormat)),
      FTimeFormat(locale.timeFormat(QLocale::LongFormat)),
      FDecimal(locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0))
{
    // Drop the time-zone designator ("t", "tt", "ttt"...) and the blank before it.
    static const QRegularExpression tz(QStringLiteral("\\s*t+"));
    // For example, "HH:mm:ss t" becomes "HH:mm:ss". Trimming also removes a blank left behind when
    // the designator came first.
    FTimeFormat.remove(tz);
    FTimeFormat = FTimeFormat.trimmed();
}

TLocaleFormats::TLocaleFormats(const QLocale& locale, QString dateFormat, QString timeFormat, QChar decimal)
    : FLocale(locale), FDateFormat(std::move(dateFormat)), FTimeFormat(std::move(timeFormat)), FDecimal(decimal)
{
}

TLocaleFormats TLocaleFormats::DlaSystemu(const QLocale& system)
{
    // QLocale::system() reports the C language for both an unset and a "POSIX" locale.
    if (system.language() != QLocale::C)
        return TLocaleFormats(system);
    // Fixed formats, so that a C or POSIX locale still gets day.month.year, a 24-hour clock and a
    // decimal comma.
    return TLocaleFormats(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("dd.MM.yyyy"),
                          QStringLiteral("HH:mm:ss"), QLatin1Char(','));
}

QString TLocaleFormats::shortDate(const QDate& d) const { return FLocale.toString(d, FDateFormat); }
QString TLocaleFormats::longTime(const QTime& t) const { return FLocale.toString(t, FTimeFormat); }

// The generator's seed is the low 32 bits of the milliseconds since the epoch, so two generators
// made in the same millisecond draw the same numbers.
TSystemPlatform::TSystemPlatform()
    : FRandom(std::make_unique<TSeededRandom>(
          static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch() & 0xffffffffu))),
#ifdef Q_OS_WIN
      FStore(std::make_unique<TRegistryPerUserStore>()),
#else
      FStore(std::make_unique<TFilePerUserStore>(defaultUserStorePath())),
#endif
      FLocale(std::make_unique<TLocaleFormats>(TLocaleFormats::DlaSystemu(QLocale::system()))),
      FPrevious(Platform())
{
    TPlatform& p = Platform();
    p.clock = &FClock;
    p.random = FRandom.get();
    p.userStore = FStore.get();
    p.folders = &FFolders;
    p.locale = FLocale.get();
}

// Assigns the whole saved set back in one step, so every field returns to its earlier value. This
// includes dialogs, which the constructor never sets.
TSystemPlatform::~TSystemPlatform() { Platform() = FPrevious; }

QString TSystemPlatform::defaultUserStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Azure/registry.json");
}
