/*
 * Shows a pop-up with the cover and facts of one album. ShowFor stores a copy of the album and
 * requests a repaint; paintEvent then builds the caption and value pairs through Lines and leaves
 * the drawing to PaintBrowserHint. Until the first ShowFor there is no item: AlbumID gives -1,
 * Lines is empty and the hint is painted without content.
 */
#include "browser/albums/AlbumHintWindow.h"

#include "browser/albums/DBAlbumItem.h"
#include "browser/frame/BrowserItemPainting.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QPainter>

namespace tavrin {

TAlbumHintWindow::TAlbumHintWindow(TThumbnailLoader &ALoader, QWidget *AParent)
    : TBrowserHintWindow(ALoader, QStringLiteral("AlbumHintWindow"), QStringLiteral("IDI_EMPTYALBUM"), AParent)
{
}

// Defined here because the header only declares TDBAlbumItem, and the unique_ptr needs the
// complete type to delete it.
TAlbumHintWindow::~TAlbumHintWindow() = default;

void TAlbumHintWindow::ShowFor(const TDBAlbumItem &AItem, const QPoint &AGlobal)
{
  // The copy keeps the hint independent of the lifetime of the browser's item; the previous copy
  // is freed by the assignment.
  FItem = std::make_unique<TDBAlbumItem>(AItem);
  move(AGlobal);
  show();
  raise();
  // If the window is already visible, show() causes no repaint, so the new album has to be
  // requested explicitly.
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
  // The sort name replaces the artist only when both session settings are on.
  lines << qMakePair(tr.AlbumViewString(20), session.UseSortOrder() && session.SortOrderDisplaySortValue()
                                                 ? a.ArtistSortOrder
                                                 : a.Artist);
  lines << qMakePair(tr.AlbumViewString(22), a.ReleaseYear > 0 ? QString::number(a.ReleaseYear) : na);
  // The second argument switches the format at 3600: a length of 3599 passes false, 3600 passes
  // true.
  lines << qMakePair(tr.AlbumViewString(14), TQWJClassHelper::FormatTime(a.TotalLength, a.TotalLength >= 3600));
  lines << qMakePair(tr.AlbumViewString(12), QString::number(a.TotalItems));
  lines << qMakePair(tr.AlbumViewString(23), a.Publisher.isEmpty() ? na : a.Publisher);
  lines << qMakePair(tr.AlbumViewString(13), QStringLiteral("%1 MB").arg(a.TotalSize));
  // The borrower decides whether the album counts as lent; a date without a borrower still shows
  // N/A. Otherwise the value reads "date (borrower)".
  lines << qMakePair(tr.AlbumViewString(24),
                     a.LendOutTo.isEmpty() ? na : a.LendOutDate + QStringLiteral(" (") + a.LendOutTo + QLatin1Char(')'));
  return lines;
}

void TAlbumHintWindow::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  if (!FItem) {
    PaintBrowserHint(p, *this, QImage(), QString(), {}, -1, {});
    return;
  }
  const TDBAlbumItem &a = *FItem;
  // The cover, never decoded here: the loader's thumbnail or the empty album.
  const QImage *thumb = a.IsPictureEmpty ? nullptr : FLoader.Thumbnail(a.AlbumID, 128);
  const int rating = a.AverageRating ? TQWJClassHelper::DownsizeRating(a.AverageRating) : 0;
  // A null thumbnail means either an album without a picture, for which the loader is not asked,
  // or one not ready yet; both show the empty picture. Release types outside 1 to 14 get no icon.
  PaintBrowserHint(p, *this, thumb ? *thumb : FEmptyPicture, a.AlbumName(), Lines(), rating,
                   {a.ReleaseType >= 1 && a.ReleaseType <= 14 ? ReleaseTypeBrowserIcon(a.ReleaseType) : nullptr,
                    a.IsFavourite ? SmallBrowserIcon(408) : nullptr});
}

} // namespace tavrin
