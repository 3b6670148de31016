#pragma once

// Builds the now-playing page off the main thread: on a connection of its own it removes the pages (and their
// pictures) of earlier builds, gathers the data around the playing track, writes the track's summary with it into
// the page's data file and renders that with the now-playing template. A track that is not in the library, or
// nothing playing, renders the data file the caller prepared. The result goes back to the creator's thread by a
// queued call (ThreadDone); the creator's thread waits on nothing, and the worker deletes itself after it.
//
//   auto *worker = new TNowPlayingInfoWorkerThread(request, receiver, [](const TNowPlayingPageResult &r) { ... });
//   worker->start();   // deletes itself once the result was handed over

#include "database/ExternalDataExtractor.h"
#include "foundation/WorkerThread.h"
#include "services/musicinfo/nowplaying/ExternalData.h"

#include <functional>
#include <memory>

namespace tavrin {

class TAdoConnection;

struct TNowPlayingPageRequest
{
  TExternalDataRequest Track;  // artist, genre, file, id (-1: not in the library), subtrack, counts, clock
  bool IsEmpty = false;        // nothing plays
  int SubtrackIndex = -1;      // the 0-based subtrack of the track, -1 for the whole file
  QString HTMLName;            // the wanted page name; its folder holds the pages
  QString XSLFile, XMLFile;    // the template and the page's data file
  QString CharSet = QStringLiteral("UTF-8");
  quint32 Seed = 0;            // of the suggestions' choice
  // The worker's own connection (the program's own by default); made in the worker.
  std::function<std::unique_ptr<TAdoConnection>()> Connect;
};

struct TNowPlayingPageResult
{
  QString Filename;
  QString HTMLName;  // the page written; empty when none was
  quint32 PlayCount = 0;
  TExternalDataHolder Holder;  // the tracks the page lists, to queue from it
  QString NowPlayingThumb;
  QString ErrorMessage;  // why a step failed
};

class TNowPlayingInfoWorkerThread : public TWorkerThread
{
public:
  using TDone = std::function<void(const TNowPlayingPageResult &)>;
  // ADone runs in AReceiver's thread once the build ended, unless AReceiver is gone by then.
  TNowPlayingInfoWorkerThread(TNowPlayingPageRequest ARequest, QObject *AReceiver, TDone ADone);

  // Every file of AFolder whose name begins with "ear_" (earlier pages and their pictures).
  static void DeleteOldPageFiles(const QString &AFolder);
  // The build itself, in the calling thread (the worker's run).
  static TNowPlayingPageResult Build(const TNowPlayingPageRequest &ARequest, const std::atomic_bool *ACancelled = nullptr);
  // The build stops at its next check; its result is then dropped.
  void Cancel() { FCancelled = true; }

protected:
  void run() override;

private:
  TNowPlayingPageRequest FRequest;
  TDone FDone;
  TNowPlayingPageResult FResult;
  std::atomic_bool FCancelled = false;
};

} // namespace tavrin
