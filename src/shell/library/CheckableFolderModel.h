#pragma once

// The folder tree of the add-files dialog: the file system's folders from "/" with a tri-state check box each.
// Check states are kept by path, so they hold for folders the tree has not loaded yet: a folder without a state
// of its own is checked when its nearest folder with one is checked, else unchecked.
//
// Changing a folder's state applies the tree's rules: every folder below it takes the same state; unchecking
// turns each fully checked folder above it into mixed, up to the first that is not fully checked; checking turns
// each mixed folder above it whose subfolders are now all checked into checked, up to the first that is not.
// Subfolders are those the tree lists: folders and links to folders, without "." and hidden ones.

#include <QIdentityProxyModel>

#include <functional>
#include <map>

class QFileSystemModel;

namespace tavrin {

class TCheckableFolderModel : public QIdentityProxyModel
{
public:
  explicit TCheckableFolderModel(QObject *parent = nullptr);

  QFileSystemModel *FileSystemModel() const { return FFileSystem; }
  QModelIndex IndexOfPath(const QString &APath) const;
  QString PathOf(const QModelIndex &AIndex) const;

  Qt::CheckState CheckState(const QString &APath) const;
  void SetCheckState(const QString &APath, Qt::CheckState AState);
  void ClearChecks();

  // Every folder with a state of its own that is checked or mixed and whose parent is not checked, in path
  // order: the folders to add, fully (checked) or only their own files (mixed).
  struct TCheckedFolder
  {
    QString Path;
    bool Recursive;
  };
  QList<TCheckedFolder> TopCheckedFolders() const;

  // Called after states changed (the view repaints: a change reaches folders far from the one clicked).
  std::function<void()> OnChecksChanged;

  // The subfolders the tree lists for APath.
  static QStringList ChildFolders(const QString &APath);

  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
  // The nearest stored state at or above APath; Unchecked when none.
  Qt::CheckState Inherited(const QString &APath) const;
  void SetOwnState(const QString &APath, Qt::CheckState AState);
  void Changed();

  QFileSystemModel *FFileSystem;
  std::map<QString, Qt::CheckState> FStates;
};

} // namespace tavrin
