// The data-entry grid's editing commands on its model: copy down (Apply and Apply Down, artists, album artist in
// iTunes mode, undo over rows the copy did not touch), automatic numbers, switching and clearing columns, cutting
// and deleting per kind, pasting (choice columns that stop at a text, an undo snapshot first), the spreadsheet
// exchange read back by Python's csv module (no line loses its leading TABs, more cells than columns, stray TABs),
// album values from the host, and the row commands (removed ids, moves, sorting that renumbers slot 95).
#include "viewkit/grid/DataEnterModel.h"
#include "viewkit/grid/DataEnterPictures.h"

#include "foundation/TagSessionValues.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace Qt::StringLiterals;

namespace {

TListColumn DataEnterCmdColumn(const char *AKey, bool AVisible = true)
{
  TListColumn column;
  column.Key = QString::fromLatin1(AKey);
  column.Caption = column.Key;
  column.Visible = AVisible;
  return column;
}

class DataEnterCommands : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FModel.SetColumns({DataEnterCmdColumn("cn_title"), DataEnterCmdColumn("cn_artist"),
                       DataEnterCmdColumn("cn_albumartist"), DataEnterCmdColumn("cn_bandorch"),
                       DataEnterCmdColumn("cn_recyear"), DataEnterCmdColumn("cn_quality"),
                       DataEnterCmdColumn("cn_rating"), DataEnterCmdColumn("cn_length"),
                       DataEnterCmdColumn("cn_titlesortorder", false), DataEnterCmdColumn("cn_path"),
                       DataEnterCmdColumn("cn_attachedpics")});
    std::vector<TEditNode> rows(4);
    for (int r = 0; r < 4; ++r) {
      rows[size_t(r)].Data[size_t(Col("cn_title"))] = u"Title %1"_s.arg(r);
      rows[size_t(r)].Data[size_t(Col("cn_recyear"))] = 1990 + r;
      rows[size_t(r)].Data[kSlotFileIndex] = r;
      rows[size_t(r)].Data[kSlotDetailID] = r == 2 ? 0 : 100 + r;
    }
    FModel.SetRows(std::move(rows));
    FModel.SetRowFile([](int ARow) { return ARow % 2 ? u"/m/%1.mp3"_s.arg(ARow) : u"/m/%1.flac"_s.arg(ARow); });
    FModel.StoreOriginalData();
  }
  void TearDown() override { TagSessionValues().SetStoreiTunesTags(false); }
  int Col(const char *AKey) const { return FModel.ColumnIndexByKey(QString::fromLatin1(AKey)); }
  QString Text(int ARow, const char *AKey) const { return FModel.GetContent(QString::fromLatin1(AKey), ARow); }
  int Int(int ARow, const char *AKey) const { return FModel.GetContentInt(QString::fromLatin1(AKey), ARow); }
  TChangedByCommand Stamp(int ARow, int ASlot) const { return FModel.Rows()[size_t(ARow)].ChangedBy[size_t(ASlot)]; }

  TDataEnterModel FModel;
  QAbstractItemModelTester FTester{&FModel, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DataEnterCommands, ApplyAndApplyDownCopyTheCellIntoTheirRowsAndUndoBringsEveryRowBack)
{
  struct Case
  {
    const char *Name;
    int Source;
    std::vector<int> Targets;  // as the frame gives them: Apply from the top, Apply Down from the selected row
    std::vector<QString> After;
  };
  const Case cases[] = {
    {"apply", 2, {0, 1, 2, 3}, {u"Title 2"_s, u"Title 2"_s, u"Title 2"_s, u"Title 2"_s}},
    {"apply down", 2, {2, 3}, {u"Title 0"_s, u"Title 1"_s, u"Title 2"_s, u"Title 2"_s}},
    {"two selected rows", 3, {1, 3}, {u"Title 0"_s, u"Title 3"_s, u"Title 2"_s, u"Title 3"_s}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FModel.ApplyToColumn(Col("cn_title"), c.Source, c.Targets);
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(Text(r, "cn_title"), c.After[size_t(r)]) << r;
    for (const int r : c.Targets)
      EXPECT_EQ(Stamp(r, Col("cn_title")), cbcManual);
    ASSERT_TRUE(FModel.RestoreUndoData());
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(Text(r, "cn_title"), u"Title %1"_s.arg(r));
      EXPECT_EQ(FModel.Rows()[size_t(r)].Data[kSlotDetailID].toInt(), r == 2 ? 0 : 100 + r);
    }
  }
}

