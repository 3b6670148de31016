/*
 * Adds tri-state checks to a read-only file system model, kept in a sorted map by path. Reads go
 * from data through CheckState to Inherited, which climbs until it meets a stored state. Writes go
 * from setData to SetCheckState, which stores the state, drops those below and then adjusts the
 * folders above. The map is sparse: a folder missing from it inherits its state and is not simply
 * unchecked.
 */
#include "shell/library/CheckableFolderModel.h"

#include "foundation/Paths.h"

#include <QDir>
#include <QFileSystemModel>

namespace tavrin {

namespace {

const QDir::Filters kFolderFilter = QDir::AllDirs | QDir::NoDotAndDotDot;

// The folder above APath; empty for "/" (and anything not absolute).
QString ParentOf(const QString &APath)
{
  // The loops that climb from folder to parent end on this empty result.
  if (APath.isEmpty() || APath == QLatin1String("/"))
    return QString();
  return paths::FolderOf(paths::WithoutTrailingSlash(APath));
}

} // namespace

TCheckableFolderModel::TCheckableFolderModel(QObject *parent) : QIdentityProxyModel(parent)
{
  FFileSystem = new QFileSystemModel(this);
  FFileSystem->setFilter(kFolderFilter);
  FFileSystem->setReadOnly(true);
  FFileSystem->setRootPath(QStringLiteral("/"));
  setSourceModel(FFileSystem);
}

QModelIndex TCheckableFolderModel::IndexOfPath(const QString &APath) const
{
  return mapFromSource(FFileSystem->index(APath));
}

QString TCheckableFolderModel::PathOf(const QModelIndex &AIndex) const
{
  return FFileSystem->filePath(mapToSource(AIndex));
}

// Reads the disk on each call with the tree's own filter, so it also works for folders the view
// has not loaded.
QStringList TCheckableFolderModel::ChildFolders(const QString &APath)
{
  QStringList result;
  const QDir dir(APath);
  for (const QString &name : dir.entryList(kFolderFilter, QDir::Name))
    result << paths::Join(paths::WithoutTrailingSlash(APath), name);
  return result;
}

Qt::CheckState TCheckableFolderModel::Inherited(const QString &APath) const
{
  // Mixed counts just for the folder it is stored on. With nothing stored for /a/b, a checked /a
  // makes it checked, while a mixed /a makes it unchecked.
  for (QString p = APath; !p.isEmpty(); p = ParentOf(p)) {
    const auto it = FStates.find(p);
    if (it != FStates.end())
      return it->second == Qt::Checked ? Qt::Checked : (p == APath ? it->second : Qt::Unchecked);
  }
  return Qt::Unchecked;
}

Qt::CheckState TCheckableFolderModel::CheckState(const QString &APath) const
{
  return Inherited(paths::WithoutTrailingSlash(APath));
}

void TCheckableFolderModel::SetOwnState(const QString &APath, Qt::CheckState AState)
{
  // The folders below take the state of this one.
  const QString prefix = APath == QLatin1String("/") ? APath : APath + QLatin1Char('/');
  // Paths with the same prefix are neighbours in the sorted map, so the walk can stop at the first
  // that differs. The slash in the prefix keeps /music2 when /music changes.
  for (auto it = FStates.lower_bound(prefix); it != FStates.end() && it->first.startsWith(prefix);)
    it = FStates.erase(it);
  FStates[APath] = AState;
}

void TCheckableFolderModel::SetCheckState(const QString &APathIn, Qt::CheckState AState)
{
  const QString path = paths::WithoutTrailingSlash(APathIn);
  // Mixed results from the folders below and cannot be asked for.
  if (path.isEmpty() || AState == Qt::PartiallyChecked)
    return;
  SetOwnState(path, AState);
  for (QString parent = ParentOf(path); !parent.isEmpty(); parent = ParentOf(parent)) {
    const Qt::CheckState state = CheckState(parent);
    const QStringList children = ChildFolders(parent);
    // With /m checked and holding a and b, unchecking /m/a stores checked for /m/b and mixed for
    // /m. Without its own entry /m/b would turn unchecked, as a mixed folder passes nothing down.
    // The climb then treats the folder above /m the same way.
    if (AState == Qt::Unchecked) {
      if (state != Qt::Checked)
        break;
      // The siblings keep the checked state they had through their parent.
      for (const QString &child : children)
        if (FStates.find(child) == FStates.end())
          FStates[child] = Qt::Checked;
      FStates[parent] = Qt::PartiallyChecked;
    } else {
      if (state != Qt::PartiallyChecked)
        break;
      bool all = true;
      for (const QString &child : children)
        all = all && CheckState(child) == Qt::Checked;
      if (!all)
        break;
      // SetOwnState also drops the entries below, which now follow from the parent.
      SetOwnState(parent, Qt::Checked);
    }
  }
  Changed();
}

void TCheckableFolderModel::ClearChecks()
{
  FStates.clear();
  Changed();
}

// With /m mixed, /m/a unchecked and /m/b checked, the result is /m not recursive and /m/b
// recursive.
QList<TCheckableFolderModel::TCheckedFolder> TCheckableFolderModel::TopCheckedFolders() const
{
  QList<TCheckedFolder> result;
  for (const auto &[path, state] : FStates) {
    if (state == Qt::Unchecked)
      continue;
    const QString parent = ParentOf(path);
    // The recursive entry of the checked parent already covers this folder.
    if (!parent.isEmpty() && CheckState(parent) == Qt::Checked)
      continue;
    result.append({path, state == Qt::Checked});
  }
  return result;
}

void TCheckableFolderModel::Changed()
{
  if (OnChecksChanged)
    OnChecksChanged();
}

Qt::ItemFlags TCheckableFolderModel::flags(const QModelIndex &index) const
{
  Qt::ItemFlags f = QIdentityProxyModel::flags(index);
  if (index.isValid() && index.column() == 0)
    f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant TCheckableFolderModel::data(const QModelIndex &index, int role) const
{
  if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0)
    return int(CheckState(PathOf(index)));
  return QIdentityProxyModel::data(index, role);
}

bool TCheckableFolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
    return QIdentityProxyModel::setData(index, value, role);
  SetCheckState(PathOf(index), Qt::CheckState(value.toInt()));
  // Names the clicked folder alone; OnChecksChanged, already called by SetCheckState, stands for
  // the others.
  Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

} // namespace tavrin
