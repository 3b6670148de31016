/*
 * Runs the modal dialog in which the user searches for album or artist pictures through the
 * selected plug-ins and picks one of the candidates. A search starts one thread per plug-in; they
 * are all given the form's single cover list, which the model counts, the delegate paints and the
 * choice indexes into. That list may therefore be emptied only after the threads have been stopped
 * and the model has been reset. When the dialog is accepted, the chosen candidate's original is
 * fetched to a file, whose path goes back to the caller. Full-size viewing takes a separate path,
 * which decodes the picture in memory under limits on bytes and pixels.
 */
#include "online/pictures/PluginDownloadImageForm.h"

#include "core/global/Z9Global.h"
#include "core/pictures/PictureScaler.h"
#include "core/settings/TavrinSession.h"
#include "online/OnlineTexts.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "platform/http/HttpClient.h"
#include "services/online/plugins/PluginController.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrin {

using namespace Qt::StringLiterals;

namespace {

const QString kNotDownloaded = u"The selected picture could not be downloaded.\r\n\r\nA common reason for this problem is "
                               u"that search engines/sites \r\ncaches data which are shown as thumbnals when the original "
                               u"image is no longer available."_s;
const QString kOriginalNotDownloaded = u"The original picture could not be downloaded"_s;
// 20 << 20 is 20,971,520 bytes (20 MiB), the ceiling for a local file as well as for a web answer.
constexpr qint64 kMaxFullSizeBytes = 20 << 20;

// Returned by reference so that the setter can assign to it. As a function-local static it is
// created on first use, whatever the initialisation order of other files. While it is empty,
// ShowPictureWindow does the showing.
std::function<void(QWidget *, const QImage &)> &PictureShower()
{
  static std::function<void(QWidget *, const QImage &)> shower;
  return shower;
}

// The candidates shown so far: a row per cover item handed over.
class TCoverListModel : public QAbstractListModel
{
public:
  // Keeps a reference to the form's list, not a copy, so a cover put there needs only a call of
  // Appended to become a row.
  TCoverListModel(const TCoverList &ACovers, QObject *AParent) : QAbstractListModel(AParent), FCovers(ACovers) {}
  int rowCount(const QModelIndex &AParent = {}) const override { return AParent.isValid() ? 0 : FShown; }
  // Gives only the tooltip and the accessible text, such as a source followed by "600x600". The
  // visible cell is drawn by TCoverDelegate straight from the cover list, so the display role
  // stays empty.
  QVariant data(const QModelIndex &AIndex, int ARole) const override
  {
    // Rows are bounded by FShown and not by the list's size: a cover that has not been announced
    // yet is not a row.
    if (!AIndex.isValid() || AIndex.row() >= FShown)
      return {};
    const TCoverItem &item = *FCovers[size_t(AIndex.row())];
    if (ARole == Qt::ToolTipRole)
      return item.ImageInfo.Description;
    if (ARole == Qt::AccessibleTextRole)
      return u"%1 %2x%3"_s.arg(item.PluginSource).arg(item.ImageInfo.Width).arg(item.ImageInfo.Height);
    return {};
  }
  // Announces one more row at the end. With FShown at 3, row 3 is inserted and the count becomes
  // 4. The cover itself must already be in the list, as nothing is added here.
  void Appended()
  {
    beginInsertRows({}, FShown, FShown);
    ++FShown;
    endInsertRows();
  }
  // Call this before emptying the cover list: data() indexes the list for every row below FShown,
  // so rows that outlived their covers would read past its end.
  void Clear()
  {
    beginResetModel();
    FShown = 0;
    endResetModel();
  }

private:
  const TCoverList &FCovers;
  int FShown = 0;
};

// A candidate's cell: its fitted thumbnail (made by the plug-in's thread), then in grey its size and kind, and
// the picture's source.
class TCoverDelegate : public QStyledItemDelegate
{
public:
  // AChosen is taken by reference to the form's FChosen, so a new choice needs just a repaint of
  // the viewport and no call to the delegate.
  TCoverDelegate(const TCoverList &ACovers, const int &AChosen, QObject *AParent)
      : QStyledItemDelegate(AParent), FCovers(ACovers), FChosen(AChosen)
  {
  }
  // The same size for every row, which setUniformItemSizes on the list relies on. Paint takes 2
  // pixels off each side, leaving 172 x 172 to draw in.
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {176, 176}; }
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    if (AIndex.row() >= int(FCovers.size()))
      return;
    const TCoverItem &item = *FCovers[size_t(AIndex.row())];
    APainter->save();
    APainter->fillRect(AOption.rect, Qt::white);
    QStyleOptionViewItem option = AOption;
    option.rect = AOption.rect.adjusted(2, 2, -2, -2);
    const QRect cell = option.rect;
    const bool chosen = AIndex.row() == FChosen, hovered = option.state & QStyle::State_MouseOver;
    // The choice wins over hovering: a chosen cell gets the stronger tint (alpha 110) and a frame,
    // a merely hovered one gets alpha 40.
    if (chosen || hovered) {
      QColor highlight = option.palette.color(QPalette::Highlight);
      highlight.setAlpha(chosen ? 110 : 40);
      APainter->fillRect(cell, highlight);
      if (chosen) {
        APainter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        APainter->drawRect(cell.adjusted(1, 1, -1, -1));
      }
    }
    // Centred across the cell: a thumbnail 150 wide in the 172 pixel cell starts 11 pixels in.
    // Without a thumbnail the two text lines are still drawn.
    if (!item.CanvasBitmap.isNull())
      APainter->drawImage(cell.left() + (cell.width() - item.CanvasBitmap.width()) / 2, cell.top() + 4,
                          item.CanvasBitmap);
    APainter->setPen(QColor(128, 128, 128));
    const QRect sizeLine(cell.left() + 4, cell.bottom() - 32, cell.width() - 8, 16);
    const QRect sourceLine(cell.left() + 4, cell.bottom() - 16, cell.width() - 8, 16);
    QFont italic = option.font;
    italic.setItalic(true);
    QFont bold = option.font;
    bold.setBold(true);
    const QString size =
        u"Size: %1x%2 (%3)"_s.arg(item.ImageInfo.Width).arg(item.ImageInfo.Height).arg(ImageTypeToText(item.ImageInfo.ImageType));
    APainter->setFont(italic);
    APainter->drawText(sizeLine, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(italic).elidedText(size, Qt::ElideRight, sizeLine.width()));
    APainter->setFont(bold);
    APainter->drawText(sourceLine, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(bold).elidedText(u"Source: %1"_s.arg(item.ImageInfo.Source), Qt::ElideRight,
                                                     sourceLine.width()));
    APainter->restore();
  }

