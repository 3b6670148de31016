// The artists of a track, the artist and genre tables and the artists' summaries, on both engines.
#include "libraryupdate/ManagementDataModule.h"
#include "ManagementTestDatabase.h"

#include "core/pictures/ArtistBIOPictureCache.h"
#include "core/helpers/MultipleArtists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"

#include <QDir>
#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Fixture for the artist side of the module. Handling a track's artists notes their names in
// FModule's affected list, and the artist and genre pass later recomputes the summaries of those
// names and empties the list. FModule therefore carries state from one call to the next within a
// test.
class ArtistTables : public TManagementEngineTest
{
protected:
  // A track row with its artists as the tag gives them ("|" pairs of joining word and artist).
  int AddTrack(const QString &AArtist, const QString &ASort, const QString &AMultiple, const QVariant &ARating = {},
               const QVariant &AGenre = {}, const QVariant &AParent = {})
  {
    // "|Ann|feat.|Bea|" reads as pairs: an empty joining word with Ann, then "feat." with Bea.
    // With an empty AMultiple the track has the one artist in AArtist.
    TMultipleArtists artists;
    artists.PopulateFromTagData(AArtist, ASort, AMultiple);
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (artist, artistsortorder, TotalArtists, rating, genre, "
                                 "parent_detail_id) VALUES (?, ?, ?, ?, ?, ?)"),
                  {artists.ContentString(), ASort.isEmpty() ? artists.ContentString() : ASort, artists.Count(),
                   ARating, AGenre, AParent});
    // The links refer to the track by id, so its row must exist before its artists are handled.
    const int id = int(FCon->LastInsertId());
    FModule.HandleMultipleArtists(id, artists, true, FCon.get());
    return id;
  }
  QVariant Artist(const QString &AName, const char *AColumn)
  {
    // A missing row gives the text "<no row>" instead of a null value, so that a check for NULL
    // cannot pass merely because the artist is not in the table.
    const auto rows =
        FCon->Query(QStringLiteral("SELECT %1 FROM tblArtists WHERE ArtistName = ?").arg(QLatin1String(AColumn)),
                    {AName});
    return rows->Eof() ? QVariant(QStringLiteral("<no row>")) : rows->Field(0);
  }
  int Count(const QString &ASQL, const QVariantList &AValues = {})
  {
    return FCon->Scalar(ASQL, AValues).toInt();
  }

  TManagementDataModule FModule;
};

// A retag must reach the artists it removes as well as those it adds. Bea is no longer on any
// track, and only her place in the affected list brings her total from 1 down to 0; her row itself
// stays.
TEST_P(ArtistTables, ARetagFromAWithBToAWithCRecomputesAllThree)
{
  const int track = AddTrack(QStringLiteral("Ann"), QString(), QStringLiteral("|Ann|feat.|Bea|"), 204);
  AddTrack(QStringLiteral("Ann"), QString(), QString(), 102);
  EXPECT_EQ(FModule.GetMultipleArtistStringFromDatabase(track, FCon.get()), QStringLiteral("|Ann|feat.|Bea|"));
  // The count belongs to the track just read, which has two artists, not to the track added last,
  // which has one.
  EXPECT_EQ(FModule.MultipleArtistCount(), 2);
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Artist(QStringLiteral("Ann"), "TotalItems").toInt(), 2);
  EXPECT_EQ(Artist(QStringLiteral("Bea"), "TotalItems").toInt(), 1);
  // Ann is on both tracks, rated 204 and 102, so her average is 306 / 2 = 153. It already lies on
  // a half star and is stored unchanged.
  EXPECT_EQ(Artist(QStringLiteral("Ann"), "AvgRating").toInt(), 153);  // 3 stars
  // The pass has used up the list; names left in it would be computed again and would blur the
  // check after the retag.
  EXPECT_TRUE(FModule.AffectedArtistsList().isEmpty());

  TMultipleArtists retagged;
  retagged.PopulateFromTagData(QStringLiteral("Ann"), QString(), QStringLiteral("|Ann|feat.|Cid|"));
  FModule.HandleMultipleArtists(track, retagged, true, FCon.get());
  // The list holds the names from before and after the change, with Ann, who is in both, only
  // once.
  EXPECT_EQ(FModule.AffectedArtistsList(),
            (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cid")}));
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Artist(QStringLiteral("Ann"), "TotalItems").toInt(), 2);
  EXPECT_EQ(Artist(QStringLiteral("Bea"), "TotalItems").toInt(), 0);
  EXPECT_EQ(Artist(QStringLiteral("Cid"), "TotalItems").toInt(), 1);
  // Links are written without an artist id, and the pass fills it in once each name has a row.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL")), 0);
}

