/*
 * Connects the page to the running program: it supplies the folders, the active file and the
 * notification, and translates the player's metadata into a build request. Update is the one
 * method with logic of its own, and the others pass straight through to the owned page. Folders
 * are chosen once, in the constructor, so a changed template setting takes effect only with a new
 * object.
 */
#include "services/musicinfo/nowplaying/NowPlayingPageBuild.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/UserFolders.h"
#include "services/musicinfo/nowplaying/NowPlayingPage.h"

namespace tavrin {

namespace {

// An empty setting, "a/b", "." and ".." all give "Default". The root is joined without a
// separator, so it has to bring its own.
QString ProgramTemplateFolder()
{
  QString chosen = Glo()->Reg()->PREFS_NowPlayingTemplate();
  // The setting names a folder below the template root, nothing above it.
  if (chosen.isEmpty() || chosen.contains(QLatin1Char('/')) || chosen == QLatin1String("..") || chosen == QLatin1String("."))
    chosen = QStringLiteral("Default");
  return Glo()->GetNowPlayingTemplatePath() + chosen + QLatin1Char('/');
}

} // namespace

TNowPlayingPageBuild::TNowPlayingPageBuild(const QString &ATempFolder, const QString &ATemplateFolder)
    : FPage(std::make_unique<TNowPlayingPage>(ATempFolder.isEmpty() ? TempFolder() : ATempFolder,
                                              ATemplateFolder.isEmpty() ? ProgramTemplateFolder() : ATemplateFolder))
{
  // Asked when a build ends, not when it starts, so the page can tell whether the track has
  // changed meanwhile.
  FPage->SetActiveFile([] { return TNowPlayingMetaDataManager::GetInstance().Data().ActiveFile; });
  // Sent only after the page has taken a result over; dropped and failed builds stay silent.
  FPage->SetReady([] { ApplicationEventManager().CastNotification(plMetaDataReady, -1); });
}

// Destroying FPage cancels a running build and waits for it, so this can block for a while.
TNowPlayingPageBuild::~TNowPlayingPageBuild() = default;

void TNowPlayingPageBuild::Update(const TNowPlayingMetaData &AData, bool APlaying, int ASubtrack)
{
  // The clock, the picture folder and the connection are left unset here; StartBuild fills them
  // in.
  TNowPlayingPageRequest r;
  r.Track.Artist = AData.Artist;
  r.Track.Genre = AData.Genre;
  r.Track.Filename = AData.ActiveFile;
  r.Track.ID = AData.DatabaseID;
  // An ASubtrack of -1 means the whole file: IsSubtrack is false and CurrentSubtrack is raised to
  // 0, while SubtrackIndex below keeps the -1. The first subtrack, 0, gives true, 0 and 0.
  r.Track.IsSubtrack = ASubtrack >= 0;
  r.Track.CurrentSubtrack = qMax(ASubtrack, 0);
  if (r.Track.IsSubtrack) {
    r.Track.SubtrackTitle = AData.Title;
    r.Track.SubtrackGenre = AData.Genre;
    r.Track.SubtrackRating = AData.Rating;
    // Whole seconds; the cast drops any fraction.
    r.Track.SubtrackLength = int(AData.Duration);
  }
  // A stopped player gives the empty page even though the metadata may still name a track.
  r.IsEmpty = AData.Empty || !APlaying;
  r.SubtrackIndex = ASubtrack;
  FPage->UpdateNowPlayingData(r);
}

void TNowPlayingPageBuild::OnTimer() { FPage->OnTimer(); }

void TNowPlayingPageBuild::RenderEmptyEARDocument() { FPage->RenderEmptyEARDocument(); }

bool TNowPlayingPageBuild::ThreadRunning() const { return FPage->ThreadRunning(); }

bool TNowPlayingPageBuild::NothingPlaying() const { return FPage->NothingPlaying(); }

QString TNowPlayingPageBuild::EARHTMLName() const { return FPage->EARHTMLName(); }

quint32 TNowPlayingPageBuild::PlayCount() const { return FPage->PlayCount(); }

const TExternalDataHolder &TNowPlayingPageBuild::ExternalDataHolder() const { return FPage->ExternalDataHolder(); }

std::unique_ptr<INowPlayingPageBuild> MakeNowPlayingPageBuild()
{
  return std::make_unique<TNowPlayingPageBuild>();
}

} // namespace tavrin
