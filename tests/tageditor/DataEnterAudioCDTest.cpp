// The data-entry grid over an audio CD: a disc image made here (a CUE sheet over a BIN file with two audio tracks
// round a data track) read through libcdio, its tracks and lengths equal to what cd-info reads in the same image;
// the rows (numbered as the disc numbers them, the data track giving none), lengths taken from a disc, and a
// drive the system lacks adding nothing and saying why.
#include "viewkit/grid/DataEnterAudioCD.h"
#include "viewkit/grid/DataEnterFrame.h"

#include "DataEnterTestColumns.h"

#include "common/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A CUE sheet over silence: audio 300 frames, data 150, audio 376.
QString MakeAudioCDImage()
{
  const QString dir = MakeTempDir(QStringLiteral("audiocd"));
  QFile bin(dir + QStringLiteral("/disc.bin"));
  EXPECT_TRUE(bin.open(QIODevice::WriteOnly));
  bin.write(QByteArray(2352 * 826, '\0'));
  bin.close();
  QFile cue(dir + QStringLiteral("/disc.cue"));
  EXPECT_TRUE(cue.open(QIODevice::WriteOnly));
  cue.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 MODE1/2352\n"
            "    INDEX 01 00:04:00\n  TRACK 03 AUDIO\n    INDEX 01 00:06:00\n");
  cue.close();
  return cue.fileName();
}

} // namespace

TEST(DataEnterAudioCD, TheImageReadsAsCdInfoReadsIt)
{
  if (!HaveProgram(QStringLiteral("cd-info")))
    GTEST_SKIP() << "cd-info (libcdio-utils) missing";
  const QString image = MakeAudioCDImage();
  QByteArray out, err;
  ASSERT_EQ(RunProgram(QStringLiteral("cd-info"),
                       {QStringLiteral("--no-header"), QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"),
                        QStringLiteral("--cue-file"), image},
                       &out, &err),
            0)
      << err.toStdString();
  // cd-info's track list: number, start sector and kind; the lead-out (170) ends the last track.
  static const QRegularExpression line(QStringLiteral("^\\s*(\\d+): \\d\\d:\\d\\d:\\d\\d\\s+(\\d+) (\\w+)"),
                                       QRegularExpression::MultilineOption);
  QList<std::tuple<int, int, QString>> listed;
  for (auto it = line.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
    const auto m = it.next();
    listed.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)});
  }
  ASSERT_EQ(listed.size(), 4) << out.toStdString();
  QList<std::pair<int, int>> expected;  // audio tracks: number, frames
  for (qsizetype i = 0; i + 1 < listed.size(); ++i)
    if (std::get<2>(listed[i]) == QStringLiteral("audio"))
      expected.append({std::get<0>(listed[i]), std::get<1>(listed[i + 1]) - std::get<1>(listed[i])});

  QString why;
  const std::optional<audiocd::TAudioCDToc> toc = audiocd::ReadToc(image, why);
  ASSERT_TRUE(toc) << why.toStdString();
  EXPECT_EQ(toc->TrackCount, 3);
  QList<std::pair<int, int>> read;
  for (const audiocd::TAudioCDTrack &t : toc->Tracks)
    read.append({t.Number, t.Frames});
  EXPECT_EQ(read, expected);
}

TEST(DataEnterAudioCD, RowsFollowTheDiscsAudioTracks)
{
  const QString image = MakeAudioCDImage();
  TDataEnterModel model;
  std::vector<TListColumn> columns;
  for (const char *key : {"cn_path", "cn_filename", "cn_title", "cn_currenttrack", "cn_totaltracks", "cn_length"})
    columns.push_back(DataEnterTestColumn(key));
  model.SetColumns(columns);
  QString why;
  ASSERT_TRUE(dataenter::PopulateFromAudioCDTOC(model, -1, why, image)) << why.toStdString();
  ASSERT_EQ(model.rowCount(), 2);
  struct TRow
  {
    const char *File, *Title;
    int Track, Length;
  };
  const TRow rows[] = {{"track01.cda", "track01", 1, 4}, {"track03.cda", "track03", 3, 5}};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(model.GetContent(u"cn_filename", r), QString::fromLatin1(rows[r].File));
    EXPECT_EQ(model.GetContent(u"cn_title", r), QString::fromLatin1(rows[r].Title));
    EXPECT_EQ(model.GetContentInt(u"cn_currenttrack", r), rows[r].Track);
    EXPECT_EQ(model.GetContentInt(u"cn_length", r), rows[r].Length);
    EXPECT_EQ(model.GetContentInt(u"cn_totaltracks", r), 3);
    EXPECT_EQ(model.GetContent(u"cn_path", r), image);
  }

  // Lengths from a disc: only over the rows there are.
  model.SetIntCell(u"cn_length", 1, false, 0);
  ASSERT_TRUE(dataenter::SetLengthsFromCD(model, image, why));
  EXPECT_EQ(model.GetContentInt(u"cn_length", 0), 4);

  // A drive the system does not have: nothing added, and why.
  EXPECT_FALSE(dataenter::PopulateFromAudioCDTOC(model, 99, why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(model.rowCount(), 2);
  // An image that is not there.
  EXPECT_FALSE(dataenter::PopulateFromAudioCDTOC(model, -1, why, image + QStringLiteral(".gone")));
  EXPECT_EQ(model.rowCount(), 2);
}

// The caller's check-box flag: with it every disc row starts checked and the first column carries the boxes, which
// Select All and Clear Selection set and clear; without it the grid has no boxes, and a row cannot be checked.
TEST(DataEnterAudioCD, TheCheckBoxFlagGivesCheckedRows)
{
  const QString image = MakeAudioCDImage();
  TDataEnterFrame frame;
  frame.SetShouldSaveColumnsOnDestroy(false);
  frame.SetWorkingMode(wmCDRip);
  TDataEnterModel &model = frame.Model();
  std::vector<TListColumn> columns;
  for (const char *key : {"cn_title", "cn_currenttrack", "cn_length"})
    columns.push_back(DataEnterTestColumn(key));
  model.SetColumns(columns);
  struct TCase
  {
    bool Checkboxes;
    std::vector<int> Checked;
    QVariant State;
  };
  const TCase cases[] = {{true, {0, 1}, int(Qt::Checked)}, {false, {}, QVariant()}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Checkboxes);
    QString why;
    ASSERT_TRUE(dataenter::PopulateFromAudioCDTOC(model, -1, why, image, c.Checkboxes)) << why.toStdString();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.CheckedRows(), c.Checked);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole), c.State);
    EXPECT_EQ(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable), c.Checkboxes);
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(model.setData(model.index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole), c.Checkboxes);
    EXPECT_EQ(model.CheckedRows(), c.Checkboxes ? std::vector<int>{0} : std::vector<int>{});
    // The title is untouched by the box in its column.
    EXPECT_EQ(model.GetContent(u"cn_title", 1), QStringLiteral("track03"));
  }
  ASSERT_TRUE([&] {
    QString why;
    return dataenter::PopulateFromAudioCDTOC(model, -1, why, image, true);
  }());
  frame.Action(QStringLiteral("SelectNoneAction"))->trigger();
  EXPECT_TRUE(model.CheckedRows().empty());
  frame.Action(QStringLiteral("SelectAllAction"))->trigger();
  EXPECT_EQ(model.CheckedRows(), (std::vector<int>{0, 1}));
}
