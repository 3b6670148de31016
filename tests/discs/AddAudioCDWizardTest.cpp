// The Add Audio CD wizard on both engines over disc images made here by sox, with a plug-in host that answers as
// a download plug-in does: the plug-in way (pages 0, 1, 2) fills the rows and the pane from the answer and the CD
// id and lengths from the disc it names; no answer goes back to page 0; the manual way (page 0 straight to 3 and
// Back to 0) takes the rows and lengths from the disc. Finishing adds one file-less track per row of the volume,
// the album with the disc's CD id (which the next look at that disc then tells), the album fields emptied in the
// pane emptied in the rows, the pane's picture stored for the album. Then the volume rules, Cancel and placement.
#include "discs/media/AddAudioCDWizardDialog.h"

#include "common/DiscImages.h"
#include "common/FakePlugins.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/AudioFileTypes.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "platform/audiocd/AudioCD.h"
#include "services/online/plugins/PluginController.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;
using namespace Qt::StringLiterals;

namespace {

QString WizardMisc(int AIndex)
{
  return TestTranslation().MiscString(AIndex);
}

const QString kAddedCD = u"Tavrin has added the Audio CD to the database."_s;

// A host with one audio-CD plug-in, "CD Lookup" at the host's index 4, answering with AAnswer.
class TFakeLookup : public IAudioCDInfoLookup
{
public:
  QList<int> AudioCDInfoPlugins() override { return {4}; }
  QString PluginName(int AIndex) override { return AIndex == 4 ? u"CD Lookup"_s : QString(); }
  bool CanConfigure(int AIndex) override { return AIndex == 4; }
  QString DownloadAudioCDInfo(int APlugin, const QString &ADrive) override
  {
    Asked << u"%1:%2"_s.arg(APlugin).arg(ADrive);
    return Answer;
  }
  QString Answer;
  QStringList Asked;
};

QString PluginAnswer(const QString &ADrive, int ATracks)
{
  QString tracks;
  for (int n = 1; n <= ATracks; ++n)
    tracks += u"<track><current-track>%1</current-track><title>Song %1</title><artist>Ann Lee</artist>"
              "<genre>Folk</genre></track>"_s.arg(n);
  return u"<album><framework-version>2</framework-version><result>found</result><title>First Light</title>"
         "<album-artist>The Band</album-artist><release-year>1999</release-year><publisher>Label</publisher>"
         "<catalog-number>CAT-1</catalog-number><cd-drive>%1</cd-drive><tracks>%2</tracks></album>"_s.arg(ADrive, tracks);
}

class AddAudioCDWizard : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    TestTranslation();
    if (!HaveProgram(u"sox"_s))
      GTEST_SKIP() << "sox missing";
    FCon->Execute(u"INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES ('Discs', 0, 0)"_s);
    FLibrary = int(FCon->LastInsertId());
    for (const char *name : {"Shelf", "Audio CDs"}) {
      FCon->Execute(u"INSERT INTO tblVolumes (Library_ID, VolumeName, IconIndex) VALUES (?, ?, 0)"_s,
                    {FLibrary, QLatin1String(name)});
      FVolumes << int(FCon->LastInsertId());
    }
    Glo()->Reg()->SetDBE_ActiveAddCDVolumeID(FVolumes[1]);
    Glo()->Reg()->SetPREFS_AddCDSize(QString());
    FLookup = std::make_shared<TFakeLookup>();
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FTold << ARequest.Text;
      TMessageAnswer answer;
      if (ARequest.Buttons & QMessageBox::Yes)
        answer.Result = FAnswerYes ? mrYes : mrNo;
      return answer;
    });
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    TManagementEngineTest::TearDown();
  }

  TAddAudioCDServices Services(const TDiscImage &AImage)
  {
    TAddAudioCDServices s;
    s.Lookup = FLookup;
    s.Drives = [cue = AImage.Cue] { return QStringList{u"/dev/sr9"_s, cue}; };
    s.AlbumWithCDID = [this](const QString &AID) { return FDm.AlbumWithCDIDExists(AID, FCon.get()); };
    s.Volume = [this](int AStored) {
      const bool known = FCon->Scalar(u"SELECT COUNT(*) FROM tblVolumes WHERE Volume_ID = ?"_s, {AStored}).toInt() > 0;
      const QVariant lowest = FCon->Scalar(u"SELECT MIN(Volume_ID) FROM tblVolumes"_s);
      return known ? AStored : lowest.isNull() ? -1 : lowest.toInt();
    };
    s.LibraryOfVolume = [this](int) { return FLibrary; };
    s.VolumeText = [](int AVolume) { return u"Discs / %1"_s.arg(AVolume); };
    s.SelectVolume = [this](QWidget *, int, std::function<void(int)> ADone) { ADone(FPick); };
    s.AddTracks = [this](const TDataEnterModel &AModel, int AVolume, const QString &ACDID,
                         const TAddedAudioCDPicture &APicture) {
      bool ended = false;
      AddAudioCDToLibrary(AModel, FMm, AVolume, ACDID, APicture, MakeTempDir(u"caches"_s), [&](int AAlbum) {
        FAlbum = AAlbum;
        ended = true;
      });
      EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 60000));
    };
    return s;
  }
  std::unique_ptr<TAddAudioCDWizardDialog> Open(const TDiscImage &AImage)
  {
    auto wizard = std::make_unique<TAddAudioCDWizardDialog>(nullptr, Services(AImage));
    wizard->show();
    return wizard;
  }
  // The image's drive chosen and the manual way taken.
  static void GoManual(TAddAudioCDWizardDialog &AWizard)
  {
    AWizard.SelectPage()->AudioCDComboBox()->setCurrentIndex(1);
    AWizard.SelectPage()->AddManuallyRadioButton()->setChecked(true);
    AWizard.Next();
    // The disc is read on a worker; its rows come to the page afterwards.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !AWizard.Reading() && AWizard.ManualPage()->Grid()->Model().rowCount() > 0; }, 30000));
  }
  QStringList Rows(int AVolume)
  {
    QStringList rows;
    for (auto rs = FCon->Query(u"SELECT d.title, d.album, d.songlength, d.path, d.itemtype, a.CDID "
                               "FROM tblDetail d LEFT JOIN tblAlbums a ON a.Album_ID = d.Album_ID "
                               "WHERE d.volume_id = ? ORDER BY d.current_track"_s,
                               {AVolume});
         !rs->Eof(); rs->MoveNext())
      rows << u"%1|%2|%3|%4|%5|%6"_s.arg(rs->Field(0).toString(), rs->Field(1).toString(), rs->Field(2).toString(),
                                        rs->Field(3).toString(), QString::number(rs->Field(4).toInt() == ditCDAudio),
                                        rs->Field(5).toString());
    return rows;
  }
  static QString CDIDOf(const TDiscImage &AImage)
  {
    QString why;
    const auto toc = audiocd::ReadToc(AImage.Cue, why);
    EXPECT_TRUE(toc) << why.toStdString();
    return toc ? audiocd::FreedbId(*toc).section(u' ', 0, 0) : QString();
  }

  TTavrinDataModule FDm;
  TManagementDataModule FMm;
  std::shared_ptr<TFakeLookup> FLookup;
  int FLibrary = -1, FPick = -1, FAlbum = -1;
  QList<int> FVolumes;
  QStringList FTold;
  bool FAnswerYes = true;
};

} // namespace