private:
  const TCoverList &FCovers;
  const int &FChosen;
};

// The full-size picture in a window of ours.
void ShowPictureWindow(QWidget *AOwner, const QImage &APicture)
{
  auto *window = new QDialog(AOwner);
  window->setObjectName(u"PictureViewWindow"_s);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(u"%1 x %2"_s.arg(APicture.width()).arg(APicture.height()));
  auto *layout = new QVBoxLayout(window);
  auto *area = new QScrollArea(window);
  auto *label = new QLabel(area);
  label->setPixmap(QPixmap::fromImage(APicture));
  area->setWidget(label);
  layout->addWidget(area);
  // Each side is capped separately before 40 pixels are added: a 1600 x 900 picture opens a 1040 x
  // 840 window and scrolls, a 300 x 200 one opens at 340 x 240.
  window->resize(APicture.size().boundedTo(QSize(1000, 800)) + QSize(40, 40));
  window->show();
}

} // namespace

// Answers a null image for every failure: unreadable bytes, a size the format does not tell, too
// many pixels or a decoding error. Callers need only test isNull().
QImage DecodeFullSizePicture(const QByteArray &ABytes)
{
  QBuffer buffer;
  buffer.setData(ABytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The limit is static in QImageReader, so although it is set through this reader it holds for
  // the whole process.
  reader.setAllocationLimit(kPictureAllocationMiB);
  // The size is asked for before read(), so an oversized picture is refused before its pixels are
  // decoded. The product is taken in 64 bits: 50000 x 50000 is 2,500,000,000, more than a 32-bit
  // int can hold.
  const QSize claimed = reader.size();
  if (!claimed.isValid() || qint64(claimed.width()) * claimed.height() > kMaxBitmapPixels)
    return {};
  return reader.read();
}

// Replaces the built-in picture window for the whole program; an empty function brings it back.
void TPluginDownloadImageForm::SetPictureShower(std::function<void(QWidget *, const QImage &)> AShower)
{
  PictureShower() = std::move(AShower);
}

// Builds the artist panel and the album panel both; SetArgs decides which one shows. No search
// starts here, because the arguments are not known yet.
TPluginDownloadImageForm::TPluginDownloadImageForm(QWidget *AOwner, TPluginController &AController)
    : TUIBaseForm(AOwner, u"PluginDownloadImageForm"_s), FController(AController)
{
  setObjectName(u"PluginDownloadImageForm"_s);
  auto *page = new QVBoxLayout(EmbedPanel());
  const auto field = [this](QHBoxLayout *ARow, const QString &ALabel, const QString &AName) {
    ARow->addWidget(new QLabel(ALabel, EmbedPanel()));
    auto *edit = new QLineEdit(EmbedPanel());
    edit->setObjectName(AName);
    ARow->addWidget(edit, 1);
    // Enter in a field does the same as its Search button: a new search from the first page.
    connect(edit, &QLineEdit::returnPressed, this, [this] { Search(true); });
    return edit;
  };
  const auto searchButton = [this](QHBoxLayout *ARow) {
    auto *b = new QPushButton(u"Search"_s, EmbedPanel());
    // Buttons in a dialog are auto-default unless told otherwise, and Enter pressed in a field
    // could then click one of them as well.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this] { Search(true); });
    ARow->addWidget(b);
    return b;
  };
  FArtistPanel = new QWidget(EmbedPanel());
  auto *artistRow = new QHBoxLayout(FArtistPanel);
  artistRow->setContentsMargins(0, 0, 0, 0);
  FArtistOnly = field(artistRow, u"Artist:"_s, u"ArtistEdit"_s);
  searchButton(artistRow)->setObjectName(u"ArtistSearchButton"_s);
  FAlbumPanel = new QWidget(EmbedPanel());
  auto *albumRow = new QHBoxLayout(FAlbumPanel);
  albumRow->setContentsMargins(0, 0, 0, 0);
  FAlbumArtist = field(albumRow, u"Artist:"_s, u"AlbumArtistEdit"_s);
  FAlbum = field(albumRow, u"Album:"_s, u"AlbumEdit"_s);
  searchButton(albumRow)->setObjectName(u"AlbumSearchButton"_s);
  page->addWidget(FArtistPanel);
  page->addWidget(FAlbumPanel);

  auto *tools = new QHBoxLayout;
  FBack = new QPushButton(u"Back"_s, EmbedPanel());
  FBack->setObjectName(u"BackButton"_s);
  FNext = new QPushButton(u"Next"_s, EmbedPanel());
  FNext->setObjectName(u"NextButton"_s);
  FView = new QPushButton(u"View fullsize picture"_s, EmbedPanel());
  FView->setObjectName(u"ViewFullSizeButton"_s);
  for (QPushButton *b : {FBack, FNext, FView}) {
    b->setAutoDefault(false);
    tools->addWidget(b);
  }
  tools->addStretch();
  FBusy = new QProgressBar(EmbedPanel());
  FBusy->setObjectName(u"BusyBar"_s);
  // An empty range makes the bar a moving busy indicator; the plug-ins report no share of work
  // done here.
  FBusy->setRange(0, 0);
  FBusy->setTextVisible(false);
  FBusy->setMaximumWidth(160);
  FBusy->hide();
  tools->addWidget(FBusy);
  page->addLayout(tools);

  FList = new QListView(EmbedPanel());
  FList->setObjectName(u"ELV"_s);
  FList->setViewMode(QListView::IconMode);
  FList->setResizeMode(QListView::Adjust);
  FList->setMovement(QListView::Static);
  FList->setUniformItemSizes(true);
  FList->setSpacing(2);
  FList->setMouseTracking(true);
  FModel = new TCoverListModel(FCovers, FList);
  FList->setModel(FModel);
  FList->setItemDelegate(new TCoverDelegate(FCovers, FChosen, FList));
  page->addWidget(FList, 1);

  auto *options = new QPushButton(u"Options..."_s, this);
  options->setObjectName(u"OptionsButton"_s);
  ButtonBar()->addWidget(options);
  ButtonBar()->addStretch();
  FOK = AddOKCancelButtons();
  FOK->setEnabled(false);
  FBack->setEnabled(false);
  FView->setEnabled(false);

  // Paging repeats the last search with its stored arguments, so text typed in the fields since
  // then has no effect until Search is pressed.
  connect(FBack, &QPushButton::clicked, this, [this] {
    FPage = qMax(0, FPage - 1);
    FBack->setEnabled(FPage > 0);
    Search(false);
  });
  connect(FNext, &QPushButton::clicked, this, [this] {
    ++FPage;
    FBack->setEnabled(true);
    Search(false);
  });
  connect(FView, &QPushButton::clicked, this, [this] { ViewFullSize(); });
  // Mouse presses arrive at the viewport and not at the list view itself, so the filter has to sit
  // there.
  FList->viewport()->installEventFilter(this);
  // Goes through the OK button rather than accepting directly, so a double click is ignored while
  // OK is disabled.
  connect(FList, &QListView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    Choose(AIndex.row());
    if (FOK->isEnabled())
      FOK->click();
  });
  connect(options, &QPushButton::clicked, this, [this] {
    TSettingsForm::ShowPluginOptions(FAlbumMode ? TPluginController::dtAlbumPictures : TPluginController::dtArtistPictures,
                                     {}, this);
  });
  setSizeGripEnabled(true);
  AfterConstruction();
  SizeBeforeShowing(this, QSize(760, 560));
}

