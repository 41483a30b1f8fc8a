// Opening a local file for the user with the application the system has for its type.
#pragma once

#include <QString>

// Opens `path`; when no application takes it, says so and offers to show the folder holding it,
// so the user can open it with a program of their own choice.
void OtworzPlik(const QString& path);
