// The sources of a conversion given up after it ("Delete source files after conversion"), on SQLite and MariaDB:
// the output takes its place first, the source goes to the desktop's trash (read back by `gio trash --list`), and
// the source's row follows the output with its rating, play count and history; a source that cannot go to the
// trash keeps its row, and its output stays.
#include "services/devices/encode/ConvertedSources.h"

#include "common/TestSupport.h"
#include "database/CollectionTestDatabase.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

class ConvertedSourcesTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("converted sources"));
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"),
                  {FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt()});
    FVolume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
  }

  // A library track of AName in the fixture's folder, with a rating, two plays and their history.
  int AddTrack(const QString &AName, int AItemType, const QByteArray &AContent)
  {
    WriteAll(FDir + QLatin1Char('/') + AName, AContent);
    const int id = ++FLastID;
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, itemtype, rating, "
                                 "PlayCounter, filesize) VALUES (?, ?, ?, ?, ?, 80, 2, ?)"),
                  {id, FVolume, FDir, AName, AItemType, AContent.size()});
    for (int i = 0; i < 2; ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID) VALUES (?)"), {id});
    return id;
  }
  QString RowFile(int AID)
  {
    auto rs = FCon->Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE detail_id=?"), {AID});
    return rs->Eof() ? QString() : rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString();
  }
  QVariantList RowKept(int AID)
  {
    auto rs = FCon->Query(QStringLiteral("SELECT rating, PlayCounter, itemtype, filesize FROM tblDetail WHERE detail_id=?"),
                          {AID});
    return {rs->Field(0).toInt(), rs->Field(1).toInt(), rs->Field(2).toInt(), rs->Field(3).toLongLong(),
            FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHistory WHERE Detail_ID=?"), {AID}).toInt()};
  }
  QString InFolder(const QString &AName) const { return FDir + QLatin1Char('/') + AName; }

  QString FDir;
  int FVolume = -1, FLastID = 0;
};

TEST_P(ConvertedSourcesTest, OutputsTakeThePlaceOfTheirSourcesInTheLibrary)
{
  // MP3 to MP3 beside the source: the job left the output under a working name, the source's being taken.
  const int same = AddTrack(QStringLiteral("same $(x); \u00e9.mp3"), ditMPEG, "old mp3");
  const QString working = TempFolder() + TQWJClassHelperBase::GetNewGUID() + QStringLiteral(".mp3");
  WriteAll(working, "new mp3 output");
  // FLAC to Ogg: the output reached its final name beside the source.
  const int other = AddTrack(QStringLiteral("b.flac"), ditFLAC, "old flac");
  WriteAll(InFolder(QStringLiteral("b.ogg")), "ogg output!");
  // A source the trash refuses, and one that was not encoded completely.
  const int refused = AddTrack(QStringLiteral("refused.flac"), ditFLAC, "kept flac");
  WriteAll(InFolder(QStringLiteral("refused.ogg")), "ogg of the refused");
  const int failed = AddTrack(QStringLiteral("failed.flac"), ditFLAC, "failed flac");

  TToolFileList files;
  files.AddFileEx(InFolder(QStringLiteral("same $(x); \u00e9.mp3")), working, QString(), same, true, true, true);
  files.AddFileEx(InFolder(QStringLiteral("b.flac")), InFolder(QStringLiteral("b.ogg")), QString(), other, true, true,
                  false);
  files.AddFileEx(InFolder(QStringLiteral("refused.flac")), InFolder(QStringLiteral("refused.ogg")), QString(), refused,
                  true, true, false);
  files.AddFileEx(InFolder(QStringLiteral("failed.flac")), InFolder(QStringLiteral("failed.ogg")), QString(), failed,
                  false, true, false);
  const auto trash = [](const QString &AFile) {
    return !AFile.contains(QLatin1String("refused")) && QFile::moveToTrash(AFile);
  };
  const TConvertedSourcesResult result = RemoveConvertedSources(files, FCon.get(), trash);
  EXPECT_TRUE(result.Errors.isEmpty()) << qPrintable(result.Errors.join(QLatin1Char('\n')));
  EXPECT_EQ(result.NotTrashed, QStringList{InFolder(QStringLiteral("refused.flac"))});

  const struct
  {
    int ID;
    QString Row;        // the file the row names afterwards
    QByteArray Content; // what that file holds
    int ItemType;
  } cases[] = {
      {same, InFolder(QStringLiteral("same $(x); \u00e9.mp3")), "new mp3 output", ditMPEG},
      {other, InFolder(QStringLiteral("b.ogg")), "ogg output!", ditOggVorbis},
      {refused, InFolder(QStringLiteral("refused.flac")), "kept flac", ditFLAC},
      {failed, InFolder(QStringLiteral("failed.flac")), "failed flac", ditFLAC},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Row.toStdString());
    EXPECT_EQ(RowFile(c.ID), c.Row);
    EXPECT_EQ(ReadAll(c.Row), c.Content);
    EXPECT_EQ(RowKept(c.ID), (QVariantList{80, 2, c.ItemType, qint64(c.Content.size()), 2}));
  }
  EXPECT_FALSE(QFileInfo::exists(working));
  EXPECT_EQ(files.GetFilename(0), InFolder(QStringLiteral("same $(x); \u00e9.mp3")));
  EXPECT_TRUE(QFileInfo::exists(InFolder(QStringLiteral("refused.ogg"))));
  EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("b.flac"))));

  // In the trash, by their original paths (gio prints the non-ASCII bytes escaped): the two sources given up.
  const QString listing = DesktopTrashListing(FDir);
  EXPECT_TRUE(listing.contains(QLatin1Char('\t') + InFolder(QStringLiteral("b.flac")))) << qPrintable(listing);
  EXPECT_TRUE(listing.contains(QLatin1Char('\t') + InFolder(QStringLiteral("same $(x); ")))) << qPrintable(listing);
  EXPECT_FALSE(listing.contains(InFolder(QStringLiteral("refused")))) << qPrintable(listing);
  EXPECT_FALSE(listing.contains(InFolder(QStringLiteral("failed")))) << qPrintable(listing);
  EXPECT_EQ(result.Trashed.size(), 2);
}

TEST_P(ConvertedSourcesTest, ASameFormatOutputInAFolderOfItsOwnStaysThere)
{
  const int id = AddTrack(QStringLiteral("c.mp3"), ditMPEG, "source");
  const QString out = MakeTempDir(QStringLiteral("converted out")) + QStringLiteral("/c.mp3");
  WriteAll(out, "converted");
  TToolFileList files;
  files.AddFileEx(InFolder(QStringLiteral("c.mp3")), out, QString(), id, true, true, true);
  const TConvertedSourcesResult result = RemoveConvertedSources(files, FCon.get(), [](const QString &AFile) {
    return QFile::remove(AFile);
  });
  EXPECT_TRUE(result.Errors.isEmpty());
  EXPECT_EQ(RowFile(id), out);
  EXPECT_EQ(ReadAll(out), QByteArray("converted"));
  EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("c.mp3"))));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ConvertedSourcesTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, ConvertedSourcesTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
