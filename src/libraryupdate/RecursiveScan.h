#pragma once

// Folder walks: collecting the files of a folder tree by extension masks, and the scan that turns the folders
// chosen for adding into the list of audio files not yet in the library.
//
// A walk takes regular files above 0 bytes (links followed), never FIFOs, sockets or devices; it enters each
// real folder once (by device and inode, so link loops end), never a hidden one (a name beginning with ".")
// and never one on a kernel pseudo file system (/proc, /sys and the like). File names are kept byte for byte
// as the file system gives them.

#include "core/files/FileVolumeList.h"
#include "platform/ado/AdoTypes.h"
#include "foundation/WorkerThread.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace tavrin {

// The picture files searched beside the audio files.
inline constexpr const char *kPictureMasks = "*.jpg;*.jpe;*.jpeg;*.png;*.gif;*.bmp";

// Whether a name the walk decoded still stands for the bytes on disk. A name that is not valid UTF-8 decodes
// with replacement characters, and the text then names no file (or another one).
bool IsFaithfulFileName(const QString &AFilename);
// Why a file cannot be read as an audio file, as a line for the user: a name that is not valid UTF-8, a path
// the system refuses (too long, no rights on a folder above it), a folder (readable or not), something that
// is not a regular file, an empty file, or the error of opening or reading it. Empty when it can be read.
QString UnreadableReason(const QString &AFilename);

class TRecursiveScan
{
public:
  TRecursiveScan() = default;

  // The collected paths, in walk order.
  const QStringList &FileList() const { return FFileList; }
  QStringList &FileList() { return FFileList; }
  // With it set, files that lie on a kernel pseudo file system are not taken (only a start folder can be on
  // one, since such folders are never entered). Off by default.
  bool SkipSystemFolders() const { return FSkipSystemFolders; }
  void SetSkipSystemFolders(bool AValue) { FSkipSystemFolders = AValue; }

  // A mask list is masks separated by ";" and applies only when it holds one ";" ("*.mp3;", "*.*;"). Here
  // only "*.ext" and "*.*" masks match; extensions compare ignoring case.
  // Empties the list, then collects the matching files of APath and all its subfolders, depth first, each
  // folder's entries in byte order of their names and a subfolder walked where it stands among them.
  void AddDirectories(const QString &APath, const QString &AFilter);
  // Called by AddDirectories for each file it collects, with what the walk's own look at the file saw (bytes,
  // modification time in seconds since the epoch), so that a caller need not look at every file again.
  using TFileCollected = std::function<void(const QString &APath, qint64 ASize, qint64 AModified)>;
  void SetOnFileCollected(TFileCollected AValue) { FOnFileCollected = std::move(AValue); }
  // Called by AddDirectories for each folder it cannot read and each entry it cannot look at (a path longer
  // than the system allows, no rights, a link loop; a dangling link is no file and is passed over) and each
  // empty file of the masks, with the reason. Without it they are passed over without a word.
  using TEntrySkipped = std::function<void(const QString &APath, const QString &AReason)>;
  void SetOnEntrySkipped(TEntrySkipped AValue) { FOnEntrySkipped = std::move(AValue); }
  // Asked before each folder of AddDirectories is read: true ends the walk there. Without it the walk ends
  // when the thread it runs in is asked to stop.
  void SetStopCheck(std::function<bool()> AValue) { FStopCheck = std::move(AValue); }
  // Empties the list, then collects the matching files of APath alone, mask by mask. Here a mask matches a
  // name by wildcards ("vis_*.dll") and its extension must equal the mask's ("*.htm" takes no ".html");
  // "*.*" takes every file.
  void AddSingleDirectory(const QString &APath, const QString &AFilter);
  // Empties the list, then collects APath and every folder below it (folders, not files).
  void ReadAllDirectories(const QString &APath);

  // Empties AResult and appends what AddDirectories collects in each folder of ADirList, in order.
  static void AddDirectoriesEx(const QString &AFilter, const QStringList &ADirList, QStringList &AResult);
  // Empties AResult and appends what AddSingleDirectory collects in APath.
  static void AddDirectoryEx(const QString &APath, const QString &AFilter, QStringList &AResult);

  // The total size of the listed files in kilobytes of 1,024 bytes, rounded up; files gone since count 0.
  qint64 SizeInKilobytes() const;

