/*
 * Shows a list in a dialog and hands the chosen row back as a string. The base form owns a flat
 * tree over an item model and keeps OK enabled only while a row is current; the two derived forms
 * set captions and fill the model, one from lines of text, the other from a query. Both then go
 * through OpenPicker, which must come after the filling because preselection searches the rows.
 */
#include "musicinfo/editors/LinkSelectForms.h"

#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tavrin {

// With "Ro" typed, "Rock" matches on two characters; with "Rocks" typed it still matches, as both
// are cut to four. An empty search matches any non-empty entry.
bool MIBIncrementalMatch(const QString &ASearch, const QString &AEntry)
{
  if (AEntry.isEmpty())
    return false;
  const qsizetype n = std::min(ASearch.size(), AEntry.size());
  return ASearch.left(n).toLower() == AEntry.left(n).toLower();
}

void TMIBPickerTree::keyboardSearch(const QString &ASearch)
{
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Keys that follow each other within the interval build one search string, so a quick "p", "o"
  // looks for "po"; after a longer pause the string starts afresh. The scan begins at row 0 each
  // time, whatever row is current.
  if (now - FLastKey > QApplication::keyboardInputInterval())
    FSearch.clear();
  FLastKey = now;
  FSearch += ASearch;
  if (!model())
    return;
  for (int row = 0; row < model()->rowCount(); ++row) {
    const QModelIndex index = model()->index(row, 0);
    if (MIBIncrementalMatch(FSearch, index.data().toString())) {
      setCurrentIndex(index);
      scrollTo(index);
      return;
    }
  }
}

TLinkSelectFormBase::TLinkSelectFormBase(QWidget *AOwner, const QString &AName) : TUIBaseForm(AOwner, AName)
{
  auto *layout = new QVBoxLayout(EmbedPanel());
  FModel = new QStandardItemModel(this);
  FTree = new TMIBPickerTree(EmbedPanel());
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setAccessibleName(QStringLiteral("Items"));
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setModel(FModel);
  layout->addWidget(FTree);
  FOK = AddOKCancelButtons();
  connect(FTree, &QTreeView::doubleClicked, this, [this] {
    if (FOK->isEnabled())
      accept();
  });
  // Has to come after setModel, which gives the tree the selection model connected here. A model
  // reset clears the current row without currentChanged, hence the second connection.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateOK(); });
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { UpdateOK(); });
  UpdateOK();
}

void TLinkSelectFormBase::UpdateOK() { FOK->setEnabled(FTree->currentIndex().isValid()); }

void TLinkSelectFormBase::Preselect(const QString &ASelected)
{
  // Only the wanted text is trimmed, not the rows. In the album picker column 0 is the album's
  // name, so ASelected is a name there although the answer is an id.
  const QString wanted = ASelected.trimmed();
  for (int row = 0; row < FModel->rowCount(); ++row) {
    const QModelIndex index = FModel->index(row, 0);
    if (index.data().toString().compare(wanted, Qt::CaseInsensitive) == 0) {
      FTree->setCurrentIndex(index);
      FTree->scrollTo(index);
      break;
    }
  }
  FTree->setFocus();
  UpdateOK();
}

QString TLinkSelectFormBase::Chosen() const
{
  // A click on another column, such as the artist, makes that cell current, so the lookup goes
  // back to column 0, where the id is kept.
  const QModelIndex index = FTree->currentIndex().siblingAtColumn(0);
  if (!index.isValid())
    return QString();
  const QVariant id = index.data(Qt::UserRole);
  return id.isValid() ? id.toString() : index.data().toString();
}

namespace {

template <class TForm>
TForm *OpenPicker(TForm *AForm, QWidget *AOwner, const QString &ASelected, std::function<void(const QString &)> AResult)
{
  AForm->AfterConstruction();
  AForm->Preselect(ASelected);
  TUIBaseForm::OpenModal(AForm, AOwner, [AForm, AResult = std::move(AResult)](bool AOK) {
    // Cancel and an empty answer, such as a blank line of the list, both end without a call to
    // AResult.
    const QString chosen = AOK ? AForm->Chosen() : QString();
    if (!chosen.isEmpty() && AResult)
      AResult(chosen);
  });
  return AForm;
}

} // namespace

TLinkSelectForm::TLinkSelectForm(QWidget *AOwner) : TLinkSelectFormBase(AOwner, QStringLiteral("LinkSelectForm"))
{
  setWindowTitle(QStringLiteral("Select Link"));
  ToolNameLabel()->setText(QStringLiteral("Select Link"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the item you would like to create a link to"));
  Tree()->setHeaderHidden(true);
}

TLinkSelectForm *TLinkSelectForm::SelectItem(QWidget *AOwner, const QString &AContents, const QString &ASelected,
                                             std::function<void(const QString &)> AResult)
{
  auto *form = new TLinkSelectForm(AOwner);
  // For "A\r\nB\r\n" the split gives "A\r", "B\r" and an empty string, which end as A and B. Only
  // one trailing empty entry is dropped; blank lines further up stay as rows. Empty contents give
  // no rows.
  QStringList lines = AContents.split(QLatin1Char('\n'));
  for (QString &line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (const QString &line : lines)
    form->Model()->appendRow(new QStandardItem(line));
  return OpenPicker(form, AOwner, ASelected, std::move(AResult));
}

TLinkAlbumSelectForm::TLinkAlbumSelectForm(QWidget *AOwner)
    : TLinkSelectFormBase(AOwner, QStringLiteral("LinkAlbumSelectForm"))
{
  setWindowTitle(QStringLiteral("Select Album"));
  ToolNameLabel()->setText(QStringLiteral("Select Album"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the album you would like to create a link to"));
  Model()->setHorizontalHeaderLabels({QStringLiteral("Album"), QStringLiteral("Artist")});
  Tree()->header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

TLinkAlbumSelectForm *TLinkAlbumSelectForm::SelectItem(QWidget *AOwner, TAdoConnection &AConnection,
                                                       const QString &ASelected,
                                                       std::function<void(const QString &)> AResult)
{
  auto *form = new TLinkAlbumSelectForm(AOwner);
  // EXISTS yields one row per album however many tracks it has; a join with tblDetail would repeat
  // an album of 12 tracks 12 times.
  AConnection.ReadRows(QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumArtist FROM "
                                      "tblAlbums WHERE EXISTS (SELECT 1 FROM tblDetail WHERE tblDetail.Album_ID = "
                                      "tblAlbums.Album_ID) ORDER BY tblAlbums.AlbumArtist, tblAlbums.AlbumName"),
                       {}, [form](const TAdoRow &ARow) {
                         auto *name = new QStandardItem(ARow.Value(1).toString());
                         name->setData(ARow.Int(0), Qt::UserRole);
                         form->Model()->appendRow({name, new QStandardItem(ARow.Value(2).toString())});
                         return true;
                       });
  return OpenPicker(form, AOwner, ASelected, std::move(AResult));
}

} // namespace tavrin
