// The navigation and find-more commands as both event managers hear them: which events, in which order, with
// which value and request object, for each place a value is taken from (now-playing list, file browser, album
// browser, thumbnails, the library list); the session's presets put back after every command; and each find
// type's query run on the file database and MariaDB over names that would break a quoted literal.
#include "ShellFixture.h"

#include "core/global/ActiveViewQueries.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/TavrinDataModule.h"
#include "platform_ado/AdoTestEngines.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AlbumNavigationOwner.h"
#include "shell/commands/NavigationCommands.h"
#include "shell/commands/NavigationRequests.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/PartyModePasswordForm.h"
#include "shell/commands/PartyModePasswordFormTesting.h"
#include "shell/commands/ToolWindows.h"

#include <QAction>

#include <set>

namespace tavrin::test {
namespace {

// The prefix keeps the variant's type visible in the recorded line: the number 42 becomes i42 and
// the text "42" becomes '42'. A command that casts an album id as text instead of as a number
// therefore fails its comparison.
QString ValueText(const QVariant &AValue)
{
  // A query is reduced to one word, because its SQL text and bound values are checked by
  // FindMoreQueryTest against real tables.
  if (AValue.metaType() == QMetaType::fromType<TSQLCondition>())
    return QStringLiteral("query");
  if (AValue.typeId() == QMetaType::Int)
    return QStringLiteral("i") + QString::number(AValue.toInt());
  return QStringLiteral("'") + AValue.toString() + QLatin1Char('\'');
}

// Every event of both managers as one line: manager, event, value, request object; with the session state the
// commands set for the length of their casts.
struct NavRecorder : ITavrinEventListener
{
  // One recorder serves one manager. The letter goes into both the recorded lines and the listener
  // ID, so the two instances register under different IDs.
  explicit NavRecorder(char AManager) : Manager(AManager) {}
  char Manager;
  // Set by the fixture before the recorder is registered; OnTavrinEvent appends through it without
  // a null check.
  QStringList *Lines = nullptr;
  QString ListenerUniqueID() const override { return QStringLiteral("nav-recorder-") + QLatin1Char(Manager); }
  void OnTavrinEvent(TTavrinEvent e, const QVariant &v, QObject *o) override
  {
    QString line = QStringLiteral("%1 %2 %3").arg(QLatin1Char(Manager)).arg(int(e)).arg(ValueText(v));
    // The request object is identified by its dynamic type, and an event without one of these
    // three objects adds no object part. Its fields are copied into the text during delivery, so
    // the list holds no pointer to it afterwards.
    if (auto *f = dynamic_cast<TMusicLibraryFinder *>(o))
      line += QStringLiteral(" finder %1 '%2'").arg(int(f->NodeType)).arg(f->Argument);
    if (auto *m = dynamic_cast<TBrowseMIBRequest *>(o))
      line += QStringLiteral(" mib '%1' %2").arg(m->Arg1.toString()).arg(m->Arg2.toInt());
    if (auto *r = dynamic_cast<TFindMoreRequest *>(o)) {
      line += QStringLiteral(" more %1 '%2'").arg(int(r->Helper.FindType())).arg(r->Helper.Expression());
      // Session state is read while the event is being delivered. A command that sets the flag too
      // late or clears it too early loses the word "queued" here, even if the flag looks right
      // once the command has returned.
      if (TTavrinSession::GetInstance()->FindMoreQueued())
        line += QStringLiteral(" queued");
    }
    // -1 means that no album lookup is pending, so a normal cast gets no lookup part.
    // BrowseAlbumInAlbumBrowserAction with album 42 yields "lookup 42" on both of its lines.
    if (TTavrinSession::GetInstance()->LookupAlbumID() != -1)
      line += QStringLiteral(" lookup %1").arg(TTavrinSession::GetInstance()->LookupAlbumID());
    if (Glo()->GlobalForceNoRefresh())
      line += QStringLiteral(" norefresh");
    Lines->append(line);
  }
};

// The expected line for an application event that carries only the default value -1; for an event
// numbered 5 it is "A 5 i-1".
QString A(TTavrinEvent e) { return QStringLiteral("A %1 i-1").arg(int(e)); }
// The expected line for a browser event. ARest goes in with the last arg call, so percent signs
// inside it are not taken for place markers.
QString B(TTavrinEvent e, const QString &ARest) { return QStringLiteral("B %1 %2").arg(int(e)).arg(ARest); }

// Title, genre and publisher are built from the artist, so "Tag Lib" gives "Genre Tag Lib" and an
// expected line shows which field and which track the value came from. The release year comes
// before the recording year; both are plain ints, so swapped arguments would compile.
TKVXTrack Track(int AID, int AAlbumID, const QString &AArtist, const QString &AAlbum, int ARelYear, int ARecYear,
                const QString &APath = QStringLiteral("/music/a"))
{
  TKVXTrack t;
  t.ID = AID;
  t.Album_ID = AAlbumID;
  t.SetArtist(AArtist);
  t.SetAlbum(AAlbum);
  t.SetTitle(QStringLiteral("Title ") + AArtist);
  t.SetGenre(QStringLiteral("Genre ") + AArtist);
  t.SetPublisher(QStringLiteral("Label ") + AArtist);
  t.SetPath(APath);
  t.RelYear = ARelYear;
  t.RecYear = ARecYear;
  return t;
}

struct FakeSources : TNavigationSources
{
  int NowPlaying = 0;
  std::optional<TKVXTrack> NowPlayingTrack, Thumbnail, AlbumDetails, Selected;
  QString FBPath, Filename, BrowserArtist, FirstArtist;
  int AlbumBrowserAlbum = -1, AlbumDetailsAlbum = -1, CoverflowAlbum = -1, BrowserAlbum = -1;
  int NowPlayingCount() const override { return NowPlaying; }
  std::optional<TKVXTrack> NowPlayingSelectedTrack() const override { return NowPlayingTrack; }
  QString FileBrowserPath() const override { return FBPath; }
  std::optional<TKVXTrack> ThumbnailSelectedTrack() const override { return Thumbnail; }
  std::optional<TKVXTrack> AlbumDetailsSelectedTrack() const override { return AlbumDetails; }
  int AlbumDetailsSelectedAlbumID() const override { return AlbumDetailsAlbum; }
  int CoverflowSelectedAlbumID() const override { return CoverflowAlbum; }
  int AlbumBrowserSelectedAlbumID() const override { return AlbumBrowserAlbum; }
  int BrowserSelectedAlbumID() const override { return BrowserAlbum; }
  QString BrowserSelectedArtist() const override { return BrowserArtist; }
  std::optional<TKVXTrack> SelectedTrack() const override { return Selected; }
  QString SelectedFilename() const override { return Filename; }
  // The factor makes an id that came through the detail row recognisable: detail 4 gives album
  // 400, which AlbumNameOf turns into "Album #400".
  int AlbumIDOfDetail(int ADetailID) const override { return ADetailID * 100; }
  QString AlbumNameOf(int AAlbumID) const override { return QStringLiteral("Album #%1").arg(AAlbumID); }
  QString FirstArtistOf(int) const override { return FirstArtist; }
  // "Known" is the one artist with an id. The -1 for other names lets a test reach the case where
  // a similar-artists query has no artist to start from and stays empty.
  int ArtistIDOf(const QString &AArtist) const override { return AArtist == QLatin1String("Known") ? 5 : -1; }
};

struct FakeViewQueries : TActiveViewQueries
{
  TBrowserSubViews Active = bsvUndefined;
  TBrowserSubViews ActiveSubView() const override { return Active; }
};

// Puts recorders and fakes in the place of the application's listeners and sources, then drives
// the commands through the real action module. Src and Views are plain pointers into objects
// handed over in SetUp, so they may be used only until TearDown withdraws those objects.
class NavigationCommandsTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    // Both recorders share one list, so the order of events across the two managers is part of
    // each comparison. This has to happen before registration, since an event could otherwise
    // reach a recorder without a list.
    FApp.Lines = FBrowser.Lines = &Lines;
    ApplicationEventManager().RegisterListener(&FApp);
    BrowserEventManager().RegisterListener(&FBrowser);
    auto sources = std::make_unique<FakeSources>();
    // The pointer is taken before the move; afterwards the local unique_ptr is empty.
    Src = sources.get();
    SetNavigationSources(std::move(sources));
    auto queries = std::make_unique<FakeViewQueries>();
    Views = queries.get();
    SetActiveViewQueries(std::move(queries));
    Actions = std::make_unique<TActionDataModule>(nullptr);
  }
  void TearDown() override
  {
    // The module and its actions go first, while the sources and view queries they were set up
    // with are still in place.
    Actions.reset();
    SetNavigationSources(nullptr);
    SetActiveViewQueries(nullptr);
    // The managers know the recorders by ID, and the recorders are members of the fixture, so they
    // must be taken off before the fixture is destroyed.
    ApplicationEventManager().UnregisterListener(FApp.ListenerUniqueID());
    BrowserEventManager().UnregisterListener(FBrowser.ListenerUniqueID());
    ShellTest::TearDown();
  }
  QAction *Action(const char *AName) const { return Actions->FindAction(QString::fromLatin1(AName)); }
  // Runs the action and answers what was cast; the presets must be empty again afterwards.
  QStringList Run(const char *AName)
  {
    // Drops events caused by the arrangement, so the result holds just what this action casts.
    Lines.clear();
    // An unknown name is reported with a non-fatal check and then skipped, because the fatal
    // ASSERT macros cannot be used in a function that returns a value. The caller then gets an
    // empty list, which would match a case that expects no events; the failed check is what tells
    // them apart.
    QAction *a = Action(AName);
    EXPECT_NE(a, nullptr) << AName;
    if (a)
      a->trigger();
    // The presets are handed over through the session, so one left behind would steer the next
    // command. This also covers presets a test sets itself: the year 1977 given to
    // BrowseThisYearAction must be gone after the run.
    TTavrinSession *s = TTavrinSession::GetInstance();
    for (const QString &preset : {s->MIBArtist(), s->MIBAlbum(), s->MIBGenre(), s->MIBPublisher(), s->MIBTitle(),
                                  s->MIBYear()})
      EXPECT_TRUE(preset.isEmpty()) << AName;
    EXPECT_EQ(s->LookupAlbumID(), -1) << AName;
    EXPECT_FALSE(s->FindMoreQueued()) << AName;
    EXPECT_FALSE(Glo()->GlobalForceNoRefresh()) << AName;
    return Lines;
  }

