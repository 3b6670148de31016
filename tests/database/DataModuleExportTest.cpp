// The texts the main data module makes from rows, on both engines: a track's FileData document and the artist
// fragments, read back by xmllint (markup characters, "]]>", accents and emoji come back as they went in),
// playlist export entries and the status-bar totals.

#include "DataModuleFixture.h"

#include "foundation/AudioFileTypes.h"
#include "core/XmlTestSupport.h"
#include "query/QueryTestLibrary.h"

namespace tavrin::test {
namespace {


// Stands in for a playlist and keeps each entry as one text, "file|name|length", so that a whole
// export can be compared in a single check.
struct TRecordingPlaylist : IPlaylistExportTarget
{
  QStringList Entries;
  // Counted apart from Entries, since an empty list alone does not show whether it was cleared, or
  // how often.
  int Clears = 0;
  void ClearInternalList() override
  {
    ++Clears;
    Entries.clear();
  }
  void AddListItem(const QString &AFilename, const QString &AName, int ALength) override
  {
    Entries << QStringLiteral("%1|%2|%3").arg(AFilename, AName).arg(ALength);
  }
};

class DataModuleExportTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // The documents are checked by reading them with xmllint, so without the program there is
    // nothing to compare.
    if (!HaveProgram(QStringLiteral("xmllint")))
      GTEST_SKIP() << "xmllint is missing";
    TestTranslation();
  }
  // The fixed values come back in the expected document. The file size of 5000000000 does not fit
  // in 32 bits, so it also shows that the size is not cut short on the way.
  int AddTrackRow(const QString &APath, const QString &AName, int AItemType = 0, qint64 ALength = 0)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, ItemType, vbr_cbr, filesize, "
                                 "bitrate, songlength, frequency) VALUES (?, ?, ?, ?, 1, 5000000000, 320, ?, 44100)"),
                  {FVolume, APath, AName, AItemType, ALength});
    return int(Con().LastInsertId());
  }
  int AddArtistRow(const QString &AName)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {AName});
    return int(Con().LastInsertId());
  }
  // The link row holds the artist's name as well as the id, and AOrder decides the artist's place
  // in the fragment.
  void Link(int ADetail, int AArtist, const QString &AName, const QString &AFunction, int AOrder)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, ArtistFunction, "
                                 "OrderNumber) VALUES (?, ?, ?, ?, ?)"),
                  {ADetail, AArtist, AName, AFunction, AOrder});
  }
};

const QString kAwkwardExport = QString::fromUtf8("a&b <c> \"q\" 'x' ]]> @ é 🎵");

