/*
 * Registers the music information editors as named tool windows. An opener answers false when the
 * request's argument or the database connection will not do; otherwise it opens the editor and
 * returns while that is still on screen. The editor receives its data object by reference, and the
 * completion callback holds the shared pointer that keeps it alive. ArtistInfoEditor is registered
 * by its own function, with data from a factory the caller supplies.
 */
#include "musicinfo/editors/MIBEditors.h"

#include "musicinfo/EditArtistInfoForm.h"

#include "musicinfo/editors/AlbumReviewHTMLEditForm.h"
#include "musicinfo/editors/ArtistManagementForm.h"
#include "musicinfo/editors/DiscographyForm.h"
#include "musicinfo/editors/GenreHTMLEditForm.h"
#include "musicinfo/editors/LabelHTMLEditForm.h"
#include "musicinfo/editors/ManageGenresForm.h"

#include "database/DatabaseCommandHelper.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"

#include <QApplication>

#include <memory>

namespace tavrin {

namespace {

// The data of one open editor; it lives as long as the window.
std::shared_ptr<TMIBDataOperations> EditorData()
{
  TAdoConnection *con = TDatabaseCommandHelper::MainConnection();
  // Each call makes a new object, so two open editors do not share one; null means there is no
  // main connection and nothing can be opened.
  return con ? std::make_shared<TMIBDataOperations>(*con) : nullptr;
}

QWidget *OwnerOf(const TToolWindowRequest &ARequest)
{
  return ARequest.Owner ? ARequest.Owner : QApplication::activeWindow();
}

// Registers an editor opened on the request's argument: AOpen(owner, data, argument, done) opens it, or answers
// false for an argument it does not take.
void RegisterEditor(const char *AName,
                    std::function<bool(QWidget *, TMIBDataOperations &, const QVariant &, std::function<void(bool)>)> AOpen)
{
  RegisterModelessToolWindow(QLatin1String(AName), [AOpen = std::move(AOpen)](const TToolWindowRequest &ARequest) {
    const std::shared_ptr<TMIBDataOperations> data = EditorData();
    if (!data)
      return false;
    // Capturing data is what keeps *data alive: this function returns while the editor is still
    // open, and without the capture the editor's reference would dangle.
    return AOpen(OwnerOf(ARequest), *data, ARequest.Argument, [data, finished = ARequest.Finished](bool AStored) {
      if (finished)
        finished(AStored, TToolFileList());
    });
  });
}

// An id argument of 0 or more.
bool IdArgument(const QVariant &AArgument, int &AID)
{
  bool ok = false;
  AID = AArgument.toInt(&ok);
  // ok has to be tested because a failed conversion leaves 0, which is itself an accepted id:
  // "abc" is refused, "0" and "12" pass.
  return ok && AID >= 0;
}

// An artist argument: "id_" and an artist id, or a name (made an artist when it is none yet); false when neither
// names a stored artist.
bool ResolveArtist(TMIBDataOperations &AData, const QString &AArgument, int &AID, QString &AName)
{
  AID = -1;
  AName = AArgument;
  try {
    bool numbered = false;
    // "ID_42" gives 42, and the name is then read from the table. "id_x" does not convert, so the
    // whole text is treated as a name and AID is overwritten by GetArtistID.
    if (AArgument.startsWith(QLatin1String("id_"), Qt::CaseInsensitive))
      AID = AArgument.mid(3).toInt(&numbered);
    if (numbered)
      AName = AData.Connection()
                  .Scalar(QStringLiteral("SELECT ArtistName FROM tblArtists WHERE Artist_ID = ?"), {AID})
                  .toString();
    else
      AID = AData.GetArtistID(AArgument, true);
  } catch (const std::exception &) {
    // A database error counts as an unknown artist, so the opener answers false instead of
    // throwing.
    return false;
  }
  // An id whose name comes back empty ends here. The two outputs mean something only when the
  // answer is true.
  return AID >= 0 && !AName.isEmpty();
}

} // namespace

void RegisterMIBEditors()
{
  RegisterEditor("AlbumReviewEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                         std::function<void(bool)> ADone) {
    int id = -1;
    if (!IdArgument(AArgument, id))
      return false;
    TAlbumReviewHTMLEditForm::EditAlbumReview(AOwner, AData, id, std::move(ADone));
    return true;
  });
  RegisterEditor("GenreEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                   std::function<void(bool)> ADone) {
    // Only an empty name is refused here; a genre without a row is not, as EditGenre gives it one.
    if (AArgument.toString().isEmpty())
      return false;
    TGenreHTMLEditForm::EditGenre(AOwner, AData, AArgument.toString(), std::move(ADone));
    return true;
  });
  RegisterEditor("GenreStyleEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                        std::function<void(bool)> ADone) {
    int id = -1;
    // The name lookup serves as the existence check: an id without a stored name is refused before
    // a window appears. The album review editor above has only the range check.
    if (!IdArgument(AArgument, id) || AData.GetStyleNameByID(id).isEmpty())
      return false;
    TGenreHTMLEditForm::EditGenreStyle(AOwner, AData, id, std::move(ADone));
    return true;
  });
  RegisterEditor("GenreCategoryEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                           std::function<void(bool)> ADone) {
    int id = -1;
    if (!IdArgument(AArgument, id) || AData.GetCategoryNameByID(id).isEmpty())
      return false;
    TGenreHTMLEditForm::EditGenreCategory(AOwner, AData, id, std::move(ADone));
    return true;
  });
  RegisterEditor("GenreManagement", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &,
                                       std::function<void(bool)> ADone) {
    // Every change is stored at once: the pages are shown again whatever the window was closed with.
    TManageGenresForm::ManageGenres(AOwner, AData, [ADone = std::move(ADone)] { ADone(true); });
    return true;
  });
  // Manage Artists, Countries and Publishers: every change is stored at once.
  RegisterModelessToolWindow(QStringLiteral("ArtistManagement"), [](const TToolWindowRequest &ARequest) {
    // An empty mode means Artists. The comparison is exact, so "artists" in lower case becomes
    // dmtUndefined and is refused below.
    const QString mode = ARequest.Mode.isEmpty() ? QStringLiteral("Artists") : ARequest.Mode;
    const TDataManagementTypes type = mode == QLatin1String("Artists")      ? TDataManagementTypes::dmtArtist
                                      : mode == QLatin1String("Countries")  ? TDataManagementTypes::dmtCountry
                                      : mode == QLatin1String("Publishers") ? TDataManagementTypes::dmtPublisher
                                                                            : TDataManagementTypes::dmtUndefined;
    const std::shared_ptr<TMIBDataOperations> data = EditorData();
    if (!data || type == TDataManagementTypes::dmtUndefined)
      return false;
    // Plays the part of RegisterEditor's callback, which does not fit here because the opener
    // needs the request's Mode. It holds data for as long as the window may use it and reports
    // true however the window was closed.
    auto done = [data, finished = ARequest.Finished] {
      if (finished)
        finished(true, TToolFileList());
    };
    switch (type) {
    case TDataManagementTypes::dmtCountry:
      TArtistManagementForm::EditCountries(OwnerOf(ARequest), *data, std::move(done));
      break;
    case TDataManagementTypes::dmtPublisher:
      TArtistManagementForm::EditPublishers(OwnerOf(ARequest), *data, std::move(done));
      break;
    default:
      TArtistManagementForm::EditArtists(OwnerOf(ARequest), *data, std::move(done));
      break;
    }
    return true;
  });
  // The discography of an artist named as the artist information editor takes it.
  RegisterEditor("DiscographyEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                         std::function<void(bool)> ADone) {
    int id = -1;
    QString name;
    // Resolving may create the artist, so opening the discography of a new name already writes to
    // the database, even if the window is then cancelled. Only the id is passed on.
    if (!ResolveArtist(AData, AArgument.toString().trimmed(), id, name))
      return false;
    TDiscographyForm::EditDiscography(AOwner, AData, id, std::move(ADone));
    return true;
  });
  RegisterEditor("PublisherEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                       std::function<void(bool)> ADone) {
    if (AArgument.toString().isEmpty())
      return false;
    TLabelHTMLEditForm::EditLabel(AOwner, AData, AArgument.toString(), std::move(ADone));
    return true;
  });
}

