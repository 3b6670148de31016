// The APEv2 writer: the master into an APEv2 tag, laid behind the audio of Monkey's Audio, Musepack, WavPack and
// (with APEv2 and ID3v1 for MPEG) MP3 files.
#include "platform/fileio/FileReplacer.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/mpeg/TagRegions.h"
#include "tags/NativeTagKeys.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"

#include <QBuffer>

#include <algorithm>

namespace tavrin {

namespace {

// The APEv2 tag behind the audio, with the file's Lyrics3v2 tag and AID3v1 (or the file's own ID3v1 tag); for a
// new tag set ALyrics3 and AID3v1 alone, none of the file's own.
void LayAPEv2Tag(const QString &AFilename, const QByteArray &AApe, const std::optional<QByteArray> &AID3v1,
                 bool AIgnoreReadOnly, bool ANewTagSet = false, const std::optional<QByteArray> &ALyrics3 = std::nullopt)
{
  const TWritableForSave writable(AFilename, AIgnoreReadOnly);
  RecoverInterruptedFileEdit(AFilename);
  const TTagRegions regions = ReadTagRegions(AFilename);
  // The APEv2 tag takes the place of a leading ID3v2 tag, which goes: the readers ask ID3v2 first, so the old
  // values would still answer after the save. The file's Lyrics3v2 tag stays.
  std::optional<QByteArray> noLead;
  if (regions.ID3v2End == 0)
    noLead = QByteArray();
  const QByteArray lyrics3 = ANewTagSet ? ALyrics3.value_or(QByteArray()) : regions.Lyrics3;
  const QByteArray id3v1 = AID3v1.value_or(ANewTagSet ? QByteArray() : regions.ID3v1);
  LayTagRegions(AFilename, regions, QByteArray(), noLead, AApe + lyrics3 + id3v1, TagSettings::ModifyTimeWhenTagging());
}

} // namespace

void WriteAPEv2Tag(const TCacheWriteJob &AJob)
{
  const QString &AFilename = AJob.Filename;
  const bool ACopyOriginalFields = AJob.CopyOriginalTags;
  TQWJAudioFile source;
  source.LoadFromFile(AFilename);
  // With ACopyOriginalFields every text item stays; always those that have no place in the master, binary ones
  // (cover art) included, which no other tag of the file would keep.
  std::vector<std::unique_ptr<TQWJAPE2TextField>> kept;
  if (source.APEv2Tag().Exists() && !AJob.NewTagSet)
    for (const auto &field : source.APEv2Tag().TagList()) {
      const auto *item = static_cast<const TQWJAPE2TextField *>(field.get());
      if (item->IsCopyNeeded() || (ACopyOriginalFields && !item->IsBinary()))
        kept.push_back(item->Clone());
    }
  if (!ACopyOriginalFields)
    source.InvalidateTags(true, false, true, false, false);
  AJob.LayMaster(source);
  TNativeFillOptions options;
  options.KeepOriginalFields = ACopyOriginalFields;
  options.ForceSubtrackConversion = AJob.ForceSubtrackConversion;
  const QList<TNativeTagValue> values = NativeTagValues(source, TNativeTagKind::APEv2, options);
  // An item the master sets is not kept, in whatever case its key is spelt (APEv2 keys ignore case): it would
  // stand beside the new one, and a kept copy would move ahead of the master's items at the next save.
  TQWJAPEv2Tag tag;
  for (auto &item : kept)
    if (std::none_of(values.begin(), values.end(), [&item](const TNativeTagValue &AValue) {
          return AValue.Key.compare(item->Key(), Qt::CaseInsensitive) == 0;
        }))
      tag.AddItemCopy(*item);
  for (const TNativeTagValue &value : values)
    tag.SetContentByKey(value.Key, value.Text);
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  tag.SaveToStream(bytes);
  // The tag goes into the file from memory: no cache file stands between building it and laying it.
  LayAPEv2Tag(AFilename, bytes.data(), AJob.ID3v1(), AJob.IgnoreReadOnly, AJob.NewTagSet, AJob.Lyrics3());
}

void TQWJAudioFile::ApplyCachedAPE2Tag(const QString &AFilename, const QString &ADI3v1CacheFile,
                                      const QString &ACacheFile)
{
  const std::optional<QByteArray> ape = ReadAPEv2Cache(ACacheFile);
  if (!ape)
    throw EQWJAudioFile(QStringLiteral("The APEv2 cache %1 is missing; %2 is not written").arg(ACacheFile, AFilename));
  LayAPEv2Tag(AFilename, *ape, ReadID3v1Cache(ADI3v1CacheFile), FOverrideReadOnly);
}

} // namespace tavrin
