// Cell texts of the track lists: tables of rows (plain tracks, streams, subtracks, items without files, data
// files) against the columns, the number, size, time and date formats, and missing values shown empty.

#include "viewkit/columns/CellText.h"

#include "common/TestTranslation.h"
#include "core/global/Z9DataTypes.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// 2009-03-05 14:07:08 as a packed file date-time (seconds are kept in steps of two).
constexpr int32_t kCellFileAge = 0x3A6570E4;

// Formats and names are fixed here instead of coming from the session, so the expected texts do
// not depend on the locale or language of the machine. ShortDateFormat and LongTimeFormat are Qt
// patterns, while DatePattern is the short form that GetFileAgeString takes: the letters D, M and
// Y in order with their separators.
TCellTextOptions CellOptions()
{
  TCellTextOptions o;
  o.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  o.LongTimeFormat = QStringLiteral("HH:mm:ss");
  o.DatePattern = QStringLiteral("D.M.Y");
  // This list and QualityNames are indexed by the stored code: rtAlbum picks "Album" and quality 2
  // picks "Fair". Entry 0 is empty, so a code of 0 names nothing.
  o.ReleaseTypeNames = {QString(), "Single", "Album"};
  o.QualityNames = {QString(), "Poor", "Fair"};
  // The stored value is not a direct index into this list: CellTrack holds 51 and is expected to
  // show "Famous", the third entry.
  o.ObscureNames = {"Not set", "Very Famous", "Famous"};
  return o;
}

// The tests copy this track and alter a few fields, so a value changed here changes expected texts
// throughout the file. It has a sort-order artist but no sort-order title, which lets the sort
// tests check the fall back to the plain title.
TKVXTrack CellTrack()
{
  TKVXTrack t;
  t.ItemType = ditMPEG;
  t.FileFormat = aftMPEG;
  t.SetPath(u"/music/Artist/Album");
  t.SetFileName(u"03 - Song.mp3");
  t.SetArtist(u"The Artist");
  t.SetArtistSortOrder(u"Artist, The");
  t.SetTitle(u"Song");
  t.SetAlbum(u"Album");
  t.SetComment(u"Nice");
  t.SetLength(u"03:25");
  t.SetBPM(u"120");
  t.SetAudioFormat(u"MPEG 1 Layer III");
  t.CurrentTrack = 3;
  t.TotalTracks = 12;
  t.CurrentCD = 1;
  t.TotalCDs = 2;
  t.RecYear = 1999;
  t.Bitrate = 320;
  t.Frequency = 44100;
  t.EncodingType = 1;
  // Three and a half times 1048576 bytes, so the size cell reads "3.50 Mb" and a lost fraction
  // would be noticed.
  t.Size = 3 * 1048576 + 524288;
  t.iFileAge = kCellFileAge;
  t.Pics = 2;
  t.Playcounter = 7;
  t.ReleaseType = rtAlbum;
  t.Quality = tqFair;
  t.Obscure = 51;
  t.TrackGain = -6.5;
  t.IsCover = true;
  t.SetLastPlayed(TKVXDateTime::FromParts(2020, 1, 2, 3, 4, 5));
  t.SetiAddedDate(TKVXDateTime::FromParts(2019, 5, 6, 0, 0, 0));
  return t;
}

// Looks the column up by key text and takes the overload for database tracks. Channels are a
// separate argument because such a track brings none of its own; the default of -1 means unknown
// and leaves cn_channels empty.
QString Cell(const char *AKey, const TKVXTrack &ATrack, const TCellRowFlags &AFlags = {},
             const TCellTextOptions &AOptions = CellOptions(), int AChannels = -1)
{
  return TCellText::GetCellText(QString::fromLatin1(AKey), ATrack, AFlags, AOptions, AChannels);
}

struct TCellCase
{
  const char *Key;
  const char *Text;
};

// Uses the default options and no channel count. The check is an EXPECT inside a trace of the key,
// so one wrong column is reported by name and the remaining ones are still compared.
void ExpectCells(const TKVXTrack &ATrack, const TCellRowFlags &AFlags, std::initializer_list<TCellCase> ACases)
{
  for (const TCellCase &c : ACases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(Cell(c.Key, ATrack, AFlags), QString::fromUtf8(c.Text));
  }
}

