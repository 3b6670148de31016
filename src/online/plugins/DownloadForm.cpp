/*
 * Searches information plug-ins for lyrics, track data or artist data and lets the user take a
 * result, for one item or for a batch. StartSearch empties the window and runs a search thread;
 * ResultArrived turns its answers into tree rows and SearchEnded closes the search or goes on to
 * the next batch entry. Moving the current row makes FocusMoved save the shown text, fetch the new
 * result's content on first need and show it. Content, failure and choice live in the model's item
 * roles, which the delegate, Fetch and ApplyBatch share. On OK, done stops the thread before it
 * collects the outcome. The static methods wrap the modal window, and RegisterDownloadWindows
 * makes it reachable by name.
 */
#include "online/plugins/DownloadForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/xml/PluginXMLParser.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/UserFolders.h"
#include "online/plugins/ArtistResultFrame.h"
#include "services/musicinfo/data/MIBDataOperations.h"
#include "services/online/plugins/PluginController.h"
#include "services/online/plugins/PluginDownloadThreads.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/ResourceDataModule.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

using namespace Qt::StringLiterals;

namespace {

// Tall enough for three text lines: paint takes 2 pixels off the top and the bottom, and (56 - 4)
// / 3 leaves 17 pixels a line.
constexpr int kResultRowHeight = 56;
constexpr int kEntryRowHeight = 18;
// A batch result's lines start after its choose button.
constexpr int kBatchIndent = 32;
// Indexes into SmallPngImageList, so paint checks the list's count before it uses them.
constexpr int kChosenPicture = 67, kHoverPicture = 414;

// Centres a 16 pixel square in the indent and in the row's height. A row at left 0, top 100 and
// height 56 gives x = (32 - 16) / 2 = 8 and y = 100 + 20 = 120. Painting and ChooseButtonRect both
// call this, so the picture and the reported place agree.
QRect ChooseButtonAt(const QRect &ARow)
{
  return {ARow.left() + (kBatchIndent - 16) / 2, ARow.top() + (ARow.height() - 16) / 2, 16, 16};
}

// A result in three lines: its title in bold (or "Error fetching result" when its content could not be had), its
// details (or "No details available") and the plug-in that gave it, each cut with an ellipsis.
class TResultDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Entries and results differ in height, which is why the tree must not be set to uniform row
  // heights.
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    const bool entry = AIndex.data(TDownloadForm::rlKind).toInt() == TDownloadForm::kEntry;
    return {QStyledItemDelegate::sizeHint(AOption, AIndex).width(), entry ? kEntryRowHeight : kResultRowHeight};
  }

  // The style draws the background and the selection from an option without text, then the texts
  // are drawn by hand on top. An entry takes one line and returns early; a result takes three.
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    // With the text left in, the style would paint the title a second time underneath the three
    // lines.
    option.text.clear();
    // A valid parent means a result below a batch entry. Results of a single search are top-level
    // rows, as entries are.
    const bool batch = AIndex.parent().isValid();
    // The chosen result of an entry looks selected even when another row is current. The batch
    // test is needed because the first result of a single search carries rlChosen too.
    if (AIndex.data(TDownloadForm::rlChosen).toBool() && batch)
      option.state |= QStyle::State_Selected;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    if (AIndex.data(TDownloadForm::rlKind).toInt() == TDownloadForm::kEntry) {
      // An entry: its text and, once it has results, their number; bold once searched with results.
      const int results = AIndex.model()->rowCount(AIndex);
      QFont font = option.font;
      font.setBold(results > 0 && AIndex.data(TDownloadForm::rlSearched).toBool());
      // An entry "Name" with three results reads "Name (3)"; without results the number is left
      // out.
      const QString text = results > 0 ? QString::asprintf("%s (%d)", qUtf8Printable(AIndex.data().toString()), results)
                                       : AIndex.data().toString();
      // The painter is shared with the rows drawn after this one, so its font and pen are put
      // back.
      APainter->save();
      APainter->setFont(font);
      APainter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      const QRect r = option.rect.adjusted(4, 0, -4, 0);
      APainter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
      APainter->restore();
      return;
    }
    QRect box = option.rect.adjusted(4, 2, -4, -2);
    if (batch) {
      // The choose button: the chosen picture on the chosen result, the hover picture under the mouse.
      const int picture = AIndex.data(TDownloadForm::rlChosen).toBool()  ? kChosenPicture
                          : AIndex.data(TDownloadForm::rlHover).toBool() ? kHoverPicture
                                                                         : -1;
      // Chosen goes before hover, and -1 stands for neither. When the resources are not there or
      // the list is too short, the row is drawn without a picture but keeps its indent.
      const TResourceDataModule *resources = TResourceDataModule::Instance();
      if (picture >= 0 && resources && resources->SmallPngImageList.Count() > picture)
        APainter->drawImage(ChooseButtonAt(option.rect).topLeft(), resources->SmallPngImageList.At(picture));
      // Only the left edge moves, so the box gets narrower and the elided texts still end at the
      // row's right margin.
      box.setLeft(option.rect.left() + kBatchIndent);
    }
    const int line = box.height() / 3;
    QFont caption = option.font;
    // Batch titles stay in normal weight, since there bold marks the entry above them.
    caption.setBold(!batch);
    QString title = AIndex.data(Qt::DisplayRole).toString();
    if (AIndex.data(TDownloadForm::rlFailed).toBool()) {
      caption.setItalic(true);
      title = u"Error fetching result"_s;
    }
    QFont details = option.font;
    // Joins line breaks and runs of spaces into single spaces, because the details have just one
    // line; details of blanks alone then count as empty.
    QString detailText = AIndex.data(TDownloadForm::rlDetails).toString().simplified();
    if (detailText.isEmpty()) {
      details.setItalic(true);
      detailText = u"No details available"_s;
    }
    // ARow counts from 0 to 2 down the box. On a selected row the highlighted text colour replaces
    // the given one, so the greys stay readable.
    const auto draw = [&](int ARow, const QFont &AFont, const QColor &AColour, const QString &AText) {
      APainter->setFont(AFont);
      APainter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : AColour);
      const QRect r(box.left(), box.top() + ARow * line, box.width(), line);
      APainter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(AFont).elidedText(AText, Qt::ElideRight, r.width()));
    };
    APainter->save();
    draw(0, caption, QColor(85, 85, 85), title);
    draw(1, details, QColor(141, 141, 141), detailText);
    draw(2, option.font, QColor(107, 107, 107), AIndex.data(TDownloadForm::rlPluginName).toString());
    APainter->restore();
  }
};

} // namespace