void RegisterArtistInfoEditor(std::function<std::unique_ptr<IArtistInfoData>()> AData,
                              std::function<TPluginController *()> APlugins)
{
  RegisterModelessToolWindow(QStringLiteral("ArtistInfoEditor"), [AData = std::move(AData), APlugins = std::move(APlugins)](
                                                                     const TToolWindowRequest &ARequest) {
    const QString argument = ARequest.Argument.toString().trimmed();
    if (argument.isEmpty() || !AData)
      return false;
    // Made anew for each opening. The unique_ptr becomes a shared_ptr because the callback below
    // captures it and std::function needs a copyable callable.
    std::shared_ptr<IArtistInfoData> data(AData());
    if (!data)
      return false;
    int id = -1;
    QString name;
    {
      // The connection is borrowed only to resolve the artist; the braces end the lease before the
      // editor opens, so an open window does not hold on to it.
      TConnectionLease con = data->Connection();
      TMIBDataOperations mib(*con);
      if (!ResolveArtist(mib, argument, id, name))
        return false;
    }
    return TEditArtistInfoForm::EditArtistInfo(
               OwnerOf(ARequest), *data, id, name, ARequest.Page,
               [data, finished = ARequest.Finished](bool AStored) {
                 if (finished)
                   finished(AStored, TToolFileList());
               },
               APlugins) != nullptr;
  });
}

} // namespace tavrin
