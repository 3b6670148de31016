#include "musicinfo/MIBPageController.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "shell/commands/ActionDataModule.h"

#include <QAction>

namespace tavrin {

namespace {

void Page(TTavrinEvent AEvent, const QVariant &AValue, bool ASwitchFirst)
{
  if (ASwitchFirst)
    ApplicationEventManager().CastNotification(heChangeToMIB, -1);
  BrowserEventManager().CastNotification(AEvent, AValue);
}

int NumberOf(const QString &AText)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : -1;
}

// Runs a command of the action list once commands are allowed; ABefore and AAfter set the session around it.
void Edit(const char *AAction, const std::function<void(TTavrinSession &)> &ABefore,
          const std::function<void(TTavrinSession &)> &AAfter = {})
{
  TActionDataModule *actions = TActionDataModule::Instance();
  if (!actions || !actions->CommandAllowed(false))
    return;
  TTavrinSession &session = *Glo()->Session();
  ABefore(session);
  if (QAction *action = actions->FindAction(QLatin1String(AAction)))
    action->trigger();
  if (AAfter)
    AAfter(session);
}

void NotYet(const char *AMember)
{
  AddToLog(QStringLiteral("A page asked for %1, which is not available yet").arg(QLatin1String(AMember)), elInfo, true);
}

} // namespace

void TMIBPageController::ShowAlbumLink(const QString &AAlbumID) { Page(mibShowAlbum, AAlbumID, true); }
void TMIBPageController::ShowArtist(const QString &AArtist) { Page(mibShowArtist, AArtist, true); }
void TMIBPageController::ShowGenre(const QString &AGenre) { Page(mibShowGenre, AGenre, true); }
void TMIBPageController::ShowYear(const QString &AYear) { Page(mibShowYear, AYear, true); }
void TMIBPageController::ShowLabel(const QString &ALabel) { Page(mibShowPublisher, ALabel, true); }
void TMIBPageController::ShowGenreStyle(const QString &AStyle) { Page(mibShowGenreStyle, AStyle, false); }
void TMIBPageController::ShowGenreCategory(const QString &ACategoryID) { Page(mibShowGenreCategory, ACategoryID, false); }
void TMIBPageController::ShowCountry(const QString &ACountry) { Page(mibShowCountry, ACountry, true); }
void TMIBPageController::ShowTrack(int ATrackID) { Page(mibShowTrack, QString::number(ATrackID), true); }
void TMIBPageController::ShowPlayedTracksForPeriod(int APeriodType)
{
  Page(mibShowPlayedTracksForPeriod, APeriodType, false);
}

void TMIBPageController::ShowNamedPage(const QString &AMember)
{
  static const std::pair<const char *, TTavrinEvent> kPages[] = {
      {"ShowStatistics", mibShowStatistics},
      {"ShowGenreOverview", mibShowGenreOverview},
      {"ShowAllCountries", mibShowAllCountries},
      {"ShowAllPublishers", mibShowAllPublishers},
      {"DownloadArtistInfo", mibDownloadArtistInfo},
      {"GoHome", mibGoHome},
      {"ShowLastPlayedTracks", mibShowLastPlayedTracks},
      {"ShowTopArtistsThisWeek", mibShowTopArtistsThisWeek},
      {"ShowRecentAlbums", mibShowRecentAlbums},
      {"ShowMostPlayedTracks", mibShowMostPlayedTracks},
      {"ShowFavouriteArtists", mibShowFavouriteArtists},
      {"ShowTopGenres", mibShowTopGenres},
      {"ShowTopYears", mibShowTopYears},
      {"ShowTopArtists", mibShowTopArtists},
      {"ShowTopPublishers", mibShowTopPublishers},
      {"ShowTopCountries", mibShowTopCountries},
      {"ShowFavouriteGenres", mibShowFavouriteGenres},
      {"ShowMostPlayedArtists", mibShowMostPlayedArtists},
      {"ShowArtistRoot", mibArtistRoot},
      {"ShowAlbumRoot", mibAlbumsRoot},
      {"ShowPublisherRoot", mibPublisherRoot},
      {"DownloadAlbumInfo", mibDownloadAlbumInfo},
  };
  for (const auto &[name, event] : kPages)
    if (AMember == QLatin1String(name)) {
      Page(event, -1, false);
      return;
    }
}

void TMIBPageController::EditBiography(const QString &AArtist)
{
  Edit("MIBEditBiographyAction", [&](TTavrinSession &s) {
    s.SetMIBEditRelations(false);
    s.SetMIBArtist(AArtist);
  }, [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
}

void TMIBPageController::EditDiscography(const QString &AArtist)
{
  Edit("MIBEditDiscographyAction", [&](TTavrinSession &s) { s.SetMIBArtist(AArtist); },
       [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
}

void TMIBPageController::EditLabelProfile(const QString &ALabel)
{
  Edit("MIBEditLabelProfileAction", [&](TTavrinSession &s) { s.SetMIBPublisher(ALabel); },
       [](TTavrinSession &s) { s.SetMIBPublisher(QString()); });
}

void TMIBPageController::EditGenreDefinition(const QString &AGenre)
{
  Edit("MIBEditGenreDefinitionAction", [&](TTavrinSession &s) { s.SetMIBGenre(AGenre); },
       [](TTavrinSession &s) { s.SetMIBGenre(QString()); });
}

void TMIBPageController::EditGenreStyleDefinition(const QString &AStyleID)
{
  Edit("MIBEditGenreStyleDefinitionAction", [&](TTavrinSession &s) { s.SetMIBStyleID(NumberOf(AStyleID)); });
}

void TMIBPageController::EditGenreCategoryDefinition(const QString &ACategoryID)
{
  Edit("MIBEditGenreCategoryDefinitionAction", [&](TTavrinSession &s) { s.SetMIBCategoryID(NumberOf(ACategoryID)); });
}

void TMIBPageController::EditRelations(const QString &AArtist)
{
  Edit("MIBEditBiographyAction", [&](TTavrinSession &s) {
    s.SetMIBEditRelations(true);
    s.SetMIBArtist(AArtist);
  }, [](TTavrinSession &s) { s.SetMIBArtist(QString()); });
}

void TMIBPageController::EditAlbumReview(int AAlbumID)
{
  Edit("MIBEditAlbumReviewAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(AAlbumID); });
}

void TMIBPageController::EditAlbumTagsTE(int AAlbumID)
{
  if (AAlbumID != -1)
    Edit("TagEditorMIBAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(AAlbumID); });
}

void TMIBPageController::EditAlbumTagsTESM(const QString &AAlbumID)
{
  Edit("FileListTaggerMIBAction", [&](TTavrinSession &s) { s.SetMIBAlbumID(NumberOf(AAlbumID)); });
}

void TMIBPageController::EditArtistInfo(int) { NotYet("EditArtistInfo"); }
void TMIBPageController::AddUpdateAlbumPicture(int) { NotYet("AddUpdateAlbumPicture"); }
void TMIBPageController::ExploreAlbumFolder(int) { NotYet("ExploreAlbumFolder"); }

void TMIBPageController::SetCollapsedState(const QString &AName, int AState)
{
  try {
    Glo()->Reg()->WriteStateVariable(AName, quint8(AState));
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("A page section's state was not stored: ") + QString::fromUtf8(e.what()), elInfo, true);
  }
}

} // namespace tavrin
