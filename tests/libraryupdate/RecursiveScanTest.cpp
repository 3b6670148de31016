/*
 * Drives TRecursiveScan over real directory trees and checks which files, folders and reports of
 * skipped entries come out. ScanTree builds one tree for the whole suite and keeps its path in the
 * static Root. Tests only read that tree, and make a folder of their own when they need other
 * contents or change something. Results are mostly compared relative to their root, sorted where
 * the order is not part of the check and as they come where it is. The last test covers the
 * exclude list of TFileAddThread and needs no tree.
 */
#include "libraryupdate/RecursiveScan.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

using test::MakeTempDir;
using test::WriteAll;

// Makes the parent folders first, so a test can name a deep path at once. The default content
// matters: the scan leaves out empty files, and tests wanting one pass an empty array.
void TouchFile(const QString &path, const QByteArray &data = QByteArrayLiteral("data"))
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteAll(path, data);
}

// The target need not exist, which is how the dangling link is made. The function returns void
// because ASSERT_EQ requires it.
void Link(const QString &target, const QString &link)
{
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// Cuts the root and its slash off each path: with root "/t", "/t/a/1.mp3" becomes "a/1.mp3". The
// root must come without a trailing slash, or the check fails and one character too many is cut.
QStringList Relative(const QString &root, QStringList files)
{
  for (QString &f : files) {
    EXPECT_TRUE(f.startsWith(root + QLatin1Char('/'))) << f.toStdString();
    f = f.mid(root.size() + 1);
  }
  return files;
}

QStringList Sorted(QStringList list)
{
  list.sort();
  return list;
}

// A tree with the things a walk must leave alone or take once: hidden folders, empty files, a FIFO, a link
// loop, a link to a file, a second way into one folder, and a link into /proc.
class ScanTree : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // Made once for all tests of the suite, so a test that changed this tree would disturb the
    // others.
    Root = new QString(MakeTempDir(QStringLiteral("scan")));
    const QString &r = *Root;
    TouchFile(r + "/a.mp3");
    // Differs from a.mp3 only in case, so the temporary folder must be on a file system that tells
    // the two apart.
    TouchFile(r + "/A.mp3");
    TouchFile(r + "/b.MP3");
    TouchFile(r + "/notes.txt");
    TouchFile(r + "/.hidden.mp3");
    TouchFile(r + "/empty.mp3", QByteArray());
    TouchFile(r + "/noext");
    TouchFile(r + "/Album/CD1/01 One.mp3");
    TouchFile(r + "/Album/CD2/01 Two.flac");
    TouchFile(r + "/Album/cover.jpg");
    TouchFile(r + "/Album/Scans/back.JPEG");
    TouchFile(r + "/.git/objects/x.mp3");
    TouchFile(r + QString::fromUtf8("/Björk – Homogenic/05 Jóga.mp3"));
    TouchFile(r + "/50%_off [x]/t.mp3");
    // Its name fits the mp3 mask, so only its type keeps it out. Opening a FIFO to read would
    // block without a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(r + "/x.mp3").constData(), 0600), 0);
    Link(r + "/Album", r + "/Album/CD1/loop");
    Link(r + "/a.mp3", r + "/link-to-a.mp3");
    Link(r + "/nowhere.mp3", r + "/dangling.mp3");
    Link("/proc", r + "/proc-link");
    Link("/sys", r + "/sys-link");
  }
  static void TearDownTestSuite()
  {
    delete Root;
    Root = nullptr;
  }
  static QString *Root;
};
QString *ScanTree::Root = nullptr;

