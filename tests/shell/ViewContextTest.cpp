/*
 * Registers small fake views under the browser view names and checks who answers when the shell
 * asks by name. Registrations live as long as their TViewContextRegistration objects, so the tests
 * steer the answers through scopes and optionals. The same registry is then asked through its
 * users: the current view, the navigation sources, the tool commands and the selection for outside
 * programs. The session's view settings are shared state, so the tests that change them save them
 * first and put them back at the end.
 */
#include "shell/views/ViewContext.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "shell/commands/ExternalApplicationCommands.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace tavrin;

namespace {

// A view's context that hands a fixed list of tracks.
class THandingView : public IViewContext
{
public:
  explicit THandingView(QList<int> AIDs) : FIDs(std::move(AIDs)) {}
  // The only question this view answers itself; the others are left to the base class.
  std::optional<QList<int>> SelectedTrackIDs() const override { return FIDs; }

private:
  QList<int> FIDs;
};

// Looks the name up anew on each call, so the answer reflects the registrations living at that
// moment.
std::optional<QList<int>> HandedBy(const char *AName) { return ViewContext(QLatin1String(AName)).SelectedTrackIDs(); }

} // namespace

// A name without a living view answers "none" to everything; the latest registration of a name answers, and
// when it ends the one before it answers again, whichever order they end in.
TEST(ViewContext, TheLatestLivingRegistrationOfANameAnswers)
{
  const char *name = BrowserViewNames::AlbumDetailsFileList;
  // With no registration the lookup still returns a usable object, so callers need no null check.
  // Only its answers say "none": nullopt, false or nullptr.
  IViewContext &none = ViewContext(QLatin1String(name));
  EXPECT_EQ(none.SelectedTrackIDs(), std::nullopt);
  EXPECT_FALSE(none.EnqueueSelection(TEnqueuePlace::Next));
  EXPECT_EQ(none.PlayQueue(), nullptr);
  EXPECT_EQ(PlayQueueContext(), nullptr);

  THandingView first({1, 2}), second({3});
  // Optionals let the test choose when each registration ends: emplace registers the view and
  // reset destroys the registration, in either order.
  std::optional<TViewContextRegistration> a, b;
  a.emplace(QLatin1String(name), first);
  EXPECT_EQ(HandedBy(name), (QList<int>{1, 2}));
  b.emplace(QLatin1String(name), second);
  EXPECT_EQ(HandedBy(name), QList<int>{3});
  // A registration under one name must not leak into another.
  EXPECT_EQ(HandedBy(BrowserViewNames::ThumbnailsFileList), std::nullopt) << "another name";
  b.reset();
  EXPECT_EQ(HandedBy(name), (QList<int>{1, 2}));
  // Second round with the endings swapped: the older registration goes first, and the newer one
  // must go on answering.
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
    // The same object under a list's name is not found as the play queue, so the name decides and
    // not the type. The inner scope ends this registration before the next one is made.
    const TViewContextRegistration asList(QLatin1String(BrowserViewNames::DatabaseBrowserFileList), queue);
    EXPECT_EQ(PlayQueueContext(), nullptr);
  }
  // Lives to the end of the test, when its destructor takes the queue out again.
  const TViewContextRegistration asQueue(QLatin1String(PlayQueueContextName), queue);
  EXPECT_EQ(PlayQueueContext(), &queue);
}

// The current view is the track list the main pane shows, as the session's view settings say.
TEST(ViewContext, TheCurrentViewIsTheListTheMainPaneShows)
{
  TTavrinSession &s = *Glo()->Session();
  // The session outlives this test, so both settings are kept and restored after the last check.
  const auto savedView = s.MusicExplorerView();
  const auto savedMode = s.TracklistViewMode();
  struct TCase
  {
    const char *Name;
    TMusicExplorerView View;
    TTracklistViewMode Mode;
    const char *Current;
  };
  // Two rows are easy to get wrong: cover flow counts as the library list and not as
  // CoverflowFileList, and the file browser wins over the tracklist mode, here album details.
  const TCase cases[] = {
      {"track details", mevDatabase, tvmDetails, BrowserViewNames::DatabaseBrowserFileList},
      {"album details", mevDatabase, tvmAlbumDetails, BrowserViewNames::AlbumDetailsFileList},
      {"album thumbnails", mevDatabase, tvmThumbnails, BrowserViewNames::ThumbnailsFileList},
      {"cover flow", mevDatabase, tvmCoverflow, BrowserViewNames::DatabaseBrowserFileList},
      {"the file browser over any mode", mevFileBrowser, tvmAlbumDetails, BrowserViewNames::FBFileList},
  };
  // Only the album details list has a living view; the other rows run against names nobody
  // registered.
  THandingView details({7});
  const TViewContextRegistration registered(QLatin1String(BrowserViewNames::AlbumDetailsFileList), details);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    s.SetMusicExplorerView(c.View);
    s.SetTracklistViewMode(c.Mode);
    EXPECT_EQ(CurrentViewContextName(), QLatin1String(c.Current));
    // Compares addresses, so the current view must be the very object the name leads to. For
    // unregistered names this means that both lookups share one "none" context.
    EXPECT_EQ(&CurrentViewContext(), &ViewContext(QLatin1String(c.Current)));
  }
  // Back to the one list with a living view, to show that a real answer comes through and not just
  // the right name.
  s.SetMusicExplorerView(mevDatabase);
  s.SetTracklistViewMode(tvmAlbumDetails);
  EXPECT_EQ(CurrentViewContext().SelectedTrackIDs(), QList<int>{7});
  s.SetMusicExplorerView(savedView);
  s.SetTracklistViewMode(savedMode);
}