// Builds the window for one mode. Just one of FLyrics, FGrid and FFrame is created, and later
// methods choose their way by which of these pointers is set, so a new mode has to keep to that or
// extend those tests.
TDownloadForm::TDownloadForm(QWidget *AOwner, TPluginController &AController, TDownloadMode AMode,
                             const QString &AArtist, const QString &ATitle, const TTrackRequest &ATrack)
    : TUIBaseForm(AOwner, u"DownloadForm"_s), FController(AController), FMode(AMode), FArtist(AArtist), FTitle(ATitle),
      FTrack(ATrack)
{
  const bool lyrics = AMode == dmLyrics;
  const bool audioCD = AMode == dmAudioCDInformation;
  const QString caption = lyrics                        ? u"Lyrics"_s
                          : AMode == dmTrackInformation ? u"Track Information"_s
                          : audioCD                     ? u"Audio CD Information"_s
                                                        : u"Artist/Group Information"_s;
  setObjectName(u"DownloadForm"_s);
  setWindowTitle(u"Download "_s + caption);
  ToolNameLabel()->setText(caption);
  HeaderInfoLabel()->setText(u"Search the information plug-ins and choose a result"_s);

  auto *page = new QVBoxLayout(EmbedPanel());
  auto *searchRow = new QHBoxLayout;
  FArtistLabel = new QLabel(u"Artist:"_s, EmbedPanel());
  searchRow->addWidget(FArtistLabel);
  FArtistEdit = new QLineEdit(AArtist, EmbedPanel());
  FArtistEdit->setObjectName(u"ArtistEdit"_s);
  searchRow->addWidget(FArtistEdit, 1);
  FTitleLabel = new QLabel(u"Title:"_s, EmbedPanel());
  FTitleEdit = new QLineEdit(ATitle, EmbedPanel());
  FTitleEdit->setObjectName(u"TitleEdit"_s);
  searchRow->addWidget(FTitleLabel);
  searchRow->addWidget(FTitleEdit, 1);
  // Artist information is searched by the name alone; a disc is searched by the drive alone.
  FTitleLabel->setVisible(!audioCD && AMode != dmArtistInformation);
  FTitleEdit->setVisible(!audioCD && AMode != dmArtistInformation);
  FArtistLabel->setVisible(!audioCD);
  FArtistEdit->setVisible(!audioCD);
  FSearch = new QPushButton(u"Search"_s, EmbedPanel());
  FSearch->setObjectName(u"SearchButton"_s);
  searchRow->addWidget(FSearch);
  FSearch->setVisible(!audioCD);
  page->addLayout(searchRow);

  auto *split = new QSplitter(Qt::Horizontal, EmbedPanel());
  auto *left = new QWidget(split);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeView(left);
  FTree->setObjectName(u"ResultsTree"_s);
  FModel = new QStandardItemModel(FTree);
  FTree->setModel(FModel);
  FTree->setHeaderHidden(true);
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(false);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A view does not take ownership of its delegate; the tree is passed as parent so that the
  // delegate is deleted with it.
  FTree->setItemDelegate(new TResultDelegate(FTree));
  leftLayout->addWidget(FTree, 1);
  FNoResults = new QLabel(u"No information could be found for this search criteria"_s, left);
  FNoResults->setObjectName(u"NoResultsPanel"_s);
  FNoResults->setWordWrap(true);
  FNoResults->setAlignment(Qt::AlignCenter);
  FNoResults->hide();
  leftLayout->addWidget(FNoResults);
  FBusy = new QProgressBar(left);
  FBusy->setObjectName(u"BusyBar"_s);
  // An empty range makes the bar show activity without a percentage, as the number of results is
  // not known beforehand.
  FBusy->setRange(0, 0);
  FBusy->setTextVisible(false);
  FBusy->setMaximumHeight(8);
  FBusy->hide();
  leftLayout->addWidget(FBusy);
  split->addWidget(left);
  if (lyrics) {
    FLyrics = new QPlainTextEdit(split);
    FLyrics->setObjectName(u"LyricsMemo"_s);
    split->addWidget(FLyrics);
  } else if (TrackMode()) {
    FGrid = new TDataEnterFrame(split);
    FGrid->setObjectName(u"DataEnterFrame"_s);
    FGrid->SetWorkingMode(wmDownloadTracks);
    FGrid->LoadSettings(Glo()->Reg()->PREFS_ActiveTrackDownloadTemplate(), ttTrackDownload);
    if (FTrack.FileList)
      FGrid->AssignFileList(FTrack.FileList);
    // The window's Shift+Ctrl+C and Shift+Ctrl+V run the grid's actions wherever the focus is; the actions' own
    // keys would make the keys ambiguous, so that neither ran.
    for (const QString &name : {u"CopyToExcelAction"_s, u"PasteFromClipboardAction"_s})
      FGrid->Action(name)->setShortcut(QKeySequence());
    split->addWidget(FGrid);
  } else {
    FFrame = new TArtistResultFrame(split);
    split->addWidget(FFrame);
  }
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  page->addWidget(split, 1);
  // The file row exists only for track information with at least one file. FSourceFile and
  // FExplore are set nowhere else, so code that uses them must be reached only through the
  // connection made below.
  if (AMode == dmTrackInformation && FTrack.FileList && FTrack.FileList->Count() > 0) {
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"Source filename:"_s, EmbedPanel()));
    FSourceFile = new QLineEdit(EmbedPanel());
    FSourceFile->setObjectName(u"SourceFilenameEdit"_s);
    FSourceFile->setReadOnly(true);
    fileRow->addWidget(FSourceFile, 1);
    FExplore = new QPushButton(u"Explore..."_s, EmbedPanel());
    FExplore->setObjectName(u"ExploreButton"_s);
    FExplore->setEnabled(false);
    fileRow->addWidget(FExplore);
    page->addLayout(fileRow);
    connect(FExplore, &QPushButton::clicked, this,
            [this] { TZ9Global::ExploreFolder(QFileInfo(FSourceFile->text()).absolutePath()); });
    // Connected inside this branch on purpose: ChangeFileEvent uses the file list, FSourceFile and
    // FExplore without testing them.
    connect(FGrid, &TDataEnterFrame::ChangeTrack, this, &TDownloadForm::ChangeFileEvent);
  }

  auto *options = new QPushButton(u"Options..."_s, this);
  options->setObjectName(u"OptionsButton"_s);
  FBack = new QPushButton(u"< Back"_s, this);
  FBack->setObjectName(u"BackButton"_s);
  FNext = new QPushButton(u"Next >"_s, this);
  FNext->setObjectName(u"NextButton"_s);
  ButtonBar()->addWidget(options);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FBack);
  ButtonBar()->addWidget(FNext);
  FOK = AddOKCancelButtons();
  // Enter in the artist field searches; it never closes the window.
  FOK->setDefault(false);
  // Both flags must be off: an auto-default button can become the default again when the focus
  // moves, and Enter would then press it.
  FOK->setAutoDefault(false);
  FBack->setEnabled(false);
  FNext->setEnabled(false);

  // The button searches at once, while Enter in a field waits 250 ms. SearchClicked reads the
  // fields when it runs, so text typed within that time is still used.
  connect(FSearch, &QPushButton::clicked, this, &TDownloadForm::SearchClicked);
  for (QLineEdit *edit : {FArtistEdit, FTitleEdit})
    connect(edit, &QLineEdit::returnPressed, this, [this] { QTimer::singleShot(250, this, &TDownloadForm::SearchClicked); });
  connect(FBack, &QPushButton::clicked, this, [this] { Page(-1); });
  connect(FNext, &QPushButton::clicked, this, [this] { Page(1); });
  connect(options, &QPushButton::clicked, this, [this] {
    // The options page opens at the kind of plug-in this window searches. After OK the search runs
    // again with the stored FArtist and FTitle, not with text typed since the last search.
    const int kind = FMode == dmLyrics               ? TPluginController::dtLyrics
                     : FMode == dmTrackInformation   ? TPluginController::dtTrackInfo
                     : FMode == dmAudioCDInformation ? TPluginController::dtTrackInfoAudioCD
                                                     : TPluginController::dtArtistInfo;
    TSettingsForm::ShowPluginOptions(
        kind,
        [this](int AResult) {
          if (AResult == QDialog::Accepted)
            StartSearch();
        },
        this);
  });
  // Must follow setModel, which gives the view a new selection model; a connection made before it
  // would hang on the old one.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TDownloadForm::FocusMoved);
  // A batch's choose buttons follow the mouse; the hover ends a moment after the mouse left the tree.
  FTree->setMouseTracking(true);
  // Mouse events of an item view go to its viewport, so the filter sits there and not on the tree.
  FTree->viewport()->installEventFilter(this);
  FHoverTimer = new QTimer(this);
  FHoverTimer->setSingleShot(true);
  FHoverTimer->setInterval(250);
  // The pointer may have come back within the 250 ms, so the hover ends only when it is still
  // outside.
  connect(FHoverTimer, &QTimer::timeout, this, [this] {
    if (!FTree->viewport()->underMouse())
      SetHover({});
  });

  setSizeGripEnabled(true);
  AfterConstruction();
  SizeBeforeShowing(this, QSize(900, 600));
  FController.EnsurePlugins();
  // The search starts from the event loop, not here. A caller can therefore still call SetBatch
  // after the constructor, and StartSearch then sees the batch instead of running a single search
  // with empty names.
  QTimer::singleShot(0, this, &TDownloadForm::StartSearch);
}

