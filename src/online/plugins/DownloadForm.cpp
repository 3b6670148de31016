#include "online/plugins/DownloadForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/xml/PluginXMLParser.h"
#include "foundation/UserFolders.h"
#include "online/plugins/ArtistResultFrame.h"
#include "services/online/plugins/PluginController.h"
#include "services/online/plugins/PluginDownloadThreads.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/grid/DataEnterFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPainter>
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

constexpr int kResultRowHeight = 56;

// A result in three lines: its title in bold (or "Error fetching result" when its content could not be had), its
// details (or "No details available") and the plug-in that gave it, each cut with an ellipsis.
class TResultDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    return {QStyledItemDelegate::sizeHint(AOption, AIndex).width(), kResultRowHeight};
  }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    option.text.clear();
    if (AIndex.data(TDownloadForm::rlChosen).toBool() && AIndex.parent().isValid())
      option.state |= QStyle::State_Selected;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QRect box = option.rect.adjusted(4, 2, -4, -2);
    const int line = box.height() / 3;
    QFont caption = option.font;
    caption.setBold(true);
    QString title = AIndex.data(Qt::DisplayRole).toString();
    if (AIndex.data(TDownloadForm::rlFailed).toBool()) {
      caption.setItalic(true);
      title = u"Error fetching result"_s;
    }
    QFont details = option.font;
    QString detailText = AIndex.data(TDownloadForm::rlDetails).toString().simplified();
    if (detailText.isEmpty()) {
      details.setItalic(true);
      detailText = u"No details available"_s;
    }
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
  auto *artistLabel = new QLabel(u"Artist:"_s, EmbedPanel());
  searchRow->addWidget(artistLabel);
  FArtistEdit = new QLineEdit(AArtist, EmbedPanel());
  FArtistEdit->setObjectName(u"ArtistEdit"_s);
  searchRow->addWidget(FArtistEdit, 1);
  auto *titleLabel = new QLabel(u"Title:"_s, EmbedPanel());
  FTitleEdit = new QLineEdit(ATitle, EmbedPanel());
  FTitleEdit->setObjectName(u"TitleEdit"_s);
  searchRow->addWidget(titleLabel);
  searchRow->addWidget(FTitleEdit, 1);
  // Artist information is searched by the name alone; a disc is searched by the drive alone.
  titleLabel->setVisible(!audioCD && AMode != dmArtistInformation);
  FTitleEdit->setVisible(!audioCD && AMode != dmArtistInformation);
  artistLabel->setVisible(!audioCD);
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
    split->addWidget(FGrid);
  } else {
    FFrame = new TArtistResultFrame(split);
    split->addWidget(FFrame);
  }
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  page->addWidget(split, 1);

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
  FOK->setAutoDefault(false);
  FBack->setEnabled(false);
  FNext->setEnabled(false);

  connect(FSearch, &QPushButton::clicked, this, &TDownloadForm::SearchClicked);
  for (QLineEdit *edit : {FArtistEdit, FTitleEdit})
    connect(edit, &QLineEdit::returnPressed, this, [this] { QTimer::singleShot(250, this, &TDownloadForm::SearchClicked); });
  connect(FBack, &QPushButton::clicked, this, [this] { Page(-1); });
  connect(FNext, &QPushButton::clicked, this, [this] { Page(1); });
  connect(options, &QPushButton::clicked, this, [this] {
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
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TDownloadForm::FocusMoved);

  setSizeGripEnabled(true);
  AfterConstruction();
  SizeBeforeShowing(this, QSize(900, 600));
  FController.EnsurePlugins();
  QTimer::singleShot(0, this, &TDownloadForm::StartSearch);
}

TDownloadForm::~TDownloadForm() { StopSearch(); }

bool TDownloadForm::Searching() const { return FSearchThread && FSearchThread->isRunning(); }

void TDownloadForm::StopSearch()
{
  if (!FSearchThread)
    return;
  // The running plug-in is ended at once; the thread then has nothing left to wait for.
  FSearchThread->Stop();
  FSearchThread->wait();
  FSearchThread.reset();
  FBusy->hide();
}

