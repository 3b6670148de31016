#pragma once

// Checks one MPEG audio file: where the audio really starts, garbage before the first frame, sync errors
// between frames, the bitrate distribution, a VBR file without (or with a wrong) VBR header, a Xing tag at the
// wrong place. Writes the findings as the analysis report (XML, root "Analysis", C locale) and answers a
// translated verdict.

#include "tagtools/mpeg/MPEGAnalyserHelperClass.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {


// One bar of the bitrate histogram.
class TNumberItem
{
public:
  int Number = 0; // kbit/s
  int Count = 0;  // frames
  // Count / AMax × 100 with two decimals in the C locale (the report is a data file), "0" when AMax is 0.
  QString PercentOf(int AMax) const;
  double PercentOfAsDouble(int AMax) const;
};

// The histogram of one file, sorted by bitrate, as the analyser keeps it for its chart.
class TBitrateItem
{
public:
  std::vector<TNumberItem> &NumberList() { return FNumberList; }
  const std::vector<TNumberItem> &NumberList() const { return FNumberList; }

private:
  std::vector<TNumberItem> FNumberList;
};

class TMPEGCheckerObject
{
public:
  TMPEGCheckerObject();
  ~TMPEGCheckerObject();
  TMPEGCheckerObject(const TMPEGCheckerObject &) = delete;
  TMPEGCheckerObject &operator=(const TMPEGCheckerObject &) = delete;

  // Checks the file; ABitrateItem (may be null) receives the histogram and switches the overview, the
  // distribution and the summary of the report on. Returns the translated verdict with a report, an empty text
  // without. Raises EFileOpenError when the file cannot be read.
  QString CheckMPEG(const QString &AFilename, TBitrateItem *ABitrateItem, bool ABadPics);
  // The report lines as one text (CR LF) closed by "</Analysis>".
  QString ExtractReport() const;
  void GetLogData(QStringList &ALines) const;

  // Drops the bytes between the ID3v2 tag (or the file's start) and the first frame, through one safe rewrite
  // of the file: a kill or a full disc leaves the old file. False when a tag job holds the file (the user has
  // been told); raises on failure. Either way nothing is written then.
  bool RemoveLeadingCrapData(const QString &AFilename, bool ACheckJobs = true);
  // Cuts out an APEv2 tag whose footer promises a header that is not there (the tag deletion refuses such a
  // tag, and so does the tag reader): its items and footer go, the 32 bytes before them stay, since they may be
  // audio. True when one was cut.
  bool RemoveBrokenAPEv2Tag(const QString &AFilename);

  // The last valid frame ends at the audio's end: neither cut nor followed by a stretch that holds no frame.
  bool IsComplete() const;
  bool IsMPEG1() const { return FDetectedVersion == QLatin1String("MPEG 1"); }
  int SyncsRead() const { return FSyncsRead; }
  qint64 AudioSize() const { return FMPEGSize; }
  quint8 MPEGLayer() const { return FMPEGInfoClass.MPEGLayerAsInt(); }
  quint8 MPEGVersion() const { return FMPEGInfoClass.MPEGVersionAsInt(); }
  const TMPEGInfoClass &MPEGInfo() const { return FMPEGInfoClass; }
  // The first frame as the scan read it, with its Xing, VBRI and LAME tags.
  const TMPEGFrame &FirstFrame() const { return FFirstFrame; }

  bool BadAPE() const { return FBadAPE; }
  bool BadLeadingData() const { return FBadLeadingData; }
  bool BrokenXINGHeader() const { return FBrokenXINGHeader; }
  int CalculatedBitrate() const { return FCalculatedBitrate; }
  bool HasLeadingWAVEHeader() const { return FHasLeadingWAVEHeader; }
  bool IncorrectVBR() const { return FIncorrectVBR; }
  bool IsVBR() const { return FIsVBR; }
  bool IsVBRButNotDetected() const { return FIsVBRButNotDetected; }
  qint64 LeadingBytes() const { return FMPEGStart; }
  qint64 MPEGStart() const { return FMPEGStart; }
  qint64 MPEGEnd() const { return FMPEGEnd; }
  // The garbage bytes in front of the first frame (0 without the finding).
  qint64 BadLeadingBytes() const { return FBadLeadingBytes; }
  bool NullFile() const { return FNullFile; }
  quint32 SyncErrors() const { return FMPEGSyncErrors; }
  qint64 XINGEnd() const { return FXingEnd; }
  quint32 XingExpectedOffset() const { return FXingExpectedOffset; }
  int ErrorScore() const { return FMPEGErrorScore; }
  // Where the first frame starts (Decode2's answer).
  qint64 FirstSync() const { return FFirstSync; }

  // The offset of every valid frame the scan met, kept only when asked (the VBR repair builds its table of
  // contents from them).
  void SetKeepFramePositions(bool AValue) { FKeepFramePositions = AValue; }
  const std::vector<qint64> &FramePositions() const { return FFramePositions; }

private:
  void StartReport();
  void WriteOverview(const QString &AFilename);
  void ScanFrames(TMPEGStream &AStream);
  void BuildDistribution(TBitrateItem *ABitrateItem);
  void CheckVBRHeader();
  void ReadTagBounds(const QString &AFilename);

  // What the check needs of the file's tags: which are there and how long they are, not what they hold.
  struct TCheckerTagBounds
  {
    bool ID3v1 = false;
    bool ID3v2 = false;
    bool Lyrics3v2 = false;
    bool APEv2 = false;
    qint64 ID3v2Size = 0;
    qint64 Lyrics3Size = 0;
    qint64 APEv2Size = 0;
    qint64 AudioStart = 0;
    qint64 AudioEnd = 0;
  };

  std::vector<TNumberItem> FNumberList;
  std::vector<qint32> FBitrateList; // bit/s of every frame counted
  qint64 FLastSyncPos = -1;
  qint64 FLastFrameLength = 0;
  QStringList FReportLog;
  bool FIncorrectVBR = false;
  bool FIsVBRButNotDetected = false;
  TCheckerTagBounds FTags;
  TMPEGInfoClass FMPEGInfoClass;
  bool FNullFile = false;
  QString FDetectedVersion;
  qint64 FFileSize = 0;
  qint64 FMPEGStart = 0;
  qint64 FMPEGEnd = 0;
  qint64 FMPEGSize = 0;
  bool FHasLeadingWAVEHeader = false;
  int FMPEGErrorScore = 0;
  quint32 FMPEGSyncErrors = 0;
  bool FBrokenXINGHeader = false;
  int FSyncsRead = 0;
  int FCalculatedBitrate = 0;
  bool FBadLeadingData = false;
  qint64 FBadLeadingBytes = 0;
  bool FReportingOn = false;
  bool FBadAPE = false;
  qint64 FXingEnd = 0;
  quint32 FXingExpectedOffset = 0;
  bool FIsVBR = false;
  qint64 FFirstSync = 0;
  double FFileDuration = 0;
  TMPEGFrame FFirstFrame;
  bool FKeepFramePositions = false;
  std::vector<qint64> FFramePositions;
};

// The verdict texts (group "MPEGA", 2 to 5) for an error score: 0 good, 1 medium, 2 to 7 poor, above bad.
QString MPEGVerdictText(int AScore);

} // namespace tavrin