namespace {

// A view that answers every question with values of its own, recording the actions it is asked to run.
class TAnsweringView : public IViewContext
{
public:
  // The seed makes every answer traceable: seed 4 gives track 4, tracks 4 and 5, focused album 104
  // and command albums 204. A wrong number therefore shows which view was asked, and often which
  // question.
  explicit TAnsweringView(int ASeed) : FSeed(ASeed) {}
  std::optional<QList<int>> SelectedTrackIDs() const override { return QList<int>{FSeed, FSeed + 1}; }
  std::optional<TKVXTrack> CurrentTrack() const override
  {
    TKVXTrack track;
    track.ID = FSeed;
    return track;
  }
  QString CurrentFilename() const override { return QStringLiteral("/f/%1.mp3").arg(FSeed); }
  QString ShownFolder() const override { return QStringLiteral("/d/%1").arg(FSeed); }
  int FocusedAlbumID() const override { return FSeed + 100; }
  QList<int> CommandAlbumIDs() const override { return {FSeed + 200}; }
  QList<QPair<QString, int>> SelectedEntries() const override { return {{CurrentFilename(), FSeed}}; }
  // The pattern travels as a bound value, where the test finds it again in Values. The seed plays
  // no part here.
  TSQLCondition AllFieldsCondition(const QString &APattern) const override
  {
    return TSQLCondition(QStringLiteral("artist LIKE ?"), {APattern});
  }
  // Each view returns its own member, so comparing addresses tells whose owner was handed out.
  INavigationActionOwner *BrowseAndSearchOwner() override { return &FOwner; }
  // The name is recorded before the answer is decided, so a refused action still leaves a trace
  // that the view was asked.
  bool RunViewAction(const QString &AActionName) override
  {
    Ran << AActionName;
    return AActionName != QLatin1String("NoSuchAction");
  }
  QStringList Ran;

private:
  class TOwner : public INavigationActionOwner
  {
  public:
    bool ExecuteNamedAction(const QString &) override { return true; }
  } FOwner;
  int FSeed;
};

// Answers only the count; 7 differs from the 0 given when there is no queue.
class TCountingQueue : public IPlayQueueContext
{
public:
  int EntryCount() const override { return 7; }
};

} // namespace

