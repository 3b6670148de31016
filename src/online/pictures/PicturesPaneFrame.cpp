/*
 * Shows one picture at a time from a list of entries, taken from the selected file's tags, the
 * playing file or the active album, depending on the checked mode action. Events and mode actions
 * lead to one of three Show...InPanel methods, which fill FEntries, show the first entry and
 * rebuild the toolbar. FListedFile names the audio file the entries came from, FShownFile the
 * picture file on display, and FPicture holds its decoded image for rescaling. Embedded pictures
 * are first written to temporary files, so every entry is a file on disk. The callbacks in
 * FSources are optional and are tested before each call. CreateAndRegister has to run before the
 * pane is used, since it makes the label, toolbar, menu and actions.
 */
#include "online/pictures/PicturesPaneFrame.h"

#include "core/global/Z9Global.h"
#include "core/helpers/Lists.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "online/pictures/PluginDownloadImageForm.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/views/BrowserSubViewFactory.h"
#include "shell/views/ViewNames.h"
#include "tags/QWJAudioFile.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrin {

using namespace Qt::StringLiterals;

namespace {

TTavrinSession &PaneSession() { return *TTavrinSession::GetInstance(); }

// Takes the translated name from the list while the type is a valid index into it; a negative or
// too large type gets the tag field's own display text.
QString PictureTypeName(int AType)
{
  const QStringList names = TPictureTypeList(TTavrinTranslationEngine::GetInstance()).FieldList();
  return AType >= 0 && AType < names.size() ? names[AType] : TQWJID3v2AttachedPictureField::GetPictureTypeDisplay(AType);
}

// A picture file written whole into the program's temporary folder under its name, replacing what was there.
QString WriteTemporaryPicture(const QString &AName, const QByteArray &ABytes)
{
  const QString path = QDir(TempFolder()).filePath(AName);
  TFileReplaceOptions options;
  options.Sync = false;
  TFileReplacer file(path, options);
  file.Write(ABytes);
  file.Commit();
  return path;
}

// A picture file decoded within the program's limits (sized from its header first); null when it is none.
QImage ReadPictureFile(const QString &AFilename)
{
  // A file that cannot be opened gives the same null image as one that does not decode, so callers
  // test only isNull().
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return DecodeFullSizePicture(file.readAll());
}

} // namespace

TPicturesPaneFrame::TPicturesPaneFrame(TPicturesPaneSources ASources) : FSources(std::move(ASources))
{
  setObjectName(u"PicturesPaneFrame"_s);
}

TPicturesPaneFrame::~TPicturesPaneFrame()
{
  // The mode is kept for the next run.
  const TMode mode = Mode();
  // The mode actions are child objects, which Qt deletes only after this body, so Mode() can still
  // ask them. The numbers must match those CreateAndRegister reads back: 0 attached, 1 now
  // playing, anything else album.
  Glo()->Reg()->SetDBE_APICPanelAPICMode(mode == pmAttached ? 0 : mode == pmNowPlaying ? 1 : 2);
}