// The plug-in way: the plug-in listed, page 1 asks it, page 2 shows its answer with the CD id and the lengths of
// the disc it names; the album emptied and the publisher kept in the pane; finishing adds the rows, the album
// holds the CD id, and a second look at the disc is told Misc 462.
TEST_P(AddAudioCDWizard, ThePlugInWayAddsTheAnswerWithTheDiscsCDID)
{
  const TDiscImage image = MakeDiscImage({{263, 440}, {300, 660}, {450, 0}, {826, 880}});
  FLookup->Answer = PluginAnswer(image.Cue, 3);
  auto wizard = Open(image);
  EXPECT_EQ(wizard->SelectPage()->PluginsListBox()->count(), 1);
  EXPECT_EQ(wizard->SelectPage()->PluginsListBox()->item(0)->text(), u"CD Lookup"_s);
  EXPECT_TRUE(wizard->SelectPage()->ConfigureButton()->isEnabled());
  EXPECT_EQ(wizard->SelectPage()->SelectedVolume(), FVolumes[1]);
  EXPECT_EQ(wizard->SelectPage()->VolumeLabel()->text(), u"Discs / %1"_s.arg(FVolumes[1]));
  wizard->Next();
  EXPECT_EQ(FLookup->Asked, QStringList{u"4:"_s}) << "the plug-in reads the drive of its own choice";
  ASSERT_EQ(wizard->FrameIndex(), 2);
  TAddAudioCDGridPage &page = *wizard->ResultPage();
  EXPECT_EQ(page.CDID(), CDIDOf(image));
  const TDataEnterModel &model = page.Grid()->Model();
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.GetContent(u"cn_title", 1), u"Song 2"_s);
  EXPECT_EQ(model.GetContentInt(u"cn_length", 2), 826 / 75) << "the lengths are the disc's";
  TStaticAlbumData pane;
  page.AlbumPane()->GetContents(pane);
  EXPECT_EQ(pane.Album, u"First Light"_s);
  EXPECT_EQ(pane.AlbumArtist, u"The Band"_s);
  EXPECT_EQ(pane.Publisher, u"Label"_s);
  EXPECT_EQ(pane.RelYear, 1999);
  EXPECT_TRUE(FTold.isEmpty()) << FTold.join(u'\n').toStdString();
  EXPECT_EQ(wizard->NextButton()->isEnabled(), true);

  page.AlbumPane()->AlbumComboBox()->setEditText(QString());
  wizard->Next();
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(FTold, QStringList{kAddedCD});
  const QString id = CDIDOf(image);
  EXPECT_EQ(Rows(FVolumes[1]), (QStringList{u"Song 1||3||1|%1"_s.arg(id), u"Song 2||4||1|%1"_s.arg(id),
                                            u"Song 3||11||1|%1"_s.arg(id)}));
  EXPECT_TRUE(FDm.AlbumWithCDIDExists(id, FCon.get()));
  EXPECT_EQ(Glo()->Reg()->DBE_ActiveAddCDVolumeID(), FVolumes[1]);

  // The same disc again: told, and adding is still possible.
  FTold.clear();
  auto again = Open(image);
  again->Next();
  EXPECT_EQ(again->FrameIndex(), 2);
  EXPECT_EQ(FTold, QStringList{WizardMisc(462)});
  EXPECT_TRUE(again->NextButton()->isEnabled());
  // Added twice more under the answer's album name: each copy is an album of its own, with the CD id.
  again->Next();
  ASSERT_EQ(again->result(), QDialog::Accepted);
  auto third = Open(image);
  third->Next();
  third->Next();
  ASSERT_EQ(third->result(), QDialog::Accepted);
  EXPECT_EQ(Rows(FVolumes[1]).size(), 9);
  EXPECT_EQ(FCon->Scalar(u"SELECT COUNT(*) FROM tblAlbums WHERE AlbumName = 'First Light' AND CDID = ?"_s, {id}).toInt(), 2);
  EXPECT_EQ(FCon->Scalar(u"SELECT COUNT(DISTINCT Album_ID) FROM tblDetail WHERE volume_id = ?"_s, {FVolumes[1]}).toInt(), 3);
}