TEST_F(DataEnterCommands, CopyDownCarriesArtistsSortOrdersPicturesAndTheBandInITunesMode)
{
  TagSessionValues().SetStoreiTunesTags(true);
  FModel.SetAutoSetSortOrder(true);
  TEditNode &source = FModel.Row(0);
  source.Data[size_t(Col("cn_artist"))] = u"A feat. B"_s;
  source.Data[kSlotMultipleArtists] = u"|A|feat.|B|"_s;
  source.Data[kSlotHasMultipleArtists] = true;
  FModel.ApplyToColumn(Col("cn_artist"), 0, {0, 1, 2, 3});
  for (int r = 1; r < 4; ++r) {
    EXPECT_EQ(FModel.Rows()[size_t(r)].Data[kSlotMultipleArtists].toString(), u"|A|feat.|B|"_s);
    EXPECT_TRUE(FModel.Rows()[size_t(r)].Data[kSlotHasMultipleArtists].toBool());
    EXPECT_EQ(Stamp(r, kSlotMultipleArtists), cbcManual);
  }

  FModel.Row(1).Data[size_t(Col("cn_albumartist"))] = u"The Band"_s;
  FModel.ApplyToColumn(Col("cn_albumartist"), 1, {0, 1, 2, 3});
  // Rows 1 and 3 are MPEG: their band/orchestra carries the album artist itself, not its sort form.
  EXPECT_EQ(Text(1, "cn_bandorch"), u"The Band"_s);
  EXPECT_EQ(Text(3, "cn_bandorch"), u"The Band"_s);
  EXPECT_EQ(Text(0, "cn_bandorch"), QString());

  FModel.ApplyToColumn(Col("cn_title"), 0, {0, 1});
  EXPECT_EQ(Text(1, "cn_titlesortorder"), u"Title 0"_s);  // hidden column, still written

  FModel.Row(2).Data[size_t(Col("cn_attachedpics"))] = u"/t/a.jpg\r\n3\r\nFront\r\n0\r\n1 pictures (...)"_s;
  FModel.ApplyToColumn(Col("cn_attachedpics"), 2, {2, 3});
  const TDataEnterPictureList copied = TDataEnterPictureList::FromPacked(Text(3, "cn_attachedpics"));
  ASSERT_EQ(copied.Items().size(), 1u);
  EXPECT_TRUE(copied.Changed());  // saving rewrites the pictures
  EXPECT_EQ(copied.Items()[0].Description, u"Front"_s);
}

TEST_F(DataEnterCommands, AutoTrackNumbersTheFocusedColumnWhateverItIs)
{
  FModel.AutoTrack(Col("cn_recyear"), {1, 2, 3});
  EXPECT_EQ(Int(0, "cn_recyear"), 1990);
  EXPECT_EQ(Int(1, "cn_recyear"), 1);
  EXPECT_EQ(Int(3, "cn_recyear"), 3);
  FModel.AutoTrack(Col("cn_title"), {0, 1, 2, 3});
  EXPECT_EQ(Text(3, "cn_title"), u"4"_s);
  EXPECT_EQ(Stamp(3, Col("cn_title")), cbcManual);
}

