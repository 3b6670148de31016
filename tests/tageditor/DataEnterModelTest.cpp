// The data-entry grid's model: the cell primitives and their stamps (keys without a column, hidden columns,
// empty texts, look-ups that keep a filled cell), cleared cells per kind and what they show, the changed tests
// against the originals, one undo snapshot restoring every row with its originals and stamps, and an in-place
// editor writing into the model, the fields a file format cannot hold per working mode. QAbstractItemModelTester
// watches the model throughout, and the multiple artists split out of the artist column.
#include "viewkit/grid/DataEnterModel.h"

#include "DataEnterTestColumns.h"

#include "core/helpers/ExtractArtistsListHandler.h"
#include "viewkit/grid/CellEditors.h"

#include <QAbstractItemModelTester>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;
using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so stamps, snapshots and toggles set in one test
// do not reach the next. Within one test the steps share a single model, and later checks often
// rely on earlier writes.
class DataEnterModel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The false passed for cn_comment makes it the hidden column of these tests. "Org. Filename"
    // is there as the column that takes no edits.
    FModel.SetColumns({DataEnterTestColumn("cn_title"), DataEnterTestColumn("cn_artist"),
                       DataEnterTestColumn("cn_path"), DataEnterTestColumn("cn_recyear"),
                       DataEnterTestColumn("cn_quality"), DataEnterTestColumn("cn_length"),
                       DataEnterTestColumn("cn_comment", false), DataEnterTestColumn("Org. Filename")});
    FModel.SetRows(std::vector<TEditNode>(3));
    // Upper-casing makes it visible whether a text went through the capitalizer: "song" comes back
    // as "SONG", while the path "/a/b" must come back unaltered.
    FModel.SetCapitalizer([](const QString &AText) { return AText.toUpper(); });
  }
  // Stamp and Shown use this index as it is, so their key must name a column that exists.
  int Col(const char *AKey) const { return FModel.ColumnIndexByKey(QString::fromLatin1(AKey)); }
  TChangedByCommand Stamp(int ARow, const char *AKey) const
  {
    return FModel.Rows()[size_t(ARow)].ChangedBy[size_t(Col(AKey))];
  }
  // Reads what a view would draw, which can differ from the stored value: a length of 3725 is
  // shown as "01:02:05", and a cleared year as nothing.
  QString Shown(int ARow, const char *AKey) const
  {
    return FModel.index(ARow, Col(AKey)).data(Qt::DisplayRole).toString();
  }

  // Must be declared before FTester, which takes its address: members are built in declaration
  // order and destroyed in reverse, so the model outlives its watcher. Fatal mode aborts at the
  // first broken model rule instead of logging it.
  TDataEnterModel FModel;
  QAbstractItemModelTester FTester{&FModel, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// The cases run in table order on one model and build on each other. "SONG" from the first case is
// what the refused empty text and the look-up on a filled cell must leave in place.
TEST_F(DataEnterModel, CellPrimitivesWriteOnlyWhereTheyMayAndStampWhatTheyWrite)
{
  // A mode other than cbcManual, the stamp a plain edit gets, so a matching stamp proves that it
  // came from the mode in force.
  FModel.SetChangedByMode(cbcFN2T);
  struct Case
  {
    const char *Name;
    // Held as a function so that each write happens in its turn inside the loop, and not while the
    // table is being built.
    std::function<bool()> Write;
    // The expected return value. True does not always mean that the cell took the new text: a
    // look-up that keeps a filled cell also returns true.
    bool Written;
    const char *Key;
    int Row;
    QString Content;  // afterwards
  };
  // In SetTextCell the third argument allows an empty text and the fourth limits the write to
  // visible columns. The same hidden cn_comment is therefore refused with true there and filled
  // with false.
  const Case cases[] = {
    {"text, capitalised", [&] { return FModel.SetTextCell(u"cn_title", u"song"_s, false, false, 0); }, true,
     "cn_title", 0, u"SONG"_s},
    {"path stored as given", [&] { return FModel.SetTextCell(u"cn_path", u"/a/b"_s, false, false, 0); }, true,
     "cn_path", 0, u"/a/b"_s},
    {"empty text not written", [&] { return FModel.SetTextCell(u"cn_title", QString(), false, false, 0); },
     false, "cn_title", 0, u"SONG"_s},
    {"empty text allowed", [&] { return FModel.SetTextCell(u"cn_title", QString(), true, false, 1); }, true,
     "cn_title", 1, QString()},
    {"hidden column, visible only",
     [&] { return FModel.SetTextCell(u"cn_comment", u"c"_s, false, true, 0); }, false, "cn_comment", 0, QString()},
    {"hidden column holds data", [&] { return FModel.SetTextCell(u"cn_comment", u"c"_s, false, false, 0); },
     true, "cn_comment", 0, u"C"_s},
    {"no such column", [&] { return FModel.SetTextCell(u"cn_album", u"x"_s, true, false, 0); }, false,
     "cn_album", 0, QString()},
    {"number 0 not written", [&] { return FModel.SetIntCell(u"cn_recyear", 0, false, 0); }, false, "cn_recyear",
     0, QString()},
    {"number written", [&] { return FModel.SetIntCell(u"cn_recyear", 1999, false, 0); }, true, "cn_recyear", 0,
     u"1999"_s},
    {"look-up keeps a filled cell", [&] { return FModel.SetTextCellFromLookup(u"cn_title", u"x"_s, false, 0); },
     true, "cn_title", 0, u"SONG"_s},
    {"look-up fills an empty cell", [&] { return FModel.SetTextCellFromLookup(u"cn_title", u"x"_s, false, 2); },
     true, "cn_title", 2, u"X"_s},
    {"look-up overwrites", [&] { return FModel.SetTextCellFromLookup(u"cn_title", u"y"_s, true, 0); }, true,
     "cn_title", 0, u"Y"_s},
    {"look-up skips hidden", [&] { return FModel.SetTextCellFromLookup(u"cn_comment", u"z"_s, true, 1); },
     false, "cn_comment", 1, QString()},
    {"look-up number 0 skipped", [&] { return FModel.SetIntCellFromLookup(u"cn_quality", 0, 1); }, false,
     "cn_quality", 1, QString()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Write(), c.Written);
    EXPECT_EQ(FModel.GetContent(QString::fromLatin1(c.Key), c.Row), c.Content);
    // The stamp is read after an accepted write alone. The cn_album case has no column, so there
    // is no valid stamp index to read for it.
    if (c.Written) {
      EXPECT_EQ(Stamp(c.Row, c.Key), cbcFN2T);
    }
  }
  // The refused 0 came before 1999 was written. A key without a column reads as -1 for a number
  // and as an empty text otherwise, with no error raised.
  EXPECT_EQ(FModel.GetContentInt(u"cn_recyear", 0), 1999);
  EXPECT_EQ(FModel.GetContentInt(u"cn_bpm", 0), -1);
  EXPECT_EQ(FModel.GetContent(u"cn_album", 0), QString());
  // A look-up refused for a hidden column must leave the stamp alone as well as the text.
  EXPECT_EQ(Stamp(1, "cn_comment"), cbcUnchanged);

  // Forced overwrite and hidden columns for look-ups.
  FModel.SetForcedOverwriteMode(true);
  // Both switches are needed below: the quality write is the very call refused in the table
  // because its number was 0, and the comment write goes to a hidden column.
  FModel.SetAddToNonVisibleColumns(true);
  EXPECT_TRUE(FModel.SetIntCellFromLookup(u"cn_quality", 0, 1));
  EXPECT_EQ(FModel.GetContentInt(u"cn_quality", 1), 0);
  // Row 0 still holds "C" from the table, so the empty result shows that an empty look-up text
  // really replaced something.
  EXPECT_TRUE(FModel.SetTextCellFromLookup(u"cn_comment", QString(), true, 0));
  EXPECT_EQ(FModel.GetContent(u"cn_comment", 0), QString());
}

TEST_F(DataEnterModel, ClearedCellsChangedTestsAndTheirColours)
{
  // Yellow is what hand-edited cells show below, and cyan what a cell stamped cbcDownload shows.
  FModel.SetChangedColors(Qt::yellow, Qt::green, Qt::cyan);
  FModel.SetIntCell(u"cn_recyear", 2001, false, 0);
  FModel.SetIntCell(u"cn_quality", 3, false, 0);
  FModel.SetIntCell(u"cn_length", 3725, false, 0);
  FModel.SetTextCell(u"cn_artist", u"a"_s, false, false, 0);
  // Makes the current values the originals and resets the stamps, so the four cells just filled
  // count as unchanged from here on.
  FModel.StoreOriginalData();
  EXPECT_EQ(Stamp(0, "cn_recyear"), cbcUnchanged);
  EXPECT_EQ(FModel.ChangedByMode(), cbcManual);
  // 3725 seconds are 1 * 3600 + 2 * 60 + 5, hence one hour, two minutes and five seconds.
  EXPECT_EQ(Shown(0, "cn_length"), u"01:02:05"_s);
  for (int c = 0; c < FModel.columnCount(); ++c)
    EXPECT_FALSE(FModel.CellChanged(0, c)) << c;

  // Deleting a cell's contents: -1 for a year, 0 for quality and length; all show empty.
  for (const char *key : {"cn_recyear", "cn_quality", "cn_length"})
    EXPECT_TRUE(FModel.setData(FModel.index(0, Col(key)), QString(), Qt::EditRole)) << key;
  // The empty value differs by column, so code testing for "no value" cannot use one number for
  // all. The originals were 2001, 3 and 3725, which makes all three cells changed.
  EXPECT_EQ(FModel.GetContentInt(u"cn_recyear", 0), -1);
  EXPECT_EQ(FModel.GetContentInt(u"cn_quality", 0), 0);
  EXPECT_EQ(FModel.GetContentInt(u"cn_length", 0), 0);
  for (const char *key : {"cn_recyear", "cn_quality", "cn_length"}) {
    // The stored -1 or 0 must not leak into the display, for instance as "-1" or "00:00:00".
    EXPECT_EQ(Shown(0, key), QString()) << key;
    EXPECT_TRUE(FModel.CellChanged(0, Col(key))) << key;
    EXPECT_EQ(FModel.index(0, Col(key)).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow)) << key;
  }
  // A number whose original was 0 (or never set) counts as changed only above 0.
  FModel.setData(FModel.index(1, Col("cn_recyear")), QString(), Qt::EditRole);
  // Row 1 never had a year, so clearing it is no change although a value was written. The
  // background is then an invalid variant, which leaves the view its normal colour.
  EXPECT_FALSE(FModel.CellChanged(1, Col("cn_recyear")));
  EXPECT_FALSE(FModel.index(1, Col("cn_recyear")).data(Qt::BackgroundRole).isValid());
  FModel.setData(FModel.index(1, Col("cn_recyear")), 1980, Qt::EditRole);
  EXPECT_TRUE(FModel.CellChanged(1, Col("cn_recyear")));
  // The artist cell is changed when only its stored multiple artists changed.
  FModel.Row(0).Data[kSlotMultipleArtists] = u"a; b"_s;
  // The slot was written directly and the artist text is still the stored original, so the slot is
  // the one thing that can make this cell count as changed.
  EXPECT_TRUE(FModel.CellChanged(0, Col("cn_artist")));
  EXPECT_FALSE(FModel.CellChanged(0, Col("cn_title")));
  // The column without an edit kind is not editable.
  EXPECT_FALSE(FModel.flags(FModel.index(0, Col("Org. Filename"))).testFlag(Qt::ItemIsEditable));
  // The refusal is in setData too, so a caller that does not look at the flags still cannot write
  // here.
  EXPECT_FALSE(FModel.setData(FModel.index(0, Col("Org. Filename")), u"x"_s, Qt::EditRole));
  // A look-up's stamp has its own colour.
  FModel.SetChangedByMode(cbcDownload);
  FModel.SetTextCell(u"cn_title", u"t"_s, false, false, 2);
  EXPECT_EQ(FModel.index(2, Col("cn_title")).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
}

TEST_F(DataEnterModel, UndoRestoresEveryRowWithItsOriginalsAndStamps)
{
  // With no snapshot taken yet, restoring reports false instead of emptying the rows.
  EXPECT_FALSE(FModel.RestoreUndoData());
  for (int r = 0; r < 3; ++r) {
    FModel.SetTextCell(u"cn_title", QStringLiteral("t%1").arg(r), false, false, r);
    FModel.SetIntCell(u"cn_recyear", 1990 + r, false, r);
  }
  // These slots belong to no column. A restore that copied back just the column cells would lose
  // them, and with them the row's link to its file.
  FModel.Row(1).Data[kSlotDetailID] = 42;
  FModel.Row(2).Data[kSlotFileIndex] = 7;
  FModel.StoreOriginalData();
  // Edited after the originals were stored, so row 2 enters the snapshot with a current title that
  // differs from its original. Restoring has to bring back both, along with the stamp.
  FModel.SetTextCell(u"cn_title", u"edited"_s, false, false, 2);
  // A copy by value, so the writes and the restore below cannot alter what they are compared with.
  const std::vector<TEditNode> before = FModel.Rows();

  // Taken before the copy-down. The copy-down touches rows 0 and 1, yet row 2 must come back
  // intact as well.
  FModel.CreateUndoData();
  ASSERT_TRUE(FModel.HasUndoData());
  for (int r = 0; r < 2; ++r)  // a copy-down over the first two rows
    FModel.SetTextCell(u"cn_title", u"down"_s, false, false, r);
  ASSERT_TRUE(FModel.RestoreUndoData());

  // An assertion that stops the test, because the loop below indexes the rows without checking.
  ASSERT_EQ(FModel.rowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    for (const char *key : {"cn_title", "cn_recyear"}) {
      const auto c = size_t(Col(key));
      EXPECT_EQ(FModel.Rows()[size_t(r)].Data[c].toString(), before[size_t(r)].Data[c].toString()) << key;
      EXPECT_EQ(FModel.Rows()[size_t(r)].OriginalData[c].toString(), before[size_t(r)].OriginalData[c].toString());
      EXPECT_EQ(FModel.Rows()[size_t(r)].ChangedBy[c], before[size_t(r)].ChangedBy[c]) << key;
    }
  }
  EXPECT_EQ(FModel.Rows()[1].Data[kSlotDetailID].toInt(), 42);  // not in the grid data, kept beside it
  EXPECT_EQ(FModel.Rows()[2].Data[kSlotFileIndex].toInt(), 7);
  // Undo goes back to the snapshot, not to the originals: the edit of row 2 is older than the
  // snapshot and still counts as a change, while row 0 matches its original again.
  EXPECT_TRUE(FModel.CellChanged(2, Col("cn_title")));
  EXPECT_FALSE(FModel.CellChanged(0, Col("cn_title")));
  EXPECT_TRUE(FModel.HasUndoData());  // the snapshot stays
}

TEST_F(DataEnterModel, AnInPlaceEditorWritesIntoTheModelAndStampsTheCell)
{
  QTableView view;
  view.setModel(&FModel);
  view.resize(600, 200);
  view.show();
  const QModelIndex cell = FModel.index(1, Col("cn_recyear"));
  int changes = 0;
  // The callback adds 1 when the reported index is the edited cell and 0 otherwise. The final
  // count of 1 therefore means one notification for this cell over the whole edit.
  auto link = CreateEditLink(FModel.ColumnKind(cell.column()), u"cn_recyear"_s, {},
                             [&](const QModelIndex &AIndex) { changes += AIndex == cell; });
  ASSERT_TRUE(link);
  // The steps depend on each other: the link is prepared for the cell, then opened, and then its
  // editor is fetched. A failure stops the test before the editor is used.
  ASSERT_TRUE(link->PrepareEdit(&view, cell));
  ASSERT_TRUE(link->BeginEdit());
  // A year column is edited with a spin box; for any other widget the cast gives null, which the
  // next line catches.
  auto *spin = qobject_cast<QSpinBox *>(link->Edit());
  ASSERT_NE(spin, nullptr);
  spin->setValue(1977);
  EXPECT_TRUE(link->EndEdit());
  EXPECT_EQ(FModel.GetContentInt(u"cn_recyear", 1), 1977);
  // No mode was set in this test, so this is also the stamp that a new model gives.
  EXPECT_EQ(Stamp(1, "cn_recyear"), cbcManual);
  EXPECT_EQ(changes, 1);
}

} // namespace