  QStringList Lines;
  NavRecorder FApp{'A'}, FBrowser{'B'};
  FakeSources *Src = nullptr;
  FakeViewQueries *Views = nullptr;
  std::unique_ptr<TActionDataModule> Actions;
};

// The expected line for a jump into the music library tree. The root number tells the kind of node
// and AArg the node looked for; the event's own value stays -1.
QString Finder(TMusicLibraryType ARoot, const QString &AArg)
{
  return B(dvgBrowseInMusicLibrary, QStringLiteral("i-1 finder %1 '%2'").arg(int(ARoot)).arg(AArg));
}

// Each case resets the state, arranges one situation, runs one action and compares the full list
// of events. An extra event, a missing one or a changed order fails just as a wrong value does.
TEST_F(NavigationCommandsTest, TheValueComesFromTheListThatHoldsIt)
{
  TTavrinSession *s = TTavrinSession::GetInstance();
  Src->Selected = Track(7, 3, QStringLiteral("Tag Lib"), QStringLiteral("Lib Album"), 1999, 1998);
  Src->FirstArtist = QStringLiteral("First Lib");
  Src->NowPlayingTrack = Track(-1, -1, QStringLiteral("Queue Artist"), QStringLiteral("Queue Album"), 2005, 2004);

  struct Case
  {
    const char *Name;
    // Runs after the common reset, so it states just the difference from "library list with a
    // selected track". The lambdas refer to the fixture and to s, not to copies.
    std::function<void()> Arrange;
    const char *Action;
    QStringList Expected;
  };
  const Case cases[] = {
      {"now playing focused with entries: its track, a file outside the library gives the tag artist",
       [&] { s->SetActiveControlName(QStringLiteral("NowPlayingFrame")); Src->NowPlaying = 2; },
       "FindArtistInMLAction", {A(heChangeToMusicLibrary), Finder(mltArtistRoot, QStringLiteral("Queue Artist"))}},
      {"now playing focused but empty: the library list, its first artist from the database",
       [&] { s->SetActiveControlName(QStringLiteral("NowPlayingFrame")); Src->NowPlaying = 0; },
       "FindArtistInMLAction", {A(heChangeToMusicLibrary), Finder(mltArtistRoot, QStringLiteral("First Lib"))}},
      {"no first artist in the database: the browser's selected artist",
       [&] { Src->FirstArtist.clear(); Src->BrowserArtist = QStringLiteral("Browser Artist"); },
       "FindArtistInMLAction", {A(heChangeToMusicLibrary), Finder(mltArtistRoot, QStringLiteral("Browser Artist"))}},
      {"a queue track without album id: the album id of its detail row",
       [&] { s->SetActiveControlName(QStringLiteral("NowPlayingFrame")); Src->NowPlaying = 1;
             // The track keeps album id -1 and gets detail id 4, so the only way to "Album #400"
             // is AlbumIDOfDetail(4) followed by AlbumNameOf(400).
             Src->NowPlayingTrack->ID = 4; },
       "FindAlbumInMLAction", {A(heChangeToMusicLibrary), Finder(mltAlbumRoot, QStringLiteral("Album #400"))}},
      {"the file browser: its folder, not the selected file's",
       [&] { s->SetMusicExplorerView(mevFileBrowser); Src->FBPath = QStringLiteral("/media/fb/");
             // The two folders differ on purpose: /media/fb/ in the result proves the browser's
             // path was read, while /other/ would mean the file's.
             Src->Filename = QStringLiteral("/other/x.mp3"); },
       "FindPathInMLAction", {A(heChangeToMusicLibrary), Finder(mltMyComputerRoot, QStringLiteral("/media/fb/"))}},
      {"a track without folder: the selected file's folder with its slash",
       [&] { Src->Selected->SetPath(QString()); Src->Filename = QStringLiteral("/x/y/z.flac"); },
       "FindPathInMLAction", {A(heChangeToMusicLibrary), Finder(mltMyComputerRoot, QStringLiteral("/x/y/"))}},
      {"the album browser's album without any track selected",
       [&] { Src->Selected.reset(); Views->Active = bsvAlbumBrowser; Src->AlbumBrowserAlbum = 42; },
       "BrowseAlbumInAlbumBrowserAction",
       {A(heChangeToAlbumBrowser) + QStringLiteral(" lookup 42"), B(albSelectAndViewAlbum, QStringLiteral("i42 lookup 42"))}},
      {"show album from the album browser", [&] { Src->Selected.reset(); Views->Active = bsvAlbumBrowser;
                                                  // This page command passes the album id as a number,
                                                  // i42, whereas BrowseThisAlbumAction further down
                                                  // passes it as text, '3'. Listeners see different
                                                  // variant types, so the two forms are not
                                                  // interchangeable.
                                                  Src->AlbumBrowserAlbum = 42; },
       "MIBShowAlbumAction", {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibShowAlbum, QStringLiteral("i42"))}},
      {"thumbnails: their selected track", [&] { s->SetTracklistViewMode(tvmThumbnails);
                                                 // The thumbnail's 1980 differs from the library
                                                 // selection's 1999, so the expected year shows which
                                                 // list was asked.
                                                 Src->Thumbnail = Track(9, 11, QStringLiteral("T"), QStringLiteral("Thumb"), 1980, 0); },
       "FindRelYearInMLAction", {A(heChangeToMusicLibrary), Finder(mltRelYearRoot, QStringLiteral("1980"))}},
      {"the artist browser", [] {}, "BrowseArtistInArtistBrowserAction",
       {A(heChangeToArtistBrowser) + QStringLiteral(" norefresh"),
        B(artSelectAndViewArtist, QStringLiteral("'First Lib' norefresh"))}},
      {"year 0 ends the music explorer command", [&] { Src->Selected->RelYear = 0; }, "FindRelYearInMLAction", {}},
      {"year 0 ends the page command", [&] { Src->Selected->RelYear = 0; }, "MIBShowYearAction", {}},
      {"year 0 ends the music browser command", [&] { Src->Selected->RelYear = 0; }, "BrowseThisYearAction", {}},
      {"a preset year is used when the track has none",
       [&] { Src->Selected->RelYear = 0; s->SetMIBYear(QStringLiteral("1977")); }, "BrowseThisYearAction",
       {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibShowYear, QStringLiteral("'1977' mib '1977' 16"))}},
      {"recording year in the music browser is a search", [] {}, "BrowseThisRecYearAction",
       {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibBrowseSearch, QStringLiteral("i-1 mib '1998' 16"))}},
      {"a preset artist wins over the selection", [&] { s->SetMIBArtist(QStringLiteral("Page Artist")); },
       "BrowseThisArtistAction",
       {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibBrowseSearch, QStringLiteral("i-1 mib 'Page Artist' 1"))}},
      {"genre from the selection", [] {}, "BrowseThisGenreAction",
       {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibBrowseSearch, QStringLiteral("i-1 mib 'Genre Tag Lib' 4"))}},
      {"title", [] {}, "BrowseThisTitleAction",
       {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibBrowseSearch, QStringLiteral("i-1 mib 'Title Tag Lib' 64"))}},
      {"album page: the id as text", [] {}, "BrowseThisAlbumAction",
       {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibShowAlbum, QStringLiteral("'3'"))}},
      {"publisher page", [] {}, "MIBShowLabelAction",
       {B(dvgChangeToMIB, QStringLiteral("i-1")), B(mibShowPublisher, QStringLiteral("'Label Tag Lib'"))}},
      {"nothing selected: nothing cast", [&] { Src->Selected.reset(); }, "BrowseThisGenreAction", {}},
      {"explore folder is left to the frame", [] {}, "BrowseFolderAction", {B(dvgExplorerSourceFolder, QStringLiteral("i-1"))}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from the library list with a selected track.
    s->SetActiveControlName(QString());
    // Only the state set in these lines is reset between cases. NowPlaying, BrowserArtist, FBPath,
    // Filename, Thumbnail and AlbumBrowserAlbum keep what an earlier case gave them and go unread
    // while the view settings point elsewhere. A new case that needs one of them must set it
    // itself.
    s->SetMusicExplorerView(mevDatabase);
    s->SetTracklistViewMode(tvmDetails);
    Views->Active = bsvUndefined;
    // Built anew for each case because arrangements change the track in place: one clears its
    // path, others set its release year to 0 or remove it.
    Src->Selected = Track(7, 3, QStringLiteral("Tag Lib"), QStringLiteral("Lib Album"), 1999, 1998);
    Src->FirstArtist = QStringLiteral("First Lib");
    Src->NowPlayingTrack = Track(-1, -1, QStringLiteral("Queue Artist"), QStringLiteral("Queue Album"), 2005, 2004);
    c.Arrange();
    EXPECT_EQ(Run(c.Action), c.Expected);
  }
}

