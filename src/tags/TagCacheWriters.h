#pragma once

// The writer of each audio format, as the applier of tag caches calls it. Formats whose writer is not part of
// the program yet raise ETagWriterMissing, which keeps the caches.

#include "base/Exception.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tavrin {

class TQWJAudioFile;

TAVRIN_EXCEPTION(ETagWriterMissing, Exception);

enum class TCacheWriterKind { Ogg, MP4, Wave, FLAC, Monkey, WMA, APEv2Family, MPEG };

// One save of one audio file. The master comes either from the cache files (the deferred-write queue, written at
// the edit and laid into the file later) or, on the direct path, from the facade the caller already holds: its
// tags are rendered in memory and no file stands between the edit and the save.
struct TCacheWriteJob
{
  QString Filename;
  QString ID3v2CacheFile;
  QString ID3v1CacheFile;
  QString Lyrics3CacheFile;
  QString APEv2CacheFile;
  // The direct path: the master (its ID3v2 tag stands for ID3v2CacheFile, an empty master for a missing
  // cache); with MasterID3v1 / MasterLyrics3 its ID3v1 and Lyrics3v2 tags, filled from the master, stand for
  // those caches.
  TQWJAudioFile *Master = nullptr;
  bool MasterID3v1 = false;
  bool MasterLyrics3 = false;
  // The master's ID3v1 tag with an empty year (a release year of 0 being written).
  bool MasterID3v1EmptyYear = false;
  bool CopyOriginalTags = false;
  bool IgnoreReadOnly = false;
  // The WAV writer empties the integer-valued INFO fields the master leaves empty (a year, rating, track or
  // other number field being cleared); carried with the job, not read from the session while a thread writes.
  bool ForceClearWAVIntergerTags = false;
  // The Ogg, FLAC and APEv2 writers carry the master's subtracks over even into a fresh tag (a format
  // conversion); for this job only, where the session's switch would hold for every writer at that moment.
  bool ForceSubtrackConversion = false;
  // The job's tags are the file's whole new tag set, in the same save: the MPEG writer drops the file's own
  // APEv2 tag, and its Lyrics3v2 and ID3v1 tags where the job names no cache for them; the APEv2 writer keeps
  // none of the file's own items, Lyrics3v2 or ID3v1 tag either, the Ogg and FLAC writers none of its comments.
  bool NewTagSet = false;

  // A job of cache files by name (the ID3v2 one; add the others as needed).
  static TCacheWriteJob OfCaches(const QString &AFilename, const QString &AID3v2CacheFile, bool ACopyOriginalTags);
  // The direct path: AMaster, loaded from AFilename and edited; with ATrailingTags the ID3v1 and Lyrics3v2 tags
  // the file has are filled from it too.
  static TCacheWriteJob OfMaster(const QString &AFilename, TQWJAudioFile &AMaster, bool ATrailingTags,
                                 bool ACopyOriginalTags);

  // A master is named: the writers replace the file's values with the master's (or empty them without one).
  bool HasID3v2Master() const { return Master || !ID3v2CacheFile.isEmpty(); }
  // Each tag as its cache file would hold it, checked when read from a file; none when there is none.
  std::optional<QByteArray> ID3v2() const;
  std::optional<QByteArray> ID3v1() const;
  std::optional<QByteArray> Lyrics3() const;
  // Lays the master over ASource as loading the ID3v2 cache file does; false (ASource untouched) without one.
  bool LayMaster(TQWJAudioFile &ASource) const;
};

using TCacheWriter = std::function<void(const TCacheWriteJob &)>;

// The built-in writers, each in its format's folder: the job's master into the file's own tag. With
// CopyOriginalTags the file's other native fields stay, else only those the master does not own. Failures raise.
void WriteOggVorbisTag(const TCacheWriteJob &AJob);    // vorbis/OggVorbisTagWriter.cpp
void WriteFlacTag(const TCacheWriteJob &AJob);         // vorbis/FlacTagWriter.cpp
void WriteWavTag(const TCacheWriteJob &AJob);          // riff/WavTagWriter.cpp
void WriteM4ATag(const TCacheWriteJob &AJob);          // mp4/M4ATagWriter.cpp
void WriteWMATag(const TCacheWriteJob &AJob);          // asf/QWJAudioFileWMAWriter.cpp
// The APEv2 tag built from the master, laid behind the audio with the file's Lyrics3v2 tag and the job's ID3v1
// tag (or the file's own); a leading ID3v2 tag goes.
void WriteAPEv2Tag(const TCacheWriteJob &AJob);        // ape/APEv2TagWriter.cpp
// MPEG: the master in front of the audio (none named: the file's own tag stays; named but empty: the tag goes),
// the Lyrics3 and ID3v1 tags behind it (none: the file's own stay; the empty ID3v1 tag: removed), the file's
// APEv2 tag kept (a new tag set: the file's own trailing tags go). Every cache is checked first; a bad one raises
// and the file stays as it was.
void WriteMPEGTags(const TCacheWriteJob &AJob);        // mpeg/MPEGTagWriter.cpp

namespace TagCacheWriters {

// The writer of a kind; raises ETagWriterMissing for a kind without one.
void Write(TCacheWriterKind AKind, const TCacheWriteJob &AJob);
// Replaces a kind's writer (tests, tools bringing their own); an empty function restores the built-in one.
void Override(TCacheWriterKind AKind, TCacheWriter AWriter);

} // namespace TagCacheWriters

} // namespace tavrin
