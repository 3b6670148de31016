// A downloaded artist written into the library, on SQLite and MariaDB, as a table of the overwrite setting over
// one stored artist: texts and years replaced or only filling what is empty, an empty country never clearing the
// stored one, a web page without a scheme given one, a line-broken biography, aliases replaced or merged (one
// differing only in case not added twice); relations added both ways and never twice (a new group member becomes
// an artist); the picture stored unless one is kept; an unknown artist added.

#include "services/online/plugins/ArtistInformation.h"

#include "common/TestSupport.h"
#include "core/global/Z9DataTypes.h"
#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "platform/ado/AdoConnection.h"
#include "services/musicinfo/data/MIBDataOperations.h"

#include <QColor>
#include <QImage>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;

class TArtistInfoApply : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FData = std::make_unique<TMIBDataOperations>(*FCon);
  }
  // Abba as stored before the download: from Sweden, formed 1972, a web page and a biography, two aliases.
  int StoreAbba(const QString &ABiography = u"Stored story"_s)
  {
    const int id = FData->GetArtistID(u"Abba"_s, true);
    TArtistInfoType info;
    info.Country = u"Sweden"_s;
    info.FormedYear = 1972;
    info.WebPage = u"http://abba.se"_s;
    info.Biography = ABiography;
    info.IsArtist = true;
    info.SortOrder = u"Abba"_s;
    FData->UpdateArtistInfo(id, info);
    FData->AddAkaToArtist(id, u"ABBA Group"_s);
    FData->AddAkaToArtist(id, u"Old Alias"_s);
    return id;
  }
  static TCachedArtistItem Download()
  {
    TCachedArtistItem item;
    item.ArtistName = u"ABBA"_s;
    item.BornName = u"Four Swedes"_s;
    item.SortOrder = u"ABBA, The"_s;
    item.Webpage = u" www.abba.com "_s;
    item.Formed = 1973;
    item.Disbanded = 1982;
    item.IsGroup = true;
    item.Bio = u"First line\r\nsecond line"_s;
    item.Aka = u"abba group\r\nBj\u00f6rn & Benny\r\n"_s;
    item.GroupMembers = u"Agnetha F\u00e4ltskog\r\nBenny Andersson"_s;
    item.MemberOf = u"Eurovision Winners"_s;
    item.Similar = u"Roxette"_s;
    return item;
  }
  std::unique_ptr<TMIBDataOperations> FData;
};

TEST_P(TArtistInfoApply, TheOverwriteSettingDecidesWhatReplacesTheStoredValues)
{
  struct TCase
  {
    const char *Name;
    bool Overwrite;
    QString StoredBio;
    QString Country, BornName, WebPage, Biography;
    int Formed, Disbanded;
    QStringList Akas;
  };
  const QString downloadedBio = u"First line<br>second line"_s;
  // Names compared in lower case: the engines find an artist by its name regardless of case.
  const QStringList mergedAkas{u"abba group"_s, u"bj\u00f6rn & benny"_s, u"old alias"_s};
  const QStringList downloadedAkas{u"abba group"_s, u"bj\u00f6rn & benny"_s};
  const TCase cases[] = {
      {"overwrite", true, u"Stored story"_s, u"Sweden"_s, u"Four Swedes"_s, u"http://www.abba.com"_s, downloadedBio,
       1973, 1982, downloadedAkas},
      {"fill empty", false, u"Stored story"_s, u"Sweden"_s, u"Four Swedes"_s, u"http://abba.se"_s, u"Stored story"_s,
       1972, 1982, mergedAkas},
      {"fill an empty-paragraph biography", false, u"&nbsp;</P>"_s, u"Sweden"_s, u"Four Swedes"_s, u"http://abba.se"_s,
       downloadedBio, 1972, 1982, mergedAkas},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EmptyCollection(*FCon, IsMySql());
    const int id = StoreAbba(c.StoredBio);
    TCachedArtistItem item = Download();
    item.Country.clear(); // an empty country never clears the stored one
    ASSERT_TRUE(ApplyArtistInfoCacheToDatabase(*FData, u"Abba"_s, StoreArtistInfoCache(item), c.Overwrite));
    const TArtistInfoType info = FData->GetArtistInfo(id);
    EXPECT_EQ(info.Country, c.Country);
    EXPECT_EQ(info.BornName, c.BornName);
    EXPECT_EQ(info.WebPage, c.WebPage);
    EXPECT_EQ(info.Biography, c.Biography);
    EXPECT_EQ(info.FormedYear, c.Formed);
    EXPECT_EQ(info.DisbandedYear, c.Disbanded);
    EXPECT_FALSE(info.IsArtist) << "the group state is always taken";
    EXPECT_EQ(info.SortOrder, u"Abba"_s) << "the sort order is kept";
    QStringList akas;
    for (const QString &name : FData->GetAkaForArtist(id))
      akas << name.toLower();
    akas.sort();
    EXPECT_EQ(akas, c.Akas);
  }
}

