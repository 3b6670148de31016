#include "shell/commands/NavigationSources.h"

#include "core/settings/TavrinSession.h"

#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin {

namespace {

std::unique_ptr<TNavigationSources> &SourcesSlot()
{
  static std::unique_ptr<TNavigationSources> slot = std::make_unique<TNavigationSources>();
  return slot;
}

QVariant MainScalar(const QString &ASQL, const QVariantList &AValues)
{
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (!con || !con->Connected())
    return QVariant();
  return con->Scalar(ASQL, AValues);
}

} // namespace

const TNavigationSources &NavigationSources() { return *SourcesSlot(); }

void SetNavigationSources(std::unique_ptr<TNavigationSources> ASources)
{
  SourcesSlot() = ASources ? std::move(ASources) : std::make_unique<TNavigationSources>();
}

void StoreCoverflowAlbum()
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  if (session.CarouselIsActive())
    session.SetStoredCFAlbumID(NavigationSources().CoverflowSelectedAlbumID());
}

int TNavigationSources::AlbumIDOfDetail(int ADetailID) const
{
  const QVariant v = MainScalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id = ?"), {ADetailID});
  return v.isNull() ? -1 : v.toInt();
}

QString TNavigationSources::AlbumNameOf(int AAlbumID) const
{
  return MainScalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE album_id = ?"), {AAlbumID}).toString();
}

QString TNavigationSources::FirstArtistOf(int ADetailID) const
{
  return MainScalar(QStringLiteral("SELECT artist FROM tblArtist_x_Detail WHERE (Detail_ID = ?) AND (OrderNumber = 1)"),
                    {ADetailID})
      .toString();
}

int TNavigationSources::ArtistIDOf(const QString &AArtist) const
{
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  if (!con || !con->Connected())
    return -1;
  return TTavrinDataModule::GetArtistIDByArtist(*con, AArtist);
}

} // namespace tavrin
