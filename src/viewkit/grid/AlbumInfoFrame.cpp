/*
 * Shows one album's fields and picture in a form, reads them back, and carries single fields into
 * the track grid. InitContents fills the lists and must run before SetContent, which can only
 * choose a release type that is already listed. While either of them works, FSetting keeps the
 * year's change signal quiet. Focus changes in the fields come out as FieldEntered and FieldLeft,
 * and ApplyAlbumFieldToGrid writes the field of a given control to its grid column. The last
 * functions fill the grid and the album data from an audio CD answer.
 */
#include "viewkit/grid/AlbumInfoFrame.h"

#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/grid/DataEnterModel.h"

#include "core/global/Z9Global.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/xml/PluginXMLParser.h"
#include "database/cache/ContentCache.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// Qt splits the entries at ";;" and preselects the first, so the dialog opens showing all the
// picture types.
const char *const kAlbumPictureFilter =
    "All Picture Files (*.png *.gif *.jpg *.jpeg *.bmp *.ico);;PNG Images (*.png);;JPEG Images File (*.jpg);;"
    "JPEG Images File (*.jpeg);;GIF Images (*.gif);;Bitmaps (*.bmp);;Icons (*.ico)";

// The face shows only "...", so the hint also serves as the accessible name; otherwise a screen
// reader would have nothing useful to read.
QToolButton *AlbumPanelButton(QWidget *AParent, const char *AName, const char *AHint)
{
  auto *button = new QToolButton(AParent);
  button->setObjectName(QString::fromUtf8(AName));
  button->setText(QStringLiteral("..."));
  button->setToolTip(QString::fromUtf8(AHint));
  button->setAccessibleName(QString::fromUtf8(AHint));
  return button;
}

// Wraps a field and its button so that the form sees one widget. The layout makes the new row the
// parent of both, and the stretch of 1 gives the field all the spare width.
QWidget *AlbumPanelRow(QWidget *AField, QToolButton *AButton)
{
  auto *row = new QWidget(AField->parentWidget());
  auto *box = new QHBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  box->addWidget(AField, 1);
  box->addWidget(AButton);
  return row;
}

} // namespace

