// The table properties of the records, in the tables' order: one list for the data module and
// the device's copy, so both spell every property the same.
#pragma once

#include "Records.h"

#include <QJsonObject>
#include <QLatin1StringView>

namespace RecordFields {

// Property name -> record field, in the order of the tables' properties.
template <typename TRecord>
struct TField {
    QLatin1StringView name;
    QString TRecord::*member;
};

inline constexpr TField<TToDo> kToDoFields[] = {
    {QLatin1StringView("Temat"), &TToDo::Temat},       {QLatin1StringView("Kiedy"), &TToDo::Kiedy},
    {QLatin1StringView("Czas"), &TToDo::Czas},         {QLatin1StringView("Jni"), &TToDo::Jni},
    {QLatin1StringView("Rodzaj"), &TToDo::Rodzaj},     {QLatin1StringView("Droga"), &TToDo::Droga},
    {QLatin1StringView("Km"), &TToDo::Km},             {QLatin1StringView("DrogaLok"), &TToDo::DrogaLok},
    {QLatin1StringView("KmLok"), &TToDo::KmLok},       {QLatin1StringView("Miejsc"), &TToDo::Miejsc},
    {QLatin1StringView("Szerok"), &TToDo::Szerok},     {QLatin1StringView("Dlug"), &TToDo::Dlug},
    {QLatin1StringView("Inicjal"), &TToDo::Inicjal},   {QLatin1StringView("Memo1"), &TToDo::Memo1},
    {QLatin1StringView("Foto1"), &TToDo::Foto1},       {QLatin1StringView("Foto2"), &TToDo::Foto2},
    {QLatin1StringView("Foto3"), &TToDo::Foto3},       {QLatin1StringView("Foto4"), &TToDo::Foto4},
    {QLatin1StringView("Foto5"), &TToDo::Foto5},       {QLatin1StringView("Foto6"), &TToDo::Foto6},
};

inline constexpr TField<TUpra> kUpraFields[] = {
    {QLatin1StringView("Imie"), &TUpra::Imie},         {QLatin1StringView("Nazw"), &TUpra::Nazw},
    {QLatin1StringView("Haslo"), &TUpra::Haslo},       {QLatin1StringView("Blokada"), &TUpra::Blokada},
    {QLatin1StringView("Ilewejsc"), &TUpra::Ilewejsc}, {QLatin1StringView("Kiedy"), &TUpra::Kiedy},
    {QLatin1StringView("Czas"), &TUpra::Czas},         {QLatin1StringView("Komun"), &TUpra::Komun},
    {QLatin1StringView("Kto"), &TUpra::Kto},           {QLatin1StringView("Limit"), &TUpra::Limit},
    {QLatin1StringView("Typ"), &TUpra::Typ},
};


// The card's fields as a JSON object under their property names, and back (missing ones empty).
inline QJsonObject ToJson(const TToDo& card)
{
    QJsonObject o;
    for (const auto& f : kToDoFields)
        o.insert(f.name, card.*f.member);
    return o;
}
inline QJsonObject ToJson(const TUpra& record)
{
    QJsonObject o;
    for (const auto& f : kUpraFields)
        o.insert(f.name, record.*f.member);
    return o;
}
template <typename TRecord, size_t N>
void FromJson(TRecord& rec, const QJsonObject& o, const TField<TRecord> (&fields)[N])
{
    for (const auto& f : fields)
        rec.*f.member = o.value(f.name).toString();
}

}  // namespace RecordFields
