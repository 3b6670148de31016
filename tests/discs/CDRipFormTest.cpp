// The CD ripper over disc images made here by sox, with the real encoder: the disc's audio tracks come as ticked
// rows, a disc whose CD id the library holds is told and leaves "Rip" off; the ticked rows are ripped, tagged
// from their rows and the album pane (mutagen reads them back), named by the default folder template, added to
// the library and the disc ejected; a cancel during the second of five tracks adds nothing and still ejects; the
// checks before a rip keep the window open.
#include "discs/rip/CDRipForm.h"
#include "discs/rip/CDRipSettingsForm.h"

#include "common/DiscImages.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/xml/PluginXMLParser.h"
#include "platform/audiocd/AudioCD.h"
#include "services/discs/rip/RipperFolders.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/encode/EncodeSettingsFrame.h"
#include "viewkit/encode/TranscodeProgressForm.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/grid/DataEnterPictures.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;
using namespace Qt::StringLiterals;

namespace {

const QList<TDiscImageTrack> FiveTracks = {{263, 440}, {2250, 660}, {150, 330}, {826, 880}, {300, 550}};

QString Misc(int AIndex)
{
  return TestTranslation().MiscString(AIndex);
}

// The tags mutagen reads: title, artist, album, track and the program's album-artist frame.
QJsonObject MutagenTags(const QString &AFile)
{
  const char *script = "import sys, json\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                       "g = lambda k: str(t[k].text[0]) if k in t else ''\n"
                       "print(json.dumps({'title': g('TIT2'), 'artist': g('TPE1'), 'album': g('TALB'), "
                       "'track': g('TRCK'), 'albumartist': g('TXXX:#Tavrin2 AlbumArtist'), 'genre': g('TCON'), "
                       "'publisher': g('TPUB'), 'pictures': ['%d|%s|%d' % (p.type, p.desc, len(p.data)) "
                       "for p in t.getall('APIC')]}))\n";
  QByteArray out, err;
  EXPECT_EQ(RunProgram(SystemPython(), {u"-c"_s, QString::fromLatin1(script), AFile}, &out, &err), 0)
      << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

class CDRipForm : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    if (!HaveProgram(u"sox"_s) || !HaveProgram(u"lame"_s))
      GTEST_SKIP() << "sox or lame missing";
    FOut = MakeTempDir(u"ripout"_s);
    TRegTavrin &reg = *Glo()->Reg();
    reg.SetPREFS_CDRip_OutputFolder(FOut);
    reg.SetPREFS_CDRip_LastFormat(emToMP3);
    reg.SetPREFS_Encoder_LAMEPath(QString());
    reg.SetPREFS_CDRipAddToDB(true);
    reg.SetPREFS_CDRipAddToVolID(7);
    reg.SetPREFS_CDRip_StoredCDIndex(0);
    QFile::remove(RipperFoldersFile());
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      FTold << ARequest.Text;
      TMessageAnswer answer;
      if (ARequest.Buttons & QMessageBox::Yes)
        answer.Result = FAnswerYes ? mrYes : mrNo;
      return answer;
    });
  }
  void TearDown() override { SetMessageInterceptor({}); }

  TCDRipServices Services(const TDiscImage &AImage, bool AKnownCD = false)
  {
    TCDRipServices s;
    s.Drives = [cue = AImage.Cue] { return QStringList{u"/dev/sr9"_s, cue}; };
    s.AlbumWithCDID = [this, AKnownCD](const QString &AID) {
      FAskedIDs << AID;
      return AKnownCD;
    };
    s.Volume = [](int AStored) { return AStored == -1 ? 1 : AStored; };
    s.AddToLibrary = [this](const QStringList &AFiles, const QString &AFolder, int AVolume) {
      FAdded = AFiles;
      FAddFolder = AFolder;
      FAddVolume = AVolume;
    };
    s.Eject = [this](const QString &ADevice) { FEjected << ADevice; };
    s.DownloadAlbumPicture = [this](QWidget *, const QString &AArtist, const QString &AAlbum) {
      FAskedPictures << AArtist + u'|' + AAlbum;
      return FFoundPicture;
    };
    return s;
  }
  // The form on the image's drive (the second), its disc read.
  std::unique_ptr<TCDRipForm> OpenOn(const TDiscImage &AImage, bool AKnownCD = false)
  {
    Glo()->Reg()->SetPREFS_CDRip_StoredCDIndex(1);
    auto form = std::make_unique<TCDRipForm>(nullptr, Services(AImage, AKnownCD));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Device() == AImage.Cue && !form->Reading(); }, 30000));
    return form;
  }
  static void NameRows(TCDRipForm &AForm)
  {
    TDataEnterModel &model = AForm.Grid()->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
      model.SetTextCell(u"cn_artist", u"Ann Lee"_s, false, false, row);
      model.SetTextCell(u"cn_title", u"Song %1"_s.arg(row + 1), false, false, row);
    }
  }
  static void TypeAlbum(TCDRipForm &AForm, const QString &AAlbum, const QString &AAlbumArtist)
  {
    TAlbumInfoFrame &pane = *AForm.AlbumPane();
    pane.AlbumComboBox()->setEditText(AAlbum);
    Q_EMIT pane.FieldLeft(pane.AlbumComboBox());
    pane.AlbumArtistComboBox()->setEditText(AAlbumArtist);
    Q_EMIT pane.FieldLeft(pane.AlbumArtistComboBox());
  }
  static void Tick(TCDRipForm &AForm, const QList<bool> &ATicked)
  {
    TDataEnterModel &model = AForm.Grid()->Model();
    for (int row = 0; row < ATicked.size(); ++row)
      model.Row(row).Checked = ATicked[row];
  }

  QString FOut;
  QStringList FTold, FAskedIDs, FEjected, FAdded;
  QString FAddFolder, FFoundPicture;
  QStringList FAskedPictures;
  int FAddVolume = 0;
  bool FAnswerYes = true;
};

} // namespace

