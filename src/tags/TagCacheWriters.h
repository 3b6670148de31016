#pragma once

// The writer of each audio format, as the applier of tag caches calls it. Formats whose writer is not part of
// the program yet raise ETagWriterMissing, which keeps the caches.

#include "base/Exception.h"

#include <QString>

#include <functional>

namespace tavrin {

TAVRIN_EXCEPTION(ETagWriterMissing, Exception);

enum class TCacheWriterKind { Ogg, MP4, Wave, FLAC, Monkey, WMA, APEv2Family, MPEG };

struct TCacheWriteJob
{
  QString Filename;
  QString ID3v2CacheFile;
  QString ID3v1CacheFile;
  QString Lyrics3CacheFile;
  QString APEv2CacheFile;
  bool CopyOriginalTags = false;
  bool IgnoreReadOnly = false;
};

using TCacheWriter = std::function<void(const TCacheWriteJob &)>;

namespace TagCacheWriters {

// The writer of a kind; raises ETagWriterMissing for a kind without one.
void Write(TCacheWriterKind AKind, const TCacheWriteJob &AJob);
// Replaces a kind's writer (tests, tools bringing their own); an empty function restores the built-in one.
void Override(TCacheWriterKind AKind, TCacheWriter AWriter);

} // namespace TagCacheWriters

} // namespace tavrin
