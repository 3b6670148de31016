#pragma once

// The folders dropped on the play queue, walked for audio files in a worker: the view stays usable, shows how
// many files were found and can stop the walk. Each folder's files come back in walk order, one list per folder,
// in the owner's thread when the walk has ended.

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TFunctionThread;

class TNowPlayingFolderScan : public QObject
{
public:
  TNowPlayingFolderScan(const QStringList &AFolders, const QString &AFilter, QObject *AParent = nullptr);
  // Stops a walk still running and waits for it.
  ~TNowPlayingFolderScan() override;

  // Called in the owner's thread: AProgress with the number of files found so far, ADone once at the end (also
  // after Cancel).
  void Start(std::function<void(int)> AProgress, std::function<void()> ADone);
  // Stops the walk; what it found is dropped.
  void Cancel();
  bool Cancelled() const { return FCancelled; }
  bool Running() const { return FRunning; }
  const QStringList &Folders() const { return FFolders; }
  // After the end: the files of each folder, in the order of Folders().
  const std::vector<QStringList> &Files() const { return FFiles; }

private:
  QStringList FFolders;
  QString FFilter;
  std::vector<QStringList> FFiles;
  std::unique_ptr<TFunctionThread> FThread;
  std::function<void(int)> FProgress;
  std::function<void()> FDone;
  bool FCancelled = false, FRunning = false;
};

} // namespace tavrin
