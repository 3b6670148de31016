#pragma once

// Cuts a long MPEG file that carries subtracks into one MP3 file per subtrack: the cuts fall on the frame
// boundaries nearest to the subtracks' ends, every piece of a VBR source gets a VBR header of its own, and each
// piece is tagged from its subtrack and from the source. Runs in the caller's thread; progress goes to OnChange.

#include "tagtools/mpeg/MPEGAnalyserHelperClass.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavrin {

class TQWJAudioFile;

struct TSplitterEventRecord
{
  int CurrentValue = 0;
  int MaxValue = 0;
  QString Operation;
};

using TSplitterEvent = std::function<void(const TSplitterEventRecord &)>;

class TMPEGSplitter
{
public:
  // ADestFolder is where the pieces go (with or without a trailing "/").
  static std::unique_ptr<TMPEGSplitter> CreateWithParams(const QString &ADestFolder);
  explicit TMPEGSplitter(const QString &ADestFolder);
  ~TMPEGSplitter();
  TMPEGSplitter(const TMPEGSplitter &) = delete;
  TMPEGSplitter &operator=(const TMPEGSplitter &) = delete;

  // Splits AFilename; afterwards Error, ErrorMessage, IsVBR, ExtractedList and Log tell how it went. A file
  // held by a running or pending tag job is refused with Error set and no message (the user has been told).
  void DoSplitFile(const QString &AFilename);

  bool Error() const { return FError; }
  const QString &ErrorMessage() const { return FErrorMessage; }
  int ExtractedCount() const { return int(FExtractedList.size()); }
  const QStringList &ExtractedList() const { return FExtractedList; }
  bool IsVBR() const { return FIsVBR; }
  const QStringList &Log() const { return FLog; }
  void SetOnChange(TSplitterEvent AEvent) { FOnChange = std::move(AEvent); }
  // A window that asked about the tag jobs itself, and then splits on a worker, turns the check off.
  void SetCheckJobs(bool AValue) { FCheckJobs = AValue; }

  // Ends the split with an error raised from below (a file that could not be read or written).
  void SetFailure(const QString &AMessage) { Fail(AMessage); }
  // The byte positions of the last pass's cuts.
  const QList<qint64> &Offsets() const { return FOffsetList; }

private:
  void Fail(const QString &AMessage);
  void Progress(int ACurrent, int AMax, const QString &AOperation);
  void AnalyzeAndExtract();
  void LocateCuts(TMPEGStream &AStream, quint32 ADuration, qint64 AHeaderFrame);
  void ExtractPieces(TMPEGStream &AStream);
  void SplitMissing();
  void ApplyTags();
  int SubtrackCount() const { return int(FSourceLengthList.size()); }

  QList<int> FSourceOffsetList;
  QList<int> FSourceLengthList;
  QList<int> FMissingLengthList;
  QList<qint64> FOffsetList;
  std::unique_ptr<TQWJAudioFile> FAF;
  QString FSubtrackXML;
  QStringList FLog;
  QStringList FExtractedList;
  TMPEGInfoClass FMPEGInfoClass;
  quint32 FNumberOfSubtracks = 0;
  int FTrackAdder = 0;
  bool FRunningMissingSplit = false;
  int FExcludedTracks = 0;
  QString FSourceFile;
  QString FDestFolder;
  QString FLeftOverFile; // the rest after the last cut the walk reached, cut again by a second pass
  bool FIsVBR = false;
  quint32 FMPEGSyncErrors = 0;
  qint64 FLastSyncPos = 0;
  quint32 FNumberOfSyncs = 0;
  qint64 FFileSize = 0;
  qint64 FMPEGStart = 0;
  qint64 FMPEGEnd = 0;
  qint64 FMPEGSize = 0;
  QString FErrorMessage;
  bool FError = false;
  TSplitterEvent FOnChange;
  bool FCheckJobs = true;
};

} // namespace tavrin
