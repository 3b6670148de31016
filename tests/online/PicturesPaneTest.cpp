// The pictures pane offscreen: an MP3 with three attached pictures written by mutagen (types, descriptions, one
// without description), a file without pictures, albums of a file database with an original picture file and
// with a stored thumbnail only, the pane switched off, and the mode kept across a restart.

#include "online/pictures/PicturesPaneFrame.h"

#include "common/TestSupport.h"
#include "online/FileCollection.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QToolBar>

namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;

// Separators never count. With AOnlyCheckable an action must be checkable and also carry valid
// data, so plain commands and checkable items without data drop out and only the picture entries
// of the pane's menu remain.
QStringList Texts(const QList<QAction *> &AActions, bool AOnlyCheckable)
{
  QStringList texts;
  for (const QAction *a : AActions)
    if (!a->isSeparator() && (!AOnlyCheckable || (a->isCheckable() && a->data().isValid())))
      texts << a->text();
  return texts;
}

// Looks by object name, not by visible text, and only at the menu's own actions, not in submenus.
// Gives nullptr when there is none, so a test that uses the result directly relies on the action
// being there.
QAction *Named(QMenu *AMenu, const QString &AName)
{
  for (QAction *a : AMenu->actions())
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

// One flat colour on a square, saved at quality 95 so that compression shifts the channels little
// enough for Near.
QByteArray Jpeg(const QColor &AColour, int ASide)
{
  QImage picture(ASide, ASide, QImage::Format_RGB32);
  picture.fill(AColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG", 95);
  return bytes;
}

// Near enough for a JPEG of one colour.
bool Near(QRgb AColour, const QColor &AWanted)
{
  // Each channel must differ by less than 12: a wanted 220 accepts 209 to 231. The test colours
  // lie much further apart (red and green differ by 190 in the red channel), so one cannot pass
  // for another.
  return qAbs(qRed(AColour) - AWanted.red()) < 12 && qAbs(qGreen(AColour) - AWanted.green()) < 12 &&
         qAbs(qBlue(AColour) - AWanted.blue()) < 12;
}

class PicturesPaneTest : public ::testing::Test
{
protected:
  // Must stay declared before Tagged and Bare, whose initialisers use it; members are initialised
  // in declaration order.
  QString Dir = MakeTempDir(u"pane"_s);
  QString Tagged = Dir + u"/tagged.mp3"_s, Bare = Dir + u"/bare.mp3"_s;
  std::unique_ptr<TAdoConnection> Con;
  // On and ActiveAlbum are read by the pane's callbacks at the time of each call, so a test may
  // change them after the pane has been made.
  bool On = true;
  int ActiveAlbum = 1;
  QStringList Opened;
  // Picture type and description of each attached picture, in the order read back from the file.
  QList<std::pair<int, QString>> FileOrder;
  int FormerMode = 2;
  bool FormerLoaded = false;

  void SetUp() override
  {
    // Skipping leaves SetUp here with Con still null; TearDown runs all the same and has to cope
    // with that.
    if (!MakeSilentMp3(Tagged) || !MakeSilentMp3(Bare))
      GTEST_SKIP() << "ffmpeg cannot make an MP3";
    // Red front, green back, blue artist picture without description, as mutagen writes them.
    const QString script = uR"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3()
for colour, kind, desc in ((sys.argv[2], 3, 'Front'), (sys.argv[3], 4, 'Back'), (sys.argv[4], 8, '')):
    t.add(APIC(encoding=3, mime='image/jpeg', type=kind, desc=desc, data=open(colour, 'rb').read()))
t.save(sys.argv[1], v2_version=3)
for frame in ID3(sys.argv[1]).getall('APIC'):
    print('%d\t%s' % (frame.type, frame.desc))
)"_s;
    const std::pair<const char *, QColor> colours[] = {
        {"red", QColor(220, 30, 30)}, {"green", QColor(30, 200, 30)}, {"blue", QColor(30, 30, 220)}};
    // With -c Python puts "-c" into sys.argv[0], so Tagged becomes argv[1] and the three JPEG
    // paths argv[2] to argv[4]. The order of colours above therefore decides which one becomes
    // front, back and artist.
    QStringList args{u"-c"_s, script, Tagged};
    for (const auto &[name, colour] : colours) {
      const QString file = Dir + u"/%1.jpg"_s.arg(QLatin1String(name));
      WriteAll(file, Jpeg(colour, 64));
      args << file;
    }
    QByteArray out, err;
    ASSERT_EQ(RunProgram(SystemPython(), args, &out, &err), 0) << err.toStdString();
    // The frames in the order mutagen reads them back from the file.
    for (const QByteArray &line : out.trimmed().split('\n')) {
      const QList<QByteArray> parts = line.split('\t');
      // Uses value(1) instead of an index because the trimming above also strips a trailing tab:
      // if the frame without description comes last, its line is just "8" and has no second part.
      FileOrder.append({parts[0].toInt(), QString::fromUtf8(parts.value(1))});
    }
    // The tests index entries 0 to 2 without checking again.
    ASSERT_EQ(FileOrder.size(), 3);

    Con = OpenFileCollection(Dir);
    const QString original = Dir + u"/original.jpg"_s;
    WriteAll(original, Jpeg(QColor(200, 200, 40), 300));
    // Three cases: album 1 has an existing 300 x 300 file and no thumbnail, album 2 a path to a
    // file that was never written plus a 128 x 128 thumbnail, album 3 neither. The values fill the
    // question marks in order, so the missing path and the blob both belong to album 2.
    Con->Execute(u"INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumPicturePath, AlbumPicture) VALUES "
                 u"(1, 'Arrival', 'ABBA', ?, NULL), (2, 'Back in Black', 'AC/DC', ?, ?), "
                 u"(3, 'Cloud Nine', 'George', '', NULL)"_s,
                 {original, Dir + u"/gone.jpg"_s, Jpeg(QColor(40, 40, 200), 128)});
    TTavrinSession &s = *TTavrinSession::GetInstance();
    FormerLoaded = s.AppLoaded();
    s.SetAppLoaded(true);
    s.SetMusicExplorerView(mevDatabase);
    // Has to be read before MakePane overwrites the setting; TearDown writes it back.
    FormerMode = Glo()->Reg()->DBE_APICPanelAPICMode();
  }
  void TearDown() override
  {
    // A null Con means SetUp left early, before the former values were read; restoring then would
    // store the members' defaults.
    if (!Con)
      return;
    // Con is destroyed with the fixture, after TearDown, so the helper lets go of the connection
    // while it still exists.
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    TTavrinSession::GetInstance()->SetAppLoaded(FormerLoaded);
    Glo()->Reg()->SetDBE_APICPanelAPICMode(FormerMode);
  }

  std::unique_ptr<TPicturesPaneFrame> MakePane(int AStoredMode)
  {
    // Stored before the pane is created, because a new pane takes its mode from this setting: 0 is
    // attached pictures, 1 now playing, 2 album.
    Glo()->Reg()->SetDBE_APICPanelAPICMode(AStoredMode);
    TPicturesPaneSources sources;
    // The callbacks capture the fixture, so the pane must not outlive it; the tests keep it in a
    // local variable.
    sources.SwitchedOn = [this] { return On; };
    sources.ActiveAlbumID = [this] { return ActiveAlbum; };
    sources.SelectedFile = [this] { return Tagged; };
    sources.OpenPicture = [this](const QString &AFile) { Opened << AFile; };
    auto pane = TTavrinAbstractBrowserSubViewFrame::CreateView<TPicturesPaneFrame>(true, std::move(sources));
    pane->resize(300, 300);
    return pane;
  }
};

// Expectations are built from FileOrder, not from the order the script added the frames, since the
// tag may give them back in another order.
TEST_F(PicturesPaneTest, AttachedPicturesListedByTypeAndDescription)
{
  auto pane = MakePane(0);
  BrowserEventManager().CastNotification(qeChangeFile, QVariant(Tagged));
  ASSERT_EQ(pane->ListedFile(), Tagged);
  ASSERT_EQ(pane->Entries().size(), 3);
  // Each description's colour; the types' names as ID3v2 gives them.
  const QHash<QString, QColor> colours{{u"Front"_s, QColor(220, 30, 30)}, {u"Back"_s, QColor(30, 200, 30)},
                                       {QString(), QColor(30, 30, 220)}};
  const QHash<int, QString> typeNames{{3, u"Cover (front)"_s}, {4, u"Cover (back)"_s}, {8, u"Artist/performer"_s}};
  QStringList types, descriptions;
  for (const auto &[type, description] : FileOrder) {
    types << typeNames.value(type);
    // Type 3 with "Front" gives "Front : Cover (front)"; type 8 with an empty description gives
    // "<No Description> : Artist/performer".
    descriptions << (description.isEmpty() ? u"<No Description>"_s : description) + u" : "_s + typeNames.value(type);
  }
  EXPECT_TRUE(Near(pane->ShownPicture().pixel(32, 32), colours.value(FileOrder[0].second))) << "the first is shown";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pane->Entries()[i].PictureType, FileOrder[i].first);
    EXPECT_FALSE(pane->Entries()[i].IsThumbnail);
    EXPECT_TRUE(QFileInfo(pane->Entries()[i].Filename).fileName().startsWith(u"albumart_"_s));
  }
  EXPECT_EQ(Texts(pane->PictureToolbar()->actions(), false), types);
  // isHidden tells whether the toolbar itself was hidden; isVisible would also depend on its
  // parents being on screen.
  EXPECT_FALSE(pane->PictureToolbar()->isHidden());
  QMenu *menu = pane->PopupMenu();
  EXPECT_EQ(Texts(menu->actions(), true), descriptions);
  EXPECT_TRUE(descriptions.contains(u"<No Description> : Artist/performer"_s));
  EXPECT_TRUE(Named(menu, u"ViewOriginalAction"_s)->isEnabled());
  EXPECT_NE(Named(menu, u"ViewPicturesAction"_s), nullptr);
  // The toolbar's third item shows the third picture and checks its menu item.
  pane->PictureToolbar()->actions()[2]->trigger();
  const QColor third = colours.value(FileOrder[2].second), first = colours.value(FileOrder[0].second);
  EXPECT_TRUE(Near(pane->ShownPicture().pixel(32, 32), third));
  EXPECT_EQ(Texts(pane->PopupMenu()->actions(), true).indexOf(descriptions[2]), 2);
  // Index 6 counts every action, separators and commands included, so an item added ahead of the
  // pictures shifts it.
  EXPECT_TRUE(pane->PopupMenu()->actions().at(6)->isChecked()) << "the shown picture's item is checked";
  pane->ViewOriginal();
  EXPECT_EQ(Opened, QStringList{pane->Entries()[2].Filename});
  // Pictures changed in another file leave the pane alone; in this file they are read again.
  BrowserEventManager().CastNotification(qePicturesUpdated, QVariant(Bare));
  EXPECT_TRUE(Near(pane->ShownPicture().pixel(32, 32), third));
  BrowserEventManager().CastNotification(qePicturesUpdated, QVariant(Tagged));
  // Reading again goes back to the first picture, which is how the reload shows while the third
  // was chosen.
  EXPECT_TRUE(Near(pane->ShownPicture().pixel(32, 32), first));
}

