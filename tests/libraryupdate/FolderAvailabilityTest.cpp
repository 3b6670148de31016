/*
 * Checks how FolderState tells a folder that is really gone from one that merely cannot be reached
 * at the moment. The first test compares a table of paths with their expected states; the second
 * takes away permissions and expects the offline state throughout.
 */
#include "core/files/FolderAvailability.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>

namespace tavrin::paths {
namespace {

TEST(FolderAvailability, AFolderThatCannotBeSeenIsGoneOnlyBesideOthers)
{
  const QString r = test::MakeTempDir(QStringLiteral("avail"));
  QDir().mkpath(r + "/there/sub");
  QDir().mkpath(r + "/mnt/empty");
  test::WriteAll(r + "/file", "x");
  struct Case
  {
    const char *name;
    QString folder;
    TFolderState state;
  };
  // The surroundings decide: "there/a/b/c" is gone because "there" exists and has other content,
  // while "mnt/empty/Music" is offline because "mnt/empty" has nothing in it.
  for (const Case &c : {
           Case{"present", r + "/there/", TFolderState::fsPresent},
           Case{"missing beside other entries", r + "/there/missing", TFolderState::fsGone},
           Case{"missing several levels down", r + "/there/a/b/c/", TFolderState::fsGone},
           Case{"a file, not a folder", r + "/file", TFolderState::fsGone},
           Case{"below a file", r + "/file/x", TFolderState::fsGone},
           Case{"below an empty folder, as under an unmounted mount point", r + "/mnt/empty/Music",
                TFolderState::fsOffline},
           Case{"a relative path names nothing", "there/sub", TFolderState::fsOffline},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FolderState(c.folder), c.state);
  }
}

TEST(FolderAvailability, UnreadableFoldersAreOffline)
{
  QString whyNot;
  // Permission bits do not hold back root, so the check runs as an ordinary user. The states come
  // back as one comma-separated text, since the callback returns a QString.
  const std::optional<QString> report = test::RunAsOrdinaryUser([](const QString &folder) {
    QDir().mkpath(folder + "/locked/inside/deeper");
    QDir().mkpath(folder + "/shut/Music");
    ::chmod(QFile::encodeName(folder + "/locked/inside").constData(), 0);
    ::chmod(QFile::encodeName(folder + "/shut").constData(), 0);
    QStringList states;
    // Of the two paths below "shut" one exists and one does not. Without access to the folder they
    // cannot be told apart, so both are offline.
    for (const char *f : {"/locked/inside", "/locked/inside/deeper", "/shut/Music", "/shut/other"})
      states.append(QString::number(int(FolderState(folder + f))));
    ::chmod(QFile::encodeName(folder + "/locked/inside").constData(), 0700);
    ::chmod(QFile::encodeName(folder + "/shut").constData(), 0700);
    return states.join(QLatin1Char(','));
  }, &whyNot);
  if (!report)
    GTEST_SKIP() << whyNot.toStdString();
  const QString offline = QString::number(int(TFolderState::fsOffline));
  EXPECT_EQ(*report, QStringList(4, offline).join(QLatin1Char(',')));
}

} // namespace
} // namespace tavrin::paths