// The threads hold pointers to this form and to FCovers, so they must have ended before the
// members are destroyed.
TPluginDownloadImageForm::~TPluginDownloadImageForm() { StopThreads(); }

// Must run before the first Search(false), which takes its artist and album from here and not from
// the fields. In album mode the program's "various artists" name, in whatever case, is turned into
// an empty artist; in artist mode it is kept as given.
void TPluginDownloadImageForm::SetArgs(const QString &AArtist, const QString &AAlbum, bool AAlbumMode)
{
  FAlbumMode = AAlbumMode;
  FArtistArg = AAlbumMode && AArtist.compare(Glo()->VariousArtists(), Qt::CaseInsensitive) == 0 ? QString() : AArtist;
  FAlbumArg = AAlbum;
  FArtistOnly->setText(FArtistArg);
  FAlbumArtist->setText(FArtistArg);
  FAlbum->setText(FAlbumArg);
  FAlbumPanel->setVisible(AAlbumMode);
  FArtistPanel->setVisible(!AAlbumMode);
  const QString caption = AAlbumMode ? OnlineMiscText(493, "Download Album Picture") : OnlineMiscText(494, "Download Artist Picture");
  setWindowTitle(caption);
  ToolNameLabel()->setText(caption);
  HeaderInfoLabel()->setText(AAlbumMode ? u"%1 - %2"_s.arg(FArtistArg, FAlbumArg) : FArtistArg);
}