// The sort order of an artist is taken from the tracks only if the artist stands alone there. On a
// shared track the tag's sort order describes the whole credit, so the name's own form is used.
TEST_P(ArtistTables, SortOrdersFollowWhetherTheArtistStandsAlone)
{
  bool automatic = true;
  // The module asks through a callback each time, and the lambda captures the variable by
  // reference, so changing it later takes effect without setting the callback again.
  FModule.SetAutoSetSortOrder([&automatic] { return automatic; });
  AddTrack(QStringLiteral("The Ann"), QStringLiteral("Ann, The"), QString());
  AddTrack(QStringLiteral("The Ann"), QStringLiteral("Ann (2), The"), QString());
  AddTrack(QStringLiteral("Dee"), QString(), QStringLiteral("|Dee|feat.|The Bea|"));
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  // Always alone: the greatest sort order its tracks carry.
  EXPECT_EQ(Artist(QStringLiteral("The Ann"), "ArtistSortOrder").toString(), QStringLiteral("Ann, The"));
  // Only ever beside others: the name's sort-order form.
  EXPECT_EQ(Artist(QStringLiteral("The Bea"), "ArtistSortOrder").toString(),
            TQWJClassHelper::GetSortOrderString(QStringLiteral("The Bea"), false));
  automatic = false;
  // With the automatic form switched off, the sort order of an artist who never stands alone is
  // the name itself. Only this artist is recomputed, with no need for the affected list.
  FModule.UpdateArtistSummaryByArtistName(QStringLiteral("The Bea"), FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("The Bea"), "ArtistSortOrder").toString(), QStringLiteral("The Bea"));
}

// "Émile" and "ÉMILE" must share one row, which takes case folding beyond ASCII; "Jazz" and "JAZZ"
// likewise make one genre. The third track has no genre and must not add a NULL row to tblGenres.
TEST_P(ArtistTables, NamesAreRowsOnceIgnoringCaseAndGenresNeverNull)
{
  AddTrack(QStringLiteral("Émile"), QStringLiteral("Emile A"), QString(), {}, QStringLiteral("Jazz"));
  AddTrack(QStringLiteral("ÉMILE"), QStringLiteral("Emile B"), QString(), {}, QStringLiteral("JAZZ"));
  AddTrack(QStringLiteral("O'Brien [x]"), QString(), QString(), {}, {});
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE GenreName IS NULL")), 0);
  // Three links but two artist ids: both spellings point to the same row.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT Artist_ID) FROM tblArtist_x_Detail")), 2);
  // A second pass adds nothing.
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres")), 1);

  // GetArtistID adds a name it does not find and returns the new id. The later spellings only look
  // up, which is why the table ends with 3 rows and not more.
  const int id = FModule.GetArtistID(QStringLiteral("Zoë"), FCon.get());
  EXPECT_GT(id, 0);
  EXPECT_EQ(FModule.GetArtistID(QStringLiteral("ZOË"), FCon.get()), id);
  EXPECT_EQ(FModule.GetArtistID(QStringLiteral("émile"), FCon.get()),
            Artist(QStringLiteral("Émile"), "Artist_ID").toInt());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 3);
}

