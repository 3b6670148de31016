#include "browser/albums/AlbumHintWindow.h"

#include "browser/albums/DBAlbumItem.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QPainter>

namespace tavrin {

TAlbumHintWindow::TAlbumHintWindow(TThumbnailLoader &ALoader, QWidget *AParent)
    : QWidget(AParent, Qt::ToolTip | Qt::FramelessWindowHint), FLoader(ALoader)
{
  setObjectName(QStringLiteral("AlbumHintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  const QImage empty = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM"));
  FEmptyAlbum = empty.isNull() ? QImage(128, 128, QImage::Format_RGB32)
                               : empty.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (empty.isNull())
    FEmptyAlbum.fill(QColor(0xd8, 0xd8, 0xd8));
  connect(&FLoader, &TThumbnailLoader::Arrived, this, qOverload<>(&QWidget::update));
}

TAlbumHintWindow::~TAlbumHintWindow() = default;

void TAlbumHintWindow::ShowFor(const TDBAlbumItem &AItem, const QPoint &AGlobal)
{
  FItem = std::make_unique<TDBAlbumItem>(AItem);
  move(AGlobal);
  show();
  raise();
  update();
}

int TAlbumHintWindow::AlbumID() const { return FItem ? FItem->AlbumID : -1; }

QList<QPair<QString, QString>> TAlbumHintWindow::Lines() const
{
  QList<QPair<QString, QString>> lines;
  if (!FItem)
    return lines;
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  const TDBAlbumItem &a = *FItem;
  const QString na = QStringLiteral("N/A");
  lines << qMakePair(tr.AlbumViewString(20), session.UseSortOrder() && session.SortOrderDisplaySortValue()
                                                 ? a.ArtistSortOrder
                                                 : a.Artist);
  lines << qMakePair(tr.AlbumViewString(22), a.ReleaseYear > 0 ? QString::number(a.ReleaseYear) : na);
  lines << qMakePair(tr.AlbumViewString(14), TQWJClassHelper::FormatTime(a.TotalLength, a.TotalLength >= 3600));
  lines << qMakePair(tr.AlbumViewString(12), QString::number(a.TotalItems));
  lines << qMakePair(tr.AlbumViewString(23), a.Publisher.isEmpty() ? na : a.Publisher);
  lines << qMakePair(tr.AlbumViewString(13), QStringLiteral("%1 MB").arg(a.TotalSize));
  lines << qMakePair(tr.AlbumViewString(24),
                     a.LendOutTo.isEmpty() ? na : a.LendOutDate + QStringLiteral(" (") + a.LendOutTo + QLatin1Char(')'));
  return lines;
}

void TAlbumHintWindow::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!FItem)
    return;
  const TDBAlbumItem &a = *FItem;
  constexpr int P = 128;
  // The cover, never decoded here: the loader's thumbnail or the empty album.
  const QImage *thumb = a.IsPictureEmpty ? nullptr : FLoader.Thumbnail(a.AlbumID, P);
  const QImage &picture = thumb ? *thumb : FEmptyAlbum;
  p.drawImage(4 + (P - picture.width()) / 2, 4 + (P - picture.height()) / 2, picture);
  const QColor text = palette().color(QPalette::ToolTipText);
  p.setPen(text);
  if (TResourceDataModule *images = TResourceDataModule::Instance()) {
    const int rating = a.AverageRating ? TQWJClassHelper::DownsizeRating(a.AverageRating) : 0;
    if (rating < images->RatingPngImageList.Count())
      p.drawImage(P + 16, height() - 20, images->RatingPngImageList.At(rating));
    int right = width() - 4;
    if (a.ReleaseType >= 1 && a.ReleaseType <= 14 && a.ReleaseType < images->ReleaseTypePngImageList.Count()) {
      right -= 16;
      p.drawImage(right, height() - 20, images->ReleaseTypePngImageList.At(a.ReleaseType));
    }
    if (a.IsFavourite && images->SmallPngImageList.Count() > 408)
      p.drawImage(right - 16, height() - 20, images->SmallPngImageList.At(408));
  }
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  const QFontMetrics boldMetrics(bold);
  p.drawText(QRect(P + 10, 4, width() - P - 14, boldMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
             boldMetrics.elidedText(a.AlbumName(), Qt::ElideRight, width() - P - 14));
  p.setFont(font());
  const QFontMetrics metrics(font());
  const int tops[] = {18, 31, 44, 57, 70, 83, 96};
  const QList<QPair<QString, QString>> lines = Lines();
  for (int i = 0; i < lines.size() && i < 7; ++i) {
    p.drawText(QRect(P + 16, tops[i], 68, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
               metrics.elidedText(lines[i].first, Qt::ElideRight, 68));
    p.drawText(QRect(P + 86, tops[i], width() - P - 90, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
               metrics.elidedText(lines[i].second, Qt::ElideRight, width() - P - 90));
  }
}

} // namespace tavrin
