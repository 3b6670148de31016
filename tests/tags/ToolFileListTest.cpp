/*
 * Exercises the file list that a tool works through, covering how entries are added, refused,
 * renamed, ordered, copied, sized and checked for writable folders. The fixture gives each test a
 * temporary folder for cache names and real files, and puts shared session flags into a known
 * state first. The object that answers the list's questions is registered outside the list, so
 * tests hand over a recorder, keep a reference into it, and the fixture unregisters it at the end.
 * One long test runs a chain of changes on a single list and compares the duplicate lookup with a
 * plain walk after each of them.
 */
#include "tags/ToolFileList.h"

#include "foundation/Errors.h"
#include "foundation/TagSessionValues.h"
#include "foundation/UserFolders.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace tavrin {
namespace {

// Counts the warnings and records the folders it is asked about, and answers to go on.
class TToolFileListRecorder : public TToolFileListUserInterface
{
public:
  int Warnings = 0;
  // Holds the folders of the latest question, since a new question overwrites the previous answer.
  QStringList Asked;

  void ShowWMAWarning() override { ++Warnings; }
  bool ConfirmFoldersWithoutWriteAccess(const QStringList &AFolders) override
  {
    Asked = AFolders;
    return true;
  }
};

class ToolFileList : public ::testing::Test
{
protected:
  // The session values outlive a test. One test switches the WMA manager off and another turns
  // offline mode on, so both flags are put back here before the next test relies on them.
  void SetUp() override
  {
    FDir = test::MakeTempDir();
    TagSessionValues().SetWMAManagerAvailable(true);
    TagSessionValues().SetOfflineMode(false);
  }
  // A recorder left registered would go on answering for the tests that follow, and some of them
  // depend on there being nobody to ask.
  void TearDown() override { SetToolFileListUserInterface(nullptr); }
  QString FDir;
};

// An entry is identified by file name and id together. The second call repeats the pair with 12
// and is refused even though its last argument differs; id 7 makes a second entry for the same
// file, and a file that is not on disk is still taken, which gives three.
TEST_F(ToolFileList, AddingKeepsOneEntryPerFileAndId)
{
  TToolFileList list(FDir);
  test::WriteAll(FDir + u"/a.mp3"_qs, "a");
  list.AddFile(FDir + u"/a.mp3"_qs, 12, true);
  list.AddFile(FDir + u"/a.mp3"_qs, 12, false);
  list.AddFile(FDir + u"/a.mp3"_qs, 7, false);
  list.AddFile(FDir + u"/missing.mp3"_qs, 3, false);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.GetExists(0));
  EXPECT_FALSE(list.GetExists(2));
  // The refused repeat passed false, and the flag of the first call must survive it.
  EXPECT_TRUE(list.GetCopyOriginalContents(0));
  EXPECT_FALSE(list.GetModified(0));
  EXPECT_EQ(list.GetCacheName(0).size(), 38);
  // Entries 0 and 1 are the same file under two ids. Their cache names must differ, or one entry's
  // cache files would overwrite the other's.
  EXPECT_NE(list.GetCacheName(0), list.GetCacheName(1));
  EXPECT_EQ(list.GetID3v2CacheFilename(0), FDir + u"/"_qs + list.GetCacheName(0) + u".ID32"_qs);
  EXPECT_EQ(list.GetAPE2CacheFilename(1), FDir + u"/"_qs + list.GetCacheName(1) + u".APE2"_qs);
  EXPECT_EQ(list.GetIDListAsString(), u"12,7,3"_qs);
  EXPECT_EQ(list.GetFilePathFromList(0), FDir + u"/"_qs);
  // Lines are separated by CR LF with none after the last, and a file listed under two ids appears
  // twice.
  EXPECT_EQ(list.Text(), FDir + u"/a.mp3\r\n"_qs + FDir + u"/a.mp3\r\n"_qs + FDir + u"/missing.mp3"_qs);
  TIntegerList ids;
  list.GetIDList(ids);
  EXPECT_EQ(ids.CommaString(), u"12,7,3"_qs);
  EXPECT_EQ(list.GetDatabaseIDList(), (QList<int>{12, 7, 3}));
  QStringList paths;
  list.GetDistinctPaths(paths);
  // Three entries share one folder, which is reported once and with its closing slash.
  EXPECT_EQ(paths, QStringList{FDir + u"/"_qs});