// The image's audio tracks as ticked rows (a data track gives none), read once for the drive chosen; its CD id
// is asked of the library, which, holding it, has the user told and "Rip" left off.
TEST_F(CDRipForm, TheDiscsTracksComeTickedAndAKnownCDLeavesRipOff)
{
  const TDiscImage image = MakeDiscImage({{263, 440}, {300, 660}, {450, 0}, {826, 880}});
  for (bool known : {false, true}) {
    FTold.clear();
    FAskedIDs.clear();
    auto form = OpenOn(image, known);
    const TDataEnterModel &model = form->Grid()->Model();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.CheckedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(model.GetContentInt(u"cn_currenttrack", 2), 4);
    QString why;
    const auto toc = audiocd::ReadToc(image.Cue, why);
    ASSERT_TRUE(toc) << why.toStdString();
    EXPECT_EQ(form->DiscID(), audiocd::FreedbId(*toc));
    EXPECT_EQ(FAskedIDs, QStringList{form->DiscID()});
    EXPECT_EQ(form->RipButton()->isEnabled(), !known);
    EXPECT_EQ(FTold, known ? QStringList{Misc(462)} : QStringList{});
  }
}

// The audio-CD plug-ins' answer for the disc read: its titles and artists into the rows, the track numbers the
// disc's, its album into the pane; no answer leaves the rows as the disc gave them.
TEST_F(CDRipForm, ThePlugInsAnswerFillsTheRowsAndThePane)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 3));
  for (bool answers : {true, false}) {
    QStringList asked;
    Glo()->Reg()->SetPREFS_CDRip_StoredCDIndex(1);
    TCDRipServices services = Services(image);
    services.DownloadAudioCD = [&](const QString &ADevice) {
      asked << ADevice;
      if (!answers)
        return QString();
      QString tracks;
      for (int n = 1; n <= 3; ++n)
        tracks += u"<track><current-track>%1</current-track><title>Song %1</title><artist>Ann Lee</artist>"
                  "<genre>Folk</genre></track>"_s.arg(n);
      return u"<album><framework-version>2</framework-version><result>found</result><title>First Light</title>"
             "<album-artist>The Band</album-artist><release-year>1999</release-year><publisher>Label</publisher>"
             "<catalog-number>CAT-1</catalog-number><tracks>%1</tracks></album>"_s.arg(tracks);
    };
    TCDRipForm form(nullptr, services);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Device() == image.Cue && !form.Reading(); }, 30000));
    EXPECT_EQ(asked, QStringList{image.Cue});
    const TDataEnterModel &model = form.Grid()->Model();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.GetContent(u"cn_title", 1), answers ? u"Song 2"_s : u"track02"_s);
    EXPECT_EQ(model.GetContent(u"cn_artist", 2), answers ? u"Ann Lee"_s : QString());
    EXPECT_EQ(model.GetContentInt(u"cn_currenttrack", 2), 3);
    TStaticAlbumData pane;
    form.AlbumPane()->GetContents(pane);
    EXPECT_EQ(pane.Album, answers ? u"First Light"_s : QString());
    EXPECT_EQ(pane.AlbumArtist, answers ? u"The Band"_s : QString());
    EXPECT_EQ(pane.CatalogNumber, answers ? u"CAT-1"_s : QString());
    EXPECT_EQ(pane.RelYear, answers ? 1999 : 0);
    EXPECT_TRUE(FTold.isEmpty()) << FTold.join(u'\n').toStdString();
  }
}

