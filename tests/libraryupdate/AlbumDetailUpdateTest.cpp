// Regrouping tracks into albums after their album texts or folders changed, on the file database and MariaDB.
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"

#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseEnvironment.h"

#include <QSet>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class AlbumDetailUpdate : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    DbSession().SetAddingFiles(false);
  }

  int AddAlbum(const QString &AName, const QString &APath)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumPath) VALUES (?, ?)"), {AName, APath});
    return int(FCon->LastInsertId());
  }
  // A track in the folder with that album text (null: NULL) in the album; answers its full file name.
  QString AddTrack(int AAlbum, const QString &AFolder, const QVariant &AAlbumText)
  {
    const QString name = QStringLiteral("t%1.mp3").arg(++FNumber);
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, album, album_id, artist) VALUES (?, ?, ?, ?, 'A')"),
                  {AFolder, name, AAlbumText, AAlbum});
    return AFolder + QLatin1Char('/') + name;
  }
  int AlbumOf(const QString &AFile)
  {
    const qsizetype slash = AFile.lastIndexOf(QLatin1Char('/'));
    return FCon->Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE path = ? AND filename = ?"),
                        {AFile.left(slash), AFile.mid(slash + 1)})
        .toInt();
  }
  QString AlbumName(int AAlbum)
  {
    return FCon->Scalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?"), {AAlbum}).toString();
  }
  int AlbumCount() { return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(); }
  bool Upgrade(const QStringList &AFiles) { return FUpdate.PerformAlbumUpgrade(AFiles, false, FCon.get()); }

  TManagementDataModule FModule;
  TAlbumDetailUpdateDataModule FUpdate{FModule};
  int FNumber = 0;
};

TEST_P(AlbumDetailUpdate, NothingToDoForNoFilesOrFilesOutsideTheLibrary)
{
  const int album = AddAlbum(QStringLiteral("Old"), QStringLiteral("/m/a"));
  AddTrack(album, QStringLiteral("/m/a"), QStringLiteral("New"));
  for (const QStringList &files : {QStringList(), QStringList{QStringLiteral("/m/a/none.mp3"), QStringLiteral("x")}}) {
    EXPECT_FALSE(Upgrade(files));
    EXPECT_EQ(AlbumName(album), QStringLiteral("Old"));
  }
  EXPECT_TRUE(FUpdate.AffectedAlbumIDList().isEmpty());
}

TEST_P(AlbumDetailUpdate, ARenamedAlbumTagRenamesTheRowOrJoinsTheAlbumOfThatNameInTheFolder)
{
  // Renamed to a name no album in the folder has: the row is renamed.
  const int album = AddAlbum(QStringLiteral("Old"), QStringLiteral("/m/a"));
  const QString a1 = AddTrack(album, QStringLiteral("/m/a"), QStringLiteral("Brand New"));
  const QString a2 = AddTrack(album, QStringLiteral("/m/a"), QStringLiteral("brand new"));
  EXPECT_FALSE(Upgrade({a1, a2}));
  EXPECT_EQ(FUpdate.AffectedAlbumIDList(), QList<int>{album});
  EXPECT_EQ(AlbumOf(a1), album);
  EXPECT_EQ(AlbumOf(a2), album);
  EXPECT_EQ(AlbumName(album).toLower(), QStringLiteral("brand new"));

  // Renamed to the name of another album with tracks in that folder: the tracks move there.
  const int existing = AddAlbum(QStringLiteral("Existing"), QStringLiteral("/m/b"));
  AddTrack(existing, QStringLiteral("/m/b"), QStringLiteral("Existing"));
  const int moved = AddAlbum(QStringLiteral("Before"), QStringLiteral("/m/b"));
  const QString b1 = AddTrack(moved, QStringLiteral("/m/b"), QStringLiteral("Existing"));
  Upgrade({b1});
  EXPECT_EQ(AlbumOf(b1), existing);
}

TEST_P(AlbumDetailUpdate, TracksOfAnotherNameLeaveForAnAlbumOfThatName)
{
  const int album = AddAlbum(QStringLiteral("Main"), QStringLiteral("/m/a"));
  const QString keep = AddTrack(album, QStringLiteral("/m/a"), QStringLiteral("Main"));
  const QString other1 = AddTrack(album, QStringLiteral("/m/a"), QStringLiteral("Bonus"));
  const QString other2 = AddTrack(album, QStringLiteral("/m/a"), QStringLiteral("BONUS"));
  Upgrade({keep});
  EXPECT_EQ(AlbumOf(keep), album);
  const int bonus = AlbumOf(other1);
  EXPECT_NE(bonus, album);
  EXPECT_EQ(AlbumOf(other2), bonus);
  EXPECT_EQ(AlbumName(bonus).toLower(), QStringLiteral("bonus"));
}

