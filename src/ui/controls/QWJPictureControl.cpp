/*
 * Shows a picture scaled into a bordered box, overlays command icons while the pointer or focus is
 * in it, and passes clicks and keys on to the bound actions. SetActiveFilename decides which file
 * is loaded into the bitmap, and Render composes bitmap, icons and focus frame for paintEvent.
 * Icons, hit test and hints share one numbering, in which array index i stands for hover type i +
 * 1.
 */
#include "ui/controls/QWJPictureControl.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "foundation/UserFolders.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QUuid>

#include <algorithm>
#include <atomic>

namespace tavrin {

namespace qwjpicturecontrol {

// Shared by the controls and not owned: nothing here deletes it. The atomic keeps the pointer
// itself whole across threads but does not keep the object alive, so a source has to outlast its
// registration.
std::atomic<IAlbumPictureSource *> gSource{nullptr};

constexpr int kIconTops[4] = {2, 20, 38, 56};
constexpr int kHintNumbers[4] = {518, 519, 520, 521};

} // namespace qwjpicturecontrol

TQWJPictureControl::TQWJPictureControl(QWidget *owner) : QWidget(owner), FBitmap(128, 128, QImage::Format_RGB32)
{
  IAccessibleControl::Register(this);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only while a button is held and hovering would go
  // unnoticed.
  setMouseTracking(true);
  FBitmap.fill(Qt::white);
  resize(130, 130);
}

void TQWJPictureControl::SetAlbumPictureSource(IAlbumPictureSource *ASource) { qwjpicturecontrol::gSource = ASource; }

void TQWJPictureControl::DoAdjustSize(int AWidth, int AHeight)
{
  FBitmap = QImage(std::max(1, AWidth), std::max(1, AHeight), QImage::Format_RGB32);
  FBitmap.fill(Qt::white);
}

void TQWJPictureControl::SetOriginalFilename() { FInitialAlbumFile = FActiveFilename; }

bool TQWJPictureControl::AlbumFileChanged() const { return !FTempPicUsed || FActiveFilename != FInitialAlbumFile; }

QString TQWJPictureControl::NewTempPicture() const
{
  // A new name in the private folder, created exclusively so that no other file is ever written through it.
  const QString folder = TempFolder();
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString name = folder + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    QFile f(name);
    // NewOnly makes the open fail when the name is taken, and the loop then tries another. The
    // empty file stays behind to hold the name for the extraction.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      f.close();
      return name;
    }
  }
  return {};
}

// An existing file is loaded directly; a missing one falls back to the album's stored picture if
// AlbumID is set. An empty name just clears the box, without asking the album. Afterwards
// FActiveFilename may differ from v: it is the temporary file after a successful extraction, or
// empty when nothing could be loaded.
void TQWJPictureControl::SetActiveFilename(const QString &v)
{
  FTempPicUsed = false;
  FActiveFilename = v;
  if (!v.isEmpty() && QFileInfo(v).isFile()) {
    // One pixel on each side is left for the border: a box 130 wide gets a bitmap 128 wide.
    DoAdjustSize(width() - 2, height() - 2);
    if (!TQWJGraphicHelper::LoadAndScalePicture(FBitmap, v))
      FActiveFilename.clear();
  } else if (!v.isEmpty() && AlbumID != -1) {
    IAlbumPictureSource *source = qwjpicturecontrol::gSource.load();
    const QString temp = source != nullptr ? NewTempPicture() : QString();
    bool extracted = false;
    if (!temp.isEmpty()) {
      // The file already exists with no content, so its size tells whether the source really wrote
      // something.
      extracted = source->ExtractAlbumPicture(AlbumID, temp) && QFileInfo(temp).size() > 0;
      if (!extracted)
        QFile::remove(temp);
    }
    FActiveFilename.clear();
    if (extracted) {
      DoAdjustSize(width() - 2, height() - 2);
      if (TQWJGraphicHelper::LoadAndScalePicture(FBitmap, temp)) {
        FTempPicUsed = true;
        FActiveFilename = temp;
      }
    }
  } else {
    FActiveFilename.clear();
  }
  update();
}