// Gives null for -1 and for indexes past the end. The cover stays owned by FCovers, so the pointer
// must not be kept across a Search, which empties that list.
const TCoverItem *TPluginDownloadImageForm::Candidate(int AIndex) const
{
  return AIndex >= 0 && AIndex < int(FCovers.size()) ? FCovers[size_t(AIndex)].get() : nullptr;
}

void TPluginDownloadImageForm::StopThreads()
{
  // Each running plug-in is ended at once; its thread then ends without handing anything more over.
  for (TPluginDownloadThread *thread : FThreads)
    thread->SetCancelled(true);
  // Cancelling all of them first lets them wind down side by side while this loop waits. The wait
  // has to come before the delete, since destroying a QThread that still runs aborts the program.
  for (TPluginDownloadThread *thread : FThreads) {
    thread->wait();
    delete thread;
  }
  FThreads.clear();
  FBusy->hide();
}

// A queued end notice can arrive after StopThreads has already deleted its thread. The pointer is
// therefore only compared with those in FThreads, and used only when found there.
void TPluginDownloadImageForm::ThreadEnded(TPluginDownloadThread *AThread)
{
  const auto found = std::find(FThreads.begin(), FThreads.end(), AThread);
  if (found == FThreads.end())
    return;
  FThreads.erase(found);
  // The finished signal is sent from within the ending thread, so a short wait may still be needed
  // before it can be deleted.
  AThread->wait();
  delete AThread;
  if (FThreads.empty())
    FBusy->hide();
}