// The program's look-up over the plug-in host: only the download plug-ins that answer for an audio CD directly
// are offered, by name; Next asks the chosen one, whose answer fills the result page.
TEST_P(AddAudioCDWizard, TheHostsAudioCDPlugInsAreOfferedAndAsked)
{
  const TDiscImage image = MakeDiscImage({{263, 440}, {300, 660}});
  const QString folder = MakePluginFolder();
  WriteFakePlugin(folder, u"a"_s, u"Disc Finder"_s, u"add-audio-cd configuration"_s,
                  u"if member == 17 and args[1] == '':\n    out('''%1''')"_s.arg(PluginAnswer(image.Cue, 2)));
  WriteFakePlugin(folder, u"b"_s, u"Track Finder"_s, u"track-info-audio-cd"_s, u"out('')"_s);
  WriteFakePlugin(folder, u"c"_s, u"Helper"_s, u"add-audio-cd"_s, u"out('')"_s, 1);
  TPluginController host({folder}, MakeTempDir(u"calls"_s), {}, [](int) { return QString(); });
  TAddAudioCDServices services = Services(image);
  services.Lookup = ProgramAddAudioCDServices([&host] { return &host; }).Lookup;
  TAddAudioCDWizardDialog wizard(nullptr, services);
  wizard.show();
  ASSERT_EQ(wizard.SelectPage()->PluginsListBox()->count(), 1);
  EXPECT_EQ(wizard.SelectPage()->PluginsListBox()->item(0)->text(), u"Disc Finder"_s);
  EXPECT_TRUE(wizard.SelectPage()->ConfigureButton()->isEnabled());
  wizard.Next();
  ASSERT_EQ(wizard.FrameIndex(), 2) << FTold.join(u'\n').toStdString();
  const TDataEnterModel &model = wizard.ResultPage()->Grid()->Model();
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.GetContent(u"cn_title", 1), u"Song 2"_s);
  EXPECT_EQ(wizard.ResultPage()->CDID(), CDIDOf(image));
}

