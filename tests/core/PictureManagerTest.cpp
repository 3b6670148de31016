/*
 * Runs TPictureManager on real files in temporary folders and checks where a picture ends up,
 * under which name, and whether its source is still there. The copy functions take mode, target
 * folder and overwriting from the shared TTavrinSession, so the settings made before a call decide
 * its outcome. They answer with the path to use from then on and report failure through a bool
 * argument. The artist tests get their settings from a fixture, while the album test makes its
 * own.
 */
#include "core/pictures/PictureManager.h"

#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The session outlives a single test, so SetUp states the settings these tests depend on and
// TearDown takes mode, folder and overwriting back to neutral values.
class ArtistPictures : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = MakeTempDir(QStringLiteral("artistpics"));
    // Just a path: the folder is not made here, so a picture arriving in it shows that the copy
    // function makes missing folders itself, both levels of them.
    FStore = FDir + QStringLiteral("/store/artists");
    FSession->SetPictures_ArtistMode(pamoExtractToFolder);
    FSession->SetPictures_ArtistCustomFolder(FStore);
    FSession->SetOverwriteExistsingArtistPictures(false);
    FSession->SetNoErrorDialogs(true);
  }
  void TearDown() override
  {
    FSession->SetPictures_ArtistMode(pamoUndefined);
    FSession->SetPictures_ArtistCustomFolder(QString());
    FSession->SetOverwriteExistsingArtistPictures(false);
  }
  QString Source(const QString &AName, const QByteArray &AContent)
  {
    const QString path = FDir + QLatin1Char('/') + AName;
    WriteAll(path, AContent);
    return path;
  }

  TTavrinSession *FSession = TTavrinSession::GetInstance();
  QString FDir, FStore;
};

