// The album picture manager offscreen over a collection of three albums (one with a stored picture), on SQLite
// and on MariaDB, and two fake picture plug-ins: the albums of the selection and their status lines, a locked
// album left out of the download, each album showing its first downloaded picture ("changed"), the arrows'
// bounds, the numbers of the status line, saving a downloaded and a stepped-to candidate (fetched by their
// plug-ins, stored as 128 x 128 JPEGs with their paths), removing a picture, and closing with changes asking first.

#include "online/pictures/AlbumPictureManagerForm.h"
#include "online/pictures/CoverManagerDataModule.h"
#include "online/pictures/PluginDownloadImageForm.h"

#include "services/online/plugins/PluginController.h"

#include "browser/artists/ArtistViewDataModule.h"
#include "browser/explorer/ExplorerPickerTree.h"
#include "common/FakePlugins.h"
#include "database/CollectionTestDatabase.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoConnection.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/forms/ProgressForms.h"
#include "viewkit/pickers/TrackPickerTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <functional>
#include <string_view>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QUrl>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;

// The collection on the engine of the test, the program's main connection, and the engine and its connection's
// parameters in the program's settings and session, as the window's threads open their own connections with them.
class TManagerEngineTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    TestTranslation();
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    const TDatabaseType engine = IsMySql() ? dtMySQL : dtAccess;
    FType = TRegTavrinDatabaseSettings().DatabaseType().value_or(dtAccess);
    FSessionType = DbSession().DatabaseType();
    FParams = DbSession().ConnectionParams();
    TRegTavrinDatabaseSettings().SetDatabaseType(engine);
    DbSession().SetDatabaseType(uint8_t(engine));
    DbSession().SetConnectionParams(FDb->Params());
    FEngineSet = true;
  }
  void TearDown() override
  {
    if (FEngineSet) {
      TRegTavrinDatabaseSettings().SetDatabaseType(FType);
      DbSession().SetDatabaseType(FSessionType);
      DbSession().SetConnectionParams(FParams);
    }
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  }

private:
  bool FEngineSet = false;
  int FType = dtAccess;
  uint8_t FSessionType = 0;
  TAdoConnectParams FParams;
};

class AlbumPictureManagerTest : public TManagerEngineTest
{
protected:
  QString Folder = MakePluginFolder();
  QString Dir = MakeTempDir(u"manager"_s);
  std::unique_ptr<TActionDataModule> Actions;

  void SetUp() override
  {
    TManagerEngineTest::SetUp();
    if (IsSkipped())
      return;
    if (!HaveProgram(u"convert"_s))
      GTEST_SKIP() << "ImageMagick's convert is not installed";
    QImage stored(300, 300, QImage::Format_RGB32);
    stored.fill(QColor(0x90, 0x90, 0x20));
    const QString storedFile = Dir + u"/stored.png"_s;
    ASSERT_TRUE(stored.save(storedFile));
    FCon->Execute(u"INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumPicturePath) VALUES "
                  u"(1, 'Arrival', 'ABBA', NULL), (2, 'Back in Black', 'AC/DC', ?), (3, 'Cloud Nine', 'George', '')"_s,
                  {storedFile});
    WriteFakePicturePlugin(Folder, u"a-covers"_s, u"Cover Finder"_s, {u"c02020"_s, u"20c020"_s}, u"http://127.0.0.1:9"_s);
    Actions = std::make_unique<TActionDataModule>(nullptr);
    TActionDataModule::SetInstance(Actions.get());
    // Downloaded pictures are copied into a picture folder of the user's, named after the album.
    TTavrinSession &s = DbSession();
    FMode = s.Pictures_ManualMode();
    FToAlbumFolder = s.Pictures_DownloadToAlbumFolder();
    FCustom = s.Pictures_CustomAlbumPictureFolder();
    s.SetPictures_ManualMode(mpoTakeACopyOfTheOriginalPicture);
    s.SetPictures_DownloadToAlbumFolder(false);
    s.SetPictures_CustomAlbumPictureFolder(Dir + u"/pictures"_s);
    QDir().mkpath(Dir + u"/pictures"_s);
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    if (Actions) {
      TTavrinSession &s = DbSession();
      s.SetPictures_ManualMode(FMode);
      s.SetPictures_DownloadToAlbumFolder(FToAlbumFolder);
      s.SetPictures_CustomAlbumPictureFolder(FCustom);
    }
    TActionDataModule::SetInstance(nullptr);
    Actions.reset();
    TManagerEngineTest::TearDown();
  }
  TManualPictureOption FMode{};
  bool FToAlbumFolder = false;
  QString FCustom;
  std::unique_ptr<TPluginController> MakeController()
  {
    auto c = std::make_unique<TPluginController>(QStringList{Folder}, Dir, plugins::THostLimits{},
                                                 [](int) { return QString(); });
    c->EnsurePlugins();
    return c;
  }
  QStringList Searched() const
  {
    QStringList albums;
    const QString file = QDir(Folder).filePath(u"a-covers.calls"_s);
    if (QFileInfo::exists(file))
      for (const QString &call : QString::fromUtf8(ReadAll(file)).split(u'\n', Qt::SkipEmptyParts))
        if (call.startsWith(u"6\t"_s))
          albums << call.section(u'\t', 3, 3);
    return albums;
  }
  // The album's stored picture: its size and colour in the middle.
  std::pair<QSize, QRgb> StoredPicture(int AAlbumID)
  {
    const QImage picture = QImage::fromData(
        FCon->Scalar(u"SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"_s, {AAlbumID}).toByteArray());
    return {picture.size(), picture.isNull() ? 0u : picture.pixel(picture.width() / 2, picture.height() / 2) & 0xffffffu};
  }
};

// A stored picture's kind and size as ImageMagick's identify reads it (through the file AFile).
QByteArray Identify(const QByteArray &AStored, const QString &AFile)
{
  QFile out(AFile);
  if (!out.open(QIODevice::WriteOnly) || out.write(AStored) != AStored.size())
    return "not written";
  out.close();
  QByteArray identified;
  return RunProgram(u"identify"_s, {u"-format"_s, u"%m %wx%h"_s, AFile}, &identified) == 0 ? identified : "unreadable";
}

bool Near(QRgb AColour, QRgb AExpected)
{
  return std::abs(qRed(AColour) - qRed(AExpected)) < 12 && std::abs(qGreen(AColour) - qGreen(AExpected)) < 12 &&
         std::abs(qBlue(AColour) - qBlue(AExpected)) < 12;
}