// The two ways of computing summaries differ on purpose in what they count. The pass over affected
// artists ignores subtracks in total and rating and writes NULL for an average that rounds to 0;
// the pass over all artists lets subtracks into the rating and writes that 0. Neither counts a
// subtrack in TotalItems.
TEST_P(ArtistTables, SubtracksCountForNobodysTotalAndNothingRunsWhileFilesAreAdded)
{
  const int parent = AddTrack(QStringLiteral("Mixer"), QString(), QString());
  AddTrack(QStringLiteral("Solo"), QString(), QString(), 255, {}, parent);
  AddTrack(QStringLiteral("Low"), QString(), QString(), 10);
  DbSession().SetAddingFiles(true);
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  // With the flag set and the override off, not even the artist rows are made. The next call
  // passes true, as the add job does, and runs in spite of the flag.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 0);
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, true);
  DbSession().SetAddingFiles(false);
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "TotalItems").toInt(), 0);
  EXPECT_TRUE(Artist(QStringLiteral("Solo"), "AvgRating").isNull());
  // A rating of 10 is under a quarter star (12.75), so it rounds to 0.
  EXPECT_TRUE(Artist(QStringLiteral("Low"), "AvgRating").isNull());
  // The pass over all artists counts the subtracks in the rating and writes an average that rounds to 0 as 0.
  FModule.UpdateAllArtistSummaries(FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "TotalItems").toInt(), 0);
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "AvgRating").toInt(), 255);
  EXPECT_FALSE(Artist(QStringLiteral("Low"), "AvgRating").isNull());
  EXPECT_EQ(Artist(QStringLiteral("Low"), "AvgRating").toInt(), 0);
  EXPECT_EQ(Artist(QStringLiteral("Mixer"), "TotalItems").toInt(), 1);

  // The biography finds Solo under another spelling, while "New One" has no row yet and gets one.
  // An artist's picture behaves differently: it never adds a row.
  FModule.AddMIBArtistBiography(QStringLiteral("SOLO"), QStringLiteral("Born somewhere."), FCon.get());
  FModule.AddMIBArtistBiography(QStringLiteral("New One"), QStringLiteral("Unknown."), FCon.get());
  // The flags are set from what the rows hold. Mixer has no biography and keeps NULL, not 0.
  FModule.UpdateArtistPictureAndBiographyFlags(FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "Biography").toString(), QStringLiteral("Born somewhere."));
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "HasBiography").toInt(), 1);
  EXPECT_EQ(Artist(QStringLiteral("New One"), "Biography").toString(), QStringLiteral("Unknown."));
  EXPECT_TRUE(Artist(QStringLiteral("Mixer"), "HasBiography").isNull());
}