  // Whether the folder lies on a kernel pseudo file system (proc, sysfs, cgroup, debugfs and the like).
  static bool IsSystemFolder(const QString &AFolder);

private:
  QStringList FFileList;
  QString FFilter;
  bool FSkipSystemFolders = false;
  TFileCollected FOnFileCollected;
  TEntrySkipped FOnEntrySkipped;
  std::function<bool()> FStopCheck;
  // An empty file of the masks is not collected (nothing can be read from it), but named as passed over.
  void PassOverEmpty(const QString &APath) const;
};

// The scan that runs before an add job: walks the chosen folders for audio files of the masks, keeps those not
// yet in the library (compared byte for byte, each file once however often it is met), and collects the
// picture files of the same folders that no exclude entry names.
//
// Runs in its own thread with its own database connection; progress reaches the owner's thread as queued
// signals. The output lists belong to the owner, are written only by the scan while it runs, and must
// outlive it.
class TFileAddThread : public TWorkerThread
{
  Q_OBJECT

public:
  // ADirList: the folders, each with its volume and recursive flag (copied). AFileVolumeList: the output list
  // of new files (kept by reference). AAffectedPathsOnly: read only the library rows below the chosen folders
  // (and do nothing when the output list is filled on entry). AFoundPictures: output list of pictures, may be
  // nullptr. AExcludeList: picture exclude entries, one a line. AFilterList: the audio masks.
  TFileAddThread(const TFileVolumeList &ADirList, const TAdoConnectParams &AConnection,
                 TFileVolumeList *AFileVolumeList, bool AAffectedPathsOnly, QStringList *AFoundPictures,
                 const QString &AExcludeList, const QString &AFilterList, bool ASearchForPictures,
                 QObject *AParent = nullptr);
  // Asks a running scan to stop and waits for it.
  ~TFileAddThread() override;

  // Files found in the current folder and the position in them; whether a chosen file was in the library.
  int Counter() const { return FCounter.load(); }
  int CurrentMax() const { return FCurrentMax.load(); }
  bool DuplicatesFound() const { return FDuplicatesFound.load(); }
  // The error that ended the scan early (a database read), empty when none.
  QString ErrorText() const;

  // Whether a picture path contains one of the exclude entries (as written; empty entries never match).
  static bool IsExcluded(const QString &APath, const QStringList &AExcludeList);

Q_SIGNALS:
  // Queued to the owner's thread: the first file of a folder and then every 32nd.
  void Progress(int ACounter, int ACurrentMax, bool ADuplicatesFound);

protected:
  void run() override;

private:
  void LoadAllExistingFiles();
  void LoadAffectedExistingFiles();
  void Report();

  TFileVolumeList FDirList;
  TAdoConnectParams FConnection;
  TFileVolumeList *FFileVolumeList;
  bool FAffectedPathsOnly;
  QStringList *FFoundPictures;
  QStringList FExcludeList;
  QString FFilterList;
  bool FSearchForPictures;

  QSet<QString> FExistingFileList;
  std::atomic<int> FCurrentMax{0};
  std::atomic<int> FCounter{0};
  std::atomic<bool> FDuplicatesFound{false};
  QString FErrorText;
};

// The owner's side of a scan: starts it, mirrors its progress in the owner's thread and then calls the
// progress method, and says when it has ended. Lives in the owner's thread; the owner keeps it (deleteLater
// from the Terminated handler is fine).
class TFileAddWaitThread : public QObject
{
  Q_OBJECT

public:
  TFileAddWaitThread(const TFileVolumeList &ADirList, const TAdoConnectParams &AConnection,
                     TFileVolumeList *AFileVolumeList, bool AAffectedPathsOnly, QStringList *AFoundPictures,
                     const QString &AExcludeList, const QString &AFilterList, bool ASearchForPictures,
                     QObject *AParent = nullptr);
  ~TFileAddWaitThread() override;

  // Called in the owner's thread after each progress report, with the mirrors already set.
  void SetThreadMethod(std::function<void()> AMethod) { FThreadMethod = std::move(AMethod); }
  void Start();
  bool Running() const;

  int Iterator() const { return FIterator; }
  int IteratorMax() const { return FIteratorMax; }
  bool DuplicatesFound() const { return FDuplicatesFound; }
  QString ErrorText() const;

Q_SIGNALS:
  // The scan has ended (in the owner's thread); every progress report came before.
  void Terminated();

private:
  void SyncProgress(int ACounter, int ACurrentMax, bool ADuplicatesFound);

  std::unique_ptr<TFileAddThread> FFileAddThread;
  std::function<void()> FThreadMethod;
  int FIterator = 0;
  int FIteratorMax = 0;
  bool FDuplicatesFound = false;
};

} // namespace tavrin