void TPicturesPaneFrame::CreateAndRegister(bool ARegister)
{
  TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(ARegister);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FImage = new QLabel(this);
  FImage->setObjectName(u"APICImage"_s);
  FImage->setAlignment(Qt::AlignCenter);
  FImage->setMinimumSize(32, 32);
  // With the policy Ignored the pixmap's size has no say in the layout. Otherwise a picture fitted
  // to a large pane would keep the pane from being made smaller again.
  FImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  FImage->installEventFilter(this);
  layout->addWidget(FImage, 1);
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(u"APICTBXToolbar"_s);
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(FToolbar);
  FMenu = new QMenu(this);
  FMenu->setObjectName(u"APICTBXPopupMenu"_s);

  FModes = new QActionGroup(this);
  FModes->setExclusive(true);
  // The order of this table must follow the TMode values, because the actions are stored by
  // position here and picked by pmAttached, pmNowPlaying and pmAlbum everywhere else.
  const std::pair<const char *, const char *> modes[] = {
      {"ShowAPICAction", "Attached Pictures (Selected File)"},
      {"ShowNPPicAction", "Now Playing Picture (Active File)"},
      {"ShowALBPicAction", "Album Pictures (Selected Album/Selected File)"}};
  for (int i = 0; i < 3; ++i) {
    FModeActions[i] = new QAction(QString::fromLatin1(modes[i].second), this);
    FModeActions[i]->setObjectName(QString::fromLatin1(modes[i].first));
    FModeActions[i]->setCheckable(true);
    FModes->addAction(FModeActions[i]);
  }
  // The handlers hang on triggered, which setChecked() does not emit. So restoring the stored mode
  // below loads nothing yet, and the handlers can check their own action without being called
  // again.
  connect(FModeActions[pmAttached], &QAction::triggered, this, [this] { AttachedModeExecute(); });
  connect(FModeActions[pmNowPlaying], &QAction::triggered, this, [this] { NowPlayingModeExecute(); });
  connect(FModeActions[pmAlbum], &QAction::triggered, this, [this] { AlbumModeExecute(); });
  FViewOriginal = new QAction(u"View original"_s, this);
  FViewOriginal->setObjectName(u"ViewOriginalAction"_s);
  connect(FViewOriginal, &QAction::triggered, this, [this] { ViewOriginal(); });

  const int stored = Glo()->Reg()->DBE_APICPanelAPICMode();
  FModeActions[stored == 0 ? pmAttached : stored == 1 ? pmNowPlaying : pmAlbum]->setChecked(true);
  FPicture = TTavrinDataModule::EmptyAlbumPicture(128);
  FitPicture();
  UpdatePictureActions();
  CreateDefaultAPICMenu();
}

TPicturesPaneFrame::TMode TPicturesPaneFrame::Mode() const
{
  if (FModeActions[pmAttached] && FModeActions[pmAttached]->isChecked())
    return pmAttached;
  if (FModeActions[pmNowPlaying] && FModeActions[pmNowPlaying]->isChecked())
    return pmNowPlaying;
  return pmAlbum;
}

QAction *TPicturesPaneFrame::ModeAction(TMode AMode) const { return FModeActions[AMode]; }

// Without a SwitchedOn callback the pane counts as switched off and ignores all events.
bool TPicturesPaneFrame::SwitchedOn() const { return FSources.SwitchedOn && FSources.SwitchedOn(); }

void TPicturesPaneFrame::OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  if (!SwitchedOn())
    return;
  const bool database = PaneSession().MusicExplorerView() == mevDatabase;
  switch (AEventType) {
  case qePicturesUpdated:
    if (!FListedFile.isEmpty() && AValue.toString() == FListedFile)
      ShowAPICInPanel(FListedFile);
    break;
  // In the database view a file change also refreshes the album picture, through the active album
  // and not the file. In the other views only the attached mode can follow a file, so the
  // remaining modes are emptied. ShowAPICInPanel does nothing by itself when the mode is now
  // playing.
  case qeChangeFile:
  case qeChangeFileNotInDB:
    if (database) {
      if (Mode() == pmAlbum)
        ShowAlbumPictureInPanel(FSources.ActiveAlbumID ? FSources.ActiveAlbumID() : -1);
      else
        ShowAPICInPanel(AValue.toString());
    } else if (Mode() == pmAttached) {
      ShowAPICInPanel(AValue.toString());
    } else {
      EmptyPane();
    }
    break;
  case qeAlbumSelected:
    if (!database) {
      EmptyPane();
    } else if (Mode() == pmAlbum) {
      // The album comes as its id or as its item; without either the active one.
      int carried = AValue.toInt();
      if (carried <= 0 && AObject && FSources.EventAlbumID)
        carried = FSources.EventAlbumID(AObject);
      ShowAlbumPictureInPanel(carried > 0 ? carried : FSources.ActiveAlbumID ? FSources.ActiveAlbumID() : -1);
    }
    break;
  default:
    break;
  }
}

