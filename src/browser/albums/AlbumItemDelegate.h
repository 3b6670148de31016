#pragma once

// Draws the album browser's rows: group headers with their album count, and album items composed of the cover
// (a ready thumbnail, or the empty album while it is on its way), the title in bold and the template's field
// lines for the picture size (32: one line, 64: four, 96: five, 128: seven), the disc count, the lent-out and
// favourite marks and the rating.

#include "database/browse/BrowseTemplateSQL.h"

#include <QImage>
#include <QStyledItemDelegate>

namespace tavrin {

class TThumbnailLoader;

class TAlbumItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  TAlbumItemDelegate(TThumbnailLoader &ALoader, QObject *AParent = nullptr);

  // 32, 64, 96 or 128.
  void SetPictureSize(int ASize);
  int PictureSize() const { return FPicSize; }
  void SetTemplate(const TAlbumBrowserTemplateRecord &ARecord) { FTemplate = ARecord; }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // The tops of the field lines 2 to 8 at a picture size (the lines drawn, in order).
  static QList<int> FieldLineTops(int APicSize);

private:
  TThumbnailLoader &FLoader;
  int FPicSize = 96;
  QImage FEmptyAlbum;
  TAlbumBrowserTemplateRecord FTemplate = TAlbumBrowserTemplateRecord::Defaults();
};

} // namespace tavrin
