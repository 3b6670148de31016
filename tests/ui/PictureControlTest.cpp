// The picture box with its hover icons.
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "foundation/UserFolders.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/look/ResourceDataModule.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "common/TestSupport.h"

using namespace tavrin;

namespace {

QString WritePicture(const QString &folder, const QString &name, QColor c)
{
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(c);
  const QString path = folder + QLatin1Char('/') + name;
  img.save(path, "JPG");
  return path;
}

// Album 7 has a blue picture; every other album none.
class TAlbumPictures : public IAlbumPictureSource
{
public:
  explicit TAlbumPictures(QString source) : FSource(std::move(source)) {}
  bool ExtractAlbumPicture(int AAlbumID, const QString &AFilename) override
  {
    Asked.append(AFilename);
    if (AAlbumID != 7)
      return false;
    QFile out(AFilename);
    if (!out.open(QIODevice::WriteOnly))
      return false;
    out.write(test::ReadAll(FSource));
    return true;
  }
  QStringList Asked;

private:
  QString FSource;
};

struct SourceGuard
{
  explicit SourceGuard(IAlbumPictureSource *s) { TQWJPictureControl::SetAlbumPictureSource(s); }
  ~SourceGuard() { TQWJPictureControl::SetAlbumPictureSource(nullptr); }
};

} // namespace

TEST(PictureControl, MissingFilesAndAlbumPictures)
{
  const QString dir = test::MakeTempDir(QStringLiteral("pic"));
  const QString red = WritePicture(dir, QStringLiteral("red.jpg"), Qt::red);
  const QString green = WritePicture(dir, QStringLiteral("green.jpg"), Qt::green);
  TAlbumPictures source(WritePicture(dir, QStringLiteral("blue.jpg"), Qt::blue));
  SourceGuard guard(&source);

  TQWJPictureControl c;
  EXPECT_EQ(c.size(), QSize(130, 130));
  c.SetActiveFilename(red);
  EXPECT_EQ(c.ActiveFilename(), red);
  EXPECT_GT(c.Render().pixelColor(65, 65).red(), 200);
  EXPECT_TRUE(c.AlbumFileChanged()); // no extracted picture in use

  // Missing, no album: empty.
  c.SetActiveFilename(dir + QStringLiteral("/gone.jpg"));
  EXPECT_EQ(c.ActiveFilename(), QString());
  EXPECT_TRUE(source.Asked.isEmpty());
  EXPECT_EQ(c.Render().pixelColor(65, 65), QColor(Qt::white));

  // Missing, album without a picture: empty, and the temporary file is gone again.
  c.AlbumID = 3;
  c.SetActiveFilename(dir + QStringLiteral("/gone.jpg"));
  EXPECT_EQ(c.ActiveFilename(), QString());
  ASSERT_EQ(source.Asked.size(), 1);
  EXPECT_FALSE(QFile::exists(source.Asked.at(0)));

  // Missing, album with a picture: shown from a new file in the private folder.
  c.AlbumID = 7;
  c.SetActiveFilename(dir + QStringLiteral("/gone.jpg"));
  ASSERT_EQ(source.Asked.size(), 2);
  EXPECT_EQ(c.ActiveFilename(), source.Asked.at(1));
  EXPECT_TRUE(c.ActiveFilename().startsWith(TempFolder()));
  EXPECT_NE(source.Asked.at(0), source.Asked.at(1));
  EXPECT_TRUE(c.TempPicUsed());
  EXPECT_GT(c.Render().pixelColor(65, 65).blue(), 200);
  c.SetOriginalFilename();
  EXPECT_FALSE(c.AlbumFileChanged());
  c.SetActiveFilename(green);
  EXPECT_TRUE(c.AlbumFileChanged());

  // An unreadable picture leaves the box empty without a word.
  const QString broken = dir + QStringLiteral("/broken.jpg");
  test::WriteAll(broken, QByteArray("\xFF\xD8\xFF not a picture"));
  c.SetActiveFilename(broken);
  EXPECT_EQ(c.ActiveFilename(), QString());
}

TEST(PictureControl, HoverIconsHintsAndClicks)
{
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  TTavrinTranslationEngine::SetInstance(&texts);

  TPngImageList icons(2, QSize(16, 16));
  QImage load(16, 16, QImage::Format_ARGB32);
  load.fill(Qt::magenta);
  icons.Add(load);
  QWidget parent;
  auto *c = new TQWJPictureControl(&parent);
  c->ImageList = &icons;
  QAction loadAction(QStringLiteral("Load")), clearAction(QStringLiteral("Clear"));
  loadAction.setProperty("ImageIndex", 0);
  clearAction.setProperty("ImageIndex", 0);
  clearAction.setEnabled(false);
  c->LoadImageAction = &loadAction;
  c->ClearImageAction = &clearAction;
  parent.show();
  QSignalSpy loads(&loadAction, &QAction::triggered);

  // Icons show only while the pointer is over the box.
  EXPECT_NE(c->Render().pixelColor(130 - 18 + 8, 2 + 8), QColor(Qt::magenta));
  QEnterEvent enter(QPointF(60, 60), QPointF(60, 60), QPointF(60, 60));
  QCoreApplication::sendEvent(c, &enter);
  const QImage hovered = c->Render();
  EXPECT_EQ(hovered.pixelColor(130 - 18 + 8, 2 + 8), QColor(Qt::magenta));
  EXPECT_NE(hovered.pixelColor(130 - 18 + 8, 38 + 8), QColor(Qt::magenta)); // paste: no action, not drawn

  struct Move
  {
    QPoint at;
    THoverIconType type;
    const char *hint;
    int shows;
    Qt::CursorShape cursor;
  };
  const Move moves[] = {
      {{60, 60}, hitUndefined, "", 0, Qt::ArrowCursor},
      {{115, 5}, hitLoadPicture, "Load a picture from a file", 1, Qt::PointingHandCursor},
      {{120, 12}, hitLoadPicture, "Load a picture from a file", 1, Qt::PointingHandCursor}, // same icon: no re-show
      {{115, 25}, hitClearPicture, "Clear the picture", 2, Qt::ArrowCursor},               // disabled action
      {{115, 40}, hitPasteFromClipboard, "Paste the picture from the clipboard", 3, Qt::ArrowCursor}, // no action
      {{115, 60}, hitDownload, "Download a picture", 4, Qt::ArrowCursor},
      {{111, 5}, hitUndefined, "", 4, Qt::ArrowCursor},                                     // left of the column
      {{115, 5}, hitLoadPicture, "Load a picture from a file", 5, Qt::PointingHandCursor},
  };
  for (const Move &m : moves) {
    QTest::mouseMove(c, m.at);
    EXPECT_EQ(c->HoverType(), m.type) << m.at.x() << "," << m.at.y();
    EXPECT_EQ(c->ActiveHint(), QString::fromUtf8(m.hint));
    EXPECT_EQ(c->HintShowCount(), m.shows) << m.hint;
    EXPECT_EQ(c->cursor().shape(), m.cursor) << m.hint;
  }
  // A press runs the icon's action; an icon without one does nothing.
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(115, 5));
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(115, 40));
  EXPECT_EQ(loads.count(), 1);
  QTest::keyClick(c, Qt::Key_Space);
  EXPECT_EQ(loads.count(), 2);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(c, &leave);
  EXPECT_EQ(c->ActiveHint(), QString());
  TTavrinTranslationEngine::SetInstance(nullptr);
}