// "Track Information (Audio CD)": the result taken in the plug-ins' window fills the rows (with its own track
// numbers, not renumbered from 1) and the pane; the window closed without one changes nothing.
TEST_F(CDRipForm, TheDownloadWindowsResultFillsTheRowsAndThePane)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 2));
  Glo()->Reg()->SetPREFS_CDRip_StoredCDIndex(1);
  TCDRipServices services = Services(image);
  QStringList asked;
  bool take = false;
  services.DownloadAudioCDInfo = [&](QWidget *, const QString &ADevice, TPluginXMLParser &AAnswer) {
    asked << ADevice;
    if (!take)
      return false;
    TAlbumItem &album = AAnswer.AddAlbum();
    album.Title = u"Night Drive"_s;
    album.AlbumArtist = u"The Band"_s;
    album.ReleaseYear = 2001;
    for (int n : {5, 6}) {
      TTrackItem &track = album.AddTrack();
      track.TrackNumber = n;
      track.Title = u"Road %1"_s.arg(n);
      track.Artist = u"Ann Lee"_s;
    }
    return true;
  };
  TCDRipForm form(nullptr, services);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Device() == image.Cue && !form.Reading(); }, 30000));
  auto *action = form.findChild<QAction *>(u"DownloadTrackInfoAction"_s);
  ASSERT_NE(action, nullptr);
  const TDataEnterModel &model = form.Grid()->Model();
  for (bool taken : {false, true}) {
    take = taken;
    action->trigger();
    EXPECT_EQ(model.GetContent(u"cn_title", 1), taken ? u"Road 6"_s : u"track02"_s);
    EXPECT_EQ(model.GetContent(u"cn_artist", 0), taken ? u"Ann Lee"_s : QString());
    EXPECT_EQ(model.GetContentInt(u"cn_currenttrack", 1), taken ? 6 : 2);
    TStaticAlbumData pane;
    form.AlbumPane()->GetContents(pane);
    EXPECT_EQ(pane.Album, taken ? u"Night Drive"_s : QString());
    EXPECT_EQ(pane.AlbumArtist, taken ? u"The Band"_s : QString());
    EXPECT_EQ(pane.RelYear, taken ? 2001 : 0);
  }
  EXPECT_EQ(asked, (QStringList{image.Cue, image.Cue}));
  EXPECT_TRUE(FTold.isEmpty()) << FTold.join(u'\n').toStdString();
}

