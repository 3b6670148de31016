// The artists of a track, the artist and genre tables and the artists' summaries, on both engines.
#include "libraryupdate/ManagementDataModule.h"
#include "ManagementTestDatabase.h"

#include "core/ArtistBIOPictureCache.h"
#include "core/MultipleArtists.h"
#include "core/QWJClassHelper.h"
#include "core/TavrinSession.h"
#include "core/Z9Global.h"

#include <QDir>
#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class ArtistTables : public TManagementEngineTest
{
protected:
  // A track row with its artists as the tag gives them ("|" pairs of joining word and artist).
  int AddTrack(const QString &AArtist, const QString &ASort, const QString &AMultiple, const QVariant &ARating = {},
               const QVariant &AGenre = {}, const QVariant &AParent = {})
  {
    TMultipleArtists artists;
    artists.PopulateFromTagData(AArtist, ASort, AMultiple);
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (artist, artistsortorder, TotalArtists, rating, genre, "
                                 "parent_detail_id) VALUES (?, ?, ?, ?, ?, ?)"),
                  {artists.ContentString(), ASort.isEmpty() ? artists.ContentString() : ASort, artists.Count(),
                   ARating, AGenre, AParent});
    const int id = int(FCon->LastInsertId());
    FModule.HandleMultipleArtists(id, artists, true, FCon.get());
    return id;
  }
  QVariant Artist(const QString &AName, const char *AColumn)
  {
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

TEST_P(ArtistTables, ARetagFromAWithBToAWithCRecomputesAllThree)
{
  const int track = AddTrack(QStringLiteral("Ann"), QString(), QStringLiteral("|Ann|feat.|Bea|"), 204);
  AddTrack(QStringLiteral("Ann"), QString(), QString(), 102);
  EXPECT_EQ(FModule.GetMultipleArtistStringFromDatabase(track, FCon.get()), QStringLiteral("|Ann|feat.|Bea|"));
  EXPECT_EQ(FModule.MultipleArtistCount(), 2);
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Artist(QStringLiteral("Ann"), "TotalItems").toInt(), 2);
  EXPECT_EQ(Artist(QStringLiteral("Bea"), "TotalItems").toInt(), 1);
  EXPECT_EQ(Artist(QStringLiteral("Ann"), "AvgRating").toInt(), 153);  // 3 stars
  EXPECT_TRUE(FModule.AffectedArtistsList().isEmpty());

  TMultipleArtists retagged;
  retagged.PopulateFromTagData(QStringLiteral("Ann"), QString(), QStringLiteral("|Ann|feat.|Cid|"));
  FModule.HandleMultipleArtists(track, retagged, true, FCon.get());
  EXPECT_EQ(FModule.AffectedArtistsList(),
            (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cid")}));
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Artist(QStringLiteral("Ann"), "TotalItems").toInt(), 2);
  EXPECT_EQ(Artist(QStringLiteral("Bea"), "TotalItems").toInt(), 0);
  EXPECT_EQ(Artist(QStringLiteral("Cid"), "TotalItems").toInt(), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtist_x_Detail WHERE Artist_ID IS NULL")), 0);
}

TEST_P(ArtistTables, SortOrdersFollowWhetherTheArtistStandsAlone)
{
  bool automatic = true;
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
  FModule.UpdateArtistSummaryByArtistName(QStringLiteral("The Bea"), FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("The Bea"), "ArtistSortOrder").toString(), QStringLiteral("The Bea"));
}

TEST_P(ArtistTables, NamesAreRowsOnceIgnoringCaseAndGenresNeverNull)
{
  AddTrack(QStringLiteral("Émile"), QStringLiteral("Emile A"), QString(), {}, QStringLiteral("Jazz"));
  AddTrack(QStringLiteral("ÉMILE"), QStringLiteral("Emile B"), QString(), {}, QStringLiteral("JAZZ"));
  AddTrack(QStringLiteral("O'Brien [x]"), QString(), QString(), {}, {});
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres WHERE GenreName IS NULL")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT Artist_ID) FROM tblArtist_x_Detail")), 2);
  // A second pass adds nothing.
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblGenres")), 1);

  const int id = FModule.GetArtistID(QStringLiteral("Zoë"), FCon.get());
  EXPECT_GT(id, 0);
  EXPECT_EQ(FModule.GetArtistID(QStringLiteral("ZOË"), FCon.get()), id);
  EXPECT_EQ(FModule.GetArtistID(QStringLiteral("émile"), FCon.get()),
            Artist(QStringLiteral("Émile"), "Artist_ID").toInt());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 3);
}