// The thread holds references to this form through its callback, so it has to end before the
// members go. After done has run there is usually no thread left and this does nothing.
TDownloadForm::~TDownloadForm() { StopSearch(); }

bool TDownloadForm::Searching() const { return FSearchThread && FSearchThread->isRunning(); }

void TDownloadForm::StopSearch()
{
  if (!FSearchThread)
    return;
  // The running plug-in is ended at once; the thread then has nothing left to wait for.
  FSearchThread->Stop();
  // Destroying a QThread that still runs ends the program, so the wait must come before the reset.
  FSearchThread->wait();
  FSearchThread.reset();
  FBusy->hide();
}

// Turns the window into a batch. The struct is copied, but Lyrics and ApplyTo remain the caller's
// objects and must live until the window has closed, because ApplyBatch writes through them. Call
// it before the event loop runs, as the first search is already scheduled.
void TDownloadForm::SetBatch(const TDownloadBatch &ABatch)
{
  FBatch = ABatch;
  FMultiMode = true;
  for (QWidget *w : std::initializer_list<QWidget *>{FArtistLabel, FArtistEdit, FTitleLabel, FTitleEdit, FSearch})
    w->hide();
  FTree->setRootIsDecorated(true);
}

// Starts over from an empty tree, for the first search, a new page, new terms or changed options.
// The old thread ends first, so that it cannot add rows to the cleared model.
void TDownloadForm::StartSearch()
{
  StopSearch();
  FModel->clear();
  // Resetting the model drops the current row without a currentChanged signal, so FocusMoved does
  // not run and the shown result and its view are cleared by hand here.
  FShown = QPersistentModelIndex();
  if (FFrame)
    FFrame->Clear();
  else if (FLyrics)
    FLyrics->clear();
  else
    FGrid->Model().SetRows({});
  FNoResults->hide();
  // Stays off until SearchEnded finds results, so the user cannot page on from an unfinished
  // search.
  FNext->setEnabled(false);
  FBusy->show();
  if (!FMultiMode) {
    RunSearch(FArtist, FTitle, FTrack.ExtraInfo);
    return;
  }
  // One entry per artist or file, searched one after the other.
  const auto entry = [this](const QString &AArtist, const QString &ACaption) {
    // The caption doubles as the search title in a lyrics batch, where SearchEntry reads it back
    // from the row; the artist goes into its own role.
    auto *item = new QStandardItem(ACaption);
    item->setData(AArtist, rlArtist);
    item->setData(kEntry, rlKind);
    item->setData(false, rlSearched);
    item->setToolTip(ACaption);
    FModel->appendRow(item);
  };
  if (FBatch.Lyrics)
    for (const TLyricsItem &item : *FBatch.Lyrics)
      entry(item.Artist, item.Title);
  else
    for (const QString &artist : FBatch.Artists)
      entry(artist, artist);
  FTree->expandAll();
  FActiveEntry = 0;
  SearchEntry();
}