// Rows 1, 2 and 4 ripped to MP3: named by the default template below the album artist and album the pane was
// given, tagged from their rows, added to the library's volume from their folder, the pane's picture beside them;
// the disc ejected, the user told, the rows logged.
TEST_F(CDRipForm, TheTickedRowsAreRippedTaggedNamedAndAdded)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 4));
  auto form = OpenOn(image);
  ASSERT_EQ(form->Grid()->Model().rowCount(), 4);
  NameRows(*form);
  TypeAlbum(*form, u"First Light"_s, u"The Band"_s);
  Tick(*form, {true, true, false, true});
  const QString picture = MakeTempDir(u"picture"_s) + u"/front.jpg"_s;
  QImage cover(16, 16, QImage::Format_RGB32);
  cover.fill(Qt::darkRed);
  ASSERT_TRUE(cover.save(picture, "JPG"));
  form->AlbumPane()->PictureControl()->SetActiveFilename(picture);
  form->Rip();
  ASSERT_TRUE(form->Ripping());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Ripping(); }, 180000));
  const QString album = FOut + u"/The Band/First Light/"_s;
  const QStringList files = {album + u"01 - Ann Lee - Song 1.mp3"_s, album + u"02 - Ann Lee - Song 2.mp3"_s,
                             album + u"04 - Ann Lee - Song 4.mp3"_s};
  EXPECT_EQ(FTold, QStringList{FillTemplate(Misc(448), {u"3"_s})});
  EXPECT_EQ(FAdded, files);
  EXPECT_EQ(QDir::cleanPath(FAddFolder), QDir::cleanPath(album));
  EXPECT_EQ(FAddVolume, 7);
  EXPECT_EQ(FEjected, QStringList{image.Cue});
  // The album picture went beside the first file.
  EXPECT_TRUE(QFileInfo::exists(album + u"front.jpg"_s));
  EXPECT_FALSE(QFileInfo::exists(picture));
  for (int i = 0; i < files.size(); ++i) {
    const QJsonObject tags = MutagenTags(files[i]);
    const QString track = QString::number(QList<int>{1, 2, 4}[i]);
    EXPECT_EQ(tags.value(u"title"_s).toString(), u"Song "_s + track);
    EXPECT_EQ(tags.value(u"artist"_s).toString(), u"Ann Lee"_s);
    EXPECT_EQ(tags.value(u"album"_s).toString(), u"First Light"_s);
    EXPECT_EQ(tags.value(u"albumartist"_s).toString(), u"The Band"_s);
    EXPECT_TRUE(tags.value(u"track"_s).toString().startsWith(track)) << tags.value(u"track"_s).toString().toStdString();
  }
  QFile log(TRegTavrin::GetUserBasePath(false) + u"cdrip-log.txt"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString logged = QString::fromUtf8(log.readAll());
  for (const char *title : {"Song 1", "Song 3", "First Light"})
    EXPECT_TRUE(logged.contains(QLatin1String(title))) << title;
}

// The album pane offers genre and publisher only with their session switches; offered, what is typed there is
// in the ripped files' tags.
TEST_F(CDRipForm, GenreAndPublisherOfThePaneAreRippedOnlyWithTheirSwitches)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 1));
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const bool genreWas = session.TESM_UseGenreInAlbumPane(), publisherWas = session.TESM_UsePublisherInAlbumPane();
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "switches on" : "switches off");
    session.SetTESM_UseGenreInAlbumPane(on);
    session.SetTESM_UsePublisherInAlbumPane(on);
    FAdded.clear();
    auto form = OpenOn(image);
    NameRows(*form);
    TypeAlbum(*form, u"First Light"_s, u"The Band"_s);
    TAlbumInfoFrame &pane = *form->AlbumPane();
    EXPECT_EQ(pane.GenreComboBox()->isVisibleTo(form.get()), on);
    EXPECT_EQ(pane.PublisherComboBox()->isVisibleTo(form.get()), on);
    if (on) {
      pane.GenreComboBox()->setEditText(u"Folk"_s);
      Q_EMIT pane.FieldLeft(pane.GenreComboBox());
      pane.PublisherComboBox()->setEditText(u"North Label"_s);
      Q_EMIT pane.FieldLeft(pane.PublisherComboBox());
    }
    form->Rip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Ripping(); }, 120000));
    ASSERT_EQ(FAdded.size(), 1) << FTold.join(u'\n').toStdString();
    const QJsonObject tags = MutagenTags(FAdded[0]);
    EXPECT_EQ(tags.value(u"genre"_s).toString(), on ? u"Folk"_s : QString());
    EXPECT_EQ(tags.value(u"publisher"_s).toString(), on ? u"North Label"_s : QString());
    QFile::remove(FAdded[0]);
  }
  session.SetTESM_UseGenreInAlbumPane(genreWas);
  session.SetTESM_UsePublisherInAlbumPane(publisherWas);
}