// An add job's chunk looks only at its own tracks and at links still without an artist; the tables must end as
// the pass over every track leaves them. Each case adds its library (through the full pass), then its chunk,
// then compares the chunk's pass with the full pass over the same rows (the chunk's pass undone in between).
TEST_P(ArtistTables, AChunksPassLeavesTheTablesAsThePassOverEveryTrack)
{
  // Fields as in the tag. An empty Multiple means a single artist, and an empty Genre is stored as
  // NULL.
  struct TTrack
  {
    const char *Artist, *Sort, *Multiple, *Genre;
  };
  struct TCase
  {
    const char *Name;
    std::vector<TTrack> Library, Chunk;
    const char *Flags; // run on the library before the chunk: flags left wrong by an older program
  };
  // The cases cover what a chunk can meet: nothing there yet, a mix of known and new names, known
  // names only, and library rows whose flags are wrong. In the third, "bea" and "ANN" differ from
  // the library in case only, so no row may be added, though both artists' totals rise to 2.
  const std::vector<TCase> cases = {
      {"into an empty library, names repeated ignoring case, a track without a genre",
       {},
       {{"Émile", "Emile A", "", "Jazz"}, {"ÉMILE", "Emile B", "", "JAZZ"}, {"Dee", "", "|Dee|feat.|The Bea|", ""}},
       nullptr},
      {"shared and new artists and genres",
       {{"Ann", "", "", "Rock"}, {"The Bea", "Bea, The", "", "Folk"}},
       {{"ANN", "Ann Z", "", "rock"}, {"Cid", "", "|Cid|with|ann|", "Folk"}, {"Cid", "Cid B", "", "Blues"}},
       nullptr},
      {"shared names only: nothing new, the summaries still change",
       {{"Ann", "", "", "Rock"}, {"Bea", "", "", "Pop"}},
       {{"bea", "", "|bea|&|ANN|", "POP"}},
       nullptr},
      {"flags left wrong in the library are set right",
       {{"Ann", "", "", "Rock"}, {"Bea", "", "", "Pop"}},
       {{"Dee", "", "", "Soul"}},
       "UPDATE tblArtists SET HasPicture = 1, Biography = 'Born.', HasBiography = NULL"},
  };
  // Turns a result into one line of text per row, with NULL spelled out, so that NULL and an empty
  // string count as different.
  const auto rows = [this](const QString &ASQL) {
    QStringList out;
    for (const auto q = FCon->Query(ASQL); !q->Eof(); q->MoveNext()) {
      QStringList fields;
      for (int i = 0; i < q->FieldCount(); ++i)
        fields << (q->Field(i).isNull() ? QStringLiteral("<null>") : q->Field(i).toString());
      out << fields.join(QLatin1Char('|'));
    }
    return out;
  };
  // Ids are left out: the server does not give back the ids an undone insert took.
  const auto tables = [&] {
    return QStringList{rows(QStringLiteral("SELECT GenreName, genre_style_id FROM tblGenres ORDER BY GenreName"))
                           .join(QLatin1Char('\n')),
                       rows(QStringLiteral("SELECT ArtistName, ArtistSortOrder, TotalItems, AvgRating, HasPicture, "
                                           "HasBiography FROM tblArtists ORDER BY ArtistName"))
                           .join(QLatin1Char('\n')),
                       rows(QStringLiteral("SELECT l.Detail_ID, l.OrderNumber, l.artist, a.ArtistName FROM "
                                           "tblArtist_x_Detail l LEFT JOIN tblArtists a ON a.Artist_ID = l.Artist_ID "
                                           "ORDER BY l.Detail_ID, l.OrderNumber"))
                           .join(QLatin1Char('\n'))};
  };
  // Each track gets the same rating, so the averages take part in the comparison without being the
  // point of it.
  const auto add = [this](const TTrack &ATrack) {
    const QString genre = QString::fromUtf8(ATrack.Genre);
    AddTrack(QString::fromUtf8(ATrack.Artist), QString::fromUtf8(ATrack.Sort), QString::fromUtf8(ATrack.Multiple), 128,
             genre.isEmpty() ? QVariant() : QVariant(genre));
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts with empty tables. The module's affected list needs no clearing, since the
    // full pass at the end of the case before has emptied it.
    for (const char *table : {"tblArtist_x_Detail", "tblDetail", "tblArtists", "tblGenres"})
      FCon->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    for (const TTrack &t : c.Library)
      add(t);
    // The library is brought to its finished state first. Otherwise its links would still lack
    // artist ids and the chunk's pass would pick them up as well.
    FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
    if (c.Flags)
      FCon->Execute(QString::fromLatin1(c.Flags));
    // Tracks with a greater id than this form the chunk. For an empty library MAX gives NULL,
    // which becomes 0, so every track belongs to the chunk.
    const qint64 last = FCon->Scalar(QStringLiteral("SELECT MAX(Detail_ID) FROM tblDetail")).toLongLong();
    for (const TTrack &t : c.Chunk)
      add(t);
    // Copied before the pass, because the pass empties the module's list.
    const QStringList affected = FModule.AffectedArtistsList();
    QStringList chunk;
    {
      // Nothing commits this transaction, so leaving the block takes back the chunk's pass. The
      // tables must be read inside the block, while its changes are still there.
      TAdoTransaction undone(*FCon);
      FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, true, last);
      chunk = tables();
    }
    // The rollback restores the rows but not the module's memory, so the names are put back by
    // hand; without them the full pass would have no artist to recompute from this chunk.
    for (const QString &artist : affected)
      FModule.AddToAffectedList(artist);
    // The same call without the last track id looks at every track and gives the result to measure
    // against.
    FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, true);
    const QStringList whole = tables();
    EXPECT_EQ(chunk, whole);
    // Equal tables alone would not show that the flags were repaired, as both passes could leave
    // them wrong. These counts check the values themselves: the library has two artists with a
    // biography, and the chunk adds one without.
    if (c.Flags) {
      // No artist has a picture, each of the library's has a biography; the chunk's new one has neither.
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE HasPicture IS NOT NULL")), 0);
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE HasBiography = 1 AND Biography IS NOT NULL")),
                2);
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE HasBiography IS NULL AND Biography IS NULL")),
                1);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL")), 0);
  }
}

