/*
 * Lets the user pick one album from a filterable list and reports its id. The rows are read on a
 * worker thread, one read at a time: ApplyFilter starts a read or parks the newest filter, and
 * ShowAlbums, queued back to the window, starts the parked one or fills the model. The album id
 * sits on the first column's item, where selection, details and highlighting look for it.
 * GetAlbumID sets up a form, opens it without blocking and passes the answer to a callback.
 */
#include "ui/forms/SelectAlbumBaseForm.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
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

// The flag turns true at one hour: 3599 passes false, 3600 passes true.
QString AlbumLength(int64_t ASeconds)
{
  return TQWJClassHelper::FormatTime(ASeconds, ASeconds >= 3600);
}
} // namespace

// Hands on the connection's parameters, not the connection itself; without a connection the
// session's parameters are used.
TSelectAlbumBaseForm::TSelectAlbumBaseForm(QWidget *owner, TAdoConnection *AConnection)
    : TSelectAlbumBaseForm(owner, DatabaseAlbumChoices(AConnection ? AConnection->Params()
                                                                   : DbSession().ConnectionParams()))
{
}

TSelectAlbumBaseForm::TSelectAlbumBaseForm(QWidget *owner, std::shared_ptr<TAlbumChoiceSource> ASource)
    : TUIBaseForm(owner, QStringLiteral("SelectAlbumBaseForm")), FSource(std::move(ASource))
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
  // Enter in the filter box applies the filter, and only that: it does not answer the window (see eventFilter).
  FFilterEdit->installEventFilter(this);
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
  // Room for the four columns beside each other.
  resize(700, 480);
  AfterConstruction();
  // The first read starts here with an empty filter. The window can be shown before the rows
  // arrive, and OK stays disabled until an album is selected.
  ApplyFilter();
}

TSelectAlbumBaseForm *TSelectAlbumBaseForm::CreateWithFilter(QWidget *owner, const QString &AFilter)
{
  auto *form = new TSelectAlbumBaseForm(owner);
  form->FFilterEdit->setText(AFilter);
  return form;
}

TSelectAlbumBaseForm::~TSelectAlbumBaseForm()
{
  // A read still running ends first; what it queued for this window is dropped with it.
  if (FReader)
    FReader->wait();
}

// A filter that comes during a read is parked, and a later one replaces it: a, ab and abc applied
// while a read runs lead to one more read, for abc. An emptied filter box is a waiting request
// too, since what counts is that FNextFilter is set.
void TSelectAlbumBaseForm::ApplyFilter()
{
  if (FLoading) {
    FNextFilter = FFilterEdit->text();
    return;
  }
  StartRead(FFilterEdit->text());
}

// The thread works on its own copies of the source pointer and the filter and touches no widget.
// FLoading stays true until ShowAlbums gets rows with no newer filter waiting.
void TSelectAlbumBaseForm::StartRead(const QString &AFilter)
{
  FLoading = true;
  if (FReader)
    FReader->wait(); // its rows are in: at most the end of its thread is left
  FReader = std::make_unique<TFunctionThread>([this, source = FSource, filter = AFilter] {
    QList<TAlbumChoice> albums;
    QString error;
    // A failure becomes a text for ShowAlbums to log instead of an exception leaving the thread
    // function; the album list then stays empty.
    try {
      albums = source->Albums(filter);
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    }
    InvokeQueued(this, [this, albums, error] { ShowAlbums(albums, error); });
  });
  FReader->start();
}

