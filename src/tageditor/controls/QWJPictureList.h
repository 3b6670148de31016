#pragma once

// The attached-pictures field: the padlock above a list of pictures, each row a check box (a checked picture
// survives Clear and protects the selection from Delete), a thumbnail of at most 64 x 64 and its description,
// type, width and height, painted by a delegate in 68-pixel rows. Pictures are read under a size limit; dropped
// files and picture data are added, picture data saved first to a new file in the private temporary folder.

#include "tageditor/controls/QWJListField.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QList>
#include <QSize>

#include <optional>

namespace tavrin {

struct TPictureTagItem
{
  // The thumbnail; an item whose picture was only looked at (LookAtPicture) gets it when first shown.
  QImage Image;
  bool ImagePending = false;
  QString Description;
  quint8 PictureType = 0;
  QString Filename;
  QSize Dimensions;
  bool Checked = false;
};

// A picture file's thumbnail (its longer side at most AMaxSide pixels) and size, or nothing when it cannot be
// read, is 4 x 4 pixels or smaller, or is too large to decode safely. AError, when given, gets why a picture that
// is not too small could not be read (a picture of 4 x 4 pixels or less leaves it empty).
struct TLoadedPicture
{
  QImage Thumbnail;
  QSize Dimensions;
};
std::optional<TLoadedPicture> LoadPictureThumbnail(const QString &AFilename, int AMaxSide = 64,
                                                   QString *AError = nullptr);
// The same answer from the picture's header alone (no thumbnail): nothing is decoded. A file whose header tells
// no size is decoded after all.
std::optional<TLoadedPicture> LookAtPicture(const QString &AFilename);

class TPictureListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
  const QList<TPictureTagItem> &Items() const { return FItems; }
  // The row's thumbnail, decoded when first asked for.
  const QImage &Thumbnail(int ARow) const;
  void Append(const TPictureTagItem &AItem);
  void Replace(int ARow, const TPictureTagItem &AItem);
  void RemoveRows(QList<int> ARows);
  // The name of a picture type as the list shows it.
  QString TypeName(quint8 AType) const;

private:
  // Mutable for the thumbnails decoded when first shown.
  mutable QList<TPictureTagItem> FItems;
  QStringList FTypeNames;
};

class TQWJPictureList : public TQWJListField
{
  Q_OBJECT

public:
  explicit TQWJPictureList(QWidget *AOwner = nullptr);

  // Nothing when a picture of that type and description (letter case ignored) is there, or the file does not
  // load as a picture; false then.
  bool AddItem(const QString &ADescription, const QString &AFilename, quint8 APictureType);
  void SetDefault();
  // A picture the user brought (a download): added as an edit, unless one of that type and description is there
  // or the file does not load as a picture (false then).
  bool AddPicture(const QString &ADescription, const QString &AFilename, quint8 APictureType);
  // The pictures' file names, each followed by a line break.
  QString Content() const;
  bool State() const override;
  // Unless locked: every picture whose box is not checked goes.
  void Clear();
  // With a focused picture whose box is not checked: the selected pictures go.
  void DeleteSelected();
  // The picture dialog for a new picture (type 3, front cover) or for the first selected one.
  void AddNewPicture();
  void EditSelectedPicture();
  const TPictureTagItem *First();
  const TPictureTagItem *Next();
  const TPictureTagItem *CurrentData() const;
  const TPictureTagItem *GetSelectedData() const;
  void SetcEnabled(bool AValue);
  bool M4AMode() const { return FM4AMode; }
  void SetM4AMode(bool AValue) { FM4AMode = AValue; }
  // Files, or picture data, dropped on the list.
  void DropMime(const QMimeData *AData);
  TPictureListModel *Model() const { return FModel; }

protected:
  void ListAdd() override;
  void ListEdit() override;
  void ListDelete() override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  bool AppendPicture(const QString &ADescription, const QString &AFilename, quint8 APictureType);
  bool HasPicture(const QString &ADescription, quint8 APictureType) const;

  TPictureListModel *FModel;
  int FOrgCount = 0;
  QString FOrgContent;
  bool FM4AMode = false;
};

} // namespace tavrin