TAlbumInfoFrame::TAlbumInfoFrame(QWidget *AParent) : QWidget(AParent)
{
  setObjectName(QStringLiteral("AlbumInfoFrame"));
  // Without this Qt delivers no drag events, and dragEnterEvent and dropEvent below would not run.
  setAcceptDrops(true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  FForm = new QFormLayout;
  FForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  outer->addLayout(FForm);

  FAlbum = AddCombo("AlbumComboBox", "Album");
  FAlbumSubtitle = AddCombo("AlbumSubtitleComboBox", "Album Subtitle");
  FAlbumArtist = AddCombo("AlbumArtistComboBox", "Album Artist");
  FGenre = AddCombo("GenreComboBox", "Genre");
  FPublisher = AddCombo("PublisherComboBox", "Publisher");

  FReleaseType = new QComboBox(this);
  FReleaseType->setObjectName(QStringLiteral("ReleaseTypeComboBoxEx"));
  FReleaseType->setAccessibleName(QStringLiteral("Release Type"));
  FReleaseType->installEventFilter(this);
  FForm->addRow(QStringLiteral("Release Type"), FReleaseType);
  // activated comes only from a choice by the user, not from setCurrentIndex, so this signal needs
  // no FSetting check.
  connect(FReleaseType, &QComboBox::activated, this, [this] { Q_EMIT ReleaseTypeChanged(); });

  FCatalogNumber = new QLineEdit(this);
  FCatalogNumber->setObjectName(QStringLiteral("CatalogNumberEdit"));
  FCatalogNumber->setAccessibleName(QStringLiteral("Catalog Number"));
  FCatalogNumber->installEventFilter(this);
  FForm->addRow(QStringLiteral("Catalog Number"), FCatalogNumber);

  FRelYear = new TQWJSpinEditXP(this);
  FRelYear->setObjectName(QStringLiteral("RelYearQWJSpinEditXP"));
  FRelYear->SetMaxLength(4);
  FRelYear->SetMinValue(0);
  FRelYear->SetMaxValue(9999);
  FRelYear->setAccessibleName(QStringLiteral("Release Year"));
  // The focus goes to the inner edit control, so the filter is installed there; eventFilter turns
  // it back into FRelYear before reporting it.
  FRelYear->SpinEditControl()->installEventFilter(this);
  FForm->addRow(QStringLiteral("Release Year"), FRelYear);
  // OnChange can also come from SetValue, so a year put in by SetContent must not be reported as
  // an edit.
  connect(FRelYear, &TQWJSpinEditXP::OnChange, this, [this] {
    if (!FSetting)
      Q_EMIT RelYearChanged();
  });

  FAlbumReview = new QLineEdit(this);
  FAlbumReview->setObjectName(QStringLiteral("AlbumReviewEdit"));
  FAlbumReview->setAccessibleName(QStringLiteral("Album Review"));
  // The text is changed through EditReview, SetContent or SetAlbumID, not by typing. No event
  // filter is installed, so this field sends no FieldEntered or FieldLeft.
  FAlbumReview->setReadOnly(true);
  QToolButton *reviewButton = AlbumPanelButton(this, "EditReviewButton", "Edit album review");
  connect(reviewButton, &QToolButton::clicked, this, [this] { EditReview(); });
  FForm->addRow(QStringLiteral("Album Review"), AlbumPanelRow(FAlbumReview, reviewButton));

  // The sort orders, each with its button.
  const auto addSortOrder = [this](const char *AName, const char *ALabel, const char *AButton, const char *AHint,
                                   void (TAlbumInfoFrame::*ARun)()) {
    // AlbumPanelRow moves the combo and its button into a row of their own, so the panel is only
    // their first parent. ARun is the member function that computes this sort order.
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::fromUtf8(AName));
    combo->setEditable(true);
    combo->setAccessibleName(QString::fromUtf8(ALabel));
    combo->installEventFilter(this);
    QToolButton *button = AlbumPanelButton(this, AButton, AHint);
    connect(button, &QToolButton::clicked, this, ARun);
    FForm->addRow(QString::fromUtf8(ALabel), AlbumPanelRow(combo, button));
    return combo;
  };
  FAlbumSO = addSortOrder("AlbumSOComboBox", "Album Sort Order", "AASOButton", "Set the album sort order",
                          &TAlbumInfoFrame::AutoSetAlbumSO);
  FAlbumArtistSO = addSortOrder("AlbumArtistSOComboBox", "Alb.Art. Sort Order", "ASOButton",
                                "Set the album artist sort order", &TAlbumInfoFrame::AutoSetAlbumArtistSO);

  FLoadImage = new QAction(QStringLiteral("Load Picture..."), this);
  FLoadImage->setObjectName(QStringLiteral("LoadImageAction"));
  FClearImage = new QAction(QStringLiteral("Clear Picture"), this);
  FClearImage->setObjectName(QStringLiteral("ClearImageAction"));
  FPasteImage = new QAction(QStringLiteral("Paste Picture"), this);
  FPasteImage->setObjectName(QStringLiteral("PasteImageAction"));
  FPicture = new TQWJPictureControl(this);
  FPicture->setObjectName(QStringLiteral("AlbumQWJPictureControl"));
  FPicture->setFocusPolicy(Qt::StrongFocus);
  FPicture->setFixedSize(130, 130);
  // Without the resource module the control's image list is simply not set.
  if (const TResourceDataModule *resources = TResourceDataModule::Instance())
    FPicture->ImageList = &resources->SmallPngImageList;
  FPicture->LoadImageAction = FLoadImage;
  FPicture->ClearImageAction = FClearImage;
  FPicture->PasteImageAction = FPasteImage;
  outer->addSpacing(8);
  outer->addWidget(FPicture, 0, Qt::AlignHCenter);
  outer->addStretch(1);

  connect(FLoadImage, &QAction::triggered, this, [this] {
    // The dialog starts in the album's folder when that still exists, else in the folder for
    // downloaded pictures. Cancel returns an empty name and must be caught, because an empty name
    // given to SetActiveFilename is how the Clear action removes the picture.
    QString start = FAlbumPath;
    if (start.isEmpty() || !QFileInfo(start).isDir())
      start = Glo()->Reg()->PREFS_DownloadedPicturesPath();
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open Picture"), start,
                                                      QString::fromUtf8(kAlbumPictureFilter));
    if (!file.isEmpty())
      FPicture->SetActiveFilename(file);
  });
  connect(FClearImage, &QAction::triggered, this, [this] { FPicture->SetActiveFilename(QString()); });
  connect(FPasteImage, &QAction::triggered, this, [this] { PasteImage(); });
  // The clipboard outlives the panel; passing this as the context ends the connection when the
  // panel is destroyed. The direct call that follows is needed because dataChanged reports later
  // changes only, not what the clipboard already holds.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdatePasteAction(); });
  UpdatePasteAction();
}

