#include "services/musicinfo/nowplaying/NowPlayingInfoWorkerThread.h"

#include "base/Exception.h"
#include "database/DatabaseCommandHelper.h"
#include "services/musicinfo/nowplaying/EARRenderClass.h"
#include "services/musicinfo/nowplaying/TrackRenderClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>

namespace tavrin {

TNowPlayingInfoWorkerThread::TNowPlayingInfoWorkerThread(TNowPlayingPageRequest ARequest, QObject *AReceiver,
                                                         TDone ADone)
    : FRequest(std::move(ARequest)), FDone(std::move(ADone))
{
  // ThreadDone: in the receiver's thread, after the build; nothing when the receiver is gone by then.
  connect(this, &QThread::finished, AReceiver, [this] {
    TakeOver(this);
    FDone(FResult);
  });
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TNowPlayingInfoWorkerThread::DeleteOldPageFiles(const QString &AFolder)
{
  if (AFolder.isEmpty())
    return;
  const QDir dir(AFolder);
  const QStringList names =
      dir.entryList({QStringLiteral("ear_*")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::CaseSensitive);
  for (const QString &name : names)
    QFile::remove(dir.filePath(name));
}

TNowPlayingPageResult TNowPlayingInfoWorkerThread::Build(const TNowPlayingPageRequest &ARequest,
                                                         const std::atomic_bool *ACancelled)
{
  // Runs off the main thread only: every query goes through the worker's own connection.
  const auto cancelled = [&] { return ACancelled && ACancelled->load(); };
  TNowPlayingPageResult result;
  result.Filename = ARequest.Track.Filename;
  result.HTMLName = ARequest.HTMLName;
  DeleteOldPageFiles(QFileInfo(ARequest.HTMLName).path());
  const bool describe = !ARequest.IsEmpty && ARequest.Track.ID != -1;
  if (describe && !cancelled()) {
    TConnectionLease con;
    try {
      con = ARequest.Connect ? TConnectionLease::Own(ARequest.Connect()) : TDatabaseCommandHelper::CreateConnection(true);
    } catch (const std::exception &e) {
      result.ErrorMessage = QString::fromUtf8(e.what());
      result.HTMLName.clear();
      return result;
    }
    QString fragment;
    try {
      std::mt19937 random(ARequest.Seed);
      TExternalData data = GetExternalData(*con, ARequest.Track, random);
      fragment = data.Fragment;
      result.PlayCount = data.PlayCount;
      result.Holder = std::move(data.Holder);
      result.NowPlayingThumb = data.NowPlayingThumb;
    } catch (const std::exception &e) {
      // The page goes without the data around the track.
      result.ErrorMessage = QString::fromUtf8(e.what());
    }
    // The data file is made anew rather than replaced: ext4 writes a file renamed over an existing one out to the
    // disc at once (its guard for replaced files), which took a tenth of the page's time.
    QFile::remove(ARequest.XMLFile);
    try {
      TTrackRenderClass::GetTrackXMLDataForSummary(ARequest.Track.ID, ARequest.CharSet, fragment, ARequest.XMLFile,
                                                   QStringLiteral("ear_"), ARequest.SubtrackIndex, true, con.Get());
    } catch (const std::exception &e) {
      result.ErrorMessage = QString::fromUtf8(e.what());
      result.HTMLName.clear();
    }
  }
  if (cancelled() || result.HTMLName.isEmpty()) {
    result.HTMLName.clear();
    return result;
  }
  TEARRenderClass render(ARequest.XSLFile, ARequest.CharSet);
  render.SetTempDirectory(QFileInfo(ARequest.HTMLName).path());
  result.HTMLName = render.RenderDocument(ARequest.XMLFile, QStringLiteral("ear_"));
  if (result.HTMLName.isEmpty())
    result.ErrorMessage = render.ErrorMessage();
  return result;
}

void TNowPlayingInfoWorkerThread::run()
{
  FResult = Build(FRequest, &FCancelled);
}

} // namespace tavrin