// Red pictures made by ffmpeg, once per process: wide.png (400 x 200), tiny.jpg (64 x 48), square.png (256 x 256).
const QString &RedPictures()
{
  // A static set by a lambda runs its body on the first call only, so later calls, on either
  // engine, reuse the same folder. The caller has to make sure first that ffmpeg is installed.
  static const QString dir = [] {
    const QString d = MakeTempDir(QStringLiteral("red"));
    // Options in front of an output file apply to that file. One frame is asked for because the
    // colour source has no end of its own.
    const auto output = [&d](const char *ALabel, const char *AName) {
      return QStringList{QStringLiteral("-map"), QString::fromLatin1(ALabel), QStringLiteral("-frames:v"),
                         QStringLiteral("1"), d + QLatin1Char('/') + QString::fromLatin1(AName)};
    };
    // One run makes all three pictures: the red source is split, one copy goes out as it is, and
    // two are scaled first.
    const QStringList args = QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                         QStringLiteral("lavfi"), QStringLiteral("-i"),
                                         QStringLiteral("color=c=red:size=400x200"), QStringLiteral("-filter_complex"),
                                         QStringLiteral("[0]split=3[a][b][c];[b]scale=64:48[s];[c]scale=256:256[q]")} +
                             output("[a]", "wide.png") + output("[s]", "tiny.jpg") + output("[q]", "square.png");
    EXPECT_EQ(RunProgram(QStringLiteral("/usr/bin/ffmpeg"), args), 0);
    return d;
  }();
  return dir;
}