TEST_F(ScanTree, AddDirectoriesTakesWhatTheMasksName)
{
  struct Case
  {
    const char *name;
    QString filter;
    QStringList expected;
  };
  const QString bjork = QString::fromUtf8("Björk – Homogenic/05 Jóga.mp3");
  // Each mask counts only with its closing semicolon, hence nothing for "*.mp3" alone. Hidden
  // applies to folders: .hidden.mp3 is taken, the file below .git is not. This walk knows only
  // masks by extension and "*.*"; "a.*", "*a.mp3" and a bare "*" select nothing.
  const QList<Case> cases = {
      {"a single mask needs its semicolon", "*.mp3", {}},
      {"no mask at all", "", {}},
      {"mp3 masks ignore case and skip empty files, FIFOs and hidden folders", "*.mp3;",
       {".hidden.mp3", "50%_off [x]/t.mp3", "A.mp3", "Album/CD1/01 One.mp3", bjork, "a.mp3", "b.MP3",
        "link-to-a.mp3"}},
      {"two masks with a blank", "*.flac; *.txt;", {"Album/CD2/01 Two.flac", "notes.txt"}},
      {"pictures", QString::fromLatin1(kPictureMasks), {"Album/Scans/back.JPEG", "Album/cover.jpg"}},
      {"every file above 0 bytes", "*.*;",
       {".hidden.mp3", "50%_off [x]/t.mp3", "A.mp3", "Album/CD1/01 One.mp3", "Album/CD2/01 Two.flac",
        "Album/Scans/back.JPEG", "Album/cover.jpg", bjork, "a.mp3", "b.MP3", "link-to-a.mp3", "noext", "notes.txt"}},
      {"other mask shapes never match here", "a.*;*a.mp3;*;", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TRecursiveScan scan;
    scan.AddDirectories(*Root, c.filter);
    EXPECT_EQ(Sorted(Relative(*Root, scan.FileList())), Sorted(c.expected));
  }
}

// An empty file of the masks is not collected, but named with its reason, by both walks.
TEST_F(ScanTree, EmptyFilesOfTheMasksAreNamed)
{
  for (const bool recursive : {true, false}) {
    SCOPED_TRACE(recursive ? "AddDirectories" : "AddSingleDirectory");
    TRecursiveScan scan;
    QStringList passed;
    scan.SetOnEntrySkipped([&](const QString &APath, const QString &AReason) { passed << APath + ": " + AReason; });
    // Case is ignored, so both masks fit empty.mp3, yet the file must be reported only once.
    if (recursive)
      scan.AddDirectories(*Root, QStringLiteral("*.mp3;*.MP3;"));
    else
      scan.AddSingleDirectory(*Root, QStringLiteral("*.mp3;*.MP3;"));
    // The filter keeps reports about other entries of the tree out of the comparison.
    EXPECT_EQ(passed.filter(QStringLiteral("empty")), QStringList{*Root + "/empty.mp3: The file is empty"});
    EXPECT_FALSE(scan.FileList().contains(*Root + "/empty.mp3"));
  }
}

TEST_F(ScanTree, AddDirectoriesSelectsWhatFindSelects)
{
  if (!test::HaveProgram(QStringLiteral("find")))
    GTEST_SKIP() << "no find";
  // find follows links (-L), leaves hidden folders out and reports the loop, which it does not enter.
  QByteArray out;
  // The option -mindepth 1 keeps the root itself from being tested and pruned by its name. The
  // links into /proc and /sys are pruned by name, since -L would follow them. Size +0c leaves out
  // empty files, and -type f the FIFO.
  test::RunProgram(QStringLiteral("find"),
                   {QStringLiteral("-L"), *Root, QStringLiteral("-mindepth"), QStringLiteral("1"),
                    QStringLiteral("("), QStringLiteral("-type"), QStringLiteral("d"), QStringLiteral("("),
                    QStringLiteral("-name"), QStringLiteral(".*"), QStringLiteral("-o"), QStringLiteral("-name"),
                    QStringLiteral("proc-link"), QStringLiteral("-o"),
                    QStringLiteral("-name"), QStringLiteral("sys-link"), QStringLiteral(")"), QStringLiteral("-prune"), QStringLiteral(")"),
                    QStringLiteral("-o"), QStringLiteral("("), QStringLiteral("-type"), QStringLiteral("f"),
                    QStringLiteral("-size"), QStringLiteral("+0c"), QStringLiteral("("), QStringLiteral("-iname"),
                    QStringLiteral("*.mp3"), QStringLiteral("-o"), QStringLiteral("-iname"),
                    QStringLiteral("*.jpeg"), QStringLiteral(")"), QStringLiteral("-print"), QStringLiteral(")")},
                   &out);
  QStringList expected = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Without this, a find that failed and a scan that found nothing would agree.
  ASSERT_FALSE(expected.isEmpty());
  TRecursiveScan scan;
  scan.AddDirectories(*Root, QStringLiteral("*.mp3;*.jpeg;"));
  EXPECT_EQ(Sorted(scan.FileList()), Sorted(expected));
}

TEST_F(ScanTree, AFolderIsWalkedDepthFirstAndOnceWhateverLeadsToItTwice)
{
  const QString r = MakeTempDir(QStringLiteral("twice"));
  TouchFile(r + "/a/1.mp3");
  TouchFile(r + "/b/2.mp3");
  TouchFile(r + "/c.mp3");
  Link(r + "/a", r + "/b/again");
  // Leads from b back to the start folder, so a walk without a memory of visited folders would go
  // round in circles.
  Link(r, r + "/b/up");
  TRecursiveScan scan;
  scan.AddDirectories(r, QStringLiteral("*.mp3;"));
  // Not sorted, because the order is checked: the files of subfolders come before those of the
  // folder itself, so c.mp3 is last. The file in a appears under its first path and not again
  // through b/again.
  EXPECT_EQ(Relative(r, scan.FileList()), (QStringList{"a/1.mp3", "b/2.mp3", "c.mp3"}));
}

TEST_F(ScanTree, AddSingleDirectoryMatchesWholeMasksAndExtensions)
{
  const QString r = MakeTempDir(QStringLiteral("single"));
  for (const char *name : {"vis_milk.dll", "VIS_AVS.DLL", "other.dll", "page.htm", "page.html", "sub/vis_x.dll"})
    TouchFile(r + "/" + name);
  // Fits the vis_ mask but is empty, so it must be missing from the result.
  TouchFile(r + "/vis_empty.dll", QByteArray());
  struct Case
  {
    const char *name;
    const char *filter;
    QStringList expected;
  };
  const QList<Case> cases = {
      {"prefix mask, case ignored, no subfolder", "vis_*.dll;", {"VIS_AVS.DLL", "vis_milk.dll"}},
      {"htm takes no html", "*.htm;", {"page.htm"}},
      {"mask by mask in list order", "*.html;*.htm;", {"page.html", "page.htm"}},
      {"no semicolon", "*.dll", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TRecursiveScan scan;
    scan.AddSingleDirectory(r, QString::fromLatin1(c.filter));
    QStringList got = Relative(r, scan.FileList());
    // Within one mask the order is left open, so the results are sorted. This case is exempt
    // because it shows page.html before page.htm, following the masks, where sorting would reverse
    // them. It is picked by its name, so renaming it means changing this line too.
    if (QByteArray(c.name) != "mask by mask in list order")
      got.sort();
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(ScanTree, ReadAllDirectoriesListsTheFoldersOnce)
{
  TRecursiveScan scan;
  scan.ReadAllDirectories(*Root + "/Album/");
  // The start folder is listed first and without its trailing slash. The link CD1/loop leads back
  // to it and adds no entry.
  EXPECT_EQ(scan.FileList(), (QStringList{*Root + "/Album", *Root + "/Album/CD1", *Root + "/Album/CD2",
                                          *Root + "/Album/Scans"}));
}

TEST_F(ScanTree, ExClassMethodsAppendFolderByFolder)
{
  QStringList result{QStringLiteral("stale")};
  TRecursiveScan::AddDirectoriesEx(QStringLiteral("*.mp3;"), {*Root + "/Album", *Root + "/Album/CD1"}, result);
  // The stale entry is gone, but the file appears twice: a folder is taken once per start folder,
  // and CD1 is reached from Album and again as a start folder of its own.
  EXPECT_EQ(Relative(*Root, result), (QStringList{"Album/CD1/01 One.mp3", "Album/CD1/01 One.mp3"}));
  TRecursiveScan::AddDirectoryEx(*Root + "/Album", QStringLiteral("*.jpg;"), result);
  EXPECT_EQ(Relative(*Root, result), (QStringList{"Album/cover.jpg"}));
}

TEST_F(ScanTree, PseudoFileSystemsAreNeverEntered)
{
  EXPECT_TRUE(TRecursiveScan::IsSystemFolder(QStringLiteral("/proc")));
  EXPECT_FALSE(TRecursiveScan::IsSystemFolder(*Root));
  TRecursiveScan scan;
  scan.AddDirectories(*Root, QStringLiteral("*.*;"));
  for (const QString &f : scan.FileList())
    EXPECT_FALSE(f.contains(QLatin1String("proc-link")) || f.contains(QLatin1String("sys-link")))
        << f.toStdString();
  // A start folder on one is read (sysfs files show a size), unless system folders are skipped.
  if (!TRecursiveScan::IsSystemFolder(QStringLiteral("/sys/kernel")))
    return;
  // Being a system folder stops the walk from entering it through a link, but not from reading it
  // as the start folder.
  scan.AddSingleDirectory(QStringLiteral("/sys/kernel"), QStringLiteral("*.*;"));
  EXPECT_FALSE(scan.FileList().isEmpty());
  scan.SetSkipSystemFolders(true);
  scan.AddSingleDirectory(QStringLiteral("/sys/kernel"), QStringLiteral("*.*;"));
  // The same object held files a moment ago, so this also needs each call to start a new list.
  EXPECT_TRUE(scan.FileList().isEmpty());
}

TEST_F(ScanTree, SizeInKilobytesRoundsUpWholeKibibytes)
{
  TRecursiveScan scan;
  EXPECT_EQ(scan.SizeInKilobytes(), 0);
  const QString r = MakeTempDir(QStringLiteral("size"));
  TouchFile(r + "/a.bin", QByteArray(1024, 'x'));
  TouchFile(r + "/b.bin", QByteArray(1, 'x'));
  scan.AddDirectories(r, QStringLiteral("*.bin;"));
  // 1024 and 1 bytes make 1025, which rounds up to 2.
  EXPECT_EQ(scan.SizeInKilobytes(), 2);
  QFile::remove(r + "/b.bin");
  // The sizes are read again on each call, so the deleted file counts as nothing although it is
  // still in the list.
  EXPECT_EQ(scan.SizeInKilobytes(), 1);
}

TEST_F(ScanTree, AnUnreadableFolderAddsNothingAndTheWalkGoesOn)
{
  QString whyNot;
  // Needs an ordinary user because root can read a folder whatever its mode. The rights of b are
  // given back after the scan, so that the folder can be cleaned up.
  const std::optional<QString> report = test::RunAsOrdinaryUser([](const QString &folder) {
    TouchFile(folder + "/a/1.mp3");
    TouchFile(folder + "/b/2.mp3");
    TouchFile(folder + "/c/3.mp3");
    ::chmod(QFile::encodeName(folder + "/b").constData(), 0);
    TRecursiveScan scan;
    scan.AddDirectories(folder, QStringLiteral("*.mp3;"));
    ::chmod(QFile::encodeName(folder + "/b").constData(), 0700);
    return Relative(folder, scan.FileList()).join(QLatin1Char(','));
  }, &whyNot);
  if (!report)
    GTEST_SKIP() << whyNot.toStdString();
  EXPECT_EQ(*report, QStringLiteral("a/1.mp3,c/3.mp3"));
}

// What the walk cannot read it reports with the reason, each once: a folder without rights and a path longer
// than the system allows; a dangling link is no file and goes without a word.
TEST_F(ScanTree, FoldersAndPathsTheWalkCannotReadAreReportedWithTheirReason)
{
  QString whyNot;
  const std::optional<QString> report = test::RunAsOrdinaryUser([](const QString &folder) {
    TouchFile(folder + "/a/1.mp3");
    TouchFile(folder + "/b/2.mp3");
    ::chmod(QFile::encodeName(folder + "/b").constData(), 0);
    ::symlink("nowhere.mp3", QFile::encodeName(folder + "/a/dangling.mp3").constData());
    // Made by Python one folder at a time: no path names the deepest ones.
    QDir().mkpath(folder + "/c");
    // Twenty levels of 250 characters and a slash make 5020 bytes, more than the 4096 Linux allows
    // in a path, while each name stays below the limit of 255. Going down with chdir keeps every
    // single call short.
    test::RunProgram(test::SystemPython(),
                     {QStringLiteral("-c"), QStringLiteral("import os, sys\nos.chdir(sys.argv[1])\n"
                                                           "for i in range(20):\n    os.mkdir('d' * 250)\n"
                                                           "    os.chdir('d' * 250)\nopen('deep.mp3', 'w').write('x')"),
                      folder + "/c"});
    QStringList skipped;
    TRecursiveScan scan;
    scan.SetOnEntrySkipped([&](const QString &APath, const QString &AReason) {
      // Only the first 20 characters below the folder are kept, so the result does not depend on
      // the level at which the path becomes too long.
      skipped << QStringLiteral("%1: %2").arg(APath.mid(folder.size() + 1).left(20), AReason);
    });
    scan.AddDirectories(folder, QStringLiteral("*.mp3;"));
    ::chmod(QFile::encodeName(folder + "/b").constData(), 0700);
    // The tree is also removed by Python, whose rmtree works from open folders and so reaches what
    // no full path can name.
    test::RunProgram(test::SystemPython(), {QStringLiteral("-c"), QStringLiteral("import shutil, sys\nshutil.rmtree(sys.argv[1])"),
                                            folder + "/c"});
    return (Relative(folder, scan.FileList()) + skipped).join(QLatin1Char(','));
  }, &whyNot);
  if (!report)
    GTEST_SKIP() << whyNot.toStdString();
  // The 20 characters kept above begin with "c/", which leaves 18 of the folder name.
  const QString d(20 - 2, QLatin1Char('d'));
  // The reasons are built with strerror, so the test holds whatever wording the system uses. The
  // found file comes first, then the reports in the order of the walk.
  EXPECT_EQ(*report, QStringLiteral("a/1.mp3,b: The folder cannot be read: %1,c/%2: %3")
                         .arg(QString::fromLocal8Bit(::strerror(EACCES)), d, QString::fromLocal8Bit(::strerror(ENAMETOOLONG))));
}

TEST(FileAddThreadExclude, EntriesAreFoundAsWrittenAndEmptyOnesNeverMatch)
{
  // An empty string is contained in every path, so without an exception for it this list would
  // exclude cover.jpg too. The other entry matches as a part of the path, with its case as
  // written.
  const QStringList excludes{QString(), QStringLiteral("AlbumArtSmall")};
  EXPECT_TRUE(TFileAddThread::IsExcluded(QStringLiteral("/m/A/AlbumArtSmall.jpg"), excludes));
  EXPECT_FALSE(TFileAddThread::IsExcluded(QStringLiteral("/m/A/albumartsmall.jpg"), excludes));
  EXPECT_FALSE(TFileAddThread::IsExcluded(QStringLiteral("/m/A/cover.jpg"), excludes));
}

} // namespace
} // namespace tavrin