TEST_F(PicturesPaneTest, NothingToShowSaysNoImagesAvailable)
{
  struct TCase
  {
    const char *Name;
    int Mode;
    TTavrinEvent Event;
    QVariant Value;
  };
  const TCase cases[] = {
      {"a file without pictures", 0, qeChangeFile, QVariant(Bare)},
      {"a missing file", 0, qeChangeFile, QVariant(Dir + u"/gone.mp3"_s)},
      {"an album without picture", 2, qeAlbumSelected, QVariant(3)},
      {"a file browser's file in album mode", 2, qeChangeFileNotInDB, QVariant(Tagged)},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    auto pane = MakePane(c.Mode);
    // Something shown first, so that emptying is seen.
    if (c.Mode == 0)
      BrowserEventManager().CastNotification(qeChangeFile, QVariant(Tagged));
    else
      BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(1));
    // Three attached pictures in mode 0, a single one for album 1 in mode 2.
    ASSERT_EQ(pane->Entries().size(), c.Mode == 0 ? 3 : 1);
    if (c.Event == qeChangeFileNotInDB)
      TTavrinSession::GetInstance()->SetMusicExplorerView(mevFileBrowser);
    BrowserEventManager().CastNotification(c.Event, c.Value);
    // The session is shared by all cases and tests, so the view is put back before the checks,
    // where a failing ASSERT would leave the function.
    TTavrinSession::GetInstance()->SetMusicExplorerView(mevDatabase);
    EXPECT_TRUE(pane->Entries().isEmpty());
    EXPECT_TRUE(pane->ShownPictureFile().isEmpty());
    const QList<QAction *> items = pane->PictureToolbar()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), u"No images available"_s);
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(pane->PictureToolbar()->isHidden());
    EXPECT_EQ(Texts(pane->PopupMenu()->actions(), true), QStringList{}) << "the default menu";
  }
}