TAlbumInfoFrame::~TAlbumInfoFrame() = default;

QComboBox *TAlbumInfoFrame::AddCombo(const char *AName, const char *ALabel, QWidget **)
{
  auto *combo = new QComboBox(this);
  combo->setObjectName(QString::fromUtf8(AName));
  combo->setEditable(true);
  // Enter in the edit field must not add the typed text to the list, which holds only the values
  // InitContents put there.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setAccessibleName(QString::fromUtf8(ALabel));
  combo->installEventFilter(this);
  FForm->addRow(QString::fromUtf8(ALabel), combo);
  return combo;
}

void TAlbumInfoFrame::SetDownloadImageAction(QAction *AAction)
{
  FPicture->DownloadImageAction = AAction;
}

void TAlbumInfoFrame::InitContents(const TCachedValues &ACachedValues)
{
  // The row settings are read again with each filling, so a changed setting takes effect here.
  DisableGenreControl();
  const std::pair<QComboBox *, const char *> lists[] = {
      {FAlbum, "cn_album"},         {FAlbumSubtitle, "cn_subtitle"},         {FAlbumArtist, "cn_albumartist"},
      {FGenre, "cn_genre"},         {FPublisher, "cn_publisher"},            {FAlbumSO, "cn_albumsortorder"},
      {FAlbumArtistSO, "cn_albumartistsortorder"}};
  FSetting = true;
  for (const auto &[combo, key] : lists) {
    // clear() empties the edit text, and adding items to an empty combo selects the first one. The
    // text is therefore saved before and put back after, and refilling the lists does not alter
    // what the user sees.
    const QString text = combo->currentText();
    combo->clear();
    // Without a source function the lists stay empty, but the typed texts are still kept.
    if (ACachedValues)
      combo->addItems(ACachedValues(QString::fromLatin1(key)));
    combo->setEditText(text);
  }
  // The names of types 0 to 14, each keeping its number as the item's value, sorted by name: the empty name of
  // type 0 comes first.
  FReleaseType->clear();
  // One name per line, and the line's position is the type number. Lines after position 14 are
  // ignored, and a shorter list just gives fewer items.
  const QStringList names = TReleaseTypeFields::GetFields(TTavrinTranslationEngine::GetInstance()).split(u'\n');
  std::vector<std::pair<QString, int>> items;
  for (int i = 0; i < names.size() && i <= 14; ++i)
    items.emplace_back(i == 0 ? QString() : names.at(i).trimmed(), i);
  // After sorting, an item's position no longer equals its type. With the lines "x", "Single",
  // "Album" the items become "" (0), "Album" (2), "Single" (1), so index 1 carries type 2 and
  // lookups must use the item data. The sort is stable, so type 0 stays first even if another name
  // is empty, which GetContents relies on.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto &A, const auto &B) { return QString::localeAwareCompare(A.first, B.first) < 0; });
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  for (const auto &[name, type] : items) {
    // Type 0 is the empty choice and gets no icon; without the resource module the others have
    // none either.
    if (resources && type > 0)
      FReleaseType->addItem(resources->ReleaseTypePngImageList.Icon(type), name, type);
    else
      FReleaseType->addItem(name, type);
  }
  FSetting = false;
}

bool TAlbumInfoFrame::GenreShown() const
{
  return TTavrinSession::GetInstance()->TESM_UseGenreInAlbumPane();
}

bool TAlbumInfoFrame::PublisherShown() const
{
  return TTavrinSession::GetInstance()->TESM_UsePublisherInAlbumPane();
}

void TAlbumInfoFrame::DisableGenreControl()
{
  // Hidden rows give their place to the rows below them.
  FForm->setRowVisible(FGenre, GenreShown());
  FForm->setRowVisible(FPublisher, PublisherShown());
  AddToLog(QStringLiteral("Album panel rows: genre %1, publisher %2").arg(GenreShown()).arg(PublisherShown()), elInfo,
           true);
}