// Starts one thread over the plug-ins for the current page. Callers have no running thread at this
// point: StartSearch has stopped it and SearchEnded has reset it, which matters because the
// assignment destroys the previous one.
void TDownloadForm::RunSearch(const QString &AArtist, const QString &ATitle, const QString &AExtraInfo)
{
  FSearchThread =
      std::make_unique<TMultiPluginDownloadThread>(FController, this, FMode, AArtist, ATitle, AExtraInfo, FActivePage);
  FSearchThread->OnUpdate = [this](int APlugin, const QString &AAnswer) { ResultArrived(APlugin, AAnswer); };
  // Queued, so SearchEnded runs from this form's event loop, where it may destroy the finished
  // thread and start the next.
  connect(FSearchThread.get(), &QThread::finished, this, &TDownloadForm::SearchEnded, Qt::QueuedConnection);
  FSearchThread->start();
}

// Searches the entry at FActiveEntry. FActiveArtist is kept because ResultArrived stores it with
// each result, and ApplyBatch later writes under that name.
void TDownloadForm::SearchEntry()
{
  const QModelIndex entry = FModel->index(FActiveEntry, 0);
  FActiveArtist = entry.data(rlArtist).toString();
  RunSearch(FActiveArtist, FBatch.Lyrics ? entry.data().toString() : QString(), QString());
}

void TDownloadForm::SearchEnded()
{
  // A finished signal still queued from a stopped thread can arrive when a newer search is
  // running; it must not close that one or move the batch on. Once the window is closing, nothing
  // more is started.
  if (FClosing || (FSearchThread && FSearchThread->isRunning()))
    return;
  // With three entries FActiveEntry goes 0, 1, 2, and each of the first two ends starts the next
  // search and returns. The third end raises it to 3, which equals the row count, so control falls
  // through to the closing steps below.
  if (FMultiMode && FActiveEntry >= 0 && FActiveEntry < FModel->rowCount()) {
    const QModelIndex entry = FModel->index(FActiveEntry, 0);
    FModel->setData(entry, true, rlSearched);
    FTree->setExpanded(entry, FModel->rowCount(entry) > 0);
    if (++FActiveEntry < FModel->rowCount()) {
      FSearchThread.reset();
      SearchEntry();
      return;
    }
  }
  FBusy->hide();
  // In a single search the top-level rows are the results themselves. In a batch the entries are
  // there from the start, so only rows below them count as found.
  bool any = !FMultiMode && FModel->rowCount() > 0;
  for (int r = 0; FMultiMode && r < FModel->rowCount(); ++r)
    any = any || FModel->rowCount(FModel->index(r, 0)) > 0;
  FNoResults->setVisible(!any);
  FNext->setEnabled(any);
  // A batch counts once, after its last entry.
  ++FSearchesEnded;
}

// Turns one plug-in's answer into rows. Just the search data is stored; the content role stays
// empty until Fetch fills it.
void TDownloadForm::ResultArrived(int APluginIndex, const QString &AAnswer)
{
  std::vector<TSearchResultItem> results;
  TSearchResultParser::ParseResult(AAnswer, results, APluginIndex);
  const QString plugin = FController.GetPluginName(APluginIndex);
  // A batch's results go under the entry being searched; its first one is the chosen one.
  QStandardItem *parent = FMultiMode ? FModel->item(FActiveEntry) : FModel->invisibleRootItem();
  // No entry stands at FActiveEntry when the batch is empty or already finished; such results are
  // dropped.
  if (!parent)
    return;
  for (const TSearchResultItem &r : results) {
    auto *item = new QStandardItem(r.Title);
    // The name searched for, not one from the answer, so that the library record is found under
    // the caller's spelling.
    item->setData(FMultiMode ? FActiveArtist : FArtist, rlArtist);
    item->setData(r.Details, rlDetails);
    item->setData(r.Data, rlData);
    item->setData(r.ID, rlResultID);
    item->setData(r.PluginIndex, rlPluginIndex);
    item->setData(plugin, rlPluginName);
    // The same 2 is tested in done before artist data is accepted, so the two places have to
    // change together.
    item->setData(2, rlKind);
    item->setData(-1, rlCDIndex);
    // True for the first row below this parent only. If one plug-in gave three results, the next
    // one's first result meets a row count of 3 and is not chosen.
    item->setData(parent->rowCount() == 0, rlChosen);
    // The three texts go in with one arg call, so a "%2" inside a title is kept as text; chained
    // calls would replace it.
    item->setToolTip(u"%1\r\n%2\r\n%3"_s.arg(r.Title, r.Details.isEmpty() ? u"No details available"_s : r.Details, plugin));
    parent->appendRow(item);
  }
  if (FMultiMode)
    FTree->expand(parent->index());
  // The first result is shown once the search thread has gone on to the next plug-in: its content is fetched
  // here, and the search need not wait for that.
  QTimer::singleShot(0, this, [this] {
    // Each answer schedules this, but only the first one that finds no current row acts, so a row
    // the user picked meanwhile stays. The model may also have been cleared before it runs.
    if (FTree->currentIndex().isValid() || FModel->rowCount() == 0)
      return;
    if (!FMultiMode)
      FTree->setCurrentIndex(FModel->index(0, 0));
    // Entries without results are skipped; the first result of the first entry that has some
    // becomes current.
    for (int r = 0; FMultiMode && r < FModel->rowCount(); ++r)
      if (FModel->rowCount(FModel->index(r, 0)) > 0) {
        FTree->setCurrentIndex(FModel->index(0, 0, FModel->index(r, 0)));
        return;
      }
  });
}