TEST_F(DataEnterCommands, SwitchClearCutAndDeleteLeaveTheEmptyValueOfEachKind)
{
  FModel.Row(0).Data[size_t(Col("cn_artist"))] = u"Someone"_s;
  FModel.SwitchColumns(u"cn_artist", Col("cn_title"), {0});
  EXPECT_EQ(Text(0, "cn_title"), u"Someone"_s);
  EXPECT_EQ(Text(0, "cn_artist"), u"Title 0"_s);
  FModel.SwitchColumns(u"cn_album", Col("cn_title"), {0});  // no album column: nothing
  EXPECT_EQ(Text(0, "cn_title"), u"Someone"_s);

  FModel.Row(1).Data[size_t(Col("cn_quality"))] = 4;
  FModel.Row(1).Data[size_t(Col("cn_artist"))] = u"A feat. B"_s;
  FModel.Row(1).Data[kSlotHasMultipleArtists] = true;
  FModel.Row(1).Data[kSlotMultipleArtists] = u"|A|feat.|B|"_s;
  struct Case
  {
    const char *Key;
    QVariant Empty;
  };
  for (const Case &c : {Case{"cn_quality", 0}, Case{"cn_recyear", -1}, Case{"cn_artist", QString()},
                        Case{"cn_length", 0}, Case{"cn_rating", 0}}) {
    SCOPED_TRACE(c.Key);
    FModel.EmptyCell(1, Col(c.Key));
    EXPECT_EQ(FModel.Rows()[1].Data[size_t(Col(c.Key))], c.Empty);
    EXPECT_EQ(FModel.index(1, Col(c.Key)).data().toString(), QString());  // shows empty
    EXPECT_EQ(Stamp(1, Col(c.Key)), cbcManual);
  }
  EXPECT_FALSE(FModel.Rows()[1].Data[kSlotHasMultipleArtists].toBool());
  EXPECT_EQ(FModel.Rows()[1].Data[kSlotMultipleArtists].toString(), QString());

  FModel.SetAutoSetSortOrder(true);
  FModel.Row(2).Data[size_t(Col("cn_titlesortorder"))] = u"sort"_s;
  FModel.ClearColumn(u"cn_title");
  EXPECT_EQ(Text(3, "cn_title"), QString());
  EXPECT_EQ(Text(2, "cn_titlesortorder"), QString());
  FModel.ClearColumnInt(u"cn_recyear");
  EXPECT_EQ(Int(0, "cn_recyear"), -1);
  FModel.ClearColumn(u"cn_album");  // no column: nothing, no failure
}

TEST_F(DataEnterCommands, PasteConvertsPerKindStopsAtATextForAChoiceAndCanBeUndone)
{
  struct Case
  {
    const char *Key;
    QString Clipboard;
    bool Completed;
    QVariant Stored;
  };
  const Case cases[] = {
    {"cn_title", u"  New title \n"_s, true, u"New title"_s},
    {"cn_recyear", u"1977"_s, true, 1977},
    {"cn_recyear", u"soon"_s, true, -1},
    {"cn_rating", u"5"_s, true, 127},
    {"cn_quality", u"9"_s, true, 0},
    {"cn_quality", u"3"_s, true, 3},
    {"cn_quality", u"good"_s, false, 3},  // ends the paste: the cell keeps its value
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Key + (u" "_s + c.Clipboard).toStdString());
    EXPECT_EQ(FModel.PasteIntoColumn(Col(c.Key), {0, 2}, c.Clipboard), c.Completed);
    EXPECT_EQ(FModel.Rows()[2].Data[size_t(Col(c.Key))], c.Stored);
  }
  // Paste took a snapshot: Undo brings back what the last paste replaced, not an older state.
  FModel.PasteIntoColumn(Col("cn_title"), {1}, u"pasted"_s);
  ASSERT_TRUE(FModel.RestoreUndoData());
  EXPECT_EQ(Text(1, "cn_title"), u"Title 1"_s);
  EXPECT_EQ(Text(0, "cn_title"), u"New title"_s);  // an earlier paste's value survives the undo
  EXPECT_EQ(Text(1, "cn_title"), u"Title 1"_s);

  TagSessionValues().SetStoreiTunesTags(true);
  FModel.PasteIntoColumn(Col("cn_bandorch"), {0, 1}, u"Band"_s);
  EXPECT_EQ(Text(0, "cn_bandorch"), u"Band"_s);
  EXPECT_EQ(Text(1, "cn_bandorch"), QString());  // an MPEG row in iTunes mode keeps it
}