TEST_P(TArtistInfoApply, RelationsAreAddedBothWaysOnceAndANewArtistIsAdded)
{
  const int abba = StoreAbba();
  const QString cache = StoreArtistInfoCache(Download());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(ApplyArtistInfoCacheToDatabase(*FData, u"Abba"_s, cache, run == 0));
    EXPECT_EQ(FData->GetGroupMembersForArtist(abba), (QStringList{u"Agnetha F\u00e4ltskog"_s, u"Benny Andersson"_s}));
    EXPECT_EQ(FData->GetMembersOfForArtist(abba), QStringList{u"Eurovision Winners"_s});
    EXPECT_EQ(FData->GetSimilarArtistsForArtist(abba), QStringList{u"Roxette"_s});
    const int agnetha = FData->GetArtistID(u"Agnetha F\u00e4ltskog"_s, false);
    ASSERT_NE(agnetha, -1) << "a new group member becomes an artist";
    EXPECT_EQ(FData->GetMembersOfForArtist(agnetha), QStringList{u"Abba"_s});
    EXPECT_EQ(FData->GetGroupMembersForArtist(FData->GetArtistID(u"Eurovision Winners"_s, false)),
              QStringList{u"Abba"_s});
    EXPECT_EQ(FData->GetSimilarArtistsForArtist(FData->GetArtistID(u"Roxette"_s, false)), QStringList{u"Abba"_s});
    EXPECT_EQ(FCon->Scalar(u"SELECT COUNT(*) FROM tblArtistRelations WHERE RelationType IN (1, 6, 7)"_s).toInt(), 8);
  }

  // An artist the library does not know is added with what came.
  ASSERT_TRUE(ApplyArtistInfoCacheToDatabase(*FData, u"Brand New"_s, cache, false));
  const int added = FData->GetArtistID(u"Brand New"_s, false);
  ASSERT_NE(added, -1);
  EXPECT_EQ(FData->GetArtistInfo(added).BornName, u"Four Swedes"_s);
  EXPECT_EQ(FData->GetArtistInfo(added).FormedYear, 1973);
}

// The picture is placed in the artist picture folder as the settings say (here: there, replacing), then stored
// unless the record has one and the download does not overwrite.
TEST_P(TArtistInfoApply, ThePictureIsPlacedThenStoredUnlessOneIsKept)
{
  StoreAbba();
  const QString dir = MakeTempDir(u"applypicture"_s);
  TTavrinSession *session = TTavrinSession::GetInstance();
  const auto mode = session->Pictures_ArtistMode();
  const QString folder = session->Pictures_ArtistCustomFolder();
  const bool replace = session->OverwriteExistsingArtistPictures();
  const auto restore = qScopeGuard([=] {
    session->SetPictures_ArtistMode(mode);
    session->SetPictures_ArtistCustomFolder(folder);
    session->SetOverwriteExistsingArtistPictures(replace);
  });
  session->SetPictures_ArtistMode(pamoExtractToFolder);
  session->SetPictures_ArtistCustomFolder(dir + u"/artists"_s);
  session->SetOverwriteExistsingArtistPictures(true);
  const auto picture = [&dir](const char *AName, const QColor &AColour) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(AColour);
    const QString file = dir + u'/' + QLatin1String(AName);
    EXPECT_TRUE(image.save(file));
    return file;
  };
  const auto stored = [this] {
    QImage image;
    image.loadFromData(FData->ArtistPictureBytes(u"Abba"_s));
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  };
  const auto near = [](const QColor &A, const QColor &B) {
    return A.isValid() && qAbs(A.red() - B.red()) < 16 && qAbs(A.green() - B.green()) < 16 &&
           qAbs(A.blue() - B.blue()) < 16;
  };
  const QString placed = dir + u"/artists/Abba.png"_s;
  TCachedArtistItem item = Download();
  item.ArtistPicture = picture("red.png", QColor(200, 20, 20));
  ASSERT_TRUE(ApplyArtistInfoCacheToDatabase(*FData, u"Abba"_s, StoreArtistInfoCache(item), false));
  EXPECT_TRUE(near(stored(), QColor(200, 20, 20))) << "none was stored";
  EXPECT_TRUE(near(QImage(placed).pixelColor(5, 5), QColor(200, 20, 20)));
  EXPECT_EQ(FCon->Scalar(u"SELECT ArtistPicturePath FROM tblArtists WHERE ArtistName = 'Abba'"_s).toString(), placed);
  item.ArtistPicture = picture("blue.png", QColor(20, 20, 200));
  ASSERT_TRUE(ApplyArtistInfoCacheToDatabase(*FData, u"Abba"_s, StoreArtistInfoCache(item), false));
  EXPECT_TRUE(near(stored(), QColor(200, 20, 20))) << "kept without overwriting";
  item.ArtistPicture = picture("blue.png", QColor(20, 20, 200));
  ASSERT_TRUE(ApplyArtistInfoCacheToDatabase(*FData, u"Abba"_s, StoreArtistInfoCache(item), true));
  EXPECT_TRUE(near(stored(), QColor(20, 20, 200))) << "replaced when overwriting";

  // A picture that cannot be placed writes nothing for the artist.
  session->SetPictures_ArtistCustomFolder(u"/proc/no-such-folder"_s);
  item.ArtistPicture = picture("green.png", QColor(20, 200, 20));
  item.BornName = u"Not written"_s;
  EXPECT_FALSE(ApplyArtistInfoCacheToDatabase(*FData, u"Abba"_s, StoreArtistInfoCache(item), true));
  EXPECT_TRUE(near(stored(), QColor(20, 20, 200)));
  EXPECT_EQ(FData->GetArtistInfo(FData->GetArtistID(u"Abba"_s, false)).BornName, u"Four Swedes"_s);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TArtistInfoApply, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TArtistInfoApply, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
