#pragma once

#include "tags/id3v2/ID3v2FrameHeader.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/QWJAbstractTagClass.h"

namespace tavrin {

// The in-memory ID3v2 tag, master form of every tag edit: an owning, ordered list of frames with per-kind
// views. Reads versions 2.2, 2.3 and 2.4 and repairs the damage some other programs leave.
class TQWJAudioFileID3v2TagClass : public TQWJAbstractTagClass
{
public:
  TQWJAudioFileID3v2TagClass();

  bool FeaturedArtistConverted() const { return FFeaturedArtistConverted; }
  TID3v2TagModes ID3v2TagModes() const { return FModes; }
  void SetID3v2TagModes(TID3v2TagModes AModes) { FModes = AModes; }
  bool FastDecoding() const { return FFastDecoding; }
  void SetFastDecoding(bool AValue) { FFastDecoding = AValue; }
  quint32 PaddingSize() const { return FPaddingSize; }
  void SetPaddingSize(quint32 AValue) { FPaddingSize = AValue; }
  bool EmptyTagWritten() const { return FEmptyTagWritten; }
  int MajorVersion() const { return FMajorVersion; }
  int MinorVersion() const { return FMinorVersion; }
  const TInternalID3v2TagHeader &Header() const { return FHeader; }
  TID3v2TagIterator *ID3v2Iterator() const { return static_cast<TID3v2TagIterator *>(FTagIterator.get()); }

  // A valid tag header at the stream's position; ASize is then the tag's size on disc, else 0.
  static bool ID3v2TagExists(QIODevice &AStream, qint64 &ASize);

  QString GetVersion() const override;
  qint64 GetSize() const override { return FExists ? FHeader.TagSize() + 10 : 0; }
  // Raises EQWJAudioFile when the frames cannot be decoded; the frames read so far stay.
  void LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset, TSeekOrigin AOrigin) override;
  // Header, every existing frame, then padding up to PaddingSize.
  void SaveToStream(QIODevice &AStream) override;
  QString GetContentByKey(const QByteArray &AKey) const override;
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  bool GetIsEmpty() const override { return false; }

  TQWJAudioFileTrackRecord GetTrack() const;
  TQWJAudioFileTrackRecord GetCD() const;
  quint32 PCNTValue() const;
  QString iTunesTSO2() const;
  // Empties the frame list and the kind lists.
  void Clear();

  // The first frame whose id equals AKey exactly.
  TQWJAbstractTagField *FindTextFrame(const QByteArray &AKey) const;

private:
  void LoadID3v22Frames(QIODevice &AStream);
  void LoadID3v2Frames(QIODevice &AStream);
  void Keep(std::unique_ptr<TQWJAbstractTagField> AFrame);
  TQWJID3v2TXXXWXXXField *FindOwnTXXX(const QString &ADescription) const;
  void DeleteFrame(const TQWJAbstractTagField *AFrame);
  void ConvertFeaturedArtistTXXX();
  void ConvertTavrinRatingToPOPM();
  void ConvertMMJBRatingToPOPM();
  void NormalizePOPMRating();
  void SplitTrackDisc();

  bool FFeaturedArtistConverted = false;
  int FMajorVersion = 0;
  int FMinorVersion = 0;
  TInternalID3v2TagHeader FHeader;
  TID3v2TagModes FModes;
  bool FFastDecoding = false;
  quint32 FPaddingSize = 0;
  bool FEmptyTagWritten = false;
};

} // namespace tavrin