// Shown with its panels and cells laid out, nothing else that was posted handled yet.
void ShowLaidOut(TCMForm &AForm)
{
  AForm.show();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  AForm.List()->doItemsLayout();
}

// The colour at AAt in the picture box of the cell (its middle by default), as the list shows it.
QRgb CellPictureColour(TCMForm &AForm, int AIndex, QPoint AAt = {64, 64})
{
  const QImage shown = AForm.List()->viewport()->grab().toImage();
  const QRect cell = AForm.List()->visualRect(AForm.List()->model()->index(AIndex, 0));
  return shown.pixel(cell.left() + (cell.width() - 128) / 2 + AAt.x(), cell.top() + 4 + AAt.y()) & 0xffffffu;
}

TEST_P(AlbumPictureManagerTest, DownloadStepLockSaveAndRemove)
{
  const auto c = MakeController();
  TCMForm form(nullptr, *c, {3, 1, 2, 99});
  form.show();
  ASSERT_EQ(form.Count(), 3);
  // Read as their cells are drawn (or by the background timer), the stored picture decoded in the background.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Item(2)->InitialState != aisUndefined; }, 5000));
  EXPECT_EQ(form.Item(0)->Album, u"Arrival"_s);
  EXPECT_EQ(form.Item(1)->Album, u"Back in Black"_s);
  EXPECT_EQ(form.StatusText(0), u"No Picture"_s);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusText(1) == u"Size: 300x300 (Local File)"_s; }, 5000))
      << form.StatusText(1).toStdString();
  EXPECT_EQ(form.StatusText(2), u"No Picture"_s) << "an empty path counts as none";
  EXPECT_FALSE(form.HasUnsavedChanges());

  form.ToggleLock(2);
  form.Download();
  // Nothing that reads the list again or changes the search while it runs.
  const auto usable = [&form] {
    return std::vector<bool>{form.SaveButton()->isEnabled(), form.OptionsButton()->isEnabled(),
                             form.WithPicturesFilter()->isEnabled(), form.WithoutPicturesFilter()->isEnabled()};
  };
  EXPECT_EQ(usable(), std::vector<bool>(4, false));
  // The search waits in this thread for the first album: that one is being searched, the next waits, the locked
  // one is left out; their signs at the box's corner.
  EXPECT_EQ(form.StatusText(0), u"Downloading"_s);
  EXPECT_EQ(form.StatusText(1), u"Pending"_s);
  EXPECT_EQ(form.StatusText(2), u"No Picture"_s);
  EXPECT_TRUE(Near(CellPictureColour(form, 0, {92, 96}), 0x3060b0)) << std::hex << CellPictureColour(form, 0, {92, 96});
  EXPECT_TRUE(Near(CellPictureColour(form, 1, {92, 96}), 0x909090)) << std::hex << CellPictureColour(form, 1, {92, 96});
  EXPECT_TRUE(Near(CellPictureColour(form, 2, {92, 96}), 0xeeeeee)) << std::hex << CellPictureColour(form, 2, {92, 96});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Downloading(); }, 30000));
  EXPECT_EQ(usable(), std::vector<bool>(4, true));
  EXPECT_EQ(Searched(), (QStringList{u"Arrival"_s, u"Back in Black"_s}));
  // Each album shows its first downloaded picture, decoded by the plug-in's thread.
  EXPECT_EQ(form.Item(0)->CoverIndex, 1);
  EXPECT_EQ(form.StatusText(0), u"Picture: 1/2, Size: 600x600 (Cover Finder)"_s);
  EXPECT_EQ(form.Item(0)->ActiveItem()->CanvasBitmap.size(), QSize(128, 128));
  EXPECT_EQ(form.Item(1)->CoverIndex, 2);
  EXPECT_EQ(form.StatusText(1), u"Picture: 1/2, Size: 600x600 (Cover Finder)"_s);
  EXPECT_EQ(form.StatusText(2), u"No Picture"_s);
  EXPECT_TRUE(form.Item(0)->StateChanged());
  EXPECT_FALSE(form.Item(2)->StateChanged());
  form.NextCover(1);
  EXPECT_EQ(form.StatusText(1), u"Picture: 2/2, Size: 600x600 (Cover Finder)"_s);
  form.NextCover(1);
  EXPECT_EQ(form.Item(1)->CoverIndex, 3) << "no step past the last";
  for (int i = 0; i < 4; ++i)
    form.PrevCover(0);
  EXPECT_EQ(form.Item(0)->CoverIndex, 0) << "no step before the placeholder";
  EXPECT_FALSE(form.Item(0)->StateChanged());
  form.NextCover(0);

  // Closing with changes asks; No keeps the window.
  int asked = 0;
  SetMessageInterceptor([&asked](const TMessageRequest &) {
    ++asked;
    return TMessageAnswer{mrNo, false};
  });
  form.reject();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form.isVisible());

  std::optional<int> saved;
  form.SaveChanges([&saved](int ASaved) { saved = ASaved; });
  // The shared progress window counts the two changes while they are stored, and goes when they are.
  ASSERT_TRUE(TNewProgressForm::Instance());
  EXPECT_EQ(TNewProgressForm::Instance()->ProgressBar()->maximum(), 2);
  EXPECT_EQ(TNewProgressForm::Instance()->ProgressBar()->value(), 1);
  EXPECT_EQ(TNewProgressForm::Instance()->FilenameLabel()->text(), u"Processing album"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000));
  EXPECT_EQ(*saved, 2);
  EXPECT_FALSE(TNewProgressForm::Instance());
  const auto [arrival, arrivalColour] = StoredPicture(1);
  EXPECT_EQ(arrival, QSize(128, 128));
  EXPECT_TRUE(Near(arrivalColour, 0xc02020)) << std::hex << arrivalColour;
  const auto [back, backColour] = StoredPicture(2);
  EXPECT_EQ(back, QSize(128, 128));
  EXPECT_TRUE(Near(backColour, 0x20c020)) << std::hex << backColour;
  const QString path = FCon->Scalar(u"SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 1"_s).toString();
  EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
  const QString backPath = FCon->Scalar(u"SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 2"_s).toString();
  EXPECT_EQ(QFileInfo(backPath).absolutePath(), Dir + u"/pictures"_s);
  EXPECT_TRUE(QFileInfo(backPath).fileName().startsWith(u"AC_DC - Back in Black"_s)) << backPath.toStdString();
  EXPECT_TRUE(Near(QImage(backPath).pixel(10, 10), 0x20c020)) << "the full-size picture the plug-in fetched";
  EXPECT_TRUE(StoredPicture(3).first.isEmpty()) << "the locked album kept none";
  // Read again: nothing left to save, the new pictures as the albums' own.
  EXPECT_FALSE(form.HasUnsavedChanges());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Item(0)->InitialState == aisPicture; }, 5000));

  form.RemovePicture(1);
  EXPECT_EQ(form.StatusText(1), u"No Picture"_s);
  saved.reset();
  form.SaveChanges([&saved](int ASaved) { saved = ASaved; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000));
  EXPECT_EQ(*saved, 1);
  EXPECT_TRUE(FCon->Scalar(u"SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 2"_s).isNull());
  EXPECT_TRUE(StoredPicture(2).first.isEmpty());
  form.reject();
  EXPECT_FALSE(form.isVisible());
}

