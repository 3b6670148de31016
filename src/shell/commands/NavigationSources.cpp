/*
 * Answers the commands' questions about the selection by asking, at the moment of each call, the
 * context registered under a view's name, so no answer is kept between calls. One replaceable
 * object holds these answers; commands reach it through NavigationSources(), and
 * SetNavigationSources() swaps it. The look-ups by album, track or artist are not overridden for
 * the views: they stay in the base class and query the main database connection, so a replacement
 * object inherits them unless it overrides them.
 */
#include "shell/commands/NavigationSources.h"

#include "core/global/ActiveViewQueries.h"
#include "core/settings/TavrinSession.h"

#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "shell/views/ViewContext.h"

namespace tavrin {

namespace {

// The program's answers: each view's own, through the context it registered (none while it is not made).
class TViewContextNavigationSources : public TNavigationSources
{
public:
  int NowPlayingCount() const override
  {
    // The count comes from the play queue's context, not from the NowPlaying view asked by the
    // next two methods, and a null queue counts as 0 entries.
    const IPlayQueueContext *queue = PlayQueueContext();
    return queue ? queue->EntryCount() : 0;
  }
  std::optional<TKVXTrack> NowPlayingSelectedTrack() const override { return View(BrowserViewNames::NowPlaying).CurrentTrack(); }
  QList<QPair<QString, int>> NowPlayingSelectedFiles() const override
  {
    return View(BrowserViewNames::NowPlaying).SelectedEntries();
  }
  QString FileBrowserPath() const override { return View(BrowserViewNames::FBFileList).ShownFolder(); }
  QString FileBrowserSelectedFilename() const override { return View(BrowserViewNames::FBFileList).CurrentFilename(); }
  std::optional<TKVXTrack> ThumbnailSelectedTrack() const override
  {
    return View(BrowserViewNames::ThumbnailsFileList).CurrentTrack();
  }
  int ThumbnailSelectedAlbumID() const override { return View(BrowserViewNames::ThumbnailsFileList).FocusedAlbumID(); }
  std::optional<TKVXTrack> AlbumDetailsSelectedTrack() const override
  {
    return View(BrowserViewNames::AlbumDetailsFileList).CurrentTrack();
  }
  int AlbumDetailsSelectedAlbumID() const override
  {
    return View(BrowserViewNames::AlbumDetailsFileList).FocusedAlbumID();
  }
  int CoverflowSelectedAlbumID() const override { return View(BrowserViewNames::CoverflowFileList).FocusedAlbumID(); }
  QList<int> AlbumDetailsSelectedTrackIDs() const override
  {
    // SelectedTrackIDs() returns an optional; a missing answer becomes an empty list here, so
    // callers can't tell it from an empty selection.
    return View(BrowserViewNames::AlbumDetailsFileList).SelectedTrackIDs().value_or(QList<int>());
  }
  QList<int> ThumbnailSelectedTrackIDs() const override
  {
    return View(BrowserViewNames::ThumbnailsFileList).SelectedTrackIDs().value_or(QList<int>());
  }
  int AlbumBrowserSelectedAlbumID() const override { return View(BrowserViewNames::AlbumBrowser).FocusedAlbumID(); }
  int ArtistBrowserSelectedAlbumID() const override { return View(BrowserViewNames::ArtistBrowser).FocusedAlbumID(); }
  int MusicExplorerSelectedAlbumID() const override { return View(BrowserViewNames::CustomBrowser).FocusedAlbumID(); }
  // This and the next two methods make the same CommandAlbumIDs() call; whether it means checked,
  // shown or selected albums is decided by the view behind each name.
  QList<int> AlbumBrowserCheckedAlbumIDs() const override { return View(BrowserViewNames::AlbumBrowser).CommandAlbumIDs(); }
  QList<int> AlbumDetailsAlbumIDs() const override { return View(BrowserViewNames::AlbumDetailsFileList).CommandAlbumIDs(); }
  QList<int> ThumbnailSelectedAlbumIDs() const override
  {
    return View(BrowserViewNames::ThumbnailsFileList).CommandAlbumIDs();
  }
  int BrowserSelectedAlbumID() const override
  {
    // Only the sub view active now is asked: with bsvArtistBrowser active, an album still focused
    // in the album browser is ignored. Any sub view without a case gives -1.
    switch (ActiveViewQueries().ActiveSubView()) {
    case bsvAlbumBrowser: return AlbumBrowserSelectedAlbumID();
    case bsvArtistBrowser: return ArtistBrowserSelectedAlbumID();
    case bsvCustomBrowser: return MusicExplorerSelectedAlbumID();
    default: return -1;
    }
  }
  std::optional<TKVXTrack> SelectedTrack() const override
  {
    return View(BrowserViewNames::DatabaseBrowserFileList).CurrentTrack();
  }
  QString SelectedFilename() const override { return View(BrowserViewNames::DatabaseBrowserFileList).CurrentFilename(); }
  int SelectedAlbumID() const override { return View(BrowserViewNames::DatabaseBrowserFileList).FocusedAlbumID(); }
  TSQLCondition SearchAllSQL(const QString &APattern) const override
  {
    return View(BrowserViewNames::SimpleSearch).AllFieldsCondition(APattern);
  }
  INavigationActionOwner *ActionOwner(TNavigationOwner AOwner) const override
  {
    switch (AOwner) {
    case TNavigationOwner::AlbumDetails: return View(BrowserViewNames::AlbumDetailsFileList).BrowseAndSearchOwner();
    case TNavigationOwner::Thumbnails: return View(BrowserViewNames::ThumbnailsFileList).BrowseAndSearchOwner();
    case TNavigationOwner::Coverflow: return View(BrowserViewNames::CoverflowFileList).BrowseAndSearchOwner();
    case TNavigationOwner::AlbumBrowser: return View(BrowserViewNames::AlbumBrowser).BrowseAndSearchOwner();
    case TNavigationOwner::ArtistBrowser: return View(BrowserViewNames::ArtistBrowser).BrowseAndSearchOwner();
    case TNavigationOwner::MusicBrowser: return View(BrowserViewNames::MIB).BrowseAndSearchOwner();
    }
    return nullptr;
  }

private:
  static IViewContext &View(const char *AName) { return ViewContext(AName); }
};

// Returns the pointer by reference so that SetNavigationSources() can replace the object in place.
// The views' answers are created on the first call.
std::unique_ptr<TNavigationSources> &SourcesSlot()
{
  static std::unique_ptr<TNavigationSources> slot = std::make_unique<TViewContextNavigationSources>();
  return slot;
}

QVariant MainScalar(const QString &ASQL, const QVariantList &AValues)
{
  // A missing or closed connection gives a null variant instead of an error, so each caller has to
  // map null to its own "not found" value. AValues fill the question marks of ASQL in order.
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (!con || !con->Connected())
    return QVariant();
  return con->Scalar(ASQL, AValues);
}

} // namespace

const TNavigationSources &NavigationSources() { return *SourcesSlot(); }

// Replacing the object destroys the previous one, so a reference obtained earlier from
// NavigationSources() must not be used after this call.
void SetNavigationSources(std::unique_ptr<TNavigationSources> ASources)
{
  SourcesSlot() = ASources ? std::move(ASources) : std::make_unique<TViewContextNavigationSources>();
}

void StoreCoverflowAlbum()
{
  // When the carousel is not active, the id stored earlier is left untouched.
  TTavrinSession &session = *TTavrinSession::GetInstance();
  if (session.CarouselIsActive())
    session.SetStoredCFAlbumID(NavigationSources().CoverflowSelectedAlbumID());
}

int TNavigationSources::AlbumIDOfDetail(int ADetailID) const
{
  const QVariant v = MainScalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {ADetailID});
  // The null test matters because toInt() on a null variant gives 0, which would pass for an album
  // id; callers expect -1 for none.
  return v.isNull() ? -1 : v.toInt();
}

QString TNavigationSources::AlbumNameOf(int AAlbumID) const
{
  return MainScalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE album_id = ?"), {AAlbumID}).toString();
}

QString TNavigationSources::FirstArtistOf(int ADetailID) const
{
  // A track can have several artist rows; OrderNumber = 1 picks the leading one. A null result
  // turns into an empty string.
  return MainScalar(QStringLiteral("SELECT artist FROM tblArtist_x_Detail WHERE (Detail_ID = ?) AND (OrderNumber = 1)"),
                    {ADetailID})
      .toString();
}

int TNavigationSources::ArtistIDOf(const QString &AArtist) const
{
  // The connection is tested here because GetArtistIDByArtist() takes it by reference and so needs
  // an existing one. Without a connection the result is -1, the same as for an unknown artist.
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (!con || !con->Connected())
    return -1;
  return TTavrinDataModule::GetArtistIDByArtist(*con, AArtist);
}

} // namespace tavrin
