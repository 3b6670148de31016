// The picture search offscreen over fake picture plug-ins (thumbnails made by ImageMagick, full-size pictures
// served on loopback): the various-artists name in album mode searches no artist, no selected plug-in starts
// nothing, the pages Back, Next and Search ask, thumbnails decoded off the main thread, the picked picture
// fetched by its plug-in (and one that is gone), the full-size view of a fetched PNG, one asked for while the
// candidates are still arriving, an address without a picture's extension refused, and a header claiming
// 60000 x 60000 pixels refused before anything is decoded.

#include "online/pictures/PluginDownloadImageForm.h"

#include "services/online/plugins/PluginController.h"

#include "common/FakePlugins.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "foundation/UserFolders.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QtEndian>


namespace tavrin::test {
namespace {

using namespace Qt::StringLiterals;

class PictureSearchTest : public ::testing::Test
{
protected:
  QString Folder = MakePluginFolder();
  QString Temp = MakeTempDir(u"calls"_s);
  QString Selected;  // the selection of both picture kinds; empty: every picture plug-in

  void SetUp() override
  {
    if (!HaveProgram(u"convert"_s))
      GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
  void TearDown() override { SetMessageInterceptor({}); }
  std::unique_ptr<TPluginController> MakeController()
  {
    auto c = std::make_unique<TPluginController>(QStringList{Folder}, Temp, plugins::THostLimits{},
                                                 [this](int) { return Selected; });
    c->EnsurePlugins();
    return c;
  }
  static bool Ended(TPluginDownloadImageForm &AForm)
  {
    return QTest::qWaitFor([&] { return AForm.RunningThreads() == 0; }, 20000);
  }
  QStringList Calls(const char *APlugin) const
  {
    const QString file = QDir(Folder).filePath(QLatin1String(APlugin) + u".calls"_s);
    return QFileInfo::exists(file) ? QString::fromUtf8(ReadAll(file)).split(u'\n', Qt::SkipEmptyParts) : QStringList();
  }
};

TEST_F(PictureSearchTest, ArgumentsPagesAndThumbnails)
{
  WriteFakePicturePlugin(Folder, u"a-covers"_s, u"Cover Finder"_s, {u"c02020"_s, u"20c020"_s}, u"http://127.0.0.1:9"_s);
  WriteFakePicturePlugin(Folder, u"b-covers"_s, u"Cover Archive"_s, {u"2020c0"_s}, u"http://127.0.0.1:9"_s);
  const auto c = MakeController();
  struct TCase
  {
    const char *Artist;
    bool AlbumMode;
    const char *Searched;
  };
  const TCase cases[] = {{"VARIOUS artists", true, "6\t0\t\tGold"},
                         {"Various Artists", false, "5\t0\tVarious Artists"},
                         {"ABBA", true, "6\t0\tABBA\tGold"}};
  for (const TCase &t : cases) {
    QFile::remove(QDir(Folder).filePath(u"a-covers.calls"_s));
    TPluginDownloadImageForm form(nullptr, *c);
    form.SetArgs(QLatin1String(t.Artist), u"Gold"_s, t.AlbumMode);
    form.Search(false);
    ASSERT_TRUE(Ended(form));
    EXPECT_EQ(Calls("a-covers"), QStringList{QLatin1String(t.Searched)}) << t.Artist;
    EXPECT_EQ(form.Candidates(), 3) << t.Artist;
  }

  TPluginDownloadImageForm form(nullptr, *c);
  form.SetArgs(u"ABBA"_s, u"Gold"_s, true);
  form.show();
  form.Search(true);
  ASSERT_TRUE(Ended(form));
  EXPECT_FALSE(form.BusyBar()->isVisible());
  ASSERT_EQ(form.Candidates(), 3);
  EXPECT_EQ(form.ThumbnailList()->model()->rowCount(), 3);
  // Each thumbnail came fitted into 128 x 128 in its colour, the plug-in's name beside it (the plug-ins answer
  // side by side, in any order).
  QStringList got;
  for (int i = 0; i < 3; ++i) {
    const TCoverItem &item = *form.Candidate(i);
    EXPECT_TRUE(item.Loaded);
    EXPECT_EQ(item.CanvasBitmap.size(), QSize(128, 128));
    got << u"%1 %2"_s.arg(item.PluginSource).arg(uint(item.CanvasBitmap.pixel(64, 64) & 0xffffff), 6, 16, QChar(u'0'));
  }
  got.sort();
  EXPECT_EQ(got, (QStringList{u"Cover Archive 2020c0"_s, u"Cover Finder 20c020"_s, u"Cover Finder c02020"_s}));
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_FALSE(form.ViewButton()->isEnabled());

  QFile::remove(QDir(Folder).filePath(u"a-covers.calls"_s));
  for (QPushButton *b : {form.NextButton(), form.NextButton(), form.BackButton()}) {
    b->click();
    ASSERT_TRUE(Ended(form));
  }
  EXPECT_TRUE(form.BackButton()->isEnabled());
  form.Search(true);
  ASSERT_TRUE(Ended(form));
  EXPECT_FALSE(form.BackButton()->isEnabled());
  QStringList pages;
  for (const QString &call : Calls("a-covers"))
    pages << call.section(u'\t', 1, 1);
  EXPECT_EQ(pages, (QStringList{u"1"_s, u"2"_s, u"1"_s, u"0"_s}));
}

TEST_F(PictureSearchTest, NoSelectedPluginStartsNothing)
{
  WriteFakePicturePlugin(Folder, u"a-covers"_s, u"Cover Finder"_s, {u"c02020"_s}, u"http://127.0.0.1:9"_s);
  Selected = u"Missing"_s;
  const auto c = MakeController();
  TPluginDownloadImageForm form(nullptr, *c);
  form.SetArgs(u"ABBA"_s, u"Gold"_s, true);
  form.Search(false);
  EXPECT_EQ(form.RunningThreads(), 0);
  QTest::qWait(300);
  EXPECT_EQ(form.Candidates(), 0);
  EXPECT_TRUE(Calls("a-covers").isEmpty());
}

quint32 Crc32(const QByteArray &AData)
{
  quint32 crc = 0xffffffffu;
  for (const char ch : AData) {
    crc ^= quint8(ch);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header says AWidth x AHeight, with one row of data only.
QByteArray PngHeaderOnly(quint32 AWidth, quint32 AHeight)
{
  const auto chunk = [](const char *AType, const QByteArray &AData) {
    QByteArray out(4, 0);
    qToBigEndian(quint32(AData.size()), out.data());
    const QByteArray body = QByteArray(AType) + AData;
    out += body;
    QByteArray crc(4, 0);
    qToBigEndian(Crc32(body), crc.data());
    return out + crc;
  };
  QByteArray ihdr(13, 0);
  qToBigEndian(AWidth, ihdr.data());
  qToBigEndian(AHeight, ihdr.data() + 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(16, 0)) +
         chunk("IEND", {});
}

// A PNG of one colour.
QByteArray PngOf(QSize ASize, QColor AColour)
{
  QImage image(ASize, QImage::Format_RGB32);
  image.fill(AColour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

TEST_F(PictureSearchTest, PickedAndFullSizePictures)
{
  const QByteArray png = PngOf(QSize(400, 300), QColor(0x30, 0x90, 0xd0));
  LoopbackHttpServer server(png, "200 OK", "image/png");
  const QString base = u"http://127.0.0.1:%1"_s.arg(server.Port());
  WriteFakePicturePlugin(Folder, u"a-covers"_s, u"Cover Finder"_s, {u"c02020"_s, u"gone"_s}, base);
  WriteFakePicturePlugin(Folder, u"b-covers"_s, u"Cover Text"_s, {u"20c020"_s}, base, u".exe"_s);
  const auto c = MakeController();
  QStringList errors;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    errors << ARequest.Text;
    return TMessageAnswer{};
  });
  QList<QImage> shown;
  TPluginDownloadImageForm::SetPictureShower([&](QWidget *, const QImage &APicture) { shown << APicture; });
  const auto unset = qScopeGuard([] { TPluginDownloadImageForm::SetPictureShower({}); });

  TPluginDownloadImageForm form(nullptr, *c);
  form.SetArgs(u"ABBA"_s, u"Gold"_s, true);
  form.show();
  form.Search(true);
  ASSERT_TRUE(Ended(form));
  ASSERT_EQ(form.Candidates(), 3);
  // The row of the candidate whose address ends so.
  const auto rowOf = [&](const QString &AEnd) {
    for (int i = 0; i < form.Candidates(); ++i)
      if (form.Candidate(i)->ImageInfo.FullSizeURL.endsWith(AEnd))
        return i;
    return -1;
  };
  const auto choose = [&](int ARow) {
    const QRect cell = form.ThumbnailList()->visualRect(form.ThumbnailList()->model()->index(ARow, 0));
    QWidget *viewport = form.ThumbnailList()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      ARow >= 0 ? cell.center() : viewport->rect().bottomRight() - QPoint(5, 5));
  };
  choose(rowOf(u"c02020.png"_s));
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_TRUE(form.ViewButton()->isEnabled());
  // The picked picture: the plug-in's file, copied into the program's own folder.
  const QString picked = form.GetSelectedPicture();
  ASSERT_TRUE(QFileInfo(picked).isFile()) << picked.toStdString();
  EXPECT_TRUE(picked.startsWith(TempFolder()));
  EXPECT_EQ(QImage(picked).pixel(5, 5) & 0xffffff, 0xc02020u);
  EXPECT_TRUE(errors.isEmpty());
  // Full size: fetched from the address and shown in our window.
  EXPECT_TRUE(form.ViewFullSize());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].size(), QSize(400, 300));
  EXPECT_EQ(server.Requests(), 1);