TEST_P(AlbumPictureManagerTest, StoredPicturesAreDecodedOffTheWindowsThread)
{
  const auto c = MakeController();
  QImage picked(500, 400, QImage::Format_RGB32);
  picked.fill(QColor(0x30, 0x90, 0xc0));
  const QString file = Dir + u"/picked.png"_s;
  ASSERT_TRUE(picked.save(file));
  // What the user does while the stored picture of "Back in Black" is on its way, and what the cell shows then.
  const std::tuple<const char *, std::function<void(TCMForm &)>, QString, QRgb> cases[] = {
      {"nothing", [](TCMForm &) {}, u"Size: 300x300 (Local File)"_s, 0x909020},
      {"another file loaded", [&file](TCMForm &AForm) { AForm.LoadPictureFromFile(1, file); },
       u"Size: 500x400 (Local File)"_s, 0x3090c0},
      {"the list refilled", [](TCMForm &AForm) { AForm.WithPicturesFilter()->triggered(false); },
       u"Size: 300x300 (Local File)"_s, 0x909020},
      {"reverted", [](TCMForm &AForm) { AForm.Revert(1); }, u"Size: 300x300 (Local File)"_s, 0x909020},
  };
  for (const auto &[what, action, expected, colour] : cases) {
    SCOPED_TRACE(what);
    const QString status = expected;
    TCMForm form(nullptr, *c, {1, 2, 3});
    ShowLaidOut(form);
    // Drawn: the items are read, but no stored picture can have come yet, as none is decoded by this thread.
    EXPECT_TRUE(Near(CellPictureColour(form, 1), 0xeeeeee)) << "the empty box";
    ASSERT_EQ(form.Item(1)->InitialState, aisPicture);
    EXPECT_EQ(form.StatusText(1), u"Information not yet read"_s);
    form.ShowInformation(1);
    EXPECT_EQ(form.InformationValue(8), u" - "_s);
    action(form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusText(1) == status; }, 5000)) << form.StatusText(1).toStdString();
    QTest::qWait(100);
    EXPECT_EQ(form.StatusText(1), status) << "a picture that came late left out";
    EXPECT_TRUE(Near(CellPictureColour(form, 1), colour)) << std::hex << CellPictureColour(form, 1);
    if (std::string_view(what) == "nothing")
      EXPECT_EQ(form.InformationValue(8), u"300x300 pixels"_s) << "the panel shows the size when it comes";
  }
}

TEST_P(AlbumPictureManagerTest, CellCommandsUnderTheMouse)
{
  const auto c = MakeController();
  TCMForm form(nullptr, *c, {1, 2, 3});
  ShowLaidOut(form);
  QListView *list = form.List();
  QWidget *viewport = list->viewport();
  // "Arrival" has no picture (the placeholder alone), "Back in Black" shows its stored one (candidate 1 of 2).
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusText(1) == u"Size: 300x300 (Local File)"_s; }, 5000));
  const auto cell = [&](int ARow) { return list->visualRect(list->model()->index(ARow, 0)); };
  using C = TCMForm;
  const std::tuple<int, QRect (*)(const QRect &), C::THoverCommand> areas[] = {
      {1, &C::PrevArea, C::hcPrevCover},     {1, &C::NextArea, C::hcUndefined},
      {1, &C::LockArea, C::hcToggleLock},    {1, &C::ViewArea, C::hcViewOrgPicture},
      {1, &C::LoadArea, C::hcLoadPicture},   {0, &C::PrevArea, C::hcUndefined},
      {0, &C::ViewArea, C::hcUndefined},     {0, &C::LoadArea, C::hcLoadPicture},
  };
  for (const auto &[row, area, command] : areas)
    EXPECT_EQ(form.CommandAt(row, area(cell(row)).center()), command) << row << ' ' << int(command);
  EXPECT_EQ(form.CommandAt(1, cell(1).center()), C::hcUndefined) << "the picture itself";

  // Hovered: the cell and its command, with the command's hint; a click runs it, and does nothing where the
  // command cannot act (the previous arrow before the first candidate).
  const QPoint prev = C::PrevArea(cell(1)).center();
  QTest::mouseMove(viewport, prev);
  EXPECT_EQ(form.HoveredRow(), 1);
  EXPECT_EQ(form.HoveredCommand(), C::hcPrevCover);
  QHelpEvent help(QEvent::ToolTip, prev, viewport->mapToGlobal(prev));
  QApplication::sendEvent(viewport, &help);
  EXPECT_EQ(QToolTip::text(), u"Previous picture"_s);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, prev);
  EXPECT_EQ(form.StatusText(1), u"No Picture"_s);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, prev);
  EXPECT_EQ(form.Item(1)->CoverIndex, 0);
  EXPECT_EQ(form.HoveredCommand(), C::hcUndefined);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, C::LockArea(cell(0)).center());
  EXPECT_TRUE(form.Item(0)->Locked);
  EXPECT_EQ(form.HoveredRow(), 0);

  // The mouse gone from the list: the hover look goes within a quarter second or so.
  QCursor::setPos(viewport->mapToGlobal(C::LockArea(cell(0)).center()));
  QTest::qWait(300);
  QCursor::setPos(viewport->mapToGlobal(QPoint(-400, -400)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.HoveredRow() == -1; }, 600));
}

