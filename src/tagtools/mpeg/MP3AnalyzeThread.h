#pragma once

// The analyser's worker: checks MPEG files with a checker of its own (FLAC files with the in-process tester),
// runs the repairs the window hands it before checking a file again, writes each file's report page into the
// temporary folder, and reports every file by a queued signal. The window never waits for it.

#include "core/global/Z9DataTypes.h"
#include "tagtools/mpeg/MPEGCheckerObject.h"

#include <QMetaType>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace tavrin {

enum TMPEGRepair : quint8
{
  rpNone,
  rpVBRHeader,
  rpBrokenXing,
  rpLeadingBytes,
  rpAPEv2Tag,
  rpPictures
};

struct TMPEGAnalyzeJob
{
  int Row = -1;
  QString Filename;
  TMPEGRepair Repair = rpNone;
  bool Backup = false;
  bool OverrideReadOnly = false;
};

struct TMPEGAnalyzeResult
{
  int Row = -1;
  TMPEGNode Node;
  TBitrateItem Bitrates;
  bool IsFLAC = false;
  // The page of the report in the temporary folder; empty when it could not be made.
  QString ReportPage;
  // What went wrong with the repair asked for, empty when it went well or none was asked.
  QString RepairError;
};

bool IsMPEGAnalyserFLAC(const QString &AFilename);
// Checks one file as the worker does (the repairs' re-check too): the row's fields, its histogram and page.
TMPEGAnalyzeResult AnalyseMPEGFile(const QString &AFilename, const QString &APageFolder, bool ADemoteUndetectedVBR);

class TMP3AnalyzeThread : public QThread
{
  Q_OBJECT
public:
  TMP3AnalyzeThread(std::vector<TMPEGAnalyzeJob> AJobs, QString APageFolder, QObject *AParent = nullptr);
  ~TMP3AnalyzeThread() override;
  // Asks the worker to stop after the file it is on.
  void TerminateThread() { FStop = true; }
  bool Stopped() const { return FStop; }

Q_SIGNALS:
  void Progress(int AIndex, int ACount, const QString &AFilename);
  void Analysed(const std::shared_ptr<tavrin::TMPEGAnalyzeResult> &AResult);

protected:
  void run() override;

private:
  std::vector<TMPEGAnalyzeJob> FJobs;
  QString FPageFolder;
  std::atomic<bool> FStop{false};
};

} // namespace tavrin

Q_DECLARE_METATYPE(std::shared_ptr<tavrin::TMPEGAnalyzeResult>)
