#pragma once

// The pop-up of the drop-down tree picker: the libraries with their volumes (one choice, or check boxes for
// several volumes), or the category hierarchy loaded level by level as entries are expanded. It answers the
// chosen library, volume or category, a caption, an SQL condition over the checked volumes and their comma
// string for the settings.

#include "foundation/IntegerList.h"
#include "ui/forms/DropDownForm.h"

#include <QIcon>
#include <QList>
#include <QStandardItemModel>

#include <functional>

#include <QStringList>
class QTreeView;

namespace tavrin {

class TAdoConnection;

// The tree's entries; a category entry not loaded yet offers an expand button and loads its children on
// expanding.
class TDropDownTreeModel : public QStandardItemModel
{
  Q_OBJECT

public:
  enum TEntryRole
  {
    IsVolumeRole = Qt::UserRole + 1,
    IdRole,
    ImageRole,
    ParentIdRole,
    HasChildrenRole, // children may come from the database
    LoadedRole,      // they have been asked for
  };
  using TLoader = std::function<void(QStandardItem *)>;

  explicit TDropDownTreeModel(QObject *AParent) : QStandardItemModel(AParent) {}
  void SetLoader(TLoader ALoader) { FLoader = std::move(ALoader); }

  bool hasChildren(const QModelIndex &AParent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex &AParent) const override;
  void fetchMore(const QModelIndex &AParent) override;

private:
  TLoader FLoader;
};

class TTreeDropDownForm : public TfmDropDown
{
  Q_OBJECT

public:
  explicit TTreeDropDownForm(QWidget *AOwner);

  QTreeView *VST() const { return FVST; }
  TDropDownTreeModel *Model() const { return FModel; }
  // The pictures of the entries, by image index (nullptr: none).
  void SetImages(const QList<QIcon> *AImages) { FImages = AImages; }

  // The libraries and their volumes, from AConnection (nullptr: the main connection).
  void BuildTree(TAdoConnection *AConnection = nullptr);
  // The top level of the categories; deeper levels come as entries are expanded.
  void BuildCategoryTree(TAdoConnection *AConnection = nullptr);
  void EnableCheckBoxes();
  bool UseCheckBoxes() const { return FCheckBoxes; }
  // Each line a volume id; lines that are no numbers are ignored.
  void CheckItemsFromList(const QStringList &ALines);
  void SetLibraryAndVolume(int ALibraryID, int AVolumeID);
  void SetCategoryByID(int ACategoryID);
  void ResetTreeView();

  int SelectionID() const;
  int SelectedLibraryID() const;
  int SelectedVolumeID() const;
  bool IsNoFilterSelected() const;
  QString SelectedCaption() const;
  int SelectedImageIndex() const;
  QString SelectedVolumesString() const;
  QString SelectedVolumesRegistryString() const { return FSelectedVolumes.CommaString(); }
  const TIntegerList &SelectedVolumes() const { return FSelectedVolumes; }
  int LibraryID() const { return FLibraryID; }
  int VolumeID() const { return FVolumeID; }

Q_SIGNALS:
  void SelectionChanged();

protected:
  bool eventFilter(QObject *, QEvent *) override;

private:
  QStandardItem *NewEntry(const QString &ACaption, int AImage, int AId, bool AVolume);
  void LoadCategories(QStandardItem *AParent, int AParentID);
  void UpdateSelectedVolumes();
  QStandardItem *SelectedItem() const;
  void Select(QStandardItem *AItem);
  QList<QStandardItem *> CheckedVolumeItems() const;
  // Whether a press at APos (viewport coordinates) is on an entry's button, check box, picture or caption.
  bool PressOnEntry(const QPoint &APos) const;

  QTreeView *FVST;
  TDropDownTreeModel *FModel;
  const QList<QIcon> *FImages = nullptr;
  TAdoConnection *FCategoryConnection = nullptr;
  bool FCheckBoxes = false;
  bool FCategories = false;
  int FLibraryID = -1;
  int FVolumeID = -1;
  TIntegerList FSelectedVolumes;
};

} // namespace tavrin
