// Renaming an artist: the tracks whose only artist it is get the new name in their tags (read back by mutagen) and
// rows, a track that names another artist beside it keeps its own, the artist table gains the new name; an empty
// name or a No changes nothing.
#include "viewkit/tagging/RenameArtist.h"
#include "tageditor/TagFieldCommand.h"

#include "FfmpegEngineTest.h"
#include "common/TestSupport.h"
#include "libraryupdate/ManagementDataModule.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class RenameArtistTest : public TFfmpegEngineTest
{
protected:
  void SetUp() override
  {
    TFfmpegEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("renameartist"));
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('Old Name')"));
    FArtist = int(FCon->LastInsertId());
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES ('Guest')"));
    const int guest = int(FCon->LastInsertId());
    for (const char *name : {"alone.mp3", "shared.mp3"}) {
      const QString f = FDir + QLatin1Char('/') + QLatin1String(name);
      ASSERT_TRUE(MakeSilentMp3(f));
      ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                            QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TPE1\nt = ID3()\n"
                                                           "t.add(TPE1(encoding=3, text='Old Name'))\nt.save(sys.argv[1])"),
                                            f}),
                0);
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, artist, mixmaster) VALUES (?, ?, 'Old Name', 0)"),
                    {FDir, QLatin1String(name)});
      FIDs << int(FCon->LastInsertId());
      FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, 'Old Name', 0)"),
                    {FArtist, FIDs.last()});
    }
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, 'Guest', 1)"),
                  {guest, FIDs[1]});
  }
  QString ArtistOf(const char *AName) const
  {
    QByteArray out;
    RunProgram(SystemPython(), {QStringLiteral("-c"),
                                QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1])['TPE1'].text[0])"),
                                FDir + QLatin1Char('/') + QLatin1String(AName)},
               &out);
    return QString::fromUtf8(out).trimmed();
  }
  TRenameArtistServices Services(QWidget *AOwner, bool AAnswer)
  {
    TRenameArtistServices s;
    s.Params = FDb->Params();
    s.Module = &FModule;
    s.Owner = AOwner;
    s.Confirm = [this, AAnswer](const QString &AText) {
      FAsked << AText;
      return AAnswer;
    };
    s.Error = [this](const QString &AText) { FErrors << AText; };
    return s;
  }
  QString FDir;
  int FArtist = -1;
  QList<int> FIDs;
  QStringList FAsked, FErrors;
  TManagementDataModule FModule;
};

TEST_P(RenameArtistTest, TheArtistsOwnTracksTakeTheNewName)
{
  QWidget owner;
  owner.show();
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  TTagFieldCommand *command = RenameArtistTo(QStringLiteral("Old Name"), FArtist, QStringLiteral("  New Name "),
                                             Services(&owner, true));
  ASSERT_TRUE(command);
  QPointer<TTagFieldCommand> alive(command);
  ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 120000));
  SetMessageInterceptor(nullptr);
  ASSERT_EQ(FAsked.size(), 1);
  EXPECT_TRUE(FAsked[0].contains(QStringLiteral("1 track"))) << FAsked[0].toStdString();
  EXPECT_EQ(ArtistOf("alone.mp3"), QStringLiteral("New Name"));
  EXPECT_EQ(ArtistOf("shared.mp3"), QStringLiteral("Old Name"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT artist FROM tblDetail WHERE detail_id = ?"), {FIDs[0]}).toString(),
            QStringLiteral("New Name"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT artist FROM tblDetail WHERE detail_id = ?"), {FIDs[1]}).toString(),
            QStringLiteral("Old Name"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistName = 'New Name'")).toInt(), 1);
}

TEST_P(RenameArtistTest, AnEmptyNameOrANoChangesNothing)
{
  QWidget owner;
  EXPECT_EQ(RenameArtistTo(QStringLiteral("Old Name"), FArtist, QStringLiteral("   "), Services(&owner, true)), nullptr);
  EXPECT_EQ(FErrors.size(), 1);
  EXPECT_TRUE(FAsked.isEmpty());
  EXPECT_EQ(RenameArtistTo(QStringLiteral("Old Name"), FArtist, QStringLiteral("Other"), Services(&owner, false)), nullptr);
  EXPECT_EQ(FAsked.size(), 1);
  EXPECT_EQ(ArtistOf("alone.mp3"), QStringLiteral("Old Name"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT artist FROM tblDetail WHERE detail_id = ?"), {FIDs[0]}).toString(),
            QStringLiteral("Old Name"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RenameArtistTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
