/*
 * Shows and saves an artist's or group's details, picture, biography, related artists and videos
 * in one dialog. EditArtistInfo builds the form and has LoadArtist fill the fields and keep the
 * loaded picture, sort order and biography, which SaveChanges compares with on OK. Downloads and
 * pasted pictures change just the fields until then, while ids found by the fingerprint look-up
 * are stored as soon as it ends. Commands are QActions looked up by object name, so the
 * constructor has to add one before other code asks for it. Temporary picture files are collected
 * in FOwnFiles and removed with the dialog.
 */
#include "musicinfo/EditArtistInfoForm.h"

#include "musicinfo/ArtistInfoToTags.h"
#include "musicinfo/editors/AbstractHTMLEditForm.h"
#include "musicinfo/editors/AddEditVideoForm.h"
#include "musicinfo/editors/LinkSelectForms.h"
#include "musicinfo/editors/MIBHtmlDocument.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/pictures/PictureManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ToolWindows.h"
#include "core/xml/PluginXMLParser.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoRow.h"
#include "services/online/plugins/PUIDDownloadThreads.h"
#include "services/online/plugins/PluginController.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QProgressDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr char kEditArtistForm[] = "EditArtistInfoForm";
// The longest side of the picture preview, in pixels. The label is made two pixels larger each
// way, and SetPictureFile scales into this box, so both follow this number.
constexpr int kArtistPreviewSize = 128;
// AppendVideo keeps a video's ID under this role on the title item in column 0, not on the URL
// item. Videos() and the edit command read it back from there.
constexpr int kVideoIDRole = Qt::UserRole + 1;
// Options page of the music information and its artist pictures.
constexpr int kArtistOptionsPage = 5;

// Takes string AIndex from the current translation and falls back to the text passed in when the
// lookup gives an empty string, so a label is not left blank for an index the language lacks.
QString ArtistInfoText(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QLatin1String(AFallback) : text;
}

// "MMDD" shown as "MM-DD"; nothing stored shows "00-00".
QString ArtistDateShown(const QString &AStored)
{
  // "0412" becomes "04-12". The zeros shown for a missing date fill the edit's 99-99 mask, and
  // ArtistDateStored turns them back into an empty string, so an unset date survives loading and
  // saving.
  return AStored.size() == 4 ? AStored.left(2) + QLatin1Char('-') + AStored.right(2) : QStringLiteral("00-00");
}

// The digits of "MM-DD" as "MMDD"; "0000" (and anything short of four digits) is no date.
QString ArtistDateStored(const QString &AShown)
{
  QString digits = AShown;
  // The mask's dash and any blanks go, and the count of digits left decides: "04-12" gives "0412",
  // while a half-typed "04-1" leaves "041" and is stored as no date.
  digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  return digits.size() != 4 || digits == QLatin1String("0000") ? QString() : digits;
}

// An empty field fails the conversion and gives -1, the value LoadArtist shows as an empty field
// again. A typed 0 converts and is kept as year 0.
int ArtistYearStored(const QLineEdit *AEdit)
{
  bool ok = false;
  const int year = AEdit->text().trimmed().toInt(&ok);
  return ok ? year : -1;
}

} // namespace

// The order of this table is a contract: entry i belongs to FMemos[i] and to tab i + 1, because
// tab 0 is the information page. The two merge methods address memos 0 to 3 by number, so moving
// an entry breaks them. The last pair holds the relation's type and its reverse: Group Members is
// 6/7 and Member Of 7/6, Similar Artists is its own reverse with 1/1, and -1 stands where no page
// holds a reverse.
const std::array<TEditArtistInfoForm::TRelationPage, 8> &TEditArtistInfoForm::RelationPages()
{
  static const std::array<TRelationPage, 8> pages{{
      {"AkaTabSheet", "AkaMemo", "Aka", {99, 99}},
      {"GroupMembersTabSheet", "GroupMembersMemo", "Group Members", {6, 7}},
      {"MemberOfTabSheet", "MemberOfMemo", "Member Of", {7, 6}},
      {"SimilarArtistsTabSheet", "SimilarArtistsMemo", "Similar Artists", {1, 1}},
      {"InfluencedByTabSheet", "InfluencedByMemo", "Influenced By", {2, 3}},
      {"FollowersTabSheet", "FollowersMemo", "Followers", {3, 2}},
      {"SeeAlsoTabSheet", "SeeAlsoMemo", "See Also", {4, 4}},
      {"PerformedSongsByTabSheet", "PerformedSongsByMemo", "Performed Songs By", {5, -1}},
  }};
  return pages;
}

