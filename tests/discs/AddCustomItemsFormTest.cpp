// "Add Vinyl/Cassette etc." over the program's SQLite library: the rows typed into the grid become library tracks
// without files of the chosen volume (their titles, artists and lengths read back from the library); a stored
// library or volume name that is gone gives no volume and OK is refused; the choice is stored even after Cancel;
// OK on an empty grid adds nothing and still tells the user.
#include "discs/media/AddCustomItemsForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/xml/PluginXMLParser.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/grid/DataEnterAudioCD.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;
using namespace Qt::StringLiterals;

namespace {

class AddCustomItemsForm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    ASSERT_TRUE(FDm.ConnectDBE(QString()));
    // A library of its own for each test: they share the program's database.
    FLibraryName = u"Records %1"_s.arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
    FDm.DBEConnection().Execute(u"INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, 0, 0)"_s,
                                {FLibraryName});
    FLibrary = int(FDm.DBEConnection().LastInsertId());
    bool error = false;
    FVolume = FDm.CreateNewVolume(FLibrary, u"Shelf %1"_s.arg(FLibrary), 0, error);
    ASSERT_FALSE(error);
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FTold << ARequest.Text;
      TMessageAnswer answer;
      if (ARequest.Buttons & QMessageBox::Yes)
        answer.Result = FAnswerYes ? mrYes : mrNo;
      return answer;
    });
  }
  void TearDown() override { SetMessageInterceptor({}); }

  TAddCustomItemsServices Services()
  {
    TAddCustomItemsServices s;
    s.LibraryID = [this](const QString &AName) { return AName.isEmpty() ? -1 : FDm.GetLibraryIDAudioFiles(AName); };
    s.VolumeID = [this](int ALibrary, const QString &AName) {
      const int id = AName.isEmpty() ? -1 : FDm.GetVolumeID(ALibrary, AName);
      return id > 0 ? id : -1;
    };
    s.LibraryOfVolume = [this](int AVolume) { return FDm.GetLibraryIDByVolumeID(AVolume); };
    s.LibraryName = [this](int ALibrary) { return FDm.GetLibraryName(ALibrary); };
    s.VolumeName = [this](int AVolume) { return FDm.GetVolumeName(AVolume); };
    s.VolumeText = [this](int AVolume) { return FMm.GetLibVolString(AVolume); };
    s.SelectVolume = [this](QWidget *, int, std::function<void(int)> ADone) { ADone(FPick); };
    s.AddTracks = [this](const TDataEnterModel &AModel, int AVolume) {
      ++FAdds;
      FCaches = MakeTempDir(u"caches"_s);
      bool ended = false;
      if (TAddFilesWaitThread *job = dataenter::AddNewTracksToDatabase(AModel, FMm, AVolume, QString(), FCaches)) {
        QObject::connect(job, &TAddFilesWaitThread::Done, [&ended] { ended = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 60000));
      }
    };
    return s;
  }
  int Tracks(int AVolume)
  {
    return FDm.DBEConnection().Scalar(u"SELECT COUNT(*) FROM tblDetail WHERE volume_id = ?"_s, {AVolume}).toInt();
  }

  TTavrinDataModule FDm;
  TManagementDataModule FMm;
  QString FLibraryName, FCaches;
  int FLibrary = -1, FVolume = -1, FPick = -1, FAdds = 0;
  QStringList FTold;
  bool FAnswerYes = true;
};

} // namespace

// Two rows typed into the grid: two tracks of the volume without a file, with the rows' titles, artists and
// lengths, as custom media; the user told.
TEST_F(AddCustomItemsForm, TheRowsBecomeTracksWithoutFilesOfTheVolume)
{
  FPick = FVolume;
  TAddCustomItemsForm form(nullptr, Services());
  form.SelectVolume();
  EXPECT_EQ(form.VolumeID(), FVolume);
  EXPECT_EQ(form.VolumeLabel()->text(), FMm.GetLibVolString(FVolume));
  TDataEnterModel &model = form.Grid()->Model();
  model.SetRows(std::vector<TEditNode>(2));
  for (int row = 0; row < 2; ++row) {
    model.SetTextCell(u"cn_title", u"Side %1"_s.arg(QChar(u'A' + row)), false, false, row);
    model.SetTextCell(u"cn_artist", u"Ann Lee"_s, false, false, row);
    model.SetIntCell(u"cn_length", 1200 + row, false, row);
  }
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(FTold, QStringList{u"Tavrin has added the Custom Media to the database."_s});
  auto rs = FDm.DBEConnection().Query(
      u"SELECT title, songlength, path, filename, itemtype FROM tblDetail WHERE volume_id = ? ORDER BY title"_s, {FVolume});
  QStringList rows;
  for (; !rs->Eof(); rs->MoveNext())
    rows << u"%1|%2|%3|%4|%5"_s.arg(rs->Field(0).toString(), rs->Field(1).toString(), rs->Field(2).toString(),
                                   rs->Field(3).toString(), QString::number(rs->Field(4).toInt() == ditCustomMedia));
  EXPECT_EQ(rows, (QStringList{u"Side A|1200|||1"_s, u"Side B|1201|||1"_s}));
  // The tag caches the rows went through are gone.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QDir(FCaches).exists(); }, 5000));
}