// When a newer filter waits, these rows and their error are dropped, and FLoading is left true so
// that ApplyFilter keeps parking. After a failed read the list ends up empty rather than showing
// the old rows.
void TSelectAlbumBaseForm::ShowAlbums(const QList<TAlbumChoice> &AAlbums, const QString &AError)
{
  if (FNextFilter) {
    // A newer filter waits: its rows replace these.
    const QString next = *FNextFilter;
    FNextFilter.reset();
    StartRead(next);
    return;
  }
  FLoading = false;
  if (!AError.isEmpty())
    AddToLog(QStringLiteral("Album list: ") + AError, elError);
  // removeRows keeps the column headings, which clear() would drop.
  FModel->removeRows(0, FModel->rowCount());
  for (const TAlbumChoice &album : AAlbums) {
    QList<QStandardItem *> row{new QStandardItem(album.Artist), new QStandardItem(album.Name),
                               new QStandardItem(QString::number(album.Tracks)),
                               new QStandardItem(AlbumLength(album.Length))};
    row[0]->setData(album.AlbumID, AlbumIdRole);
    FModel->appendRow(row);
  }
  // The new items carry no tint yet, and SetHighlight may have run before they arrived. The old
  // selection went with its rows, so the buttons are updated as well.
  FlagHighlighted();
  SelectionChanged();
  Q_EMIT AlbumsShown();
}

void TSelectAlbumBaseForm::SetHighlight(const TIntegerList &AIds)
{
  FHighlight.Assign(AIds);
  FlagHighlighted();
}

// Position 0 is a hit too, hence the test for >= 0: with albums 4 and 9 highlighted, 9 is found at
// 1 and its row is tinted. Other rows get the plain brush explicitly, which removes the tint of an
// earlier highlight.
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

// setWindowFlags hides a window that is already visible, so this belongs before opening, as
// GetAlbumID does it. The disabled button does not stop Escape; reject and closeEvent do the
// holding.
void TSelectAlbumBaseForm::SetNonCancel(bool v)
{
  FNonCancel = v;
  FCancelButton->setEnabled(!v);
  if (v)
    setWindowFlags((windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)) |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// Gives -1 when nothing is selected. Column 0 is asked for because its item carries the id.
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

// Compares only as many characters as the shorter text has, ignoring case: abbey matches Abbey
// Road on five characters, and abc also matches an album called AB on two. An empty name is
// refused first, since a comparison of zero characters would match any search.
bool TSelectAlbumBaseForm::IncrementalMatch(const QString &ASearch, const QString &AAlbumName)
{
  if (AAlbumName.isEmpty())
    return false;
  const qsizetype n = std::min(ASearch.size(), AAlbumName.size());
  const QLocale locale;
  return locale.toLower(ASearch.left(n)).localeAwareCompare(locale.toLower(AAlbumName.left(n))) == 0;
}

// Starts at the top for each search, so the first of several matches wins. Setting the current
// index also selects the row, which enables OK through SelectionChanged; without a match the old
// selection stays.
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
  if (o == FFilterEdit && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ApplyFilter();
      return true;
    }
  }
  if (o == FVST && e->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(e);
    const QString text = key->text();
    // Enter, Tab and Backspace give no printable text and go on to the list, as do keys pressed
    // with Ctrl or Alt.
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // The time counts from the last key, not the first: a, then b after 500 ms searches for ab,
      // and c another 700 ms later starts over with c.
      if (!FSearchTimer.isValid() || FSearchTimer.elapsed() > kSearchTimeout)
        FSearch.clear();
      FSearch += text;
      FSearchTimer.start();
      SearchAlbum(FSearch);
      // Swallowing the key keeps the tree view's own keyboard search from moving the selection as
      // well.
      return true;
    }
  }
  return TUIBaseForm::eventFilter(o, e);
}

void TSelectAlbumBaseForm::showEvent(QShowEvent *e)
{
  // The texts are replaced when the window is shown, so the mode has to be set before that.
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
  // result() is Accepted once OK has answered, so a close after that passes; until then the event
  // is ignored and the window stays.
  if (FNonCancel && result() != QDialog::Accepted) {
    e->ignore();
    return;
  }
  TUIBaseForm::closeEvent(e);
}

// The form frees itself when closed, so the returned pointer must not be used beyond that. ADone
// receives true with the album id, or false with -1.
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
  // The constructor's unfiltered read still counts as running, since its rows need the event loop
  // to arrive. AFilter is therefore parked, and the first rows shown are the filtered ones.
  if (!AFilter.isEmpty()) {
    form->FFilterEdit->setText(AFilter);
    form->ApplyFilter();
  }
  // finished comes after a cancel as well as after OK, so the callback hears of both.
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
