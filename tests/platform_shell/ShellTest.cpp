/*
 * Puts TShell to work against real effects: opening addresses and folders, starting programs, and
 * moving files to the trash. Addresses go to a recorder installed as Qt's URL handler, so the
 * tests see what would have been opened. Programs and the trash act on real files in temporary
 * folders, and the outcome is read back from the disk. The trash and folder checks take their
 * expected places from XDG_DATA_HOME and HOME.
 */
#include "platform/shell/Shell.h"

#include "common/TestSupport.h"
#include "common/UrlRecorder.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QThread>

using namespace tavrin;
using namespace tavrin::test;

TEST(Shell, OnlyKnownSchemesReachTheDesktop)
{
  test::UrlRecorder recorder;
  // Schemes that must be refused get a handler too, so an address let through by mistake would be
  // recorded and break the count below.
  for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "smb", "data"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "Open");
  const struct {
    const char *url;
    bool opened;
  } rows[] = {{"http://example.org/a", true},        {"HTTPS://example.org/b", true},
              {"mailto:someone@example.org", true}, {"javascript:alert(1)", false},
              {"smb://server/share", false},        {"data:text/html,<b>x</b>", false},
              {"", false}};
  for (const auto &r : rows)
    EXPECT_EQ(TShell::OpenUrl(QUrl(QString::fromLatin1(r.url))), r.opened) << r.url;
  // Three rows are accepted: http, mailto and the upper-case HTTPS, whose scheme QUrl turns to
  // lower case.
  EXPECT_EQ(recorder.Urls.size(), 3);

  recorder.Urls.clear();
  const QString folder = MakeTempDir();
  EXPECT_TRUE(TShell::OpenDocument(folder + QStringLiteral("/song with spaces.mp3")));
  EXPECT_TRUE(TShell::ExploreFolder(folder));
  EXPECT_FALSE(TShell::OpenDocument(QString()));
  ASSERT_EQ(recorder.Urls.size(), 2);
  EXPECT_EQ(recorder.Urls[0].toLocalFile(), folder + QStringLiteral("/song with spaces.mp3"));
  EXPECT_EQ(recorder.Urls[1].toLocalFile(), folder);
  // Handlers hold for the whole process while the recorder is a local of this test.
  for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "smb", "data"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(Shell, ProgramsGetTheirArgumentsAsTheyStand)
{
  // Characters a shell would act on reach the program untouched.
  const QString folder = MakeTempDir();
  // Passed through a shell, this one name would split into several words and commands and leave
  // other files behind.
  const QString name = folder + QStringLiteral("/a b; touch \"$(echo pwned)\" `x` 'q'");
  ASSERT_TRUE(TShell::IsExecutableFile(QStringLiteral("/usr/bin/touch")));
  ASSERT_TRUE(TShell::StartProgram(QStringLiteral("/usr/bin/touch"), {name}, folder));
  EXPECT_TRUE(test::WaitForFile(name));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
  EXPECT_FALSE(TShell::StartProgram(QString(), {}));
  EXPECT_FALSE(TShell::IsExecutableFile(folder));
  // The file exists, but touch creates files without an execute bit.
  EXPECT_FALSE(TShell::IsExecutableFile(name));

  // The execute bit alone (as on FAT mounts) does not make a song a program.
  const QString song = folder + QStringLiteral("/song.mp3"), script = folder + QStringLiteral("/run.sh");
  // The length is given because the data ends in a zero byte, where a plain C string would stop.
  WriteAll(song, QByteArray("ID3\x03\x00", 5));
  WriteAll(script, "#!/bin/sh\nexit 0\n");
  for (const QString &f : {song, script})
    QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::ExeOwner);
  EXPECT_FALSE(TShell::IsExecutableFile(song));
  EXPECT_TRUE(TShell::IsExecutableFile(script));
}

TEST(Shell, TrashAndSpecialFolders)
{
  const QString file = MakeTempDir() + QStringLiteral("/old.txt");
  WriteAll(file, "x");
  // The home trash lies below XDG_DATA_HOME, on the same file system as the test's folders.
  ASSERT_TRUE(TShell::MoveToTrash(file));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/old.txt")));
  EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/info/old.txt.trashinfo")));
  // A path with nothing behind it must be reported as a failure, not as already done.
  EXPECT_FALSE(TShell::MoveToTrash(file + QStringLiteral(".missing")));
  EXPECT_TRUE(TShell::DesktopFolder().endsWith(QLatin1Char('/')));
  EXPECT_TRUE(TShell::PicturesFolder().startsWith(qEnvironmentVariable("HOME")));
}

