// The grid filled from information plug-in answers written by hand in both generations: an album of 12 tracks on
// two CDs over 10 files fills the rows of the chosen CD and leaves the others, without files the rows follow the
// CD's tracks, the overwrite setting keeps the user's cells, several albums give one per row, and an answer that
// cannot be read is told and changes nothing.
#include "viewkit/grid/DataEnterFrame.h"

#include "DataEnterTestColumns.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/xml/PluginXMLParser.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace Qt::StringLiterals;

namespace {

// Disc 1 holds tracks 1..7, disc 2 tracks 1..5: twelve in all.
struct LookupTrack
{
  // Disc and Number both count from 1, and Number starts again on each disc, so only the pair
  // identifies a track.
  int Disc, Number;
  QString Title;
};
// Both answer builders draw on this one list, so the two generations describe the same album and
// one set of expectations serves both. The titles name their disc, which lets a row taken from the
// wrong CD show up as "First" where "Second" is expected.
std::vector<LookupTrack> LookupTwoDiscTracks()
{
  std::vector<LookupTrack> tracks;
  for (int n = 1; n <= 7; ++n)
    tracks.push_back({1, n, u"First %1"_s.arg(n)});
  for (int n = 1; n <= 5; ++n)
    tracks.push_back({2, n, u"Second %1"_s.arg(n)});
  return tracks;
}

// Builds the form in which values are name/content pairs and the track number is an attribute of
// the track. Durations are 100 plus the track number, so track 1 has 101 on either disc and only
// title and disc tell the two apart.
QString LookupFirstGenerationAnswer()
{
  QString tracks;
  // The chained arg() calls each fill the lowest marker still present, so their order must match
  // %1 to %4. A title that itself contained a marker such as %3 would be altered by the later
  // calls.
  for (const LookupTrack &t : LookupTwoDiscTracks())
    tracks += u"<track number=\"%1\"><f name=\"title\" content=\"%2\"/><f name=\"artist\" content=\"Duo &amp; Co\"/>"
              "<f name=\"disc\" content=\"%3\"/><f name=\"duration\" content=\"%4\"/></track>"_s.arg(t.Number)
                  .arg(t.Title)
                  .arg(t.Disc)
                  .arg(100 + t.Number);
  // The answer carries a CD count but no track count; the total of 12 that the tests expect can
  // only come from counting the tracks of both discs.
  return u"<xmldata><artist name=\"Duo\"><albums><album name=\"Both Sides\"><albuminfo>"
         "<f name=\"total-cds\" content=\"2\"/><f name=\"release-year\" content=\"1999\"/>"
         "<f name=\"label\" content=\"Label\"/></albuminfo><tracks>%1</tracks></album></albums></artist></xmldata>"_s
             .arg(tracks);
}

// The same album with an element for each value, and with the version and result stated up front.
// Some names differ from the first generation, such as publisher for label and current-cd for
// disc, yet both must end in the same grid columns.
QString LookupSecondGenerationAnswer()
{
  QString tracks;
  for (const LookupTrack &t : LookupTwoDiscTracks())
    tracks += u"<track><current-track>%1</current-track><title>%2</title><artist>Duo &amp; Co</artist>"
              "<current-cd>%3</current-cd><duration>%4</duration></track>"_s.arg(t.Number)
                  .arg(t.Title)
                  .arg(t.Disc)
                  .arg(100 + t.Number);
  return u"<album><framework-version>2</framework-version><result>found</result><title>Both Sides</title>"
         "<release-year>1999</release-year><publisher>Label</publisher><total-cds>2</total-cds>"
         "<tracks>%1</tracks></album>"_s.arg(tracks);
}

class DataEnterLookupTest : public ::testing::Test
{
protected:
  // Also called by hand inside test loops, so it has to bring a used fixture back to the starting
  // state: it empties the told messages and the file list and replaces the rows.
  void SetUp() override
  {
    FOverwrite = Glo()->Reg()->PREFS_PluginsOverwriteMode();
    Glo()->Reg()->SetPREFS_PluginsOverwriteMode(true);
    // The expectations compare text letter by letter, so the capitalizer must not touch the filled
    // values.
    FFrame.Action(u"UseCapitalizerAction"_s)->setChecked(false);
    FFrame.SetWorkingMode(wmAudioFiles);
    // The order matters to the rows built below, which address their cells by slot: 0 is the
    // title, 1 the artist and 3 the current CD.
    FFrame.Model().SetColumns({test::DataEnterTestColumn("cn_title"), test::DataEnterTestColumn("cn_artist"),
                               test::DataEnterTestColumn("cn_currenttrack"), test::DataEnterTestColumn("cn_currentcd"),
                               test::DataEnterTestColumn("cn_totalcds"), test::DataEnterTestColumn("cn_totaltracks"),
                               test::DataEnterTestColumn("cn_length"), test::DataEnterTestColumn("cn_relyear"),
                               test::DataEnterTestColumn("cn_publisher"),
                               test::DataEnterTestColumn("cn_album", false)});
    FTold.clear();
    FFiles.ClearList();
    std::vector<TEditNode> rows(10);
    for (int r = 0; r < 10; ++r) {
      FFiles.AddFileEx(QString(), u"/music/file%1.mp3"_s.arg(r), QString(), 0, false, true, false);
      // The three kinds of starting cell serve different checks: a title of the user's that
      // overwriting may replace, an empty artist that is filled even without overwriting, and -1
      // as the CD number not yet set.
      rows[size_t(r)].Data[0] = u"Mine %1"_s.arg(r);
      rows[size_t(r)].Data[1] = QString();
      rows[size_t(r)].Data[3] = -1;
      // Ties each row to the file of the same index in FFiles.
      rows[size_t(r)].Data[kSlotFileIndex] = r;
    }
    FFrame.Model().SetRows(std::move(rows));
    // Has to come after SetRows, since the tests expect untouched cells to count as unchanged
    // against these values.
    FFrame.StoreOriginalData();
    // Collects the message texts in place of an interactive answer, so a test can check whether
    // the user was told something and how often.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FTold << ARequest.Text;
      return TMessageAnswer{};
    });
  }
  void TearDown() override
  {
    // The interceptor holds this fixture's pointer and is installed outside it, so it must be
    // removed before the fixture is destroyed.
    SetMessageInterceptor({});
    Glo()->Reg()->SetPREFS_PluginsOverwriteMode(FOverwrite);
  }
  QString Cell(const char *AKey, int ARow) const { return FFrame.Model().GetContent(QString::fromLatin1(AKey), ARow); }
  int Number(const char *AKey, int ARow) const { return FFrame.Model().GetContentInt(QString::fromLatin1(AKey), ARow); }

  TDataEnterFrame FFrame;
  TToolFileList FFiles;
  QStringList FTold;
  bool FOverwrite = true;
};

