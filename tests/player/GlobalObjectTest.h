#pragma once

// A suite over the program's global object with its settings files in place, made once for the suite.
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

#include <gtest/gtest.h>

namespace tavrin::test {

class TGlobalObjectTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TRegTavrin::EnsureDataFiles();
    if (!Glo())
      CreateGlo();
  }
};

} // namespace tavrin::test
