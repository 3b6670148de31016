#pragma once

// The face a device copy job (a folder, an iPod, a portable player) shows the shell that runs it: start, pause,
// resume and cancel, the latest progress with what the job is doing, and at the end its messages and counts.
// Progress reaches the shell as a queued call in the thread that made the job; the copy never waits for it.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace tavrin {

// A message of a job for its result list.
enum TMPTInfoType : std::uint8_t { mtpitUndefined, mtpitInformation, mtpitAdded, mtpitWarning, mtpitError };

struct TMTPInfoItem
{
  TMPTInfoType InfoType = mtpitUndefined;
  QString InformationMessage;
};

struct TSyncSummary
{
  int SynchronizedFiles = 0, UpToDateFiles = 0, FailedFiles = 0;
};

enum class TDeviceCopyKind : std::uint8_t { Folder, IPod, MTP };

// What a job reports doing; each kind uses the steps it has.
enum class TDeviceCopyOperation : std::uint8_t {
  Undefined,
  Transcoding,
  CopyingFiles,
  CopyingPictures,
  DeletingFiles,     // iPod
  UpdatingPlaylists, // iPod
  DeletingFolders,   // portable player
};

struct TDeviceCopyProgress
{
  TDeviceCopyOperation Operation = TDeviceCopyOperation::Undefined;
  int Iterator = 0; // the 0-based item of the step
  int Items = 0;
  int Percent = 0; // of the file being converted
  QString ActiveFile;
};

class IDeviceCopyJob
{
public:
  virtual ~IDeviceCopyJob() = default;

  virtual TDeviceCopyKind Kind() const = 0;
  // The shell's progress method and end handler, run in the job's own (the main) thread; set before Start.
  virtual void SetThreadMethod(std::function<void()> AMethod) = 0;
  virtual void SetOnDone(std::function<void()> AHandler) = 0;
  virtual void Start() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // The job ends after the current file.
  virtual void Cancel() = 0;
  virtual bool Cancelled() const = 0;
  virtual bool Running() const = 0;
  // The latest progress as the progress method sees it.
  virtual TDeviceCopyProgress Progress() const = 0;
  // Filled when the job has ended, before the end handler runs.
  virtual QList<TMTPInfoItem> InfoList() const = 0;
  virtual TSyncSummary Summary() const = 0;
};

} // namespace tavrin
