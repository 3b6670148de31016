/*
 * Describes one tag save as a job and passes it to the writer for its kind of file. The tags come
 * from cache files or from a master held in memory; ID3v2, ID3v1, Lyrics3 and LayMaster hide that
 * choice from their callers. Write prefers a writer registered through Override and otherwise
 * falls back to the built-in switch. The registered writers are shared between threads and guarded
 * by a mutex.
 */
#include "tags/TagCacheWriters.h"

#include "tags/QWJAudioFile.h"
#include "tags/mpeg/TagRegions.h"

#include <QFileInfo>

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace tavrin {

TCacheWriteJob TCacheWriteJob::OfCaches(const QString &AFilename, const QString &AID3v2CacheFile,
                                        bool ACopyOriginalTags)
{
  TCacheWriteJob job;
  job.Filename = AFilename;
  job.ID3v2CacheFile = AID3v2CacheFile;
  job.CopyOriginalTags = ACopyOriginalTags;
  return job;
}

TCacheWriteJob TCacheWriteJob::OfMaster(const QString &AFilename, TQWJAudioFile &AMaster, bool ATrailingTags,
                                        bool ACopyOriginalTags)
{
  TCacheWriteJob job;
  job.Filename = AFilename;
  // Only the pointer is kept, so the master must outlive the job and its copies, such as the one
  // made for Monkey below.
  job.Master = &AMaster;
  if (ATrailingTags) {
    TContainedTags present;
    AMaster.GetTags(present);
    // A flag stays false for a tag GetTags does not report; ID3v1() or Lyrics3() then turns to the
    // cache file name even though a master is set.
    job.MasterID3v1 = present.ID3v1;
    job.MasterLyrics3 = present.Lyrics3v2;
  }
  job.CopyOriginalTags = ACopyOriginalTags;
  return job;
}

std::optional<QByteArray> TCacheWriteJob::ID3v2() const
{
  return Master ? Master->ID3v2CacheBytes() : ReadID3v2Cache(ID3v2CacheFile);
}

std::optional<QByteArray> TCacheWriteJob::ID3v1() const
{
  if (Master && MasterID3v1)
    return Master->ID3v1CacheBytes(MasterID3v1EmptyYear);
  return ReadID3v1Cache(ID3v1CacheFile);
}

std::optional<QByteArray> TCacheWriteJob::Lyrics3() const
{
  if (Master && MasterLyrics3)
    return Master->Lyrics3v2CacheBytes();
  return ReadLyrics3Cache(Lyrics3CacheFile);
}

bool TCacheWriteJob::LayMaster(TQWJAudioFile &ASource) const
{
  if (Master) {
    const std::optional<QByteArray> tag = Master->ID3v2CacheBytes();
    if (tag)
      ASource.LoadID3v2Cache(*tag, Filename);
    return tag.has_value();
  }
  // The cache file is laid unchecked, as a loaded audio file is read: whatever of it parses.
  if (!QFileInfo::exists(ID3v2CacheFile))
    return false;
  ASource.LoadFromFile(ID3v2CacheFile);
  // True says only that the cache file existed; how much of it was loaded is not reported.
  return true;
}

} // namespace tavrin

namespace tavrin::TagCacheWriters {

namespace {

struct TOverrides
{
  QMutex Lock;
  std::map<TCacheWriterKind, TCacheWriter> Writers;
};

TOverrides &Overrides()
{
  static TOverrides overrides;
  return overrides;
}

// The format writers, one line each as they join the program.
void BuiltIn(TCacheWriterKind AKind, const TCacheWriteJob &AJob)
{
  switch (AKind) {
  case TCacheWriterKind::WMA: return WriteWMATag(AJob);
  case TCacheWriterKind::Ogg: return WriteOggVorbisTag(AJob);
  case TCacheWriterKind::Wave: return WriteWavTag(AJob);
  case TCacheWriterKind::FLAC: return WriteFlacTag(AJob);
  case TCacheWriterKind::MP4: return WriteM4ATag(AJob);
  case TCacheWriterKind::Monkey: {
    // Monkey's Audio files are not made writable for the save, whatever the job says.
    TCacheWriteJob job = AJob;
    job.IgnoreReadOnly = false;
    return WriteAPEv2Tag(job);
  }
  case TCacheWriterKind::APEv2Family: return WriteAPEv2Tag(AJob);
  case TCacheWriterKind::MPEG: return WriteMPEGTags(AJob);
  }
  // The listed kinds all return from the switch, so only a value without a case gets here.
  throw ETagWriterMissing(QStringLiteral("Tags cannot be written into this kind of file yet (%1)").arg(AJob.Filename));
}

} // namespace

void Write(TCacheWriterKind AKind, const TCacheWriteJob &AJob)
{
  // The function is copied under the lock and called after it is released: a long save does not
  // hold up other threads, and a writer may itself call Write or Override without deadlocking on
  // the non-recursive mutex.
  TCacheWriter writer;
  {
    QMutexLocker lock(&Overrides().Lock);
    const auto found = Overrides().Writers.find(AKind);
    if (found != Overrides().Writers.end())
      writer = found->second;
  }
  if (writer)
    writer(AJob);
  else
    BuiltIn(AKind, AJob);
}

void Override(TCacheWriterKind AKind, TCacheWriter AWriter)
{
  QMutexLocker lock(&Overrides().Lock);
  if (AWriter)
    Overrides().Writers[AKind] = std::move(AWriter);
  else
    Overrides().Writers.erase(AKind);
}

} // namespace tavrin::TagCacheWriters