void TDownloadForm::StartSearch()
{
  StopSearch();
  FModel->clear();
  if (FFrame)
    FFrame->Clear();
  else if (FLyrics)
    FLyrics->clear();
  else
    FGrid->Model().SetRows({});
  FNoResults->hide();
  FNext->setEnabled(false);
  FBusy->show();
  FSearchThread = std::make_unique<TMultiPluginDownloadThread>(FController, this, FMode, FArtist, FTitle,
                                                               FTrack.ExtraInfo, FActivePage);
  FSearchThread->OnUpdate = [this](int APlugin, const QString &AAnswer) { ResultArrived(APlugin, AAnswer); };
  connect(FSearchThread.get(), &QThread::finished, this, &TDownloadForm::SearchEnded, Qt::QueuedConnection);
  FSearchThread->start();
}

void TDownloadForm::SearchEnded()
{
  if (FSearchThread && FSearchThread->isRunning())
    return;
  FBusy->hide();
  const bool any = FModel->rowCount() > 0;
  FNoResults->setVisible(!any);
  FNext->setEnabled(any);
  ++FSearchesEnded;
}

void TDownloadForm::ResultArrived(int APluginIndex, const QString &AAnswer)
{
  std::vector<TSearchResultItem> results;
  TSearchResultParser::ParseResult(AAnswer, results, APluginIndex);
  const QString plugin = FController.GetPluginName(APluginIndex);
  for (const TSearchResultItem &r : results) {
    auto *item = new QStandardItem(r.Title);
    item->setData(FArtist, rlArtist);
    item->setData(r.Details, rlDetails);
    item->setData(r.Data, rlData);
    item->setData(r.ID, rlResultID);
    item->setData(r.PluginIndex, rlPluginIndex);
    item->setData(plugin, rlPluginName);
    item->setData(2, rlKind);
    item->setData(-1, rlCDIndex);
    item->setData(FModel->rowCount() == 0, rlChosen);
    item->setToolTip(u"%1\r\n%2\r\n%3"_s.arg(r.Title, r.Details.isEmpty() ? u"No details available"_s : r.Details, plugin));
    FModel->appendRow(item);
  }
  // The first result is shown once the search thread has gone on to the next plug-in: its content is fetched
  // here, and the search need not wait for that.
  QTimer::singleShot(0, this, [this] {
    if (!FTree->currentIndex().isValid() && FModel->rowCount() > 0)
      FTree->setCurrentIndex(FModel->index(0, 0));
  });
}