// The album pane's "Download" asks for the pane's album artist and album (a various-artists album by its title
// alone); the picture found is the pane's, beside the ripped files afterwards, and where the grid shows the
// attached pictures every row's front cover, in the ripped files as mutagen reads them.
TEST_F(CDRipForm, ADownloadedAlbumPictureIsThePanesAndTheFilesFrontCover)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 2));
  FFoundPicture = MakeTempDir(u"found"_s) + u"/cover.jpg"_s;
  QImage cover(24, 24, QImage::Format_RGB32);
  cover.fill(Qt::darkBlue);
  ASSERT_TRUE(cover.save(FFoundPicture, "JPG"));
  const qint64 size = QFileInfo(FFoundPicture).size();
  auto form = OpenOn(image);
  NameRows(*form);
  TypeAlbum(*form, u"First Light"_s, Glo()->VariousArtists());
  form->DownloadAlbumPicture();
  TypeAlbum(*form, u"First Light"_s, u"The Band"_s);
  // The grid shows the attached pictures: a column of the user's template.
  TDataEnterModel &model = form->Grid()->Model();
  std::vector<TListColumn> columns = model.Columns();
  TListColumn pictures;
  pictures.Key = u"cn_attachedpics"_s;
  pictures.Visible = true;
  columns.push_back(pictures);
  model.SetColumns(columns);
  form->DownloadAlbumPicture();
  EXPECT_EQ(FAskedPictures, (QStringList{u"|First Light"_s, u"The Band|First Light"_s}));
  EXPECT_EQ(form->AlbumPane()->PictureControl()->ActiveFilename(), FFoundPicture);
  // Every row holds it once as its front cover: the first look-up, with the column hidden, gave it to the pane
  // alone.
  for (int row = 0; row < model.rowCount(); ++row) {
    const TDataEnterPictureList attached = TDataEnterPictureList::FromPacked(model.GetContent(u"cn_attachedpics", row));
    ASSERT_EQ(attached.Items().size(), 1u);
    EXPECT_EQ(attached.Items()[0].File, FFoundPicture);
    EXPECT_EQ(attached.Items()[0].Type, 3);
    EXPECT_EQ(attached.Items()[0].Description, u"The Band - First Light"_s);
  }
  form->Rip();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Ripping(); }, 120000));
  ASSERT_EQ(FAdded.size(), 2) << FTold.join(u'\n').toStdString();
  for (const QString &file : FAdded) {
    SCOPED_TRACE(file.toStdString());
    QStringList found;
    for (const QJsonValue &v : MutagenTags(file).value(u"pictures"_s).toArray())
      found << v.toString();
    EXPECT_EQ(found, QStringList{u"3|The Band - First Light|%1"_s.arg(size)});
  }
  EXPECT_TRUE(QFileInfo::exists(QFileInfo(FAdded[0]).path() + u"/cover.jpg"_s));
}

// A cancel during the second of five tracks: the user is told, nothing is added, the disc still ejected, and the
// ripped track keeps its track name in the output folder.
TEST_F(CDRipForm, ACancelDuringTheSecondTrackAddsNothingAndEjects)
{
  const TDiscImage image = MakeDiscImage(FiveTracks);
  auto form = OpenOn(image);
  NameRows(*form);
  form->Rip();
  ASSERT_TRUE(form->Ripping());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ProgressForm() && form->ProgressForm()->ProgressBar1->value() == 1; },
                              120000));
  form->AbortRip();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Ripping(); }, 60000));
  EXPECT_EQ(FTold, (QStringList{Misc(451), Misc(450)}));
  EXPECT_TRUE(FAdded.isEmpty());
  EXPECT_EQ(FEjected, QStringList{image.Cue});
  // The first track stays as the encoder named it, beside nothing renamed.
  const QStringList left = QDir(FOut).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  ASSERT_FALSE(left.isEmpty());
  for (const QString &name : left)
    EXPECT_TRUE(name.startsWith(u"Track"_s, Qt::CaseInsensitive)) << name.toStdString();
}

