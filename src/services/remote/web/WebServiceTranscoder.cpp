/*
 * Makes transcoded copies of audio files by running one encoder thread per request and waiting for
 * it, then remembers each copy's path in a hash. Transcode holds FJobs for the whole encode and
 * takes FLock just briefly around the cache, the encoder paths and the counter, so Cached and
 * IsCopy need not wait for a running job. FJobs is taken before FLock, and Cached locks FLock
 * itself, so it must not be called with FLock held.
 */
#include "services/remote/web/WebServiceTranscoder.h"

#include "core/global/Z9DataTypes.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "services/devices/encode/EncodeThread.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUuid>

namespace tavrin {

namespace {

bool ModeOf(const QString &AFormat, TEncoderMode &AMode)
{
  const QString f = AFormat.toLower();
  if (f == QLatin1String("mp3"))
    AMode = emToMP3;
  else if (f == QLatin1String("flac"))
    AMode = emToFLAC;
  else if (f == QLatin1String("wav"))
    AMode = emToWAVE;
  else if (f == QLatin1String("ogg"))
    AMode = emToOgg;
  else
    return false;
  return true;
}

} // namespace

TWebServiceTranscoder::TWebServiceTranscoder(QString AFolder) : FFolder(std::move(AFolder))
{
  if (FFolder.isEmpty())
    FFolder = TempFolder() + QStringLiteral("webservice-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TWebServiceTranscoder::~TWebServiceTranscoder()
{
  // Waits for a running job to end, since that job still writes below the folder removed next.
  QMutexLocker job(&FJobs);
  QDir(FFolder).removeRecursively();
}

void TWebServiceTranscoder::SetEncoders(const TTranscoderPaths &APaths)
{
  QMutexLocker lock(&FLock);
  FEncoders = APaths;
}

bool TWebServiceTranscoder::KnownFormat(const QString &AFormat)
{
  TEncoderMode mode;
  return ModeOf(AFormat, mode);
}

QString TWebServiceTranscoder::Key(const QString &ASource, const QString &AFormat, int AQuality)
{
  // The source goes last: "mp3|192|/a|b.flac" still splits correctly, as section 2 runs to the end
  // and gives "/a|b.flac".
  return AFormat.toLower() + QLatin1Char('|') + QString::number(AQuality) + QLatin1Char('|') + ASource;
}

QString TWebServiceTranscoder::Cached(const QString &ASource, const QString &AFormat, int AQuality)
{
  QMutexLocker lock(&FLock);
  for (auto it = FCache.begin(); it != FCache.end();) {
    const bool wanted = AFormat.isEmpty() ? it.key().section(QLatin1Char('|'), 2) == ASource
                                          : it.key() == Key(ASource, AFormat, AQuality);
    if (!wanted) {
      ++it;
      continue;
    }
    if (QFileInfo(it.value()).isFile())
      return it.value();
    it = FCache.erase(it); // its copy was removed: made again next time
  }
  return QString();
}

bool TWebServiceTranscoder::IsCopy(const QString &AFile)
{
  QMutexLocker lock(&FLock);
  for (const QString &copy : std::as_const(FCache))
    if (QFileInfo(copy).canonicalFilePath() == AFile)
      return true;
  return false;
}

QString TWebServiceTranscoder::Transcode(const QString &ASource, const QString &AFormat, int AQuality)
{
  TEncoderMode mode;
  if (!ModeOf(AFormat, mode))
    return QString();
  QMutexLocker job(&FJobs);
  // Another request may have made it while this one waited.
  const QString ready = Cached(ASource, AFormat, AQuality);
  if (!ready.isEmpty())
    return ready;
  TTranscoderPaths encoders;
  QString folder;
  {
    // The paths are copied, so SetEncoders during an encode takes effect from the next job.
    QMutexLocker lock(&FLock);
    encoders = FEncoders;
    // A folder of its own per copy: two sources of one name, or one source in two formats, never meet.
    folder = FFolder + QStringLiteral("/%1/").arg(FNext++);
  }
  QDir().mkpath(folder);
  TToolFileList list;
  list.AddFile(ASource, -1, false);
  TEncodeParams params;
  params.EncoderMode = mode;
  params.FileList = &list;
  params.LamePreset = TQWJClassHelper::GetLAMEPreset(AQuality);
  params.LameLocation = encoders.Lame;
  params.FLACLocation = encoders.Flac;
  params.OggLocation = encoders.Ogg;
  // Clamped before the cast to a byte: a quality of 192 gives FLAC compression 8 and Ogg quality
  // 10.
  params.FLACCompression = uint8_t(qBound(0, AQuality, 8));
  params.OggQuality = uint8_t(qBound(0, AQuality, 10));
  params.CustomFolder = folder;
  params.UseGUIDNames = true;
  TEncodeThread worker(params, nullptr);
  worker.start();
  // The parameters point at the local list, so the thread has to finish before this function
  // returns.
  worker.wait();
  const QString copy = worker.EncodedFileName();
  // A failure is not cached, so the next request tries the encoder again.
  if (copy.isEmpty() || !QFileInfo(copy).isFile()) {
    AddToLog(QStringLiteral("Web service: transcoding failed: %1").arg(worker.ErrorList().join(QLatin1String("; "))),
             elError);
    return QString();
  }
  QMutexLocker lock(&FLock);
  FCache.insert(Key(ASource, AFormat, AQuality), copy);
  return copy;
}

} // namespace tavrin