// Default flags mean a database row that is neither a stream nor part of a mix. The last entries
// pin down that a key missing from the catalogue gives an empty cell and not an error.
TEST(CellTextTest, PlainTrack)
{
  ExpectCells(CellTrack(), {},
              {{"cn_filename", "03 - Song.mp3"},
               {"cn_path", "/music/Artist/Album"},
               {"cn_artist", "The Artist"},
               {"cn_title", "Song"},
               {"cn_track", "3/12"},
               {"cn_cd", "1/2"},
               {"cn_recyear", "1999"},
               {"cn_length", "03:25"},
               {"cn_bitrate", "320"},
               {"cn_frequency", "44100"},
               {"cn_enctype", "VBR"},
               {"cn_size", "3.50 Mb"},
               {"cn_filedate", "05.03.2009 14:07:08"},
               {"cn_numpics", "2 picture(s)."},
               {"cn_comment", "Nice"},
               {"cn_bpm", "120"},
               {"cn_format", "MPEG 1 Layer III"},
               {"cn_playcounter", "7"},
               {"cn_releasetype", "Album"},
               {"cn_quality", "Fair"},
               {"cn_obscure", "Famous"},
               {"cn_trackgain", "-6.5 dB"},
               {"cn_isCover", "Yes"},
               {"cn_haslyrics", "No"},
               {"cn_LastPlayed", "02.01.2020 03:04:05"},
               {"cn_addeddate", "06.05.2019"},  // midnight: no time
               {"cn_mixedcd", "No"},
               {"cn_rating", ""},
               {"cn_tags", ""},
               {"cn_nosuchcolumn", ""}});
}

TEST(CellTextTest, KeysIgnoreCase)
{
  const TKVXTrack t = CellTrack();
  EXPECT_EQ(Cell("cn_lastplayed", t), "02.01.2020 03:04:05");
  EXPECT_EQ(Cell("cn_Obscure", t), "Famous");
  EXPECT_EQ(Cell("cn_iscover", t), "Yes");
}