// With AFromFields a new search starts: arguments are read from the visible panel and the page
// goes back to 0. Without it the stored arguments and FPage are used, for the first search and for
// Back and Next.
void TPluginDownloadImageForm::Search(bool AFromFields)
{
  // The order matters: threads first, as they hold a pointer to FCovers, then the model's rows,
  // then the covers those rows index.
  StopThreads();
  FChosen = -1;
  FList->clearSelection();
  static_cast<TCoverListModel *>(FModel)->Clear();
  FCovers.clear();
  if (AFromFields) {
    FArtistArg = (FAlbumMode ? FAlbumArtist : FArtistOnly)->text().trimmed();
    FAlbumArg = FAlbumMode ? FAlbum->text().trimmed() : QString();
    FPage = 0;
    FBack->setEnabled(false);
    FOK->setEnabled(false);
  }
  FView->setEnabled(false);
  FController.EnsurePlugins();
  const std::vector<int> plugins =
      FController.GetSelectedPluginsAsList(FAlbumMode ? TPluginController::dtAlbumPictures : TPluginController::dtArtistPictures);
  // With no plug-in selected the loop starts nothing, so the bar must stay hidden: no thread would
  // end and hide it.
  FBusy->setVisible(!plugins.empty());
  for (const int index : plugins) {
    auto *thread = new TPluginDownloadThread(FController.Host(), this, index, FAlbumMode ? pdmAlbum : pdmArtist,
                                             FArtistArg, FAlbumArg, &FCovers, FPage, true);
    thread->OnUpdate = [this](TPluginDownloadThread &) { static_cast<TCoverListModel *>(FModel)->Appended(); };
    // Queued, so that ThreadEnded runs in the form's thread: it waits for the thread and deletes
    // it, which the thread could not do to itself.
    connect(thread, &QThread::finished, this, [this, thread] { ThreadEnded(thread); }, Qt::QueuedConnection);
    FThreads.push_back(thread);
    thread->start();
  }
}

// Off the candidates indexAt gives an invalid index with row -1, which Choose turns into "none".
// The event is passed on to the base afterwards, so the list still gets the press and can
// recognise a double click.
bool TPluginDownloadImageForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // A press chooses the candidate under it, or none off the candidates.
  if (AWatched == FList->viewport() && AEvent->type() == QEvent::MouseButtonPress)
    Choose(FList->indexAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint()).row());
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

// The single place where a candidate becomes chosen. The repaint is needed because the choice is a
// plain number the delegate reads, not the view's own selection, so the view does not notice the
// change.
void TPluginDownloadImageForm::Choose(int ARow)
{
  FChosen = Candidate(ARow) ? ARow : -1;
  FList->viewport()->update();
  FOK->setEnabled(FChosen >= 0);
  FView->setEnabled(FChosen >= 0);
}

// Meant for after the dialog was accepted: closing stops the threads but leaves FCovers and
// FChosen in place. The fetch blocks under a wait cursor, and without a candidate the file name
// stays empty and the message appears.
QString TPluginDownloadImageForm::GetSelectedPicture()
{
  QString file;
  if (const TCoverItem *item = Candidate(FChosen)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    file = FController.FetchPicture(item->PluginSource, item->ImageInfo.FullSizeURL, TempFolder());
    QApplication::restoreOverrideCursor();
  }
  if (file.isEmpty() || !QFileInfo(file).isFile())
    MessageDlg(kNotDownloaded, mtError, QMessageBox::Ok);
  return file;
}

// Returns false silently when nothing is chosen or the address is blank; later failures are
// reported by ShowFullSizePicture.
bool TPluginDownloadImageForm::ViewFullSize()
{
  const TCoverItem *item = Candidate(FChosen);
  const QString address = item ? item->ImageInfo.FullSizeURL.trimmed() : QString();
  if (address.isEmpty())
    return false;
  AddToLog(u"PictureURL(View): "_s + address, elInfo, true);
  return ShowFullSizePicture(this, address, false);
}