void TAlbumInfoFrame::SetContent(const TStaticAlbumData &AData)
{
  FOriginalData = AData;
  // Set before the first field changes and cleared after the last; a return added in between would
  // leave the year's signal silent for good.
  FSetting = true;
  FGenre->setEditText(AData.Genre);
  FAlbum->setEditText(AData.Album);
  FAlbumSubtitle->setEditText(AData.AlbumSubtitle);
  // The spin edit's range starts at 0, so a negative year such as -1 is shown as 0, and
  // GetContents then gives back 0 rather than -1.
  FRelYear->SetValue(std::max(0, AData.RelYear));
  FAlbumArtist->setEditText(AData.AlbumArtist);
  FPublisher->setEditText(AData.Publisher);
  FCatalogNumber->setText(AData.CatalogNumber);
  // A type no item has (as -1) leaves the choice as it was.
  if (const int item = FReleaseType->findData(AData.ReleaseType); item >= 0)
    FReleaseType->setCurrentIndex(item);
  FAlbumReview->setText(AData.AlbumReview);
  FAlbumArtistSO->setEditText(AData.AlbumArtistSO);
  FAlbumSO->setEditText(AData.AlbumSO);
  FSetting = false;
}

// Only the members assigned here change; the caller's other values in AData are kept.
void TAlbumInfoFrame::GetContents(TStaticAlbumData &AData) const
{
  AData.Album = FAlbum->currentText();
  AData.AlbumSubtitle = FAlbumSubtitle->currentText();
  AData.AlbumArtist = FAlbumArtist->currentText();
  AData.Genre = FGenre->currentText();
  AData.Publisher = FPublisher->currentText();
  // Index -1 (nothing chosen) and index 0 (the empty item of type 0) both give 0. For the rest the
  // item's data is used, as the index is only the place in the sorted list.
  AData.ReleaseType = FReleaseType->currentIndex() <= 0
                          ? 0
                          : int(TZ9Global::GetReleaseTypeByImageIndex(FReleaseType->currentData().toInt()));
  AData.CatalogNumber = FCatalogNumber->text();
  AData.RelYear = FRelYear->Value();
  AData.AlbumReview = FAlbumReview->text();
  AData.AlbumArtistSO = FAlbumArtistSO->currentText();
  AData.AlbumSO = FAlbumSO->currentText();
}

void TAlbumInfoFrame::SetAlbumID(int AAlbumID, const QString &AReview)
{
  FAlbumID = AAlbumID;
  FAlbumReview->setText(AReview);
}

// Corrects the capitals of a field being left, when the capitalizer action is set and checked. The
// release type is excluded because its text is picked from a list. The text is written back only
// if it differs, so an already correct field is not touched.
void TAlbumInfoFrame::ComboHandler(QComboBox *ACombo)
{
  if (!ACombo || !FUseCapitalizerAction || !FUseCapitalizerAction->isChecked() || ACombo == FReleaseType)
    return;
  const QString text = ACombo->currentText();
  if (text.isEmpty())
    return;
  const QString corrected = TZ9Global::DoCapitalize(true, text, false);
  if (corrected != text)
    ACombo->setEditText(corrected);
}

void TAlbumInfoFrame::AutoSetAlbumSO()
{
  // A sort order already entered is the input; the album title is used only when the field is
  // empty.
  QString text = FAlbumSO->currentText();
  if (text.isEmpty())
    text = FAlbum->currentText();
  FAlbumSO->setEditText(TQWJClassHelper::GetSortOrderString(text, true));
  // The button changes the text without the focus leaving this combo, so the signal is sent by
  // hand for listeners to take the new value.
  Q_EMIT FieldLeft(FAlbumSO);
}

// Works as AutoSetAlbumSO does, with the album artist as the fallback text.
void TAlbumInfoFrame::AutoSetAlbumArtistSO()
{
  QString text = FAlbumArtistSO->currentText();
  if (text.isEmpty())
    text = FAlbumArtist->currentText();
  FAlbumArtistSO->setEditText(TQWJClassHelper::GetSortOrderString(text, true));
  Q_EMIT FieldLeft(FAlbumArtistSO);
}