  EXPECT_EQ(TToolFileList(FDir).GetIDListAsString(), QString());
  EXPECT_EQ(TToolFileList(FDir).GetFileListAsString(), QString());
  // With three entries the valid indexes are 0 to 2, so 3 is the first one refused. Moving entry 0
  // up throws as well, because there is no place above it.
  EXPECT_THROW(list.GetFilename(3), EListError);
  EXPECT_THROW(list.DeleteFile(-1), EListError);
  EXPECT_THROW(list.MoveUp(0), EListError);
}

// The extension is compared without regard to case, so 2.WMA is refused like the others and only
// the mp3 is counted. The warning comes with the first refusal and stays silent until the list is
// cleared.
TEST_F(ToolFileList, WmaFilesAreRefusedWithOneWarningPerFill)
{
  auto recorder = std::make_unique<TToolFileListRecorder>();
  // Ownership moves away in the next line but the object stays where it is, so the reference
  // remains good as long as the recorder is registered.
  const int &warnings = recorder->Warnings;
  SetToolFileListUserInterface(std::move(recorder));
  TagSessionValues().SetWMAManagerAvailable(false);
  TToolFileList list(FDir);
  for (const char16_t *name : {u"/1.wma", u"/2.WMA", u"/3.wma"})
    list.AddFile(FDir + QString::fromUtf16(name), 1, false);
  list.AddFile(FDir + u"/4.mp3"_qs, 1, false);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(warnings, 1);
  // Clearing starts a new fill, so the next refused file warns again and the total goes from 1 to
  // 2.
  list.ClearList();
  list.AddFile(FDir + u"/5.wma"_qs, 1, false);
  EXPECT_EQ(warnings, 2);
  TagSessionValues().SetWMAManagerAvailable(true);
  // The same name was refused a moment ago and is accepted now, so a refusal must leave no trace
  // in the duplicate lookup.
  list.AddFile(FDir + u"/5.wma"_qs, 1, false);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(ToolFileList, RenamesCopiesAndOrder)
{
  TToolFileList list(FDir);
  list.AddFileEx(QString(), u"/m/a.mp3"_qs, u"{A}"_qs, 1, false, true, false);
  list.AddFileEx(QString(), u"/m/b.mp3"_qs, u"{B}"_qs, 2, false, true, true);
  // The last argument is the position. Inserting at 0 puts id 3 ahead of 1 and 2.
  list.InsertItem(QString(), u"/m/c.mp3"_qs, u"{C}"_qs, 3, false, true, false, 0);
  EXPECT_EQ(list.GetIDListAsString(), u"3,1,2"_qs);
  // From 3,1,2 moving entry 0 down gives 1,3,2, and moving entry 2 up then gives 1,2,3.
  list.MoveDown(0);
  list.MoveUp(2);
  EXPECT_EQ(list.GetIDListAsString(), u"1,2,3"_qs);

  EXPECT_EQ(list.FindIndexByFileName(u"/m/a.mp3"_qs), -1); // no previous name yet
  // Stores a previous and a new name. From here FindIndexByFileName looks for the previous name
  // and FindIndexByNewFileName for the current one, with case taken into account.
  list.UpdateFilenames(0, u"/m/a.mp3"_qs, u"/n/A.mp3"_qs);
  list.SetModified(0, true);
  list.SetNewVolumeID(0, 9);
  EXPECT_EQ(list.FindIndexByFileName(u"/m/a.mp3"_qs), 0);
  EXPECT_EQ(list.FindIndexByNewFileName(u"/n/A.mp3"_qs), 0);
  EXPECT_EQ(list.FindIndexByNewFileName(u"/n/a.mp3"_qs), -1);
  EXPECT_TRUE(list.ContainsFile(u"/m/b.mp3"_qs, 2));
  EXPECT_FALSE(list.ContainsFile(u"/m/b.mp3"_qs, 3));

  TToolFileList copy(FDir);
  // With true as second argument only modified entries are copied, here the first of three, and
  // whatever the target held before is replaced.
  copy.CopyFrom(list, true);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.GetOldFilename(0), u"/m/a.mp3"_qs);
  EXPECT_EQ(copy.GetCacheName(0), u"{A}"_qs);
  EXPECT_EQ(copy.GetNewVolumeID(0), 0); // the move's volume is not carried along
  // Appending a list to itself doubles it from 1 to 2 without a duplicate check. The number of
  // entries has to be fixed before the walk starts, or the walk would chase its own additions.
  copy.AddFrom(copy);
  EXPECT_EQ(copy.Count(), 2);
  // No entry is modified any more, so the filtered copy leaves the target empty instead of keeping
  // its two old entries.
  list.SetModified(0, false);
  copy.CopyFrom(list, true);
  EXPECT_EQ(copy.Count(), 0);
  copy.CopyFrom(list, false);
  EXPECT_EQ(copy.Count(), 3);
  copy.DeleteFile(1);
  EXPECT_EQ(copy.GetIDListAsString(), u"1,3"_qs);

  const QString debug = FDir + u"/debug.txt"_qs;
  copy.DebugToFile(debug);
  EXPECT_EQ(test::ReadAll(debug), QByteArray("/n/A.mp3 - 1\n/m/c.mp3 - 3\n"));
}