  choose(rowOf(u"gone.png"_s));
  EXPECT_TRUE(form.GetSelectedPicture().isEmpty());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(u"The selected picture could not be downloaded."_s));

  // An address that is no picture's is never fetched nor opened.
  choose(rowOf(u".exe"_s));
  EXPECT_FALSE(form.ViewFullSize());
  EXPECT_EQ(server.Requests(), 1);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[1], u"The original picture could not be downloaded"_s);
  EXPECT_EQ(shown.size(), 1);

  choose(-1);
  EXPECT_FALSE(form.OKButton()->isEnabled());

  EXPECT_TRUE(DecodeFullSizePicture(PngHeaderOnly(60000, 60000)).isNull());
  EXPECT_FALSE(DecodeFullSizePicture(png).isNull());
}

TEST_F(PictureSearchTest, FullSizeViewWhileCandidatesArrive)
{
  // The server holds its answer until it is released: the view waits on it while the rest arrives.
  LoopbackHttpServer server(PngOf(QSize(320, 200), QColor(0xd0, 0x90, 0x30)), "200 OK", "image/png", true);
  const QString gate = QDir(MakeTempDir(u"gate"_s)).filePath(u"go"_s);
  WriteFakePicturePlugin(Folder, u"a-covers"_s, u"Cover Finder"_s, {u"c02020"_s, gate, u"20c020"_s, u"2020c0"_s},
                         u"http://127.0.0.1:%1"_s.arg(server.Port()));
  const auto c = MakeController();
  QList<QImage> shown;
  TPluginDownloadImageForm::SetPictureShower([&](QWidget *, const QImage &APicture) { shown << APicture; });
  const auto unset = qScopeGuard([] { TPluginDownloadImageForm::SetPictureShower({}); });
  QStringList errors;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    errors << ARequest.Text;
    return TMessageAnswer{};
  });

  TPluginDownloadImageForm form(nullptr, *c);
  form.SetArgs(u"ABBA"_s, u"Gold"_s, true);
  form.show();
  form.Search(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Candidates() == 1; }, 20000));
  ASSERT_EQ(form.RunningThreads(), 1);
  QListView *list = form.ThumbnailList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  ASSERT_TRUE(form.ViewButton()->isEnabled());
  // The plug-in goes on once the view has asked; the answer comes only after both later candidates are in.
  int arrivedDuringView = 0;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (server.Requests() == 1 && !QFileInfo::exists(gate))
      (void)QFile(gate).open(QIODevice::WriteOnly);
    if (form.Candidates() == 3 && arrivedDuringView == 0) {
      arrivedDuringView = form.ThumbnailList()->model()->rowCount() - 1;
      server.Release();
    }
  });
  watch.start();
  const auto released = qScopeGuard([&] { server.Release(); });
  EXPECT_TRUE(form.ViewFullSize());
  watch.stop();
  EXPECT_EQ(arrivedDuringView, 2);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].size(), QSize(320, 200));
  EXPECT_EQ(shown[0].pixel(5, 5) & 0xffffff, 0xd09030u);
  EXPECT_TRUE(errors.isEmpty());
  // Nothing was lost: every candidate listed with its thumbnail, the chosen one still chosen.
  ASSERT_TRUE(Ended(form));
  ASSERT_EQ(form.Candidates(), 3);
  EXPECT_EQ(list->model()->rowCount(), 3);
  QStringList colours;
  for (int i = 0; i < 3; ++i)
    colours << u"%1"_s.arg(uint(form.Candidate(i)->CanvasBitmap.pixel(64, 64) & 0xffffff), 6, 16, QChar(u'0'));
  EXPECT_EQ(colours, (QStringList{u"c02020"_s, u"20c020"_s, u"2020c0"_s}));
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_TRUE(form.Candidate(0)->ImageInfo.FullSizeURL.endsWith(u"full-c02020.png"_s));
}

} // namespace
} // namespace tavrin::test