// What keeps the window open before a rip: an output folder that is gone, and files in the way the user would
// not replace.
TEST_F(CDRipForm, TheChecksBeforeARipKeepTheWindowOpen)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 2));
  struct TCase
  {
    bool FolderGone, FileInTheWay;
    int Told;
  };
  for (const TCase c : {TCase{true, false, 447}, TCase{false, true, 445}}) {
    FTold.clear();
    auto form = OpenOn(image);
    NameRows(*form);
    TypeAlbum(*form, u"First Light"_s, u"The Band"_s);
    Glo()->Reg()->SetPREFS_CDRip_OutputFolder(c.FolderGone ? FOut + u"/gone"_s : FOut);
    if (c.FileInTheWay) {
      ASSERT_TRUE(QDir().mkpath(FOut + u"/The Band/First Light"_s));
      WriteAll(FOut + u"/The Band/First Light/02. Ann Lee - Song 2.mp3"_s, "taken");
    }
    FAnswerYes = false;
    form->Rip();
    EXPECT_FALSE(form->Ripping());
    EXPECT_EQ(FTold, QStringList{Misc(c.Told)});
    EXPECT_EQ(form->result(), 0);
  }
}

// An encoder that fails: the user is told with its error lines, nothing is added or renamed, the disc ejected.
TEST_F(CDRipForm, AnEncoderErrorIsToldAndNothingIsAdded)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 2));
  const QString lame = MakeTempDir(u"lame"_s) + u"/lame"_s;
  WriteAll(lame, "#!/bin/sh\necho 'the encoder broke' >&2\nexit 3\n");
  QFile::setPermissions(lame, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  Glo()->Reg()->SetPREFS_Encoder_LAMEPath(lame);
  auto form = OpenOn(image);
  NameRows(*form);
  form->Rip();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Ripping(); }, 60000));
  Glo()->Reg()->SetPREFS_Encoder_LAMEPath(QString());
  ASSERT_EQ(FTold.size(), 1);
  EXPECT_TRUE(FTold[0].startsWith(FillTemplate(Misc(449), {u"2"_s, QString()}))) << FTold[0].toStdString();
  EXPECT_GT(FTold[0].size(), FillTemplate(Misc(449), {u"2"_s, QString()}).size()) << "no error text";
  EXPECT_TRUE(FAdded.isEmpty());
  EXPECT_EQ(FEjected, QStringList{image.Cue});
  EXPECT_FALSE(QDir(FOut + u"/Ann Lee"_s).exists());
}

