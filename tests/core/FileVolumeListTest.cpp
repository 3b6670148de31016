#include "core/files/FileVolumeList.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(FileVolumeList, VolumeOfAPathIsThatOfTheLongestRoot)
{
  TFileVolumeList list;
  list.AddItem(u"/media/music"_qs, 4, true);
  list.AddItem(u"/media/music/rock"_qs, 5, true);
  list.AddItem(u"/media/music/rock/new"_qs, -1, true);
  list.AddItem(u"/media/musicals"_qs, 6, false);
  list.AddItem(u"/home/a.mp3"_qs, 7, false);
  list.AddItem(u"/srv/a/"_qs, 8, true);
  list.AddItem(u"/srv/b"_qs, 8, true);
  const struct
  {
    const char16_t *Path;
    int Default;
    int Volume;
    bool NewPath;
  } cases[] = {
      {u"/media/music/pop/a.mp3", -1, 4, false},
      {u"/media/music/rock/b.mp3", -1, 5, false},
      {u"/media/music/rock/new/c.mp3", -1, 5, false}, // no volume chosen there: the next root decides
      {u"/media/musicals/x.mp3", -1, 6, false},       // "/media/music" is no folder of it
      {u"/media/music", -1, 4, false},
      {u"/home/a.mp3", -1, 7, false},
      {u"/home/a.mp3x", 9, 9, true},
      {u"/MEDIA/music/a.mp3", 7, 7, true}, // paths are compared exactly
      {u"/media", 7, 7, true},             // above roots of several volumes: none of them
      {u"/srv", 7, 8, false},              // above roots of one volume: that one
      {u"/srv/", 7, 8, false},
      {u"/srv/a", 7, 8, false},
      {u"/sr", 7, 7, true},                // "/srv" is no folder of it
  };
  for (const auto &c : cases) {
    bool newPath = !c.NewPath;
    EXPECT_EQ(list.GetVolumeIDForPath(QString::fromUtf16(c.Path), c.Default, newPath), c.Volume)
        << QString::fromUtf16(c.Path).toStdString();
    EXPECT_EQ(newPath, c.NewPath) << QString::fromUtf16(c.Path).toStdString();
  }

  // Without a default the database layer's default volume is asked.
  bool newPath = false;
  EXPECT_EQ(list.GetVolumeIDForPath(u"/elsewhere/x.mp3"_qs, -1, newPath), -1);
  class TVolumeTwelve : public TDefaultVolumeSource
  {
  public:
    int DefaultVolume() override { return 12; }
  };
  SetDefaultVolumeSource(std::make_unique<TVolumeTwelve>());
  EXPECT_EQ(list.GetVolumeIDForPath(u"/elsewhere/x.mp3"_qs, -1, newPath), 12);
  EXPECT_TRUE(newPath);
  SetDefaultVolumeSource(nullptr);
  EXPECT_EQ(list.GetVolumeIDForPath(u"/elsewhere/y.mp3"_qs, -1, newPath), -1);
}

TEST(FileVolumeList, ListOperations)
{
  TFileVolumeList list;
  list.AddItem(u"/m/b/x.mp3"_qs, 3, false);
  list.AddItem(u"/m/a"_qs, -1, true);
  list.AddItem(u"/m/b/y.mp3"_qs, 1, false);
  list.AddItem(u"/m/b/c/z.mp3"_qs, 2, false);

  EXPECT_EQ(list.ToText(), u"00 /m/b/x.mp3\r\n01 /m/a\r\n02 /m/b/y.mp3\r\n03 /m/b/c/z.mp3"_qs);
  QStringList strings;
  list.CopyToStrings(strings);
  EXPECT_EQ(strings.at(1), u"/m/a/"_qs);
  list.GetAllUniquePaths(strings);
  EXPECT_EQ(strings, (QStringList{u"/m/b/"_qs, u"/m/"_qs, u"/m/b/c/"_qs}));
  list.GetRootDirectories(strings);
  EXPECT_EQ(strings, (QStringList{u"/m/b/c/"_qs}));

  TFileVolumeList copy;
  copy.CopyFrom(list);
  copy.SortByVolume();
  QStringList order;
  for (int i = 0; i < copy.Count(); ++i)
    order.append(QString::number(copy.GetItem(i).VolumeID()));
  EXPECT_EQ(order.join(QLatin1Char(',')), u"-1,1,2,3"_qs);
  copy.RemoveEntriesWithEmptyVolumeID();
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(list.Count(), 4); // the copy is independent

  const QString file = test::MakeTempDir() + u"/debug.txt"_qs;
  list.DebugToFile(file);
  EXPECT_TRUE(test::ReadAll(file).startsWith("0. (Non Recursive)/m/b/x.mp3 - 3\n1. (Recursive)/m/a - -1\n"));

  TFileVolumeList empties;
  empties.AddItem(u"/a"_qs, -1, false);
  empties.AddItem(u"/b"_qs, -1, false);
  empties.RemoveEntriesWithEmptyVolumeID();
  EXPECT_EQ(empties.Count(), 0);
}

} // namespace
} // namespace tavrin
