#pragma once

// A management engine test on audio files made by ffmpeg: skipped where ffmpeg is missing.

#include "common/TestSupport.h"
#include "libraryupdate/ManagementTestDatabase.h"

#include <gtest/gtest.h>

namespace tavrin::test {

class TFfmpegEngineTest : public TManagementEngineTest
{
protected:
  // Callers return when IsSkipped() afterwards.
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")))
      GTEST_SKIP() << "ffmpeg missing";
    TManagementEngineTest::SetUp();
  }
};

} // namespace tavrin::test