TEST_P(AlbumPictureManagerTest, PicturesDroppedOnACell)
{
  const auto c = MakeController();
  const auto picture = [this](const QString &AName, QSize ASize, const char *AFormat) {
    QImage image(ASize, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x90, 0xc0));
    const QString file = Dir + u'/' + AName;
    return image.save(file, AFormat) ? file : QString();
  };
  const QString png = picture(u"dropped.png"_s, {320, 240}, "PNG");
  const QString bmp = picture(u"dropped.bmp"_s, {200, 100}, "BMP");
  const QString text = Dir + u"/notes.txt"_s;
  ASSERT_TRUE(QFile(text).open(QIODevice::WriteOnly));
  const auto files = [](const QStringList &AFiles) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &f : AFiles)
      urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    return data;
  };
  QImage copied(150, 150, QImage::Format_RGB32);
  copied.fill(QColor(0x30, 0x90, 0xc0));
  auto image = std::make_unique<QMimeData>();
  image->setImageData(copied);
  // What is dropped on "Arrival", what it then shows, and the kind of the file its picture is taken from.
  const std::tuple<const char *, std::unique_ptr<QMimeData>, QString, QByteArray> cases[] = {
      {"a picture file", files({png}), u"Size: 320x240 (Local File)"_s, "PNG 320x240"},
      {"a bitmap file", files({bmp}), u"Size: 200x100 (Local File)"_s, "JPEG 200x100"},
      {"a copied picture", std::move(image), u"Size: 150x150 (Local File)"_s, "JPEG 150x150"},
      {"two files", files({png, bmp}), u"No Picture"_s, QByteArray()},
      {"not a picture", files({text}), u"No Picture"_s, QByteArray()},
  };
  for (const auto &[what, data, shows, kind] : cases) {
    SCOPED_TRACE(what);
    const QString status = shows;
    TCMForm form(nullptr, *c, {1, 2, 3});
    ShowLaidOut(form);
    // Dropped where the cell is, as the list's viewport gets it.
    QWidget *viewport = form.List()->viewport();
    const QPoint at = form.List()->visualRect(form.List()->model()->index(0, 0)).center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    EXPECT_EQ(enter.isAccepted(), !kind.isEmpty()) << "offered";
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(drop.isAccepted(), !kind.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusText(0) == status; }, 5000)) << form.StatusText(0).toStdString();
    EXPECT_EQ(form.Item(0)->StateChanged(), !kind.isEmpty());
    if (!kind.isEmpty()) {
      const QString taken = form.Item(0)->ActiveItem()->ImageInfo.FullSizeURL;
      QByteArray identified;
      ASSERT_EQ(RunProgram(u"identify"_s, {u"-format"_s, u"%m %wx%h"_s, taken}, &identified), 0);
      EXPECT_EQ(identified, kind) << taken.toStdString();
    }
  }
}

TEST_P(AlbumPictureManagerTest, PicturesFromDiscForTheUnlockedAlbums)
{
  // The albums' track folders, each with its pictures; "cover_back.jpg" is left out by the exclude list.
  const QString music = Dir + u"/music"_s;
  const auto picture = [](const QString &AFile, int ASize, QColor AColour) {
    QDir().mkpath(QFileInfo(AFile).path());
    QImage image(ASize, ASize, QImage::Format_RGB32);
    image.fill(AColour);
    return image.save(AFile);
  };
  ASSERT_TRUE(picture(music + u"/ABBA/Arrival/back.jpg"_s, 200, QColor(0x20, 0x20, 0xc0)));
  ASSERT_TRUE(picture(music + u"/ABBA/Arrival/front.jpg"_s, 400, QColor(0xc0, 0x20, 0x20)));
  ASSERT_TRUE(picture(music + u"/ACDC/cover_back.jpg"_s, 100, QColor(0x20, 0x20, 0xc0)));
  ASSERT_TRUE(picture(music + u"/ACDC/folder.png"_s, 300, QColor(0x20, 0xc0, 0x20)));
  ASSERT_TRUE(picture(music + u"/George/cover.jpg"_s, 300, QColor(0xc0, 0xc0, 0x20)));
  const std::pair<int, QString> tracks[] = {
      {1, music + u"/ABBA/Arrival/"_s}, {2, music + u"/ACDC/"_s}, {3, music + u"/George/"_s}};
  for (const auto &[album, path] : tracks)
    FCon->Execute(u"INSERT INTO tblDetail (Album_ID, path, filename) VALUES (?, ?, 't.mp3')"_s, {album, path});
  const auto c = MakeController();
  TCMForm form(nullptr, *c, {1, 2, 3});
  form.show();
  form.ToggleLock(2);
  std::optional<int> given;
  form.MatchFromFolder(music, [&given](int AGiven) { given = AGiven; });
  EXPECT_TRUE(form.Matching());
  ASSERT_TRUE(QTest::qWaitFor([&] { return given.has_value(); }, 30000));
  EXPECT_EQ(*given, 2);
  // The pictures follow the proposals, decoded by the worker.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Matching(); }, 30000));
  QTest::qWait(50);
  EXPECT_EQ(form.StatusText(0), u"Size: 400x400 (Local File)"_s);
  EXPECT_EQ(form.StatusText(1), u"Size: 300x300 (Local File)"_s);
  EXPECT_EQ(form.Item(0)->MatchedFilename, music + u"/ABBA/Arrival/front.jpg"_s);
  EXPECT_EQ(form.Item(1)->MatchedFilename, music + u"/ACDC/folder.png"_s);
  EXPECT_TRUE(form.Item(0)->StateChanged());
  EXPECT_TRUE(form.Item(1)->StateChanged()) << "an album with a picture takes the one from disc";
  EXPECT_EQ(form.StatusText(2), u"No Picture"_s) << "the locked album";
  EXPECT_FALSE(form.Item(2)->StateChanged());

  std::optional<int> saved;
  form.SaveChanges([&saved](int ASaved) { saved = ASaved; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000));
  EXPECT_EQ(*saved, 2);
  EXPECT_TRUE(Near(StoredPicture(1).second, 0xc02020));
  EXPECT_TRUE(Near(StoredPicture(2).second, 0x20c020));
  EXPECT_TRUE(StoredPicture(3).first.isEmpty());
  // The stored thumbnail as ImageMagick reads it.
  EXPECT_EQ(Identify(FCon->Scalar(u"SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 1"_s).toByteArray(),
                     Dir + u"/thumb.bin"_s),
            "JPEG 128x128");
  const QString path = FCon->Scalar(u"SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 1"_s).toString();
  EXPECT_EQ(QFileInfo(path).absolutePath(), Dir + u"/pictures"_s);
  EXPECT_TRUE(Near(QImage(path).pixel(10, 10), 0xc02020)) << path.toStdString();
}

