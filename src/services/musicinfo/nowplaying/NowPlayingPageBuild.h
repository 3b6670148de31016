#pragma once

// The metadata manager's now-playing page build over TNowPlayingPage: the program's temporary folder, the chosen
// now-playing template ("Now Playing Template", default "Default"), the manager's playing file as the one a build
// must still describe, and plMetaDataReady cast when a new page is there.
//
//   TNowPlayingMetaDataManager::GetInstance().SetPageBuild(MakeNowPlayingPageBuild());

#include "services/player/NowPlayingMetaDataManager.h"

namespace tavrin {

class TNowPlayingPage;

class TNowPlayingPageBuild : public INowPlayingPageBuild
{
public:
  // The page's folders; empty: the program's.
  explicit TNowPlayingPageBuild(const QString &ATempFolder = QString(), const QString &ATemplateFolder = QString());
  ~TNowPlayingPageBuild() override;

  void Update(const TNowPlayingMetaData &AData, bool APlaying, int ASubtrack) override;
  void OnTimer() override;
  void RenderEmptyEARDocument() override;
  bool ThreadRunning() const override;
  bool NothingPlaying() const override;
  QString EARHTMLName() const override;
  quint32 PlayCount() const override;
  const TExternalDataHolder &ExternalDataHolder() const override;
  TNowPlayingPage &Page() const { return *FPage; }

private:
  std::unique_ptr<TNowPlayingPage> FPage;
};

std::unique_ptr<INowPlayingPageBuild> MakeNowPlayingPageBuild();

} // namespace tavrin