TEST_P(AlbumDetailUpdate, NullAndEmptyAlbumTextsAreOneName)
{
  const int album = AddAlbum(QString(), QStringLiteral("/m/e"));
  const QString a = AddTrack(album, QStringLiteral("/m/e"), QVariant());
  const QString b = AddTrack(album, QStringLiteral("/m/e"), QString(QLatin1String("")));
  const int before = AlbumCount();
  Upgrade({a, b});
  EXPECT_EQ(AlbumOf(a), album);
  EXPECT_EQ(AlbumOf(b), album);
  EXPECT_EQ(AlbumCount(), before);
}

TEST_P(AlbumDetailUpdate, AnAlbumInUnrelatedFoldersIsSplitByFolder)
{
  const int album = AddAlbum(QStringLiteral("Hits"), QStringLiteral("/m/z-own"));
  const QString own = AddTrack(album, QStringLiteral("/m/z-own"), QStringLiteral("Hits"));
  const QString found = AddTrack(album, QStringLiteral("/m/b-found"), QStringLiteral("Hits"));
  const QString made = AddTrack(album, QStringLiteral("/m/a-made"), QStringLiteral("Hits"));
  // A sibling whose name only starts like another folder's (and not by a disc number) is another folder.
  const QString sibling = AddTrack(album, QStringLiteral("/m/z-ownx"), QStringLiteral("Hits"));
  // Folders inside the album's own folder, or inside another group's folder, are no other place.
  const QString inside = AddTrack(album, QStringLiteral("/m/z-own/Band/Hits"), QStringLiteral("Hits"));
  const QString madeInside = AddTrack(album, QStringLiteral("/m/a-made/Band/Hits"), QStringLiteral("Hits"));
  // The same name already has an album in one of the folders.
  const int there = AddAlbum(QStringLiteral("Hits"), QStringLiteral("/m/b-found"));
  AddTrack(there, QStringLiteral("/m/b-found"), QStringLiteral("Hits"));
  Upgrade({own});
  EXPECT_EQ(AlbumOf(found), there);
  // The album keeps the folder its row names; each other folder has an album of the same name of its own.
  const QList<int> others{AlbumOf(own), AlbumOf(made), AlbumOf(sibling)};
  EXPECT_EQ(QSet<int>(others.begin(), others.end()).size(), 3);
  EXPECT_TRUE(others.contains(album));
  EXPECT_FALSE(others.contains(there));
  EXPECT_EQ(AlbumOf(inside), AlbumOf(own));
  EXPECT_EQ(AlbumOf(madeInside), AlbumOf(made));
  for (const QString &file : {own, made, sibling}) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_EQ(AlbumName(AlbumOf(file)), QStringLiteral("Hits"));
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPath FROM tblAlbums WHERE Album_ID = ?"), {AlbumOf(file)})
                  .toString(),
              file.left(file.lastIndexOf(QLatin1Char('/'))));
  }
}

TEST_P(AlbumDetailUpdate, DiscFoldersOfOneNameAreJoinedIntoTheLastAndCallersTransactionsAreLeftOpen)
{
  const int cd1 = AddAlbum(QStringLiteral("Box"), QStringLiteral("/m/Box/CD1"));
  const QString t1 = AddTrack(cd1, QStringLiteral("/m/Box/CD1"), QStringLiteral("Box"));
  const int cd2 = AddAlbum(QStringLiteral("Box"), QStringLiteral("/m/Box/CD2"));
  const QString t2 = AddTrack(cd2, QStringLiteral("/m/Box/CD2"), QStringLiteral("Box"));
  const int far = AddAlbum(QStringLiteral("Box"), QStringLiteral("/other/Box"));
  const QString t3 = AddTrack(far, QStringLiteral("/other/Box"), QStringLiteral("Box"));

  // Inside the caller's transaction nothing is committed: a rollback undoes the whole regrouping.
  FCon->BeginTrans();
  Upgrade({t1});
  EXPECT_EQ(AlbumOf(t1), cd2);
  EXPECT_TRUE(FCon->InTransaction());
  FCon->RollbackTrans();
  EXPECT_EQ(AlbumOf(t1), cd1);

  Upgrade({t1});
  EXPECT_EQ(AlbumOf(t1), cd2);
  EXPECT_EQ(AlbumOf(t2), cd2);
  EXPECT_EQ(AlbumOf(t3), far);
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumDetailUpdate, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
