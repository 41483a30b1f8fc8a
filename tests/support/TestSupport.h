// Shared helpers for tests: the emulator started by the ctest fixture, unique names, temp dirs.
#pragma once

#include "Config.h"

#include <QByteArray>
#include <QString>

namespace TestSupport {

// Connection to the emulator of this test run (loopback only). Fails the test when the run
// has no emulator (the ctest fixture "azurite" starts one).
TStorageConnection Azurite();
int AzuriteBlobPort();
int AzuriteTablePort();

// A name unique to this process and call: letters and digits, starting with a letter.
QString UniqueName(const QString& prefix);

// A loopback port on which nothing listens (for dead-service tests).
int ClosedPort();

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& data);

}  // namespace TestSupport
