/*
 * Clears downloaded copies and stale temporary files out of folders, and reads the first line of a
 * version file. usunPliki does the deleting for both the JPG and PDF wrappers.
 * UsunStarePlikiTymczasoweProgramu gathers the program's folders, runs UsunStarePlikiTymczasowe on
 * each and adds up the counts.
 */
#include "WorkFolder.h"

#include "Ansi.h"
#include "Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
void usunPliki(const QString& folder, const QString& extension, const QString& keep)
{
    const QDir dir(folder);
    // An empty folder name is refused, because QDir would take it as the current directory and
    // delete files there.
    if (folder.isEmpty() || !dir.exists())
        return;
    // The masks match without regard to case, as on the system the program was made for.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The kept name is compared with exact case, unlike the extension.
        if (!name.endsWith(extension, Qt::CaseInsensitive) || name == keep)
            continue;
        QFile::remove(folder + QLatin1Char('/') + name);  // a file in use stays; nothing to report
    }
}
}  // namespace

void UsunPlikiJPG(const QString& folder) { usunPliki(folder, QStringLiteral(".jpg"), QString()); }

void UsunPlikiPDF(const QString& folder)
{
    usunPliki(folder, QStringLiteral(".pdf"), QStringLiteral("opisZRM2.pdf"));
}

std::optional<QString> PierwszyWiersz(const QByteArray& bytes)
{
    QString text;
    // A byte-order mark picks a Unicode decoder; without one, the bytes are read with
    // Ansi::decode.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*bom);  // drops the mark itself
        text = decode(bytes);
    } else {
        text = Ansi::decode(bytes);
    }
    // Empty bytes, or bytes that are only a mark, give no line; "\r\nx" gives an empty first line,
    // not nullopt.
    if (text.isEmpty())
        return std::nullopt;
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    return text.left(end);
}

int UsunStarePlikiTymczasowe(const QString& folder, qint64 ageSeconds)
{
    // The name TAtomicFile gives its temporary file: "." + the target's name + "." + 8 hex + ".tmp".
    static const QRegularExpression wzor(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.tmp$"));
    // The cut-off is taken in UTC, and each file's time is converted to UTC, so changes of local
    // time do not shift it.
    const QDateTime granica = QDateTime::currentDateTimeUtc().addSecs(-ageSeconds);
    int usuniete = 0;
    const QFileInfoList pliki = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    // Example: ".setup.ini.0a1b2c3d.tmp" last modified two days ago matches with the default age
    // and is removed. Links are skipped even when their names match, and the count rises only when
    // a removal succeeds.
    for (const QFileInfo& f : pliki)
        if (wzor.match(f.fileName()).hasMatch() && f.lastModified().toUTC() < granica && !f.isSymLink() &&
            QFile::remove(f.absoluteFilePath()))
            ++usuniete;
    return usuniete;
}

int UsunStarePlikiTymczasoweProgramu()
{
    const QString pobrane = KnownFolders().sharedDownloads();
    const QString obrazy = KnownFolders().sharedPictures();
    QStringList foldery{QDir::currentPath()};
    // An empty known folder is skipped, so its subfolders are not built as paths like
    // "/INSTRUKCJA" at the root; a folder that does not exist lists no files and adds 0.
    if (!pobrane.isEmpty())
        foldery << pobrane << pobrane + QStringLiteral("/INSTRUKCJA") << pobrane + QStringLiteral("/RAPORTY");
    if (!obrazy.isEmpty())
        foldery << obrazy + QStringLiteral("/MINIATURY");
    int usuniete = 0;
    for (const QString& f : foldery)
        usuniete += UsunStarePlikiTymczasowe(f);
    return usuniete;
}