// No answer: Misc 251 and page 0 again. The manual way: page 3 straight from 0, Back to 0, the rows and lengths
// the disc's audio tracks; typed titles and album, the pane's picture; finishing adds the rows with the CD id
// and the picture becomes the album's.
TEST_P(AddAudioCDWizard, NoAnswerGoesBackAndTheManualWayAddsTheDiscsTracks)
{
  const TDiscImage image = MakeDiscImage({{263, 440}, {450, 0}, {900, 660}});
  auto wizard = Open(image);
  wizard->Next();
  EXPECT_EQ(FTold, QStringList{WizardMisc(251)});
  EXPECT_EQ(wizard->FrameIndex(), 0);
  FTold.clear();

  GoManual(*wizard);
  ASSERT_EQ(wizard->FrameIndex(), 3);
  EXPECT_EQ(FLookup->Asked.size(), 1) << "the manual way asks no plug-in";
  wizard->Back();
  EXPECT_EQ(wizard->FrameIndex(), 0);
  GoManual(*wizard);
  ASSERT_EQ(wizard->FrameIndex(), 3);
  TAddAudioCDGridPage &page = *wizard->ManualPage();
  TDataEnterModel &model = page.Grid()->Model();
  ASSERT_EQ(model.rowCount(), 2) << "no row for the data track";
  EXPECT_EQ(model.GetContentInt(u"cn_length", 1), 900 / 75);
  EXPECT_EQ(model.GetContentInt(u"cn_currenttrack", 1), 3);
  EXPECT_EQ(page.CDID(), CDIDOf(image));
  for (int row = 0; row < 2; ++row)
    model.SetTextCell(u"cn_title", u"Night %1"_s.arg(row + 1), false, false, row);
  TAlbumInfoFrame &pane = *page.AlbumPane();
  pane.AlbumComboBox()->setEditText(u"Night Songs"_s);
  Q_EMIT pane.FieldLeft(pane.AlbumComboBox());
  const QString picture = MakeTempDir(u"cover"_s) + u"/cover.jpg"_s;
  QImage cover(200, 200, QImage::Format_RGB32);
  cover.fill(Qt::darkBlue);
  ASSERT_TRUE(cover.save(picture, "JPG"));
  pane.PictureControl()->SetActiveFilename(picture);
  wizard->Next();
  EXPECT_EQ(FTold, QStringList{kAddedCD});
  const QString id = CDIDOf(image);
  EXPECT_EQ(Rows(FVolumes[1]),
            (QStringList{u"Night 1|Night Songs|4||1|%1"_s.arg(id), u"Night 2|Night Songs|12||1|%1"_s.arg(id)}));
  ASSERT_GT(FAlbum, 0);
  EXPECT_FALSE(FCon->Scalar(u"SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"_s, {FAlbum}).isNull())
      << "the pane's picture is the album's";
}