// The commands' navigation sources answer each question from the context of the view it is about, and "none"
// for a view that is not there; the routed tool commands run the queue view's and file browser's own actions.
TEST(ViewContext, NavigationSourcesAskTheViewEachQuestionIsAbout)
{
  // Drops any sources and tool views set before, so the calls below reach the ones that ask the
  // view contexts.
  SetNavigationSources(nullptr);
  SetToolCommandViews(nullptr);
  // Taken before any view is registered and used again afterwards: the sources must look the view
  // up at each call and not remember it.
  const TNavigationSources &src = NavigationSources();
  struct TView
  {
    const char *Name;
    int Seed;
  };
  // The seeds run from 1 in the order of the array, so the view at index i of "made" has seed i +
  // 1. The owner and action checks below depend on this order.
  const TView views[] = {{BrowserViewNames::DatabaseBrowserFileList, 1}, {BrowserViewNames::NowPlaying, 2},
                         {BrowserViewNames::FBFileList, 3},              {BrowserViewNames::ThumbnailsFileList, 4},
                         {BrowserViewNames::AlbumDetailsFileList, 5},    {BrowserViewNames::CoverflowFileList, 6},
                         {BrowserViewNames::AlbumBrowser, 7},            {BrowserViewNames::ArtistBrowser, 8},
                         {BrowserViewNames::CustomBrowser, 9},           {BrowserViewNames::SimpleSearch, 10}};
  // Nothing registered: every answer is "none".
  EXPECT_EQ(src.SelectedTrack(), std::nullopt);
  // "None" depends on the type of the answer: an empty string, -1 for an album, an empty
  // condition, nullptr for an owner and 0 for a count.
  EXPECT_TRUE(src.FileBrowserPath().isEmpty());
  EXPECT_EQ(src.AlbumBrowserSelectedAlbumID(), -1);
  EXPECT_TRUE(src.SearchAllSQL(QStringLiteral("%a%")).IsEmpty());
  EXPECT_EQ(src.ActionOwner(TNavigationOwner::Thumbnails), nullptr);
  EXPECT_EQ(src.NowPlayingCount(), 0);
  EXPECT_FALSE(ToolCommandViews().ExecuteViewAction(TToolCommandView::FileBrowser, QStringLiteral("A")));

  // Declared before the registrations so that it is destroyed after them: each registration refers
  // to a view held here. The unique_ptrs keep the views at fixed addresses while the vector grows.
  std::vector<std::unique_ptr<TAnsweringView>> made;
  std::vector<std::unique_ptr<TViewContextRegistration>> registered;
  for (const TView &v : views) {
    made.push_back(std::make_unique<TAnsweringView>(v.Seed));
    registered.push_back(std::make_unique<TViewContextRegistration>(QLatin1String(v.Name), *made.back()));
  }
  // The queue is registered apart from the NowPlaying view: the view with seed 2 answers for the
  // selection, this object for the number of entries.
  TCountingQueue queue;
  const TViewContextRegistration asQueue(QLatin1String(PlayQueueContextName), queue);

  struct TCase
  {
    const char *Question;
    QVariant Got, Expected;
  };
  // Turns a missing track into -1, so that a failing case reads as a plain number.
  const auto idOf = [](const std::optional<TKVXTrack> &ATrack) { return ATrack ? ATrack->ID : -1; };
  // Building the table already asks all the questions; the loop only compares. QVariant lets
  // numbers, strings and lists share one table, and the lists need fromValue. Example: the
  // explorer's album is 109, so it came from CustomBrowser with seed 9 as its focused album, 9 +
  // 100.
  const TCase cases[] = {
      {"library list's track", idOf(src.SelectedTrack()), 1},
      {"library list's file", src.SelectedFilename(), QStringLiteral("/f/1.mp3")},
      {"library list's album", src.SelectedAlbumID(), 101},
      {"queue view's track", idOf(src.NowPlayingSelectedTrack()), 2},
      {"queue view's entries", src.NowPlayingSelectedFiles().value(0).second, 2},
      {"queue's count", src.NowPlayingCount(), 7},
      {"file browser's folder", src.FileBrowserPath(), QStringLiteral("/d/3")},
      {"file browser's file", src.FileBrowserSelectedFilename(), QStringLiteral("/f/3.mp3")},
      {"thumbnails' track", idOf(src.ThumbnailSelectedTrack()), 4},
      {"thumbnails' album", src.ThumbnailSelectedAlbumID(), 104},
      {"thumbnails' albums", QVariant::fromValue(src.ThumbnailSelectedAlbumIDs()), QVariant::fromValue(QList<int>{204})},
      {"thumbnails' tracks", QVariant::fromValue(src.ThumbnailSelectedTrackIDs()), QVariant::fromValue(QList<int>{4, 5})},
      {"album details' track", idOf(src.AlbumDetailsSelectedTrack()), 5},
      {"album details' album", src.AlbumDetailsSelectedAlbumID(), 105},
      {"album details' albums", QVariant::fromValue(src.AlbumDetailsAlbumIDs()), QVariant::fromValue(QList<int>{205})},
      {"album details' tracks", QVariant::fromValue(src.AlbumDetailsSelectedTrackIDs()),
       QVariant::fromValue(QList<int>{5, 6})},
      {"cover flow's album", src.CoverflowSelectedAlbumID(), 106},
      {"album browser's album", src.AlbumBrowserSelectedAlbumID(), 107},
      {"album browser's checked", QVariant::fromValue(src.AlbumBrowserCheckedAlbumIDs()),
       QVariant::fromValue(QList<int>{207})},
      {"artist browser's album", src.ArtistBrowserSelectedAlbumID(), 108},
      {"explorer's album", src.MusicExplorerSelectedAlbumID(), 109},
      {"search view's condition", src.SearchAllSQL(QStringLiteral("%a%")).Values.value(0), QStringLiteral("%a%")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Question);
    EXPECT_EQ(c.Got, c.Expected);
  }
  // The numbers are indexes into "made", one less than the seed: Thumbnails is 3, the view with
  // seed 4.
  const std::pair<TNavigationOwner, int> owners[] = {{TNavigationOwner::Thumbnails, 3},
                                                     {TNavigationOwner::AlbumDetails, 4},
                                                     {TNavigationOwner::Coverflow, 5},
                                                     {TNavigationOwner::AlbumBrowser, 6},
                                                     {TNavigationOwner::ArtistBrowser, 7}};
  for (const auto &[owner, index] : owners)
    EXPECT_EQ(src.ActionOwner(owner), made[size_t(index)]->BrowseAndSearchOwner()) << int(owner);
  // MusicBrowser has no owner even though all ten views are registered.
  EXPECT_EQ(src.ActionOwner(TNavigationOwner::MusicBrowser), nullptr);

  // The queue view and the file browser run their own actions; one they do not have leaves the command.
  TToolCommandViews &tools = ToolCommandViews();
  EXPECT_TRUE(tools.ExecuteViewAction(TToolCommandView::NowPlaying, QStringLiteral("TagEditorAction")));
  EXPECT_TRUE(tools.ExecuteViewAction(TToolCommandView::FileBrowser, QStringLiteral("MP3AnalyzerAction")));
  EXPECT_FALSE(tools.ExecuteViewAction(TToolCommandView::FileBrowser, QStringLiteral("NoSuchAction")));
  // Index 1 is the queue view and index 2 the file browser. Each holds only its own actions, so
  // nothing was sent to the wrong view, and the refused one was asked for too.
  EXPECT_EQ(made[1]->Ran, QStringList{QStringLiteral("TagEditorAction")});
  EXPECT_EQ(made[2]->Ran, (QStringList{QStringLiteral("MP3AnalyzerAction"), QStringLiteral("NoSuchAction")}));
}