// The fixture values show where each expression comes from. The artist is the database's "Known"
// and not the tag "O'Brien", the album is "Album #3" looked up from id 3 and not the tag "Lib
// Album", while title and publisher keep the tag's apostrophe unchanged.
TEST_F(NavigationCommandsTest, FindMoreCastsTheRequestWhileItIsQueued)
{
  Src->Selected = Track(7, 3, QStringLiteral("O'Brien"), QStringLiteral("Lib Album"), 0, 1998, QStringLiteral("/m/x/"));
  Src->FirstArtist = QStringLiteral("Known");
  // Ends in "queued" because the flag must be up while listeners handle the request; Run checks
  // that it is down again afterwards.
  const auto more = [](TFindMoreFromSameTypes t, const QString &e) {
    return B(dvgFindMoreFromSame, QStringLiteral("query more %1 '%2' queued").arg(int(t)).arg(e));
  };
  struct Case
  {
    const char *Action;
    QStringList Expected;
  };
  const Case cases[] = {
      {"FindMoreFromArtistAction", {A(heChangeToSimpleSearch), more(fmfsArtist, QStringLiteral("Known"))}},
      {"FindSimiliarArtistsAction", {A(heChangeToSimpleSearch), more(fmfsSimiliarArtists, QStringLiteral("Known"))}},
      {"FindMoreFromSameAlbumAction", {A(heChangeToSimpleSearch), more(fmfsAlbum, QStringLiteral("Album #3"))}},
      {"FindMoreFromSameTitleAction", {A(heChangeToSimpleSearch), more(fmfsTitle, QStringLiteral("Title O'Brien"))}},
      // The request keeps the folder as read; the query leaves the trailing slash out.
      {"FindMoreFromSameFolderAction", {A(heChangeToSimpleSearch), more(fmfsFolder, QStringLiteral("/m/x/"))}},
      {"FindMoreFromSameRecYearAction", {A(heChangeToSimpleSearch), more(fmfsRecYear, QStringLiteral("1998"))}},
      // A track without release year: no search for the year 0 (or -1 with nothing selected).
      {"FindMoreFromSameRelYearAction", {}},
      {"FindMoreFromSamePublisherAction", {A(heChangeToSimpleSearch), more(fmfsPublisher, QStringLiteral("Label O'Brien"))}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action);
    EXPECT_EQ(Run(c.Action), c.Expected);
  }
  // FirstArtist still answers "Known" here, so the second empty list shows that a first artist
  // alone starts no search when no track is selected.
  Src->Selected.reset();
  EXPECT_EQ(Run("FindMoreFromSameRelYearAction"), QStringList());
  EXPECT_EQ(Run("FindMoreFromArtistAction"), QStringList());
  // The search-for methods of the views.
  Lines.clear();
  // Year 0 and an empty artist stop before the first cast. Not even the change to the search view
  // goes out, so the user is not moved to an empty page.
  TNavigationCommands::SearchForReleaseYear(0);
  TNavigationCommands::SearchForArtist(QString());
  EXPECT_TRUE(Lines.isEmpty());
  // The number arrives in the request as text, since the helper carries its expression as a string
  // for each kind of search.
  TNavigationCommands::SearchForReleaseYear(2001);
  EXPECT_EQ(Lines, (QStringList{A(heChangeToSimpleSearch), more(fmfsRelYear, QStringLiteral("2001"))}));
  EXPECT_FALSE(TTavrinSession::GetInstance()->FindMoreQueued());
  // An unknown artist gives an empty query; the events still go out.
  EXPECT_TRUE(TNavigationCommands::GetSQLFromFindMoreType(fmfsSimiliarArtists, QStringLiteral("Nobody")).IsEmpty());
  // These kinds give no query of their own here, and a non-empty argument does not change that.
  for (TFindMoreFromSameTypes t : {fmfsUndefined, fmfsAll, fmfsCountry})
    EXPECT_TRUE(TNavigationCommands::GetSQLFromFindMoreType(t, QStringLiteral("x")).IsEmpty());
}

