#pragma once

// One album's data, picture and tracks, read once when the window opens, in a worker (the window answers
// meanwhile; its fields fill when they arrive). The stored picture is decoded from memory in that worker; no file
// is written for it.

#include "ui/forms/AlbumPickerSources.h"
#include "ui/forms/UIBaseForm.h"

#include <QImage>

#include <memory>

class QLabel;
class QTreeWidget;

namespace tavrin {

class TAdoConnection;
class TFunctionThread;

class TViewAlbumContentsForm : public TUIBaseForm
{
  Q_OBJECT

public:
  // APictureFile: a picture file shown instead of the stored one (empty: none).
  TViewAlbumContentsForm(QWidget *owner, int AAlbumID, const QString &APictureFile = QString());
  ~TViewAlbumContentsForm() override;
  static TViewAlbumContentsForm *CreateWithID(QWidget *owner, int AAlbumID, const QString &APictureFile)
  {
    return new TViewAlbumContentsForm(owner, AAlbumID, APictureFile);
  }

  // Creates the window, opens it and fills it from the session's database; it frees itself.
  static TViewAlbumContentsForm *ShowAlbumContents(QWidget *owner, int AAlbumID, const QString &APictureFile);
  // The same from the database of the given connection (one that is not the open collection).
  static TViewAlbumContentsForm *ShowAlbumContentsEx(QWidget *owner, int AAlbumID, TAdoConnection *AConnection);

  // Reads the album in the worker over a connection of its own to AConnection's database (nullptr: the
  // session's), or from ASource; the fields fill when it arrives (Populated).
  void Populate(TAdoConnection *AConnection = nullptr);
  void Populate(std::shared_ptr<TAlbumContentsSource> ASource);
  // A read is running, or its result is on the way.
  bool IsLoading() const { return FLoading; }

  int AlbumID() const { return FAlbumID; }
  // The value shown beside a caption ("Album:", "Artist:", ...), by the caption's component name.
  QString ValueOf(const QString &AName) const;
  const QImage &Picture() const { return FPicture; }
  QTreeWidget *VST() const { return FVST; }

Q_SIGNALS:
  // The album read last is shown.
  void Populated();

private:
  struct TShown;
  void ShowContents(const TShown &AShown);
  void ShowPicture(const QImage &AImage, const QImage &AScaled);

  int FAlbumID;
  QString FPictureFile;
  QImage FPicture;
  QLabel *FDBImage;
  QTreeWidget *FVST;
  QWidget *FFields;
  std::unique_ptr<TFunctionThread> FReader;
  bool FLoading = false;
};

} // namespace tavrin