// A launch of the user's programs takes the selected files of the list shown: the file browser's in its mode, the
// library list's otherwise, nothing while that list is not there.
TEST(ViewContext, AnOutsideProgramTakesTheFilesOfTheListShown)
{
  class TFilesView : public IViewContext
  {
  public:
    explicit TFilesView(QStringList AFiles) : FFiles(std::move(AFiles)) {}
    // Both the list and the single file expected below come from this one answer.
    QStringList SelectedFilenames() const override { return FFiles; }

  private:
    QStringList FFiles;
  };
  TTavrinSession &s = *Glo()->Session();
  const auto savedView = s.MusicExplorerView();
  TFilesView library({QStringLiteral("/l/1.mp3"), QStringLiteral("/l/2.mp3")}), files({QStringLiteral("/f/3.ogg")});
  // Optionals again, so each row can decide which of the two lists exists.
  std::optional<TViewContextRegistration> libraryContext, filesContext;
  struct TCase
  {
    const char *Name;
    TMusicExplorerView View;
    bool Library, Files;
    QStringList Expected;
  };
  // In the last two rows the other list is alive and has files, yet nothing is expected: the
  // selection must not fall back to a list that is not shown.
  const TCase cases[] = {
      {"the library list", mevDatabase, true, true, {QStringLiteral("/l/1.mp3"), QStringLiteral("/l/2.mp3")}},
      {"the file browser", mevFileBrowser, true, true, {QStringLiteral("/f/3.ogg")}},
      {"the file browser not made", mevFileBrowser, true, false, {}},
      {"the library list not made", mevDatabase, false, true, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Both registrations from the previous row end first; otherwise a list meant to be missing
    // would still answer.
    libraryContext.reset();
    filesContext.reset();
    if (c.Library)
      libraryContext.emplace(QLatin1String(BrowserViewNames::DatabaseBrowserFileList), library);
    if (c.Files)
      filesContext.emplace(QLatin1String(BrowserViewNames::FBFileList), files);
    s.SetMusicExplorerView(c.View);
    EXPECT_EQ(ExternalAppSelection().SelectedFiles(), c.Expected);
    // The single file is the first of the list. For an empty list value(0) gives an empty string,
    // so no file is expected.
    EXPECT_EQ(ExternalAppSelection().SelectedFile(), c.Expected.value(0));
  }
  s.SetMusicExplorerView(savedView);
}
