#pragma once

// One album's data, picture and tracks, read once when the window opens. The stored picture is shown from
// memory; no file is written for it.

#include "ui/forms/UIBaseForm.h"

#include <QImage>

class QLabel;
class QTreeWidget;

namespace tavrin {

class TAdoConnection;

class TViewAlbumContentsForm : public TUIBaseForm
{
  Q_OBJECT

public:
  // APictureFile: a picture file shown instead of the stored one (empty: none).
  TViewAlbumContentsForm(QWidget *owner, int AAlbumID, const QString &APictureFile = QString());
  static TViewAlbumContentsForm *CreateWithID(QWidget *owner, int AAlbumID, const QString &APictureFile)
  {
    return new TViewAlbumContentsForm(owner, AAlbumID, APictureFile);
  }

  // Creates the window, fills it over a short-lived connection of its own and opens it; it frees itself.
  static TViewAlbumContentsForm *ShowAlbumContents(QWidget *owner, int AAlbumID, const QString &APictureFile);
  // The same over the given connection (a database that is not the open collection).
  static TViewAlbumContentsForm *ShowAlbumContentsEx(QWidget *owner, int AAlbumID, TAdoConnection *AConnection);

  // Reads the album over AConnection, or over a connection of its own when none is given.
  void Populate(TAdoConnection *AConnection = nullptr);

  int AlbumID() const { return FAlbumID; }
  // The value shown beside a caption ("Album:", "Artist:", ...), by the caption's component name.
  QString ValueOf(const QString &AName) const;
  const QImage &Picture() const { return FPicture; }
  QTreeWidget *VST() const { return FVST; }

private:
  QLabel *AddValue(const QString &AName, const QString &ACaption);
  void ShowPicture(const QImage &AImage);

  int FAlbumID;
  QString FPictureFile;
  QImage FPicture;
  QLabel *FDBImage;
  QTreeWidget *FVST;
  QWidget *FFields;
};

} // namespace tavrin