TEST_F(NavigationCommandsTest, ManageCommandsOpenTheirWindowAndRefreshOnSave)
{
  // No window registered: the user is told, nothing is cast.
  EXPECT_EQ(Run("MIBManageGenresAction"), QStringList());
  // Fatal, because the next line reads the first message and must not run on an empty list.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], TActionDataModule::NotAvailableText(QStringLiteral("Manage Genres...")));

  QStringList opened;
  // The window's answer, captured by reference, so changing it later changes what the registered
  // handlers return.
  bool save = false;
  // The name w is captured by value because the loop variable is gone when a handler runs. The
  // list and the answer are captured by reference, which ties the handlers to this test's scope.
  for (const char *w : {"GenreManagement", "ArtistManagement", "ArtistInfoEditor"})
    RegisterToolWindow(QString::fromLatin1(w), [&, w](const TToolWindowRequest &r) {
      // An empty mode or argument still leaves its separating blanks, so a window opened with
      // neither on page 0 is recorded as its name, three blanks and 0.
      opened << QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(w), r.Mode, r.Argument.toString()).arg(r.Page);
      return save;
    });
  Messages.clear();
  EXPECT_EQ(Run("MIBManageCountriesAction"), QStringList()) << "not saved: no refresh";
  save = true;
  // A saved publisher refreshes the music browser even when no view is active. Saved genres
  // refresh the views in general, and the music browser instead when that is the active view, as
  // the next two runs show.
  EXPECT_EQ(Run("MIBManagePublishersAction"), QStringList{B(mibRefresh, QStringLiteral("i-1"))});
  EXPECT_EQ(Run("MIBManageGenresAction"), QStringList{B(dvgRefreshViews, QStringLiteral("i-1"))});
  Views->Active = bsvMusicInformationBrowser;
  EXPECT_EQ(Run("MIBManageGenresAction"), QStringList{B(mibRefresh, QStringLiteral("i-1"))});
  TTavrinSession::GetInstance()->SetMIBArtist(QStringLiteral("id_12"));
  TTavrinSession::GetInstance()->SetMIBEditRelations(true);
  Lines.clear();
  // Triggered directly and not through Run, because Run demands empty presets and this command
  // leaves the artist preset in place. It does clear the edit-relations flag, and it passes
  // "id_12" on to the window on page 1.
  Action("MIBEditBiographyAction")->trigger();
  EXPECT_FALSE(TTavrinSession::GetInstance()->MIBEditRelations());
  TTavrinSession::GetInstance()->SetMIBArtist(QString()); // a page's preset the edit commands read and leave
  EXPECT_EQ(opened, (QStringList{QStringLiteral("ArtistManagement Countries  0"),
                                 QStringLiteral("ArtistManagement Publishers  0"), QStringLiteral("GenreManagement   0"),
                                 QStringLiteral("GenreManagement   0"), QStringLiteral("ArtistInfoEditor  id_12 1")}));
  EXPECT_TRUE(Messages.isEmpty());
  // Party mode refuses them before any window opens (the password box answers "cancel").
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  opened.clear();
  // Answers in place of the password box, which would otherwise wait for a user. The hook is
  // removed right after the run so that it does not answer for later tests.
  SetPartyModePasswordExecHook([](TPartyModePasswordForm *) { return int(QDialog::Rejected); });
  Run("MIBManageArtistsAction");
  SetPartyModePasswordExecHook({});
  EXPECT_TRUE(opened.isEmpty());
  // Empty handlers replace the ones above, which hold references to local variables that end with
  // this test.
  for (const char *w : {"GenreManagement", "ArtistManagement", "ArtistInfoEditor"})
    RegisterToolWindow(QString::fromLatin1(w), {});
}

