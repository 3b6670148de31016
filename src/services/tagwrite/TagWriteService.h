#pragma once

// The one way an edit reaches its file and its rows. An editor hands over the edit it parsed (the master: a
// facade whose ID3v2 tag holds the file's whole new tag set); the rows are written from that master and the file
// from the same master, now, through the format's writer after the save check. Only a file that cannot be written
// now (the player or another program holds it, or a job of the job list has it) is deferred: its master is saved
// as tag caches and queued as a pending job, which the main window's timer applies once the file is free. The
// cache files are that queue and nothing else. Everything runs in the calling thread: an editor calls it from its
// worker, which owns the connection it passes.

#include "tags/TagUpdateServices.h"

#include <QSet>
#include <QString>

#include <memory>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;
class TQWJAudioFile;

struct TTagWriteItem
{
  QString Filename;
  qint32 DatabaseID = -1;
  // The edit, parsed once: the rows and the file are both written from it.
  std::shared_ptr<TQWJAudioFile> Master;
  // The editor's facade with the edit laid into its ID3v2 master, before it is rendered (MasterOf) into Master;
  // handed to the tag editor's run, which renders it on its worker.
  std::shared_ptr<TQWJAudioFile> Edited;
  // The trailing tags of an MPEG file: filled from the master when asked, else taken from the editor's caches
  // of them (none named: the file's own stay).
  bool MasterID3v1 = false;
  bool MasterLyrics3 = false;
  // The ID3v1 tag from the master with an empty year (a release year of 0 being written).
  bool MasterID3v1EmptyYear = false;
  QString ID3v1CacheFile;
  QString Lyrics3CacheFile;
  bool CopyOriginalTags = false;
  bool ForceClearWAVIntergerTags = false;
};

enum class TTagWriteOutcome { Written, Deferred, Failed };

struct TTagWriteResult
{
  TTagWriteOutcome Outcome = TTagWriteOutcome::Failed;
  // Why the file was not written (a failure only).
  TTagSaveError Error;
};

class TTagWriteService
{
public:
  // The settings a write reads, taken once in the thread that starts the run (the main thread): the worker never
  // reads the session while the user may change it, nor the job list, which is the main thread's.
  struct TSettings
  {
    bool UseAPE2AndID3v1 = false;
    bool IgnoreReadOnly = false;
    QSet<QString> HeldByJobs;
    // The save check the write runs itself before it hands the file to the format's writer (the read-only rule,
    // the player letting go of the file); none: the writer asks the registered one.
    std::shared_ptr<ITagSaveCheck> SaveCheck;

    static TSettings FromSession();
  };

  // The master of an edit: AEdited (a facade of the file, or of its cache or row, with the edit laid into its
  // ID3v2 master) rendered once in memory into the facade the rows and the file are both written from, which
  // reads as the file's cache would (its values are the master's whatever the file's kind). An edit that leaves
  // no tag gives an empty master: the rows and the file lose their values alike.
  static std::shared_ptr<TQWJAudioFile> MasterOf(TQWJAudioFile &AEdited);

  // AModule writes the rows (none: the files alone).
  TTagWriteService(TSettings ASettings, TManagementDataModule *AModule);
  ~TTagWriteService();
  TTagWriteService(const TTagWriteService &) = delete;
  TTagWriteService &operator=(const TTagWriteService &) = delete;

  // The item's rows from its master on AConnection: every row of the file's folder and name (compared byte for
  // byte) with the file's time stamp when AOnDisc, else the row of its detail id. Raises.
  void WriteRows(const TTagWriteItem &AItem, bool AOnDisc, TAdoConnection &AConnection);
  // The file from the master, now, without a question to the user; a written file's row gets its new size and
  // time stamp. A deferred file's caches are made and its pending job queued here; a failed file is as it was.
  TTagWriteResult WriteFile(const TTagWriteItem &AItem);
  // The rows of a file that was not written, read again from the file as it still is (after WriteRows took the
  // edit into them). Answers the error text, empty when all went well.
  QString RestoreRows(const QString &AFilename, TAdoConnection &AConnection);

private:
  // Saves the master as a set of caches and queues it as a pending job; false (nothing queued) on failure.
  bool Defer(const TTagWriteItem &AItem, TTagSaveError &AError);

  TSettings FSettings;
  TManagementDataModule *FModule;
  // Made on first use, on the writing thread, with a connection of its own.
  std::unique_ptr<ITagDetailUpdater> FDetails;
  bool FDetailsMade = false;
};

} // namespace tavrin
