// Cell pictures per column, the tag-kind icons, group captions and the delegate painting a list: backgrounds by
// tags and alternating rows, italics of missing files, the group line and "<No Data>".

#include "viewkit/columns/TrackListDelegate.h"

#include "ui/look/ResourceDataModule.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

namespace tavrin::test {
namespace {

// The track the tests start from: an MPEG file that exists, with a rating, quality, release type
// and popularity. Its tags are left at their default, which RowColoursAndFonts expects to count as
// untagged.
TKVXTrack PaintTrack()
{
  TKVXTrack t;
  t.ID = 1;
  t.ItemType = ditMPEG;
  t.FileFormat = aftMPEG;
  t.Rating = 204;
  t.Quality = tqGood;
  t.ReleaseType = rtAlbum;
  t.Obscure = 76;
  t.FileExists = true;
  t.SetFileName(u"song.mp3");
  t.SetPath(u"/music");
  return t;
}

// Checks which picture a cell gets from its column and track. Each case starts from PaintTrack()
// and changes at most one field.
TEST(CellPaintingTest, ImagesPerColumn)
{
  struct TCase
  {
    const char *Name;
    const char *Key;
    // A null pointer leaves the track as it is; the lambdas in the table capture nothing, so they
    // convert to this type.
    void (*Change)(TKVXTrack &);
    bool FileBrowser;
    // An empty reference means that the cell has no picture.
    TCellImageRef Image;
  };
  // A rating off the steps (100) still gets picture 0, while an undefined quality or release type
  // gets none. Popularity counts by its low byte: 0x100 | 51 is 307 and is read as 51, picture 2.
  // A data file gets the extension picture although its format is still MPEG. Both "cn_Obscure"
  // and "cn_obscure" must find the column.
  const TCase cases[] = {
      {"MPEG format", "cn_format", nullptr, false, {TImageListKind::Small, 422}},
      {"FLAC format", "cn_format", [](TKVXTrack &t) { t.FileFormat = aftFLAC; }, false, {TImageListKind::Small, 420}},
      {"Monkey format", "cn_format", [](TKVXTrack &t) { t.FileFormat = aftMonkey; }, false, {TImageListKind::Small, 417}},
      {"unknown format", "cn_format", [](TKVXTrack &t) { t.FileFormat = aftUnknown; }, false, {}},
      {"data file format", "cn_format", [](TKVXTrack &t) { t.DataFile = true; }, false, {TImageListKind::Extension, 0}},
      {"rating 204", "cn_rating", nullptr, false, {TImageListKind::Rating, 8}},
      {"rating off the steps", "cn_rating", [](TKVXTrack &t) { t.Rating = 100; }, false, {TImageListKind::Rating, 0}},
      {"quality", "cn_quality", nullptr, false, {TImageListKind::Quality, 3}},
      {"no quality", "cn_quality", [](TKVXTrack &t) { t.Quality = tqUndefined; }, false, {}},
      {"release type", "cn_releasetype", nullptr, false, {TImageListKind::ReleaseType, 2}},
      {"no release type", "cn_releasetype", [](TKVXTrack &t) { t.ReleaseType = rtUndefined; }, false, {}},
      {"popularity", "cn_Obscure", nullptr, false, {TImageListKind::Popularity, 3}},
      {"popularity in the low byte", "cn_obscure", [](TKVXTrack &t) { t.Obscure = 0x100 | 51; }, false,
       {TImageListKind::Popularity, 2}},
      {"no popularity", "cn_obscure", [](TKVXTrack &t) { t.Obscure = 0; }, false, {}},
      {"file name in the database list", "cn_filename", nullptr, false, {}},
      {"file name in the file browser", "cn_filename", nullptr, true, {TImageListKind::Extension, 0}},
      {"title", "cn_title", nullptr, true, {}},
      {"unknown column", "cn_nothing", nullptr, true, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh track for each case, so one change cannot leak into the next.
    TKVXTrack t = PaintTrack();
    if (c.Change)
      c.Change(t);
    EXPECT_EQ(TCellPainting::GetImageIndexEx(ColumnByKey(QString::fromLatin1(c.Key)), t, c.FileBrowser), c.Image);
  }
}

// Checks the icons for a format and its tag bits, including their order.
TEST(CellPaintingTest, TagIcons)
{
  struct TCase
  {
    const char *Name;
    TQWJAudioFileFileTypes Format;
    uint8_t Tags;
    std::vector<TTagIcon> Icons;
  };
  // Tags is a set of bits: 2 is ID3v2, 8 is APE and 15 sets all four. Ogg, M4A and WAVE get an
  // icon with no bit set, so theirs comes from the format; WMA gets one icon and CD audio none
  // even with 15. FLAC puts its own icon first and shows ID3v2 with another pair than MPEG does.
  const TCase cases[] = {
      {"MPEG with every tag", aftMPEG, 15, {{112, 0}, {113, 16}, {417, 48}, {116, 64}}},
      {"MPEG with ID3v2", aftMPEG, 2, {{113, 16}}},
      {"WavPack with APE", aftWavePack, 8, {{417, 48}}},
      {"Ogg", aftOGG, 0, {{431, 32}}},
      {"FLAC with ID3v2", aftFLAC, 2, {{431, 32}, {112, 0}}},
      {"WMA", aftWMA, 15, {{427, 80}}},
      {"M4A", aftM4A, 0, {{421, 96}}},
      {"WAVE", aftWAVE, 0, {{425, 96}}},
      {"CD audio", aftCDA, 15, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TKVXTrack t = PaintTrack();
    t.FileFormat = c.Format;
    t.Tags = c.Tags;
    std::array<TTagIcon, 4> icons;
    const int n = TCellPainting::TagIcons(t, icons);
    // TagIcons returns how many entries it filled, and only those are compared. Copying them to a
    // vector compares the count as well, so an extra or missing icon fails.
    EXPECT_EQ(std::vector<TTagIcon>(icons.begin(), icons.begin() + n), c.Icons);
  }
}

// Checks the text, picture and text offset of group lines, with names and date format set here so
// that the result does not hang on the user's settings.
TEST(CellPaintingTest, GroupCaptions)
{
  TCellTextOptions o;
  o.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  // The lists are indexed by the value, or by the popularity step: quality 3 is "Good", release
  // type 2 is "Album" and popularity 76 gives step 3, "Below Famous".
  o.QualityNames = {QString(), "Poor", "Fair", "Good"};
  o.ReleaseTypeNames = {QString(), "Maxi", "Album"};
  o.ObscureNames = {"Not set", "Very Famous", "Famous", "Below Famous"};
  struct TCase
  {
    const char *Name;
    TVTGroupingType Type;
    const char *Caption;
    // Whether the field grouped by holds integers: only then does -1 mean "<No Data>"; in a text
    // field it is an ordinary caption.
    bool IntegerField;
    const char *Text;
    TCellImageRef Image;
    int TextX;
  };
  // The types treat missing values differently: rating -1 gives "<No Data>", but quality -1 gives
  // an empty text. A rating of 204 has only its picture. Dates count days, with 43831 as 1 January
  // 2020, and 0 means never played. The text starts at 20 where a picture stands before it.
  const TCase cases[] = {
      {"text", gtText, "Rock", false, "Rock", {}, 0},
      {"empty text", gtText, "", false, "<No Data>", {}, 0},
      {"-1 of a text field", gtText, "-1", false, "-1", {}, 0},
      {"-1 of an integer field", gtText, "-1", true, "<No Data>", {}, 0},
      {"rating", gtRating, "204", true, "", {TImageListKind::Rating, 8}, 0},
      {"rating -1", gtRating, "-1", true, "<No Data>", {}, 0},
      {"rating not a number", gtRating, "x", true, "<No Data>", {}, 0},
      {"quality", gtQuality, "3", true, "Good", {TImageListKind::Quality, 3}, 20},
      {"quality -1", gtQuality, "-1", true, "", {}, 0},
      {"release type", gtReleaseType, "2", true, "Album", {TImageListKind::ReleaseType, 2}, 20},
      {"popularity", gtPopularity, "76", true, "Below Famous", {TImageListKind::Popularity, 3}, 20},
      {"bitrate", gtBitrate, "320", true, "320 kBps", {}, 0},
      {"size", gtSize, "4", true, "4 Mb", {}, 0},
      {"CBR", gtEncodingType, "0", true, "Constant bitrate (CBR)", {}, 0},
      {"VBR", gtEncodingType, "1", true, "Variable bitrate (VBR)", {}, 0},
      {"added date", gtAddedDate, "43831", true, "01.01.2020", {}, 0},
      {"never played", gtLastPlayed, "0", true, "<No Data>", {}, 0},
      {"last played not a number", gtLastPlayed, "", true, "<No Data>", {}, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TGroupCaption g = TCellPainting::GroupCaption(c.Type, QString::fromLatin1(c.Caption), c.IntegerField, o);
    EXPECT_EQ(g.Text, QString::fromLatin1(c.Text));
    EXPECT_EQ(g.Image, c.Image);
    // Without a text its offset has no meaning, so "rating" and "quality -1" skip this check.
    if (!g.Text.isEmpty()) {
      EXPECT_EQ(g.TextX, c.TextX);
    }
  }
}

// The steps build on each other: one track and one look are changed along the way, so their order
// matters.
TEST(CellPaintingTest, RowColoursAndFonts)
{
  TTrackListLook look;
  look.Tagged = 0x0000FF;
  look.Untagged = 0x00FF00;
  look.EvenRows = 0x111111;
  look.OddRows = 0x222222;
  TKVXTrack t = PaintTrack();
  EXPECT_EQ(TTrackListDelegate::RowColour(look, t, 0), look.Untagged);
  t.Tags = 2;
  EXPECT_EQ(TTrackListDelegate::RowColour(look, t, 0), look.Tagged);
  t.Tags = 0;
  // A MixMaster number counts as tagged even when no tag bit is set.
  t.MixMasterID = 5;
  EXPECT_EQ(TTrackListDelegate::RowColour(look, t, 0), look.Tagged);
  // Alternating colours win over the tag colour: the track still counts as tagged here. Rows are
  // numbered from 0, so row 1 is the second on the screen and takes the even colour.
  look.AltRowColoring = true;
  EXPECT_EQ(TTrackListDelegate::RowColour(look, t, 1), look.EvenRows);
  EXPECT_EQ(TTrackListDelegate::RowColour(look, t, 2), look.OddRows);

  const QFont base;
  // A missing file is shown in italics only while PaintItalic is on, which the first checks take
  // as the default.
  EXPECT_FALSE(TTrackListDelegate::RowFont(look, base, tnkTrack, &t).italic());
  t.FileExists = false;
  EXPECT_TRUE(TTrackListDelegate::RowFont(look, base, tnkTrack, &t).italic());
  look.PaintItalic = false;
  EXPECT_FALSE(TTrackListDelegate::RowFont(look, base, tnkTrack, &t).italic());
  // A group line has no track, so RowFont must accept a null pointer for it.
  EXPECT_TRUE(TTrackListDelegate::RowFont(look, base, tnkGroup, nullptr).bold());
}

// Paints a real tree view into an image and reads single pixels back, taking the path from model
// roles through the track cache to the delegate.
TEST(CellPaintingTest, DelegatePaintsBackgroundsGroupLinesAndPictures)
{
  TResourceDataModule resources;
  // The instance points at a local object, so it is set before anything is painted and cleared at
  // the end of the test.
  TResourceDataModule::SetInstance(&resources);
  TTrackDictionary cache;
  auto tagged = std::make_shared<TKVXTrack>(PaintTrack());
  tagged->Tags = 2;
  auto plain = std::make_shared<TKVXTrack>(PaintTrack());
  // The rows below name their tracks by ID, so the second track needs one of its own.
  plain->ID = 2;
  plain->FileExists = false;
  cache.Replace(tagged);
  cache.Replace(plain);

  // Any model whose rows carry the node roles will do.
  QStandardItemModel model(0, 3);
  // Adds a row whose three cells all carry the kind and ID, because the delegate is called for
  // each cell with that cell's index. Only the first cell has a caption.
  const auto addRow = [&](TTrackNodeKind AKind, int AID, const QString &ACaption) {
    QList<QStandardItem *> items;
    for (int c = 0; c < 3; ++c) {
      auto *item = new QStandardItem(c == 0 ? ACaption : QString());
      item->setData(int(AKind), TTrackNodeModel::KindRole);
      item->setData(AID, TTrackNodeModel::IdRole);
      items << item;
    }
    model.appendRow(items);
  };
  addRow(tnkGroup, 0, QString());  // an empty caption: "<No Data>"
  addRow(tnkTrack, 1, QStringLiteral("tagged"));
  addRow(tnkTrack, 2, QStringLiteral("plain"));
  // No track in the cache has this ID. Nothing is checked on the row itself; painting must simply
  // get through it.
  addRow(tnkTrack, 99, QStringLiteral("not cached"));

  TTrackNodePaintSource source(cache);
  // One key for each model column, in order: the rating is column 1, where the stars are looked
  // for below.
  source.SetColumns({"cn_title", "cn_rating", "cn_tags"});
  TTrackListDelegate delegate(source);
  TTrackListLook look;
  // These colours hold red in the low byte, the reverse of Qt's QRgb: 0x0000FF is expected back as
  // QColor(255, 0, 0).
  look.Tagged = 0x0000FF;  // red
  look.Untagged = 0x00FF00;  // green
  look.GroupLine = 0xFF0000;  // blue
  look.Grouped = true;
  delegate.SetLook(look);

  QTreeView view;
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.setModel(&model);
  view.setItemDelegate(&delegate);
  // The columns take 120 + 90 + 120 = 330 pixels, so all three fit in the view's width.
  view.resize(400, 200);
  view.setColumnWidth(0, 120);
  view.setColumnWidth(1, 90);
  view.setColumnWidth(2, 120);
  view.show();
  // The image has the size of the viewport, so the rectangles from visualRect can be used directly
  // as pixel positions.
  QImage shot(view.viewport()->size(), QImage::Format_RGB32);
  view.viewport()->render(&shot);

  const QRect group = view.visualRect(model.index(0, 0));
  const QRect taggedRow = view.visualRect(model.index(1, 0));
  const QRect plainRow = view.visualRect(model.index(2, 0));
  ASSERT_TRUE(group.isValid() && taggedRow.isValid());
  // The group line is looked for near the bottom edge of its row. The track rows are read near the
  // right end of the first column, past their short captions, where only the background shows.
  EXPECT_EQ(QColor(shot.pixel(group.left() + 5, group.bottom() - 1)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(shot.pixel(taggedRow.right() - 2, taggedRow.center().y())), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(plainRow.right() - 2, plainRow.center().y())), QColor(0, 255, 0));
  // The stars of the rating column are drawn over the row colour.
  const QRect stars = view.visualRect(model.index(1, 1));
  bool drawn = false;
  // Scans the middle of the rating cell of the tagged row, whose background is red, and stops at
  // the first pixel of another colour. It proves that something is drawn, not which picture.
  for (int x = stars.left(); x < stars.right() && !drawn; ++x)
    drawn = QColor(shot.pixel(x, stars.center().y())) != QColor(255, 0, 0);
  EXPECT_TRUE(drawn);
  TResourceDataModule::SetInstance(nullptr);
}

} // namespace
} // namespace tavrin::test