// Pairs a name for the trace output with a builder, which makes a fresh answer at each call.
struct LookupGeneration
{
  const char *Name;
  QString (*Answer)();
};
const LookupGeneration kLookupGenerations[] = {{"first generation", LookupFirstGenerationAnswer},
                                               {"second generation", LookupSecondGenerationAnswer}};

TEST_F(DataEnterLookupTest, TwelveTracksOnTwoCDsOverTenFilesFillTheChosenCDsRows)
{
  for (const LookupGeneration &generation : kLookupGenerations) {
    SCOPED_TRACE(generation.Name);
    // Without a fresh start the second generation would meet cells already filled by the first and
    // could pass without filling anything.
    SetUp();
    std::vector<std::pair<int, int>> asked;
    FFrame.SetSelectCD([&asked](int ACount, int ACurrent) {
      asked.emplace_back(ACount, ACurrent);
      return 2;
    });
    // False is the result of a normal fill. The -1 means no CD is stored, which is why the
    // callback gets asked.
    EXPECT_FALSE(FFrame.PopulateFromXML(generation.Answer(), &FFiles, nullptr, -1));
    EXPECT_TRUE(FTold.isEmpty()) << FTold.join(u'\n').toStdString();
    ASSERT_EQ(asked.size(), 1u);
    // Asked once, with the number of CDs and the stored CD as it was passed in.
    EXPECT_EQ(asked[0], std::make_pair(2, -1));
    EXPECT_EQ(FFrame.WorkingCDIndex(), 2);
    // Fewer files than tracks: the rows stay one per file.
    ASSERT_EQ(FFrame.Model().rowCount(), 10);
    for (int r = 0; r < 10; ++r) {
      SCOPED_TRACE(r);
      // ChangedBy and CellChanged go by column index, while the cell helpers go by key.
      const int title = FFrame.Model().ColumnIndexByKey(u"cn_title");
      if (r < 5) {
        EXPECT_EQ(Cell("cn_title", r), u"Second %1"_s.arg(r + 1));
        EXPECT_EQ(Cell("cn_artist", r), u"Duo & Co"_s);
        EXPECT_EQ(Number("cn_currenttrack", r), r + 1);
        EXPECT_EQ(Number("cn_currentcd", r), 2);
        EXPECT_EQ(Number("cn_totalcds", r), 2);
        EXPECT_EQ(Number("cn_totaltracks", r), 12);
        // Row 0 holds track 1 of disc 2 with 100 + 1 = 101, and row 4 holds track 5 with 105.
        EXPECT_EQ(Number("cn_length", r), 101 + r);
        EXPECT_EQ(Number("cn_relyear", r), 1999);
        EXPECT_EQ(Cell("cn_publisher", r), u"Label"_s);
        EXPECT_EQ(Cell("cn_album", r), u"Both Sides"_s);
        EXPECT_EQ(FFrame.Model().Rows()[size_t(r)].ChangedBy[size_t(title)], cbcDownload);
      } else {
        // The second CD has five tracks: the rows after them keep what they had.
        EXPECT_EQ(Cell("cn_title", r), u"Mine %1"_s.arg(r));
        EXPECT_EQ(Number("cn_currentcd", r), -1);
        EXPECT_FALSE(FFrame.Model().CellChanged(r, title));
      }
    }
    // One undo takes the whole answer back.
    ASSERT_TRUE(FFrame.Model().RestoreUndoData());
    EXPECT_EQ(Cell("cn_title", 0), u"Mine 0"_s);
    EXPECT_EQ(Cell("cn_publisher", 0), QString());
  }
}