// Gets a result's content the first time it is needed. It ends with either rlContent or rlFailed
// set, and both make later calls return at once, so a result is not downloaded twice and a failed
// one is not tried again until a new search.
void TDownloadForm::Fetch(const QModelIndex &AIndex)
{
  if (!AIndex.isValid() || !AIndex.data(rlContent).toString().isEmpty() || AIndex.data(rlFailed).toBool())
    return;
  if (FMode == dmLyrics) {
    // A result may carry its lyrics already; the plug-in is asked only for one that does not.
    QString text = AIndex.data(rlData).toString();
    if (text.isEmpty()) {
      // Override cursors stack up, so every set needs its restore before the method returns or the
      // wait cursor would stay.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      text = FController.DownloadLyricsResult(AIndex.data(rlPluginIndex).toInt(), AIndex.data(rlResultID).toString(),
                                              AIndex.data(rlData).toString());
      QApplication::restoreOverrideCursor();
      // Only leading white space goes: a blank line followed by "Hello " becomes "Hello ". An
      // answer of white space alone ends up empty and is marked as failed below.
      qsizetype start = 0;
      while (start < text.size() && (text[start].isSpace()))
        ++start;
      text = text.mid(start);
    }
    if (text.isEmpty())
      FModel->setData(AIndex, true, rlFailed);
    else
      FModel->setData(AIndex, text, rlContent);
    return;
  }
  if (TrackMode()) {
    // A disc's result is asked for by the member that gives an audio-CD search result's tracks.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPluginDetails details =
        FController.DownloadDetails(AIndex.data(rlPluginIndex).toInt(),
                                    FMode == dmAudioCDInformation ? plugins::memAudioCDInfo : plugins::memTrackInfo,
                                    AIndex.data(rlResultID).toString(), AIndex.data(rlData).toString(), TempFolder());
    QApplication::restoreOverrideCursor();
    if (details.Text.isEmpty())
      FModel->setData(AIndex, true, rlFailed);
    else
      FModel->setData(AIndex, details.Text, rlContent);
    // The disc the caller asked for is the starting value; ShowTracks replaces it with the one the
    // grid reports.
    FModel->setData(AIndex, FTrack.SelectedCD, rlCDIndex);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TPluginDetails details =
      FController.DownloadDetails(AIndex.data(rlPluginIndex).toInt(), plugins::memArtistInfo,
                                  AIndex.data(rlResultID).toString(), AIndex.data(rlData).toString(), TempFolder());
  QApplication::restoreOverrideCursor();
  if (details.Text.isEmpty()) {
    FModel->setData(AIndex, true, rlFailed);
    return;
  }
  // The frame serves as converter here: the plug-in's answer is loaded into it and its own XML is
  // stored, the form FocusMoved and ApplyBatch expect. So fetching overwrites what the frame
  // shows, and changes made there must be saved before this is called. The lambda refers to the
  // local details and must not be kept.
  FFrame->PopulateFromXML(details.Text, [&details](const QString &ANamed) { return details.PictureFor(ANamed); });
  FModel->setData(AIndex, FFrame->StoreDataAsXML(), rlContent);
}

// Maps a row to the result it stands for: a result to itself, an entry to its chosen child. An
// entry without results gives an invalid index, as does an invalid row.
QModelIndex TDownloadForm::ShownResult(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid() || AIndex.data(rlKind).toInt() == kResult)
    return AIndex;
  for (int r = 0; r < FModel->rowCount(AIndex); ++r)
    if (const QModelIndex child = FModel->index(r, 0, AIndex); child.data(rlChosen).toBool())
      return child;
  return {};
}

// Works like a radio group: all siblings are rewritten, so one result per entry is chosen
// afterwards. Entries and results of a single search are refused. The current row does not change
// here; ApplyBatch reads the choice from the model.
void TDownloadForm::Choose(const QModelIndex &AResult)
{
  if (!AResult.isValid() || !AResult.parent().isValid() || AResult.data(rlKind).toInt() != kResult)
    return;
  for (int r = 0; r < FModel->rowCount(AResult.parent()); ++r) {
    const QModelIndex sibling = FModel->index(r, 0, AResult.parent());
    FModel->setData(sibling, sibling == AResult, rlChosen);
  }
  FTree->viewport()->update();
}

QRect TDownloadForm::ChooseButtonRect(const QModelIndex &AResult) const
{
  return ChooseButtonAt(FTree->visualRect(AResult));
}

void TDownloadForm::SetHover(const QModelIndex &AIndex)
{
  if (FHover == AIndex)
    return;
  if (FHover.isValid())
    FModel->setData(FHover, false, rlHover);
  // Entries and empty space count as no hover. The index is persistent because rows are added
  // while the search runs and a new search clears the model.
  FHover = AIndex.isValid() && AIndex.parent().isValid() ? QPersistentModelIndex(AIndex) : QPersistentModelIndex();
  if (FHover.isValid())
    FModel->setData(FHover, true, rlHover);
}

// Serves the choose buttons in a batch. Events are passed on to the base class and not swallowed
// here, so a press that chooses a result can still reach the tree as a normal click.
bool TDownloadForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FTree->viewport() && FMultiMode) {
    if (AEvent->type() == QEvent::MouseMove) {
      SetHover(FTree->indexAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint()));
    } else if (AEvent->type() == QEvent::Leave) {
      FHoverTimer->start();
    } else if (AEvent->type() == QEvent::MouseButtonPress) {
      const QPoint at = static_cast<QMouseEvent *>(AEvent)->position().toPoint();
      const QModelIndex index = FTree->indexAt(at);
      // The whole indent strip takes the press, not just the 16 pixel picture: for a row starting
      // at x = 20, any x below 52 chooses.
      if (index.parent().isValid() && at.x() < FTree->visualRect(index).left() + kBatchIndent)
        Choose(index);
    }
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

// Saves the old result, finds and fetches the new one, then shows it. The saving must come first,
// because fetching artist data overwrites the frame.
void TDownloadForm::FocusMoved(const QModelIndex &ACurrent, const QModelIndex &APrevious)
{
  // What the user changed in the frame or the lyrics stays with the result it was shown for; an entry shows its
  // chosen result.
  // The result shown is remembered: a batch entry's choice may have changed meanwhile.
  Q_UNUSED(APrevious);
  // A result without content was not fetched or has failed; storing the view in it would make it
  // look fetched. Track results are left out, as the grid's rows are not written back.
  if (FShown.isValid() && !FShown.data(rlContent).toString().isEmpty() && !TrackMode())
    FModel->setData(FShown, FFrame ? FFrame->StoreDataAsXML() : FLyrics->toPlainText(), rlContent);
  const QModelIndex current = ShownResult(ACurrent);
  // Set before the fetch, so the result counts as shown even if its content cannot be had.
  FShown = current;
  if (!current.isValid()) {
    if (FFrame)
      FFrame->Clear();
    else if (FLyrics)
      FLyrics->clear();
    return;
  }
  Fetch(current);
  if (TrackMode()) {
    ShowTracks(current);
    return;
  }
  const QString content = current.data(rlContent).toString();
  if (FLyrics) {
    FLyrics->setPlainText(content);
    return;
  }
  if (content.isEmpty())
    FFrame->Clear();
  else
    FFrame->PopulateUI(TArtistResultFrame::LoadDataFromXML(content));
}

