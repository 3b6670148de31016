// A library file's new name: the file moves with its time and content (across file systems too), a taken name
// loses nothing, and a row that cannot follow brings the file back to its old name.
#include "services/tagwrite/TrackFileRename.h"

#include "platform/fileio/SafeFileMoveTesting.h"

#include "common/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavrin {
namespace {

using test::ReadAll;
using test::WriteAll;

class TrackFileRenameTest : public ::testing::Test
{
protected:
  void TearDown() override { SetCrossDeviceHook(nullptr); }
  QTemporaryDir Dir;
};

TEST_F(TrackFileRenameTest, TheFileKeepsItsTimeAndContentOrStaysWhereItWas)
{
  // /dev/shm is a tmpfs on Linux, another file system than the temporary folder's; without it the move is made
  // to take the copying road.
  std::unique_ptr<QTemporaryDir> shm;
  if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
    shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tavrin-trackrename-XXXXXX"));
  const QString other = shm && shm->isValid() ? shm->path() : QString();
  struct Case
  {
    const char *Name;
    bool Across;
    bool Taken;
    bool RowFails;
    bool Renamed;
  };
  const Case cases[] = {
      {"same folder", false, false, false, true},
      {"across file systems", true, false, false, true},
      {"taken name", false, true, false, false},
      {"taken name across file systems", true, true, false, false},
      {"the row cannot follow", false, false, true, false},
      {"the row cannot follow across file systems", true, false, true, false},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString folder = Dir.filePath(QStringLiteral("c%1").arg(n));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString target = folder;
    if (c.Across && !other.isEmpty()) {
      target = other + QStringLiteral("/c%1").arg(n);
      ASSERT_TRUE(QDir().mkpath(target));
    }
    SetCrossDeviceHook(c.Across && other.isEmpty() ? [](const QString &, const QString &) { return true; }
                                                   : std::function<bool(const QString &, const QString &)>());
    ++n;
    const QString from = folder + QStringLiteral("/old.mp3");
    const QString to = target + QStringLiteral("/new.mp3");
    const QByteArray content(200000 + n, char('a' + n));
    WriteAll(from, content);
    const QDateTime stamp = QDateTime::currentDateTimeUtc().addDays(-400).addSecs(n);
    {
      QFile f(from);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    if (c.Taken)
      WriteAll(to, "taken");
    QStringList rowCalls;
    const TTrackRenameResult result = RenameTrackFile(from, to, [&](const QString &AOld, const QString &ANew) {
      rowCalls << AOld << ANew;
      if (c.RowFails)
        throw std::runtime_error("the row is locked");
    });
    EXPECT_EQ(result.Renamed, c.Renamed);
    EXPECT_EQ(result.Exists, c.Taken);
    EXPECT_EQ(result.Error.isEmpty(), c.Renamed) << result.Error.toStdString();
    const QString where = c.Renamed ? to : from;
    EXPECT_EQ(ReadAll(where), content);
    EXPECT_EQ(QFileInfo(where).lastModified().toUTC().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
    if (c.Taken) {
      EXPECT_EQ(ReadAll(to), "taken");
      EXPECT_TRUE(rowCalls.isEmpty());
    } else {
      EXPECT_EQ(rowCalls, (QStringList{from, to}));
      EXPECT_NE(QFileInfo::exists(from), QFileInfo::exists(to));
    }
    // Nothing else is left in either folder (no temporary copy).
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size() + (target == folder ? 0 : QDir(folder).entryList(QDir::Files | QDir::Hidden).size()),
              c.Taken ? 2 : 1);
  }
}

} // namespace
} // namespace tavrin
