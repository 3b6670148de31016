#pragma once

// The square picture box of the album and artist editors: one picture file scaled into the box and, while the
// pointer is over it, a column of up to four command icons at its top-right corner (load, clear, paste,
// download), each bound to an action of the owning window. When the shown file is missing but the box belongs
// to an album, the album's stored picture is extracted into a new private temporary file and shown.
// From the keyboard: Space and Enter load, Delete clears, the paste keys paste.

#include "ui/controls/AccessibleControl.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAction;

namespace tavrin {

class TPngImageList;

enum THoverIconType { hitUndefined, hitLoadPicture, hitClearPicture, hitPasteFromClipboard, hitDownload };

// Where an album's stored picture comes from (the album view module registers itself); without one, albums
// have no stored pictures.
class IAlbumPictureSource
{
public:
  virtual ~IAlbumPictureSource() = default;
  // Writes the album's picture into AFilename (an empty file made for it); false when the album has none.
  virtual bool ExtractAlbumPicture(int AAlbumID, const QString &AFilename) = 0;
};

class TQWJPictureControl : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJPictureControl(QWidget *owner = nullptr);

  static void SetAlbumPictureSource(IAlbumPictureSource *ASource);

  const TPngImageList *ImageList = nullptr;
  QPointer<QAction> LoadImageAction, ClearImageAction, PasteImageAction, DownloadImageAction;
  QString ActiveFilename() const { return FActiveFilename; }
  void SetActiveFilename(const QString &v);
  int AlbumID = -1;
  // True when no extracted album picture is in use, or the shown file differs from the remembered one.
  bool AlbumFileChanged() const;
  THoverIconType HoverType() const { return FHoverType; }
  bool TempPicUsed() const { return FTempPicUsed; }
  QString ActiveHint() const { return FActiveHint; }
  // How often a new hint was shown (moving within one icon shows none).
  int HintShowCount() const { return FHintShowCount; }

  void DoAdjustSize(int AWidth, int AHeight);
  // Remembers ActiveFilename as the initial file.
  void SetOriginalFilename();
  THoverIconType HoverTypeAt(const QPoint &APoint) const;
  QImage Render() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::Graphic; }
  void AccessibleClick() override;

protected:
  void paintEvent(QPaintEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

private:
  QAction *ActionOf(THoverIconType AType) const;
  void HideHint();
  QString NewTempPicture() const;

  QImage FBitmap;
  QString FActiveFilename;
  QString FInitialAlbumFile;
  bool FTempPicUsed = false;
  bool FMouseInControl = false;
  THoverIconType FHoverType = hitUndefined;
  QString FActiveHint;
  THoverIconType FHintFor = hitUndefined; // the icon whose hint is shown
  int FHintShowCount = 0;
};

} // namespace tavrin