TEST_P(ArtistTables, SubtracksCountForNobodysTotalAndNothingRunsWhileFilesAreAdded)
{
  const int parent = AddTrack(QStringLiteral("Mixer"), QString(), QString());
  AddTrack(QStringLiteral("Solo"), QString(), QString(), 255, {}, parent);
  AddTrack(QStringLiteral("Low"), QString(), QString(), 10);
  DbSession().SetAddingFiles(true);
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblArtists")), 0);
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, true);
  DbSession().SetAddingFiles(false);
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "TotalItems").toInt(), 0);
  EXPECT_TRUE(Artist(QStringLiteral("Solo"), "AvgRating").isNull());
  EXPECT_TRUE(Artist(QStringLiteral("Low"), "AvgRating").isNull());
  // The pass over all artists counts the subtracks in the rating and writes an average that rounds to 0 as 0.
  FModule.UpdateAllArtistSummaries(FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "TotalItems").toInt(), 0);
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "AvgRating").toInt(), 255);
  EXPECT_FALSE(Artist(QStringLiteral("Low"), "AvgRating").isNull());
  EXPECT_EQ(Artist(QStringLiteral("Low"), "AvgRating").toInt(), 0);
  EXPECT_EQ(Artist(QStringLiteral("Mixer"), "TotalItems").toInt(), 1);

  FModule.AddMIBArtistBiography(QStringLiteral("SOLO"), QStringLiteral("Born somewhere."), FCon.get());
  FModule.AddMIBArtistBiography(QStringLiteral("New One"), QStringLiteral("Unknown."), FCon.get());
  FModule.UpdateArtistPictureAndBiographyFlags(FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "Biography").toString(), QStringLiteral("Born somewhere."));
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "HasBiography").toInt(), 1);
  EXPECT_EQ(Artist(QStringLiteral("New One"), "Biography").toString(), QStringLiteral("Unknown."));
  EXPECT_TRUE(Artist(QStringLiteral("Mixer"), "HasBiography").isNull());
}

