#pragma once

// One single-field change (a rating, a genre, a picture, a track number ...) laid into a file's ID3v2 model
// and rendered as the edit its rows and its file are written from: the part the tag update managers share.

#include "core/global/Z9DataTypes.h"
#include "services/tagwrite/TagWriteService.h"

#include <QString>
#include <QVariant>

namespace tavrin {

class TQWJAudioFile;
struct TQWJAudioFileDateRecord;

// The settings a change reads, taken once in the thread that starts the job (the main thread): a worker never
// reads the settings store or the session while the user may change them.
struct TTagUpdateOptions
{
  bool AutoSetSort = true;       // DTE_AutoSetSort: sort orders made from artist, album and title
  bool SaveTDTG = false;         // the tagging time
  bool SaveInCompatibleMode = false;
  quint32 PaddingSize = 0;
  bool IgnoreReadOnly = false;
  bool UseAPE2AndID3v1 = false;
  bool WMAAvailable = true;
  QString EmptyAlbum;            // the placeholder shown for a missing album; written as no album

  static TTagUpdateOptions FromSession();
};

struct TTagFieldChange
{
  TTagChangeType Type = tctUndefined;
  QVariant Value;
  // Automatic numbering (tctChangeTrack); -1 is absent.
  qint32 CurrentTrack = -1;
  qint32 TotalTrack = -1;
  // The list-based manager: the artist change also clears the multiple artists.
  bool Ex = false;
};

// What one file's result of a change is.
enum class TTagFileOutcome { Written, PassedOver, Failed };

struct TTagFileResult
{
  QString Filename;
  TTagFileOutcome Outcome = TTagFileOutcome::PassedOver;
  // Why the file failed (the tag write, or the row update after a written tag).
  QString Reason;
};

struct TTagUpdateResult
{
  QList<TTagFileResult> Files;
  // The change was refused as a whole (a running or pending job holds a file), with the message shown.
  bool WasRefused = false;
  QString Refusal;

  bool Refused() const { return WasRefused; }
  int Count(TTagFileOutcome AOutcome) const;
  bool AnyWritten() const { return Count(TTagFileOutcome::Written) > 0; }
  QList<TTagFileResult> Failures() const;
};

namespace TagFieldChange {

// Whether a manager takes a file of this kind for the change (the others are passed over without a message).
bool Accepts(TTagChangeType AType, const QString &AFilename, bool AEx);
// Automatic numbering: FLAC, MP4 family, WMA, MPEG, Ogg, Musepack, WAVE.
bool AcceptsNumbering(const QString &AFilename);
// The change types after which the WAV writer empties the number fields the master leaves empty.
bool ForcesWAVIntegerClear(TTagChangeType AType);
// The ID3v2 model of the loaded file (all its tags, FLAC and WMA pictures), the change laid in, the save
// options set. False when the change leaves the file as it is (a front cover it already has, a comment change
// that is not a deletion, a type without effect).
bool SetFieldInTag(TQWJAudioFile &AAF, const TTagFieldChange &AChange, const TTagUpdateOptions &AOptions);
// The tagging time of a save now.
TQWJAudioFileDateRecord TaggingTimeNow();
// The edit of AAF (loaded from AFilename, the change laid in) for the tag-write service: the master rendered
// once, and the ID3v1 and Lyrics3 tags filled from it only where the file has such a tag (the year left empty
// when a release year of 0 is written).
TTagWriteItem EditOf(TQWJAudioFile &AAF, const TTagFieldChange &AChange, const QString &AFilename, qint32 ADatabaseID);

} // namespace TagFieldChange

} // namespace tavrin
