#pragma once

#include "core/settings/RegTavrin.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tavrin::test {

// Every test of the store starts with empty hives and empty XDG folders of its own.
class StoreTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = MakeTempDir();
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"})
      qputenv(var, QFile::encodeName(FDir + QLatin1Char('/') + QLatin1String(var)));
    TRegistryHives::Instance().Reload();
  }
  // What a fresh start of the program reads.
  static void Restart() { TRegistryHives::Instance().Reload(); }

  QString FDir;
};

} // namespace tavrin::test