// By value: the file named may be the listed one, which is forgotten first.
void TPicturesPaneFrame::ListPicturesOf(QString AFilename)
{
  // The old list goes first, so a name that is empty or no file leaves nothing of the former file
  // behind.
  FListedFile.clear();
  FEntries.clear();
  if (AFilename.isEmpty() || !QFileInfo(AFilename).isFile()) {
    EmptyPane();
    return;
  }
  QList<TAttachedPictureHelper> entries;
  try {
    TQWJAudioFile audio;
    if (audio.LoadFromFile(AFilename))
      audio.ForEachAttachedPicture([&](const TQWJID3v2AttachedPictureField &APicture, qsizetype AIndex, bool AMP4Cover) {
        // Pictures without data are left out, so the entries can be fewer than the pictures in the
        // tag.
        if (APicture.PictureData().isEmpty())
          return;
        QString extension = APicture.FileExtension();
        if (extension.isEmpty())
          extension = u"jpg"_s;
        TAttachedPictureHelper entry;
        // An MP4 cover is not asked for a type or description; it is entered as type 3, which
        // ID3v2 defines as the front cover.
        entry.PictureType = AMP4Cover ? 3 : APicture.PictureType();
        const QString description = AMP4Cover ? QString() : APicture.Description();
        entry.Description = (description.isEmpty() ? u"<No Description>"_s : description) + u" : "_s +
                            PictureTypeName(entry.PictureType);
        // The name is built from the picture's index: index 2 with extension png gives
        // albumart_2.png. The next audio file writes to the same names, so entries are valid only
        // for the file listed last.
        entry.Filename = WriteTemporaryPicture(u"albumart_%1.%2"_s.arg(AIndex).arg(extension), APicture.PictureData());
        entries << entry;
      });
  } catch (const std::exception &e) {
    // Pictures collected before the error are kept and listed below.
    AddToLog(u"Pictures pane: %1: %2"_s.arg(AFilename, QString::fromUtf8(e.what())), elError);
  }
  FListedFile = AFilename;
  FEntries = entries;
}

void TPicturesPaneFrame::ShowAPICInPanel(const QString &AFilename)
{
  TTavrinSession &session = PaneSession();
  // A refused call leaves the pane exactly as it was: the list, the picture and the toolbar are
  // touched only past this point.
  if (!session.AppLoaded() || Mode() != pmAttached || session.OptimizedRefresh())
    return;
  ListPicturesOf(AFilename);
  if (FEntries.isEmpty())
    EmptyPane();
  else
    ShowEntry(0);
  // Has to follow the listing, as the toolbar gets one button for each entry. Its first button
  // starts checked, which matches the ShowEntry(0) above.
  UpdatePictureActions();
}

void TPicturesPaneFrame::ShowNowPlayingAPICInPanel()
{
  TTavrinSession &session = PaneSession();
  if (!session.AppLoaded() || Mode() != pmNowPlaying)
    return;
  ListPicturesOf(FSources.PlayingFile ? FSources.PlayingFile() : QString());
  if (FEntries.isEmpty()) {
    // The playing file has no embedded picture, so the session's picture file stands in, and its
    // thumbnail file when that name is empty. The thumbnail mark later keeps ViewOriginal from
    // opening it.
    TAttachedPictureHelper entry;
    entry.Filename = session.APICNowPlayingPicture();
    if (entry.Filename.isEmpty()) {
      entry.Filename = session.APICNowPlayingThumb();
      entry.IsThumbnail = true;
    }
    if (!entry.Filename.isEmpty() && QFileInfo(entry.Filename).isFile()) {
      entry.Description = u"<Now Playing Album Image>"_s;
      entry.PictureType = 3;
      FEntries << entry;
      ShowEntry(0);
    } else {
      EmptyPane();
    }
  } else {
    ShowEntry(0);
  }
  UpdatePictureActions();
}