// The duplicate test answers from an index the list keeps; after every kind of change it must answer as a walk
// through the entries does, and AddFile must refuse exactly the pairs listed.
TEST_F(ToolFileList, DuplicateTestFollowsEveryChange)
{
  // Two of the names differ only in case and must count as different files. Four names and two ids
  // make eight pairs, tested after each step whether listed or not.
  const QStringList names{u"/m/a.mp3"_qs, u"/m/b.mp3"_qs, u"/m/A.mp3"_qs, u"/m/c.mp3"_qs};
  const QList<int> ids{1, 2};
  // The reference answer: it uses nothing but the public accessors, so an error in the index
  // cannot hide in it.
  auto listed = [](const TToolFileList &AList, const QString &AName, int AID) {
    for (int i = 0; i < AList.Count(); ++i)
      if (AList.GetFilename(i) == AName && AList.GetDatabaseID(i) == AID)
        return true;
    return false;
  };
  auto agrees = [&](const TToolFileList &AList, const char *AStep) {
    for (const QString &name : names)
      for (int id : ids)
        EXPECT_EQ(AList.ContainsFile(name, id), listed(AList, name, id)) << AStep << " " << qPrintable(name) << " " << id;
  };

  TToolFileList list(FDir), other(FDir);
  other.AddFileEx(QString(), names[3], u"{O}"_qs, 2, true, false, false);
  other.AddFileEx(QString(), names[1], u"{P}"_qs, 1, false, false, false);

  // The steps share one list and run in this order, each starting from what the one before left,
  // so moving a step changes which entries the indexes hit. AddFileEx takes a pair that is already
  // there; after one of the two is deleted the pair must still be found, and after the other it
  // must not. An index that merely remembered whether a pair exists would fail there.
  const std::vector<std::pair<const char *, std::function<void()>>> steps{
    {"AddFile", [&] { list.AddFile(names[0], 1, false); }},
    {"AddFile of the same file again", [&] { list.AddFile(names[0], 1, true); }},
    {"AddFile of the name in other case", [&] { list.AddFile(names[2], 1, false); }},
    {"AddFileEx of a duplicate", [&] { list.AddFileEx(QString(), names[0], u"{D}"_qs, 1, false, true, false); }},
    {"DeleteFile of one of two", [&] { list.DeleteFile(0); }},
    {"DeleteFile of the other", [&] { list.DeleteFile(list.FindIndexByNewFileName(names[0])); }},
    {"InsertItem", [&] { list.InsertItem(QString(), names[1], u"{I}"_qs, 2, false, true, false, 0); }},
    {"AddItem", [&] {
       auto item = std::make_unique<TFileListItemEx>();
       item->Filename = names[3];
       item->DatabaseID = 1;
       list.AddItem(std::move(item));
     }},
    {"CopyFromItem", [&] { list.CopyFromItem(other.GetItem(0)); }},
    {"MoveUp", [&] { list.MoveUp(1); }},
    {"MoveDown", [&] { list.MoveDown(0); }},
    {"UpdateFilename", [&] { list.UpdateFilename(0, names[0]); }},
    {"UpdateFilenames", [&] { list.UpdateFilenames(1, list.GetFilename(1), names[2]); }},
    {"AddFrom itself", [&] { list.AddFrom(list); }},
    {"AddFrom another", [&] { list.AddFrom(other); }},
    {"CopyFrom itself, only modified", [&] {
       // Marking one entry makes sure something survives when the list is replaced by a filtered
       // copy of itself.
       list.SetModified(0, true);
       list.CopyFrom(list, true);
     }},
    {"CopyFrom another", [&] { list.CopyFrom(other, false); }},
    {"CopyFrom another, only modified", [&] { list.CopyFrom(other, true); }},
    {"ClearList", [&] { list.ClearList(); }},
    {"AddFile after clearing", [&] { list.AddFile(names[3], 2, false); }},
  };
  for (const auto &[name, step] : steps) {
    step();
    agrees(list, name);
    // AddFile adds exactly the pairs not listed yet.
    TToolFileList copy(FDir);
    // The additions below go into a copy, so the list reaches the next step unchanged. It also
    // checks that copying brings the index along.
    copy.CopyFrom(list, false);
    for (const QString &file : names)
      for (int id : ids) {
        // Asked before AddFile, which turns the answer to true.
        const bool was = copy.ContainsFile(file, id);
        const int count = copy.Count();
        copy.AddFile(file, id, false);
        EXPECT_EQ(copy.Count(), was ? count : count + 1) << name << " " << qPrintable(file) << " " << id;
      }
    agrees(copy, name);
  }
}