// Builds an empty form: the artist's id and name come with LoadArtist. The handlers connected here
// read those members when they run, not when they are connected, so they work on the artist loaded
// later.
TEditArtistInfoForm::TEditArtistInfoForm(QWidget *AOwner, IArtistInfoData &AModule, TFingerprintPlugins APlugins)
    : TUIBaseForm(AOwner, QLatin1String(kEditArtistForm)), FModule(AModule), FPlugins(std::move(APlugins))
{
  setWindowTitle(QStringLiteral("Edit Artist/Group Information"));
  ToolNameLabel()->setText(QStringLiteral("Edit Artist/Group Information"));
  setSizeGripEnabled(true);
  auto *outer = new QVBoxLayout(EmbedPanel());
  FPages = new QTabWidget(EmbedPanel());
  FPages->setObjectName(QStringLiteral("PageControl"));
  outer->addWidget(FPages);

  // ---- the information page
  auto *info = new QWidget(FPages);
  info->setObjectName(QStringLiteral("ArtistInfoTabSheet"));
  FPages->addTab(info, QStringLiteral("Artist/Group Information"));
  auto *page = new QVBoxLayout(info);
  auto *top = new QHBoxLayout;
  page->addLayout(top);
  auto *grid = new QGridLayout;
  top->addLayout(grid, 1);
  FIsArtist = new QRadioButton(QStringLiteral("This is a single &artist"), info);
  FIsArtist->setObjectName(QStringLiteral("IsArtistRadioButton"));
  FIsGroup = new QRadioButton(QStringLiteral("This is a &group/band"), info);
  FIsGroup->setObjectName(QStringLiteral("IsGroupRadioButton"));
  grid->addWidget(FIsArtist, 0, 0, 1, 2);
  grid->addWidget(FIsGroup, 0, 2, 1, 2);
  // Row 0 is taken by the two radio buttons, so the labelled rows begin at 1.
  int row = 1;
  // Adds one grid row, with the label in column 0 and the control from column 1 across the span,
  // and moves row on. The order of the calls is therefore the order on screen. Callers passing a
  // container instead of an edit must set the label's buddy again to the edit inside it, or the
  // label's shortcut key would not lead to the field.
  const auto labelled = [&](const char *AName, const QString &ACaption, QWidget *AControl, int ASpan = 3) {
    auto *label = new QLabel(ACaption, info);
    label->setObjectName(QLatin1String(AName));
    label->setBuddy(AControl);
    grid->addWidget(label, row, 0);
    grid->addWidget(AControl, row, 1, 1, ASpan);
    ++row;
    return label;
  };
  FCountry = new QComboBox(info);
  FCountry->setObjectName(QStringLiteral("CountryComboBox"));
  FCountry->setEditable(true);
  FCountry->setInsertPolicy(QComboBox::NoInsert);
  labelled("CountryLabel", QStringLiteral("&Country:"), FCountry);
  FBorn = new QLineEdit(info);
  FBorn->setObjectName(QStringLiteral("BornEdit"));
  FBornLabel = labelled("BornLabel", QStringLiteral("&Born name:"), FBorn);
  // Makes a year edit and a date edit side by side and stores them through the two pointer
  // references into the form's members. The caption is passed empty because UpdateLabels chooses
  // it by artist or group.
  const auto yearAndDate = [&](const char *ALabel, const char *AYear, const char *ADate, QLineEdit *&AYearEdit,
                               QLineEdit *&ADateEdit) {
    auto *line = new QWidget(info);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    AYearEdit = new QLineEdit(line);
    AYearEdit->setObjectName(QLatin1String(AYear));
    // A validator restrains what is typed, not what setText puts in when an artist is loaded or a
    // download merged.
    AYearEdit->setValidator(new QIntValidator(0, 9999, AYearEdit));
    AYearEdit->setMaximumWidth(80);
    ADateEdit = new QLineEdit(line);
    ADateEdit->setObjectName(QLatin1String(ADate));
    ADateEdit->setInputMask(QStringLiteral("99-99"));
    ADateEdit->setMaximumWidth(80);
    h->addWidget(AYearEdit);
    h->addWidget(ADateEdit);
    h->addWidget(new QLabel(QStringLiteral("(MM/DD)"), line));
    h->addStretch();
    return labelled(ALabel, QString(), line);
  };
  FFormedLabel = yearAndDate("FormedLabel", "FormedYearQWJSpinEditXP", "FormedMaskEdit", FFormedYear, FFormedDate);
  FFormedLabel->setBuddy(FFormedYear);
  FDisbandedLabel =
      yearAndDate("DisbandedLabel", "DisbandedYearQWJSpinEditXP", "DisbandedMaskEdit", FDisbandedYear, FDisbandedDate);
  FDisbandedLabel->setBuddy(FDisbandedYear);
  auto *web = new QWidget(info);
  auto *webLine = new QHBoxLayout(web);
  webLine->setContentsMargins(0, 0, 0, 0);
  FURL = new QLineEdit(web);
  FURL->setObjectName(QStringLiteral("ArtistURLEdit"));
  webLine->addWidget(FURL);
  auto *visit = new QToolButton(web);
  visit->setObjectName(QStringLiteral("ShowWebQWJBitBtn"));
  webLine->addWidget(visit);
  labelled("ArtistURLLabel", QStringLiteral("&Web page:"), web)->setBuddy(FURL);
  auto *sort = new QWidget(info);
  auto *sortLine = new QHBoxLayout(sort);
  sortLine->setContentsMargins(0, 0, 0, 0);
  FSortOrder = new QComboBox(sort);
  FSortOrder->setObjectName(QStringLiteral("ArtistSortOrderComboBox"));
  FSortOrder->setEditable(true);
  FSortOrder->setInsertPolicy(QComboBox::NoInsert);
  sortLine->addWidget(FSortOrder, 1);
  auto *autoSort = new QToolButton(sort);
  autoSort->setObjectName(QStringLiteral("QWJBitBtn1"));
  sortLine->addWidget(autoSort);
  labelled("ArtistSortOrderLabel", QStringLiteral("&Sort order:"), sort)->setBuddy(FSortOrder);

  // Pictures dropped on the panel are taken like pasted ones.
  FImagePanel = new QWidget(info);
  FImagePanel->setObjectName(QStringLiteral("ImagePanel"));
  FImagePanel->setAcceptDrops(true);
  FImagePanel->installEventFilter(this);
  FPicture = new QLabel(FImagePanel);
  FPicture->setObjectName(QStringLiteral("QWJPictureControl"));
  FPicture->setFixedSize(kArtistPreviewSize + 2, kArtistPreviewSize + 2);
  FPicture->setAlignment(Qt::AlignCenter);
  FPicture->setFrameShape(QFrame::StyledPanel);
  FPicture->setAccessibleName(QStringLiteral("Picture"));
  auto *pictureColumn = new QVBoxLayout(FImagePanel);
  pictureColumn->setContentsMargins(0, 0, 0, 0);
  top->addWidget(FImagePanel);
  pictureColumn->addWidget(FPicture, 0, Qt::AlignHCenter);
  auto *pictureButtons = new QVBoxLayout;
  pictureColumn->addLayout(pictureButtons);
  pictureColumn->addStretch();
  grid->setColumnStretch(3, 1);
  // By now row is one past the last labelled row, so spare height collects below the fields and
  // does not spread them apart.
  grid->setRowStretch(row, 1);

  auto *bioToolbar = new QHBoxLayout;
  page->addLayout(bioToolbar);
  FBiography = new TMIBHtmlEdit(info);
  FBiography->setObjectName(QStringLiteral("EmbeddedWB"));
  FBiography->setAccessibleName(QStringLiteral("Biography"));
  page->addWidget(FBiography, 1);

  // ---- the related artists
  for (size_t i = 0; i < RelationPages().size(); ++i) {
    const TRelationPage &page = RelationPages()[i];
    auto *tab = new QWidget(FPages);
    tab->setObjectName(QLatin1String(page.TabName));
    auto *v = new QVBoxLayout(tab);
    v->setSpacing(3);
    FMemos[i] = new QPlainTextEdit(tab);
    FMemos[i]->setObjectName(QLatin1String(page.MemoName));
    FMemos[i]->setAccessibleName(QLatin1String(page.Caption));
    FMemos[i]->setTabChangesFocus(true);
    v->addWidget(FMemos[i]);
    FPages->addTab(tab, QLatin1String(page.Caption));
    // UpdateTabCaptions goes through all eight memos, not just the one that changed. No text may
    // be set in this loop, since the later memos do not exist yet.
    connect(FMemos[i], &QPlainTextEdit::textChanged, this, &TEditArtistInfoForm::UpdateTabCaptions);
  }

  // ---- the videos
  auto *videos = new QWidget(FPages);
  videos->setObjectName(QStringLiteral("TabSheet1"));
  auto *videoLayout = new QHBoxLayout(videos);
  FVideos = new QStandardItemModel(0, 2, this);
  FVideos->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("URL")});
  FVideoList = new QTreeView(videos);
  FVideoList->setObjectName(QStringLiteral("VST"));
  FVideoList->setAccessibleName(QStringLiteral("Videos"));
  FVideoList->setRootIsDecorated(false);
  FVideoList->setItemsExpandable(false);
  FVideoList->setUniformRowHeights(true);
  FVideoList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FVideoList->setSelectionMode(QAbstractItemView::SingleSelection);
  FVideoList->setModel(FVideos);
  FVideoList->setColumnWidth(0, 220);
  videoLayout->addWidget(FVideoList, 1);
  auto *videoButtons = new QVBoxLayout;
  videoLayout->addLayout(videoButtons);
  FPages->addTab(videos, QStringLiteral("Videos"));
  // UpdateVideoActions uses the edit, delete and move actions without testing for null, and they
  // are added further down. The list must have no current row before that.
  connect(FVideoList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TEditArtistInfoForm::UpdateVideoActions);

  // The relation pages' toolbar, moved onto the page that is shown.
  FRelationToolbar = new QWidget(FPages);
  FRelationToolbar->setObjectName(QStringLiteral("RelationToolbarEmbedPanel"));
  auto *relationButtons = new QHBoxLayout(FRelationToolbar);
  relationButtons->setContentsMargins(0, 0, 0, 0);
  FRelationToolbar->hide();
  // Connected after the tabs have been added, so the currentChanged signal sent for the first tab
  // does not reach PlaceRelationToolbar during construction.
  connect(FPages, &QTabWidget::currentChanged, this, &TEditArtistInfoForm::PlaceRelationToolbar);

  // ---- commands
  const auto button = [](QBoxLayout *ALayout, QWidget *AHost, QAction *AAction) {
    auto *b = new QToolButton(AHost);
    b->setDefaultAction(AAction);
    b->setObjectName(AAction->objectName() + QStringLiteral("Button"));
    if (qobject_cast<QVBoxLayout *>(ALayout))
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ALayout->addWidget(b);
  };
  QAction *a = AddAction(info, "AddUpdatePictureAction", QStringLiteral("Add/Update"), [this] { ChoosePicture(); });
  button(pictureButtons, info, a);
  button(pictureButtons, info,
         AddAction(info, "RemovePictureAction", QStringLiteral("Remove"), [this] { SetPictureFile(QString()); }));
  button(pictureButtons, info, AddAction(info, "PastePictureAction", QStringLiteral("Paste"), [this] { PastePicture(); }));
  button(pictureButtons, info, AddAction(info, "DownloadArtistPictureAction", QStringLiteral("Artist/Group Picture"),
                                         [this] { DownloadArtistPicture(); }));
  // Merging a format that holds nothing but the weight leaves the other properties of the selected
  // text alone. Setting the whole format instead would drop italics and links.
  QAction *bold = AddAction(FBiography, "actBold", QStringLiteral("Bold"), [this] {
    QTextCharFormat f;
    f.setFontWeight(FBiography->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    FBiography->mergeCurrentCharFormat(f);
  });
  bold->setShortcut(QKeySequence::Bold);
  button(bioToolbar, info, bold);
  QAction *italic = AddAction(FBiography, "actItalic", QStringLiteral("Italic"), [this] {
    QTextCharFormat f;
    f.setFontItalic(!FBiography->fontItalic());
    FBiography->mergeCurrentCharFormat(f);
  });
  italic->setShortcut(QKeySequence::Italic);
  button(bioToolbar, info, italic);
  QAction *plain = AddAction(FBiography, "actRemoveFormatting", QStringLiteral("Remove Formatting"),
                             [this] { MIBRemoveFormatting(*FBiography); });
  button(bioToolbar, info, plain);
  QAction *unlink =
      AddAction(FBiography, "actUnlink", QStringLiteral("Remove Link"), [this] { MIBRemoveLink(*FBiography); });
  // The links to the program's pages, chosen from the library's lists.
  struct TLinkAction
  {
    const char *Name;
    const char *Caption;
    const char *Member;
    TSelectListType List;
  };
  static const TLinkAction kLinks[] = {
      {"actArtistLink", "Create Artist link...", "ShowArtist", TSelectListType::sltArtists},
      {"actAlbumLink", "Create Album link...", "ShowAlbumLink", TSelectListType::sltAlbums},
      {"actGenreLink", "Create Genre link...", "ShowGenre", TSelectListType::sltGenres},
      {"actYearLink", "Create Year link...", "ShowYear", TSelectListType::sltYears},
      {"actLabelLink", "Create Publisher link...", "ShowLabel", TSelectListType::sltLabels},
  };
  auto *links = new QMenu(QStringLiteral("Links"), this);
  links->setObjectName(QStringLiteral("LinksPopupSubmenu"));
  // The handler keeps a reference to its table entry and runs long after this loop. That is valid
  // because kLinks is static, and a plain local array would leave the reference dangling.
  for (const TLinkAction &link : kLinks)
    links->addAction(AddAction(FBiography, link.Name, QLatin1String(link.Caption), [this, &link] {
      try {
        // The lease has to stay open until MIBPickLink returns, because lists reads its names
        // through this connection.
        TConnectionLease con = FModule.Connection();
        TMIBDataOperations lists(*con);
        MIBPickLink(this, *FBiography, &lists, QLatin1String(link.Member), link.List);
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("EditArtistInfoForm: links: %1").arg(QString::fromUtf8(e.what())), elError);
      }
    }));
  links->addSeparator();
  links->addAction(unlink);
  auto *linksButton = new QToolButton(info);
  linksButton->setObjectName(QStringLiteral("LinksButton"));
  linksButton->setText(QStringLiteral("Links"));
  linksButton->setMenu(links);
  linksButton->setPopupMode(QToolButton::InstantPopup);
  bioToolbar->addWidget(linksButton);
  QAction *cut = AddAction(FBiography, "actCut", QStringLiteral("Cut"), [this] { FBiography->cut(); });
  QAction *copy = AddAction(FBiography, "actCopy", QStringLiteral("Copy"), [this] { FBiography->copy(); });
  QAction *paste = AddAction(FBiography, "actPaste", QStringLiteral("Paste"), [this] { FBiography->paste(); });
  QAction *selectAll =
      AddAction(FBiography, "actSelectAll", QStringLiteral("Select All"), [this] { FBiography->selectAll(); });
  button(bioToolbar, info,
         AddAction(info, "LoadFromFileAction", QStringLiteral("Load..."), [this] { LoadBiographyFromFile(); }));
  QAction *pasteText = AddAction(info, "PasteAsTextAction", QStringLiteral("Paste as Text"), [this] {
    // Replaces the whole biography, not just the selection, and the text arrives without
    // formatting. A clipboard that holds no text, such as a copied picture, changes nothing.
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
      FBiography->document()->setPlainText(text);
  });
  button(bioToolbar, info, pasteText);
  auto *bioMenu = new QMenu(this);
  bioMenu->setObjectName(QStringLiteral("EditorTBXPopupMenu"));
  bioMenu->addActions({bold, italic, plain});
  bioMenu->addMenu(links);
  bioMenu->addSeparator();
  bioMenu->addActions({cut, copy, paste, pasteText, selectAll});
  FBiography->SetPopupMenu(bioMenu);

  // The first page's edits share one menu: cut, copy and paste of the focused edit's whole text.
  auto *context = new QMenu(this);
  context->setObjectName(QStringLiteral("ContexTSpTBXPopupMenu"));
  context->addAction(AddAction(info, "CtxCutAction", QStringLiteral("Cut"), [this] {
    if (QLineEdit *edit = FocusedEdit()) {
      QApplication::clipboard()->setText(edit->text());
      edit->clear();
    }
  }));
  context->addAction(AddAction(info, "CtxCopyAction", QStringLiteral("Copy"), [this] {
    if (QLineEdit *edit = FocusedEdit())
      QApplication::clipboard()->setText(edit->text());
  }));
  context->addAction(AddAction(info, "CtxPasteAction", QStringLiteral("Paste"), [this] {
    if (QLineEdit *edit = FocusedEdit())
      edit->setText(QApplication::clipboard()->text());
  }));
  // FocusedEdit goes through the same eight edits. One listed here but not there would show the
  // menu while its commands did nothing.
  for (QLineEdit *edit : {FBorn, FFormedYear, FFormedDate, FDisbandedYear, FDisbandedDate, FURL,
                          FCountry->lineEdit(), FSortOrder->lineEdit()}) {
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [edit, context](const QPoint &AAt) {
      // The menu commands find their edit by keyboard focus, so the edit under the mouse takes the
      // focus before the menu opens. Otherwise a command would work on the field focused before.
      edit->setFocus();
      context->popup(edit->mapToGlobal(AAt));
    });
  }

  // The videos: changes stay in the list until OK.
  button(videoButtons, videos, AddAction(videos, "AddVideoAction", QStringLiteral("Add Video"), [this] {
           TAddEditVideoForm::AddVideo(this, [this](const TVideoItem &AItem) { AppendVideo(AItem); });
         }));
  button(videoButtons, videos, AddAction(videos, "EditVideoAction", QStringLiteral("Edit Video"), [this] {
           const int row = FVideoList->currentIndex().row();
           if (row < 0)
             return;
           // A copy of the row as it is now. The reply finds the row again by ID, title and URL
           // together, and a row number kept instead could point at another video by then. When no
           // row matches any more, the edit is dropped. The row's ID stays as it was.
           const TVideoItem item = Videos()[size_t(row)];
           TAddEditVideoForm::EditVideo(this, item, [this, item](const TVideoItem &AItem) {
             // The row the dialog was opened on, wherever it is now.
             for (int r = 0; r < FVideos->rowCount(); ++r)
               if (FVideos->item(r, 0)->data(kVideoIDRole).toInt() == item.ID &&
                   FVideos->item(r, 0)->text() == item.Title && FVideos->item(r, 1)->text() == item.URL) {
                 FVideos->item(r, 0)->setText(AItem.Title);
                 FVideos->item(r, 1)->setText(AItem.URL);
                 break;
               }
           });
         }));
  button(videoButtons, videos, AddAction(videos, "DeleteVideoAction", QStringLiteral("Remove"), [this] {
           const int row = FVideoList->currentIndex().row();
           if (row >= 0)
             FVideos->removeRow(row);
           // Needed although the selection model signals a change too, because that signal comes
           // while the row is still counted. Removing the second of two rows makes the first
           // current with a count of 2, which would leave Move Down enabled for a single video.
           UpdateVideoActions();
         }));
  button(videoButtons, videos,
         AddAction(videos, "MoveVideoUpAction", QStringLiteral("Move Up"), [this] { MoveVideo(-1); }));
  button(videoButtons, videos,
         AddAction(videos, "MoveVideoDownAction", QStringLiteral("Move Down"), [this] { MoveVideo(1); }));
  videoButtons->addStretch();
  // Brings the buttons to their state for an empty list, now that the actions looked up by name
  // exist.
  UpdateVideoActions();

  // The relation toolbar's commands.
  auto *getArtist = new QToolButton(FRelationToolbar);
  getArtist->setDefaultAction(AddAction(FRelationToolbar, "GetArtistAction", QStringLiteral("Get Artist..."), [this] {
    QString names;
    // A failed read is logged and leaves names empty, and the selection form opens all the same.
    try {
      TConnectionLease con = FModule.Connection();
      names = TMIBDataOperations(*con).GetDBList(TSelectListType::sltArtists);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("EditArtistInfoForm: artists: %1").arg(QString::fromUtf8(e.what())), elError);
    }
    TLinkSelectForm::SelectItem(this, names, QString(), [this](const QString &AName) { AppendToActiveRelationPage(AName); });
  }));
  getArtist->setObjectName(QStringLiteral("GetArtistActionButton"));
  auto *relationDownload = new QToolButton(FRelationToolbar);
  relationDownload->setObjectName(QStringLiteral("RelationDownloadButton"));
  relationButtons->addWidget(getArtist);
  relationButtons->addWidget(relationDownload);
  relationButtons->addStretch();
  bioToolbar->addStretch();
  button(bioToolbar, info, AddAction(info, "DownloadArtistInfoAction", QStringLiteral("Artist/Group Information"),
                                     [this] { DownloadArtistInfo(); }));
  button(bioToolbar, info, AddAction(info, "DownloadByPUIDAction", QStringLiteral("By acoustic fingerprints"),
                                     [this] { DownloadByPUID(); }));
  // Shares the action of the biography toolbar's button, so both do the same download and are
  // enabled together. The lookup works just because the action was added above.
  relationDownload->setDefaultAction(Action(QStringLiteral("DownloadArtistInfoAction")));
  visit->setDefaultAction(AddAction(info, "VisitWebPageAction", QStringLiteral("Visit"), [this] {
    const QString page = FURL->text().trimmed();
    if (!page.isEmpty())
      TShell::OpenUrl(QUrl::fromUserInput(page));
  }));
  autoSort->setDefaultAction(AddAction(info, "AutoSortAction", QStringLiteral("Auto"), [this] {
    // Builds the sort order from what the field holds, or from the artist's name when the field is
    // blank.
    const QString text = FSortOrder->currentText().trimmed();
    FSortOrder->setEditText(TQWJClassHelper::GetSortOrderString(text.isEmpty() ? FArtistName : text, true));
  }));
  autoSort->defaultAction()->setToolTip(QStringLiteral("Auto extract sort order"));

  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  auto *options = new QPushButton(QStringLiteral("Options..."), this);
  options->setObjectName(QStringLiteral("OptionsButton"));
  QAction *optionsAction = AddAction(this, "OptionsAction", QStringLiteral("Options..."),
                                     [this] { TSettingsForm::ShowSettings(kArtistOptionsPage, {}, this); });
  connect(options, &QPushButton::clicked, optionsAction, &QAction::trigger);
  auto *apply = new QPushButton(QStringLiteral("Apply..."), this);
  apply->setObjectName(QStringLiteral("ApplyButton"));
  QAction *applyAction = AddAction(this, "ApplyAction", QStringLiteral("Apply..."), [this] { ApplyToTags(); });
  applyAction->setToolTip(QStringLiteral("Apply artist data to tags"));
  apply->setToolTip(applyAction->toolTip());
  connect(apply, &QPushButton::clicked, applyAction, &QAction::trigger);
  ButtonBar()->addWidget(apply);
  ButtonBar()->addWidget(options);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);
  connect(FOK, &QPushButton::clicked, this, &TEditArtistInfoForm::OKClicked);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FIsArtist, &QRadioButton::toggled, this, &TEditArtistInfoForm::UpdateLabels);
  // The user's auto-correction rules, as in the tag editor, once a name is typed.
  for (QLineEdit *edit : {FBorn, FSortOrder->lineEdit(), FCountry->lineEdit()})
    connect(edit, &QLineEdit::editingFinished, this, [edit] {
      // The comparison keeps an unchanged text from being set again, which would move the cursor
      // to the end and clear the undo history.
      const QString corrected = TZ9GlobalNames::DoCapitalize(true, edit->text(), false);
      if (corrected != edit->text())
        edit->setText(corrected);
    });
  // The country list is a convenience: if it can't be read, the error is logged and a country can
  // still be typed, since the box is editable.
  try {
    TConnectionLease con = FModule.Connection();
    FCountry->addItems(TMIBDataModule(*con).CountryNames());
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("EditArtistInfoForm: countries: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  // "Paste" follows what the clipboard holds while the dialog is open.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TEditArtistInfoForm::UpdatePastePicture);
  // The signal reports later changes only, so the state for what the clipboard holds already is
  // set once by hand.
  UpdatePastePicture();
  AfterConstruction();
  // Room for the biography, within a small screen.
  resize(size().expandedTo(QSize(720, 600)).boundedTo(QSize(1000, 740)));
}

TEditArtistInfoForm::~TEditArtistInfoForm()
{
  // The thread was given this form and its UpdateEvent captures it, so the thread must have ended
  // before the members go. Asking it to stop is not enough, and wait blocks until it has.
  if (FPUIDThread) {
    FPUIDThread->TerminateThread();
    FPUIDThread->wait();
  }
  // Runs after OK as well as after Cancel. A file that SaveChanges had moved into the picture
  // folder is no longer at this path, and removing a missing file just returns false.
  for (const QString &file : std::as_const(FOwnFiles))
    QFile::remove(file);
}

// The form owns the action, while AHost limits its shortcut: with WidgetWithChildrenShortcut the
// key works while the focus is in the host or a child of it. Bold, added to FBiography, therefore
// does not answer in the name fields. AName is the key for Action(), which returns the first
// match, so a second action of the same name would not be found.
QAction *TEditArtistInfoForm::AddAction(QWidget *AHost, const char *AName, const QString &ACaption,
                                        std::function<void()> AHandler)
{
  auto *action = new QAction(ACaption, this);
  action->setObjectName(QLatin1String(AName));
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  AHost->addAction(action);
  connect(action, &QAction::triggered, this, [AHandler = std::move(AHandler)] { AHandler(); });
  FActions << action;
  return action;
}

QTextEdit *TEditArtistInfoForm::BiographyEdit() const { return FBiography; }

// Compares object names one by one and gives nullptr for an unknown name. Several callers use the
// result directly, so renaming an action means changing the strings that look it up too.
QAction *TEditArtistInfoForm::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

void TEditArtistInfoForm::DownloadArtistInfo()
{
  // Read before the window opens, as the merge below may switch the radio buttons and needs to
  // know what was set before.
  const bool storedIsGroup = FIsGroup->isChecked();
  QString answer;
  TToolWindowRequest request;
  request.Mode = QStringLiteral("Artist");
  request.Argument = FArtistName;
  request.Owner = this;
  // The callback writes to a local variable, so it must not be called after this method has
  // returned. An answer counts if it is there when OpenToolWindow comes back.
  request.Answer = [&answer](const QVariant &AAnswer) { answer = AAnswer.toString(); };
  OpenToolWindow(QStringLiteral("DownloadForm"), request, Action(QStringLiteral("DownloadArtistInfoAction"))->text());
  TArtistInformationResult result;
  // Without an answer the merge still runs, with the result left as it was constructed, and puts
  // the group setting back and refreshes the captions.
  if (!answer.isEmpty())
    result = ArtistInformationResultOf(LoadArtistInfoCache(answer));
  MergeDownloadedArtist(result, storedIsGroup);
}

void TEditArtistInfoForm::DownloadArtistPicture()
{
  QString picked;
  TToolWindowRequest request;
  request.Mode = QStringLiteral("Artist");
  request.Argument = QStringList{FArtistName};
  request.Owner = this;
  request.Answer = [&picked](const QVariant &AAnswer) { picked = AAnswer.toString(); };
  OpenToolWindow(QStringLiteral("PluginDownloadImageForm"), request,
                 Action(QStringLiteral("DownloadArtistPictureAction"))->text());
  // The path may be stale or not a file at all, so it is tested before the dialog takes charge of
  // deleting it.
  if (!picked.isEmpty() && QFileInfo(picked).isFile()) {
    // The plug-in's picture is a copy of the program's own: placed on OK, removed with the dialog.
    FOwnFiles << picked;
    SetPictureFile(picked);
  }
}

void TEditArtistInfoForm::DownloadByPUID()
{
  // The plug-ins come through a function that may be empty or may return no controller. Either
  // case ends in the "not available" message.
  TPluginController *controller = FPlugins ? FPlugins() : nullptr;
  if (!controller) {
    NotAvailable("DownloadByPUIDAction");
    return;
  }
  // A thread object that exists means a look-up is under way, and PUIDDownloadEnded clears the
  // pointer. A second click until then is ignored, so a running thread is not replaced and
  // destroyed.
  if (FPUIDThread)
    return;
  // The plug-ins are loaded before the selection is asked for. When several are chosen for this
  // purpose, the first of them is used.
  controller->EnsurePlugins();
  const std::vector<int> plugins = controller->GetSelectedPluginsAsList(TPluginController::dtArtistMBID);
  if (plugins.empty()) {
    MessageDlg(QStringLiteral("No plug-in is chosen for artist information by fingerprint."), mtInformation,
               QMessageBox::Ok);
    return;
  }
  // The artist's files with the ids the library knows.
  std::vector<TArtistPUIDItem> files;
  // The lease ends with this block, so the dialog holds no connection while the thread works. An
  // error is logged and the look-up goes on with the files read so far.
  try {
    TConnectionLease con = FModule.Connection();
    con->ReadRows(QStringLiteral("SELECT tblDetail.path, tblDetail.filename, tblDetail.PUID FROM tblDetail INNER JOIN "
                                 "tblArtist_x_Detail ON tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE "
                                 "tblArtist_x_Detail.Artist_ID = ? ORDER BY tblDetail.path, tblDetail.filename"),
                  {FArtistID}, [&files](const TAdoRow &ARow) {
                    files.push_back({TTavrinDataModule::JoinFilename(ARow.Value(0).toString(), ARow.Value(1).toString()),
                                     ARow.Value(2).toString()});
                    return true;
                  });
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("EditArtistInfoForm: the artist's files: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  // Kept in a member because the merge happens later, in PUIDDownloadEnded, and the user can
  // switch the radio buttons in between.
  FStoredIsGroup = FIsGroup->isChecked();
  FCancelledPUID = false;
  FResultsFound = false;
  FPUIDThread = std::make_unique<TArtistInfoPUIDDownloadThread>(
      controller->Host(), this, plugins.front(), TArtistInfoPUIDDownloadThread::ArtistFilesOrder(files),
      TRegTavrinDatabaseSettings().AcoustIDKey());
  auto *progress = new QProgressDialog(QStringLiteral("Calculating MusicBrainz PUIDs"), QStringLiteral("Cancel"), 0, 1, this);
  progress->setObjectName(QStringLiteral("PUIDProgress"));
  progress->setAttribute(Qt::WA_DeleteOnClose);
  // Without these two settings the progress dialog would reset and hide itself on reaching its
  // maximum, while the thread may still be working.
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  progress->setMinimumDuration(0);
  progress->setValue(0);
  FPUIDProgress = progress;
  FPUIDThread->UpdateEvent = [this](const TPUIDNotification &ANotice) {
    if (FCancelledPUID || !FPUIDProgress)
      return;
    // The iterator counts from 0. With a MaxIterator of 10 the first notice gives a bar at 1 of 11
    // and the label "item 1 of 10", so the bar is not full before the iterator reaches the maximum
    // itself.
    FPUIDProgress->setMaximum(ANotice.MaxIterator + 1);
    FPUIDProgress->setValue(ANotice.CurrentIterator + 1);
    FPUIDProgress->setLabelText(QStringLiteral("%1  - item %2 of %3")
                                    .arg(ANotice.Operation)
                                    .arg(ANotice.CurrentIterator + 1)
                                    .arg(ANotice.MaxIterator));
  };
  // QProgressDialog sends this signal for its Cancel button and also when it is closed, including
  // the close in PUIDDownloadEnded. The test for a thread keeps the question from being asked
  // after the work has ended.
  connect(progress, &QProgressDialog::canceled, this, [this] {
    if (!FPUIDThread)
      return;
    // The thread rests while the question is open. It is let go after either answer, also after a
    // terminate, since a thread left paused could not run to its end.
    FPUIDThread->PauseThread();
    if (MessageDlg(QStringLiteral("Would you like to cancel the downloading of data?"), mtConfirmation,
                   QMessageBox::Yes | QMessageBox::No) == mrYes) {
      FCancelledPUID = true;
      FPUIDThread->TerminateThread();
    }
    FPUIDThread->UnpauseThread();
  });
  // Queued, so that the handler runs from the form's event loop and not on the ending thread,
  // whose object it destroys. If the form is deleted first, Qt drops the call.
  connect(FPUIDThread.get(), &QThread::finished, this, &TEditArtistInfoForm::PUIDDownloadEnded, Qt::QueuedConnection);
  FPUIDThread->start();
  progress->show();
}

void TEditArtistInfoForm::PUIDDownloadEnded()
{
  if (!FPUIDThread)
    return;
  // The finished signal is sent shortly before the thread has really ended, and destroying a
  // QThread that still runs aborts the program. The wait closes that gap.
  FPUIDThread->wait();
  // Emptied before the progress dialog is closed: closing sends canceled, and with FPUIDThread
  // null its handler returns at once. The object itself lives on in the local pointer, because its
  // results are read below, and goes when this method returns.
  const std::unique_ptr<TArtistInfoPUIDDownloadThread> thread = std::move(FPUIDThread);
  if (FPUIDProgress)
    FPUIDProgress->close();
  // After a cancel the artist's data is left out, but ids already found for files are still stored
  // below.
  if (!FCancelledPUID) {
    if (const QString answer = thread->ResultingXML(); !answer.isEmpty()) {
      MergeArtistAnswer(answer, FStoredIsGroup);
      FResultsFound = true;
    }
  }
  // The ids found for the files go into the library and the files, also when nothing else was found.
  StorePUIDs(thread->UpdateList());
  if (!FCancelledPUID && !FResultsFound)
    MessageDlg(QStringLiteral("No results found"), mtInformation, QMessageBox::Ok);
}

// Stores each id in the library and prepares a tag cache for its file, then hands the caches to
// the tag writer's queue together. The try block stands inside the loop, so a file that fails is
// logged and the others are still handled.
void TEditArtistInfoForm::StorePUIDs(const std::vector<TArtistPUIDItem> &AItems)
{
  TToolFileList caches(TempFolder());
  for (const TArtistPUIDItem &item : AItems) {
    try {
      if (item.PUID.isEmpty())
        continue;
      TQWJAudioFile file;
      // A file that can't be read, or that already carries an id, is skipped before the database
      // is touched, so an existing id is not replaced.
      if (!file.LoadFromFile(item.Filename) || !file.PUID().isEmpty())
        continue;
      QString path, name;
      TTavrinDataModule::SplitFilename(item.Filename, path, name);
      TConnectionLease con = FModule.Connection();
      // A file the library doesn't know gives no row and so a detail of 0. Its tags are still
      // written, with -1 passed to the list in place of an id.
      const int detail = con->Scalar(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE path = ? AND filename = ?"),
                                     {path, name}).toInt();
      if (detail > 0)
        con->Execute(QStringLiteral("UPDATE tblDetail SET PUID = ?, PUIDChecked = 1 WHERE Detail_ID = ?"),
                     {item.PUID, detail});
      file.SetPUID(item.PUID);
      // AddFile comes before the save because the list supplies the cache file's name. Count() - 1
      // is the entry just added.
      caches.AddFile(item.Filename, detail > 0 ? detail : -1, true);
      file.SaveID3v2CacheAsFile(caches.GetID3v2CacheFilename(caches.Count() - 1));
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("The PUID of %1 was not stored: %2").arg(item.Filename, QString::fromUtf8(e.what())),
               elWarning);
    }
  }
  // The queue is not started when all items were skipped.
  if (caches.Count() > 0)
    TTagWriterQueue::Instance().Start(caches);
}

// Takes over what the answer contains and leaves a field alone when its value is empty or its year
// is not above 0, so a sparse answer doesn't wipe what the user has. Known names replace their
// memo, while relations are added to theirs.
void TEditArtistInfoForm::MergeArtistAnswer(const QString &AXML, bool AStoredIsGroup)
{
  auto parser = TPluginXMLParser::CreateWithContent(AXML);
  parser->ProcessDocument();
  const TArtistItem &artist = parser->Artist();
  // A picture this answer names is not taken: its plug-in's call, the only folder a file may come from, is gone.
  if (!artist.HomeCountry.isEmpty())
    FCountry->setEditText(artist.HomeCountry);
  if (!artist.BornName.isEmpty())
    FBorn->setText(artist.BornName);
  if (!artist.NameSort.isEmpty())
    FSortOrder->setEditText(artist.NameSort);
  if (artist.FormedYear > 0)
    FFormedYear->setText(QString::number(artist.FormedYear));
  if (artist.DisbandedYear > 0)
    FDisbandedYear->setText(QString::number(artist.DisbandedYear));
  if (!artist.Biography.isEmpty())
    LoadMIBStoredHtml(*FBiography->document(), artist.Biography);
  (artist.IsGroup || AStoredIsGroup ? FIsGroup : FIsArtist)->setChecked(true);
  // Joining without a separator tests whether any entry holds text: a list of two empty strings
  // counts as empty and leaves the memo as it is.
  if (!artist.AKAs.join(QString()).isEmpty())
    FMemos[0]->setPlainText(artist.AKAs.join(QLatin1Char('\n')));
  // Relations are appended as they come: similar artists, group members, member of.
  for (int i = 0; i < parser->RelationsCount(); ++i) {
    const TRelationItem &relation = parser->GetRelation(i);
    // Turns a relation type into a memo number of RelationPages: 1 goes to memo 3 (Similar
    // Artists), 6 to memo 1 (Group Members), 7 to memo 2 (Member Of). Other types give -1 and are
    // passed over.
    const int memo = relation.RelationType == 1 ? 3 : relation.RelationType == 6 ? 1 : relation.RelationType == 7 ? 2 : -1;
    if (memo < 0)
      continue;
    QString text = FMemos[size_t(memo)]->toPlainText();
    // Keeps one name on a line: "A" followed by B becomes "A", line break, "B", while an empty
    // memo or one that ends in a break gets no second one.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
      text += QLatin1Char('\n');
    FMemos[size_t(memo)]->setPlainText(text + relation.Name);
  }
  // Called outright, because the radio button's signal comes just when its state really changes.
  UpdateLabels();
  UpdateTabCaptions();
}

// Like MergeArtistAnswer, this skips empty values, but the lists of related artists replace the
// memos' text and are not appended to it. An empty result changes no field and still restores the
// group setting.
void TEditArtistInfoForm::MergeDownloadedArtist(const TArtistInformationResult &AResult, bool AStoredIsGroup)
{
  if (!AResult.IsEmpty) {
    const TDownloadedArtistInfo &info = AResult.ArtistInfo;
    if (!AResult.ArtistPicture.isEmpty() && QFileInfo(AResult.ArtistPicture).isFile()) {
      // The download's copy is the dialog's own: placed on OK, removed with the dialog.
      FOwnFiles << AResult.ArtistPicture;
      SetPictureFile(AResult.ArtistPicture);
    }
    if (!info.Country.isEmpty())
      FCountry->setEditText(info.Country);
    if (!info.BornName.isEmpty())
      FBorn->setText(info.BornName);
    if (!info.WebPage.isEmpty())
      FURL->setText(info.WebPage);
    if (!info.SortOrder.isEmpty())
      FSortOrder->setEditText(info.SortOrder);
    if (info.FormedYear > 0)
      FFormedYear->setText(QString::number(info.FormedYear));
    if (info.DisbandedYear > 0)
      FDisbandedYear->setText(QString::number(info.DisbandedYear));
    if (!AResult.Biography.isEmpty())
      LoadMIBStoredHtml(*FBiography->document(), AResult.Biography);
    (info.IsArtist ? FIsArtist : FIsGroup)->setChecked(true);
    // The order must match memos 0 to 3 of RelationPages. Line ends are reduced to a single
    // character because the memo's text is later split at that character.
    const std::array<const QString *, 4> lists{&info.Akas, &info.GroupMembers, &info.MemberOf, &info.SimilarArtists};
    for (size_t i = 0; i < lists.size(); ++i)
      if (!lists[i]->isEmpty())
        FMemos[i]->setPlainText(QString(*lists[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  // A group stays a group whatever a download says.
  if (AStoredIsGroup)
    FIsGroup->setChecked(true);
  UpdateLabels();
  UpdateTabCaptions();
}

void TEditArtistInfoForm::NotAvailable(const char *AActionName)
{
  // The look-ups go through the information plug-ins, which this program does not have.
  if (TActionDataModule *actions = TActionDataModule::Instance())
    actions->ShowNotAvailable(Action(QLatin1String(AActionName)));
  else
    MessageDlg(TActionDataModule::NotAvailableText(Action(QLatin1String(AActionName))->text()), mtInformation,
               QMessageBox::Ok);
}

// Writes picture bytes into a temporary file that only the user's account may read, and notes it
// for removal with the dialog. Returns an empty string when it can't be written, which callers
// must take as "no picture".
QString TEditArtistInfoForm::KeepPicture(const QByteArray &ABytes, const QString &AExtension)
{
  const QString file = Glo()->GetUniquePictureFilename(AExtension, QStringLiteral("mib_"));
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;
  if (!CreateFileContent(file, ABytes, options))
    return QString();
  FOwnFiles << file;
  return file;
}

// Fills the form from the library and records what was loaded. It catches nothing itself: an
// exception goes to EditArtistInfo, which then discards the form.
void TEditArtistInfoForm::LoadArtist(int AArtistID, const QString &AArtistName)
{
  FArtistID = AArtistID;
  FArtistName = AArtistName;
  TConnectionLease con = FModule.Connection();
  TMIBDataModule mib(*con);
  const QByteArray stored = FModule.ArtistPictureBytes(AArtistID);
  FStoredPicturePath =
      con->Scalar(QStringLiteral("SELECT ArtistPicturePath FROM tblArtists WHERE Artist_ID = ?"), {AArtistID}).toString();
  SetPictureFile(stored.isEmpty() ? QString() : KeepPicture(stored, QStringLiteral("jpg")));
  // Taken from the field after loading, even when that is empty because the temporary file
  // couldn't be written. An untouched picture therefore compares equal on OK and the stored one is
  // left alone.
  FInitialPicture = FPictureFile;
  const TArtistInfoType info = mib.GetArtistInfo(AArtistID);
  (info.IsArtist ? FIsArtist : FIsGroup)->setChecked(true);
  // Both radio buttons start unchecked, so choosing the group sends no signal from FIsArtist.
  // Without this call a group would keep the labels and header of an empty form.
  UpdateLabels();
  // -1 means no year is stored and is shown as an empty field, which ArtistYearStored turns back
  // into -1.
  FFormedYear->setText(info.FormedYear == -1 ? QString() : QString::number(info.FormedYear));
  FDisbandedYear->setText(info.DisbandedYear == -1 ? QString() : QString::number(info.DisbandedYear));
  FFormedDate->setText(ArtistDateShown(info.FormedDate));
  FDisbandedDate->setText(ArtistDateShown(info.DisbandedDate));
  FSortOrder->setEditText(info.SortOrder);
  FOldSortOrder = info.SortOrder;
  for (size_t i = 0; i < RelationPages().size(); ++i)
    FMemos[i]->setPlainText(mib.GetRelatedArtists(AArtistID, RelationPages()[i].Kind.Type).join(QLatin1Char('\n')));
  FBorn->setText(info.BornName);
  FCountry->setEditText(info.Country);
  FURL->setText(info.WebPage);
  // The editor writes its own form of the HTML, which can differ from the stored text although
  // nobody typed anything. So both are kept: the stored text, and what the editor makes of it
  // right after loading. The second must be read after LoadMIBStoredHtml, or an untouched
  // biography would look changed.
  FLoadedBiography = info.Biography;
  LoadMIBStoredHtml(*FBiography->document(), info.Biography);
  FShownDocument = MIBStoredHtml(*FBiography->document());
  FVideos->removeRows(0, FVideos->rowCount());
  for (const TVideoItem &video : mib.GetVideos(AArtistID))
    AppendVideo(video);
  // With no current row, the edit, remove and move buttons start disabled.
  FVideoList->setCurrentIndex(QModelIndex());
  UpdateVideoActions();
  UpdateTabCaptions();
}

// Sets captions and header by the radio buttons: Born and Died for a person, Formed and Disbanded
// for a group. The born name is disabled for a group but keeps its text, and SaveChanges stores it
// all the same.
void TEditArtistInfoForm::UpdateLabels()
{
  const bool person = FIsArtist->isChecked();
  FFormedLabel->setText(person ? ArtistInfoText(275, "Born:") : ArtistInfoText(277, "Formed:"));
  FDisbandedLabel->setText(person ? ArtistInfoText(276, "Died:") : ArtistInfoText(278, "Disbanded:"));
  HeaderInfoLabel()->setText(FillTemplate(person ? ArtistInfoText(273, "Information about the artist %s")
                                                 : ArtistInfoText(274, "Information about the group %s"),
                                          {FArtistName}));
  FBornLabel->setEnabled(person);
  FBorn->setEnabled(person);
}

void TEditArtistInfoForm::UpdateTabCaptions()
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  for (size_t i = 0; i < RelationPages().size(); ++i) {
    const TRelationPage &page = RelationPages()[i];
    QString caption = tr.GetStringByControlname(QLatin1String(kEditArtistForm), QLatin1String(page.TabName),
                                                QStringLiteral("Caption"));
    if (caption.isEmpty())
      caption = QLatin1String(page.Caption);
    // Empty lines don't count, so "A", a blank line and "B" show as 2, and a page without names
    // shows its caption alone.
    const int lines = int(FMemos[i]->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    // Tab 0 is the information page, so the memo with index i sits on tab i + 1.
    FPages->setTabText(int(i) + 1, lines > 0 ? QStringLiteral("%1 (%2)").arg(caption).arg(lines) : caption);
  }
}

// Remembers the path and draws its preview. The path is kept even when no preview can be made, so
// an unreadable file shows an empty box while FPictureFile still names it. An empty name means no
// picture, and SaveChanges takes it as a removal.
void TEditArtistInfoForm::SetPictureFile(const QString &AFilename)
{
  FPictureFile = AFilename;
  QImage shown;
  if (!AFilename.isEmpty()) {
    // A preview only: read at the box's size, and nothing that claims more than a picture should hold.
    QImageReader reader(AFilename);
    // The limit is in megabytes: Qt refuses to decode an image that needs more memory than this,
    // and read then returns a null image.
    reader.setAllocationLimit(64);
    // Reads the size without decoding the picture. A 1000x500 image gives a box of 128x64. A 50x50
    // one would be scaled up to 128x128, and boundedTo brings it back to 50x50, so small pictures
    // are not enlarged. Without a known size the full square is used.
    const QSize full = reader.size();
    const QSize box = full.isValid()
                          ? full.scaled(kArtistPreviewSize, kArtistPreviewSize, Qt::KeepAspectRatio).boundedTo(full)
                          : QSize(kArtistPreviewSize, kArtistPreviewSize);
    // JPEG decodes straight at the smaller size; other formats are read whole (the limit holds) and scaled.
    if (full.isValid() && reader.format() == "jpeg")
      reader.setScaledSize(box);
    const QImage read = reader.read();
    if (!read.isNull())
      shown = read.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  .scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  FPicture->setPixmap(shown.isNull() ? QPixmap() : QPixmap::fromImage(shown));
}

void TEditArtistInfoForm::ChoosePicture()
{
  auto *dialog = new QFileDialog(this, QStringLiteral("Add/Update"), Glo()->Reg()->ArtistBrowserPicPath(),
                                 QStringLiteral("All Picture Files (*.png *.gif *.jpg *.jpeg *.bmp *.ico);;"
                                                "PNG Images (*.png);;JPEG Images File (*.jpg);;"
                                                "JPEG Images File (*.jpeg);;GIF Images (*.gif);;Bitmaps (*.bmp);;"
                                                "Icons (*.ico)"));
  dialog->setObjectName(QStringLiteral("OpenPictureDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // Keeps the path of the user's own file and does not add it to FOwnFiles, since files on that
  // list are deleted with the dialog.
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) { SetPictureFile(AFile); });
  dialog->open();
}

void TEditArtistInfoForm::PastePicture() { TakePicture(QApplication::clipboard()->mimeData()); }

void TEditArtistInfoForm::LoadBiographyFromFile()
{
  ChooseTextFile(this, [this](const QString &AText) { FBiography->document()->setPlainText(AText); });
}

// Asks first and saves after: declining the sort order question returns to the dialog with nothing
// written. If saving throws, the message is shown and the dialog stays open with the user's input,
// and accept is reached after a full save only.
void TEditArtistInfoForm::OKClicked()
{
  // SaveChanges compares with the same old value to decide whether the tracks and tags need the
  // new order.
  const bool sortChanged = FSortOrder->currentText() != FOldSortOrder;
  if (sortChanged && TTavrinSession::GetInstance()->UseSortOrder() &&
      !DSAConfirm(ArtistInfoText(550, "The sort order of the artist has changed. Store it in the tracks of the artist?"),
                  QStringLiteral("Edit Artist Sort Order Changed")))
    return;
  try {
    SaveChanges();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("EditArtistInfoForm: %1").arg(QString::fromUtf8(e.what())), elError);
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    return;
  }
  accept();
}

// Writes the form in a fixed order: the picture, then the database rows in one write scope, then
// the tags, then the artist list's figures. The last two come after the commit because they work
// from what it stored. Errors up to the commit go to the caller.
void TEditArtistInfoForm::SaveChanges()
{
  // A running add job waits while the artist's rows change under it.
  TActionDataModule *actions = TActionDataModule::Instance();
  // Read once and kept, so that the pause, the resume and the last step below agree even if the
  // state changes in between.
  const bool adding = actions && TTavrinSession::GetInstance()->AddingFiles();
  if (adding)
    actions->AddFiles().PauseAddThread();
  // Resumes the add job on any way out, exceptions included. Locals are destroyed in reverse
  // order, so the connection lease taken further down is given back before the job runs again.
  const auto resume = qScopeGuard([actions, adding] {
    if (adding)
      actions->AddFiles().ResumeAddThread();
  });
  // The picture first: one the store refuses leaves the old one, and the rest is stored all the same.
  if (FPictureFile != FInitialPicture) {
    // An empty path is the user's removal. A file that has vanished from disk, or the path already
    // stored for the artist, passes both branches and leaves the stored picture as it is.
    if (FPictureFile.isEmpty()) {
      FModule.DeleteArtistPicture(FArtistID);
    } else if (QFileInfo::exists(FPictureFile) && FPictureFile != FStoredPicturePath) {
      // The picture manager moves what it places into the artist picture folder: a file the user chose is
      // handed over as a copy, so that it stays where the user keeps it.
      QString source = FPictureFile;
      // Files on the own list are temporary already and may be moved as they are. If the copy
      // fails, source still names the chosen file and that is what gets handed over.
      if (!FOwnFiles.contains(source)) {
        const QString copy = Glo()->GetUniquePictureFilename(QFileInfo(source).suffix(), QStringLiteral("mib_"));
        if (QFile::copy(source, copy)) {
          FOwnFiles << copy;
          source = copy;
        }
      }
      bool error = false;
      QString placed = TPictureManager::CopyArtistPicture(source, FArtistName, error);
      if (placed == source)
        placed = FPictureFile;  // left where it was: the chosen file is the original
      // The library's picture is replaced after the file has been placed. On an error it stays,
      // and saving goes on with the other fields.
      if (!error)
        FModule.ReplaceArtistPicture(placed, FArtistID);
      else
        AddToLog(QStringLiteral("EditArtistInfoForm: the picture %1 could not be placed").arg(FPictureFile), elError);
    }
  }
  TConnectionLease con = FModule.Connection();
  // The information, the sort order and the relations go in together or not at all.
  TAdoWriteScope scope(*con);
  TMIBDataModule mib(*con);
  TArtistInfoType info;
  info.Country = FCountry->currentText().trimmed();
  info.BornName = FBorn->text();
  info.FormedYear = ArtistYearStored(FFormedYear);
  info.DisbandedYear = ArtistYearStored(FDisbandedYear);
  info.FormedDate = ArtistDateStored(FFormedDate->text());
  info.DisbandedDate = ArtistDateStored(FDisbandedDate->text());
  info.WebPage = FURL->text().trimmed();
  if (!info.WebPage.isEmpty() && !info.WebPage.contains(QLatin1String("://")))
    info.WebPage.prepend(QStringLiteral("http://"));
  // An untouched biography keeps its stored text; the editor's form of it only when the user changed it.
  const QString document = MIBStoredHtml(*FBiography->document());
  info.Biography = document == FShownDocument ? FLoadedBiography : document;
  info.IsArtist = FIsArtist->isChecked();
  info.SortOrder = FSortOrder->currentText();
  mib.UpdateArtistInfo(FArtistID, info);
  for (const TRelationPage &page : RelationPages())
    mib.DeleteRelationsForArtistByType(FArtistID, page.Kind.Type, page.Kind.ReverseType);
  // Runs inside the same scope, so the tracks' sort order and the artist's own change together.
  if (info.SortOrder != FOldSortOrder)
    mib.UpdateArtistSortOrderInDetail(FArtistID, info.SortOrder);
  for (size_t i = 0; i < RelationPages().size(); ++i)
    for (const QString &line : FMemos[i]->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      if (!line.trimmed().isEmpty())
        mib.AddRelationToArtist(FArtistID, line.trimmed(), RelationPages()[i].Kind.Type,
                                RelationPages()[i].Kind.ReverseType);
  // The videos as the list holds them, in its order.
  mib.ClearVideos(FArtistID);
  // The old videos were cleared just before and are added again in list order, so a moved row
  // needs no special handling. The IDs kept in the list play no part here.
  for (const TVideoItem &video : Videos())
    mib.AddVideo(FArtistID, video.Title, video.URL);
  // An exception before this line leaves the scope without a commit and also skips the tag writing
  // below, so tags don't get a sort order the library refused.
  scope.Commit();
  // A new sort order into the tags of the artist's files, without a question.
  if (info.SortOrder != FOldSortOrder && TTavrinSession::GetInstance()->UseSortOrder()) {
    // With UpdateSortOrderOnly set there is no confirmation dialog, and picture, biography and web
    // page are left out of the record. The connection is used just to find the files before the
    // worker starts, so the lease may end with this method.
    TMIBArtistInfoRecord record;
    record.Artist = FArtistName;
    record.SortOrder = info.SortOrder;
    record.UpdateSortOrderOnly = true;
    ApplyArtistInformationToTags(*con, FArtistID, record);
  }
  // New names of the relations into the artist list's figures; while files are added the add job does it.
  if (!adding) {
    // The user's data is committed by now, so a failure here is logged and does not turn a
    // successful save into an error message.
    try {
      TManagementDataModule management;
      management.UpdateArtistAndGenreTable(&*con, &*con, false);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("EditArtistInfoForm: artist table: %1").arg(QString::fromUtf8(e.what())), elError);
    }
  }
}

// Collects the values for the tags from what the fields show now, whether saved or not. The
// biography is read from the editor each time, not from the text kept at loading.
TMIBArtistInfoRecord TEditArtistInfoForm::TagRecord() const
{
  TMIBArtistInfoRecord record;
  record.Artist = FArtistName;
  record.Webpage = FURL->text().trimmed();
  record.SortOrder = FSortOrder->currentText();
  // The tags take the biography without bold, italic and underline; its links stay.
  QStringList html{MIBStoredHtml(*FBiography->document())};
  TQWJXMLHelper::FlattenHTMLDoc(html, false);
  record.Biography = html.join(QLatin1Char('\n'));
  // A picture path whose file is gone is passed as empty.
  record.Picture = QFileInfo::exists(FPictureFile) ? FPictureFile : QString();
  return record;
}

// Writes tags without saving the form to the library first. The lease covers the file search and
// the questions, while the writing itself goes on in a worker after this returns.
void TEditArtistInfoForm::ApplyToTags()
{
  try {
    TConnectionLease con = FModule.Connection();
    ApplyArtistInformationToTags(*con, FArtistID, TagRecord());
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("EditArtistInfoForm: tags: %1").arg(QString::fromUtf8(e.what())), elError);
  }
}

// Builds the list from the model's rows, top to bottom, so element i is row i. The edit command
// relies on that when it indexes the result with the current row.
std::vector<TVideoItem> TEditArtistInfoForm::Videos() const
{
  std::vector<TVideoItem> videos;
  for (int r = 0; r < FVideos->rowCount(); ++r)
    videos.push_back({FVideos->item(r, 0)->data(kVideoIDRole).toInt(), FVideos->item(r, 0)->text(),
                      FVideos->item(r, 1)->text()});
  return videos;
}

void TEditArtistInfoForm::AppendVideo(const TVideoItem &AItem)
{
  auto *title = new QStandardItem(AItem.Title);
  title->setData(AItem.ID, kVideoIDRole);
  FVideos->appendRow({title, new QStandardItem(AItem.URL)});
}

void TEditArtistInfoForm::UpdateVideoActions()
{
  // Without a current row the index is invalid and its row is -1, which disables all four
  // commands. For three rows, row 0 allows Move Down, row 2 Move Up, and row 1 both.
  const int row = FVideoList->currentIndex().row();
  Action(QStringLiteral("EditVideoAction"))->setEnabled(row >= 0);
  Action(QStringLiteral("DeleteVideoAction"))->setEnabled(row >= 0);
  Action(QStringLiteral("MoveVideoUpAction"))->setEnabled(row > 0);
  Action(QStringLiteral("MoveVideoDownAction"))->setEnabled(row >= 0 && row + 1 < FVideos->rowCount());
}

void TEditArtistInfoForm::MoveVideo(int ADelta)
{
  const int row = FVideoList->currentIndex().row();
  const int to = row + ADelta;
  // Covers a missing selection and both ends of the list, so a call with the button disabled does
  // no harm either.
  if (row < 0 || to < 0 || to >= FVideos->rowCount())
    return;
  // Taking the row hands its items over without destroying them, so the ID on the title item moves
  // along. The target needs no correction: moving row 1 of three down takes it out, leaves two
  // rows, and inserts at 2, the end.
  const QList<QStandardItem *> items = FVideos->takeRow(row);
  FVideos->insertRow(to, items);
  FVideoList->setCurrentIndex(FVideos->index(to, 0));
  UpdateVideoActions();
}

// One toolbar serves the eight relation pages and moves to the one being shown. On the information
// page (0) and the videos page (9) it is hidden.
void TEditArtistInfoForm::PlaceRelationToolbar(int APage)
{
  if (APage < 1 || APage > int(RelationPages().size())) {
    FRelationToolbar->hide();
    return;
  }
  // The cast below holds because the constructor gave each relation tab a QVBoxLayout.
  QWidget *page = FPages->widget(APage);
  FRelationToolbar->setParent(page);
  // Right below the memo.
  static_cast<QVBoxLayout *>(page->layout())->addWidget(FRelationToolbar);
  // Changing a widget's parent hides it, so it has to be shown again after each move.
  FRelationToolbar->show();
}

void TEditArtistInfoForm::AppendToActiveRelationPage(const QString &AName)
{
  // Works on the page open when the name arrives. An empty name, or a page without a memo, leaves
  // the texts alone.
  const int page = FPages->currentIndex();
  if (AName.isEmpty() || page < 1 || page > int(RelationPages().size()))
    return;
  QPlainTextEdit *memo = RelationMemo(page);
  const QString text = memo->toPlainText();
  memo->setPlainText(text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? text + AName : text + QLatin1Char('\n') + AName);
}

// Returns the first page's edit that has the keyboard focus, or nullptr when the focus is
// elsewhere. The combo boxes are compared by their inner line edit, as that is the widget that
// receives the focus.
QLineEdit *TEditArtistInfoForm::FocusedEdit() const
{
  QWidget *focus = QApplication::focusWidget();
  for (QLineEdit *edit : {FBorn, FFormedYear, FFormedDate, FDisbandedYear, FDisbandedDate, FURL,
                          FCountry->lineEdit(), FSortOrder->lineEdit()})
    if (edit == focus)
      return edit;
  return nullptr;
}

void TEditArtistInfoForm::UpdatePastePicture()
{
  if (QAction *paste = Action(QStringLiteral("PastePictureAction")))
    paste->setEnabled(QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasImage());
}

// Takes a picture from the clipboard or a drop and tells whether it got one. Image data goes
// before file links, so when both are offered the pixels are used. Null data gives false.
bool TEditArtistInfoForm::TakePicture(const QMimeData *AData)
{
  if (!AData)
    return false;
  if (AData->hasImage()) {
    const QImage image = qvariant_cast<QImage>(AData->imageData());
    if (image.isNull())
      return false;
    // Raw pixels have no file yet, so they are written as PNG, which keeps them without loss, into
    // a temporary file that belongs to the dialog.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString file = KeepPicture(bytes, QStringLiteral("png"));
    if (file.isEmpty())
      return false;
    SetPictureFile(file);
    return true;
  }
  // A picture file dragged from a file manager.
  for (const QUrl &url : AData->urls())
    if (url.isLocalFile() && !QImageReader::imageFormat(url.toLocalFile()).isEmpty()) {
      // The first local file in a known image format wins and the rest are ignored. It stays the
      // user's own file: SaveChanges copies it before handing it on.
      SetPictureFile(url.toLocalFile());
      return true;
    }
  return false;
}

// Handles drag and drop for the picture panel and passes other events to the base class. Returning
// true ends the event here, even when nothing usable was dropped.
bool TEditArtistInfoForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FImagePanel) {
    if (AEvent->type() == QEvent::DragEnter) {
      auto *drag = static_cast<QDragEnterEvent *>(AEvent);
      // Links are accepted without looking at the files, and whether one is a picture is decided
      // at the drop by TakePicture.
      if (drag->mimeData()->hasImage() || drag->mimeData()->hasUrls())
        drag->acceptProposedAction();
      return true;
    }
    if (AEvent->type() == QEvent::Drop) {
      auto *drop = static_cast<QDropEvent *>(AEvent);
      if (TakePicture(drop->mimeData()))
        drop->acceptProposedAction();
      return true;
    }
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

// Opens the dialog for one artist and returns it. Tab 0 is the information page, 1 to 8 are the
// relation pages and 9 the videos, and a number outside that range opens tab 0.
TEditArtistInfoForm *TEditArtistInfoForm::EditArtistInfo(QWidget *AOwner, IArtistInfoData &AModule,
                                                         int AArtistID, const QString &AArtistName, int ADefaultTab,
                                                         std::function<void(bool)> ADone, TFingerprintPlugins APlugins)
{
  auto *form = new TEditArtistInfoForm(AOwner, AModule, std::move(APlugins));
  try {
    // Loads before the form is shown. If that fails the form is deleted, the error is shown, and
    // the caller gets nullptr without a call to ADone.
    form->LoadArtist(AArtistID, AArtistName);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("EditArtistInfoForm: %1").arg(QString::fromUtf8(e.what())), elError);
    delete form;
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    return nullptr;
  }
  form->PageControl()->setCurrentIndex(ADefaultTab >= 0 && ADefaultTab < form->PageControl()->count() ? ADefaultTab : 0);
  OpenModal(form, AOwner, std::move(ADone));
  (ADefaultTab > 0 && ADefaultTab <= 8 ? static_cast<QWidget *>(form->RelationMemo(ADefaultTab))
                                       : static_cast<QWidget *>(form->IsArtistRadioButton()->isChecked()
                                                                    ? form->IsArtistRadioButton()
                                                                    : form->IsGroupRadioButton()))
      ->setFocus();
  return form;
}

} // namespace tavrin
