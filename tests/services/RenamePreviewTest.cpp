// The rename preview over real folders: new paths under the destination or in place, hostile tag values kept
// inside, taken names marked, rows without a volume unrenamable; then the run on what the preview gave.
#include "services/rename/ParseObject.h"
#include "services/rename/RenamePreview.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/helpers/KVXTrack.h"
#include "services/RenameTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class RenamePreviewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::TestTranslation();
    Root = Dir.path();
    ParsePtr = std::make_unique<TParseObject>();
    ParsePtr->LoadCharacterReplacements(Root + QStringLiteral("/none.xml"));
    T.DirFields[0].Field[0] = test::RenameField("Artist");
    T.DirFields[1].Field[0] = test::RenameField("Album");
    T.FileFields.Field[0] = test::RenameField("Current Track", "", 1);
    T.FileFields.Field[1] = test::RenameField("Title", " - ");
  }
  // A file in its folder with its cached track.
  void Add(const QString &AFolder, const char *AArtist, const QString &ATitle, int ATrack, int ADetailID = -1)
  {
    QDir().mkpath(Root + QLatin1Char('/') + AFolder);
    const QString path = Root + QLatin1Char('/') + AFolder + QStringLiteral("/f%1.mp3").arg(Tracks.size());
    test::WriteAll(path, "audio " + path.toUtf8());
    auto track = std::make_unique<TKVXTrack>();
    track->SetArtist(QString::fromUtf8(AArtist));
    track->SetAlbum(QStringLiteral("Album"));
    track->SetTitle(ATitle);
    track->CurrentTrack = ATrack;
    Sources.push_back({path, ADetailID, track.get()});
    Tracks.push_back(std::move(track));
  }
  QTemporaryDir Dir;
  QString Root;
  std::unique_ptr<TParseObject> ParsePtr; // made once the field names are loaded
  TFRW_Template T;
  std::vector<std::unique_ptr<TKVXTrack>> Tracks;
  std::vector<TRenameSource> Sources;
};

TEST_F(RenamePreviewTest, NewPathsByModeAndHostileValues)
{
  Add(QStringLiteral("in"), "Band", QStringLiteral("Song"), 1);
  Add(QStringLiteral("in"), "../../etc", QStringLiteral("a/b"), 2);
  Add(QStringLiteral("in"), "..", QStringLiteral("x"), 3);
  Add(QStringLiteral("in"), "Band", QString(300, QLatin1Char('t')), 4);
  Add(QStringLiteral("in"), "Band", QStringLiteral("nul") + QChar(0) + QStringLiteral("here"), 5);
  Add(QStringLiteral("in"), "Band", QStringLiteral("Song"), 1); // the same name as the first
  Sources.push_back({Root + QStringLiteral("/in/missing.mp3"), -1, nullptr});
  const QString dest = Root + QStringLiteral("/dest");
  T.DestinationDir = dest;
  struct Expect
  {
    const char *Moved;   // relative to the destination, nullptr: unrenamable
    const char *InPlace; // relative to "in"
  };
  const Expect expected[] = {
      {"Band/Album/01 - Song.mp3", "01 - Song.mp3"},
      {".._.._etc/Album/02 - a_b.mp3", "02 - a_b.mp3"},
      {"Album/03 - x.mp3", "03 - x.mp3"}, // ".." loses its stops and with them its folder level
      {nullptr, nullptr},      // 300 bytes
      {nullptr, nullptr},      // NUL
      {"Band/Album/01 - Song.mp3", "01 - Song.mp3"},
  };
  for (TRenameMode mode : {rmRenameAndMove, rmRename}) {
    SCOPED_TRACE(int(mode));
    T.RenameMode = mode;
    const std::vector<TRenamePreviewItem> rows = TRenamePreview::CalculateNames(Sources, T, *ParsePtr);
    ASSERT_EQ(rows.size(), std::size(expected)); // the missing file has no row
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      const char *want = mode == rmRename ? expected[i].InPlace : expected[i].Moved;
      EXPECT_EQ(rows[i].Unrenamable, want == nullptr) << rows[i].Problem.toStdString();
      if (want)
        EXPECT_EQ(rows[i].Path, (mode == rmRename ? Root + QStringLiteral("/in/") : dest + QLatin1Char('/')) + QLatin1String(want));
      else
        EXPECT_FALSE(rows[i].Problem.isEmpty());
      EXPECT_TRUE(rows[i].Path.startsWith(mode == rmRename ? Root + QStringLiteral("/in/") : Root));
    }
  }
  // Move mode without a destination builds the folders below each file's folder.
  T.RenameMode = rmRenameAndMove;
  T.DestinationDir.clear();
  EXPECT_EQ(TRenamePreview::CalculateNames(Sources, T, *ParsePtr)[0].Path, Root + QStringLiteral("/in/Band/Album/01 - Song.mp3"));
}

