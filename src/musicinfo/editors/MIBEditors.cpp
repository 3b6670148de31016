#include "musicinfo/editors/MIBEditors.h"

#include "musicinfo/editors/AlbumReviewHTMLEditForm.h"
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
  return ok && AID >= 0;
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
    if (AArgument.toString().isEmpty())
      return false;
    TGenreHTMLEditForm::EditGenre(AOwner, AData, AArgument.toString(), std::move(ADone));
    return true;
  });
  RegisterEditor("GenreStyleEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                        std::function<void(bool)> ADone) {
    int id = -1;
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
  RegisterEditor("PublisherEditor", [](QWidget *AOwner, TMIBDataOperations &AData, const QVariant &AArgument,
                                       std::function<void(bool)> ADone) {
    if (AArgument.toString().isEmpty())
      return false;
    TLabelHTMLEditForm::EditLabel(AOwner, AData, AArgument.toString(), std::move(ADone));
    return true;
  });
}

} // namespace tavrin