TEST_P(AlbumPictureManagerTest, FiltersLocksLoadedFileAndFullSizeView)
{
  // Album 2 has a stored picture file and thumbnail; the others have neither.
  FCon->Execute(u"UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = 2"_s, {QByteArray("thumbnail")});
  const auto c = MakeController();
  TCMForm form(nullptr, *c, {1, 2, 3});
  const auto albums = [&form] {
    QStringList names;
    for (int i = 0; i < form.Count(); ++i)
      names << form.Item(i)->Album;
    return names;
  };
  // Either filter item alone filters by the stored thumbnail; both or neither list all.
  const std::tuple<bool, bool, QStringList> filters[] = {
      {true, false, {u"Back in Black"_s}},
      {false, true, {u"Arrival"_s, u"Cloud Nine"_s}},
      {true, true, {u"Arrival"_s, u"Back in Black"_s, u"Cloud Nine"_s}},
      {false, false, {u"Arrival"_s, u"Back in Black"_s, u"Cloud Nine"_s}},
  };
  for (const auto &[with, without, expected] : filters) {
    form.WithPicturesFilter()->setChecked(with);
    form.WithoutPicturesFilter()->setChecked(without);
    form.WithPicturesFilter()->triggered(with);
    EXPECT_EQ(albums(), expected) << with << without;
  }

  // Only the album with a picture is locked.
  form.LockAllWithPictures();
  EXPECT_EQ((std::vector<bool>{form.Item(0)->Locked, form.Item(1)->Locked, form.Item(2)->Locked}),
            (std::vector<bool>{false, true, false}));
  // "Remove picture" on an album without one changes nothing.
  form.RemovePicture(2);
  EXPECT_FALSE(form.Item(2)->StateChanged());

  // A file loaded for an album: decoded in the background, then shown, changed, and viewed at full size.
  QImage picked(500, 400, QImage::Format_RGB32);
  picked.fill(QColor(0x30, 0x90, 0xc0));
  const QString file = Dir + u"/picked.png"_s;
  ASSERT_TRUE(picked.save(file));
  form.LoadPictureFromFile(0, file);
  EXPECT_TRUE(form.Item(0)->StateChanged());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusText(0) == u"Size: 500x400 (Local File)"_s; }, 5000))
      << form.StatusText(0).toStdString();
  QImage viewed;
  TPluginDownloadImageForm::SetPictureShower([&viewed](QWidget *, const QImage &APicture) { viewed = APicture; });
  EXPECT_TRUE(form.ViewFullSize(0));
  TPluginDownloadImageForm::SetPictureShower({});
  EXPECT_EQ(viewed.size(), QSize(500, 400));
  EXPECT_FALSE(form.ViewFullSize(2)) << "no picture to view";

  // Closing asks about the loaded file; the filter asks the same before the list is read again.
  int asked = 0;
  SetMessageInterceptor([&asked](const TMessageRequest &) {
    ++asked;
    return TMessageAnswer{mrNo, false};
  });
  form.WithPicturesFilter()->setChecked(true);
  form.WithPicturesFilter()->triggered(true);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form.Count(), 3) << "the list kept";
  EXPECT_TRUE(form.Item(0)->StateChanged());
}

TEST_P(AlbumPictureManagerTest, StoredThumbnailForAGonePictureFile)
{
  // The stored file gone, the album row's thumbnail (made by ImageMagick) is what the cell shows.
  const QString thumb = Dir + u"/row.jpg"_s;
  ASSERT_EQ(RunProgram(u"convert"_s, {u"-size"_s, u"128x128"_s, u"xc:#8040c0"_s, thumb}), 0);
  QFile f(thumb);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  FCon->Execute(u"UPDATE tblAlbums SET AlbumPicturePath = ?, AlbumPicture = ? WHERE Album_ID = 3"_s,
               {Dir + u"/gone.jpg"_s, f.readAll()});
  const auto c = MakeController();
  TCMForm form(nullptr, *c, {3});
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Item(0)->InitialState != aisUndefined; }, 5000));
  EXPECT_EQ(form.StatusText(0), u"Source Image Not Found"_s);
  const QImage *shown = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = form.StoredThumbnail(0)) != nullptr; }, 10000));
  EXPECT_EQ(shown->size(), QSize(128, 128));
  EXPECT_TRUE(Near(shown->pixel(64, 64), 0x8040c0));
  // The cell shows it, with the sign of the gone file at its top left.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Near(CellPictureColour(form, 0), 0x8040c0); }, 5000));
  EXPECT_TRUE(Near(CellPictureColour(form, 0, {4, 8}), 0xd03030)) << std::hex << CellPictureColour(form, 0, {4, 8});
}

TEST_P(AlbumPictureManagerTest, ThreeCandidatesRevertAndSavingNothing)
{
  // Two plug-ins: three pictures for "Back in Black", which has its own.
  WriteFakePicturePlugin(Folder, u"b-covers"_s, u"Cover Vault"_s, {u"2020c0"_s}, u"http://127.0.0.1:9"_s);
  const auto c = MakeController();
  TCMForm form(nullptr, *c, {2});
  form.Download();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Downloading(); }, 30000));
  EXPECT_TRUE(form.StatusText(0).startsWith(u"Picture: 1/3, Size: 600x600 ("_s)) << form.StatusText(0).toStdString();
  form.NextCover(0);
  EXPECT_TRUE(form.StatusText(0).startsWith(u"Picture: 2/3, "_s)) << form.StatusText(0).toStdString();
  EXPECT_TRUE(form.HasUnsavedChanges());
  // Reverted: unchanged, read again (its own picture) when next drawn.
  form.Revert(0);
  EXPECT_FALSE(form.HasUnsavedChanges());
  EXPECT_EQ(form.Item(0)->CoverIndex, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusText(0) == u"Size: 300x300 (Local File)"_s; }, 5000));
  // Saving with nothing changed stores nothing and reads the list again.
  const TTSAlbumItem *before = form.Item(0);
  std::optional<int> saved;
  form.SaveChanges([&saved](int ASaved) { saved = ASaved; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 5000));
  EXPECT_EQ(*saved, 0);
  ASSERT_EQ(form.Count(), 1);
  EXPECT_NE(form.Item(0), before) << "the list not read again";
  EXPECT_EQ(form.Item(0)->InitialState, aisUndefined);

  // "Options..." opens the plug-in options over the window.
  form.OptionsButton()->click();
  auto *options = form.findChild<TSettingsForm *>();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->ActivePage(), 16);
  options->reject();
}

