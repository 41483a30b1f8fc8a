#include "IniFile.h"

#include "Ansi.h"
#include "FileUtil.h"

#include <QFile>
#include <QRegularExpression>

namespace {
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
    QFile f(FPath);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = Ansi::decode(f.readAll());
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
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
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    int h = findSection(section);
    if (h < 0) {
        FLines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        FLines.append(line);
        return;
    }
    const int k = findKey(h, key);
    if (k >= 0) {
        FLines[k] = line;
        return;
    }
    // After the section's last non-blank line, so a blank separator line stays between sections.
    int at = sectionEnd(h);
    while (at - 1 > h && FLines[at - 1].trimmed().isEmpty())
        --at;
    FLines.insert(at, line);
}

void TIniFile::UpdateFile() const
{
    QString text;
    for (const QString& l : FLines)
        text += l + QStringLiteral("\r\n");
    WriteFileAtomic(FPath, Ansi::encode(text));
}
