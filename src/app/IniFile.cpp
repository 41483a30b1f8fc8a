/*
 * Keeps an INI file as its list of lines and locates section headers and key lines by index.
 * ReadString and WriteString both go through findSection and findKey, and sectionEnd bounds a
 * section at the next header. UpdateFile writes every line back. A read failure on an existing
 * file is kept, so a later save cannot replace content that was never loaded.
 */
#include "IniFile.h"

#include "Ansi.h"
#include "FileUtil.h"
#include "PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Gives the name inside the brackets with surrounding blanks removed, e.g. "[ Ogolne ]" gives
// "Ogolne"; empty when the line is no header.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}
bool isSection(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}
}  // namespace

TIniFile::TIniFile(QString path) : FPath(std::move(path))
{
    QFile f;
    QString why;
    if (!OpenRegularFile(f, FPath, &why)) {
        // Saving over a file that could not be read would lose whatever else it holds.
        if (QFileInfo::exists(FPath) || QFileInfo(FPath).isSymLink())
            FReadError = why;
        return;
    }
    // A file saved by an editor with a byte-order mark is read in that encoding; it is
    // written back in the code page.
    const QString text = Ansi::decodeMarked(f.readAll());
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    // Splits on all three line-end styles. The empty piece after a final break is dropped so that
    // a rewrite does not add a blank line at the end.
    FLines = text.split(eol);
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
}

int TIniFile::findSection(const QString& section) const
{
    for (int i = 0; i < FLines.size(); ++i)
        if (isSection(FLines[i]) && sectionName(FLines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Stops at the next header line or at the end of the lines, so the returned index is one past the
// section's last line.
int TIniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < FLines.size() && !isSection(FLines[i]))
        ++i;
    return i;
}

int TIniFile::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString& line = FLines[i];
        const int eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines without '=' and lines that start with it. Only the first matching key
        // in a section is found, so later duplicates are never read or rewritten.
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const int h = findSection(section);
    if (h < 0)
        return def;
    const int k = findKey(h, key);
    if (k < 0)
        return def;
    const QString& line = FLines[k];
    // Takes everything after the first '=', trimmed, so a value may itself contain '='.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    int h = findSection(section);
    if (h < 0) {
        // A missing section is appended, together with its key, at the end of the file.
        FLines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        FLines.append(line);
        return;
    }
    const int k = findKey(h, key);
    if (k >= 0) {
        // The whole line is replaced, so the key's old spelling and the spacing around '=' are not
        // kept.
        FLines[k] = line;
        return;
    }
    // After the section's last non-blank line, so a blank separator line stays between sections.
    int at = sectionEnd(h);
    // Example: header at 0, key at 1, blank at 2, next header at 3. Here at moves from 3 to 2, and
    // the new key lands before the blank line.
    while (at - 1 > h && FLines[at - 1].trimmed().isEmpty())
        --at;
    FLines.insert(at, line);
}

void TIniFile::UpdateFile() const
{
    if (!FReadError.isEmpty())
        throw TAppError(QStringLiteral("Nie można odczytać pliku %1 (%2), więc nie został zmieniony.")
                            .arg(QDir::toNativeSeparators(FPath), FReadError));
    QString text;
    for (const QString& l : FLines)
        text += l + QStringLiteral("\r\n");
    WriteFileAtomic(FPath, Ansi::encode(text));
}