TEST_P(AlbumPictureManagerTest, ThumbnailSizeWhileOpenAndAfter)
{
  TTavrinSession &s = DbSession();
  const uint8_t before = s.ThumbnailModeSize();
  s.SetThumbnailModeSize(96);
  const auto c = MakeController();
  {
    TCMForm form(nullptr, *c, {1});
    EXPECT_EQ(s.ThumbnailModeSize(), 128);
    EXPECT_EQ(form.Thumbnails().Box(), 128) << "the stored thumbnails at the cells' size";
    // Two screens of 170 x 144 cells, as long as that stays below 200.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const int cells = (screen.width() / 170) * (screen.height() / 144);
    EXPECT_EQ(form.Thumbnails().CacheSize(), 2 * cells < 200 ? 2 * cells : cells);
  }
  EXPECT_EQ(s.ThumbnailModeSize(), 96) << "the thumbnail views' own size back";
  s.SetThumbnailModeSize(before);
}

TEST_P(AlbumPictureManagerTest, InformationPanelOfTheSelectedAlbum)
{
  FCon->Execute(u"UPDATE tblAlbums SET TotalLength = 3725, TotalItems = 3, AlbumSubtitle = '', ReleaseYear = -1, "
               u"TotalCDs = 2, AlbumLabel = 'Polar' WHERE Album_ID = 1"_s);
  const std::tuple<const char *, int, int, const char *> tracks[] = {
      {"b.mp3", 2, 1, "Dum Dum Diddle"}, {"a.mp3", 1, 1, "When I Kissed the Teacher"}, {"c.mp3", 0, 0, "Intro"}};
  for (const auto &[file, track, cd, title] : tracks)
    FCon->Execute(u"INSERT INTO tblDetail (Album_ID, path, filename, current_track, current_cd, artist, title) "
                 u"VALUES (1, '/m/ABBA/Arrival', ?, ?, ?, 'ABBA', ?)"_s,
                 {QString::fromUtf8(file), track, cd, QString::fromUtf8(title)});
  const auto c = MakeController();
  TCMForm form(nullptr, *c, {1, 2});
  EXPECT_EQ(form.InformationValue(0), QString()) << "nothing selected";
  form.List()->setCurrentIndex(form.List()->model()->index(0, 0));
  const QStringList values{u"Arrival"_s, u"ABBA"_s, u"01:02:05"_s, u"3"_s, u" - "_s, u" - "_s, u"2"_s, u"Polar"_s};
  for (int i = 0; i < values.size(); ++i)
    EXPECT_EQ(form.InformationValue(i), values[i]) << i;
  // By disc, then track; a track or disc of 0 shows nothing.
  QStringList files;
  for (int i = 0; i < form.InformationFiles()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = form.InformationFiles()->topLevelItem(i);
    files << row->text(0) + u'|' + row->text(1) + u'|' + row->text(4);
  }
  EXPECT_EQ(files, (QStringList{u"/m/ABBA/Arrival/c.mp3||"_s, u"/m/ABBA/Arrival/a.mp3|1|1"_s,
                                u"/m/ABBA/Arrival/b.mp3|2|1"_s}));
}

// The manager's tree on each engine: opened for albums it lists them on the tree's last node, another node lists
// that node's albums, and a change not saved yet is given up only when the user says so.
class AlbumPictureManagerTreeTest : public TManagerEngineTest
{
protected:
  QString Folder = MakePluginFolder();
  QString Dir = MakeTempDir(u"manager-tree"_s);
  void SetUp() override
  {
    TManagerEngineTest::SetUp();
    if (IsSkipped())
      return;
    // 4 has no tracks, so no node of the library holds it; 2 has a stored picture.
    FCon->Execute(u"INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'L')"_s);
    FCon->Execute(u"INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"_s);
    FCon->Execute(u"INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumPicturePath, AlbumPicture) VALUES "
                  u"(1, 'Arrival', 'ABBA', NULL, NULL), (2, 'Back in Black', 'AC/DC', '/gone.jpg', ?), "
                  u"(3, 'Cloud Nine', 'George', NULL, NULL), (4, 'Drafts', 'D', NULL, NULL)"_s,
                  {QByteArray("thumbnail")});
    for (const int album : {1, 1, 2, 3})
      FCon->Execute(u"INSERT INTO tblDetail (Volume_ID, Album_ID, path, filename) VALUES (1, ?, '/m/', 't.mp3')"_s,
                    {album});
    RegisterExplorerPickerTree();
    FController = std::make_unique<TPluginController>(QStringList{Folder}, Dir, plugins::THostLimits{},
                                                      [](int) { return QString(); });
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    SetTrackPickerTreeFactory(nullptr);
    TManagerEngineTest::TearDown();
  }
  static QStringList Albums(const TCMForm &AForm)
  {
    QStringList names;
    for (int i = 0; i < AForm.Count(); ++i)
      names << AForm.Item(i)->Album;
    return names;
  }
  std::unique_ptr<TPluginController> FController;
};

TEST_P(AlbumPictureManagerTreeTest, NodesListTheirAlbums)
{
  TCMForm form(nullptr, *FController, {3, 1});
  ASSERT_TRUE(form.LibraryTree());
  auto *view = form.LibraryTree()->Widget()->findChild<QTreeView *>();
  ASSERT_TRUE(view);
  QAbstractItemModel *model = view->model();
  const int last = model->rowCount() - 1;
  // Opened for albums: the selection node, the tree's last, is chosen and lists just those.
  EXPECT_EQ(view->currentIndex(), model->index(last, 0));
  EXPECT_EQ(Albums(form), (QStringList{u"Arrival"_s, u"Cloud Nine"_s}));

  // The entire library (the first root) lists every album with tracks; another root lists none. The filter
  // applies to the node's albums.
  const std::tuple<int, bool, QStringList> nodes[] = {
      {0, false, {u"Arrival"_s, u"Back in Black"_s, u"Cloud Nine"_s}},
      {0, true, {u"Back in Black"_s}},
      {1, false, {}},
      {last, true, {}},
      {last, false, {u"Arrival"_s, u"Cloud Nine"_s}},
  };
  for (const auto &[row, withPictures, expected] : nodes) {
    form.WithPicturesFilter()->setChecked(withPictures);
    view->setCurrentIndex(model->index(row, 0));
    form.WithPicturesFilter()->triggered(withPictures);
    EXPECT_EQ(Albums(form), expected) << row << withPictures;
  }

  // A loaded file is a change: No keeps the list, the change and the node, Yes lists the node chosen.
  QImage picked(40, 40, QImage::Format_RGB32);
  picked.fill(Qt::red);
  ASSERT_TRUE(picked.save(Dir + u"/picked.png"_s));
  ASSERT_EQ(form.Count(), 2);
  form.LoadPictureFromFile(0, Dir + u"/picked.png"_s);
  ASSERT_TRUE(form.Item(0)->StateChanged());
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{mrNo, false}; });
  view->setCurrentIndex(model->index(0, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->currentIndex() == model->index(last, 0); }, 2000))
      << "the node before not chosen again";
  EXPECT_EQ(Albums(form), (QStringList{u"Arrival"_s, u"Cloud Nine"_s}));
  EXPECT_TRUE(form.Item(0)->StateChanged());
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{mrYes, false}; });
  view->setCurrentIndex(model->index(1, 0));
  EXPECT_EQ(form.Count(), 0);
}

