// Moved library rows take the volume of their new folder, read from the database: a folder under another
// volume's registered root gives that volume; a folder no root holds goes to the default volume and is
// registered with it before the files move; in a database without any volume the row cannot be moved and its
// file stays; a file renamed within its folder keeps its volume. On SQLite and on MariaDB, with real folders.
#include "services/rename/ParseObject.h"
#include "services/rename/RenamePreview.h"
#include "services/rename/RenameRunner.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/helpers/KVXTrack.h"
#include "database/CollectionTestDatabase.h"
#include "database/TavrinDataModule.h"
#include "services/RenameTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

class TRenameVolumeTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    TestTranslation();
    Root = MakeTempDir(QStringLiteral("renamevolume"));
    Parser = std::make_unique<TParseObject>();
    Parser->LoadCharacterReplacements(Root + QStringLiteral("/none.xml"));
    Template.DirFields[0].Field[0] = RenameField("Artist");
    Template.FileFields.Field[0] = RenameField("Title");
    Template.RenameMode = rmRenameAndMove;
  }
  int AddVolume(const char *AName, const QString &ARoot)
  {
    if (Library == -1) {
      FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
      Library = FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt();
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, ?)"),
                  {Library, QString::fromUtf8(AName)});
    const int volume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {volume, ARoot + QLatin1Char('/')});
    return volume;
  }
  // A file with its row (on AVolume, none when -1) and cached track.
  void AddFile(const QString &AName, const char *AArtist, int AVolume)
  {
    const QString folder = Root + QStringLiteral("/a/src");
    QDir().mkpath(folder);
    WriteAll(folder + QLatin1Char('/') + AName, AName.toUtf8());
    const int id = int(Sources.size()) + 1;
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename) VALUES (?, ?, ?, ?)"),
                  {id, AVolume == -1 ? QVariant() : QVariant(AVolume), folder, AName});
    auto track = std::make_unique<TKVXTrack>();
    track->SetArtist(QString::fromUtf8(AArtist));
    track->SetTitle(QFileInfo(AName).completeBaseName());
    Sources.push_back({folder + QLatin1Char('/') + AName, id, track.get()});
    Tracks.push_back(std::move(track));
  }
  int RowVolume(int ADetailID)
  {
    const QVariant v = FCon->Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {ADetailID});
    return v.isNull() ? -1 : v.toInt();
  }
  QString RowFile(int ADetailID)
  {
    auto rs = FCon->Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE detail_id = ?"), {ADetailID});
    return rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString();
  }
  QStringList VolumeFolders(int AVolume)
  {
    QStringList folders;
    for (auto rs = FCon->Query(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ? ORDER BY path"), {AVolume});
         !rs->Eof(); rs->MoveNext())
      folders << rs->Field(0).toString();
    return folders;
  }
  // The preview on a connection of its own, the new folders registered, then the run on FCon.
  std::vector<TRenamePreviewItem> PreviewAndRun(int AConfiguredDefault)
  {
    TAdoConnection previewCon(FDb->Params());
    std::vector<TRenamePreviewItem> rows =
        TRenamePreview::CalculateNames(Sources, Template, *Parser, TRenamePreview::DatabaseVolumes(previewCon, AConfiguredDefault));
    TRenamePreview::ReadOriginalVolumes(previewCon, rows);
    std::vector<TRenameJobItem> items = TRenamePreview::JobItems(rows);
    for (const TRenameJobItem &item : items)
      EXPECT_EQ(item.NewVolumeName, item.NewVolumeID == -1 ? QString() : TTavrinDataModule::GetVolumeName(*FCon, item.NewVolumeID));
    TRenamePreview::RegisterNewDirs(*FCon, TRenamePreview::NewDirItems(rows));
    TRenameRunOptions options;
    options.JournalFile = Root + QStringLiteral("/intent.txt");
    TRenameRunner::Run(items, FCon.get(), options);
    return rows;
  }

  QString Root;
  int Library = -1;
  std::unique_ptr<TParseObject> Parser;
  TFRW_Template Template;
  std::vector<std::unique_ptr<TKVXTrack>> Tracks;
  std::vector<TRenameSource> Sources;
};