// The "Browse && Search" items of the views that show albums: each action name shows its field of the view's
// album (looked up in the library) in its place, the artist browser's artist its own; no album, nothing.
TEST_F(NavigationCommandsTest, AlbumViewsShowTheirAlbumsFieldsInEachPlace)
{
  ShellFileLibrary library;
  TAdoConnection &con = library.Con;
  // Album 6 has a value in each field, with an apostrophe in the artist (doubled for SQL, stored
  // as O'Brien). Album 7 exists but has an empty artist and label, year 0 and no tracks, so it
  // also has no genre.
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, AlbumLabel) VALUES "
                             "(6, 'Gold', 'O''Brien', 1976, 'Polar'), (7, 'Bare', '', 0, '')"));
  // The second track has no genre, yet album 6 is expected to show "Pop", so an empty genre must
  // not win over a filled one.
  con.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, path, filename, album_id, genre) VALUES "
                             "(60, '/music/gold/', 'a.mp3', 6, 'Pop'), (61, '/music/gold/', 'b.mp3', 6, '')"));
  // The music browser's commands are the module's.
  TActionDataModule::SetInstance(Actions.get());
  // The owners ask for the album through a callback, so assigning to this variable switches them
  // between album 6, album 7 and no album (-1) without building new ones.
  int album = 6;
  TAlbumNavigationOwner owner([&album] { return album; });
  TAlbumNavigationOwner artists([&album] { return album; }, [] { return QStringLiteral("Own Artist"); });
  const auto more = [](TFindMoreFromSameTypes t, const QString &e) {
    return B(dvgFindMoreFromSame, QStringLiteral("query more %1 '%2' queued").arg(int(t)).arg(e));
  };
  // Commands for the music browser first switch to it and then send their own event, so the
  // expected pair is built here in that order.
  const auto mib = [](TTavrinEvent AEvent, const QString &ARest) {
    return QStringList{B(dvgChangeToMIB, QStringLiteral("i-1")), B(AEvent, ARest)};
  };
  struct Case
  {
    const char *Action;
    QStringList Expected;
  };
  // The actions are named after different views but end in the same few event patterns. The artist
  // browser lines carry no "norefresh" here, unlike the same action run through the module in the
  // first test.
  const Case cases[] = {
      {"BrowseArtistInMLAction", {A(heChangeToMusicLibrary), Finder(mltArtistRoot, QStringLiteral("O'Brien"))}},
      {"FindAlbumInMLAction", {A(heChangeToMusicLibrary), Finder(mltAlbumRoot, QStringLiteral("Gold"))}},
      {"BrowseGenreInMLAction", {A(heChangeToMusicLibrary), Finder(mltGenreRoot, QStringLiteral("Pop"))}},
      {"BrowseReleaseYearInMLAction", {A(heChangeToMusicLibrary), Finder(mltRelYearRoot, QStringLiteral("1976"))}},
      {"FindPublisherInMLAction", {A(heChangeToMusicLibrary), Finder(mltPublishersRoot, QStringLiteral("Polar"))}},
      {"BrowseFolderInMLAction", {A(heChangeToMusicLibrary), Finder(mltMyComputerRoot, QStringLiteral("/music/gold/"))}},
      {"BrowseArtistInArtistBrowserAction", {A(heChangeToArtistBrowser), B(artSelectAndViewArtist, QStringLiteral("'O'Brien'"))}},
      {"BrowseAlbumInAlbumBrowserAction",
       {A(heChangeToAlbumBrowser) + QStringLiteral(" lookup 6"), B(albSelectAndViewAlbum, QStringLiteral("i6 lookup 6"))}},
      {"BrowseArtistInMIBAction", mib(mibBrowseSearch, QStringLiteral("i-1 mib 'O'Brien' 1"))},
      {"BrowseAlbumAction", mib(mibShowAlbum, QStringLiteral("'6'"))},
      {"BrowseGenreInMIBAction", mib(mibBrowseSearch, QStringLiteral("i-1 mib 'Pop' 4"))},
      {"BrowseYearAction", mib(mibShowYear, QStringLiteral("'1976' mib '1976' 16"))},
      {"BrowsePublisherAction", mib(mibBrowseSearch, QStringLiteral("i-1 mib 'Polar' 8"))},
      {"SearchForArtistAction", {A(heChangeToSimpleSearch), more(fmfsArtist, QStringLiteral("O'Brien"))}},
      {"SearchAlbumAction", {A(heChangeToSimpleSearch), more(fmfsAlbum, QStringLiteral("Gold"))}},
      {"SearchForGenreAction", {A(heChangeToSimpleSearch), more(fmfsGenre, QStringLiteral("Pop"))}},
      {"SearchForReleaseYearAction", {A(heChangeToSimpleSearch), more(fmfsRelYear, QStringLiteral("1976"))}},
      {"SearchForPublisherAction", {A(heChangeToSimpleSearch), more(fmfsPublisher, QStringLiteral("Polar"))}},
      {"SearchForFolderAction", {A(heChangeToSimpleSearch), more(fmfsFolder, QStringLiteral("/music/gold/"))}},
  };
  TTavrinSession *s = TTavrinSession::GetInstance();
  // ExecuteNamedAction answers whether the name is known, not whether something was cast. For
  // album 7 it returns true with an empty list; for "NoSuchAction" it returns false.
  const auto run = [&](TAlbumNavigationOwner &AOwner, const char *AAction) {
    Lines.clear();
    EXPECT_TRUE(AOwner.ExecuteNamedAction(QString::fromLatin1(AAction)));
    for (const QString &preset : {s->MIBArtist(), s->MIBAlbum(), s->MIBGenre(), s->MIBPublisher(), s->MIBYear()})
      EXPECT_TRUE(preset.isEmpty());
    EXPECT_EQ(s->LookupAlbumID(), -1);
    EXPECT_FALSE(s->FindMoreQueued());
    return Lines;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action);
    EXPECT_EQ(run(owner, c.Action), c.Expected);
  }
  // The artist browser's own artist; an album without year, artist or genre shows nothing of them.
  EXPECT_EQ(run(artists, "SearchArtistAction"), (QStringList{A(heChangeToSimpleSearch), more(fmfsArtist, QStringLiteral("Own Artist"))}));
  album = 7;
  // Album 7 is found, but the field asked for is empty or 0, so each command must end without
  // switching views.
  for (const char *action : {"BrowseArtistInArtistBrowserAction", "BrowseYearAction", "SearchForReleaseYearAction",
                             "BrowseReleaseYearInMLAction", "SearchForGenreAction"}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(run(owner, action), QStringList());
  }
  album = -1;
  EXPECT_EQ(run(owner, "SearchForAlbumAction"), QStringList());
  EXPECT_FALSE(owner.ExecuteNamedAction(QStringLiteral("NoSuchAction")));
  // The shared instance is a plain pointer to the fixture's module, so it is cleared before
  // TearDown destroys that module.
  TActionDataModule::SetInstance(nullptr);
}

