#include "ui/forms/SelectAlbumBaseForm.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "ui/forms/ViewAlbumContentsForm.h"
#include "ui/look/VistaListviewPainter.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace tavrin {

namespace {
constexpr int kSearchTimeout = 600; // ms between keys of one incremental search

QString AlbumLength(int64_t ASeconds)
{
  return TQWJClassHelper::FormatTime(ASeconds, ASeconds >= 3600);
}
} // namespace

TSelectAlbumBaseForm::TSelectAlbumBaseForm(QWidget *owner, TAdoConnection *AConnection)
    : TUIBaseForm(owner, QStringLiteral("SelectAlbumBaseForm")), FConnection(AConnection)
{
  setWindowTitle(QStringLiteral("Move Tracks to Album"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the album that the tracks should be moved to"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto *layout = new QVBoxLayout(EmbedPanel());

  FModel = new QStandardItemModel(0, 4, this);
  FModel->setHorizontalHeaderLabels(
      {QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("Tracks"), QStringLiteral("Length")});
  FVST = new QTreeView(EmbedPanel());
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setModel(FModel);
  FVST->setRootIsDecorated(false);
  FVST->setSelectionBehavior(QAbstractItemView::SelectRows);
  FVST->setSelectionMode(QAbstractItemView::SingleSelection);
  FVST->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FVST->setUniformRowHeights(true);
  FVST->setAllColumnsShowFocus(true);
  FVST->header()->setStretchLastSection(false);
  FVST->setColumnWidth(0, 243);
  FVST->setColumnWidth(1, 275);
  FVST->setColumnWidth(2, 60);
  FVST->setColumnWidth(3, 60);
  FVST->header()->setSectionResizeMode(2, QHeaderView::Fixed);
  FVST->header()->setSectionResizeMode(3, QHeaderView::Fixed);
  TVSTHeaderPainter::Instance().PrepareColumns(FVST->header());
  FVST->installEventFilter(this);
  layout->addWidget(FVST);

  auto *filterRow = new QHBoxLayout;
  auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), EmbedPanel());
  filterLabel->setObjectName(QStringLiteral("FilterLabel"));
  FFilterEdit = new QLineEdit(EmbedPanel());
  FFilterEdit->setObjectName(QStringLiteral("FilterEdit"));
  filterLabel->setBuddy(FFilterEdit);
  FApplyButton = new QPushButton(QStringLiteral("Apply"), EmbedPanel());
  FApplyButton->setObjectName(QStringLiteral("ApplyAction"));
  FApplyButton->setAutoDefault(false);
  FDetailsButton = new QPushButton(QStringLiteral("&Details..."), EmbedPanel());
  FDetailsButton->setObjectName(QStringLiteral("DetailsAction"));
  FDetailsButton->setAutoDefault(false);
  FDetailsButton->setEnabled(false);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(FFilterEdit, 1);
  filterRow->addWidget(FApplyButton);
  filterRow->addWidget(FDetailsButton);
  layout->addLayout(filterRow);

  auto *tipRow = new QHBoxLayout;
  FTipImage = new QLabel(EmbedPanel());
  FTipImage->setObjectName(QStringLiteral("TipImage"));
  FTipImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
  FTipLabel = new QLabel(QStringLiteral("The background colored items highlight the albums that contain the tracks "
                                        "that you want to move"),
                         EmbedPanel());
  FTipLabel->setObjectName(QStringLiteral("TipLabel"));
  FTipLabel->setWordWrap(true);
  tipRow->addWidget(FTipImage);
  tipRow->addWidget(FTipLabel, 1);
  layout->addLayout(tipRow);

  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setEnabled(false);
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);

  connect(FApplyButton, &QPushButton::clicked, this, &TSelectAlbumBaseForm::ApplyFilter);
  connect(FFilterEdit, &QLineEdit::returnPressed, this, &TSelectAlbumBaseForm::ApplyFilter);
  connect(FDetailsButton, &QPushButton::clicked, this, &TSelectAlbumBaseForm::ShowDetails);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &TSelectAlbumBaseForm::reject);
  connect(FVST->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TSelectAlbumBaseForm::SelectionChanged);
  connect(FVST, &QTreeView::doubleClicked, this, [this] {
    if (SelectedAlbumID() != -1)
      accept();
  });

  setSizeGripEnabled(true);
  AfterConstruction();
  ApplyFilter();
}

TSelectAlbumBaseForm *TSelectAlbumBaseForm::CreateWithFilter(QWidget *owner, const QString &AFilter)
{
  auto *form = new TSelectAlbumBaseForm(owner);
  form->FFilterEdit->setText(AFilter);
  return form;
}

void TSelectAlbumBaseForm::ApplyFilter()
{
  const QString filter = FFilterEdit->text();
  QString sql = QStringLiteral(
      "SELECT DISTINCT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumArtist, tblAlbums.TotalItems, "
      "tblAlbums.TotalLength FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID ");
  QVariantList values;
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(FConnection);
  if (!filter.isEmpty()) {
    // The user's text is a value, and its "%", "_" and escape character are matched as they stand.
    const TDatabaseType engine = schema::EngineOf(*lease);
    sql +=
        QStringLiteral("WHERE ") + sqllike::LikeSql(engine, QStringLiteral("tblAlbums.AlbumName")) + QLatin1Char(' ');
    values << QStringLiteral("%") + sqllike::EscapeAll(engine, filter) + QStringLiteral("%");
  }
  sql += QStringLiteral("ORDER BY tblAlbums.AlbumName");
  auto rows = TDatabaseCommandHelper::OpenDataSet(lease.Get(), sql, values);
  FModel->removeRows(0, FModel->rowCount());
  for (; !rows->Eof(); rows->MoveNext()) {
    QList<QStandardItem *> row{new QStandardItem(rows->Field(2).toString()),
                               new QStandardItem(rows->Field(1).toString()),
                               new QStandardItem(QString::number(rows->Field(3).toInt())),
                               new QStandardItem(AlbumLength(rows->Field(4).toLongLong()))};
    row[0]->setData(rows->Field(0).toInt(), AlbumIdRole);
    FModel->appendRow(row);
  }
  FlagHighlighted();
  SelectionChanged();
}

