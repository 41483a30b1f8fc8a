#include "CardCsv.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const QStringList& naglowek()
{
    static const QStringList names = {
        QStringLiteral("Id"),     QStringLiteral("Temat"),   QStringLiteral("Kiedy"),    QStringLiteral("Czas"),
        QStringLiteral("Jni"),    QStringLiteral("Rodzaj"),  QStringLiteral("Droga"),    QStringLiteral("Km"),
        QStringLiteral("DrogaLok"), QStringLiteral("KmLok"), QStringLiteral("Miejsc"),   QStringLiteral("Szerok"),
        QStringLiteral("Dlug"),   QStringLiteral("Inicjal"), QStringLiteral("Memo1"),    QStringLiteral("Foto1"),
        QStringLiteral("Foto2"),  QStringLiteral("Foto3"),   QStringLiteral("Foto4"),    QStringLiteral("Foto5"),
        QStringLiteral("Foto6")};
    return names;
}

QStringList pola(const TToDo& c)
{
    return {QString::number(c.Id), c.Temat, c.Kiedy, c.Czas,  c.Jni,   c.Rodzaj, c.Droga,
            c.Km,                  c.DrogaLok, c.KmLok, c.Miejsc, c.Szerok, c.Dlug,  c.Inicjal,
            c.Memo1,               c.Foto1, c.Foto2, c.Foto3, c.Foto4, c.Foto5, c.Foto6};
}

void dodajWiersz(QString& out, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(';');
        out += PoleCsv(fields[i]);
    }
    out += QLatin1String("\r\n");
}
}  // namespace

bool PoleWygladaNaFormule(const QString& value)
{
    // A plain number, a negative coordinate included, is no formula and stays a number.
    static const QRegularExpression liczba(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    if (liczba.match(value).hasMatch())
        return false;
    // A spreadsheet skips a leading tab or line break before it looks for the formula sign.
    qsizetype i = 0;
    while (i < value.size() && (value[i] == QLatin1Char('\t') || value[i] == QLatin1Char('\r') ||
                                value[i] == QLatin1Char('\n') || value[i] == QLatin1Char(' ')))
        ++i;
    if (i > 0 && i < value.size() && value[0] != QLatin1Char(' '))
        return true;  // a tab or line break in front is itself a known way in
    if (i >= value.size())
        return false;
    const QChar c = value[i];
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@');
}

QString PoleCsv(const QString& value)
{
    if (PoleWygladaNaFormule(value)) {
        // The apostrophe makes the office program show the cell as text instead of running it.
        QString v = QLatin1Char('\'') + value;
        v.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + v + QLatin1Char('"');
    }
    const bool quote = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QByteArray KartyCsv(const TToDoList& cards)
{
    QString out;
    dodajWiersz(out, naglowek());
    for (const TToDo& c : cards)
        dodajWiersz(out, pola(c));
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}
