#pragma once

// The now-playing page as the metadata manager keeps it: the page shown (EARHTMLName), its data file and template,
// whether a build runs, and the play count and tracks of the last build. A track change builds the page at once,
// or, while a build runs, once that build is over (OnTimer). A build that ends after another track started changes
// nothing; a failed one keeps the page. Main thread.
//
//   TNowPlayingPage page(TempFolder(), templateFolder);
//   page.SetActiveFile([&] { return player->GetActiveFile(); });
//   page.SetReady([] { ApplicationEventManager().CastNotification(plMetaDataReady, -1); });
//   page.UpdateNowPlayingData(request);

#include "services/musicinfo/nowplaying/NowPlayingInfoWorkerThread.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace tavrin {

class TNowPlayingPage : public QObject
{
public:
  // ATempFolder holds the data file "ear.xml" and the pages; ATemplateFolder the now-playing template's
  // ear.xsl, nofile.xsl and notindatabase.xsl.
  TNowPlayingPage(const QString &ATempFolder, const QString &ATemplateFolder, QObject *AParent = nullptr);
  // A build still running is stopped and waited for: it reads the program's settings and texts.
  ~TNowPlayingPage() override;

  void SetActiveFile(std::function<QString()> AActiveFile) { FActiveFile = std::move(AActiveFile); }
  void SetReady(std::function<void()> AReady) { FReady = std::move(AReady); }
  // The builds' connection (the program's own by default).
  void SetConnect(std::function<std::unique_ptr<TAdoConnection>()> AConnect) { FConnect = std::move(AConnect); }

  QString EARXMLFile() const { return FEARXMLFile; }
  QString EARXSLFile() const { return FEARXSLFile; }
  QString EARHTMLName() const { return FEARHTMLName; }
  bool ThreadRunning() const { return FThreadRunning; }
  // The page shown says that nothing plays (the empty page, or the page of nothing playing).
  bool NothingPlaying() const { return FNothingPlaying; }
  bool Queued() const { return FQueued.has_value(); }
  quint32 PlayCount() const { return FPlayCount; }
  const TExternalDataHolder &ExternalDataHolder() const { return FHolder; }
  QString NowPlayingThumb() const { return FNowPlayingThumb; }

  // At a track change: builds the page for it now, or after the running build.
  void UpdateNowPlayingData(const TNowPlayingPageRequest &ARequest);
  // The player's tick: starts the build that waits, once none runs.
  void OnTimer();
  // The empty page, written and rendered at once (start-up, a database change, a new player).
  void RenderEmptyEARDocument();
  // A new name for the next page below the temporary folder.
  QString NewPageName() const;

private:
  void StartBuild(TNowPlayingPageRequest ARequest);
  void ThreadDone(const TNowPlayingPageResult &AResult);
  void WriteEmptyEARDocument();

  QString FTempFolder, FTemplateFolder;
  QString FEARXMLFile, FEARXSLFile, FEARHTMLName;
  bool FThreadRunning = false;
  QPointer<TNowPlayingInfoWorkerThread> FWorker;
  bool FNothingPlaying = true, FBuildingNothing = false;
  std::optional<TNowPlayingPageRequest> FQueued;
  quint32 FPlayCount = 0;
  TExternalDataHolder FHolder;
  QString FNowPlayingThumb;
  quint32 FSeed = 0;
  std::function<QString()> FActiveFile;
  std::function<void()> FReady;
  std::function<std::unique_ptr<TAdoConnection>()> FConnect;
};

} // namespace tavrin
