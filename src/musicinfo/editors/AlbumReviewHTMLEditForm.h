#pragma once

// "Edit Album Review": an album's review in the HTML editor, stored on OK (the music-information commands), or
// handed back to a caller that keeps the text itself (an album that may not be stored yet, id -1).

#include "musicinfo/editors/AbstractHTMLEditForm.h"

namespace tavrin {

class TAlbumReviewHTMLEditForm : public TAbstractHTMLEditForm
{
public:
  TAlbumReviewHTMLEditForm(QWidget *AOwner, TMIBDataOperations &AData);

  void SetAlbumID(int AAlbumID) { FAlbumID = AAlbumID; }
  void SetStoredArtist(const QString &AArtist) { FStoredArtist = AArtist; }
  void SetStoredAlbum(const QString &AAlbum) { FStoredAlbum = AAlbum; }

  // Opens on the album's stored review (window-modal, no event loop of its own); OK stores the text, replacing
  // the review, and tells ADone(true).
  static TAlbumReviewHTMLEditForm *EditAlbumReview(QWidget *AOwner, TMIBDataOperations &AData, int AAlbumID,
                                                   std::function<void(bool)> ADone);
  // The same without storing: ADone(true, text) after OK, ADone(false, "") after Cancel. For id -1 the names
  // are the album's for the download.
  static TAlbumReviewHTMLEditForm *EditAlbumReviewNoSave(QWidget *AOwner, TMIBDataOperations &AData, int AAlbumID,
                                                         const QString &AAlbum, const QString &AArtist,
                                                         std::function<void(bool, const QString &)> ADone);

  // What the download asks the plug-ins for: the names given, else the stored album's.
  void DownloadNames(QString &AArtist, QString &AAlbum);
  // A downloaded review into the editor: its CR LF as line breaks; an empty one changes nothing.
  void TakeDownloadedReview(const QString &AReview);

private:
  TMIBDataOperations &FData;
  int FAlbumID = -1;
  QString FStoredArtist, FStoredAlbum;
};

} // namespace tavrin