QAction *TQWJPictureControl::ActionOf(THoverIconType t) const
{
  switch (t) {
  case hitLoadPicture: return LoadImageAction;
  case hitClearPicture: return ClearImageAction;
  case hitPasteFromClipboard: return PasteImageAction;
  case hitDownload: return DownloadImageAction;
  case hitUndefined: break;
  }
  return nullptr;
}

THoverIconType TQWJPictureControl::HoverTypeAt(const QPoint &pt) const
{
  // At a width of 130 the icons span x 112 to 127. A point there at y 25 falls in the second one
  // (20 to 35) and gives hitClearPicture; y 18 lies in the gap and gives hitUndefined.
  for (int i = 0; i < 4; ++i)
    if (QRect(width() - 18, qwjpicturecontrol::kIconTops[i], 16, 16).contains(pt))
      return THoverIconType(i + 1);
  return hitUndefined;
}

QImage TQWJPictureControl::Render() const
{
  QImage img(size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!FActiveFilename.isEmpty())
    p.drawImage(1, 1, FBitmap);
  if ((FMouseInControl || hasFocus()) && ImageList != nullptr) {
    for (int i = 0; i < 4; ++i) {
      QAction *a = ActionOf(THoverIconType(i + 1));
      if (a == nullptr)
        continue;
      const int index = a->property("ImageIndex").isValid() ? a->property("ImageIndex").toInt() : -1;
      if (index < 0 || index >= ImageList->Count())
        continue;
      QImage pic = ImageList->At(index);
      if (!a->isEnabled()) {
        pic = pic.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        p.setOpacity(0.4);
      }
      p.drawImage(width() - 18, qwjpicturecontrol::kIconTops[i], pic);
      // The painter serves the remaining icons and the focus frame too, so a disabled icon's
      // fading must end here.
      p.setOpacity(1.0);
    }
  }
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(2, 2, -2, -2));
  return img;
}

void TQWJPictureControl::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJPictureControl::HideHint()
{
  if (FHintFor != hitUndefined) {
    FHintFor = hitUndefined;
    FActiveHint.clear();
    QToolTip::hideText();
  }
}

void TQWJPictureControl::mouseMoveEvent(QMouseEvent *e)
{
  FHoverType = HoverTypeAt(e->position().toPoint());
  if (FHoverType == hitUndefined) {
    HideHint();
    unsetCursor();
    return;
  }
  QAction *a = ActionOf(FHoverType);
  if (a != nullptr && a->isEnabled())
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  const QString hint = TTavrinTranslationEngine::GetInstance().MiscString(qwjpicturecontrol::kHintNumbers[FHoverType - 1]);
  if (FHoverType != FHintFor) {
    FHintFor = FHoverType;
    FActiveHint = hint;
    ++FHintShowCount;
    const QPoint at = mapToGlobal(QPoint(width() - 18 + 10, qwjpicturecontrol::kIconTops[FHoverType - 1]));
    QToolTip::showText(at, hint, this, QRect(), 10000);
  }
}

void TQWJPictureControl::mousePressEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton)
    return;
  // A disabled action ignores trigger(), so its state needs no check here.
  if (QAction *a = ActionOf(HoverTypeAt(e->position().toPoint())))
    a->trigger();
}

void TQWJPictureControl::enterEvent(QEnterEvent *)
{
  FMouseInControl = true;
  update();
}

void TQWJPictureControl::leaveEvent(QEvent *)
{
  FMouseInControl = false;
  FHoverType = hitUndefined;
  update();
  HideHint();
  unsetCursor();
}

void TQWJPictureControl::AccessibleClick()
{
  if (LoadImageAction)
    LoadImageAction->trigger();
}

void TQWJPictureControl::keyPressEvent(QKeyEvent *e)
{
  if (IAccessibleControl::IsClickKey(e))
    AccessibleClick();
  else if (e->key() == Qt::Key_Delete && ClearImageAction)
    ClearImageAction->trigger();
  else if (e->matches(QKeySequence::Paste) && PasteImageAction)
    PasteImageAction->trigger();
  else
    QWidget::keyPressEvent(e);
}

} // namespace tavrin
