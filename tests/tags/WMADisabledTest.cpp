// Kept apart from the writer's other tests: the session's header and the facade's cannot share a file.
#include "common/TestSupport.h"

#include "foundation/TagSessionValues.h"
#include "platform/fileio/FileEdit.h"
#include "tags/asf/WMAManagerManaged.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

// With WMA turned off for the session a save fails loudly instead of passing as written.
TEST(WMADisabled, SaveRaisesAndLeavesTheFile)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString path = MakeTempDir(QStringLiteral("wma-off")) + QStringLiteral("/song.wma");
  ASSERT_EQ(RunProgram(SystemPython(), {tavrin::test::SourcePath("/tests/tags/asf_fixture.py"),
                                        QStringLiteral("make"), path, QStringLiteral("tagged")}),
            0);
  const QByteArray original = ReadAll(path);
  TWMAManagerManaged manager;
  ASSERT_TRUE(manager.ReadFile(path));
  manager.UpdateItem(QStringLiteral("Title"), QStringLiteral("x"));
  TagSessionValues().SetWMAManagerAvailable(false);
  EXPECT_THROW(manager.ApplyChanges(path), EWMAManager);
  EXPECT_FALSE(TWMAManagerManaged().ReadFile(path));
  TagSessionValues().SetWMAManagerAvailable(true);
  EXPECT_EQ(ReadAll(path), original);
  // Turned on again, the same list is written.
  EXPECT_NE(manager.ApplyChanges(path), TFileEditWay::Unchanged);
}