void TPicturesPaneFrame::ShowAlbumPictureInPanel(int AAlbumID)
{
  // An album already asked for is not read again, so moving between files of album 12 costs one
  // query. AlbumModeExecute resets FLastAlbumID to get past this test.
  if (!PaneSession().AppLoaded() || Mode() != pmAlbum || AAlbumID == FLastAlbumID)
    return;
  FListedFile.clear();
  FEntries.clear();
  FLastAlbumID = AAlbumID;
  if (AAlbumID <= 0) {
    EmptyPane();
    return;
  }
  QString name, path;
  QByteArray stored;
  try {
    TDatabaseCommandHelper::CreateConnection()->ReadRows(
        u"SELECT AlbumName, AlbumPicturePath, AlbumPicture FROM tblAlbums WHERE Album_ID = ?"_s, {AAlbumID},
        [&](const TAdoRow &ARow) {
          name = ARow.Value(0).toString();
          path = ARow.Value(1).toString();
          stored = ARow.Value(2).toByteArray();
          return false;
        });
  } catch (const std::exception &e) {
    AddToLog(u"Pictures pane: album %1: %2"_s.arg(AAlbumID).arg(QString::fromUtf8(e.what())), elError);
  }
  TAttachedPictureHelper entry;
  entry.Description = name;
  entry.PictureType = 3;
  // The picture file named in the album's row is preferred. If it is gone, the thumbnail stored in
  // the database is written to a temporary file and marked as one. A failed query leaves both
  // empty, which ends in the empty pane.
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    entry.Filename = path;
  } else if (!stored.isEmpty()) {
    try {
      entry.Filename = WriteTemporaryPicture(u"pp_alb.jpg"_s, stored);
      entry.IsThumbnail = true;
    } catch (const std::exception &e) {
      AddToLog(u"Pictures pane: %1"_s.arg(QString::fromUtf8(e.what())), elError);
    }
  }
  if (!entry.Filename.isEmpty()) {
    FEntries << entry;
    ShowEntry(0);
  } else {
    EmptyPane();
  }
  UpdatePictureActions();
}

void TPicturesPaneFrame::ShowEntry(int AIndex)
{
  // An index out of range or a vanished file keeps the current picture, whereas a file that does
  // not decode empties the whole pane, FEntries included. Callers must therefore not rely on their
  // entry after this call.
  if (AIndex < 0 || AIndex >= FEntries.size() || !QFileInfo(FEntries[AIndex].Filename).isFile())
    return;
  const QImage picture = ReadPictureFile(FEntries[AIndex].Filename);
  if (picture.isNull()) {
    EmptyPane();
    return;
  }
  FShownFile = FEntries[AIndex].Filename;
  AddToLog(u"TPicturesPaneFrame.ShowEntry: "_s + FShownFile, elInfo);
  // This format has no alpha channel, so pictures with transparency are shown opaque. FPicture
  // keeps the full size, and FitPicture scales from it each time, so repeated resizing does not
  // blur the picture.
  FPicture = picture.convertToFormat(QImage::Format_RGB888);
  FitPicture();
}

void TPicturesPaneFrame::EmptyPane()
{
  FListedFile.clear();
  FShownFile.clear();
  FEntries.clear();
  FPicture = TTavrinDataModule::EmptyAlbumPicture(128);
  FitPicture();
  UpdatePictureActions();
}