void TDownloadForm::ShowTracks(const QModelIndex &AIndex)
{
  const QString content = AIndex.data(rlContent).toString();
  // A plug-in can answer with this text instead of tracks. The result becomes failed and its
  // content is emptied, so Fetch does not ask again and a later visit ends in the empty branch
  // below.
  if (content.trimmed().toLower() == u"<error>error</error>"_s) {
    FModel->setData(AIndex, true, rlFailed);
    FModel->setData(AIndex, QString(), rlContent);
    FTree->viewport()->update();
    FGrid->Model().SetRows({});
    FXMLData.clear();
    return;
  }
  FXMLData = content;
  if (content.isEmpty()) {
    FGrid->Model().SetRows({});
    return;
  }
  // The answer sets the number of rows and their track numbers, and overwrites what the rows held.
  FGrid->SetForceAdjustNodeCount(true);
  FGrid->SetForcedOverwriteMode(true);
  FGrid->SetDoNoAdjustTrackNumbers(false);
  // The grid gets the stored disc index and the one it then reports is stored back, so coming back
  // to this result opens the same disc instead of the caller's first choice.
  FGrid->PopulateFromXML(content, FTrack.FileList, nullptr, AIndex.data(rlCDIndex).toInt());
  FModel->setData(AIndex, FGrid->WorkingCDIndex(), rlCDIndex);
  FGrid->StoreOriginalData();
  // Counted after the grid was filled: an answer of 12 tracks for 10 files reads "12 tracks
  // downloaded, 10 selected tracks".
  const int rows = FGrid->Model().rowCount();
  HeaderInfoLabel()->setText(
      FTrack.FileList ? QString::asprintf("%d tracks downloaded, %d selected tracks", rows, FTrack.FileList->Count())
                      : QString::asprintf("%d tracks downloaded", rows));
}

void TDownloadForm::SearchClicked()
{
  const QString artist = FArtistEdit->text().trimmed();
  // Tested relative to this window, so a title field hidden by the mode counts as empty, whether
  // or not the window itself is on screen.
  const QString title = FTitleEdit->isVisibleTo(this) ? FTitleEdit->text().trimmed() : QString();
  if (artist.isEmpty() && title.isEmpty())
    return;
  FArtist = artist;
  FTitle = title;
  // New terms start at the first page; a page number left from the old search would skip results.
  FActivePage = 0;
  FBack->setEnabled(false);
  StartSearch();
}

void TDownloadForm::Page(int ADelta)
{
  // Pages count from 0 and stop there: from page 1, a step of -1 gives 0 and switches Back off.
  // Next is not set here, since StartSearch turns it off and SearchEnded decides it.
  FActivePage = qMax(0, FActivePage + ADelta);
  FBack->setEnabled(FActivePage > 0);
  StartSearch();
}

