/*
 * Shows which playlists and categories hold one library file and deletes the membership the user
 * selects. Populate looks up the file's database id, keeps it in FDBID and fills two item models,
 * storing each owner's id in its row. The remove methods combine that stored id with FDBID to
 * delete the link, then drop the row and raise the refresh flag. Populate must therefore have
 * found the file before a removal can do anything. Button states follow the selection in the
 * lists.
 */
#include "tageditor/properties/FilePropertiesFrame.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "ui/look/ResourceDataModule.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// An empty answer from the translation engine means the English fallback is shown, so the lists
// always have a hint to paint.
QString MembershipText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

// A list that shows its header and hint texts while it has no rows.
class TMembershipList : public QTreeView
{
public:
  TMembershipList(const QString &AHeader, const QString &AHint, QWidget *AParent)
    : QTreeView(AParent), FHeader(AHeader), FHint(AHint)
  {
  }

protected:
  void paintEvent(QPaintEvent *AEvent) override
  {
    // The base class paints first, so the hint lies on top of the empty list. The painter must
    // work on the viewport, since that is the widget a scroll area's paint event is for.
    QTreeView::paintEvent(AEvent);
    // A list without a model counts as empty too and shows the hint.
    if (model() && model()->rowCount() > 0)
      return;
    QPainter painter(viewport());
    painter.drawImage(QPoint(0, 0), TQWJClassHelper::PaintEmptyTextInGridEx(viewport()->size(), font(), FHeader,
                                                                             FHint, QString(), 20));
  }

private:
  QString FHeader, FHint;
};

QTreeView *MakeList(QWidget *AParent, const char *AName, const char *AAccessible, QStandardItemModel *AModel,
                    const QString &AHeader, const QString &AHint)
{
  auto *list = new TMembershipList(AHeader, AHint, AParent);
  list->setObjectName(QLatin1String(AName));
  list->setAccessibleName(QLatin1String(AAccessible));
  // Setting the model creates the view's columns and selection model. The constructor relies on
  // both when it sets column widths and connects to selectionModel() after this function returns.
  list->setModel(AModel);
  list->setRootIsDecorated(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  return list;
}

} // namespace

