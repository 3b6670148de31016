#pragma once

#include "tags/id3v2/ID3v2FrameHeader.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/QWJAbstractTagClass.h"

#include <functional>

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
  // Writing. First the frames other programs expect are derived (MusicMatch preference, iTunes frames, sort
  // orders that repeat their base frame, the mood; the 2.3 forms unless tmCompatible or tmSaveID3v24), so the
  // object then holds the form that was written. The tag is version 2.4 with tmSaveID3v24, else 2.3, without
  // unsynchronisation or extended header, and its body is padded up to PaddingSize, so that a tag changing
  // within that size keeps its size on disc and can be written over the old one in place:
  //   const QByteArray bytes = tag.SaveToByteArray(); // header, frames, padding: bytes.size() is the size on disc
  //   if (bytes.isEmpty() || tag.EmptyTagWritten()) ...  // no tag to write: remove the old one
  // Empty when the list holds no frame; a bare 10-byte header (size 0) when every frame was empty. Both set
  // EmptyTagWritten. A body of 2^28 bytes or more, which no header can describe, raises EQWJAudioFile before
  // anything is written. With AFitTagSize > 10 and frames that fit into it, the padding is grown or shrunk so
  // that the tag takes exactly AFitTagSize bytes (header included), to be written over an old tag of that size:
  //   const QByteArray bytes = tag.SaveToByteArray(oldTagSizeOnDisc); // in place when bytes.size() == old size
  QByteArray SaveToByteArray(qint64 AFitTagSize = 0);
  // Writes SaveToByteArray() at the stream's position and leaves the stream at its end; a failed write raises.
  void SaveToStream(QIODevice &AStream) override;

  // Edit operations of the facade. Apart from DeleteTavrinRatingTXXX and DeleteTXXXFrame, the caller rebuilds
  // the kind lists (ID3v2Iterator()->UpdateFieldLinks()) after them.
  // Appends a frame to the list; the tag owns it.
  void AddTagItem(std::unique_ptr<TQWJAbstractTagField> AItem);
  // Without a "PCNT" frame one is added holding AValue, or 1 for -1; else -1 adds one and any other value replaces.
  void SetPCNT(qint64 AValue);
  // Every comment frame; with ANativeOnly only those the comment frame reports as the user's own.
  void ClearComments(bool ANativeOnly);
  void DeleteTavrinComment();
  void DeleteTavrinRatingTXXX();
  // The first user-text frame with exactly this description.
  void DeleteTXXXFrame(const QString &ADescription);
  void ClearPCNT();
  void ClearPRIV();
  void ClearTXXX();
  void ClearPictures();
  // Empties the comment "MusicMatch_Preference".
  void DeleteMMJBRating();
  void ConvertRatingToMMJB() {}
  // "#Tavrin2 AlbumArtist" into "TPE2", "#Tavrin Album Artist Sort Order" into "TSO2"; pictures without a
  // description get "artist - title" or "No description".
  void ConvertITunesTags();
  QString GetContentByKey(const QByteArray &AKey) const override;
  qint32 GetContentByKeyAsInteger(const QByteArray &) const override { return -1; }
  bool GetIsEmpty() const override { return false; }

  TQWJAudioFileTrackRecord GetTrack() const;
  TQWJAudioFileTrackRecord GetCD() const;
  quint32 PCNTValue() const;
  QString iTunesTSO2() const;
  // Empties the frame list and the kind lists; the tag no longer exists.
  void Clear();

  // The first frame whose id equals AKey exactly.
  TQWJAbstractTagField *FindTextFrame(const QByteArray &AKey) const;
  // The sort orders the tag holds now came from the file (carried over from its own tags): a save keeps them,
  // also where only differing sort orders are written and one equals its field.
  void MarkSortOrdersFromFile();

private:
  void LoadID3v22Frames(QIODevice &AStream);
  void LoadID3v2Frames(QIODevice &AStream);
  // A 2.3 tag's year ("TYER", read as "TDRC") with its day ("TDAT") and time ("TIME") as one date.
  void MergeID3v23Date();
  void Keep(std::unique_ptr<TQWJAbstractTagField> AFrame);
  TQWJID3v2TXXXWXXXField *FindOwnTXXX(const QString &ADescription) const;
  void DeleteFrame(const TQWJAbstractTagField *AFrame);
  void ConvertFeaturedArtistTXXX();
  void ConvertTavrinRatingToPOPM();
  void ConvertMMJBRatingToPOPM();
  void NormalizePOPMRating();
  void SplitTrackDisc();

  // Steps of writing.
  void PrepareFramesForSaving();
  void WriteMMJBRating();
  void RemoveSameSortOrders();
  void WriteITunesFrames();
  void KeepMood();
  void ConvertFramesToID3v23();
  // Version 2.3 holds a date's day and time apart from its year: "TDAT" and "TIME" made from "TDRC".
  void SplitRecordingDate();
  void SortPictures();
  // The text frame with this id, created at the end of the list when missing.
  TQWJID3v2TextField &TextFrame(const QByteArray &AKey);
  // Removes every frame for which APredicate holds.
  void DeleteFramesIf(const std::function<bool(const TQWJAbstractTagField &)> &APredicate);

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