// Each find type's query on a generated library returns exactly the tracks that share the value.
class FindMoreQueryTest : public ShellTest, public ::testing::WithParamInterface<TTestEngine>
{
protected:
  // Builds a fresh database with the full schema for the engine under test. The engine check comes
  // before anything is opened, so on a skip FDb and FCon are still null when TearDown runs, and
  // resetting them does nothing.
  void SetUp() override
  {
    ShellTest::SetUp();
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    FCon->Open();
    // The file database is created with the dtAccess form of the schema and MariaDB with dtMySQL,
    // so each generated query has to work in both.
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::Sqlite ? dtAccess : dtMySQL, schema::kCurrentMinor);
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    // Parent rows for the tracks, which are inserted with volume 1.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType) VALUES (1, 'L', 0)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'V')"));
  }
  void TearDown() override
  {
    // The helper is given no connection before this one closes, and the connection closes before
    // its database is removed.
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    FCon.reset();
    FDb.reset();
    ShellTest::TearDown();
  }
  // Runs the condition with its values bound and collects the track ids. The insert reports
  // whether an id is new, so a join that returns the same track twice fails here, although the set
  // itself would hide it.
  std::set<int> Ids(const TSQLCondition &AQuery)
  {
    std::set<int> ids;
    auto rs = FCon->Query(AQuery.SQL, AQuery.Values);
    for (; !rs->Eof(); rs->MoveNext())
      EXPECT_TRUE(ids.insert(rs->FieldByName(QStringLiteral("detail_id")).toInt()).second) << "a track twice";
    return ids;
  }
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