bool TAlbumInfoFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The filter only observes: each path ends in the base class, so the controls still get their
  // focus events.
  if (AEvent->type() != QEvent::FocusIn && AEvent->type() != QEvent::FocusOut)
    return QWidget::eventFilter(AWatched, AEvent);
  QWidget *control = qobject_cast<QWidget *>(AWatched);
  if (control == FRelYear->SpinEditControl())
    control = FRelYear;
  // A combo's list taking the focus is no leaving.
  if (auto *focus = static_cast<QFocusEvent *>(AEvent); focus->reason() == Qt::PopupFocusReason)
    return QWidget::eventFilter(AWatched, AEvent);
  if (AEvent->type() == QEvent::FocusIn) {
    Q_EMIT FieldEntered(control);
  } else {
    // Capitals are corrected before FieldLeft goes out, so that a listener reading the combo gets
    // the final text.
    if (auto *combo = qobject_cast<QComboBox *>(control))
      ComboHandler(combo);
    Q_EMIT FieldLeft(control);
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

QString TAlbumInfoFrame::SaveImageToTemp(const QImage &AImage) const
{
  // A new name in the private folder, made exclusively so that nothing else is written through it.
  const QString folder = TempFolder();
  // NewOnly makes open fail when the name exists, and a new name is then tried. The limit of 8
  // ends the loop when the folder itself cannot be written to.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString name = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".bmp"));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      continue;
    // The file is closed by its destructor on return, before the caller passes the name on.
    if (AImage.save(&f, "BMP"))
      return name;
    // A failed write is not tried again; the partial file is closed first, since an open file
    // cannot be removed on Windows.
    f.close();
    QFile::remove(name);
    return {};
  }
  return {};
}

// The picture control is given a file name, so the image goes through a temporary bitmap. Each
// failure returns false before SetActiveFilename and leaves the shown picture as it was.
bool TAlbumInfoFrame::PasteImage()
{
  const QMimeData *data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasImage())
    return false;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull())
    return false;
  const QString file = SaveImageToTemp(image);
  if (file.isEmpty())
    return false;
  FPicture->SetActiveFilename(file);
  return true;
}

void TAlbumInfoFrame::UpdatePasteAction()
{
  const QMimeData *data = QApplication::clipboard()->mimeData();
  FPasteImage->setEnabled(data && data->hasImage());
}

void TAlbumInfoFrame::dragEnterEvent(QDragEnterEvent *AEvent)
{
  // Only drags that carry image data are taken; one that offers nothing but file links is not
  // accepted, and Qt then sends no drop for it.
  if (AEvent->mimeData()->hasImage())
    AEvent->acceptProposedAction();
}

void TAlbumInfoFrame::dropEvent(QDropEvent *AEvent)
{
  const QImage image = qvariant_cast<QImage>(AEvent->mimeData()->imageData());
  if (image.isNull())
    return;
  // The drop is accepted only once the image is on disk and shown, so the source is not told of a
  // success that did not happen.
  if (const QString file = SaveImageToTemp(image); !file.isEmpty()) {
    FPicture->SetActiveFilename(file);
    AEvent->acceptProposedAction();
  }
}

void TAlbumInfoFrame::EditReview()
{
  QString text = FAlbumReview->text();
  bool ok = false;
  // A review editor that has been set replaces the built-in dialog. It edits text in place and
  // returns whether to keep it; on false the old review stays.
  if (FReviewEditor) {
    ok = FReviewEditor(text);
  } else {
    text = QInputDialog::getMultiLineText(this, QStringLiteral("Album Review"), FAlbum->currentText(), text, &ok);
  }
  if (ok)
    FAlbumReview->setText(text);
}

namespace {

// The panel's text fields and the columns they fill.
struct TAlbumPanelField
{
  QComboBox *(TAlbumInfoFrame::*Combo)() const;
  const char16_t *Key;
};

// Each entry pairs a getter with a grid column. ApplyAlbumFieldToGrid searches it by widget, so a
// further text combo needs only a new entry here. The release type, year and catalog number are
// not editable combos and have their own branches there.
const TAlbumPanelField kAlbumPanelFields[] = {
    {&TAlbumInfoFrame::AlbumComboBox, u"cn_album"},
    {&TAlbumInfoFrame::AlbumSubtitleComboBox, u"cn_albumsubtitle"},
    {&TAlbumInfoFrame::AlbumArtistComboBox, u"cn_albumartist"},
    {&TAlbumInfoFrame::GenreComboBox, u"cn_genre"},
    {&TAlbumInfoFrame::PublisherComboBox, u"cn_publisher"},
    {&TAlbumInfoFrame::AlbumSOComboBox, u"cn_albumsortorder"},
    {&TAlbumInfoFrame::AlbumArtistSOComboBox, u"cn_albumartistsortorder"},
};

} // namespace