// Both 0 and 65535 as a total drop the part after the slash. As a current number they differ:
// 65535 empties the whole cell, while 0 is still shown when there is a total, giving "0/12". A
// negative number is raised to 0, so -2 of 4 reads "0/4". Leading zeros pad both halves to two
// digits.
TEST(CellTextTest, TrackNumbers)
{
  struct TCase
  {
    const char *Name;
    int Current, Total;
    const char *WithZeros, *Plain;
  } cases[] = {
      {"3 of 12", 3, 12, "03/12", "3/12"},
      {"12 of 12", 12, 12, "12/12", "12/12"},
      {"3 alone", 3, 0, "03", "3"},
      {"0 of 12", 0, 12, "00/12", "0/12"},
      {"5 of unknown", 5, 65535, "05", "5"},
      {"unknown number", 65535, 12, "", ""},
      {"nothing", 0, 0, "", ""},
      {"negative of 4", -2, 4, "00/04", "0/4"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TKVXTrack t = CellTrack();
    t.CurrentTrack = c.Current;
    t.TotalTracks = c.Total;
    TCellTextOptions zeros = CellOptions();
    zeros.ShowLeadingZeros = true;
    EXPECT_EQ(Cell("cn_track", t, {}, zeros), c.WithZeros);
    EXPECT_EQ(Cell("cn_track", t), c.Plain);
  }
}

// A stream has no file, so its address is shown whole in the path column, folder and name joined,
// and the name column stays empty. The track still holds a length, size and bitrate from
// CellTrack; "N/A" must win over those stored values.
TEST(CellTextTest, InternetStream)
{
  TKVXTrack t = CellTrack();
  t.ItemType = ditPlaylist;
  t.SetPath(u"http://radio.example.org/");
  t.SetFileName(u"live");
  ASSERT_TRUE(TCellText::IsInternetStream(t));
  TCellRowFlags stream;
  // The row flag is passed in by the caller next to the track, so the test sets it to agree with
  // what IsInternetStream has just reported.
  stream.InternetStream = true;
  ExpectCells(t, stream,
              {{"cn_filename", ""},
               {"cn_path", "http://radio.example.org/live"},
               {"cn_size", "N/A"},
               {"cn_length", "N/A"},
               {"cn_filedate", "N/A"},
               {"cn_bitrate", "N/A"},
               {"cn_enctype", "N/A"}});
  // A playlist entry that is a file keeps its name, path and size.
  t.SetPath(u"/music");
  // The file date remains "N/A" even without the stream flag and with iFileAge set, so that column
  // depends on the item being a playlist entry and not on its path.
  ExpectCells(t, {}, {{"cn_filename", "live"}, {"cn_path", "/music"}, {"cn_size", "3.50 Mb"}, {"cn_filedate", "N/A"}});
}

// The scheme must be http or https with both slashes, in any letter case, and must be the first
// thing in the path. A folder whose name merely contains an address is therefore still a file
// path.
TEST(CellTextTest, StreamIsAnAddressAtTheStartOfThePath)
{
  const struct
  {
    const char *Path;
    bool Stream;
  } cases[] = {
      {"http://host/a", true},      {"https://host/a", true},         {"HTTP://host/a", true},
      {"/music/http://a", false},   {"/music/x https://a", false},    {"http:/host", false},
      {"", false},                  {"ftp://host/a", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(TCellText::IsInternetStream(QByteArrayView(c.Path)), c.Stream);
  }
}

TEST(CellTextTest, SubtrackRow)
{
  TKVXTrack t = CellTrack();
  // Set to show that a subtrack's comment stays plain "Nice"; the same track without the mix flag
  // gets the " (...)" suffix in TwoComments.
  t.HasMultipleComments = true;
  TCellRowFlags mix;
  // This flag alone turns cn_mixedcd to "Yes" and hides the technical values, since the track's
  // own fields are the same as in PlainTrack.
  mix.PartOfMix = true;
  ExpectCells(t, mix,
              {{"cn_size", "N/A"},
               {"cn_numpics", "N/A"},
               {"cn_bitrate", ""},
               {"cn_frequency", ""},
               {"cn_enctype", ""},
               {"cn_addeddate", ""},
               {"cn_mixedcd", "Yes"},
               {"cn_comment", "Nice"},
               {"cn_title", "Song"}});
}

TEST(CellTextTest, TwoComments)
{
  TKVXTrack t = CellTrack();
  t.HasMultipleComments = true;
  EXPECT_EQ(Cell("cn_comment", t), "Nice (...)");
}

// The item kind decides which columns apply, even though each copy still carries the stored values
// of CellTrack. "N/A" marks a column that has no meaning for the kind, whereas a data file leaves
// its audio columns empty.
TEST(CellTextTest, ItemsWithoutFilesAndDataFiles)
{
  TKVXTrack custom = CellTrack();
  custom.ItemType = ditCustomMedia;
  ExpectCells(custom, {},
              {{"cn_filename", "N/A"}, {"cn_path", "N/A"}, {"cn_size", "N/A"}, {"cn_filedate", "N/A"},
               {"cn_bitrate", "N/A"}, {"cn_numpics", "N/A"}});
  TKVXTrack unknownKind = CellTrack();
  // A kind built by a cast checks the fallback: it is treated like an item without a file and does
  // not show the stored name.
  unknownKind.ItemType = TDatabaseItemTypes(13);
  EXPECT_EQ(Cell("cn_filename", unknownKind), "N/A");
  TKVXTrack cd = CellTrack();
  cd.ItemType = ditCDAudio;
  // An audio CD track keeps its name, unlike custom media, but has no size, bitrate or pictures to
  // show.
  ExpectCells(cd, {}, {{"cn_filename", "03 - Song.mp3"}, {"cn_size", "N/A"}, {"cn_bitrate", "N/A"}, {"cn_numpics", "N/A"}});
  TKVXTrack wma = CellTrack();
  wma.ItemType = ditWMAASF;
  EXPECT_EQ(Cell("cn_numpics", wma), "2 picture(s).");
  TKVXTrack data = CellTrack();
  data.DataFile = true;
  ExpectCells(data, {}, {{"cn_bitrate", ""}, {"cn_frequency", ""}, {"cn_enctype", ""}, {"cn_isCover", ""}});
  // Channels are given as 2 here, so the empty cell comes from the data file flag and not from a
  // missing value.
  EXPECT_EQ(Cell("cn_channels", data, {}, CellOptions(), 2), "");
}

TEST(CellTextTest, MissingValuesAreEmptyNeverZero)
{
  TKVXTrack t;
  t.ItemType = ditMPEG;
  // BPM is kept as text, so a stored "0" has to be recognised as missing; otherwise the cell would
  // show a zero.
  t.SetBPM(u"0");
  // Days are counted from 30 December 1899, which makes 1 January 1900 day 2. The later date in
  // this test, 22 June 1905, is day 2000 exactly and so checks the edge of the limit.
  t.SetLastPlayed(TKVXDateTime::FromParts(1900, 1, 1, 12, 0, 0));  // before day 2000
  for (const char *key :
       {"cn_recyear", "cn_relyear", "cn_orgyear", "cn_bpm", "cn_numpics", "cn_filedate", "cn_LastPlayed",
        "cn_Played", "cn_quality", "cn_obscure", "cn_releasetype", "cn_track", "cn_cd", "cn_artist", "cn_genre",
        "cn_addeddate", "puid", "cn_custom3"}) {
    SCOPED_TRACE(key);
    // QString() compares equal to an empty text whether or not that text is null, so this does not
    // tell the two apart.
    EXPECT_EQ(Cell(key, t), QString());
  }
  // Day 2000 itself is shown.
  t.SetLastPlayed(TKVXDateTime::FromParts(1905, 6, 22, 10, 0, 0));
  EXPECT_EQ(Cell("cn_LastPlayed", t), "22.06.1905 10:00:00");
}

// The same number means different things by format: 1 is "Joint Stereo" for MPEG but "Mono" for
// WMA, and 2 is "Stereo" for OGG but "Joint Stereo" for MPEGPlus. A value with no name, such as 6
// for OGG, gives an empty cell.
TEST(CellTextTest, Channels)
{
  const struct
  {
    TQWJAudioFileFileTypes Format;
    int Value;
    const char *Text;
  } cases[] = {
      {aftMPEG, 3, "Mono"},       {aftMPEG, 1, "Joint Stereo"}, {aftOGG, 2, "Stereo"},
      {aftMPEGPlus, 2, "Joint Stereo"}, {aftWMA, 1, "Mono"},    {aftOGG, 6, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.Format) + "/" + std::to_string(c.Value));
    TInfoStruct row;
    // Assigns only the TKVXTrack part of the row and leaves its other fields as constructed. The
    // file format has to be set afterwards, because this copy would overwrite it with aftMPEG.
    static_cast<TKVXTrack &>(row) = CellTrack();
    row.FileFormat = c.Format;
    row.Channels = uint8_t(c.Value);
    EXPECT_EQ(TCellText::GetCellText(ColumnByKey(u"cn_channels"), row, {}, CellOptions()), c.Text);
  }
  // The database lists know no channels.
  EXPECT_EQ(Cell("cn_channels", CellTrack()), "");
}

TEST(CellTextTest, ContainerRows)
{
  TInfoStruct row;
  static_cast<TKVXTrack &>(row) = CellTrack();
  // Container rows bring the added date as ready text. With DBEView off it is shown as it stands,
  // not as "06.05.2019" from the date that CellTrack also sets.
  row.AddedDate = QStringLiteral("2019-05-06");
  row.IsMix = true;  // the device list's synchronised flag
  TCellRowFlags device;
  device.DBEView = false;
  EXPECT_EQ(TCellText::GetCellText(ColumnByKey(u"cn_addeddate"), row, device, CellOptions()), "2019-05-06");
  EXPECT_EQ(TCellText::GetCellText(ColumnByKey(u"cn_mixedcd"), row, device, CellOptions()), "Yes");
  EXPECT_EQ(TCellText::GetCellText(ColumnByKey(u"cn_synchronized"), row, device, CellOptions()), "Yes");
  TCellTextOptions syncing = CellOptions();
  syncing.SyncRunning = true;
  // While a synchronisation runs, the placeholder replaces the row's own "Yes".
  EXPECT_EQ(TCellText::GetCellText(ColumnByKey(u"cn_synchronized"), row, device, syncing), "<working>");
}

// Both options are needed before the sort-order text appears in a cell: UseSortOrder on its own
// leaves the shown artist unchanged.
TEST(CellTextTest, SortOrderTexts)
{
  TKVXTrack t = CellTrack();
  TCellTextOptions shown = CellOptions();
  shown.UseSortOrder = true;
  EXPECT_EQ(Cell("cn_artist", t, {}, shown), "The Artist");  // used for sorting only
  shown.DisplaySortValue = true;
  EXPECT_EQ(Cell("cn_artist", t, {}, shown), "Artist, The");
  EXPECT_EQ(Cell("cn_title", t, {}, shown), "Song");  // no sort-order title: its own
  EXPECT_EQ(Cell("cn_artistsortorder", t, {}, shown), "");
}

// 3725 seconds are 1 hour, 2 minutes and 5 seconds; without the hour field the minutes run on to
// 62. Negative times become zero. A size of 0 is still written as "0.00 Mb", while a file age of
// -1 gives an empty text.
TEST(CellTextTest, Formats)
{
  EXPECT_EQ(TCellText::FormatTime(3725, true), "01:02:05");
  EXPECT_EQ(TCellText::FormatTime(3725, false), "62:05");
  EXPECT_EQ(TCellText::FormatTime(-5, false), "00:00");
  EXPECT_EQ(TCellText::FormatTime(-5, true), "00:00:00");
  EXPECT_EQ(TCellText::FixSize(1048576), "1.00 Mb");
  EXPECT_EQ(TCellText::FixSize(1048576, QLatin1Char(',')), "1,00 Mb");
  // The cast comes before the shift so that it is done in 64 bits. 5 times 4096 units of 1048576
  // bytes gives 20480.
  EXPECT_EQ(TCellText::FixSize(int64_t(5) << 32), "20480.00 Mb");  // no group separators, past 4 GiB
  EXPECT_EQ(TCellText::FixSize(0), "0.00 Mb");
  EXPECT_EQ(TCellText::GetFileAgeString(kCellFileAge, "D.M.Y"), "05.03.2009 14:07:08");
  EXPECT_EQ(TCellText::GetFileAgeString(kCellFileAge, "Y-M-D"), "2009-03-05 14:07:08");
  EXPECT_EQ(TCellText::GetFileAgeString(kCellFileAge, "M/D/Y"), "03/05/2009 14:07:08");
  EXPECT_EQ(TCellText::GetFileAgeString(-1, "D.M.Y"), "");
  EXPECT_EQ(TCellTextOptions::DatePatternOf("dd.MM.yyyy"), "D.M.Y");
  EXPECT_EQ(TCellTextOptions::DatePatternOf("yyyy-MM-dd"), "Y-M-D");
  EXPECT_EQ(TCellTextOptions::DatePatternOf("M/d/yy"), "M/D/Y");
  // Repeated letters shrink to one and the separators are kept, here spaces. A format without
  // usable parts falls back to "D.M.Y", as the next check shows.
  EXPECT_EQ(TCellTextOptions::DatePatternOf("d MMM yyyy"), "D M Y");
  EXPECT_EQ(TCellTextOptions::DatePatternOf("garbage"), "D.M.Y");
}

TEST(CellTextTest, OptionsFromTheSessionNameTheCodes)
{
  TestTranslation();
  const TCellTextOptions o = TCellTextOptions::FromSession();
  EXPECT_EQ(o.ReleaseTypeNames.size(), 15);
  EXPECT_EQ(o.QualityNames.size(), 6);
  EXPECT_EQ(o.ObscureNames.size(), 11);
  EXPECT_FALSE(o.LongTimeFormat.contains(QLatin1Char('t')));
  // Three letters and two separators, as in "D.M.Y". The order itself depends on the session's
  // locale, so just the length is checked.
  EXPECT_EQ(o.DatePattern.size(), 5);
  TKVXTrack t = CellTrack();
  EXPECT_EQ(Cell("cn_releasetype", t, {}, o), o.ReleaseTypeNames[rtAlbum]);
  // Without this check the comparison above would also pass if the name and the cell were both
  // empty.
  EXPECT_FALSE(Cell("cn_releasetype", t, {}, o).isEmpty());
}

TEST(CellTextTest, SortTextsAndRawValues)
{
  const TKVXTrack t = CellTrack();
  const auto sortText = [&](const char *AKey, bool AUseSortOrder) {
    return TCellText::SortText(ColumnByKey(QString::fromLatin1(AKey)), t, AUseSortOrder);
  };
  EXPECT_EQ(sortText("cn_artist", false), "The Artist");
  EXPECT_EQ(sortText("cn_artist", true), "Artist, The");
  EXPECT_EQ(sortText("cn_title", true), "Song");  // no sort-order title
  EXPECT_EQ(sortText("cn_format", true), "MPEG 1 Layer III");
  // The empty text is the sign that the column has to be ordered through SortNumber; as text, "12"
  // would come before "3".
  EXPECT_EQ(sortText("cn_track", true), "");  // sorted by number
  const auto raw = [&](const char *AKey) { return TCellText::RawSortValue(ColumnByKey(QString::fromLatin1(AKey)), t, true); };
  EXPECT_EQ(raw("cn_artist"), "The Artist");  // the plain field, sort order or not
  EXPECT_EQ(raw("cn_path"), "/music/Artist/Album");
  // The raw value is the stored code, not the name "Fair" that the cell shows.
  EXPECT_EQ(raw("cn_quality"), "2");
  EXPECT_EQ(raw("cn_recyear"), "1999");
  // Raw track numbers are padded, unlike the "3/12" of the default cell text.
  EXPECT_EQ(raw("cn_track"), "03/12");
  EXPECT_EQ(raw("cn_bitrate"), "");
  EXPECT_EQ(raw("cn_Grouping"), "");
}

TEST(CellTextTest, SortNumbers)
{
  TKVXTrack mpeg = CellTrack();
  mpeg.Tags = 3;
  TKVXTrack musepack = CellTrack();
  musepack.ItemType = ditMPEGPlus;
  musepack.Tags = 1;
  TKVXTrack cd = CellTrack();
  cd.ItemType = ditCDAudio;
  cd.Tags = 3;
  EXPECT_EQ(TCellText::SortNumber(TNumberField::TagKey, mpeg), 3);
  // The tag key depends on the item kind as well as on Tags: Musepack adds 100 to its value of 1,
  // which keeps it apart from MPEG's plain 3. A CD track gives 0 although its Tags is 3.
  EXPECT_EQ(TCellText::SortNumber(TNumberField::TagKey, musepack), 101);
  EXPECT_EQ(TCellText::SortNumber(TNumberField::TagKey, cd), 0);
  TKVXTrack never = CellTrack();
  never.SetLastPlayed(TKVXDateTime());
  // A default date must order below a real one, so tracks that were never played come first in an
  // ascending sort.
  EXPECT_LT(TCellText::SortNumber(TNumberField::LastPlayed, never),
            TCellText::SortNumber(TNumberField::LastPlayed, CellTrack()));
  // The low 32 bits of this size are zero, so a cut to 32 bits would give 0 and fail. The value is
  // far below 2 to the power 53, so the double holds it exactly and equality is a fair test.
  EXPECT_EQ(TCellText::SortNumber(TNumberField::Size, [] {
              TKVXTrack big;
              big.Size = int64_t(5) << 32;
              return big;
            }()),
            double(int64_t(5) << 32));
}

} // namespace
} // namespace tavrin::test
