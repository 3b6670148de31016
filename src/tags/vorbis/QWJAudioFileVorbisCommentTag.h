#pragma once

#include "tags/QWJAbstractTagClass.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"

#include <vector>

namespace tavrin {

class TQWJAudioFile;
struct TCacheWriteJob;
class TQWJID3v2AttachedPictureField;

class TQWJVorbisCommentField;

// The Vorbis comment of an Ogg Vorbis or FLAC file: vendor, NAME=value fields and, for FLAC, the pictures of
// its PICTURE blocks. Keys of older versions are mapped to the standard names, repeated keys are merged into
// one value ("a;b") for reading, and the program's rating and the common 1-5 "RATING" are kept in step.
// Writers load the comments unmerged, so that repeated comments the program does not map go back one by one.
class TQWJAudioFileVorbisCommentTag : public TQWJAbstractTagClass
{
public:
  TQWJAudioFileVorbisCommentTag();

  QString GetVersion() const override { return QStringLiteral("N/A"); }
  qint64 GetSize() const override;
  // Reads the comment at AOffset (vendor length onwards) from the stream.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  // Reads the comment from memory: a FLAC block's data, or an Ogg comment packet without its 7-byte header.
  // AMergeRepeated false keeps every comment as a field of its own and leaves the ratings as read.
  void LoadFromBytes(const QByteArray &AData, bool AMergeRepeated = true);
  // The comments of an Ogg Vorbis file (behind a leading ID3v2 tag), unmerged; an unreadable file leaves the
  // tag empty. Never raises.
  void LoadVorbisTagsFromOggFile(const QString &AFilename);
  // For FLAC: one picture block at each offset.
  void LoadPictures(QIODevice &AStream, const std::vector<qint64> &AOffsets);
  // For Ogg: the pictures of the "METADATA_BLOCK_PICTURE" comments (a FLAC picture block in base64, the key in
  // any case), else those of the older "COVERART" comments, join the picture list; the comments stay as they
  // are, and are what a save writes back.
  void LoadCommentPictures();
  // The comment as written into a file: in the Ogg form the packet type and "vorbis" first, no framing byte;
  // the vendor as it stands (the Ogg writer gives the file's own).
  void SaveToStream(QIODevice &AStream) override;
  QByteArray SaveToBytes();
  QString GetContentByKey(const QByteArray &AKey) const override;
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  bool GetIsEmpty() const override { return false; }

  void SetContentByKey(const QByteArray &AKey, const QString &AValue);
  void Clear();
  void ClearFields();
  // Removes every field, or with APreserveReplayGain only the fields the program knows that are not ReplayGain
  // values (unknown fields, ReplayGain values and pictures stay).
  void ClearVorbisTag(bool APreserveReplayGain);
  // Copies the comments of ASource (every one with AAll, else those IsCopyNeeded keeps): a key the program
  // knows takes one field (SetContentByKey), other keys are appended one comment after another.
  void CopyFieldsFrom(const TQWJAudioFileVorbisCommentTag &ASource, bool AAll);
  // The writers' last step: ASource (the file loaded) stops answering from its own comments unless they are all
  // kept (the job's CopyOriginalTags), takes the job's master when there is one, and its values fill the comments
  // by the native key table.
  void FillFromMaster(TQWJAudioFile &ASource, const TCacheWriteJob &AJob);
  // Appends a FLAC picture made from an ID3v2 picture frame.
  void AddPicture(const TQWJID3v2AttachedPictureField &APicture);
  // Appends a comment without looking for one of the same key.
  void AppendContent(const QByteArray &AKey, const QString &AValue);
  bool ContainsOggSegments() const;
  bool HasPictures() const { return Iterator()->APICCount() > 0; }
  bool IsErrorFile() const { return FIsErrorFile; }
  const QByteArray &VendorName() const { return FVendorName; }
  void SetVendorName(const QByteArray &AValue) { FVendorName = AValue; }
  bool IsFLAC() const { return FIsFLAC; }
  void SetIsFLAC(bool AValue);
  qint64 EndPosition() const { return FEndPosition; }
  TVorbisCommentTagIterator *Iterator() const { return static_cast<TVorbisCommentTagIterator *>(TagIterator()); }

  static QByteArray RemapFieldKey(const QByteArray &AKey);

private:
  void AddField(std::unique_ptr<TQWJVorbisCommentField> AField, bool AMergeRepeated);
  void SyncOwnRatingFromRating();
  void SyncRatingFromOwnRating();

  QByteArray FVendorName;
  qint32 FCommentCount = 0;
  bool FIsFLAC = false;
  qint64 FEndPosition = 0;
  bool FIsErrorFile = false;
};

} // namespace tavrin