TEST_P(DataModuleExportTest, FileDataDocument)
{
  // One track row and what its document must say. A type of 0 leaves the format to the file
  // extension, in any case: "a.Mp3" gives MPEG and ".m4b" gives M4A. An audio CD track is CDA
  // without any extension. The duration is in minutes and seconds with no hours: 3725 seconds are
  // 62 minutes and 5 seconds, "62:05", and a negative length counts as zero.
  struct TCase
  {
    const char *Name;
    QString Path, File;
    int ItemType;
    qint64 Length;
    QString Type, Location, Filename, Duration;
  };
  const TCase cases[] = {
      {"flac", "/m", "a.flac", 0, 3725, "FLAC", "/m", "a.flac", "62:05"},
      {"extension in any case", "/m", "a.Mp3", 0, 59, "MPEG", "/m", "a.Mp3", "00:59"},
      {"an audio CD track", "/cd", "Track 1", int(ditCDAudio), 0, "CDA", "/cd", "Track 1", "00:00"},
      {"custom media is no CD", "/cd", "Track 1", int(ditCustomMedia), 0, "", "/cd", "Track 1", "00:00"},
      {"wave", "/m", "b.wav", int(ditWAVE), 1, "", "/m", "b.wav", "00:01"},
      {"no folder, negative length", "", "x.ogg", 0, -5, "OGG", "N/A", "x.ogg", "00:00"},
      {"awkward names", "/m/" + kAwkwardExport, kAwkwardExport + ".m4b", 0, 600, "M4A", "/m/" + kAwkwardExport, kAwkwardExport + ".m4b", "10:00"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The row is written first and exported by its id, so the values pass through the database
    // before they reach the document.
    const QString doc = FDm->ExportDetailItemToXML(AddTrackRow(c.Path, c.File, c.ItemType, c.Length));
    // One xmllint run reads every value, "|" between them.
    QString expression = QStringLiteral("concat(/FileData/@type, '|', count(/FileData/FileField)");
    // XPath turns a missing field into an empty string, so each name keeps its place between the
    // bars whether the field is there or not.
    for (const char *name : {"Location", "Filename", "DurationString", "Size", "VBR", "SampleRate", "Version"})
      expression += QStringLiteral(", '|', /FileData/FileField[@name='%1']/@value").arg(QLatin1String(name));
    expression += QLatin1Char(')');
    // For the first case the joined text is "FLAC|12|/m|a.flac|62:05|5000000000|1|44100|". The 12
    // is the number of fields in the document, more than are read here, and the empty end is
    // Version.
    const QStringList expected = {c.Type, "12", c.Location, c.Filename, c.Duration, "5000000000", "1", "44100", ""};
    EXPECT_EQ(XmllintXPath(doc, expression), expected.join(QLatin1Char('|')));
    // Only ASCII leaves the writer: everything else is a character reference.
    for (QChar ch : doc)
      EXPECT_LT(ch.unicode(), 128);
  }
}

TEST_P(DataModuleExportTest, ArtistFragments)
{
  const int track = AddTrackRow("/m", "a.mp3");
  const int lone = AddTrackRow("/m", "b.mp3");
  // The control character U+0001 is not allowed in XML 1.0, not even as a character reference, so
  // it cannot be written at all.
  const int first = AddArtistRow(kAwkwardExport), second = AddArtistRow("Émile\x01");
  // Linked in the wrong order on purpose: the second artist's row goes in first, so the fragment
  // is right only if it is sorted by OrderNumber.
  Link(track, second, QString::fromUtf8("Émile\x01"), "feat.", 2);
  Link(track, first, kAwkwardExport, "<main>", 1);

  QStringList res;
  // The return value is the plain name of the first artist, without escapes; the fragment goes to
  // res as one string.
  EXPECT_EQ(FDm->ExportMultipleArtistsToXML(track, nullptr, res), kAwkwardExport);
  ASSERT_EQ(res.size(), 1);
  EXPECT_EQ(XmllintXPath(res[0], "string(/artists/artist[1]/@name)"), kAwkwardExport);
  EXPECT_EQ(XmllintXPath(res[0], "string(/artists/artist[1]/@function)"), "<main>");
  EXPECT_EQ(XmllintXPath(res[0], "string(/artists/artist[1]/@id)"), QString::number(first));
  // The control character is dropped; the accent is a character reference.
  EXPECT_EQ(XmllintXPath(res[0], "string(/artists/artist[2]/@name)"), QString::fromUtf8("Émile"));
  // The accented capital is U+00C9, which is 201 in decimal.
  EXPECT_TRUE(res[0].contains("&#201;mile"));

  // A track without artists: the bare fragment and no name.
  res.clear();
  EXPECT_EQ(FDm->ExportMultipleArtistsToXML(lone, nullptr, res), QString());
  EXPECT_EQ(res, QStringList{"<artists>\n</artists>"});
  // On a connection of the caller's.
  TConnectionLease own = TDatabaseCommandHelper::CreateConnection(true);
  res.clear();
  EXPECT_EQ(FDm->ExportMultipleArtistsToXML(track, own.Get(), res), kAwkwardExport);
}

TEST_P(DataModuleExportTest, ArtistFragmentByArtistText)
{
  // Two tracks credited "A & B": the group of the track with the most artists comes first, its artists only.
  const int a = AddArtistRow("A"), b = AddArtistRow("B"), c = AddArtistRow("C");
  // The duo is added first and has the smaller TotalArtists, so neither the insert order nor the
  // lowest id can give the expected group.
  const int duo = AddTrackRow("/m", "1.mp3"), trio = AddTrackRow("/m", "2.mp3");
  Con().Execute(QStringLiteral("UPDATE tblDetail SET Artist = ?, TotalArtists = 2 WHERE detail_id = ?"), {"A & B", duo});
  // Spelled in small letters to show that the artist text is matched without regard to case.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET Artist = ?, TotalArtists = 3 WHERE detail_id = ?"), {"a & b", trio});
  Link(duo, a, "A", "", 1);
  Link(duo, b, "B", "", 2);
  Link(trio, b, "B", "", 1);
  Link(trio, c, "C", "", 2);
  Link(trio, a, "A", "", 3);
  QStringList res;
  // The trio wins with 3 artists against 2, and its first by OrderNumber is B; the duo would have
  // given A.
  EXPECT_EQ(FDm->ExportMultipleArtistsToXMLByArtistName("A & B", nullptr, res), "B");
  EXPECT_EQ(XmllintXPath(res.join('\n'), "string(/artists/artist[3]/@name)"), "A");
  // Here res gets one string for each line: the opening tag, three artists and the closing tag.
  // Any of the duo's artists would make it longer.
  EXPECT_EQ(res.size(), 5);
  res.clear();
  // The quotes are part of the name looked for. No track has it, so only the two outer tags are
  // left.
  EXPECT_EQ(FDm->ExportMultipleArtistsToXMLByArtistName("nobody' OR '1'='1", nullptr, res), QString());
  EXPECT_EQ(res, (QStringList{"<artists>", "</artists>"}));
}

TEST_P(DataModuleExportTest, PlaylistEntriesFromAStatementWithValues)
{
  // The second track has -1 for its track numbers, which stands for none and must not show up in
  // the entry.
  Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, artist, title, subtitle, album, "
                               "remix, current_track, total_tracks, bitrate, songlength) VALUES "
                               "(?, '/m/x', 'a.mp3', 'Art', 'Tit', '', 'Alb', '', 3, 12, 192, 200), "
                               "(?, '/m/y', 'b.mp3', 'Art2', 'Tit2', '', 'Alb', '', -1, -1, 128, 61)"),
                {FVolume, FVolume});
  // The statement travels with the value for its placeholder, so the same condition can be run
  // twice below.
  const TSQLCondition sql(QStringLiteral("SELECT path, filename, artist, title, subtitle, album, remix, current_track, "
                                         "total_tracks, bitrate, songlength FROM tblDetail WHERE album = ? "
                                         "ORDER BY path"),
                          {"Alb"});
  TRecordingPlaylist playlist;
  // An entry from before, which the fill has to clear away.
  playlist.Entries << "stale";
  // An empty pattern gives the default name of track number, artist and title. Without a number
  // its separator stays, so the second name begins with " - ".
  FDm->FillupPlaylistData(playlist, QString(), sql);
  EXPECT_EQ(playlist.Clears, 1);
  EXPECT_EQ(playlist.Entries, (QStringList{"/m/x/a.mp3|3 - Art - Tit|200", "/m/y/b.mp3| - Art2 - Tit2|61"}));
  // With a pattern, the text between the placeholders is kept as it is: "%art: %tit (%bitrate)"
  // becomes "Art: Tit (192)".
  FDm->FillupPlaylistData(playlist, "%art: %tit (%bitrate)", sql);
  EXPECT_EQ(playlist.Entries, (QStringList{"/m/x/a.mp3|Art: Tit (192)|200", "/m/y/b.mp3|Art2: Tit2 (128)|61"}));
}