TEST_F(ToolFileList, SizeAddsUpLargeFiles)
{
  TToolFileList list(FDir);
  for (const char16_t *name : {u"/big1.flac", u"/big2.flac"}) {
    QFile file(FDir + QString::fromUtf16(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each file is 3 GiB. The cast is needed because 3 shifted by 30 does not fit into a 32-bit
    // int.
    ASSERT_TRUE(file.resize(int64_t(3) << 30)); // sparse
    list.AddFile(file.fileName(), 1, false);
  }
  // Two files of 3 GiB are 6 GiB, which is 6 times 2 to the 20th kilobytes. A sum kept in 32 bits
  // would wrap.
  EXPECT_EQ(list.SizeInKilobytes(), int64_t(6) << 20);
  list.AddFileEx(QString(), FDir + u"/gone.flac"_qs, u"{X}"_qs, 2, false, false, false);
  // A listed file that is not on disk raises an error instead of counting as zero.
  EXPECT_THROW(list.SizeInKilobytes(), EFileError);
}

TEST_F(ToolFileList, FoldersWithoutWriteAccessAreAskedAbout)
{
  TToolFileList list(FDir);
  list.AddFileEx(QString(), FDir + u"/a.mp3"_qs, u"{A}"_qs, 1, false, true, false);
  bool goOn = false;
  // The folder is writable, so the check passes although no interface is registered yet. The mp3
  // itself need not exist.
  list.UACCheckUniqueFolders(goOn);
  EXPECT_TRUE(goOn);
  EXPECT_TRUE(QDir(FDir).entryList(QDir::Files | QDir::Hidden).isEmpty()); // the probe is gone again

  // Nothing may create a file in /proc, not even root.
  list.AddFileEx(QString(), u"/proc/a.mp3"_qs, u"{B}"_qs, 2, false, true, false);
  auto recorder = std::make_unique<TToolFileListRecorder>();
  const QStringList &asked = recorder->Asked;
  SetToolFileListUserInterface(std::move(recorder));
  list.UACCheckUniqueFolders(goOn);
  EXPECT_TRUE(goOn);
  // The temporary folder is in the list too, but being writable it is not part of the question.
  EXPECT_EQ(asked, QStringList{u"/proc/"_qs});
  // The recorder may be destroyed here, so its folder list must not be read through the reference
  // after this.
  SetToolFileListUserInterface(nullptr);
  list.UACCheckUniqueFolders(goOn);
  EXPECT_FALSE(goOn); // nobody to ask: the tool does not go on
  TagSessionValues().SetOfflineMode(true);
  // Offline mode goes on without asking, even with /proc still in the list and no interface
  // registered.
  list.UACCheckUniqueFolders(goOn);
  EXPECT_TRUE(goOn);
}

TEST_F(ToolFileList, CacheFilesLiveInTheProgramsTemporaryFolder)
{
  // The one temporary folder all helpers use (the global object's once it exists: Z9GlobalTest).
  TToolFileList list;
  list.AddFile(FDir + u"/a.mp3"_qs, 1, false);
  // With an empty folder the comparison below would be satisfied by a bare file name, so this is
  // settled first.
  ASSERT_FALSE(TempFolder().isEmpty());
  EXPECT_EQ(list.GetID3v1CacheFilename(0), TempFolder() + list.GetCacheName(0) + u".ID31"_qs);
}

} // namespace
} // namespace tavrin