TFilePropertiesFrame::TFilePropertiesFrame(QWidget *AParent) : QWidget(AParent)
{
  setObjectName(QStringLiteral("FilePropertiesFrame"));
  auto *layout = new QVBoxLayout(this);
  // The models belong to the frame, because a view does not take ownership of the model it is
  // given. They start with their columns and no rows, so the headers are there before the first
  // Populate.
  FPlaylistModel = new QStandardItemModel(0, 2, this);
  FPlaylistModel->setHorizontalHeaderLabels({QStringLiteral("Playlist"), QStringLiteral("Folder")});
  FCategoryModel = new QStandardItemModel(0, 1, this);
  FCategoryModel->setHorizontalHeaderLabels({QStringLiteral("Category")});
  auto *playlistLabel = new QLabel(QStringLiteral("This file exists in the following playlists"), this);
  playlistLabel->setObjectName(QStringLiteral("PlaylistLabel"));
  FPlaylists = MakeList(this, "VST", "Playlists of the file", FPlaylistModel,
                        MembershipText(437, "No playlists"), MembershipText(438, "This file is in no playlist"));
  FPlaylists->setColumnWidth(0, 210);
  FPlaylists->setColumnWidth(1, 210);
  playlistLabel->setBuddy(FPlaylists);
  FPlaylistRemove = new QPushButton(QStringLiteral("Remove..."), this);
  FPlaylistRemove->setObjectName(QStringLiteral("PLSRemoveButton"));
  auto *categoryLabel = new QLabel(QStringLiteral("This file exists in the following categories"), this);
  categoryLabel->setObjectName(QStringLiteral("CategoryLabel"));
  FCategories = MakeList(this, "VSTCat", "Categories of the file", FCategoryModel,
                         MembershipText(439, "No categories"), MembershipText(440, "This file is in no category"));
  FCategories->setColumnWidth(0, 420);
  categoryLabel->setBuddy(FCategories);
  FCategoryRemove = new QPushButton(QStringLiteral("Remove..."), this);
  FCategoryRemove->setObjectName(QStringLiteral("CatRemoveButton"));
  // The order of this list is the order from top to bottom. The two lists get stretch 1 and share
  // the spare height, the buttons keep theirs and sit at the right, and the labels get the default
  // alignment.
  for (QWidget *w : std::initializer_list<QWidget *>{playlistLabel, FPlaylists, FPlaylistRemove, categoryLabel,
                                                     FCategories, FCategoryRemove})
    layout->addWidget(w, qobject_cast<QTreeView *>(w) ? 1 : 0, qobject_cast<QPushButton *>(w) ? Qt::AlignRight
                                                                                                : Qt::Alignment());
  connect(FPlaylistRemove, &QPushButton::clicked, this, [this] { RemoveFromPlaylist(); });
  connect(FCategoryRemove, &QPushButton::clicked, this, [this] { RemoveFromCategory(); });
  // These connections hang on the current selection models. Giving a view another model would
  // replace its selection model and leave the buttons without updates, so Populate refills the
  // models instead of exchanging them.
  connect(FPlaylists->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  connect(FCategories->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  // Runs after all the child widgets exist; one created later would not be covered by this call.
  TTavrinTranslationEngine::GetInstance().Translate(this);
  UpdateButtons();
}

bool TFilePropertiesFrame::Populate(const QString &AFilename, int &AID)
{
  // Only rows are removed: clear() on the model would also take away the header labels and the
  // columns. This happens before the lookup, so a file that is not found leaves no rows of the
  // previous one behind.
  FPlaylistModel->removeRows(0, FPlaylistModel->rowCount());
  FCategoryModel->removeRows(0, FCategoryModel->rowCount());
  TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
  QString path, name;
  TTavrinDataModule::SplitFilename(AFilename, path, name);
  const QVariant id = con->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE path=? AND filename=?"),
                                  {path, name});
  // No row found and a null id both become -1, the mark for "not in the library" that
  // RemoveSelected tests as well. For an id of 42, FDBID and AID are both 42.
  FDBID = id.isValid() && !id.isNull() ? id.toInt() : -1;
  AID = FDBID;
  UpdateButtons();
  if (FDBID == -1)
    return false;
  const QIcon playlistIcon = TResourceDataModule::Instance()
                                 ? TResourceDataModule::Instance()->SmallPngImageList.Icon(24)
                                 : QIcon();
  // The LEFT JOIN keeps playlists that lie in no folder; their folder name is null and becomes an
  // empty text below. The INNER JOIN leaves out entries whose playlist no longer exists.
  con->ReadRows(QStringLiteral("SELECT tblPlaylists.Name, tblPlaylistFolders.folder_name, tblPlaylists.Playlist_ID "
                               "FROM tblEntries INNER JOIN tblPlaylists ON tblPlaylists.Playlist_ID = tblEntries.Playlist_ID "
                               "LEFT JOIN tblPlaylistFolders ON tblPlaylistFolders.folder_id = tblPlaylists.folder_id "
                               "WHERE tblEntries.Detail_ID = ?"),
                {FDBID}, [this, &playlistIcon](const TAdoRow &ARow) {
                  auto *item = new QStandardItem(playlistIcon, ARow.Value(0).toString());
                  // The playlist id goes on the item of column 0, since that is the item
                  // RemoveSelected reads it from. The column numbers follow the SELECT: 0 name, 1
                  // folder, 2 id.
                  item->setData(ARow.Value(2).toInt(), Qt::UserRole);
                  FPlaylistModel->appendRow({item, new QStandardItem(ARow.IsNull(1) ? QString() : ARow.Value(1).toString())});
                  return true;
                });
  // The icon resources may be absent; the categories are then listed without pictures.
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  con->ReadRows(QStringLiteral("SELECT tblCategories.Category_name, tblCategories.Category_icon, tblCategories.Category_ID "
                               "FROM tblCategory_x_Detail INNER JOIN tblCategories "
                               "ON tblCategories.Category_ID = tblCategory_x_Detail.Category_ID "
                               "WHERE tblCategory_x_Detail.Detail_ID = ?"),
                {FDBID}, [this, resources](const TAdoRow &ARow) {
                  auto *item = new QStandardItem(ARow.Value(0).toString());
                  // A null icon becomes -1. The number is stored in the item even when it fits no
                  // picture, but the icon is set only within the list: with 30 pictures, 0 to 29
                  // are drawn, while -1 and 30 leave the item plain.
                  const int icon = ARow.IsNull(1) ? -1 : ARow.Value(1).toInt();
                  item->setData(icon, Qt::UserRole + 1);
                  if (resources && icon >= 0 && icon < resources->SmallPngImageList.Count())
                    item->setIcon(resources->SmallPngImageList.Icon(icon));
                  // The same role as in the playlist model, so that one removal routine serves
                  // both lists.
                  item->setData(ARow.Value(2).toInt(), Qt::UserRole);
                  FCategoryModel->appendRow(item);
                  return true;
                });
  UpdateButtons();
  return true;
}

void TFilePropertiesFrame::UpdateButtons()
{
  // With no selection, as after a fresh Populate, both buttons are disabled.
  FPlaylistRemove->setEnabled(FPlaylists->selectionModel()->hasSelection());
  FCategoryRemove->setEnabled(FCategories->selectionModel()->hasSelection());
}

void TFilePropertiesFrame::RemoveSelected(QTreeView *AList, QStandardItemModel *AModel, const QString &ADelete)
{
  // selectedRows() gives the indexes of column 0, and the lists allow a single selection, so the
  // first entry is the only one.
  const QModelIndexList rows = AList->selectionModel()->selectedRows();
  // The buttons are disabled without a selection, but the remove methods are public and can be
  // called directly, so the test is needed here too.
  if (rows.isEmpty() || FDBID == -1)
    return;
  const int owner = AModel->item(rows.first().row())->data(Qt::UserRole).toInt();
  // The values are bound by position, so ADelete must name the owner's column first and the file's
  // second. Owner 5 and file 42 delete the link between those two; the playlist or category itself
  // stays. The database comes before the view: if the delete throws, the row remains visible and
  // no refresh is requested.
  TDatabaseCommandHelper::CreateConnection()->Execute(ADelete, {owner, FDBID});
  AModel->removeRow(rows.first().row());
  UpdateButtons();
  // The flag is only raised here and Populate does not reset it, so it covers removals for several
  // files until the host clears it with SetRefreshNeeded.
  FRefreshNeeded = true;
}

void TFilePropertiesFrame::RemoveFromPlaylist()
{
  RemoveSelected(FPlaylists, FPlaylistModel,
                 QStringLiteral("DELETE FROM tblEntries WHERE Playlist_ID = ? AND Detail_ID = ?"));
}

void TFilePropertiesFrame::RemoveFromCategory()
{
  RemoveSelected(FCategories, FCategoryModel,
                 QStringLiteral("DELETE FROM tblCategory_x_Detail WHERE Category_ID = ? AND Detail_ID = ?"));
}

} // namespace tavrin
