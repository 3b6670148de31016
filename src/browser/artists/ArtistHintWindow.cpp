/*
 * Keeps a copy of one artist and paints it as a pop-up. ShowFor stores the artist, moves the
 * window and asks for a repaint; paintEvent then gathers picture, name, rating and the text from
 * Lines and hands them to PaintBrowserHint. Until the first ShowFor there is no artist, and both
 * Lines and the painting handle that case.
 */
#include "browser/artists/ArtistHintWindow.h"

#include "browser/frame/BrowserItemPainting.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QPainter>

namespace tavrin {

TArtistHintWindow::TArtistHintWindow(TThumbnailLoader &ALoader, QWidget *AParent)
    : TBrowserHintWindow(ALoader, QStringLiteral("ArtistHintWindow"), QStringLiteral("IDI_EMPTYARTIST"), AParent)
{
}

void TArtistHintWindow::ShowFor(const TArtistDBItem &AItem, const QPoint &AGlobal)
{
  // The copy keeps the hint independent of the life of the caller's item. It is stored before show
  // so that the first paint already finds it.
  FItem = AItem;
  FHasItem = true;
  move(AGlobal);
  show();
  raise();
  // A window that is already visible gets no paint from show, so moving from one artist to the
  // next needs this request.
  update();
}

QString TArtistHintWindow::HintYear(int AYear, const QString &AMMDD, QChar ASeparator)
{
  if (AYear <= 0)
    return QStringLiteral("-");
  // The order is fixed as year, month, day, and just the separator varies: 1965 with "0412" and
  // '-' gives "1965-04-12".
  QString text = QString::number(AYear);
  if (!AMMDD.isEmpty())
    text += ASeparator + AMMDD.left(2) + ASeparator + AMMDD.mid(2, 2);
  return text;
}

QList<QPair<QString, QString>> TArtistHintWindow::Lines() const
{
  QList<QPair<QString, QString>> lines;
  if (!FHasItem)
    return lines;
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const TArtistDBItem &a = FItem;
  const QChar separator = FDates.DateSeparator();
  const QString formed = HintYear(a.FormedYear, a.FormedDate, separator);
  // A person's birth name goes before the date, and stands alone when the year is unknown, so that
  // "-" never follows a name.
  QString formedLine = formed;
  if (a.IsArtist && !a.BornName.isEmpty())
    formedLine = formed == QLatin1String("-") ? a.BornName : a.BornName + QStringLiteral(", ") + formed;
  lines << qMakePair(tr.MiscString(320), a.CountryName.isEmpty() ? QStringLiteral("-") : a.CountryName);
  lines << qMakePair(tr.MiscString(a.IsArtist ? 321 : 322), formedLine);
  lines << qMakePair(tr.MiscString(a.IsArtist ? 323 : 324), HintYear(a.DisbandedYear, a.DisbandedDate, separator));
  lines << qMakePair(tr.MiscString(325), QString::number(a.TrackCount));
  // Listed even when it equals the name, unlike in TArtistItemDelegate::TileLines.
  lines << qMakePair(tr.MiscString(326), a.ArtistSortOrder);
  if (!a.ArtistURL.isEmpty())
    lines << qMakePair(QStringLiteral("URL"), a.ArtistURL);
  return lines;
}

void TArtistHintWindow::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  if (!FHasItem) {
    // The rating is -1 when there is no artist, and 0 for an artist without a rating.
    PaintBrowserHint(p, *this, QImage(), QString(), {}, -1, {});
    return;
  }
  const TArtistDBItem &a = FItem;
  const TTavrinSession &session = *TTavrinSession::GetInstance();
  // The picture, never decoded here: the worker's 128-pixel thumbnail or the empty artist.
  const QImage *thumb = a.HasPicture ? FLoader.Thumbnail(a.ArtistID, 128) : nullptr;
  QString name = session.UseSortOrder() && session.SortOrderDisplaySortValue() ? a.ArtistSortOrder : a.ArtistName;
  if (name.isEmpty())
    name = Glo()->EmptyArtist();
  const int rating = a.AverageRating ? TQWJClassHelper::DownsizeRating(a.AverageRating) : 0;
  PaintBrowserHint(p, *this, thumb ? *thumb : FEmptyPicture, name, Lines(), rating,
                   {SmallBrowserIcon(a.IsArtist ? 131 : 183)});
}

} // namespace tavrin