// The volume: one that is gone becomes the lowest, none leaves Next off, the picker's choice is stored on close;
// Cancel asks first and No keeps the wizard; closing drops the music explorer's cached track lists.
TEST_P(AddAudioCDWizard, TheVolumeAndCancel)
{
  const TDiscImage image = MakeDiscImage({{300, 440}});
  Glo()->Reg()->SetDBE_ActiveAddCDVolumeID(-1);
  {
    auto wizard = Open(image);
    EXPECT_EQ(wizard->SelectPage()->SelectedVolume(), FVolumes[0]);
    EXPECT_TRUE(wizard->NextButton()->isEnabled());
    FPick = FVolumes[1];
    wizard->SelectPage()->SelectVolume();
    FAnswerYes = false;
    wizard->reject();
    EXPECT_EQ(FTold, QStringList{WizardMisc(305)});
    EXPECT_TRUE(wizard->isVisible()) << "No keeps the wizard open";
    FAnswerYes = true;
    TSQLDetailIDCacheClass::GetInstance().AddToCache(u"SELECT Detail_ID FROM tblDetail"_s, TIntegerList());
    wizard->reject();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(TSQLDetailIDCacheClass::GetInstance().Count(), 0) << "the explorer's track lists are read again";
  }
  EXPECT_EQ(Glo()->Reg()->DBE_ActiveAddCDVolumeID(), FVolumes[1]);
  EXPECT_TRUE(Rows(FVolumes[1]).isEmpty());
  // A library without volumes: nothing to choose, Next stays off.
  FCon->Execute(u"DELETE FROM tblVolumes"_s);
  auto wizard = Open(image);
  EXPECT_EQ(wizard->SelectPage()->SelectedVolume(), -1);
  EXPECT_FALSE(wizard->NextButton()->isEnabled());
}

// The stored placement: all four values applied; a left or top of 0 counts as none and the wizard is centred.
TEST_P(AddAudioCDWizard, ThePlacementIsAppliedOrCentred)
{
  const TDiscImage image = MakeDiscImage({{300, 440}});
  struct TCase
  {
    const char *Stored;
    QSize Size;
    bool Centred;
  };
  for (const TCase &c : {TCase{"50|60|700|500|", {700, 500}, false}, TCase{"0|60|700|500|", {700, 500}, true},
                         TCase{"50|0|700|500|", {700, 500}, true}, TCase{"", {592, 442}, true}}) {
    Glo()->Reg()->SetPREFS_AddCDSize(QString::fromLatin1(c.Stored));
    auto wizard = Open(image);
    EXPECT_EQ(wizard->size(), c.Size) << c.Stored;
    if (c.Centred)
      // Within the window frame's few pixels of the screen's centre.
      EXPECT_LE((wizard->frameGeometry().center() - wizard->screen()->availableGeometry().center()).manhattanLength(), 4)
          << c.Stored;
    else
      EXPECT_EQ(wizard->geometry().topLeft(), QPoint(50, 60)) << c.Stored;
    const QRect shown = wizard->geometry();
    FAnswerYes = true;
    wizard->reject();
    EXPECT_EQ(Glo()->Reg()->PREFS_AddCDSize(),
              u"%1|%2|%3|%4|"_s.arg(shown.left()).arg(shown.top()).arg(shown.width()).arg(shown.height()));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, AddAudioCDWizard, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
