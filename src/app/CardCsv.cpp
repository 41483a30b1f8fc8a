#include "CardCsv.h"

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

QString PoleCsv(const QString& value)
{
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