// The drive the AutoPlay hand-over names is shown first (the hand-over is used once); each drive chosen is read
// once, a drive without a disc leaves no rows and "Rip" off, and the drive read last is stored at closing.
TEST_F(CDRipForm, TheHandedOverDriveComesFirstAndTheDriveReadLastIsStored)
{
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 2));
  Glo()->Reg()->SetPREFS_CDRip_StoredCDIndex(0);
  TTavrinSession::GetInstance()->SetStoredRipCDDrive(image.Cue);
  {
    TCDRipForm form(nullptr, Services(image));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Device() == image.Cue && !form.Reading(); }, 30000));
    EXPECT_EQ(form.DriveList()->currentIndex(), 1);
    EXPECT_TRUE(TTavrinSession::GetInstance()->StoredRipCDDrive().isEmpty());
    EXPECT_EQ(form.Grid()->Model().rowCount(), 2);
    form.DriveList()->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Device() == u"/dev/sr9"_s && !form.Reading(); }, 30000));
    EXPECT_EQ(form.Grid()->Model().rowCount(), 0);
    EXPECT_FALSE(form.RipButton()->isEnabled());
    // Back on the image's drive: its disc is read again.
    form.DriveList()->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Device() == image.Cue && !form.Reading(); }, 30000));
    EXPECT_EQ(form.Grid()->Model().rowCount(), 2);
    EXPECT_TRUE(form.RipButton()->isEnabled());
    // Cancel closes it.
    QTest::mouseClick(form.findChild<QPushButton *>(u"CancelButton"_s), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_EQ(Glo()->Reg()->PREFS_CDRip_StoredCDIndex(), 1);
  EXPECT_EQ(FAskedIDs.size(), 2);

  // A disc image the drive list does not name is offered after the drives and read.
  TCDRipServices services = Services(image);
  services.Drives = [] { return QStringList{u"/dev/sr9"_s}; };
  TTavrinSession::GetInstance()->SetStoredRipCDDrive(image.Cue);
  TCDRipForm form(nullptr, services);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Device() == image.Cue && !form.Reading(); }, 30000));
  EXPECT_EQ(form.DriveList()->count(), 2);
  EXPECT_EQ(form.DriveList()->currentIndex(), 1);
  EXPECT_EQ(form.Grid()->Model().rowCount(), 2);
}

// The ripper's options: the folder template written, stored and cleared; the volume checked; a missing output
// folder keeps the window open.
TEST_F(CDRipForm, TheOptionsWriteTheFolderTemplateAndKeepAMissingFolderOut)
{
  struct TCase
  {
    const char *Name;
    bool FolderGone;
  };
  for (const TCase c : {TCase{"the output folder", false}, TCase{"a missing output folder", true}}) {
    SCOPED_TRACE(c.Name);
    FTold.clear();
    QFile::remove(RipperFoldersFile());
    const QString out = c.FolderGone ? FOut + u"/gone"_s : FOut;
    Glo()->Reg()->SetPREFS_CDRip_OutputFolder(out);
    Glo()->Reg()->SetPREFS_CDRipAddToVolID(-1);
    TCDRipSettingsServices services;
    services.Volume = [](int AVolume) { return AVolume == -1 ? 3 : AVolume; };
    TCDRipSettingsForm form(nullptr, services);
    // Opening without a template writes the default one, for the output folder, in the rename template format.
    ASSERT_TRUE(QFileInfo::exists(RipperFoldersFile()));
    QByteArray lintOut, lintErr;
    EXPECT_EQ(RunProgram(u"xmllint"_s, {u"--noout"_s, RipperFoldersFile()}, &lintOut, &lintErr), 0)
        << lintErr.toStdString();
    ASSERT_EQ(form.FolderRows().size(), 2);
    ASSERT_TRUE(form.HasFileRow());
    EXPECT_EQ(form.FileRow().Count(), 3);
    EXPECT_EQ(form.RenameStringTree()->topLevelItemCount(), 1);
    EXPECT_EQ(form.Volume(), 3);
    EXPECT_FALSE(form.RemoveFolderAction()->isEnabled());
    form.Select(1);
    EXPECT_TRUE(form.RemoveFolderAction()->isEnabled());
    EXPECT_TRUE(form.MoveUpAction()->isEnabled());
    EXPECT_FALSE(form.MoveDownAction()->isEnabled());

    form.accept();
    EXPECT_EQ(form.result(), c.FolderGone ? 0 : int(QDialog::Accepted));
    EXPECT_EQ(FTold, c.FolderGone ? QStringList{u"Please select a valid output folder"_s} : QStringList{});
    // Stored anyway: the destination only names a folder that exists.
    form.StoreSettings();
    TFRW_TemplateHandling stored;
    stored.LoadTemplate(RipperFoldersFile());
    EXPECT_EQ(stored.Template().DestinationDir, c.FolderGone ? QString() : out);
    EXPECT_EQ(stored.Template().TemplateName, RipperFoldersName);
    EXPECT_EQ(stored.Template().FolderRowCount(), 2);
    EXPECT_EQ(Glo()->Reg()->PREFS_CDRipAddToVolID(), 3);
  }
}