TEST_F(PicturesPaneTest, AlbumPictureFromFileOrStoredThumbnail)
{
  auto pane = MakePane(2);
  BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(1));
  ASSERT_EQ(pane->Entries().size(), 1);
  EXPECT_EQ(pane->Entries()[0].Description, u"Arrival"_s);
  EXPECT_EQ(pane->ShownPictureFile(), Dir + u"/original.jpg"_s);
  EXPECT_EQ(pane->ShownPicture().size(), QSize(300, 300));
  EXPECT_TRUE(Named(pane->PopupMenu(), u"ViewOriginalAction"_s)->isEnabled());
  EXPECT_EQ(Named(pane->PopupMenu(), u"ViewPicturesAction"_s), nullptr) << "no file properties in album mode";
  pane->ViewOriginal();
  EXPECT_EQ(Opened, QStringList{Dir + u"/original.jpg"_s});

  // The album already shown is not read again, though its picture changed.
  Con->Execute(u"UPDATE tblAlbums SET AlbumPicturePath = NULL WHERE Album_ID = 1"_s);
  // Album 1 now has neither path nor thumbnail, so reading it again would leave nothing to show;
  // the unchanged file name proves that it was not read.
  BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(1));
  EXPECT_EQ(pane->ShownPictureFile(), Dir + u"/original.jpg"_s);
  // Put back because the last step returns to album 1 from album 2, and that does read it.
  Con->Execute(u"UPDATE tblAlbums SET AlbumPicturePath = ? WHERE Album_ID = 1"_s, {Dir + u"/original.jpg"_s});

  // Album 2's file is gone: its stored thumbnail is shown from "pp_alb.jpg", and cannot be opened as the original.
  Opened.clear();
  BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(2));
  ASSERT_EQ(pane->Entries().size(), 1);
  EXPECT_TRUE(pane->Entries()[0].IsThumbnail);
  EXPECT_EQ(QFileInfo(pane->ShownPictureFile()).fileName(), u"pp_alb.jpg"_s);
  EXPECT_EQ(pane->ShownPicture().size(), QSize(128, 128));
  EXPECT_TRUE(Near(pane->ShownPicture().pixel(64, 64), QColor(40, 40, 200)));
  EXPECT_FALSE(Named(pane->PopupMenu(), u"ViewOriginalAction"_s)->isEnabled());
  // Called directly, past the disabled action, to see that the method itself opens nothing for a
  // thumbnail.
  pane->ViewOriginal();
  EXPECT_TRUE(Opened.isEmpty());
  // Without an album in the event the frame's active album is shown.
  ActiveAlbum = 1;
  // Album 2 is on show at this point, so the name "Arrival" can only come from the ActiveAlbumID
  // callback.
  BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(-1));
  EXPECT_EQ(pane->Entries()[0].Description, u"Arrival"_s);
}

