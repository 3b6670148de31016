/*
 * Runs folder scans through TFileAddWaitThread on temporary folders and a tblDetail table, then
 * checks which files, volumes, pictures and progress reports come out. The tests lay down files
 * with Touch and library rows with AddRow, then call Scan, which collects the results with paths
 * relative to FRoot. Each test runs on both engines. The last one builds its thread directly,
 * because Scan itself expects the run to end without an error.
 */
#include "libraryupdate/RecursiveScan.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

namespace tavrin {
namespace {

using test::TTestEngine;

void Touch(const QString &path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  test::WriteAll(path, QByteArrayLiteral("data"));
}

class FileAddThreadTest : public test::TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here
    // before the fixture goes on.
    if (IsSkipped())
      return;
    FRoot = test::MakeTempDir(QStringLiteral("add"));
  }
  void AddRow(const QString &folder, const QString &name)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename) VALUES (?, ?)"), {folder, name});
  }
  // Files and Volumes run in parallel, one entry for each file found. Reports holds the (Iterator,
  // IteratorMax) pair read at each progress call.
  struct Result
  {
    QStringList Files;
    QList<int> Volumes;
    QStringList Pictures;
    bool Duplicates = false;
    QList<std::pair<int, int>> Reports;
  };
  // Runs a scan of the folders to its end, the way the add command does: through the wait thread.
  Result Scan(const TFileVolumeList &dirs, bool affectedOnly, TFileVolumeList *preset = nullptr,
              const QString &excludes = QString(), bool pictures = true)
  {
    Result r;
    TFileVolumeList out;
    // A preset fills the output list before the scan starts, which is how a test shows the scan a
    // list that already has entries.
    if (preset)
      out.CopyFrom(*preset);
    QStringList found;
    TFileAddWaitThread wait(dirs, FDb->Params(), &out, affectedOnly, &found, excludes,
                            QStringLiteral("*.mp3;*.flac;"), pictures);
    wait.SetThreadMethod([&] { r.Reports.append({wait.Iterator(), wait.IteratorMax()}); });
    // The spy must be connected before Start, or a quick scan could emit Terminated unseen and the
    // wait below would run into its 20 seconds.
    QSignalSpy done(&wait, &TFileAddWaitThread::Terminated);
    wait.Start();
    EXPECT_TRUE(done.wait(20000));
    EXPECT_TRUE(wait.ErrorText().isEmpty()) << wait.ErrorText().toStdString();
    for (int i = 0; i < out.Count(); ++i) {
      // Cuts off the root and the slash after it, so "<root>/m/a.mp3" becomes "m/a.mp3" and the
      // expected lists need no temporary path.
      r.Files.append(out.GetItem(i).Filename().mid(FRoot.size() + 1));
      r.Volumes.append(out.GetItem(i).VolumeID());
      EXPECT_TRUE(out.GetItem(i).Recursive());
    }
    for (const QString &p : found)
      r.Pictures.append(p.mid(FRoot.size() + 1));
    r.Duplicates = wait.DuplicatesFound();
    return r;
  }

  QString FRoot;
};

TEST_P(FileAddThreadTest, NewFilesAreTakenOnceAndComparedByteForByte)
{
  Touch(FRoot + "/m/a.mp3");
  Touch(FRoot + "/m/A.mp3");
  Touch(FRoot + "/m/sub/b.mp3");
  Touch(FRoot + "/m/sub/c.flac");
  Touch(FRoot + "/m/skip.ogg");
  TFileVolumeList dirs;
  // Overlapping choices: the folder twice, and a subfolder of it.
  dirs.AddItem(FRoot + "/m", 3, true);
  // The same folder with a trailing slash and another volume. All files are expected with volume
  // 3, so the first choice that reaches a file decides its volume.
  dirs.AddItem(FRoot + "/m/", 4, true);
  dirs.AddItem(FRoot + "/m/sub", 5, false);

  struct Case
  {
    const char *name;
    bool libraryHasA;
    bool affectedOnly;
  };
  for (const Case &c : {Case{"empty library", false, false}, Case{"empty library, chosen folders only", false, true},
                        Case{"a.mp3 in the library", true, false},
                        Case{"a.mp3 in the library, chosen folders only", true, true}}) {
    SCOPED_TRACE(c.name);
    // Rows of the previous case would otherwise still be there, as all four cases share one
    // database.
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail"));
    if (c.libraryHasA)
      AddRow(FRoot + "/m", QStringLiteral("a.mp3"));
    const Result r = Scan(dirs, c.affectedOnly);
    // Upper case sorts before lower case here, and a folder's own files come before those of its
    // subfolder.
    QStringList expected{"m/A.mp3", "m/sub/b.mp3", "m/sub/c.flac"};
    QList<int> volumes{3, 3, 3};
    // Without the library row, a.mp3 goes in at index 1, right after A.mp3. That makes four files,
    // hence a fourth volume 3.
    if (!c.libraryHasA) {
      expected.insert(1, QStringLiteral("m/a.mp3"));
      volumes.append(3);
    }
    EXPECT_EQ(r.Files, expected);
    EXPECT_EQ(r.Volumes, volumes);
    // The overlap alone meets the files again; that is no duplicate of the library's.
    EXPECT_EQ(r.Duplicates, c.libraryHasA);
  }
}