// Python's csv module reads the copied text as a spreadsheet would.
QList<QStringList> DataEnterReadTsv(const QString &AText)
{
  const QString python = QStandardPaths::findExecutable(u"python3"_s);
  if (python.isEmpty())
    return {};
  QProcess process;
  process.start(python, {u"-c"_s, u"import csv,sys,json\n"
                                  "rows=list(csv.reader(sys.stdin.buffer.read().decode('utf-8').splitlines(),"
                                  "delimiter='\\t'))\nprint(json.dumps(rows))"_s});
  process.write(AText.toUtf8());
  process.closeWriteChannel();
  process.waitForFinished(30000);
  const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  QList<QStringList> rows;
  static const QRegularExpression rowRe(u"\\[([^\\[\\]]*)\\]"_s);
  for (auto it = rowRe.globalMatch(out.mid(1, out.size() - 2)); it.hasNext();) {
    QStringList cells;
    static const QRegularExpression cellRe(u"\"((?:[^\"\\\\]|\\\\.)*)\""_s);
    for (auto c = cellRe.globalMatch(it.next().captured(1)); c.hasNext();)
      cells << c.next().captured(1);
    rows << cells;
  }
  return rows;
}

TEST_F(DataEnterCommands, CopyToExcelKeepsEveryColumnInPlaceAndPasteFromExcelReadsItBack)
{
  for (int r = 0; r < 4; ++r) {
    FModel.Row(r).Data[size_t(Col("cn_rating"))] = 51 * (r % 2);
    FModel.Row(r).Data[size_t(Col("cn_length"))] = 60 * r;
  }
  FModel.Row(1).Data[size_t(Col("cn_title"))] = QString();  // a row whose first cells are empty
  FModel.Row(1).Data[size_t(Col("cn_artist"))] = QString();
  FModel.Row(1).Data[size_t(Col("cn_rating"))] = 255;
  FModel.Row(1).Data[size_t(Col("cn_length"))] = 185;
  const QString text = FModel.CopyToSpreadsheet(3, -1, -1);
  EXPECT_TRUE(text.endsWith(u"\r\n"_s));
  EXPECT_EQ(text.count(u"\r\n"_s), 4);
  const QList<QStringList> rows = DataEnterReadTsv(text);
  if (rows.isEmpty())
    GTEST_SKIP() << "no python3";
  ASSERT_EQ(rows.size(), 4);
  // Ten visible columns, each after a TAB: the leading empty cell of the TAB, then the columns in place.
  const int visible = FModel.columnCount() - 1;
  for (const QStringList &row : rows)
    EXPECT_EQ(row.size(), visible + 1);
  EXPECT_EQ(rows[1].value(1 + Col("cn_title")), QString());
  EXPECT_EQ(rows[1].value(1 + Col("cn_recyear")), u"1991"_s);  // not shifted left
  EXPECT_EQ(rows[1].value(1 + Col("cn_rating")), u"10"_s);
  EXPECT_EQ(rows[1].value(1 + Col("cn_length")), u"03:05"_s);

  // The copied text comes back into a fresh grid unchanged.
  TDataEnterModel other;
  other.SetColumns(FModel.Columns());
  other.SetRows(std::vector<TEditNode>(4));
  EXPECT_EQ(other.PasteFromSpreadsheet(text, 0, 0), 4);
  for (int r = 0; r < 4; ++r)
    for (const char *key : {"cn_title", "cn_recyear", "cn_rating", "cn_length"})
      EXPECT_EQ(other.GetContent(QString::fromLatin1(key), r), FModel.GetContent(QString::fromLatin1(key), r))
        << r << key;
  EXPECT_EQ(other.Rows()[1].ChangedBy[size_t(Col("cn_title"))], cbcManual);

  // Past the last column the rest of the line is dropped; stray TABs are empty cells, nothing else.
  TDataEnterModel narrow;
  narrow.SetColumns({DataEnterCmdColumn("cn_title"), DataEnterCmdColumn("cn_recyear")});
  narrow.SetRows(std::vector<TEditNode>(2));
  EXPECT_EQ(narrow.PasteFromSpreadsheet(u"x\t2001\tmore\tand more\r\ny\t\t\t\r\nz\t9\r\n"_s, 0, 0), 2);
  EXPECT_EQ(narrow.GetContent(u"cn_title", 0), u"x"_s);
  EXPECT_EQ(narrow.GetContentInt(u"cn_recyear", 0), 2001);
  EXPECT_EQ(narrow.GetContent(u"cn_title", 1), u"y"_s);
  EXPECT_EQ(narrow.GetContentInt(u"cn_recyear", 1), -1);
  EXPECT_EQ(narrow.PasteFromSpreadsheet(QString(), 0, 0), 0);  // nothing readable
  EXPECT_EQ(narrow.PasteFromSpreadsheet(u"late"_s, 0, 1), 1);   // from the focused column
  EXPECT_EQ(narrow.GetContentInt(u"cn_recyear", 0), -1);
}