TEST_P(DataModuleExportTest, StatusBarTotals)
{
  // Starts at -1, so that the zeros for an empty collection can only have been written by the
  // call.
  int albums = -1, tracks = -1, artists = -1;
  FDm->GetStatusbarDataEx(albums, tracks, artists);
  EXPECT_EQ(std::tuple(albums, tracks, artists), std::tuple(0, 0, 0));

  // Albums a, b and c count, with 10 + 5 + 7 = 22 tracks. Album d has no items and is left out,
  // while Downloaded makes no difference. No track rows are added, so the totals come from the
  // TotalItems values.
  Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, Downloaded, TotalItems) VALUES "
                               "('a', 0, 10), ('b', 0, 5), ('c', 1, 7), ('d', 0, 0)"));
  // Only x counts, since y has no items.
  Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName, TotalItems) VALUES ('x', 3), ('y', 0)"));
  FDm->GetStatusbarDataEx(albums, tracks, artists);
  EXPECT_EQ(std::tuple(albums, tracks, artists), std::tuple(3, 22, 1));

  QString albumText, trackText, unused;
  FDm->GetStatusbarData(albumText, trackText, unused);
  EXPECT_EQ(albumText, "3 albums");
  EXPECT_EQ(trackText, "22 tracks");
  // The first text now holds the artists, not the albums, and the track total is the same 22. The
  // word stays in the plural for one.
  FDm->GetStatusbarDataArtists(albumText, trackText);
  EXPECT_EQ(albumText, "1 artists");
  EXPECT_EQ(trackText, "22 tracks");
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleExportTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