TEST_F(DataEnterLookupTest, WithoutFilesTheRowsFollowTheStoredCD)
{
  struct Case
  {
    int StoredCD;
    int Rows;
    QString LastTitle;
  };
  const Case cases[] = {{1, 7, u"First 7"_s}, {2, 5, u"Second 5"_s}};
  for (const LookupGeneration &generation : kLookupGenerations)
    for (const Case &c : cases) {
      SCOPED_TRACE(generation.Name);
      SCOPED_TRACE(c.StoredCD);
      SetUp();
      // With a CD passed in, the question must not come up at all; the return value only satisfies
      // the signature.
      FFrame.SetSelectCD([](int, int) -> int {
        ADD_FAILURE() << "a stored CD is not asked for";
        return 1;
      });
      // With no file list the ten starting rows give way to the tracks of the CD: 7 for disc 1, 5
      // for disc 2.
      FFrame.PopulateFromXML(generation.Answer(), nullptr, nullptr, c.StoredCD);
      ASSERT_EQ(FFrame.Model().rowCount(), c.Rows);
      EXPECT_EQ(Cell("cn_title", c.Rows - 1), c.LastTitle);
      EXPECT_EQ(Number("cn_currentcd", c.Rows - 1), c.StoredCD);
    }
}

TEST_F(DataEnterLookupTest, WithoutOverwriteOnlyEmptyCellsAreFilled)
{
  // Must follow SetUp, which switches overwriting on.
  Glo()->Reg()->SetPREFS_PluginsOverwriteMode(false);
  FFrame.PopulateFromXML(LookupSecondGenerationAnswer(), &FFiles, nullptr, 1);
  EXPECT_EQ(Cell("cn_title", 0), u"Mine 0"_s);
  EXPECT_EQ(Cell("cn_artist", 0), u"Duo & Co"_s);
  // Forced overwrite replaces the user's cells whatever the setting.
  FFrame.SetForcedOverwriteMode(true);
  FFrame.PopulateFromXML(LookupSecondGenerationAnswer(), &FFiles, nullptr, 1);
  FFrame.SetForcedOverwriteMode(false);
  EXPECT_EQ(Cell("cn_title", 0), u"First 1"_s);
}