TEST_P(FindMoreQueryTest, EachKindFindsExactlyTheTracksSharingTheValue)
{
  // Values that would end or widen a quoted literal or a LIKE pattern, and near neighbours that must not match.
  const QStringList values = {QStringLiteral("O'Brien"), QStringLiteral("back\\slash"), QStringLiteral("back\\\\slash"),
                              QStringLiteral("100%"),    QStringLiteral("1000"),        QStringLiteral("a_b"),
                              QStringLiteral("axb"),     QStringLiteral("Ærøskøbing"),  QStringLiteral("Aeroskobing"),
                              QStringLiteral("x' OR '1'='1")};
  struct Row
  {
    int ID;
    QString Text, Path;
    int Year, ArtistID;
  };
  std::vector<Row> rows;
  int id = 1;
  // Values at even positions get one track and those at odd positions two: "O'Brien" is track 1,
  // the next value tracks 2 and 3, then 4, then 5 and 6, up to 15 tracks. A query that stops at
  // its first match fails on the pairs.
  for (int i = 0; i < values.size(); ++i)
    for (int copy = 0; copy <= i % 2; ++copy, ++id) // one or two tracks per value
      rows.push_back({id, values[i], QStringLiteral("/music/") + values[i], 1990 + i, i + 1});
  // Artist ids are position plus one, matching ArtistID in the rows.
  for (int i = 0; i < values.size(); ++i)
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName) VALUES (?, ?)"), {i + 1, values[i]});
  // The five text columns hold the same value, so one expected set serves all five text searches.
  // The release year is 100 above the recording year, which keeps the ranges 1990 to 1999 and 2090
  // to 2099 apart and exposes a query on the wrong column.
  for (const Row &r : rows)
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, filename, path, artist, album, title, "
                                 "genre, publisher, recyear, relyear) VALUES (?, 1, 'f.mp3', ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r.ID, r.Path, r.Text, r.Text, r.Text, r.Text, r.Text, r.Year, r.Year + 100});
  for (const Row &r : rows)
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                                 "(?, ?, ?, 1)"),
                  {r.ArtistID, r.ID, r.Text});
  // A track of two artists, both similar, is found once.
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES "
                               "(3, 3, 'second', 2)"));
  // Similar artists: 1 and 99 relate, 7 does not.
  FCon->Execute(QStringLiteral("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES "
                               "(2, 1, 1), (3, 1, 99), (4, 1, 7)"));

  // Neighbouring values expose a loose match. Treated as a pattern, "100%" (tracks 5 and 6) would
  // also bring in "1000" (track 7), and "a_b" (8 and 9) would bring in "axb" (10).
  for (int i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i].toStdString());
    std::set<int> expected;
    for (const Row &r : rows)
      if (r.Text == values[i])
        expected.insert(r.ID);
    // Track 3 also has artist 3 as its second artist, under the name "second". The search for
    // artist 3's own name still expects track 4 alone, so the artist search must match the name
    // stored with the track and not the artist id.
    for (TFindMoreFromSameTypes t : {fmfsArtist, fmfsAlbum, fmfsTitle, fmfsGenre, fmfsPublisher})
      EXPECT_EQ(Ids(TNavigationCommands::GetSQLFromFindMoreType(t, values[i])), expected) << int(t);
    // A folder with and without its trailing slash.
    EXPECT_EQ(Ids(TNavigationCommands::GetSQLFromFindMoreType(fmfsFolder, QStringLiteral("/music/") + values[i])), expected);
    // The tracks are stored without the trailing slash, so the query has to drop it from the
    // argument to find the same set.
    EXPECT_EQ(Ids(TNavigationCommands::GetSQLFromFindMoreType(fmfsFolder, QStringLiteral("/music/") + values[i] + QLatin1Char('/'))),
              expected);
    EXPECT_EQ(Ids(TNavigationCommands::GetSQLFromFindMoreType(fmfsRecYear, QString::number(1990 + i))), expected);
    EXPECT_EQ(Ids(TNavigationCommands::GetSQLFromFindMoreType(fmfsRelYear, QString::number(2090 + i))), expected);
  }
  // Text that is no number must give a query that runs and finds nothing, on both engines, without
  // an SQL error.
  EXPECT_TRUE(Ids(TNavigationCommands::GetSQLFromFindMoreType(fmfsRecYear, QStringLiteral("not a year"))).empty());
  // Artists 2 (relation 1) and 3 (relation 99) are similar to artist 1; artist 4's relation 7 is not one.
  std::set<int> similar;
  // Gives tracks 2 and 3 for artist 2 and track 4 for artist 3. Track 3 belongs to both artists,
  // so it is the one that would come back twice from a plain join.
  for (const Row &r : rows)
    if (r.ArtistID == 2 || r.ArtistID == 3)
      similar.insert(r.ID);
  EXPECT_EQ(Ids(TNavigationCommands::GetSQLFromFindMoreType(fmfsSimiliarArtists, QStringLiteral("O'Brien"))), similar);
  EXPECT_TRUE(TNavigationCommands::GetSQLFromFindMoreType(fmfsSimiliarArtists, QStringLiteral("Nobody")).IsEmpty());
}

// The names replace the numeric index in the test names, so a failure shows its engine. GoogleTest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Engines, FindMoreQueryTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         [](const auto &info) { return info.param == TTestEngine::Sqlite ? "Sqlite" : "MariaDb"; });

} // namespace
} // namespace tavrin::test