TEST_P(TRenameVolumeTest, MovedRowsTakeTheVolumeOfTheirNewFolder)
{
  struct Case
  {
    const char *Destination; // below the test folder
    int ConfiguredDefault;   // 0: volume A, 1: volume B, -1: none chosen
    int Expected;            // 0: A, 1: B
    bool NewFolders;
  };
  const Case cases[] = {
      {"b/lib", -1, 1, false},   // under B's registered root
      {"new/lib", 1, 1, true},   // no root holds it: the chosen default
      {"new/lib", -1, 0, true},  // none chosen: the first volume
      {"a/moved", 1, 0, false},  // its own volume's root wins over the default
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Destination);
    EmptyCollection(*FCon, IsMySql());
    Library = -1;
    Sources.clear();
    Tracks.clear();
    QDir(Root).removeRecursively();
    const int volumes[] = {AddVolume("A", Root + QStringLiteral("/a")), AddVolume("B", Root + QStringLiteral("/b"))};
    AddFile(QStringLiteral("One.mp3"), "Band", volumes[0]);
    AddFile(QStringLiteral("Two.mp3"), "Band", volumes[0]); // the same new folder: registered once
    AddFile(QStringLiteral("Three.mp3"), "band", volumes[0]); // another folder on Linux, the same one letter case aside
    Template.DestinationDir = Root + QLatin1Char('/') + QString::fromLatin1(c.Destination);
    const QStringList foldersBefore = VolumeFolders(volumes[c.Expected]);
    const std::vector<TRenamePreviewItem> rows =
        PreviewAndRun(c.ConfiguredDefault == -1 ? -1 : volumes[c.ConfiguredDefault]);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_FALSE(rows[i].Unrenamable) << i;
      EXPECT_EQ(rows[i].VolumeID, volumes[c.Expected]) << i;
      EXPECT_EQ(rows[i].VolumeName, QLatin1String(c.Expected == 0 ? "A" : "B")) << i;
      EXPECT_EQ(rows[i].NewFolder, c.NewFolders) << i;
      EXPECT_EQ(rows[i].OriginalVolumeName, QLatin1String("A")) << i;
      EXPECT_EQ(rows[i].OriginalVolumeID, volumes[0]) << i;
      EXPECT_EQ(RowVolume(int(i) + 1), volumes[c.Expected]) << i;
      EXPECT_EQ(RowFile(int(i) + 1), rows[i].Path) << i;
      EXPECT_TRUE(QFileInfo::exists(rows[i].Path)) << i;
    }
    QStringList expectedFolders = foldersBefore;
    if (c.NewFolders)
      expectedFolders << Template.DestinationDir + QStringLiteral("/Band/");
    EXPECT_EQ(VolumeFolders(volumes[c.Expected]), expectedFolders);
    // The next preview finds the registered folder.
    TAdoConnection again(FDb->Params());
    bool isNew = true;
    QString name;
    EXPECT_EQ(TRenamePreview::DatabaseVolumes(again, -1)(Template.DestinationDir + QStringLiteral("/Band"), isNew, name),
              volumes[c.Expected]);
    EXPECT_FALSE(isNew);
  }
}

// Renamed within its folder, which no registered root holds, a row keeps its volume and registers nothing.
TEST_P(TRenameVolumeTest, ARenameInPlaceKeepsTheRowsVolume)
{
  const int a = AddVolume("A", Root + QStringLiteral("/elsewhere"));
  const int b = AddVolume("B", Root + QStringLiteral("/b"));
  AddFile(QStringLiteral("One.mp3"), "Band", a);
  Template.RenameMode = rmRename;
  Template.FileFields.Field[0] = RenameField("Artist");
  const std::vector<TRenamePreviewItem> rows = PreviewAndRun(b);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].Unrenamable);
  EXPECT_FALSE(rows[0].NewFolder);
  EXPECT_EQ(rows[0].VolumeName, QStringLiteral("A"));
  EXPECT_EQ(RowFile(1), Root + QStringLiteral("/a/src/Band.mp3"));
  EXPECT_EQ(RowVolume(1), a);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblVolumePaths")).toInt(), 2);
}

TEST_P(TRenameVolumeTest, WithoutAnyVolumeALibraryRowCannotMoveAndItsFileStays)
{
  AddFile(QStringLiteral("Kept.mp3"), "Band", -1);
  // A file outside the library moves all the same.
  const QString loose = Root + QStringLiteral("/a/src/Loose.mp3");
  WriteAll(loose, "loose");
  TKVXTrack looseTrack;
  looseTrack.SetArtist(QStringLiteral("Band"));
  looseTrack.SetTitle(QStringLiteral("Loose"));
  Sources.push_back({loose, -1, &looseTrack});
  Template.DestinationDir = Root + QStringLiteral("/new");
  const std::vector<TRenamePreviewItem> rows = PreviewAndRun(-1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].Unrenamable);
  EXPECT_EQ(rows[0].VolumeID, -1);
  EXPECT_FALSE(rows[1].Unrenamable);
  EXPECT_EQ(ReadAll(Sources[0].Path), QByteArray("Kept.mp3"));
  EXPECT_EQ(RowFile(1), Sources[0].Path);
  EXPECT_EQ(ReadAll(Root + QStringLiteral("/new/Band/Loose.mp3")), QByteArray("loose"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblVolumePaths")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, TRenameVolumeTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, TRenameVolumeTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