void TSelectAlbumBaseForm::SetHighlight(const TIntegerList &AIds)
{
  FHighlight.Assign(AIds);
  FlagHighlighted();
}

void TSelectAlbumBaseForm::FlagHighlighted()
{
  const QBrush tinted = palette().brush(QPalette::ToolTipBase);
  const QBrush plain = palette().brush(QPalette::Base);
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const bool flagged = FHighlight.IndexOf(FModel->item(r, 0)->data(AlbumIdRole).toInt()) >= 0;
    FModel->item(r, 0)->setData(flagged, HighlightRole);
    for (int c = 0; c < FModel->columnCount(); ++c)
      FModel->item(r, c)->setBackground(flagged ? tinted : plain);
  }
}

void TSelectAlbumBaseForm::SetNonCancel(bool v)
{
  FNonCancel = v;
  FCancelButton->setEnabled(!v);
  if (v)
    setWindowFlags((windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)) |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

int TSelectAlbumBaseForm::SelectedAlbumID() const
{
  const QModelIndexList rows = FVST->selectionModel()->selectedRows(0);
  return rows.isEmpty() ? -1 : rows.first().data(AlbumIdRole).toInt();
}

void TSelectAlbumBaseForm::SelectionChanged()
{
  const bool any = SelectedAlbumID() != -1;
  FOKButton->setEnabled(any);
  FDetailsButton->setEnabled(any);
}

void TSelectAlbumBaseForm::ShowDetails()
{
  const QModelIndex current = FVST->currentIndex();
  if (!current.isValid())
    return;
  TViewAlbumContentsForm::ShowAlbumContents(this, FModel->item(current.row(), 0)->data(AlbumIdRole).toInt(), QString());
}

bool TSelectAlbumBaseForm::IncrementalMatch(const QString &ASearch, const QString &AAlbumName)
{
  if (AAlbumName.isEmpty())
    return false;
  const qsizetype n = std::min(ASearch.size(), AAlbumName.size());
  const QLocale locale;
  return locale.toLower(ASearch.left(n)).localeAwareCompare(locale.toLower(AAlbumName.left(n))) == 0;
}

bool TSelectAlbumBaseForm::SearchAlbum(const QString &ASearch)
{
  for (int r = 0; r < FModel->rowCount(); ++r)
    if (IncrementalMatch(ASearch, FModel->item(r, 1)->text())) {
      const QModelIndex index = FModel->index(r, 0);
      FVST->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      FVST->scrollTo(index);
      return true;
    }
  return false;
}

bool TSelectAlbumBaseForm::eventFilter(QObject *o, QEvent *e)
{
  if (o == FVST && e->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(e);
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      if (!FSearchTimer.isValid() || FSearchTimer.elapsed() > kSearchTimeout)
        FSearch.clear();
      FSearch += text;
      FSearchTimer.start();
      SearchAlbum(FSearch);
      return true;
    }
  }
  return TUIBaseForm::eventFilter(o, e);
}

void TSelectAlbumBaseForm::showEvent(QShowEvent *e)
{
  if (FSelectMode) {
    const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
    setWindowTitle(tm.MiscString(99));
    ToolNameLabel()->setText(tm.MiscString(99));
    HeaderInfoLabel()->setText(tm.MiscString(100));
    FTipImage->hide();
    FTipLabel->hide();
  }
  TUIBaseForm::showEvent(e);
}

void TSelectAlbumBaseForm::reject()
{
  if (FNonCancel)
    return; // only OK leaves this window
  TUIBaseForm::reject();
}

void TSelectAlbumBaseForm::closeEvent(QCloseEvent *e)
{
  if (FNonCancel && result() != QDialog::Accepted) {
    e->ignore();
    return;
  }
  TUIBaseForm::closeEvent(e);
}

TSelectAlbumBaseForm *TSelectAlbumBaseForm::GetAlbumID(QWidget *owner, const TIntegerList *AHighlight, bool ASelectMode,
                                                       bool ANonCancel, const QString &AFilter, TDone ADone)
{
  auto *form = new TSelectAlbumBaseForm(owner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->SetSelectMode(ASelectMode);
  if (AHighlight)
    form->SetHighlight(*AHighlight);
  if (ANonCancel)
    form->SetNonCancel(true);
  if (!AFilter.isEmpty()) {
    form->FFilterEdit->setText(AFilter);
    form->ApplyFilter();
  }
  connect(form, &QDialog::finished, form, [form, done = std::move(ADone)](int AResult) {
    const int id = AResult == QDialog::Accepted ? form->SelectedAlbumID() : -1;
    if (done)
      done(id != -1, id);
  });
  form->setWindowModality(Qt::ApplicationModal);
  form->open();
  return form;
}

} // namespace tavrin