namespace {

// Tests a free function on a file name, a column key and a flag. No model is involved, so the
// fixture is not used.
TEST(DataEnterFormats, FieldsAFormatCannotHold)
{
  struct Case
  {
    const char *File;
    const char *Key;
    bool ITunes;
    bool Refused;
  };
  // The answer depends on the extension: cn_language is refused for a.wma but not for a.m4a. The
  // flag decides for cn_bandorch in an mp3, refused with it and accepted without. A name with no
  // extension refuses nothing here.
  const Case cases[] = {
    {"a.mp3", "cn_bandorch", true, true},          {"a.mp3", "cn_bandorch", false, false},
    {"a.mp3", "cn_multiplecomments", true, false}, {"a.m4a", "cn_ISRC", false, true},
    {"a.m4a", "cn_encoder", false, true},          {"a.m4a", "cn_language", false, false},
    {"a.wma", "cn_language", false, true},         {"a.wma", "cn_attachedpics", false, false},
    {"a.ape", "cn_attachedpics", false, true},     {"a.mpc", "cn_language", false, true},
    {"a.wav", "cn_multiplecomments", false, true}, {"a.flac", "cn_multiplecomments", false, true},
    {"a.ogg", "cn_attachedpics", false, false},    {"a.flac", "cn_title", true, false},
    {"noextension", "cn_language", true, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DataEnterFormatRefusesKey(QString::fromLatin1(c.File), QString::fromLatin1(c.Key), c.ITunes),
              c.Refused)
      << c.File << " " << c.Key << " " << c.ITunes;
}

TEST_F(DataEnterModel, CellsAFormatCannotHoldArePaintedAndRefusedOnlyWithFiles)
{
  // Replaces the fixture's columns. With no change colours set, a valid background can only mean a
  // refused field, even after the loop has written "eng" into the cell.
  FModel.SetColumns({DataEnterTestColumn("cn_title"), DataEnterTestColumn("cn_language")});  // no change colours
  // Row 0 is a wma, which refuses cn_language, and the other rows are mp3 files that serve as the
  // control.
  FModel.SetRowFile([](int ARow) { return ARow == 0 ? u"/m/a.wma"_s : u"/m/b.mp3"_s; });
  // Taken after SetColumns, since an index describes the layout it was made for.
  const QModelIndex wmaLanguage = FModel.index(0, 1);
  const QModelIndex mp3Language = FModel.index(1, 1);
  struct Case
  {
    TWorkingMode Mode;
    bool Painted;
    bool Editable;
  };
  // Painting and refusing are separate: wmAudioFiles does both, wmFN2T paints the cell but still
  // lets it be edited, and the other two modes do neither.
  for (const Case c : {Case{wmUndefined, false, true}, Case{wmCDA, false, true}, Case{wmAudioFiles, true, false},
                       Case{wmFN2T, true, true}}) {
    SCOPED_TRACE(int(c.Mode));
    FModel.SetWorkingMode(c.Mode);
    EXPECT_EQ(wmaLanguage.data(Qt::BackgroundRole).isValid(), c.Painted);
    EXPECT_EQ(FModel.flags(wmaLanguage).testFlag(Qt::ItemIsEditable), c.Editable);
    // The write has to agree with the flag, so a cell shown as locked also refuses a direct
    // setData.
    EXPECT_EQ(FModel.setData(wmaLanguage, u"eng"_s, Qt::EditRole), c.Editable);
    EXPECT_TRUE(FModel.flags(mp3Language).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(FModel.flags(FModel.index(0, 0)).testFlag(Qt::ItemIsEditable));
  }
}

} // namespace

namespace {

TEST_F(DataEnterModel, MultipleArtistsAreSplitWhenTheToggleIsOn)
{
  QTemporaryDir dir;  // no rules file there: the default separators
  // The handler is one instance for the whole process, so it is loaded again here rather than
  // trusting the rules an earlier test may have left in it.
  TExtractArtistsListHandler::GetInstance().LoadFromFile(dir.filePath(u"ExtractArtists.xml"_s));
  // Without this the fixture's upper-casing would alter the texts, and the expected "A feat. B"
  // could not match.
  FModel.SetCapitalizer({});
  FModel.SetChangedByMode(cbcDownload);
  FModel.SetTextCell(u"cn_artist", u"A ft B"_s, false, false, 0);  // toggle off: stored as it is
  EXPECT_EQ(FModel.GetContent(u"cn_artist", 0), u"A ft B"_s);
  EXPECT_FALSE(FModel.Rows()[0].Data[kSlotHasMultipleArtists].toBool());

  // The "A ft B" stored in row 0 is rewritten as "A feat. B", with no new write to that cell.
  FModel.SetExtractArtists(true);  // switching it on splits every row at once
  struct Case
  {
    int Row;
    QString Cell;
    bool Several;
    // The form kept in the slot: names stand between bars with the separator word between them, as
    // in "|A|feat.|B|". It is empty for a single artist.
    QString Stored;
  };
  // The comma and the ampersand belong to the name and must not split it; "ft" is the one
  // separator here.
  FModel.SetTextCell(u"cn_artist", u"Earth, Wind & Fire ft X"_s, false, false, 1);
  // Covers the look-up path too, with a single artist: the text is stored as it is and the slot
  // stays empty.
  FModel.SetTextCellFromLookup(u"cn_artist", u"Solo"_s, true, 2);
  for (const Case &c : {Case{0, u"A feat. B"_s, true, u"|A|feat.|B|"_s},
                        Case{1, u"Earth, Wind & Fire feat. X"_s, true, u"|Earth, Wind & Fire|feat.|X|"_s},
                        Case{2, u"Solo"_s, false, QString()}}) {
    SCOPED_TRACE(c.Row);
    const TEditNode &row = FModel.Rows()[size_t(c.Row)];
    EXPECT_EQ(FModel.GetContent(u"cn_artist", c.Row), c.Cell);
    EXPECT_EQ(row.Data[kSlotHasMultipleArtists].toBool(), c.Several);
    EXPECT_EQ(row.Data[kSlotMultipleArtists].toString(), c.Stored);
    // The slot's stamp is cbcManual although the mode in force is cbcDownload, and that holds for
    // the row with a single artist too.
    EXPECT_EQ(row.ChangedBy[kSlotMultipleArtists], cbcManual);
  }
  // Other columns are never split.
  FModel.SetTextCell(u"cn_title", u"A ft B"_s, false, false, 2);
  EXPECT_EQ(FModel.GetContent(u"cn_title", 2), u"A ft B"_s);
  // Row 2 still holds its single artist, so a flag set here could only have come from the title.
  EXPECT_FALSE(FModel.Rows()[2].Data[kSlotHasMultipleArtists].toBool());
}

} // namespace
