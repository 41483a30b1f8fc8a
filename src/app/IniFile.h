// A classic INI file in windows-1250: sections in brackets, key=value lines. Section and key
// names compare without regard to case; writing a key keeps every other line as it was.
#pragma once

#include <QString>
#include <QStringList>

class TIniFile {
public:
    // Reads the file (in its encoding when it starts with a byte-order mark); a missing file
    // is an empty one.
    explicit TIniFile(QString path);

    QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Writes the file atomically (CR LF line ends). Throws TAppError on failure.
    void UpdateFile() const;

private:
    int findSection(const QString& section) const;       // line index of the header, or -1
    int sectionEnd(int header) const;                     // index after the section's last line
    int findKey(int header, const QString& key) const;    // line index, or -1

    QString FPath;
    QStringList FLines;
    QString FReadError;  // why an existing file could not be read; it is then never rewritten
};
