// Attachment identifiers (21 characters: letter, local time to the millisecond, 3 random
// digits) and the zero fills used for table keys.
#pragma once

#include <QString>

class TIDGen {
public:
    static QString NewID();   // "A": camera photos and picked .jpg files
    static QString NewID2();  // "R": .pdf
    static QString NewID3();  // "E": .xls/.xlsx
    static QString NewID4();  // "W": .doc/.docx

private:
    static QString make(QChar letter);
};

QString Pad2(const QString& text);
QString Pad3(const QString& text);
QString Pad4(const QString& text);