// What the window keeps of the choice, and what OK needs.
TEST_F(AddCustomItemsForm, TheStoredChoiceAndTheVolumeOKNeeds)
{
  TRegTavrin &reg = *Glo()->Reg();
  // Names that are gone: no volume, OK refused.
  reg.SetDBE_AddDBLastLibrary(u"Gone"_s);
  reg.SetDBE_AddDBLastVolume(u"Nowhere"_s);
  {
    TAddCustomItemsForm form(nullptr, Services());
    EXPECT_EQ(form.VolumeID(), -1);
    form.accept();
    EXPECT_EQ(FTold, QStringList{u"No Library/Volume selected"_s});
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(FAdds, 0);
    // A volume chosen, then Cancel (confirmed): the names are kept for the next time.
    FPick = FVolume;
    form.SelectVolume();
    FTold.clear();
    form.reject();
    EXPECT_EQ(FTold, QStringList{TestTranslation().MiscString(307)});
  }
  EXPECT_EQ(reg.DBE_AddDBLastLibrary(), FLibraryName);
  EXPECT_EQ(reg.DBE_AddDBLastVolume(), FDm.GetVolumeName(FVolume));
  // Opened again on them; an empty grid adds nothing and still tells the user.
  FTold.clear();
  TAddCustomItemsForm form(nullptr, Services());
  EXPECT_EQ(form.VolumeID(), FVolume);
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(FTold, QStringList{u"Tavrin has added the Custom Media to the database."_s});
  EXPECT_EQ(Tracks(FVolume), 0);
  // Cancel answered No keeps the window open.
  TAddCustomItemsForm other(nullptr, Services());
  FAnswerYes = false;
  other.show();
  other.reject();
  EXPECT_TRUE(other.isVisible());
  FAnswerYes = true;
}

// "Track Information (Audio CD)" asks the window for the selected row's album artist (else its artist), album and
// CD; the result taken fills the rows with its own track numbers (not renumbered from 1); a window closed without
// one changes nothing.
TEST_F(AddCustomItemsForm, TrackInformationOfTheSelectedRowsAlbumFillsTheRows)
{
  QStringList asked;
  bool take = false;
  RegisterToolWindow(u"DownloadForm"_s, [&](const TToolWindowRequest &ARequest) {
    const QVariantMap argument = ARequest.Argument.toMap();
    asked << u"%1 %2|%3|%4"_s.arg(ARequest.Mode, argument.value(u"Artist"_s).toString(),
                                  argument.value(u"Album"_s).toString(), argument.value(u"CD"_s).toString());
    if (!take)
      return false;
    TAlbumItem &album = argument.value(u"Answer"_s).value<TPluginXMLParser *>()->AddAlbum();
    album.Title = u"Live"_s;
    for (int n : {7, 8}) {
      TTrackItem &track = album.AddTrack();
      track.TrackNumber = n;
      track.Title = u"Take %1"_s.arg(n);
    }
    return true;
  });
  const auto unregister = qScopeGuard([] { RegisterToolWindow(u"DownloadForm"_s, {}); });
  TAddCustomItemsForm form(nullptr, Services());
  TDataEnterModel &model = form.Grid()->Model();
  model.SetRows(std::vector<TEditNode>(2));
  for (int row = 0; row < 2; ++row) {
    model.SetTextCell(u"cn_artist", u"Ann Lee"_s, false, false, row);
    model.SetTextCell(u"cn_album", u"Live"_s, false, false, row);
    model.SetIntCell(u"cn_currenttrack", row + 1, false, row);
    model.SetIntCell(u"cn_currentcd", 2, false, row);
  }
  auto *action = form.findChild<QAction *>(u"DownloadTrackInfoAction"_s);
  ASSERT_NE(action, nullptr);
  action->trigger();
  EXPECT_EQ(model.GetContent(u"cn_title", 0), QString());
  model.SetTextCell(u"cn_albumartist", u"The Band"_s, false, false, 1);
  form.Grid()->FocusCell(1, 1);
  take = true;
  action->trigger();
  EXPECT_EQ(asked, (QStringList{u"Files Ann Lee|Live|2"_s, u"Files The Band|Live|2"_s}));
  EXPECT_EQ(model.GetContent(u"cn_title", 0), u"Take 7"_s);
  EXPECT_EQ(model.GetContent(u"cn_title", 1), u"Take 8"_s);
  EXPECT_EQ(model.GetContentInt(u"cn_currenttrack", 1), 8);
}