TEST_F(DataEnterLookupTest, SeveralAlbumsGiveOneAlbumPerRow)
{
  const QString answer = u"<xmldata><artist name='V'><albums>"
                         "<album name='One'><tracks><t><f name='title' content='A1'/></t><t><f name='title' "
                         "content='A2'/></t></tracks></album>"
                         "<album name='Two'><albuminfo><f name='label' content='L2'/></albuminfo><tracks><t><f "
                         "name='title' content='B1'/></t></tracks></album>"
                         "<album name='Three'/></albums></artist></xmldata>"_s;
  // Ten files are given, yet the grid shrinks to three rows, one per album, unlike the single
  // album that keeps a row per file. Album One has two tracks and only its first, A1, reaches the
  // grid.
  EXPECT_FALSE(FFrame.PopulateFromXML(answer, &FFiles, nullptr, -1));
  ASSERT_EQ(FFrame.Model().rowCount(), 3);
  EXPECT_EQ(Cell("cn_title", 0), u"A1"_s);
  EXPECT_EQ(Cell("cn_album", 1), u"Two"_s);
  EXPECT_EQ(Cell("cn_publisher", 1), u"L2"_s);
  // An album without tracks leaves its row.
  EXPECT_EQ(Cell("cn_title", 2), u"Mine 2"_s);
}