// Pictures are made by ffmpeg and the stored thumbnail read back by ImageMagick.
TEST_P(ArtistTables, AnArtistPictureIsPlacedAndKeptAsAJpegThumbnail)
{
  for (const char *tool : {"/usr/bin/ffmpeg", "/usr/bin/identify"})
    if (!QFile::exists(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " missing";
  const QString dir = MakeTempDir(QStringLiteral("artistpics"));
  const QString store = dir + QStringLiteral("/store");
  TTavrinSession *session = TTavrinSession::GetInstance();
  session->SetPictures_ArtistMode(pamoExtractToFolder);
  session->SetPictures_ArtistCustomFolder(store);
  session->SetNoErrorDialogs(true);
  const auto picture = [&](const QString &AName, const char *ASize) {
    const QString file = dir + QLatin1Char('/') + AName;
    EXPECT_EQ(RunProgram(QStringLiteral("/usr/bin/ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("color=c=red:size=%1").arg(QLatin1String(ASize)),
                          QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-y"), file}),
              0);
    return file;
  };
  // Format, size and estimated JPEG quality of the stored thumbnail, as ImageMagick reads it.
  const auto thumbnail = [&](const QString &AArtist) {
    const QVariant stored = Artist(AArtist, "ArtistPicture");
    if (stored.isNull() || stored == QVariant(QStringLiteral("<no row>")))
      return QStringLiteral("none");
    const QByteArray jpeg = stored.toByteArray();
    const QString file = dir + QStringLiteral("/thumb");
    WriteAll(file, jpeg);
    QByteArray out;
    // The picture is red; the box around a shrunk one is the window colour (light).
    RunProgram(QStringLiteral("/usr/bin/identify"),
               {QStringLiteral("-format"),
                QStringLiteral("%m %wx%h q%Q edge=%[fx:p{w/2,1}.intensity>0.8] red=%[fx:p{w/2,h/2}.r>0.8]"), file},
               &out);
    return QString::fromUtf8(out);
  };
  FModule.GetArtistID(QStringLiteral("Émile"), FCon.get());
  FModule.GetArtistID(QStringLiteral("Tiny"), FCon.get());
  FModule.GetArtistID(QStringLiteral("Kept"), FCon.get());

  struct TCase
  {
    const char *Name;
    QString Artist, Source, Row;
    QString Thumbnail, PicturePath;
  };
  const QString text = dir + QStringLiteral("/text.jpg");
  WriteAll(text, "no picture");
  const std::vector<TCase> cases = {
      {"a wide picture shrinks into the box, the name found ignoring case", QStringLiteral("ÉMILE"),
       picture(QStringLiteral("wide.png"), "400x200"), QStringLiteral("Émile"), QStringLiteral("JPEG 128x128 q80 edge=1 red=1"),
       store + QStringLiteral("/ÉMILE.png")},
      {"a small picture is not enlarged", QStringLiteral("Tiny"), picture(QStringLiteral("tiny.jpg"), "64x48"),
       QStringLiteral("Tiny"), QStringLiteral("JPEG 64x48 q80 edge=0 red=1"), store + QStringLiteral("/Tiny.jpg")},
      {"an artist without a row gets none", QStringLiteral("Nobody"), picture(QStringLiteral("n.png"), "64x48"),
       QStringLiteral("Nobody"), QStringLiteral("none"), QStringLiteral("<no row>")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FModule.AddMIBArtistPicture(c.Artist, c.Source, FCon.get());
    EXPECT_EQ(thumbnail(c.Row), c.Thumbnail);
    EXPECT_EQ(Artist(c.Row, "ArtistPicturePath").toString(), c.PicturePath);
  }
  EXPECT_TRUE(QFile::exists(store + QStringLiteral("/Tiny.jpg")));
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/tiny.jpg")));

  // What cannot be read, or placed, leaves the row as it was.
  FModule.AddMIBArtistPicture(QStringLiteral("Kept"), picture(QStringLiteral("kept.png"), "64x48"), FCon.get());
  const QByteArray kept = Artist(QStringLiteral("Kept"), "ArtistPicture").toByteArray();
  ASSERT_FALSE(kept.isEmpty());
  session->SetOverwriteExistsingArtistPictures(true);
  FModule.AddMIBArtistPicture(QStringLiteral("Kept"), text, FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Kept"), "ArtistPicture").toByteArray(), kept);
  const QString blocker = dir + QStringLiteral("/a file");
  WriteAll(blocker, "not a folder");
  session->SetPictures_ArtistCustomFolder(blocker + QStringLiteral("/below it"));
  FModule.AddMIBArtistPicture(QStringLiteral("Kept"), picture(QStringLiteral("other.png"), "300x300"), FCon.get());
  EXPECT_EQ(Artist(QStringLiteral("Kept"), "ArtistPicture").toByteArray(), kept);
  EXPECT_EQ(Artist(QStringLiteral("Kept"), "ArtistPicturePath").toString(), store + QStringLiteral("/Kept.png"));

  // The pictures and biographies that tags gave during a scan reach the rows with the artist pass.
  session->SetPictures_ArtistCustomFolder(store);
  CreateGlo();
  AddTrack(QStringLiteral("Solo"), QString(), QString());
  Glo()->ArtistBIOPictureCache().AddItem(QStringLiteral("Solo"), picture(QStringLiteral("solo.png"), "256x256"),
                                         QStringLiteral("Born."));
  FModule.UpdateArtistAndGenreTable(FCon.get(), nullptr, false);
  EXPECT_EQ(thumbnail(QStringLiteral("Solo")), QStringLiteral("JPEG 128x128 q80 edge=0 red=1"));
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "HasPicture").toInt(), 1);
  EXPECT_EQ(Artist(QStringLiteral("Solo"), "Biography").toString(), QStringLiteral("Born."));
  EXPECT_EQ(Glo()->ArtistBIOPictureCache().Count(), 0);
  FreeGlo();
  session->SetPictures_ArtistMode(pamoUndefined);
  session->SetPictures_ArtistCustomFolder(QString());
  session->SetOverwriteExistsingArtistPictures(false);
}

INSTANTIATE_TEST_SUITE_P(Engines, ArtistTables, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
