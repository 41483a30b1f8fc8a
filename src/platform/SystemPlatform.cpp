#include "SystemPlatform.h"

#include "PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#ifdef Q_OS_WIN
#include <QSettings>
#include <shlobj.h>
#endif

int TSeededRandom::below(int bound)
{
    if (bound <= 1)
        return 0;
    std::uniform_int_distribution<int> dist(0, bound - 1);
    return dist(FGen);
}

namespace {
QJsonObject loadObject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}
}  // namespace

std::optional<QString> TFilePerUserStore::read(const QString& name) const
{
    const QJsonObject o = loadObject(FPath);
    const auto it = o.constFind(name);
    if (it == o.constEnd())
        return std::nullopt;
    if (!it->isString())
        throw TPlatformError(QStringLiteral("Wartość „%1” w %2 nie jest tekstem.").arg(name, FPath));
    return it->toString();
}

void TFilePerUserStore::write(const QString& name, const QString& value)
{
    QJsonObject o = loadObject(FPath);
    o.insert(name, value);
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    QSaveFile f(FPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit())
        throw TPlatformError(QStringLiteral("Nie można zapisać ustawień użytkownika do pliku %1: %2")
                                 .arg(FPath, f.errorString()));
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
    CoTaskMemFree(path);
    return out;
}
}  // namespace
#endif

QString TSystemFolders::sharedDownloads() const
{
#ifdef Q_OS_WIN
    const QString pub = knownFolder(FOLDERID_PublicDownloads);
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
    return TLocaleFormats(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("dd.MM.yyyy"),
                          QStringLiteral("HH:mm:ss"), QLatin1Char(','));
}

QString TLocaleFormats::shortDate(const QDate& d) const { return FLocale.toString(d, FDateFormat); }
QString TLocaleFormats::longTime(const QTime& t) const { return FLocale.toString(t, FTimeFormat); }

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

TSystemPlatform::~TSystemPlatform() { Platform() = FPrevious; }

QString TSystemPlatform::defaultUserStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Azure/registry.json");
}