TEST_F(DataEnterLookupTest, AnAnswerThatCannotBeUsedChangesNothing)
{
  struct Case
  {
    const char *Name;
    QString Answer;
    // Told and Result vary apart: an unreadable or error answer gives a message and false, while a
    // readable answer with nothing to use gives no message and true. As a normal fill also returns
    // false, the result alone does not tell a fill from a failure.
    bool Told;
    bool Result;
  };
  const Case cases[] = {
      {"cut off", LookupSecondGenerationAnswer().left(200), true, false},
      {"not XML", u"Service Unavailable"_s, true, false},
      {"error answer", u"<error>error</error>"_s, true, false},
      {"nothing found", u"<album><framework-version>2</framework-version><r>no data found</r></album>"_s, false, true},
      {"foreign XML", u"<html><body>moved</body></html>"_s, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    EXPECT_EQ(FFrame.PopulateFromXML(c.Answer, &FFiles, nullptr, -1), c.Result);
    EXPECT_EQ(FTold.size(), c.Told ? 1 : 0);
    ASSERT_EQ(FFrame.Model().rowCount(), 10);
    for (int r = 0; r < 10; ++r)
      EXPECT_EQ(Cell("cn_title", r), u"Mine %1"_s.arg(r));
    EXPECT_FALSE(FFrame.Model().CellChanged(0, 0));
  }
}

TEST_F(DataEnterLookupTest, AModelTheHostBuiltFillsTheRowsAndStaysTheHosts)
{
  TPluginXMLParser model;
  TAlbumItem &album = model.AddAlbum();
  album.Title = u"Built"_s;
  for (int n = 1; n <= 3; ++n)
    album.AddTrack().Title = u"T%1"_s.arg(n);
  // The model takes the place of the XML text, which stays empty. It lives on this test's stack,
  // so the frame must neither delete it nor empty it; the track count is checked afterwards for
  // that reason.
  FFrame.PopulateFromXML(QString(), nullptr, &model, -1);
  ASSERT_EQ(FFrame.Model().rowCount(), 3);
  EXPECT_EQ(Cell("cn_title", 2), u"T3"_s);
  EXPECT_EQ(model.GetAlbum(0)->TrackCount(), 3);
}

TEST_F(DataEnterLookupTest, ExportedRowsFillAnotherGridAlike)
{
  TDataEnterModel &m = FFrame.Model();
  for (int r = 0; r < 3; ++r) {
    m.SetTextCell(u"cn_artist", u"Artist %1"_s.arg(r), false, false, r);
    m.SetIntCell(u"cn_currenttrack", r + 1, false, r);
    m.SetIntCell(u"cn_currentcd", 1, false, r);
    m.SetIntCell(u"cn_length", 200 + r, false, r);
  }
  // Publisher, album and year are set in row 0 only, because the export takes album values from
  // the first row.
  m.SetTextCell(u"cn_publisher", u"Pub"_s, false, false, 0);
  m.SetTextCell(u"cn_album", u"Hidden Album"_s, false, false, 0);
  m.SetIntCell(u"cn_relyear", 2004, false, 0);
  // Drops the rows that got no track values, leaving rows 0 to 2 to export.
  m.RemoveTracks({3, 4, 5, 6, 7, 8, 9});

  TPluginXMLParser exported;
  FFrame.ExportAsXML(exported);
  ASSERT_EQ(exported.AlbumCount(), 1);
  const TAlbumItem &album = *exported.GetAlbum(0);
  EXPECT_EQ(album.Title, u"Hidden Album"_s);
  EXPECT_EQ(album.Publisher, u"Pub"_s);
  EXPECT_EQ(album.ReleaseYear, 2004);
  ASSERT_EQ(album.TrackCount(), 3);
  // Without a column the BPM is "-1"; without a row its number is -1.
  EXPECT_EQ(album.GetTrackItem(2)->BPM, u"-1"_s);
  EXPECT_EQ(album.GetTrackItem(2)->RecordingYear, -1);

  TDataEnterFrame other;
  // This frame has not been through SetUp, so the capitalizer and the columns must be set here;
  // sharing the columns lets the same keys be read from both grids.
  other.Action(u"UseCapitalizerAction"_s)->setChecked(false);
  other.Model().SetColumns(m.Columns());
  EXPECT_FALSE(other.PopulateFromXML(QString(), nullptr, &exported, -1));
  ASSERT_EQ(other.Model().rowCount(), 3);
  // Track values row by row; album values are the first row's, in every row.
  struct Key
  {
    const char *Name;
    bool Album;
  };
  const Key keys[] = {{"cn_title", false},  {"cn_artist", false},   {"cn_currenttrack", false}, {"cn_currentcd", false},
                      {"cn_length", false}, {"cn_publisher", true}, {"cn_relyear", true},       {"cn_album", true}};
  for (int r = 0; r < 3; ++r)
    for (const Key &key : keys) {
      SCOPED_TRACE(key.Name);
      const QString name = QString::fromLatin1(key.Name);
      // For example, the publisher in row 2 of the new grid is compared with "Pub" from row 0 of
      // the source, but its artist with "Artist 2" from row 2.
      const int source = key.Album ? 0 : r;
      EXPECT_EQ(other.Model().GetContent(name, r), m.GetContent(name, source));
      EXPECT_EQ(other.Model().GetContentInt(name, r), m.GetContentInt(name, source));
    }
}

} // namespace