TEST_F(PicturesPaneTest, SwitchedOffPaneIgnoresEvents)
{
  auto pane = MakePane(0);
  On = false;
  BrowserEventManager().CastNotification(qeChangeFile, QVariant(Tagged));
  EXPECT_TRUE(pane->ListedFile().isEmpty());
  EXPECT_TRUE(pane->Entries().isEmpty());
  On = true;
  // The same file as before: the ignored event must not have been remembered as already shown.
  BrowserEventManager().CastNotification(qeChangeFile, QVariant(Tagged));
  ASSERT_EQ(pane->Entries().size(), 3);
  On = false;
  // Bare has no pictures, so had this event been followed the list would now be empty.
  BrowserEventManager().CastNotification(qeChangeFile, QVariant(Bare));
  BrowserEventManager().CastNotification(qePicturesUpdated, QVariant(Tagged));
  BrowserEventManager().CastNotification(qeAlbumSelected, QVariant(2));
  EXPECT_EQ(pane->ListedFile(), Tagged);
  EXPECT_EQ(pane->Entries().size(), 3);
}

TEST_F(PicturesPaneTest, ModeKeptAcrossRestart)
{
  {
    auto pane = MakePane(0);
    EXPECT_TRUE(pane->ModeAction(TPicturesPaneFrame::pmAttached)->isChecked());
    pane->ModeAction(TPicturesPaneFrame::pmAlbum)->trigger();
    EXPECT_FALSE(pane->ModeAction(TPicturesPaneFrame::pmAttached)->isChecked());
    // No event was cast: choosing the mode alone fetches album 1 through the callback.
    EXPECT_EQ(pane->Entries()[0].Description, u"Arrival"_s) << "album mode shows the active album";
  }
  // Read after the block has destroyed the pane, as a restart would find it.
  EXPECT_EQ(Glo()->Reg()->DBE_APICPanelAPICMode(), 2);
  TPicturesPaneSources none;
  // Not made by MakePane, which would overwrite the stored mode under test.
  auto again = TTavrinAbstractBrowserSubViewFrame::CreateView<TPicturesPaneFrame>(false, none);
  EXPECT_TRUE(again->ModeAction(TPicturesPaneFrame::pmAlbum)->isChecked());
  again->ModeAction(TPicturesPaneFrame::pmNowPlaying)->trigger();
  again.reset();
  EXPECT_EQ(Glo()->Reg()->DBE_APICPanelAPICMode(), 1);
}

} // namespace
} // namespace tavrin::test