TEST_F(ArtistPictures, ThePictureIsMovedUnderTheArtistsNameAsOneFileNameComponent)
{
  struct TCase
  {
    const char *Name;
    QString Artist;
    QString Expected;
  };
  // One underscore stands for one rejected character, so the first name gets three. A name that is
  // just two dots gets an underscore in front, giving "_.." and then ".jpg".
  const std::vector<TCase> cases = {
      {"slash, colon and backslash", QStringLiteral("AC/DC: Live\\77"), QStringLiteral("AC_DC_ Live_77.jpg")},
      {"parent folder", QStringLiteral(".."), QStringLiteral("_...jpg")},
      {"climbing out", QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd.jpg")},
      {"control characters", QStringLiteral("a\nb\tc"), QStringLiteral("a_b_c.jpg")},
      {"non-Latin letters kept", QStringLiteral("Мумий Тролль"), QStringLiteral("Мумий Тролль.jpg")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString source = Source(QStringLiteral("te_1.jpg"), "jpeg bytes");
    // Starts as true so that the check below proves the call cleared it.
    bool error = true;
    const QString result = TPictureManager::CopyArtistPicture(source, c.Artist, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(result, FStore + QLatin1Char('/') + c.Expected);
    EXPECT_EQ(QFileInfo(result).absolutePath(), FStore);
    EXPECT_EQ(ReadAll(result), QByteArray("jpeg bytes"));
    EXPECT_FALSE(QFile::exists(source));  // moved, never copied
  }
  // A name too long for one component is cut by whole letters, the extension kept.
  const QString longName = TPictureManager::ArtistPictureName(QString(300, QChar(0x00e9)), QStringLiteral(".jpg"));
  // The 300 letters take two bytes each in UTF-8, 600 in all. Less four bytes for ".jpg" the limit
  // leaves 251, room for at most 125 whole letters.
  EXPECT_LE(longName.toUtf8().size(), 255);
  EXPECT_TRUE(longName.endsWith(QStringLiteral("\u00e9.jpg")));
}

TEST_F(ArtistPictures, AnExistingPictureIsKeptOrReplacedByTheOverwriteSetting)
{
  QDir().mkpath(FStore);
  const QString target = FStore + QStringLiteral("/Artist.png");
  WriteAll(target, "old");
  const QString first = Source(QStringLiteral("new.png"), "new");
  bool error = true;
  // Keeping the old picture is no error: the answer is the target's path, and the new file stays
  // at its source, so the next call can use it again.
  EXPECT_EQ(TPictureManager::CopyArtistPicture(first, QStringLiteral("Artist"), error), target);
  EXPECT_FALSE(error);
  EXPECT_EQ(ReadAll(target), QByteArray("old"));
  EXPECT_TRUE(QFile::exists(first));

  FSession->SetOverwriteExistsingArtistPictures(true);
  EXPECT_EQ(TPictureManager::CopyArtistPicture(first, QStringLiteral("Artist"), error), target);
  EXPECT_FALSE(error);
  EXPECT_EQ(ReadAll(target), QByteArray("new"));
  EXPECT_FALSE(QFile::exists(first));
  // The target itself given as the source stays where it is.
  EXPECT_EQ(TPictureManager::CopyArtistPicture(target, QStringLiteral("Artist"), error), target);
  // Overwriting is still on, so clearing the target before the move would destroy the picture
  // itself.
  EXPECT_EQ(ReadAll(target), QByteArray("new"));
}

TEST_F(ArtistPictures, OtherModesAndFailuresLeaveTheSourceWhereItIs)
{
  const QString source = Source(QStringLiteral("keep.jpg"), "x");
  bool error = true;
  FSession->SetPictures_ArtistMode(pamoDoNotCopy);
  EXPECT_EQ(TPictureManager::CopyArtistPicture(source, QStringLiteral("A"), error), source);
  EXPECT_FALSE(error);
  EXPECT_FALSE(QFileInfo::exists(FStore));

  // A folder that cannot be made: a file stands where it would go.
  FSession->SetPictures_ArtistMode(pamoExtractToFolder);
  // A plain file as parent makes creating the folder fail whatever rights the user running the
  // test has.
  WriteAll(FDir + QStringLiteral("/blocked"), "file");
  FSession->SetPictures_ArtistCustomFolder(FDir + QStringLiteral("/blocked/artists"));
  EXPECT_EQ(TPictureManager::CopyArtistPicture(source, QStringLiteral("A"), error), source);
  EXPECT_TRUE(error);
  EXPECT_TRUE(QFile::exists(source));

  // A source that is not there cannot be moved.
  FSession->SetPictures_ArtistCustomFolder(FStore);
  const QString missing = FDir + QStringLiteral("/missing.jpg");
  EXPECT_EQ(TPictureManager::CopyArtistPicture(missing, QStringLiteral("A"), error), missing);
  EXPECT_TRUE(error);
}

// Every Update Library reads the covers out of the tags again into new temporary files: placed under a free name,
// the same picture must land on the copy placed before, and only another picture on a new name.
TEST(AlbumPictures, TheSamePictureFromTheTagsIsPlacedOnceAnotherOneBesideIt)
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  const QString dir = MakeTempDir(QStringLiteral("albumpics"));
  const QString store = dir + QStringLiteral("/store");
  const TPicturesOnTagsOption mode = session->Pictures_TagMode();
  session->SetPictures_TagMode(potExtractToCustomFolder);
  session->SetPictures_TagsCustomFolder(store);
  session->SetOverwriteExistsingAlbumPictures(false);
  session->SetRenameAlbumPicturesToFolder(false);
  session->SetNoErrorDialogs(true);
  // Writes the picture under a fresh name per run, as a new extraction would, and checks the
  // content at the returned path, so landing on the other picture's file fails too.
  const auto place = [&](const QByteArray &AContent, int ARun) {
    const QString extracted = dir + QStringLiteral("/extracted%1.jpg").arg(ARun);
    WriteAll(extracted, AContent);
    bool error = true;
    const QString placed = TPictureManager::CopyPictureFromAdd(extracted, QStringLiteral("Aurora Lines"),
                                                               QStringLiteral("Northern Static"), QString(), error);
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadAll(placed), AContent);
    return placed.toStdString();
  };
  const std::string first = place("front cover", 1);
  EXPECT_EQ(first, (store + QStringLiteral("/Aurora Lines - Northern Static.jpg")).toStdString());
  EXPECT_EQ(place("front cover", 2), first);
  EXPECT_EQ(place("front cover", 3), first);
  const std::string other = place("another cover", 4);
  EXPECT_NE(other, first);
  // Run 5 must get past the first name, whose content differs, and find its own copy on the
  // second.
  EXPECT_EQ(place("another cover", 5), other);
  EXPECT_EQ(place("front cover", 6), first);
  EXPECT_EQ(QDir(store).entryList(QDir::Files).size(), 2) << QDir(store).entryList(QDir::Files).join(u',').toStdString();
  session->SetPictures_TagMode(mode);
  session->SetPictures_TagsCustomFolder(QString());
}

} // namespace
