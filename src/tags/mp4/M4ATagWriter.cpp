// The MP4 writer: the master into the file's item list.
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mp4/M4AWriter.h"
#include "tags/NativeTagKeys.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagSettings.h"

namespace tavrin {

void TQWJAudioFile::WriteM4ATagToFileFromID3v2Tag(const QString &AFilename, const QString &AID3v2CacheName,
                                                  bool ACopyOriginalFields)
{
  WriteM4ATag(TCacheWriteJob::OfCaches(AFilename, AID3v2CacheName, ACopyOriginalFields));
}

void WriteM4ATag(const TCacheWriteJob &AJob)
{
  const QString &AFilename = AJob.Filename;
  const bool ACopyOriginalFields = AJob.CopyOriginalTags;
  // Every value comes from the master alone: without one, every item the master owns is emptied.
  TQWJAudioFile source;
  AJob.LayMaster(source);
  TNativeFillOptions options;
  options.KeepOriginalFields = ACopyOriginalFields;
  const QList<TNativeTagValue> values = NativeTagValues(source, TNativeTagKind::MP4, options);
  TFileEditOptions edit;
  edit.KeepTimeStamp = !TagSettings::ModifyTimeWhenTagging();
  TM4AWriter::SaveTag(
      AFilename,
      [&](TM4ATag &ATag) {
        // A new tag set keeps none of the file's own items, freeform ones included.
        if (AJob.NewTagSet) {
          const quint32 padding = ATag.FreeSize();
          ATag.Clear();
          ATag.SetFreeSize(padding);
        }
        ATag.PrepareForSave();
        // The setters append: every item of a key the master writes goes first, all of them. The subtracks
        // stay unless they are carried over from the master.
        for (const QByteArray &key : NativeTagKeys(TNativeTagKind::MP4))
          if (key != "sutr" || ACopyOriginalFields)
            while (ATag.IndexOfAtom(key) >= 0)
              ATag.RemoveAtom(key);
        while (ATag.IndexOfAtom("covr") >= 0)
          ATag.RemoveAtom("covr");
        for (const TNativeTagValue &value : values) {
          switch (value.Type) {
          case TNativeValueType::Text: ATag.SetContentByKey(value.Key, value.Text); break;
          case TNativeValueType::Integer: ATag.SetIntegerContentByKey(value.Key, qint32(value.Integer)); break;
          case TNativeValueType::TrackItem: ATag.SetTrackContentByKey(value.Key, {value.Current, value.Total}); break;
          case TNativeValueType::Boolean: ATag.SetBooleanByKey(value.Key, value.Integer != 0); break;
          }
        }
        const TID3v2TagIterator &frames = *source.ID3v2Tag().ID3v2Iterator();
        for (qsizetype i = 0; i < frames.APICCount(); ++i)
          ATag.SetPictureContentByKey("covr", *frames.GetAPICFrame(i));
      },
      edit);
}

} // namespace tavrin