void TDownloadForm::Fetch(const QModelIndex &AIndex)
{
  if (!AIndex.isValid() || !AIndex.data(rlContent).toString().isEmpty() || AIndex.data(rlFailed).toBool())
    return;
  if (FMode == dmLyrics) {
    // A result may carry its lyrics already; the plug-in is asked only for one that does not.
    QString text = AIndex.data(rlData).toString();
    if (text.isEmpty()) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      text = FController.DownloadLyricsResult(AIndex.data(rlPluginIndex).toInt(), AIndex.data(rlResultID).toString(),
                                              AIndex.data(rlData).toString());
      QApplication::restoreOverrideCursor();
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
  FFrame->PopulateFromXML(details.Text, [&details](const QString &ANamed) { return details.PictureFor(ANamed); });
  FModel->setData(AIndex, FFrame->StoreDataAsXML(), rlContent);
}

void TDownloadForm::FocusMoved(const QModelIndex &ACurrent, const QModelIndex &APrevious)
{
  // What the user changed in the frame or the lyrics stays with the result it was shown for.
  if (APrevious.isValid() && !APrevious.data(rlContent).toString().isEmpty() && !TrackMode())
    FModel->setData(APrevious, FFrame ? FFrame->StoreDataAsXML() : FLyrics->toPlainText(), rlContent);
  if (!ACurrent.isValid())
    return;
  Fetch(ACurrent);
  if (TrackMode()) {
    ShowTracks(ACurrent);
    return;
  }
  const QString content = ACurrent.data(rlContent).toString();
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
  FGrid->PopulateFromXML(content, FTrack.FileList, nullptr, AIndex.data(rlCDIndex).toInt());
  FModel->setData(AIndex, FGrid->WorkingCDIndex(), rlCDIndex);
  FGrid->StoreOriginalData();
  const int rows = FGrid->Model().rowCount();
  HeaderInfoLabel()->setText(
      FTrack.FileList ? QString::asprintf("%d tracks downloaded, %d selected tracks", rows, FTrack.FileList->Count())
                      : QString::asprintf("%d tracks downloaded", rows));
}

void TDownloadForm::SearchClicked()
{
  const QString artist = FArtistEdit->text().trimmed();
  const QString title = FTitleEdit->isVisibleTo(this) ? FTitleEdit->text().trimmed() : QString();
  if (artist.isEmpty() && title.isEmpty())
    return;
  FArtist = artist;
  FTitle = title;
  FActivePage = 0;
  FBack->setEnabled(false);
  StartSearch();
}

void TDownloadForm::Page(int ADelta)
{
  FActivePage = qMax(0, FActivePage + ADelta);
  FBack->setEnabled(FActivePage > 0);
  StartSearch();
}

void TDownloadForm::done(int AResult)
{
  // Cancel while plug-ins run: their processes end now and the window goes without waiting for them.
  StopSearch();
  if (AResult == QDialog::Accepted) {
    const QModelIndex current = FTree->currentIndex();
    if (FLyrics)
      FAccepted = FLyrics->toPlainText();
    else if (FFrame)
      FAccepted = current.isValid() && current.data(rlKind).toInt() == 2 ? FFrame->StoreDataAsXML() : QString();
  }
  TUIBaseForm::done(AResult);
}

TArtistInformationResult TDownloadForm::DownloadArtistInfo(QWidget *AOwner, TPluginController &AController,
                                                           const QString &AArtist)
{
  TDownloadForm form(AOwner, AController, dmArtistInformation, AArtist);
  TArtistInformationResult result;
  if (form.exec() == QDialog::Accepted && !form.AcceptedArtist().isEmpty())
    result = ArtistInformationResultOf(LoadArtistInfoCache(form.AcceptedArtist()));
  return result;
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
  return form.exec() == QDialog::Accepted ? form.AcceptedArtist() : QString();
}

bool TDownloadForm::DownloadTrackInfo(QWidget *AOwner, TPluginController &AController, const QString &AArtist,
                                      const QString &ATitle, const QString &AExtraInfo, TToolFileList *AFileList,
                                      TPluginXMLParser &AAnswer, int ASelectedCD)
{
  TDownloadForm form(AOwner, AController, dmTrackInformation, AArtist, ATitle, {AExtraInfo, AFileList, ASelectedCD});
  if (form.exec() != QDialog::Accepted || !form.TrackGrid()->ResultSelected())
    return false;
  form.TrackGrid()->ExportAsXML(AAnswer);
  return true;
}

bool TDownloadForm::DownloadAudioCDInfo(QWidget *AOwner, TPluginController &AController, const QString &ADrive,
                                        TPluginXMLParser &AAnswer)
{
  TDownloadForm form(AOwner, AController, dmAudioCDInformation, {}, {}, {ADrive, nullptr, -1});
  if (form.exec() != QDialog::Accepted || !form.TrackGrid()->ResultSelected())
    return false;
  form.TrackGrid()->ExportAsXML(AAnswer);
  return true;
}

void RegisterDownloadWindows(std::function<TPluginController *()> AController)
{
  RegisterToolWindow(u"LyricsDownloadForm"_s, [AController](const TToolWindowRequest &ARequest) {
    TPluginController *controller = AController ? AController() : nullptr;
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
  RegisterToolWindow(u"DownloadForm"_s, [AController](const TToolWindowRequest &ARequest) {
    TPluginController *controller = AController ? AController() : nullptr;
    if (ARequest.Mode != u"Artist"_s || !controller) {
      const QString caption = ARequest.Mode == u"Files"_s     ? u"Track Information"_s
                              : ARequest.Mode == u"AudioCD"_s ? u"Audio CD Information"_s
                                                              : u"Artist/Group Information"_s;
      MessageDlg(TActionDataModule::NotAvailableText(caption), mtInformation, QMessageBox::Ok);
      return false;
    }
    TDownloadForm form(ARequest.Owner, *controller, dmArtistInformation, ARequest.Argument.toString());
    if (form.exec() != QDialog::Accepted || form.AcceptedArtist().isEmpty())
      return false;
    if (ARequest.Answer)
      ARequest.Answer(form.AcceptedArtist());
    return true;
  });
}

} // namespace tavrin