// The stored thumbnails are read back by ImageMagick.
TEST_P(ArtistTables, AnArtistPictureIsPlacedAndKeptAsAJpegThumbnail)
{
  // ffmpeg makes the pictures and identify reads the thumbnails. Without either the test says
  // nothing about the module, so it is skipped before any setting is changed.
  for (const char *tool : {"/usr/bin/ffmpeg", "/usr/bin/identify"})
    if (!QFile::exists(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " missing";
  const QString dir = MakeTempDir(QStringLiteral("artistpics"));
  const QString store = dir + QStringLiteral("/store");
  // The session is one object for the whole process, which is why the artist picture mode, folder
  // and overwrite setting are put back near the end.
  TTavrinSession *session = TTavrinSession::GetInstance();
  session->SetPictures_ArtistMode(pamoExtractToFolder);
  session->SetPictures_ArtistCustomFolder(store);
  session->SetNoErrorDialogs(true);
  // A copy of a red picture under a name of the test's own (placing a picture moves it).
  const auto picture = [&](const char *ASource, const QString &AName) {
    const QString file = dir + QLatin1Char('/') + AName;
    EXPECT_TRUE(QFile::copy(RedPictures() + QLatin1Char('/') + QLatin1String(ASource), file));
    return file;
  };
  // The row's thumbnail goes to a file for one ImageMagick run at the end, with what it must read there:
  // format, size, estimated quality, whether the box around the picture is the (light) window colour, whether
  // the middle is red.
  QStringList thumbnails, expected;
  // The number in the file name is the list's length before the append, so names stay distinct and
  // both lists keep the same order. The final comparison pairs them by position.
  const auto checkThumbnail = [&](const QString &AArtist, const char *AExpected) {
    const QString file = dir + QStringLiteral("/thumb-") + QString::number(thumbnails.size());
    WriteAll(file, Artist(AArtist, "ArtistPicture").toByteArray());
    thumbnails << file;
    expected << AArtist + QStringLiteral(": ") + QLatin1String(AExpected);
  };
  // The rows are made beforehand because adding a picture does not create an artist, as the
  // "Nobody" case shows.
  FModule.GetArtistID(QStringLiteral("Émile"), FCon.get());
  FModule.GetArtistID(QStringLiteral("Tiny"), FCon.get());
  FModule.GetArtistID(QStringLiteral("Kept"), FCon.get());

  // Artist is the name handed to the module and Row the name under which the row is looked up;
  // they differ where letter case does. A null Thumbnail means that there is no row to read one
  // from.
  struct TCase
  {
    const char *Name;
    QString Artist, Source, Row;
    const char *Thumbnail;
    QString PicturePath;
  };
  // The box is 128 x 128. The 400 x 200 picture shrinks to 128 x 64 and leaves bands of 32 pixels
  // above and below, so the pixel near the top edge has the light colour: edge=1. The 64 x 48
  // picture keeps its size without a box, so that pixel is red: edge=0. The placed file takes the
  // artist's name as passed, hence "ÉMILE.png", with the suffix of its source.
  const std::vector<TCase> cases = {
      {"a wide picture shrinks into the box, the name found ignoring case", QStringLiteral("ÉMILE"),
       picture("wide.png", QStringLiteral("wide.png")), QStringLiteral("Émile"), "JPEG 128x128 q80 edge=1 red=1",
       store + QStringLiteral("/ÉMILE.png")},
      {"a small picture is not enlarged", QStringLiteral("Tiny"), picture("tiny.jpg", QStringLiteral("tiny.jpg")),
       QStringLiteral("Tiny"), "JPEG 64x48 q80 edge=0 red=1", store + QStringLiteral("/Tiny.jpg")},
      {"an artist without a row gets none", QStringLiteral("Nobody"), picture("tiny.jpg", QStringLiteral("n.jpg")),
       QStringLiteral("Nobody"), nullptr, QStringLiteral("<no row>")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FModule.AddMIBArtistPicture(c.Artist, c.Source, FCon.get());
    if (c.Thumbnail)
      checkThumbnail(c.Row, c.Thumbnail);
    EXPECT_EQ(Artist(c.Row, "ArtistPicturePath").toString(), c.PicturePath);
  }
  // The picture has been moved, not copied: it is in the store and gone from where it was. The
  // store folder was not made by the test, so placing the first picture created it.
  EXPECT_TRUE(QFile::exists(store + QStringLiteral("/Tiny.jpg")));
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/tiny.jpg")));

  // What cannot be read, or placed, leaves the row as it was.
  FModule.AddMIBArtistPicture(QStringLiteral("Kept"), picture("tiny.jpg", QStringLiteral("kept.jpg")), FCon.get());
  const QByteArray kept = Artist(QStringLiteral("Kept"), "ArtistPicture").toByteArray();
  // Two empty values would also be equal, so the checks below mean something only if a thumbnail
  // was really stored.
  ASSERT_FALSE(kept.isEmpty());
  // With overwriting allowed, an existing picture is no reason to stop. What keeps the row
  // unchanged below is the failure itself.
  session->SetOverwriteExistsingArtistPictures(true);
  const QString text = dir + QStringLiteral("/text.png");
  WriteAll(text, "no picture");
  FModule.AddMIBArtistPicture(QStringLiteral("Kept"), text, FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Kept"), "ArtistPicture").toByteArray(), kept);
  // A plain file stands where a parent folder would have to be, so the target folder cannot be
  // created. The picture itself is readable this time, unlike the text file before it.
  const QString blocker = dir + QStringLiteral("/a file");
  WriteAll(blocker, "not a folder");
  session->SetPictures_ArtistCustomFolder(blocker + QStringLiteral("/below it"));
  FModule.AddMIBArtistPicture(QStringLiteral("Kept"), picture("square.png", QStringLiteral("other.png")), FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Kept"), "ArtistPicture").toByteArray(), kept);
  // The path still names the first picture, so thumbnail and path go on describing the same file.
  EXPECT_EQ(Artist(QStringLiteral("Kept"), "ArtistPicturePath").toString(), store + QStringLiteral("/Kept.jpg"));

  // The pictures and biographies that tags gave during a scan reach the rows with the artist pass.
  session->SetPictures_ArtistCustomFolder(store);
  // The cache hangs on the global object, which has to exist before an item is added and until the
  // pass has emptied the cache.
  CreateGlo();
  AddTrack(QStringLiteral("Solo"), QString(), QString());
  // The item is only held in the cache here. The pass below first has to make the row for Solo and
  // can then store the picture and biography in it.
  Glo()->ArtistBIOPictureCache().AddItem(QStringLiteral("Solo"), picture("square.png", QStringLiteral("solo.png")),
                                         QStringLiteral("Born."));
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  // The square picture fills the 128 x 128 box completely, so there is no band and the pixel near
  // the top is red.
  checkThumbnail(QStringLiteral("Solo"), "JPEG 128x128 q80 edge=0 red=1");
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "HasPicture").toInt(), 1);
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "Biography").toString(), QStringLiteral("Born."));
  EXPECT_EQ(Glo()->ArtistBIOPictureCache().Count(), 0);
  FreeGlo();
  session->SetPictures_ArtistMode(pamoUndefined);
  session->SetPictures_ArtistCustomFolder(QString());
  session->SetOverwriteExistsingArtistPictures(false);

  QByteArray out;
  // One run for all thumbnails gives one line per file, in the order of the arguments. The tests
  // in the format print 1 or 0: the first samples a pixel at the top centre for brightness, the
  // second the middle for red.
  RunProgram(QStringLiteral("/usr/bin/identify"),
             QStringList{QStringLiteral("-format"),
                         QStringLiteral("%m %wx%h q%Q edge=%[fx:p{w/2,1}.intensity>0.8] red=%[fx:p{w/2,h/2}.r>0.8]\n")} +
                 thumbnails,
             &out);
  QStringList read = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Each line gets the artist's name from the expected entry in the same place, so that a mismatch
  // says whose thumbnail it is. The bound covers a run that printed fewer or more lines, which the
  // comparison below then reports.
  for (qsizetype i = 0; i < read.size() && i < expected.size(); ++i)
    read[i] = expected[i].section(QLatin1Char(':'), 0, 0) + QStringLiteral(": ") + read[i];
  EXPECT_EQ(read, expected);
}

// An add writes a group's artist links together, several rows a statement: each track keeps its own links, in
// order, whatever the number of rows.
TEST_P(ArtistTables, LinksWrittenTogetherAreEachTracksOwnInOrder)
{
  // The numbers of rows range from a single link to many more than a few tracks hold, so that the
  // writing is tried with short and long queues alike.
  for (const int rows : {1, 3, 5, 21, 85}) {
    SCOPED_TRACE(rows);
    FCon->Execute(QStringLiteral("DELETE FROM tblArtist_x_Detail"));
    QVariantList queue;
    QStringList expected;
    // The loop has no step of its own: the inner loop counts written up, and it always adds at
    // least one link, so the outer loop ends.
    for (int written = 0; written < rows;) {
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (artist) VALUES ('x')"));
      const int track = int(FCon->LastInsertId());
      // One to three artists a track.
      TMultipleArtists artists;
      // A track with id 5 gets 1 + 5 % 3 = 3 artists and one with id 6 gets 1. The second
      // condition cuts the last track short so that the queue holds exactly the wanted number of
      // links.
      for (int i = 0; i < 1 + track % 3 && written < rows; ++i, ++written) {
        const QString artist = QStringLiteral("O'Ärtist %1").arg(written);
        artists.AddItem(i == 0 ? QString() : QStringLiteral("feat."), artist, i == 1 ? QString() : artist + QStringLiteral(", The"));
        // The expected text is taken from the stored item and not from the arguments, so it also
        // holds for the second artist, who is given an empty sort order.
        const TMultipleArtistItem &item = artists.GetItem(i);
        expected << QStringLiteral("%1|%2|%3|%4|%5").arg(track).arg(item.Command()).arg(i + 1).arg(item.Artist(),
                                                                                                   item.ArtistSortorder());
      }
      // The queue collects plain values across several tracks, so artists may go out of scope
      // before the links are written.
      FModule.QueueArtistLinks(track, artists, queue);
    }
    // Writing also empties the queue, so the caller can fill it again for the next group without
    // writing these links twice.
    FModule.WriteArtistLinks(queue, *FCon);
    EXPECT_TRUE(queue.isEmpty());
    QStringList stored;
    for (auto rs = FCon->Query(QStringLiteral("SELECT Detail_ID, ArtistFunction, OrderNumber, artist, ArtistSortOrder, "
                                              "Artist_ID FROM tblArtist_x_Detail ORDER BY Detail_ID, OrderNumber"));
         !rs->Eof(); rs->MoveNext()) {
      // The artist id stays NULL at this point. The artist pass finds such links by that NULL and
      // fills it in.
      EXPECT_TRUE(rs->Field(5).isNull());
      stored << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(rs->Field(0).toString(), rs->Field(1).toString(), rs->Field(2).toString(),
                         rs->Field(3).toString(), rs->Field(4).toString());
    }
    EXPECT_EQ(stored, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ArtistTables, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