// "Clear" and another format in the options, then OK: the next rip lands in the output folder itself, named by
// the file-name row alone, in that format.
TEST_F(CDRipForm, ClearedOptionsRipIntoTheOutputFolderItself)
{
  if (!HaveProgram(u"flac"_s))
    GTEST_SKIP() << "flac missing";
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 2));
  auto form = OpenOn(image);
  NameRows(*form);
  TypeAlbum(*form, u"First Light"_s, u"The Band"_s);
  form->OptionsButton()->click();
  QPointer<TCDRipSettingsForm> options = form->findChild<TCDRipSettingsForm *>();
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->isVisible());
  options->ClearTree();
  EXPECT_TRUE(options->FolderRows().isEmpty());
  options->EncodeFrame()->FormatComboBox->setCurrentIndex(int(emToFLAC));
  options->accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return options.isNull(); }, 5000)) << FTold.join(u'\n').toStdString();
  EXPECT_EQ(Glo()->Reg()->PREFS_CDRip_LastFormat(), int(emToFLAC));
  FTold.clear();
  Tick(*form, {false, true});
  form->Rip();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Ripping(); }, 180000));
  const QString file = FOut + u"/Song 2.flac"_s;
  ASSERT_TRUE(QFileInfo::exists(file)) << QDir(FOut).entryList().join(u' ').toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.read(4), QByteArray("fLaC"));
}

// The folder rows as the tree edits them: a folder added goes innermost, above the file-name row; a row moved
// up trades places with its outer neighbour; a removed row takes only itself away; OK stores the rows in order.
TEST_F(CDRipForm, TheOptionsTreeAddsMovesAndRemovesFolderRows)
{
  QFile::remove(RipperFoldersFile());
  TFRW_NodeInfo year;
  year.Field[0].Name = u"Year"_s;
  year.Field[0].Prefix = u"("_s;
  year.Field[0].Suffix = u")"_s;
  year.Field[0].LimitLength = 4;
  TCDRipSettingsServices services;
  services.EditRow = [&](QWidget *, const TFRW_NodeInfo &, std::function<void(const TFRW_NodeInfo &)> ADone) {
    ADone(year);
  };
  TCDRipSettingsForm form(nullptr, services);
  const TFRW_NodeInfo artist = form.FolderRows()[0], album = form.FolderRows()[1];
  form.AddFolder();
  ASSERT_EQ(form.FolderRows(), (QList<TFRW_NodeInfo>{artist, album, year}));
  EXPECT_EQ(form.Selected(), 2);
  EXPECT_TRUE(TCDRipSettingsForm::NodeText(year).startsWith(u"({"_s));
  EXPECT_TRUE(TCDRipSettingsForm::NodeText(year).endsWith(u"})(4)"_s));
  QTreeWidgetItem *inner = form.RenameStringTree()->topLevelItem(0)->child(0)->child(0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->text(0), TCDRipSettingsForm::NodeText(year));
  ASSERT_EQ(inner->childCount(), 1); // the file-name row innermost
  EXPECT_FALSE(form.MoveDownAction()->isEnabled());
  form.MoveSelected(-1);
  EXPECT_EQ(form.FolderRows(), (QList<TFRW_NodeInfo>{artist, year, album}));
  EXPECT_EQ(form.Selected(), 1);
  form.Select(0);
  form.RemoveSelected();
  EXPECT_EQ(form.FolderRows(), (QList<TFRW_NodeInfo>{year, album}));
  const TFRW_NodeInfo fileRow = form.FileRow();
  form.accept();
  ASSERT_EQ(form.result(), int(QDialog::Accepted));
  TFRW_TemplateHandling stored;
  stored.LoadTemplate(RipperFoldersFile());
  ASSERT_EQ(stored.Template().FolderRowCount(), 2);
  EXPECT_EQ(stored.Template().DirFields[0].Field[0].Name, u"Year"_s);
  EXPECT_EQ(stored.Template().DirFields[0].Field[0].LimitLength, 4);
  EXPECT_EQ(stored.Template().DirFields[1], album);
  EXPECT_EQ(stored.Template().FileFields, fileRow);
}