// Both sources end in DecodeFullSizePicture, and every refusal or failure leaves the picture null,
// so one message and a false answer cover them all.
bool ShowFullSizePicture(QWidget *AOwner, const QString &AAddress, bool ALocal)
{
  QImage picture;
  if (ALocal) {
    QFile file(AAddress);
    if (QFileInfo(AAddress).isFile() && file.open(QIODevice::ReadOnly) && file.size() <= kMaxFullSizeBytes)
      picture = DecodeFullSizePicture(file.readAll());
  } else {
    // Only a web address of a picture is fetched; a local program or file a plug-in names is never opened.
    const QUrl url(AAddress.trimmed(), QUrl::StrictMode);
    // The suffix is taken from the path alone, without the query and in any case:
    // "/art/Cover.JPG?w=600" passes, "/picture?id=5" has no suffix and is refused with the same
    // message as a failed download.
    static const QStringList pictureSuffixes{u"bmp"_s, u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s};
    if (url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) &&
        pictureSuffixes.contains(QFileInfo(url.path()).suffix().toLower())) {
      http::TRequest request;
      request.Url = url;
      // Bounds what is held in memory, as the whole body is kept before it is decoded.
      request.MaxAnswerBytes = kMaxFullSizeBytes;
      const TTavrinSession &s = *Glo()->Session();
      request.Proxy = {s.ProxyAddress(), s.ProxyPort(), s.ProxyUsername(), s.ProxyPassword()};
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const http::TResponse response = http::Fetch(request);
      QApplication::restoreOverrideCursor();
      // An Ok answer need not be a picture: an error page sent under a .jpg name fails to decode
      // and ends in the message below.
      if (response.Ok)
        picture = DecodeFullSizePicture(response.Body);
    }
  }
  if (picture.isNull()) {
    MessageDlg(kOriginalNotDownloaded, mtError, QMessageBox::Ok);
    return false;
  }
  if (PictureShower())
    PictureShower()(AOwner, picture);
  else
    ShowPictureWindow(AOwner, picture);
  return true;
}

// OK, Cancel and closing the window all pass through here, so no plug-in thread is still running
// when exec() returns.
void TPluginDownloadImageForm::done(int AResult)
{
  StopThreads();
  TUIBaseForm::done(AResult);
}

// Blocks until the dialog is closed. Cancelling gives an empty string, and so does a fetch that
// yields no file name.
QString TPluginDownloadImageForm::DownloadPictures(QWidget *AOwner, TPluginController &AController,
                                                   const QString &AArtist, const QString &AAlbum, bool AAlbumMode)
{
  TPluginDownloadImageForm form(AOwner, AController);
  form.SetArgs(AArtist, AAlbum, AAlbumMode);
  // Delayed until exec() runs its event loop, so preparing the plug-ins does not hold up opening
  // the dialog.
  QTimer::singleShot(0, &form, [&form] { form.Search(false); });
  if (form.exec() != QDialog::Accepted)
    return {};
  return form.GetSelectedPicture();
}

// The controller is asked for at each request and not at registration, so it may be created later.
// The argument is a list of artist and album; a missing album reads as empty.
void RegisterPictureSearchWindow(std::function<TPluginController *()> AController)
{
  RegisterToolWindow(u"PluginDownloadImageForm"_s, [AController](const TToolWindowRequest &ARequest) {
    TPluginController *controller = AController ? AController() : nullptr;
    const QStringList args = ARequest.Argument.toStringList();
    if (!controller || (ARequest.Mode != u"Album"_s && ARequest.Mode != u"Artist"_s) || args.isEmpty()) {
      MessageDlg(TActionDataModule::NotAvailableText(ARequest.Mode == u"Artist"_s ? u"Artist picture"_s : u"Album picture"_s),
                 mtInformation, QMessageBox::Ok);
      return false;
    }
    const QString file = TPluginDownloadImageForm::DownloadPictures(ARequest.Owner, *controller, args.value(0),
                                                                    args.value(1), ARequest.Mode == u"Album"_s);
    // Cancelling or failing returns false without calling Answer, so whoever asked gets no empty
    // file name.
    if (file.isEmpty())
      return false;
    if (ARequest.Answer)
      ARequest.Answer(file);
    return true;
  });
}

// Here AFound is called exactly once on every path, with an empty string when there is no
// controller, the user cancels or no file name results, so the caller can rely on it to go on.
void InstallAlbumPictureSearch(TActionDataModule &AActions, std::function<TPluginController *()> AController)
{
  AActions.SetAlbumPictureSearch([AController](QWidget *AOwner, const QString &AArtist, const QString &AAlbum,
                                               std::function<void(const QString &)> AFound) {
    TPluginController *controller = AController ? AController() : nullptr;
    if (!controller) {
      MessageDlg(TActionDataModule::NotAvailableText(u"Album picture..."_s), mtInformation, QMessageBox::Ok);
      AFound(QString());
      return;
    }
    AFound(TPluginDownloadImageForm::DownloadPictures(AOwner, *controller, AArtist, AAlbum, true));
  });
}

} // namespace tavrin
