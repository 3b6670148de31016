#include "shell/views/ViewContext.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tavrin;

namespace {

// A view's context that hands a fixed list of tracks.
class THandingView : public IViewContext
{
public:
  explicit THandingView(QList<int> AIDs) : FIDs(std::move(AIDs)) {}
  std::optional<QList<int>> SelectedTrackIDs() const override { return FIDs; }

private:
  QList<int> FIDs;
};

std::optional<QList<int>> HandedBy(const char *AName) { return ViewContext(QLatin1String(AName)).SelectedTrackIDs(); }

} // namespace

// A name without a living view answers "none" to everything; the latest registration of a name answers, and
// when it ends the one before it answers again, whichever order they end in.
TEST(ViewContext, TheLatestLivingRegistrationOfANameAnswers)
{
  const char *name = ViewContextNames::AlbumDetails;
  IViewContext &none = ViewContext(QLatin1String(name));
  EXPECT_EQ(none.SelectedTrackIDs(), std::nullopt);
  EXPECT_FALSE(none.EnqueueSelection(TEnqueuePlace::Next));
  EXPECT_EQ(none.PlayQueue(), nullptr);
  EXPECT_EQ(PlayQueueContext(), nullptr);

  THandingView first({1, 2}), second({3});
  std::optional<TViewContextRegistration> a, b;
  a.emplace(QLatin1String(name), first);
  EXPECT_EQ(HandedBy(name), (QList<int>{1, 2}));
  b.emplace(QLatin1String(name), second);
  EXPECT_EQ(HandedBy(name), QList<int>{3});
  EXPECT_EQ(HandedBy(ViewContextNames::Thumbnails), std::nullopt) << "another name";
  b.reset();
  EXPECT_EQ(HandedBy(name), (QList<int>{1, 2}));
  b.emplace(QLatin1String(name), second);
  a.reset();
  EXPECT_EQ(HandedBy(name), QList<int>{3}) << "the earlier one ended first";
  b.reset();
  EXPECT_EQ(HandedBy(name), std::nullopt);

  // A queue answers as the play queue only under the queue's name.
  class TQueue : public IPlayQueueContext
  {
  } queue;
  {
    const TViewContextRegistration asList(QLatin1String(ViewContextNames::DatabaseList), queue);
    EXPECT_EQ(PlayQueueContext(), nullptr);
  }
  const TViewContextRegistration asQueue(QLatin1String(ViewContextNames::PlayQueue), queue);
  EXPECT_EQ(PlayQueueContext(), &queue);
}

// The current view is the track list the main pane shows, as the session's view settings say.
TEST(ViewContext, TheCurrentViewIsTheListTheMainPaneShows)
{
  TTavrinSession &s = *Glo()->Session();
  const auto savedView = s.MusicExplorerView();
  const auto savedMode = s.TracklistViewMode();
  struct TCase
  {
    const char *Name;
    TMusicExplorerView View;
    TTracklistViewMode Mode;
    const char *Current;
  };
  const TCase cases[] = {
      {"track details", mevDatabase, tvmDetails, ViewContextNames::DatabaseList},
      {"album details", mevDatabase, tvmAlbumDetails, ViewContextNames::AlbumDetails},
      {"album thumbnails", mevDatabase, tvmThumbnails, ViewContextNames::Thumbnails},
      {"cover flow", mevDatabase, tvmCoverflow, ViewContextNames::DatabaseList},
      {"the file browser over any mode", mevFileBrowser, tvmAlbumDetails, ViewContextNames::FileBrowser},
  };
  THandingView details({7});
  const TViewContextRegistration registered(QLatin1String(ViewContextNames::AlbumDetails), details);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    s.SetMusicExplorerView(c.View);
    s.SetTracklistViewMode(c.Mode);
    EXPECT_EQ(CurrentViewContextName(), QLatin1String(c.Current));
    EXPECT_EQ(&CurrentViewContext(), &ViewContext(QLatin1String(c.Current)));
  }
  s.SetMusicExplorerView(mevDatabase);
  s.SetTracklistViewMode(tvmAlbumDetails);
  EXPECT_EQ(CurrentViewContext().SelectedTrackIDs(), QList<int>{7});
  s.SetMusicExplorerView(savedView);
  s.SetTracklistViewMode(savedMode);
}
