/*
 * Puts an album's review into the HTML editor and adds a toolbar action that fetches one through
 * the plug-ins. Two static functions open it: one writes the text to the database on OK, the other
 * only returns it. Either way the album id, and for an unstored album its names, are set before
 * the dialog opens, because the download depends on them.
 */
#include "musicinfo/editors/AlbumReviewHTMLEditForm.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>

namespace tavrin {

// AData goes to the base class for the link pickers and is kept as a reference, so it must outlive
// the form.
TAlbumReviewHTMLEditForm::TAlbumReviewHTMLEditForm(QWidget *AOwner, TMIBDataOperations &AData)
    : TAbstractHTMLEditForm(AOwner, QStringLiteral("AlbumReviewHTMLEditForm"), &AData), FData(AData)
{
  setWindowTitle(QStringLiteral("Edit Album Review"));
  ToolNameLabel()->setText(QStringLiteral("Edit Album Review"));
  HeaderInfoLabel()->setText(QStringLiteral("Edit the Album Review"));
  ToolBar()->addSeparator();
  auto *download = new QAction(QStringLiteral("Download Album Review"), this);
  download->setObjectName(QStringLiteral("DownloadAlbumInfoAction"));
  ToolBar()->addAction(download);
  connect(download, &QAction::triggered, this, [this, download] {
    IPluginController *plugins = Glo()->PluginController();
    if (!plugins) {
      MessageDlg(TActionDataModule::NotAvailableText(download->text()), mtInformation, QMessageBox::Ok);
      return;
    }
    plugins->EnsurePlugins();
    QString artist, album;
    DownloadNames(artist, album);
    // The download runs in this thread and blocks the window until it returns, hence the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString review = plugins->DownloadAlbumReviewUsingAllPlugins(artist, album);
    QApplication::restoreOverrideCursor();
    TakeDownloadedReview(review);
  });
}

// The artist name alone decides: if it is set, both stored names are used, even when the album
// name is empty. Otherwise both come from the database by album id.
void TAlbumReviewHTMLEditForm::DownloadNames(QString &AArtist, QString &AAlbum)
{
  if (!FStoredArtist.isEmpty()) {
    AArtist = FStoredArtist;
    AAlbum = FStoredAlbum;
    return;
  }
  FData.GetArtistAndAlbumNameByAlbumID(FAlbumID, AArtist, AAlbum);
}

void TAlbumReviewHTMLEditForm::TakeDownloadedReview(const QString &AReview)
{
  if (AReview.isEmpty())
    return;
  QString html = AReview;
  // HTML treats a line break in the source as a space, so "a\r\nb" has to become "a<BR>b" to keep
  // its two lines. A lone line feed is not converted.
  html.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
  LoadDocument(html);
}

TAlbumReviewHTMLEditForm *TAlbumReviewHTMLEditForm::EditAlbumReview(QWidget *AOwner, TMIBDataOperations &AData,
                                                                   int AAlbumID, std::function<void(bool)> ADone)
{
  auto *form = new TAlbumReviewHTMLEditForm(AOwner, AData);
  form->SetAlbumID(AAlbumID);
  form->LoadDocument(AData.GetAlbumReview(AAlbumID));
  form->AfterConstruction();
  OpenModal(form, AOwner, [form, &AData, AAlbumID, ADone = std::move(ADone)](bool AOK) {
    // The review is stored before ADone runs, so a caller that reloads it there gets the new text.
    // The callback holds AData by reference until the dialog closes.
    if (AOK)
      AData.UpdateAlbumReview(AAlbumID, form->Document(), true);
    if (ADone)
      ADone(AOK);
  });
  form->Editor()->setFocus();
  return form;
}

TAlbumReviewHTMLEditForm *TAlbumReviewHTMLEditForm::EditAlbumReviewNoSave(
    QWidget *AOwner, TMIBDataOperations &AData, int AAlbumID, const QString &AAlbum, const QString &AArtist,
    std::function<void(bool, const QString &)> ADone)
{
  auto *form = new TAlbumReviewHTMLEditForm(AOwner, AData);
  form->SetAlbumID(AAlbumID);
  // Id -1 has no stored review, so the editor starts empty and the names serve the download. For
  // other ids both names are ignored. Note that the album comes before the artist in the
  // parameters; both are strings, so the compiler won't notice a swap.
  if (AAlbumID == -1) {
    form->SetStoredArtist(AArtist);
    form->SetStoredAlbum(AAlbum);
  } else {
    form->LoadDocument(AData.GetAlbumReview(AAlbumID));
  }
  form->AfterConstruction();
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AOK) {
    if (ADone)
      ADone(AOK, AOK ? form->Document() : QString());
  });
  form->Editor()->setFocus();
  return form;
}

} // namespace tavrin