// Opened for albums, the selection node lists those of them that have tracks, whichever they are.
TEST_P(AlbumPictureManagerTreeTest, SelectionNodeListsTheGivenAlbumsWithTracks)
{
  const std::pair<QList<int>, QStringList> cases[] = {
      {{3, 1, 4}, {u"Arrival"_s, u"Cloud Nine"_s}},
      {{4}, {}},
      {{2, 4, 1}, {u"Arrival"_s, u"Back in Black"_s}},
  };
  for (const auto &[given, expected] : cases) {
    TCMForm form(nullptr, *FController, given);
    EXPECT_EQ(Albums(form), expected) << given.size();
  }
}

// The manager's own texts come from the language file, and those it lacks from the native file.
TEST_P(AlbumPictureManagerTreeTest, TextsFromTheLanguageFile)
{
  const QString language = MakeTempDir(u"manager-lang"_s) + u"/lang.xml"_s;
  WriteAll(language, R"(<?xml version="1.0" encoding="UTF-8"?>
<project id="#Tavrin2_translation_file" description="Test" version="1.0">
  <categories>
    <category name="Misc Strings">
      <string index="491">%d Alben</string>
      <string index="498">Künstlerbilder verwalten</string>
      <string index="503">Künstler</string>
      <string index="504">%d Künstler</string>
      <string index="505">Gewählter Künstler</string>
      <string index="531">Sperren</string>
    </category>
  </categories>
</project>
)");
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(SourcePath("/resources/Languages/native.xml"), language);
  const TTavrinTranslationEngine *before = &TTavrinTranslationEngine::GetInstance();
  TTavrinTranslationEngine::SetInstance(&texts);
  {
    TCMForm albums(nullptr, *FController, {3, 1});
    EXPECT_EQ(albums.findChild<QLabel *>(u"ListHeader"_s)->text(), u"  Albums - 2 Alben"_s);
    TCMForm artists(nullptr, *FController, {1}, std::make_unique<TArtistViewDataModule>());
    EXPECT_EQ(artists.windowTitle(), u"Künstlerbilder verwalten"_s);
    EXPECT_EQ(artists.findChild<QLabel *>(u"ListHeader"_s)->text(), u"  Künstler - 0 Künstler"_s);
    EXPECT_EQ(artists.DownloadButton()->text(), u"Download artist pictures"_s);
    EXPECT_EQ(artists.findChild<QLabel *>(u"SelectedLegend"_s)->text(), u"Gewählter Künstler"_s);
    EXPECT_EQ(albums.findChild<QLabel *>(u"ChangedLegend"_s)->text(), u"Changed Albums"_s);
    EXPECT_EQ(TCMForm::HintText(TCMForm::hcToggleLock), u"Sperren"_s);
    EXPECT_EQ(TCMForm::HintText(TCMForm::hcNextCover), u"Next picture"_s);
  }
  TTavrinTranslationEngine::SetInstance(before);
}

TEST_P(AlbumPictureManagerTreeTest, SidebarsHideShowAndFollowTheSplitter)
{
  TCMForm form(nullptr, *FController, {3, 1});
  form.show();
  QSplitter *splitter = form.Sidebars();
  QWidget *tree = form.LibraryTree()->Widget();
  const std::tuple<QAction *, QWidget *, int> sidebars[] = {{form.LeftSidebarAction(), tree, 207},
                                                            {form.RightSidebarAction(), form.InformationPanel(), 250}};
  for (const auto &[action, panel, width] : sidebars) {
    SCOPED_TRACE(action->text().toStdString());
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(panel->isVisible());
    action->trigger();
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(panel->isVisible());
    action->trigger();
    EXPECT_TRUE(panel->isVisible());
    // Dragged shut, the panel hides and its toggle is unchecked; shown again it has its width back.
    QList<int> sizes = splitter->sizes();
    const int at = splitter->indexOf(panel);
    sizes[1] += sizes[at];
    sizes[at] = 0;
    splitter->setSizes(sizes);
    Q_EMIT splitter->splitterMoved(at == 0 ? 0 : splitter->width(), at == 0 ? 1 : at);
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(panel->isVisible());
    action->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(splitter->sizes().at(at), width);
  }
}

TEST_P(AlbumPictureManagerTreeTest, SortNamesWithTheSortOrderSetting)
{
  FCon->Execute(u"UPDATE tblAlbums SET AlbumSortOrder = AlbumName, ArtistSortOrder = AlbumArtist"_s);
  FCon->Execute(u"UPDATE tblAlbums SET AlbumSortOrder = 'Aaa Cloud Nine', ArtistSortOrder = 'Harrison, George' "
                u"WHERE Album_ID = 3"_s);
  const bool before = DbSession().UseSortOrder();
  // The names shown and the order: the albums' own, or with the setting their sort names.
  const std::pair<bool, QStringList> cases[] = {
      {false, {u"Arrival|ABBA"_s, u"Back in Black|AC/DC"_s, u"Cloud Nine|George"_s}},
      {true, {u"Aaa Cloud Nine|Harrison, George"_s, u"Arrival|ABBA"_s, u"Back in Black|AC/DC"_s}},
  };
  for (const auto &[sortNames, expected] : cases) {
    DbSession().SetUseSortOrder(sortNames);
    TCMForm form(nullptr, *FController, {1, 2, 3});
    QStringList shown;
    for (int i = 0; i < form.Count(); ++i)
      shown << form.Item(i)->Album + u'|' + form.Item(i)->Artist;
    EXPECT_EQ(shown, expected) << sortNames;
  }
  DbSession().SetUseSortOrder(before);
}