TEST_F(RenamePreviewTest, TakenNamesVolumesAndTheRun)
{
  Add(QStringLiteral("a"), "Band", QStringLiteral("One"), 1, 11);
  Add(QStringLiteral("a"), "Band", QStringLiteral("Two"), 2, 12);
  Add(QStringLiteral("a"), "Other", QStringLiteral("Three"), 3);
  Add(QStringLiteral("a"), "Band", QStringLiteral("One"), 1); // mapped onto the first
  T.RenameMode = rmRenameAndMove;
  T.DestinationDir = Root + QStringLiteral("/lib");
  QDir().mkpath(Root + QStringLiteral("/lib/Band/Album"));
  test::WriteAll(Root + QStringLiteral("/lib/Band/Album/02 - Two.mp3"), "the user's own");
  // The library holds only folders below "lib/Band".
  const TRenameVolumeLookup volumes = [this](const QString &AFolder, bool &AIsNew, QString &AName) {
    AIsNew = false;
    AName = QStringLiteral("Vol");
    return AFolder.startsWith(Root + QStringLiteral("/lib/Band")) ? 7 : -1;
  };
  std::vector<TRenamePreviewItem> rows = TRenamePreview::CalculateNames(Sources, T, *ParsePtr, volumes);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_FALSE(rows[0].TargetExists);
  EXPECT_TRUE(rows[1].TargetExists);
  EXPECT_EQ(rows[0].VolumeID, 7);
  EXPECT_FALSE(rows[2].Unrenamable); // not in the library: no volume asked
  rows[2].Kind = rpkLeave;
  const std::vector<TRenameJobItem> items = TRenamePreview::JobItems(rows);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].DetailID, 11);
  EXPECT_EQ(items[0].NewVolumeID, 7);
  std::vector<TRenameJobItem> run = items;
  TRenameRunOptions options;
  options.JournalFile = Root + QStringLiteral("/intent.txt");
  TRenameRunner::Run(run, nullptr, options);
  EXPECT_TRUE(run[0].Modified);
  EXPECT_EQ(run[1].Result, TFileMoveResult::TargetExists);
  EXPECT_EQ(run[2].Result, TFileMoveResult::TargetExists); // the second file mapped to one name
  EXPECT_EQ(test::ReadAll(Root + QStringLiteral("/lib/Band/Album/02 - Two.mp3")), QByteArray("the user's own"));
  EXPECT_TRUE(QFileInfo::exists(Sources[1].Path));
  EXPECT_TRUE(QFileInfo::exists(Sources[2].Path)); // left
  EXPECT_TRUE(QFileInfo::exists(Sources[3].Path));
  // Renaming a file onto itself changes nothing.
  std::vector<TRenameJobItem> self{{Sources[1].Path, Sources[1].Path, 12}};
  TRenameRunner::Run(self, nullptr, options);
  EXPECT_EQ(self[0].Result, TFileMoveResult::Done);
  EXPECT_TRUE(QFileInfo::exists(Sources[1].Path));
}

} // namespace
} // namespace tavrin
