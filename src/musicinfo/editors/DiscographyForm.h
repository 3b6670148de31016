#pragma once

// "Discography": every album of an artist, with the ones the library has no tracks of to add, edit and remove
// (year, name, publisher, release type, picture). Albums with tracks are grey and stay as they are. Nothing is
// stored before OK; OK writes the albums added or edited, in the list's order, then deletes the removed ones;
// untouched albums are not written again. One album
// that cannot be written is reported and the others are still written.
//
//   TDiscographyForm::EditDiscography(this, data, 12, [](bool AStored) { /* refresh the page */ });

#include "services/musicinfo/data/MIBDataOperations.h"
#include "ui/forms/UIBaseForm.h"

#include <QSet>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QSpinBox;
class QStandardItemModel;
class QTreeView;

namespace tavrin {

// "Add Discography" / "Edit Discography": one album's properties and picture.
class TEditDiscographyItemForm : public TUIBaseForm
{
public:
  using TDone = std::function<void(const TDiscographyItem &)>;

  TEditDiscographyItemForm(QWidget *AOwner, const TDiscographyItem &AItem, bool AEditing, const QStringList &AAlbums,
                           const QStringList &ALabels);

  // Window-modal without an event loop of its own; ADone gets the item once the user pressed OK.
  static TEditDiscographyItemForm *AddDiscographyItem(QWidget *AOwner, const QStringList &AAlbums,
                                                      const QStringList &ALabels, TDone ADone);
  static TEditDiscographyItemForm *EditDiscographyItem(QWidget *AOwner, const TDiscographyItem &AItem,
                                                       const QStringList &AAlbums, const QStringList &ALabels,
                                                       TDone ADone);

  QComboBox *AlbumComboBox() const { return FAlbum; }
  QComboBox *PublisherComboBox() const { return FPublisher; }
  QSpinBox *YearEdit() const { return FYear; }
  QComboBox *ReleaseTypeComboBox() const { return FReleaseType; }
  QLabel *PictureImage() const { return FPicture; }
  // "Add/Update" with a chosen file: fitted into 128 x 128 on the window colour and kept as a JPEG; a file that
  // is no picture is ignored (false).
  bool SetPictureFile(const QString &AFilename);
  void RemovePicture();
  // The item with the dialog's values.
  TDiscographyItem Item() const;

private:
  static TEditDiscographyItemForm *Open(QWidget *AOwner, const TDiscographyItem &AItem, bool AEditing,
                                        const QStringList &AAlbums, const QStringList &ALabels, TDone ADone);
  void ChoosePicture();
  void ShowPicture();

  TDiscographyItem FItem;
  QByteArray FPictureBytes;
  QString FPicturePath;
  bool FPictureChanged = false;
  QComboBox *FAlbum;
  QComboBox *FPublisher;
  QSpinBox *FYear;
  QComboBox *FReleaseType;
  QLabel *FPicture;
};

class TDiscographyForm : public TUIBaseForm
{
public:
  TDiscographyForm(QWidget *AOwner, TMIBDataOperations &AData, int AArtistID);

  // Window-modal without an event loop of its own; ADone(true) once OK wrote the list.
  static TDiscographyForm *EditDiscography(QWidget *AOwner, TMIBDataOperations &AData, int AArtistID,
                                           std::function<void(bool)> ADone);

  QTreeView *List() const { return FList; }
  QPushButton *AddButton() const { return FAdd; }
  QPushButton *EditButton() const { return FEdit; }
  QPushButton *RemoveButton() const { return FRemove; }
  // The items in the order the list shows them.
  std::vector<TDiscographyItem> Items() const;
  void AppendItem(const TDiscographyItem &AItem);
  // The focused item takes the edited values.
  void ReplaceFocused(const TDiscographyItem &AItem);
  // "&Remove": selected albums with tracks are only deselected.
  void RemoveSelected();
  // OK: the albums added or edited written, then the removed ones deleted; the failures' messages (empty: none).
  QStringList Post();

private:
  void FillRow(int ARow, const TDiscographyItem &AItem);
  void UpdateButtons();
  const TDiscographyItem *Focused() const;

  TMIBDataOperations &FData;
  QString FArtistName;
  QStringList FAlbums;
  QStringList FLabels;
  QStringList FReleaseTypes;
  std::vector<TDiscographyItem> FItems;  // the row's slot in the first column's data
  std::vector<int> FDeleted;
  QSet<int> FChanged;  // slots edited in the dialog
  QTreeView *FList;
  QStandardItemModel *FModel;
  QPushButton *FAdd;
  QPushButton *FEdit;
  QPushButton *FRemove;
};

} // namespace tavrin