TEST_P(AlbumPictureManagerTreeTest, ArtistModeListsMatchesSavesAndRemoves)
{
  if (!HaveProgram(u"identify"_s))
    GTEST_SKIP() << "ImageMagick's identify is not installed";
  // ABBA has no picture; AC/DC a stored thumbnail whose file is gone; George is not asked for.
  QImage thumb(128, 128, QImage::Format_RGB32);
  thumb.fill(QColor(0x80, 0x40, 0xc0));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && thumb.save(&buffer, "JPEG"));
  FCon->Execute(u"INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistPicturePath, ArtistPicture) VALUES "
                u"(1, 'ABBA', NULL, NULL), (2, 'AC/DC', '/gone/acdc.jpg', ?), (3, 'George', NULL, NULL)"_s,
                {jpeg});
  for (const auto &[artist, album, name] : {std::tuple{1, 1, "ABBA"}, {2, 2, "AC/DC"}, {3, 3, "George"}})
    FCon->Execute(u"INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                  u"SELECT ?, Detail_ID, ?, 0 FROM tblDetail WHERE Album_ID = ?"_s,
                  {artist, QString::fromUtf8(name), album});
  // Placed into the artist folder under the artist's name.
  TTavrinSession &s = DbSession();
  const auto mode = s.Pictures_ArtistMode();
  const QString folder = s.Pictures_ArtistCustomFolder();
  s.SetPictures_ArtistMode(pamoExtractToFolder);
  s.SetPictures_ArtistCustomFolder(Dir + u"/artists"_s);
  const QString pictures = Dir + u"/pictures"_s;
  QDir().mkpath(pictures + u"/sub"_s);
  QImage abba(300, 200, QImage::Format_RGB32);
  abba.fill(QColor(0xc0, 0x20, 0x20));
  ASSERT_TRUE(abba.save(pictures + u"/sub/abba.jpg.jpg"_s));

  WriteFakePicturePlugin(Folder, u"a-covers"_s, u"Cover Finder"_s, {u"c02020"_s, u"20c020"_s}, u"http://127.0.0.1:9"_s);
  TCMForm form(nullptr, *FController, {2, 1}, std::make_unique<TArtistViewDataModule>());
  form.show();
  EXPECT_TRUE(form.ArtistMode());
  EXPECT_EQ(form.windowTitle(), u"Artist Picture Manager"_s);
  EXPECT_TRUE(form.InformationPanel()->isHidden());
  EXPECT_FALSE(form.RightSidebarAction()->isChecked()) << "nor its toggle";
  ASSERT_EQ(Albums(form), (QStringList{u"ABBA"_s, u"AC/DC"_s}));
  EXPECT_EQ(form.Item(1)->Artist, u"AC/DC"_s);
  EXPECT_EQ(form.List()->visualRect(form.List()->model()->index(0, 0)).size(), QSize(224, 188));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Item(1)->InitialState != aisUndefined; }, 5000));
  EXPECT_EQ(form.StatusText(0), u"No Picture"_s);
  EXPECT_EQ(form.StatusText(1), u"Source Image Not Found"_s);
  // The gone file's cell shows the artist's stored thumbnail.
  const QImage *shown = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = form.StoredThumbnail(1)) != nullptr; }, 10000));
  EXPECT_TRUE(Near(shown->pixel(64, 64), 0x8040c0));
  // The filter items: a picture counts with both its thumbnail and its path.
  const std::tuple<bool, bool, QStringList> filters[] = {
      {true, false, {u"AC/DC"_s}}, {false, true, {u"ABBA"_s}}, {false, false, {u"ABBA"_s, u"AC/DC"_s}}};
  for (const auto &[with, without, expected] : filters) {
    form.WithPicturesFilter()->setChecked(with);
    form.WithoutPicturesFilter()->setChecked(without);
    form.WithPicturesFilter()->triggered(with);
    EXPECT_EQ(Albums(form), expected) << with << without;
  }

  // The artist-picture search: by the artist's name, the first picture shown.
  form.ToggleLock(1);
  form.Download();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Downloading(); }, 30000));
  const QStringList calls =
      QString::fromUtf8(ReadAll(QDir(Folder).filePath(u"a-covers.calls"_s))).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_TRUE(calls[0].startsWith(u"5\t"_s) && calls[0].contains(u"ABBA"_s)) << calls[0].toStdString();
  EXPECT_EQ(form.StatusText(0), u"Picture: 1/2, Size: 600x600 (Cover Finder)"_s);
  EXPECT_TRUE(form.Item(0)->StateChanged());
  form.Revert(0);
  form.ToggleLock(1);

  // From disc by the pictures' names, then saved.
  std::optional<int> given;
  form.MatchFromFolder(pictures, [&given](int AGiven) { given = AGiven; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return given.has_value(); }, 30000));
  EXPECT_EQ(*given, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Matching(); }, 30000));
  EXPECT_EQ(form.Item(0)->MatchedFilename, pictures + u"/sub/abba.jpg.jpg"_s);
  EXPECT_FALSE(form.Item(1)->StateChanged());
  std::optional<int> saved;
  form.SaveChanges([&saved](int ASaved) { saved = ASaved; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000));
  EXPECT_EQ(*saved, 1);
  const QString path = FCon->Scalar(u"SELECT ArtistPicturePath FROM tblArtists WHERE Artist_ID = 1"_s).toString();
  EXPECT_EQ(QFileInfo(path).absolutePath(), Dir + u"/artists"_s);
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(u"ABBA"_s)) << path.toStdString();
  EXPECT_EQ(Identify(FCon->Scalar(u"SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = 1"_s).toByteArray(),
                     Dir + u"/stored.bin"_s),
            "JPEG 128x128");

  // Read again: the new picture is the artist's own; removing it is a change that clears it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Item(0)->InitialState == aisPicture; }, 5000));
  form.RemovePicture(0);
  EXPECT_TRUE(form.Item(0)->StateChanged());
  saved.reset();
  form.SaveChanges([&saved](int ASaved) { saved = ASaved; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000));
  EXPECT_EQ(*saved, 1);
  EXPECT_TRUE(FCon->Scalar(u"SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = 1"_s).isNull());
  s.SetPictures_ArtistMode(mode);
  s.SetPictures_ArtistCustomFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, AlbumPictureManagerTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, AlbumPictureManagerTest, ::testing::Values(TTestEngine::MariaDb), EngineName);
INSTANTIATE_TEST_SUITE_P(Sqlite, AlbumPictureManagerTreeTest, ::testing::Values(TTestEngine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(MariaDb, AlbumPictureManagerTreeTest, ::testing::Values(TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
