// A save of one edited field keeps every other field and picture of the file, whatever kind the file is and
// whichever way the edit reaches it; mutagen reads the files before and after.
#include "SessionFlags.h"
#include "common/SaveKeepsFixtures.h"
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class EditSaveKeepsTest : public TTagWriterTest<EditSaveKeepsTest>
{
public:
  static void SetUpTestSuite()
  {
    FMissing = MissingTools({"sox", "flac", "oggenc", "ffmpeg", "lame"});
    if (!FMissing.isEmpty())
      return;
    FDir = MakeTempDir(QStringLiteral("savekeeps"));
    FMissing = MakeSaveKeepsFiles(FDir);
  }
};

// The two ways an edit reaches the file: the facade in memory (the batch tasks, the field commands, picture
// deletion) and a master cache written at the edit (the tag editor, Quick Edit, the grid and the spreadsheet
// tagger). Both start from the same read of the file into the master.
enum class TEditRoute { Direct, Cache };

bool SaveTitle(const QString &AFile, TEditRoute ARoute, QList<TTagSaveError> &AErrors)
{
  TQWJAudioFile file;
  if (!file.LoadFromFile(AFile))
    return false;
  file.RemapTagContentsToID3v2();
  if (ARoute == TEditRoute::Direct) {
    file.SetForceSaveContentsFromID3v2(true);
    file.SetTitle(QStringLiteral("New Title"));
    TContainedTags tags;
    file.GetTags(tags);
    return TThrededTagUpdateManager::ApplyTags(TCacheWriteJob::OfMaster(AFile, file, tags.ID3v1, false), -1, false,
                                               nullptr, true, &AErrors);
  }
  file.SetTitle(QStringLiteral("New Title"));
  const QString cache = AFile + QStringLiteral(".ID32");
  file.SaveID3v2CacheAsFile(cache);
  return TThrededTagUpdateManager::ApplyCachedTags(AFile, cache, QString(), QString(), -1, false, false, nullptr,
                                                   false, true, &AErrors);
}

TEST_F(EditSaveKeepsTest, AnEditedTitleLeavesEveryOtherFieldAndPictureAsTheFileHadThem)
{
  // As the settings have it by default: a sort order equal to its field is not written, but one the file has
  // (equal to the artist in every fixture) is no sort order of ours to leave out.
  SetWriteOnlyDifferingSortOrder(true);
  struct TRouteRow
  {
    const char *Name;
    TEditRoute Way;
  };
  const TRouteRow routes[] = {{"direct", TEditRoute::Direct}, {"cache", TEditRoute::Cache}};
  const char *const kinds[] = {"keep.flac", "keep.ogg", "keep.m4a", "keep.mp3", "keep.wma"};
  for (const TRouteRow &route : routes) {
    for (const char *kind : kinds) {
      SCOPED_TRACE(std::string(route.Name) + " " + kind);
      const QString original = FDir + QLatin1Char('/') + QLatin1String(kind);
      const QString file = MakeTempDir(QStringLiteral("savekeep")) + QLatin1Char('/') + QLatin1String(kind);
      ASSERT_TRUE(QFile::copy(original, file));
      QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      const QString audio = FfmpegAudioMd5(file);
      QList<TTagSaveError> errors;
      ASSERT_TRUE(SaveTitle(file, route.Way, errors)) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
      TQWJAudioFile written;
      ASSERT_TRUE(written.LoadFromFile(file));
      EXPECT_EQ(written.Title(), QStringLiteral("New Title"));
      EXPECT_EQ(SaveKeepsLost(original, file), std::string());
      EXPECT_EQ(FfmpegAudioMd5(file), audio);
    }
  }
  SetWriteOnlyDifferingSortOrder(false);
}

} // namespace
