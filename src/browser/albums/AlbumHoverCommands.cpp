/*
 * Holds the helpers shared by the album lists. For the hover buttons, ParseHoverCommands turns the
 * setting into numbers, HoverCommandSquares lays out the squares, and HoverCommandAt pairs the two
 * by index to find the command under a point. The others stand alone: a check for dropped
 * pictures, a background read into the album cache and the substitute picture.
 */
#include "browser/albums/AlbumHoverCommands.h"

#include "browser/albums/AlbumTreeModel.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/cache/AlbumInformationCache.h"
#include "foundation/IntegerList.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace tavrin {

QList<int> ParseHoverCommands(const QString &ASetting)
{
  QList<int> commands;
  // Splitting an empty string yields one empty part, which would otherwise become a command 0.
  if (ASetting.trimmed().isEmpty())
    return commands;
  for (const QString &part : ASetting.split(QLatin1Char(','))) {
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    // An unreadable part keeps its place as 0, so the commands after it stay on their squares:
    // "3,x,7" gives 3, 0, 7.
    commands << (ok ? value : 0);
  }
  return commands;
}

QList<QRect> HoverCommandSquares(const QPoint &AFirst, int AStep, int ACount)
{
  QList<QRect> squares;
  for (int i = 0; i < qMin(ACount, 4); ++i)
    squares << QRect(AFirst + QPoint(i * AStep, 0), QSize(16, 16));
  return squares;
}

int HoverCommandAt(const QList<int> &ACommands, const QList<QRect> &ASquares, const QPoint &APoint)
{
  // Stops at the shorter list, so a square without a command is not hit. A number outside the
  // known command range counts as undefined.
  for (int i = 0; i < ASquares.size() && i < ACommands.size(); ++i)
    if (ASquares[i].contains(APoint))
      return ACommands[i] >= ahcEnqueueAndPlay && ACommands[i] <= ahcMPEGAnalyzer ? ACommands[i] : ahcUndefined;
  return ahcUndefined;
}

bool AcceptsAlbumPictureDrop(const QMimeData &AData)
{
  // Tested first, so that dragged albums are refused even if their data also offers URLs or an
  // image.
  if (AData.hasFormat(QLatin1String(TAlbumTreeModel::kAlbumMimeType)))
    return false;
  return AData.hasImage() || AData.hasUrls();
}

void CacheAlbumFactsOnWorker(const TIntegerList &AAlbumIDs, std::function<TConnectionLease()> AConnection,
                             QObject *AContext, const QString &ALogName, std::function<void()> ADone)
{
  QPointer<QObject> context(AContext);
  QThreadPool::globalInstance()->start([ids = AAlbumIDs, connection = std::move(AConnection), context, ALogName,
                                        done = std::move(ADone)]() mutable {
    try {
      TConnectionLease own = connection();
      // The lease is taken on the worker and ends with the try block, before ADone is queued. An
      // exception must not leave the pool's task, hence the catch; ADone still runs after a failed
      // read.
      TAlbumInformationCache::GetInstance().CacheItems(ids, own.Get());
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("%1: %2").arg(ALogName, QString::fromUtf8(e.what())), elError);
    }
    // Queued to qApp so that the check of context and the call happen together on the main thread.
    // Checked on the worker, the context could be destroyed between check and call.
    QMetaObject::invokeMethod(
        qApp,
        [context, done = std::move(done)] {
          if (context)
            done();
        },
        Qt::QueuedConnection);
  });
}

QImage EmptyAlbumPicture(int ASize, const QColor &AWindow)
{
  QImage picture(ASize, ASize, QImage::Format_RGB32);
  // The fill supplies the margins left by the aspect ratio: a 200 x 100 resource at size 96
  // becomes 96 x 48 and is drawn 24 pixels down. If the resource is missing, the plain square is
  // returned.
  picture.fill(AWindow);
  const QImage empty = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM"));
  if (!empty.isNull()) {
    QPainter p(&picture);
    const QImage scaled = empty.scaled(ASize, ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((ASize - scaled.width()) / 2, (ASize - scaled.height()) / 2, scaled);
  }
  return picture;
}

} // namespace tavrin
