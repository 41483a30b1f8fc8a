// The rules a permission record must meet before it is stored, and the values a new user gets
// for the fields the author left empty.
#pragma once

#include "Records.h"

#include <QString>

// Empty when the record may be stored; otherwise a Polish message naming the first field that
// is wrong, by its label on the permission editor. The role must be exactly "A", "N" or "U";
// the limit a whole number from 0 and the screen set one from 1, both in plain digits (no sign,
// blanks or leading zeros: other screens compare these texts as they are) within int range.
QString SprawdzUpra(const TUpra& record);

// The record a new user is stored with: role "U", limit "10", screen set "1" and blocking "N"
// for each of those fields that is empty (blanks count as empty); the rest as given.
TUpra UpraZDomyslnymi(const TUpra& record);