TEST_P(FileAddThreadTest, WithChosenFoldersOnlyAFilledListIsLeftAlone)
{
  Touch(FRoot + "/m/a.mp3");
  TFileVolumeList dirs;
  dirs.AddItem(FRoot + "/m", 1, true);
  TFileVolumeList preset;
  // The last argument must be true, because Scan expects Recursive() of every entry in the output
  // list, the preset one included.
  preset.AddItem(FRoot + "/elsewhere.mp3", 1, true);
  const Result r = Scan(dirs, true, &preset);
  EXPECT_EQ(r.Files, QStringList{QStringLiteral("elsewhere.mp3")});
  EXPECT_TRUE(r.Reports.isEmpty());
  EXPECT_TRUE(r.Pictures.isEmpty());
}

// Folder m is chosen twice but its pictures are listed once. Folder n is chosen without its
// subfolders, so deep/inner.bmp stays out while front.gif is taken.
TEST_P(FileAddThreadTest, PicturesOfTheChosenFoldersUnlessExcluded)
{
  Touch(FRoot + "/m/01.mp3");
  Touch(FRoot + "/m/cover.jpg");
  Touch(FRoot + "/m/AlbumArtSmall.jpg");
  Touch(FRoot + "/m/Scans/back.png");
  Touch(FRoot + "/n/front.gif");
  Touch(FRoot + "/n/deep/inner.bmp");
  TFileVolumeList dirs;
  dirs.AddItem(FRoot + "/m", 1, true);
  dirs.AddItem(FRoot + "/m", 1, true);
  dirs.AddItem(FRoot + "/n", 1, false);
  // An empty line in the exclude list excludes nothing.
  EXPECT_EQ(Scan(dirs, false, nullptr, QStringLiteral("AlbumArtSmall\r\n\r\n")).Pictures,
            (QStringList{"m/Scans/back.png", "m/cover.jpg", "n/front.gif"}));
  EXPECT_TRUE(Scan(dirs, false, nullptr, QString(), false).Pictures.isEmpty());
}

// The count starts anew for each chosen folder. The 40 files of m give reports at 0, 1 and 32, the
// next one being due only at 64; the single file of e gives 0 and 1.
TEST_P(FileAddThreadTest, ProgressForTheFirstFileAndEveryThirtySecond)
{
  // Pads the number to two digits, giving 00.mp3 to 39.mp3.
  for (int i = 0; i < 40; ++i)
    Touch(FRoot + QStringLiteral("/m/%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
  Touch(FRoot + "/e/x.flac");
  TFileVolumeList dirs;
  dirs.AddItem(FRoot + "/m", 1, true);
  dirs.AddItem(FRoot + "/e", 1, true);
  const Result r = Scan(dirs, false);
  EXPECT_EQ(r.Files.size(), 41);
  EXPECT_EQ(r.Reports, (QList<std::pair<int, int>>{{0, 40}, {1, 40}, {32, 40}, {0, 1}, {1, 1}}));
}

TEST_P(FileAddThreadTest, ADatabaseErrorEndsTheScanAndSaysWhy)
{
  Touch(FRoot + "/m/a.mp3");
  TFileVolumeList dirs;
  dirs.AddItem(FRoot + "/m", 1, true);
  TAdoConnectParams broken = FDb->Params();
  // Both the file and the database name are made useless, so that the connection fails on either
  // engine.
  broken.File = FRoot + "/no/such/folder/x.db";
  broken.Database = QStringLiteral("tavrin_no_such_database");
  TFileVolumeList out;
  TFileAddWaitThread wait(dirs, broken, &out, false, nullptr, QString(), QStringLiteral("*.mp3;"), false);
  QSignalSpy done(&wait, &TFileAddWaitThread::Terminated);
  wait.Start();
  ASSERT_TRUE(done.wait(20000));
  EXPECT_FALSE(wait.ErrorText().isEmpty());
  // The folder does hold a matching file, so an empty list shows that nothing is handed over after
  // the error.
  EXPECT_EQ(out.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, FileAddThreadTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         test::EngineName);

} // namespace
} // namespace tavrin