void TPicturesPaneFrame::FitPicture()
{
  if (!FImage)
    return;
  const QSize box = FImage->size();
  if (FPicture.isNull() || box.isEmpty()) {
    FImage->clear();
    return;
  }
  // The whole picture stays visible: 1000 x 500 in a box of 200 x 200 becomes 200 x 100.
  FImage->setPixmap(QPixmap::fromImage(FPicture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPicturesPaneFrame::resizeEvent(QResizeEvent *AEvent)
{
  TTavrinAbstractBrowserSubViewFrame::resizeEvent(AEvent);
  if (PaneSession().AppLoaded())
    FitPicture();
}

// Brings toolbar and menu to the same choice, whichever of them was clicked. The mode actions in
// the menu are checkable too but carry no data, and the test for valid data keeps them from being
// unchecked here.
void TPicturesPaneFrame::CheckEntry(int AIndex)
{
  ShowEntry(AIndex);
  for (QAction *a : FToolbar->actions())
    if (a->isCheckable())
      a->setChecked(a->data().toInt() == AIndex);
  for (QAction *a : FMenu->actions())
    if (a->isCheckable() && a->data().isValid())
      a->setChecked(a->data().toInt() == AIndex);
}

void TPicturesPaneFrame::UpdatePictureActions()
{
  if (!FToolbar)
    return;
  // actions() returns a list of its own, so removing from the toolbar inside the loop is allowed.
  // The deletion is deferred because a click on one of these very actions can lead here, through
  // CheckEntry, ShowEntry and EmptyPane.
  for (QAction *a : FToolbar->actions()) {
    FToolbar->removeAction(a);
    a->deleteLater();
  }
  // The groups are children of the toolbar and are not removed with its actions, so without this
  // each rebuild would leave one more behind.
  qDeleteAll(FToolbar->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
  if (FEntries.isEmpty()) {
    QAction *none = FToolbar->addAction(u"No images available"_s);
    none->setEnabled(false);
  } else {
    auto *group = new QActionGroup(FToolbar);
    for (int i = 0; i < FEntries.size(); ++i) {
      QAction *a = FToolbar->addAction(PictureTypeName(FEntries[i].PictureType));
      a->setCheckable(true);
      a->setData(i);
      a->setChecked(i == 0);
      group->addAction(a);
      connect(a, &QAction::triggered, this, [this, i] { CheckEntry(i); });
    }
  }
  // With one picture or none there is nothing to choose, so the bar appears from two entries on.
  FToolbar->setVisible(FEntries.size() >= 2);
}

// Gives the index of the checked picture in the menu as it was last built, or -1 when that menu
// holds only the mode actions; callers then fall back to the first entry.
int TPicturesPaneFrame::CheckedMenuEntry() const
{
  for (const QAction *a : FMenu->actions())
    if (a->isCheckable() && a->data().isValid() && a->isChecked())
      return a->data().toInt();
  return -1;
}

void TPicturesPaneFrame::CreateDefaultAPICMenu()
{
  // clear() deletes only actions the menu owns. The mode actions and FViewOriginal belong to the
  // pane, so they survive and can be added again.
  FMenu->clear();
  for (QAction *mode : FModeActions)
    FMenu->addAction(mode);
  FMenu->addSeparator();
  FMenu->addAction(FViewOriginal);
  FViewOriginal->setEnabled(true);
}

// Builds the menu anew for the current entries each time it is asked for, so CheckedMenuEntry has
// picture entries to find only after a call with a list that was not empty.
QMenu *TPicturesPaneFrame::PopupMenu()
{
  if (FEntries.isEmpty()) {
    CreateDefaultAPICMenu();
    return FMenu;
  }
  int active = -1;
  for (int i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Filename.compare(FShownFile, Qt::CaseInsensitive) == 0) {
      active = i;
      break;
    }
  // If no entry matches the shown file, the first one is checked.
  const int checked = active == -1 ? 0 : active;
  FMenu->clear();
  qDeleteAll(FMenu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
  for (QAction *mode : FModeActions)
    FMenu->addAction(mode);
  FMenu->addSeparator();
  auto *group = new QActionGroup(FMenu);
  for (int i = 0; i < FEntries.size(); ++i) {
    auto *a = new QAction(FEntries[i].Description, FMenu);
    a->setCheckable(true);
    a->setData(i);
    a->setChecked(i == checked);
    group->addAction(a);
    FMenu->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { CheckEntry(i); });
  }
  const TMode mode = Mode();
  // Album pictures have no audio file behind them, so the command is offered only in the other two
  // modes. It borrows the text and icon of the program's own action but works on FListedFile, read
  // when it is clicked.
  if (mode != pmAlbum) {
    auto *properties = new QAction(u"View/Manage Attached Pictures..."_s, FMenu);
    if (const TActionDataModule *actions = TActionDataModule::Instance(); actions && actions->ViewPicturesAction) {
      properties->setText(actions->ViewPicturesAction->text());
      properties->setIcon(actions->ViewPicturesAction->icon());
    }
    properties->setObjectName(u"ViewPicturesAction"_s);
    connect(properties, &QAction::triggered, this, [this] {
      if (!FListedFile.isEmpty() && FSources.ShowFilePictures)
        FSources.ShowFilePictures(FListedFile);
    });
    FMenu->addAction(properties);
  }
  FMenu->addSeparator();
  FMenu->addAction(FViewOriginal);
  // Must come before ShowEntry, which can empty FEntries and would leave this index pointing at
  // nothing.
  FViewOriginal->setEnabled(!FEntries[checked].IsThumbnail);
  if (mode == pmAttached)
    ShowEntry(checked);
  return FMenu;
}

void TPicturesPaneFrame::contextMenuEvent(QContextMenuEvent *AEvent)
{
  PopupMenu()->popup(AEvent->globalPos());
}

bool TPicturesPaneFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The label gets the mouse events over the picture, so the pane listens through a filter.
  // Returning true ends the double click here.
  if (AWatched == FImage && AEvent->type() == QEvent::MouseButtonDblClick) {
    ViewOriginal();
    return true;
  }
  return TTavrinAbstractBrowserSubViewFrame::eventFilter(AWatched, AEvent);
}

void TPicturesPaneFrame::ViewOriginal()
{
  if (FEntries.isEmpty() || FShownFile.isEmpty())
    return;
  const int checked = CheckedMenuEntry();
  // The entry only tells whether the picture is a thumbnail; the file opened is FShownFile. That
  // file is decoded once more, since a temporary file can have been replaced or removed after it
  // was shown.
  const TAttachedPictureHelper &entry = FEntries[checked < 0 || checked >= FEntries.size() ? 0 : checked];
  // Only a picture that was shown (it decoded) goes to the desktop's viewer.
  if (entry.IsThumbnail || !QFileInfo(FShownFile).isFile() || ReadPictureFile(FShownFile).isNull())
    return;
  if (FSources.OpenPicture)
    FSources.OpenPicture(FShownFile);
}

void TPicturesPaneFrame::AttachedModeExecute()
{
  FModeActions[pmAttached]->setChecked(true);
  const QString file = FSources.SelectedFile ? FSources.SelectedFile() : QString();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    EmptyPane();
  } else if (file != FListedFile) {
    // Another file is read from its tags, while the file already listed only shows its checked
    // entry again without reading the tags.
    ShowAPICInPanel(file);
  } else if (FEntries.isEmpty()) {
    EmptyPane();
  } else {
    const int checked = CheckedMenuEntry();
    ShowEntry(checked < 0 ? 0 : checked);
  }
}

void TPicturesPaneFrame::NowPlayingModeExecute()
{
  FModeActions[pmNowPlaying]->setChecked(true);
  const QString file = FSources.PlayingFile ? FSources.PlayingFile() : QString();
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    ShowNowPlayingAPICInPanel();
  } else {
    EmptyPane();
    CreateDefaultAPICMenu();
  }
}

void TPicturesPaneFrame::AlbumModeExecute()
{
  FModeActions[pmAlbum]->setChecked(true);
  // Forgetting the last album makes a choice of this mode read the album again even when its id
  // has not changed.
  FLastAlbumID = -1;
  ShowAlbumPictureInPanel(FSources.ActiveAlbumID ? FSources.ActiveAlbumID() : -1);
}

void RegisterPicturesPaneView(TPicturesPaneSources ASources)
{
  class TFactory : public TBrowserSubViewFactory
  {
  public:
    explicit TFactory(TPicturesPaneSources ASources) : FSources(std::move(ASources)) {}
    std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
    {
      // FSources is passed on without a move, so the factory keeps its callbacks for further panes
      // it creates.
      return TTavrinAbstractBrowserSubViewFrame::CreateView<TPicturesPaneFrame>(ARegister, FSources);
    }

  private:
    TPicturesPaneSources FSources;
  };
  SetBrowserSubViewFactory(QLatin1String(BrowserViewNames::PicturesPane), std::make_unique<TFactory>(std::move(ASources)));
}

} // namespace tavrin