// Runs inside done, with the search already stopped. The shown result is saved before the loop
// because Fetch loads other artists into the same frame. It is saved only while still chosen,
// since another choice makes its text irrelevant to the outcome.
void TDownloadForm::ApplyBatch()
{
  // The shown result keeps what the user changed, then each entry's chosen result is fetched when it was not yet
  // and taken: written into the library (artists) or into its item (lyrics).
  if (FShown.isValid() && FShown.data(rlChosen).toBool() && !FShown.data(rlContent).toString().isEmpty())
    FModel->setData(FShown, FFrame ? FFrame->StoreDataAsXML() : FLyrics->toPlainText(), rlContent);
  if (FFrame) {
    FFrame->ProgressBar()->setRange(0, FModel->rowCount());
    FFrame->ProgressBar()->setValue(0);
    FFrame->ProgressPanel()->show();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < FModel->rowCount(); ++i) {
    // An entry without results yields an invalid index and is passed over, but still moves the
    // progress bar.
    const QModelIndex chosen = ShownResult(FModel->index(i, 0));
    if (chosen.isValid()) {
      Fetch(chosen);
      const QString content = chosen.data(rlContent).toString();
      // Results without content are skipped, so a failed download leaves the library record or the
      // item's Result as it was. Row i matches lyrics item i because StartSearch added the entries
      // in list order.
      if (FFrame && FBatch.ApplyTo && !content.isEmpty())
        TArtistResultFrame::ApplyXMLResultToDatabase(*FBatch.ApplyTo, chosen.data(rlArtist).toString(), content);
      else if (FLyrics && FBatch.Lyrics && i < FBatch.Lyrics->size() && !content.isEmpty())
        (*FBatch.Lyrics)[i].Result = content;
    }
    if (FFrame) {
      FFrame->ProgressBar()->setValue(i + 1);
      // Lets the bar repaint during the loop. User input is held back, as a click handled here
      // could change the rows being applied.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  QApplication::restoreOverrideCursor();
}

// Every way of closing comes through here. FClosing is set first, so a finished signal delivered
// during ApplyBatch's event processing starts no further search, and the thread is ended before
// the model is read.
void TDownloadForm::done(int AResult)
{
  // Cancel while plug-ins run: their processes end now and the window goes without waiting for them.
  FClosing = true;
  FHoverTimer->stop();
  StopSearch();
  if (AResult == QDialog::Accepted && FMultiMode) {
    ApplyBatch();
  } else if (AResult == QDialog::Accepted) {
    const QModelIndex current = FTree->currentIndex();
    // Lyrics are taken as they stand in the editor, even if typed by hand without a result. Artist
    // data needs a current result, otherwise the accepted text is empty. In the track modes
    // nothing is stored; callers read the grid.
    if (FLyrics)
      FAccepted = FLyrics->toPlainText();
    else if (FFrame)
      FAccepted = current.isValid() && current.data(rlKind).toInt() == 2 ? FFrame->StoreDataAsXML() : QString();
  }
  TUIBaseForm::done(AResult);
}

// Gives back a default result on Cancel or when OK was pressed without a result. Without AApplyTo
// nothing is written. The library record is looked up by the caller's AArtist, even if the user
// searched for another name.
TArtistInformationResult TDownloadForm::DownloadArtistInfo(QWidget *AOwner, TPluginController &AController,
                                                           const QString &AArtist, TMIBDataOperations *AApplyTo)
{
  TDownloadForm form(AOwner, AController, dmArtistInformation, AArtist);
  TArtistInformationResult result;
  if (form.exec() == QDialog::Accepted && !form.AcceptedArtist().isEmpty()) {
    if (AApplyTo)
      TArtistResultFrame::ApplyXMLResultToDatabase(*AApplyTo, AArtist, form.AcceptedArtist());
    result = ArtistInformationResultOf(LoadArtistInfoCache(form.AcceptedArtist()));
  }
  return result;
}

// The writing happens in ApplyBatch before exec returns. True means that OK was pressed, not that
// something was found for an artist.
bool TDownloadForm::DownloadArtistInfo(QWidget *AOwner, TPluginController &AController, const QStringList &AArtists,
                                       TMIBDataOperations *AApplyTo)
{
  TDownloadForm form(AOwner, AController, dmArtistInformation, {});
  form.SetBatch({AArtists, nullptr, AApplyTo});
  return form.exec() == QDialog::Accepted;
}

// The plug-ins are loaded before they are asked about lyrics. The chosen texts are written into
// AItems itself, which Cancel leaves unchanged.
bool TDownloadForm::DownloadMultipleLyrics(QWidget *AOwner, TPluginController &AController, QList<TLyricsItem> &AItems)
{
  AController.EnsurePlugins();
  if (!AController.AnyPluginsSupportingLyrics()) {
    MessageDlg(u"None of the installed plug-ins downloads lyrics."_s, mtError, QMessageBox::Ok);
    return false;
  }
  TDownloadForm form(AOwner, AController, dmLyrics, {});
  form.SetBatch({{}, &AItems, nullptr});
  return form.exec() == QDialog::Accepted;
}

QString TDownloadForm::DownloadLyrics(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                     const QString &ATitle)
{
  AController.EnsurePlugins();
  if (!AController.AnyPluginsSupportingLyrics()) {
    MessageDlg(u"None of the installed plug-ins downloads lyrics."_s, mtError, QMessageBox::Ok);
    return {};
  }
  TDownloadForm form(AOwner, AController, dmLyrics, AArtist, ATitle);
  // AcceptedArtist returns the one accepted text of either kind, here the lyrics. An empty string
  // means Cancel or an empty editor, and the caller cannot tell them apart.
  return form.exec() == QDialog::Accepted ? form.AcceptedArtist() : QString();
}

// Does nothing in the lyrics and artist modes, which have no grid. Triggering the action directly
// works although the constructor took its shortcut away.
void TDownloadForm::PerformShiftCtrlC()
{
  if (QAction *copy = FGrid ? FGrid->Action(u"CopyToExcelAction"_s) : nullptr)
    copy->trigger();
}

void TDownloadForm::PerformShiftCtrlV()
{
  if (QAction *paste = FGrid ? FGrid->Action(u"PasteFromClipboardAction"_s) : nullptr)
    paste->trigger();
}

// Follows the grid's focused row and shows the file with the same number. Rows and files are
// matched by position, and the file list must exist, which the constructor's connection ensures.
void TDownloadForm::ChangeFileEvent()
{
  // The translated text if there is one, otherwise the English text given with the call.
  const auto text = [](int AIndex, const char *AEnglish) {
    const QString t = TTavrinTranslationEngine::GetInstance().GetSectionString(u"TrackEditor"_s, AIndex);
    return t.isEmpty() ? QString::fromLatin1(AEnglish) : t;
  };
  const int count = FTrack.FileList->Count();
  const int row = FGrid->FocusedRow();
  const QString files = text(3, "selected files");
  // An answer can have more tracks than there are files. With 10 files, row 11 shows just the
  // number of files and leaves the last filename standing.
  if (row >= count) {
    HeaderInfoLabel()->setText(u"%1 %2"_s.arg(count).arg(files));
    return;
  }
  const QString file = row >= 0 ? FTrack.FileList->GetFilename(row) : QString();
  FSourceFile->setText(file);
  // Only the folder has to exist, since that is what Explore opens; the file itself may be gone.
  FExplore->setEnabled(!file.isEmpty() && QFileInfo(file).absoluteDir().exists());
  // Rows count from 0 and are shown from 1: row 2 of 10 files reads "10 selected files, file 3". A
  // negative row, where none has the focus, gives the number alone.
  HeaderInfoLabel()->setText(row < 0 ? u"%1 %2"_s.arg(count).arg(files)
                                     : u"%1 %2 %3"_s.arg(count).arg(text(2, "selected files, file")).arg(row + 1));
}

// Fills AAnswer only when OK was pressed with a result selected; otherwise it is left alone and
// false comes back. The grid belongs to the form, so the export has to happen before this returns.
// AFileList is used by the form throughout and must outlive the call.
bool TDownloadForm::DownloadTrackInfo(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                      const QString &ATitle, const QString &AExtraInfo, TToolFileList *AFileList,
                                      TPluginXMLParser &AAnswer, int ASelectedCD, bool AWriteCaches,
                                      const TTrackGetterLockedFields &ALockedFields)
{
  TDownloadForm form(AOwner, AController, dmTrackInformation, AArtist, ATitle, {AExtraInfo, AFileList, ASelectedCD});
  if (form.exec() != QDialog::Accepted || !form.TrackGrid()->ResultSelected())
    return false;
  form.TrackGrid()->ExportAsXML(AAnswer);
  if (AWriteCaches && AFileList)
    form.TrackGrid()->CreateCacheFiles(ALockedFields, AFileList);
  return true;
}

bool TDownloadForm::DownloadAudioCDInfo(QWidget *AOwner, TPluginController &AController, const QString &ADrive,
                                        TPluginXMLParser &AAnswer, TToolFileList *ACaches,
                                        const TTrackGetterLockedFields &ALockedFields)
{
  // The drive travels as the extra search text, and there are no files and no preset disc. With no
  // file list, the source file row is not built and the header gives just the track count.
  TDownloadForm form(AOwner, AController, dmAudioCDInformation, {}, {}, {ADrive, nullptr, -1});
  if (form.exec() != QDialog::Accepted || !form.TrackGrid()->ResultSelected())
    return false;
  form.TrackGrid()->ExportAsXML(AAnswer);
  if (ACaches)
    form.TrackGrid()->CreateCacheFiles(ALockedFields, ACaches);
  return true;
}

// Each window's function keeps its own copy of AController and calls it when the window is asked
// for, so registration may come before the controller exists. When it yields null, the user gets a
// message and the request returns false.
void RegisterDownloadWindows(std::function<TPluginController *()> AController)
{
  RegisterToolWindow(u"LyricsDownloadForm"_s, [AController](const TToolWindowRequest &ARequest) {
    TPluginController *controller = AController ? AController() : nullptr;
    // Artist first, then title; a shorter list is treated like a missing controller.
    const QStringList args = ARequest.Argument.toStringList();
    if (!controller || args.size() < 2) {
      MessageDlg(TActionDataModule::NotAvailableText(u"Lyrics"_s), mtInformation, QMessageBox::Ok);
      return false;
    }
    const QString lyrics = TDownloadForm::DownloadLyrics(ARequest.Owner, *controller, args[0], args[1]);
    if (lyrics.isEmpty())
      return false;
    if (ARequest.Answer)
      ARequest.Answer(lyrics);
    return true;
  });
  // The argument: one artist and title pair a file; the answer: the lyrics chosen for each, in that order (empty for
  // one without).
  RegisterToolWindow(u"MultipleLyricsForm"_s, [AController](const TToolWindowRequest &ARequest) {
    TPluginController *controller = AController ? AController() : nullptr;
    if (!controller) {
      MessageDlg(TActionDataModule::NotAvailableText(u"Lyrics"_s), mtInformation, QMessageBox::Ok);
      return false;
    }
    QList<TLyricsItem> items;
    for (const QVariant &pair : ARequest.Argument.toList()) {
      const QStringList p = pair.toStringList();
      // value gives an empty string for a missing part, so a short pair still takes its place and
      // the answers stay in step with the caller's files.
      items.append({p.value(0), p.value(1), {}});
    }
    if (items.isEmpty() || !TDownloadForm::DownloadMultipleLyrics(ARequest.Owner, *controller, items))
      return false;
    QStringList results;
    for (const TLyricsItem &item : items)
      results << item.Result;
    if (ARequest.Answer)
      ARequest.Answer(results);
    return true;
  });
  // Serves three modes by name: "Files", "AudioCD" and "Artist". The first two take a map as
  // argument and fill the caller's parser behind "Answer", so they are refused without it;
  // "Artist" takes a plain name and answers with text.
  RegisterToolWindow(u"DownloadForm"_s, [AController](const TToolWindowRequest &ARequest) {
    TPluginController *controller = AController ? AController() : nullptr;
    const bool files = ARequest.Mode == u"Files"_s, audioCD = ARequest.Mode == u"AudioCD"_s;
    const QVariantMap track = ARequest.Argument.toMap();
    auto *answer = track.value(u"Answer"_s).value<TPluginXMLParser *>();
    if (!controller || (ARequest.Mode != u"Artist"_s && !((files || audioCD) && answer))) {
      const QString caption = files     ? u"Track Information"_s
                              : audioCD ? u"Audio CD Information"_s
                                        : u"Artist/Group Information"_s;
      MessageDlg(TActionDataModule::NotAvailableText(caption), mtInformation, QMessageBox::Ok);
      return false;
    }
    auto *caches = track.value(u"Caches"_s).value<TToolFileList *>();
    const auto locked = track.value(u"Locked"_s).value<TTrackGetterLockedFields>();
    if (audioCD)
      return TDownloadForm::DownloadAudioCDInfo(ARequest.Owner, *controller, track.value(u"Drive"_s).toString(),
                                                *answer, caches, locked);
    if (files) {
      // The grid's rows stand for the caller's files, in their order.
      TToolFileList list;
      for (const QString &file : ARequest.Files)
        list.AddFile(file, -1, false);
      // The caller's cache list stands for the rows when there is one, otherwise the list built
      // here, and with no files there is none. The local list may be passed by address because the
      // call returns only after the window has closed.
      TToolFileList *rows = caches ? caches : list.Count() > 0 ? &list : nullptr;
      return TDownloadForm::DownloadTrackInfo(ARequest.Owner, *controller, track.value(u"Artist"_s).toString(),
                                              track.value(u"Album"_s).toString(), track.value(u"Tracks"_s).toString(),
                                              rows, *answer, track.value(u"CD"_s, -1).toInt(), caches != nullptr,
                                              locked);
    }
    // This way hands the cache text to the caller and writes nothing to the library;
    // "ArtistInfoDownload" does the writing.
    TDownloadForm form(ARequest.Owner, *controller, dmArtistInformation, ARequest.Argument.toString());
    if (form.exec() != QDialog::Accepted || form.AcceptedArtist().isEmpty())
      return false;
    if (ARequest.Answer)
      ARequest.Answer(form.AcceptedArtist());
    return true;
  });
  // Artist information written into the library's records: one artist (the argument, its name; the answer its
  // cache text) or a batch (a list of names); true after OK with something taken.
  RegisterToolWindow(u"ArtistInfoDownload"_s, [AController](const TToolWindowRequest &ARequest) {
    TPluginController *controller = AController ? AController() : nullptr;
    TAdoConnection *library = TDatabaseCommandHelper::MainConnection();
    if (!controller || !library) {
      MessageDlg(TActionDataModule::NotAvailableText(u"Artist information"_s), mtInformation, QMessageBox::Ok);
      return false;
    }
    // Passed by address to the batch window, which writes through it in ApplyBatch; it lives long
    // enough because the window is modal.
    TMIBDataOperations data(*library);
    // The stored type decides between batch and single artist, so a list of one name still opens
    // the batch window. A batch sends no answer text, just the return value.
    if (ARequest.Argument.typeId() == QMetaType::QStringList)
      return TDownloadForm::DownloadArtistInfo(ARequest.Owner, *controller, ARequest.Argument.toStringList(), &data);
    // One artist: the answer is the taken artist's cache text, as "DownloadForm" gives it.
    const QString artist = ARequest.Argument.toString();
    TDownloadForm form(ARequest.Owner, *controller, dmArtistInformation, artist);
    if (form.exec() != QDialog::Accepted || form.AcceptedArtist().isEmpty())
      return false;
    // Written before the caller is answered, so a caller that reads the library in its Answer
    // function finds the write already made.
    TArtistResultFrame::ApplyXMLResultToDatabase(data, artist, form.AcceptedArtist());
    if (ARequest.Answer)
      ARequest.Answer(form.AcceptedArtist());
    return true;
  });
}

} // namespace tavrin
