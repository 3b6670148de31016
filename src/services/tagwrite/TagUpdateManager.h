#pragma once

// Single-field edits carried into files: TTagUpdateManager writes a list of files at once (and, when asked,
// their rows); TTagUpdateManagerEx makes the edits and writes the rows of a tool file list, whose files the
// caller then writes from the same edits through the tag-write service (WriteFiles). No cache file is written. Both run in the calling thread, on the connection given (a worker passes
// its own), and answer a result per file: written, passed over, or failed with the reason.

#include "services/tagwrite/TagFieldChange.h"
#include "services/tagwrite/TagWriteService.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;
class TToolFileList;

// Where a manager reports: the step before each file (1-based position, count, file). Called on the manager's
// thread; a worker's owner turns it into queued signals.
using TTagUpdateProgress = std::function<void(int APosition, int ACount, const QString &AFilename)>;
// A line under the count about the step a run of several steps is at ("Executing action 2/3"); empty clears it.
using TTagUpdateStepText = std::function<void(const QString &AText)>;

// The collaborators of one run: the module and connection for the rows (none: files only), the progress.
struct TTagUpdateContext
{
  TManagementDataModule *Module = nullptr;
  TAdoConnection *Connection = nullptr;
  TTagUpdateProgress Progress;
  TTagUpdateOptions Options;
  TTagUpdateStepText StepText;
};

class TTagUpdateManager
{
public:
  explicit TTagUpdateManager(TTagUpdateContext AContext);

  static TTagUpdateResult UpdateFiles(const QStringList &AFileList, const QVariant &AValue, TTagChangeType AType,
                                      bool AUpdateDatabase, bool AProgress, bool AForceUpdate,
                                      const TTagUpdateContext &AContext);
  // Whether the file's tag was written; every refusal holds (no force).
  static bool UpdateSingleFile(const QString &AFile, const QVariant &AValue, TTagChangeType AType,
                               bool AUpdateDatabase, bool ANoProgress, const TTagUpdateContext &AContext);
  // Rows updated; the year types get 0, the others the empty text.
  static TTagUpdateResult DeleteTagInFiles(const QStringList &AFileList, TTagChangeType AType,
                                           const TTagUpdateContext &AContext);
  // Each file its own quality, the value at its position.
  static TTagUpdateResult UpdateQualityOnServeralFiles(const QStringList &AFileList, const QList<int> &AValues,
                                                       const TTagUpdateContext &AContext);
  // Numbers the files in list order from AInitialTrack, with the count as total when AUseMinMax.
  static TTagUpdateResult ApplyAutoTrackNumber(const QStringList &AFileList, int AInitialTrack, bool AUseMinMax,
                                               const TTagUpdateContext &AContext);

  bool UpdateDatabase() const { return FUpdateDatabase; }
  void SetUpdateDatabase(bool AValue) { FUpdateDatabase = AValue; }
  bool NoProgress() const { return FNoProgress; }
  void SetNoProgress(bool AValue) { FNoProgress = AValue; }
  bool ForceUpdate() const { return FForceUpdate; }
  void SetForceUpdate(bool AValue) { FForceUpdate = AValue; }

  TTagUpdateResult ProcessFileList();

private:
  // Refuses the whole list, with the message shown, when a running or pending job holds one of its files.
  bool Refuse(TTagUpdateResult &AResult) const;
  // Each file of the list in turn (after the refusal when ARefuse), then the artist and genre tables.
  TTagUpdateResult RunList(bool ARefuse, const std::function<TTagFileResult(int, const QString &)> &AOne);
  TTagFileResult ProcessFile(const QString &AFile, const TTagFieldChange &AChange, bool AAccepted);
  // The written file's row read again from the file (when asked).
  TTagFileResult UpdateRow(const QString &AFile);
  // Writes the loaded file's edit into it; the reason when that failed.
  QString WriteEditToFile(TQWJAudioFile &AAF, const TTagFieldChange &AChange);
  void Step(int APosition, const QString &AFile);
  void RefreshTables(TTagUpdateResult &AResult);

  TTagUpdateContext FContext;
  qint32 FInitialTrack = 0;
  bool FUseMinMax = false;
  qint32 FCurrentTrack = -1;
  qint32 FTotalTrack = -1;
  QStringList FFileList;
  QVariant FValue;
  TTagChangeType FType = tctUndefined;
  bool FUpdateDatabase = false;
  bool FNoProgress = false;
  bool FForceUpdate = false;
};

class TTagUpdateManagerEx
{
public:
  TTagUpdateManagerEx(TToolFileList &AFileList, TTagUpdateContext AContext, std::vector<TTagWriteItem> &AEdits);

  // Makes the edit of every accepted item (marked modified, its copy and WAV flags set) and writes its rows
  // from it; the edits of the items with a file go to AEdits, for WriteFiles afterwards.
  static TTagUpdateResult UpdateFiles(TToolFileList &AFileList, const QVariant &AValue, TTagChangeType AType,
                                      bool AProgress, bool AUpdateAritstAndGenre, const TTagUpdateContext &AContext,
                                      std::vector<TTagWriteItem> &AEdits);
  // The files of AEdits written from them, now (a file something else holds is deferred as a pending job);
  // the files that could not be written.
  static QList<TTagSaveError> WriteFiles(const std::vector<TTagWriteItem> &AEdits, TTagWriteService &AService);

  bool NoProgress() const { return FNoProgress; }
  void SetNoProgress(bool AValue) { FNoProgress = AValue; }
  bool DoNotUpdateArtistAndGenre() const { return FDoNotUpdateArtistAndGenre; }
  void SetDoNotUpdateArtistAndGenre(bool AValue) { FDoNotUpdateArtistAndGenre = AValue; }

  TTagUpdateResult ProcessFileList();

private:
  TTagFileResult ProcessItem(int AIndex);

  TTagUpdateContext FContext;
  qint32 FIterator = 0;
  qint32 FCurrentTrack = -1;
  qint32 FTotalTrack = -1;
  TToolFileList &FFileList;
  std::vector<TTagWriteItem> &FEdits;
  QVariant FValue;
  TTagChangeType FType = tctUndefined;
  bool FNoProgress = false;
  bool FDoNotUpdateArtistAndGenre = false;

};

} // namespace tavrin