TEST_F(DataEnterCommands, AlbumValuesReachEveryRowHiddenColumnsToo)
{
  FModel.ApplyContentToColumn(u"Sorted"_s, u"cn_titlesortorder");
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(Text(r, "cn_titlesortorder"), u"Sorted"_s);
  FModel.ApplyContentToColumn(QString(), u"cn_titlesortorder");  // an empty text empties them
  EXPECT_EQ(Text(2, "cn_titlesortorder"), QString());
  FModel.ApplyContentToColumnInt(0, u"cn_recyear");  // 0 is not written
  EXPECT_EQ(Int(2, "cn_recyear"), 1992);
  FModel.ApplyContentToColumnInt(2005, u"cn_recyear");
  EXPECT_EQ(Int(2, "cn_recyear"), 2005);
  FModel.ApplyPictureToColumn(u"/p/cover.png"_s, u"Cover"_s, 3);
  FModel.ApplyPictureToColumn(u"/p/back.png"_s, u"Back"_s, 4);
  const TDataEnterPictureList pictures = TDataEnterPictureList::FromPacked(Text(3, "cn_attachedpics"));
  ASSERT_EQ(pictures.Items().size(), 2u);
  EXPECT_EQ(pictures.Items()[1].Type, 4);
  EXPECT_TRUE(pictures.Changed());
  EXPECT_EQ(FModel.index(3, Col("cn_attachedpics")).data().toString(), u"2 pictures (...)"_s);
}

TEST_F(DataEnterCommands, RowsAreAddedRemovedMovedAndSortedWithTheirFileIndex)
{
  EXPECT_EQ(FModel.AddTrack(QString()), 4);
  EXPECT_EQ(FModel.Rows()[4].Data[kSlotDetailID].toInt(), 0);
  EXPECT_EQ(FModel.Rows()[4].ChangedBy[kSlotDetailID], cbcUnchanged);

  // Row 2 and the new row were never in the database: only 101 and 103 are to be deleted.
  EXPECT_EQ(FModel.RemoveTracks({4, 1, 2, 3}), (std::vector<int>{101, 103}));
  ASSERT_EQ(FModel.rowCount(), 1);
  SetUp();

  EXPECT_EQ(FModel.MoveRows({1, 2}, 1), (std::vector<int>{2, 3}));
  const std::vector<QString> moved = {u"Title 0"_s, u"Title 3"_s, u"Title 1"_s, u"Title 2"_s};
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(Text(r, "cn_title"), moved[size_t(r)]);
  EXPECT_EQ(FModel.MoveRows({0}, -1), (std::vector<int>{0}));  // not past the top
  EXPECT_EQ(FModel.Rows()[1].Data[kSlotFileIndex].toInt(), 3);  // moving keeps each row's file

  const std::vector<int> before = FModel.SortRows(Col("cn_recyear"), Qt::DescendingOrder);
  EXPECT_EQ(before, (std::vector<int>{3, 2, 1, 0}));
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(Int(r, "cn_recyear"), 1993 - r);
    EXPECT_EQ(FModel.Rows()[size_t(r)].Data[kSlotFileIndex].toInt(), r);
  }
}

TEST_F(DataEnterCommands, UndoAfterTheColumnsChangedPutsEachCellBackUnderItsKey)
{
  FModel.CreateUndoData();
  FModel.ClearColumn(u"cn_title");
  // Another template: the year first, the title last, the rating gone.
  FModel.SetColumns({DataEnterCmdColumn("cn_recyear"), DataEnterCmdColumn("cn_artist"), DataEnterCmdColumn("cn_title")});
  ASSERT_TRUE(FModel.RestoreUndoData());
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(Text(r, "cn_title"), u"Title %1"_s.arg(r));
    EXPECT_EQ(Int(r, "cn_recyear"), 1990 + r);
    EXPECT_EQ(FModel.Rows()[size_t(r)].Data[kSlotDetailID].toInt(), r == 2 ? 0 : 100 + r);
  }
}

} // namespace