// Returns true when the control's value was handed to the model, false for a null control, a
// hidden row or a control without a column, such as the review field.
bool ApplyAlbumFieldToGrid(const TAlbumInfoFrame &APanel, QWidget *AControl, TDataEnterModel &AModel)
{
  if (!AControl)
    return false;
  if (AControl == APanel.ReleaseTypeComboBox()) {
    // GetContents does the translation from the chosen item to the type number, so it is not
    // repeated here; the other members of this temporary are ignored.
    TStaticAlbumData data;
    APanel.GetContents(data);
    AModel.ApplyContentToColumnInt(data.ReleaseType, u"cn_releasetype");
    return true;
  }
  if (AControl == APanel.RelYearSpinEdit()) {
    AModel.ApplyContentToColumnInt(APanel.RelYearSpinEdit()->Value(), u"cn_relyear");
    return true;
  }
  if (AControl == APanel.CatalogNumberEdit()) {
    AModel.ApplyContentToColumn(APanel.CatalogNumberEdit()->text(), u"cn_CatalogID");
    return true;
  }
  for (const TAlbumPanelField &field : kAlbumPanelFields) {
    QComboBox *combo = (APanel.*field.Combo)();
    if (combo != AControl)
      continue;
    // A hidden genre or publisher row may still hold text, which must not reach the grid unseen by
    // the user.
    if ((combo == APanel.GenreComboBox() && !APanel.GenreShown()) ||
        (combo == APanel.PublisherComboBox() && !APanel.PublisherShown()))
      return false;
    AModel.ApplyContentToColumn(combo->currentText(), QStringView(field.Key));
    return true;
  }
  return false;
}

TAlbumInfoFrame::TCachedValues TAlbumInfoFrame::LibraryCachedValues()
{
  // The function captures nothing, so it may outlive the panel, and it asks the cache anew at each
  // call.
  return [](const QString &AKey) {
    QStringList values;
    TContentCacheManager::GetInstance().GetStrings(AKey, values);
    return values;
  };
}

bool FillFromAudioCDAnswer(TDataEnterFrame &AGrid, const QString &AAnswer, bool AKeepRows, TStaticAlbumData &AData,
                           QString *ADrive)
{
  // The parser lives only until this function returns, and it must process the document before the
  // model is read.
  const std::unique_ptr<TPluginXMLParser> parsed = TPluginXMLParser::CreateWithContent(AAnswer);
  parsed->ProcessDocument();
  return FillFromAudioCDModel(AGrid, *parsed, AKeepRows, AData, ADrive);
}

// The grid is populated before the album is checked, so a result of false means that AData and
// ADrive are unchanged, not that the grid is.
bool FillFromAudioCDModel(TDataEnterFrame &AGrid, TPluginXMLParser &AModel, bool AKeepRows, TStaticAlbumData &AData,
                          QString *ADrive)
{
  // Both modes are meant for this one filling and are set to false afterwards, whatever they were
  // before.
  AGrid.SetForcedOverwriteMode(true);
  AGrid.SetDoNoAdjustTrackNumbers(AKeepRows);
  AGrid.PopulateFromXML(QString(), nullptr, &AModel, -1);
  AGrid.SetForcedOverwriteMode(false);
  AGrid.SetDoNoAdjustTrackNumbers(false);
  const TAlbumItem *album = AModel.AlbumCount() > 0 ? AModel.GetAlbum(0) : nullptr;
  if (!album)
    return false;
  AData.Album = album->Title;
  AData.AlbumSubtitle.clear();
  AData.AlbumArtist = album->AlbumArtist;
  // The album's genre is taken from its first track, and is empty when there are no tracks.
  AData.Genre = album->TrackCount() > 0 ? album->GetTrackItem(0)->Genre : QString();
  AData.Publisher = album->Publisher;
  AData.CatalogNumber = album->CatalogNumber;
  AData.RelYear = album->ReleaseYear;
  // -1 means that the answer names no type, so the caller's value stays. The review and both sort
  // orders are not assigned here and also keep their values.
  if (album->ReleaseType != -1)
    AData.ReleaseType = album->ReleaseType;
  if (ADrive)
    *ADrive = album->CDDrive;
  return true;
}

} // namespace tavrin
