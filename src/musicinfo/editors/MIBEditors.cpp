#include "musicinfo/editors/MIBEditors.h"

#include "musicinfo/editors/AlbumReviewHTMLEditForm.h"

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

} // namespace

void RegisterMIBEditors()
{
  RegisterModelessToolWindow(QStringLiteral("AlbumReviewEditor"), [](const TToolWindowRequest &ARequest) {
    const std::shared_ptr<TMIBDataOperations> data = EditorData();
    bool ok = false;
    const int album = ARequest.Argument.toInt(&ok);
    if (!data || !ok || album < 0)
      return false;
    TAlbumReviewHTMLEditForm::EditAlbumReview(OwnerOf(ARequest), *data, album,
                                              [data, finished = ARequest.Finished](bool AStored) {
                                                if (finished)
                                                  finished(AStored, TToolFileList());
                                              });
    return true;
  });
}

} // namespace tavrin
