// The facade's tag cache files: one tag kind per file, exactly as the tag would stand in an audio file.
#include "tags/QWJAudioFile.h"

#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAudioFileAbstractPropertyGetter.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include <QBuffer>
#include <QFile>

namespace tavrin {

TFileReplaceOptions CacheFileOptions()
{
  // A cache lives from the edit to the save that lays it into the audio file, both in this run: no fsync, so a
  // save costs the syncs of the audio file's own write alone.
  TFileReplaceOptions options;
  options.Sync = false;
  return options;
}

namespace {

// The tag is written into memory first, so a failing tag leaves nothing behind; the bytes then replace the file
// whole. Whatever fails, no file of that name is left to be taken for a complete cache.
void WriteCache(const QString &AFilename, const std::function<bool(QIODevice &)> &AWrite)
{
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  try {
    if (!AWrite(buffer)) {
      QFile::remove(AFilename);
      return;
    }
    ReplaceFileContent(AFilename, buffer.data(), CacheFileOptions());
  } catch (...) {
    QFile::remove(AFilename);
    throw;
  }
}

} // namespace

void TQWJAudioFile::SaveID3v2Cache(QIODevice &AStream) { FID3v2Tag->SaveToStream(AStream); }

void TQWJAudioFile::SaveID3v2CacheAsFile(const QString &AFilename)
{
  WriteCache(AFilename, [this](QIODevice &AStream) {
    const std::optional<QByteArray> tag = ID3v2CacheBytes();
    if (tag)
      AStream.write(*tag);
    return tag.has_value();
  });
}

std::optional<QByteArray> TQWJAudioFile::ID3v2CacheBytes()
{
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveID3v2Cache(buffer);
  // A header alone, or a tag whose frames were all empty, is no master.
  if (buffer.size() == 10 || FID3v2Tag->EmptyTagWritten())
    return std::nullopt;
  return buffer.data();
}

QByteArray TQWJAudioFile::ID3v1CacheBytes(bool AForceEmptyYear)
{
  FillID3v1Cache(AForceEmptyYear);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveID3v1Cache(buffer);
  return buffer.data();
}

QByteArray TQWJAudioFile::Lyrics3v2CacheBytes()
{
  FillLyrics3Cache();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveLyrics3v2Cache(buffer);
  return buffer.data();
}

void TQWJAudioFile::FillID3v1Cache(bool AForceEmptyYear)
{
  TQWJAudioFileAbstractPropertyGetter *master = FID3v2Tag->PropertyGetter();
  FID3v1Tag->SetContentByKey("Title", master->GetTitle());
  FID3v1Tag->SetContentByKey("Artist", master->GetArtist());
  FID3v1Tag->SetContentByKey("Album", master->GetAlbum());
  FID3v1Tag->SetContentByKeyAsInteger("Year", AForceEmptyYear ? -1 : ReleaseDate().Year);
  FID3v1Tag->SetContentByKey("Comment", master->GetComment());
  // The tag keeps the track in one byte: a number it cannot hold is left out, not cut to its low byte.
  const qint32 track = CurrentTrack();
  FID3v1Tag->SetContentByKeyAsInteger("Track", track > 255 ? 0 : track);
  FID3v1Tag->SetContentByKey("Genre", master->GetGenre());
}

void TQWJAudioFile::SaveID3v1Cache(QIODevice &AStream) { FID3v1Tag->SaveToStream(AStream); }

void TQWJAudioFile::SaveID3v1CacheAsFile(const QString &AFilename, bool AUseCustomData, bool AForceEmptyYear)
{
  if (!AUseCustomData)
    FillID3v1Cache(AForceEmptyYear);
  WriteCache(AFilename, [this](QIODevice &AStream) {
    SaveID3v1Cache(AStream);
    return true;
  });
}

void TQWJAudioFile::SaveAPE2Cache(QIODevice &AStream) { FAPEv2Tag->SaveToStream(AStream); }

void TQWJAudioFile::SaveAPE2CacheAsFile(const QString &AFilename)
{
  WriteCache(AFilename, [this](QIODevice &AStream) {
    SaveAPE2Cache(AStream);
    return true;
  });
}

void TQWJAudioFile::FillLyrics3Cache()
{
  TQWJAudioFileAbstractPropertyGetter *master = FID3v2Tag->PropertyGetter();
  FLyrics3Tag->SetContentByKey("LYR", master->GetLyrics());
  FLyrics3Tag->SetContentByKey("INF", master->GetComment());
  FLyrics3Tag->SetContentByKey("AUT", master->GetLyricist());
  FLyrics3Tag->SetContentByKey("EAL", master->GetAlbum());
  FLyrics3Tag->SetContentByKey("EAR", master->GetArtist());
  FLyrics3Tag->SetContentByKey("ETT", master->GetTitle());
}

void TQWJAudioFile::SaveLyrics3v2Cache(QIODevice &AStream) { FLyrics3Tag->SaveToStream(AStream); }

void TQWJAudioFile::SaveLyrics3v2CacheAsFile(const QString &AFilename)
{
  FillLyrics3Cache();
  WriteCache(AFilename, [this](QIODevice &AStream) {
    SaveLyrics3v2Cache(AStream);
    return true;
  });
}

} // namespace tavrin
