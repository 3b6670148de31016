#pragma once

// Gives the test its own empty settings hives: user and machine folders in a new temporary folder.

#include "platform/registry/Registry.h"

#include "common/TestSupport.h"

#include <QFile>

namespace tavrin::test {

inline void UseFreshSettings()
{
  const QString dir = MakeTempDir();
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"})
    qputenv(var, QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(var)));
  TRegistryHives::Instance().Reload();
}

} // namespace tavrin::test
