#include "musicinfo/EditArtistInfoForm.h"

#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/pictures/PictureManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr char kEditArtistForm[] = "EditArtistInfoForm";
constexpr int kArtistPreviewSize = 128;

QString ArtistInfoText(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QLatin1String(AFallback) : text;
}

// "MMDD" shown as "MM-DD"; nothing stored shows "00-00".
QString ArtistDateShown(const QString &AStored)
{
  return AStored.size() == 4 ? AStored.left(2) + QLatin1Char('-') + AStored.right(2) : QStringLiteral("00-00");
}

// The digits of "MM-DD" as "MMDD"; "0000" (and anything short of four digits) is no date.
QString ArtistDateStored(const QString &AShown)
{
  QString digits = AShown;
  digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  return digits.size() != 4 || digits == QLatin1String("0000") ? QString() : digits;
}

int ArtistYearStored(const QLineEdit *AEdit)
{
  bool ok = false;
  const int year = AEdit->text().trimmed().toInt(&ok);
  return ok ? year : -1;
}

// The body of a rich-text document, as the biography is kept.
QString ArtistBiographyBody(const QString &AHtml)
{
  static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                       QRegularExpression::DotMatchesEverythingOption |
                                           QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = body.match(AHtml);
  return (m.hasMatch() ? m.captured(1) : AHtml).trimmed();
}

} // namespace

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

TEditArtistInfoForm::TEditArtistInfoForm(QWidget *AOwner, IArtistInfoData &AModule)
    : TUIBaseForm(AOwner, QLatin1String(kEditArtistForm)), FModule(AModule)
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
  int row = 1;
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
  const auto yearAndDate = [&](const char *ALabel, const char *AYear, const char *ADate, QLineEdit *&AYearEdit,
                               QLineEdit *&ADateEdit) {
    auto *line = new QWidget(info);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    AYearEdit = new QLineEdit(line);
    AYearEdit->setObjectName(QLatin1String(AYear));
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

  FPicture = new QLabel(info);
  FPicture->setObjectName(QStringLiteral("QWJPictureControl"));
  FPicture->setFixedSize(kArtistPreviewSize + 2, kArtistPreviewSize + 2);
  FPicture->setAlignment(Qt::AlignCenter);
  FPicture->setFrameShape(QFrame::StyledPanel);
  FPicture->setAccessibleName(QStringLiteral("Picture"));
  auto *pictureColumn = new QVBoxLayout;
  top->addLayout(pictureColumn);
  pictureColumn->addWidget(FPicture, 0, Qt::AlignHCenter);
  auto *pictureButtons = new QVBoxLayout;
  pictureColumn->addLayout(pictureButtons);
  pictureColumn->addStretch();
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(row, 1);

  auto *bioToolbar = new QHBoxLayout;
  page->addLayout(bioToolbar);
  FBiography = new QTextEdit(info);
  FBiography->setObjectName(QStringLiteral("EmbeddedWB"));
  FBiography->setAccessibleName(QStringLiteral("Biography"));
  FBiography->setAcceptRichText(true);
  FBiography->setTabChangesFocus(true);  // the keyboard moves on to OK
  page->addWidget(FBiography, 1);

  // ---- the related artists
  for (size_t i = 0; i < RelationPages().size(); ++i) {
    const TRelationPage &page = RelationPages()[i];
    auto *tab = new QWidget(FPages);
    tab->setObjectName(QLatin1String(page.TabName));
    auto *v = new QVBoxLayout(tab);
    FMemos[i] = new QPlainTextEdit(tab);
    FMemos[i]->setObjectName(QLatin1String(page.MemoName));
    FMemos[i]->setAccessibleName(QLatin1String(page.Caption));
    FMemos[i]->setTabChangesFocus(true);
    v->addWidget(FMemos[i]);
    auto *h = new QHBoxLayout;
    v->addLayout(h);
    auto *download = new QPushButton(QStringLiteral("Artist/Group Information"), tab);
    download->setObjectName(QStringLiteral("RelationDownloadButton%1").arg(i + 1));
    connect(download, &QPushButton::clicked, this, [this] { NotAvailable("DownloadArtistInfoAction"); });
    h->addStretch();
    h->addWidget(download);
    FPages->addTab(tab, QLatin1String(page.Caption));
    connect(FMemos[i], &QPlainTextEdit::textChanged, this, &TEditArtistInfoForm::UpdateTabCaptions);
  }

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
                                         [this] { NotAvailable("DownloadArtistPictureAction"); }));
  QAction *bold = AddAction(FBiography, "actBold", QStringLiteral("Bold"), [this] {
    QTextCharFormat f;
    f.setFontWeight(FBiography->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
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
  button(bioToolbar, info, AddAction(FBiography, "actRemoveFormatting", QStringLiteral("Remove Formatting"), [this] {
           QTextCursor c = FBiography->textCursor();
           c.setCharFormat(QTextCharFormat());
           FBiography->setTextCursor(c);
         }));
  button(bioToolbar, info,
         AddAction(info, "LoadFromFileAction", QStringLiteral("Load..."), [this] { LoadBiographyFromFile(); }));
  button(bioToolbar, info, AddAction(info, "PasteAsTextAction", QStringLiteral("Paste as Text"), [this] {
           const QString text = QApplication::clipboard()->text();
           if (!text.isEmpty())
             FBiography->setPlainText(text);
         }));
  bioToolbar->addStretch();
  button(bioToolbar, info, AddAction(info, "DownloadArtistInfoAction", QStringLiteral("Artist/Group Information"),
                                     [this] { NotAvailable("DownloadArtistInfoAction"); }));
  visit->setDefaultAction(AddAction(info, "VisitWebPageAction", QStringLiteral("Visit"), [this] {
    const QString page = FURL->text().trimmed();
    if (!page.isEmpty())
      TShell::OpenUrl(QUrl::fromUserInput(page));
  }));
  autoSort->setDefaultAction(AddAction(info, "AutoSortAction", QStringLiteral("Auto"), [this] {
    const QString text = FSortOrder->currentText().trimmed();
    FSortOrder->setEditText(TQWJClassHelper::GetSortOrderString(text.isEmpty() ? FArtistName : text, true));
  }));
  autoSort->defaultAction()->setToolTip(QStringLiteral("Auto extract sort order"));

  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);
  connect(FOK, &QPushButton::clicked, this, &TEditArtistInfoForm::OKClicked);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FIsArtist, &QRadioButton::toggled, this, &TEditArtistInfoForm::UpdateLabels);
  // The user's auto-correction rules, as in the tag editor, once a name is typed.
  for (QLineEdit *edit : {FBorn, FSortOrder->lineEdit(), FCountry->lineEdit()})
    connect(edit, &QLineEdit::editingFinished, this, [edit] {
      const QString corrected = TZ9GlobalNames::DoCapitalize(true, edit->text(), false);
      if (corrected != edit->text())
        edit->setText(corrected);
    });
  try {
    TConnectionLease con = FModule.Connection();
    FCountry->addItems(TMIBDataModule(*con).CountryNames());
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("EditArtistInfoForm: countries: %1").arg(QString::fromUtf8(e.what())), elError);
  }
  AfterConstruction();
  // Room for the biography, within a small screen.
  resize(size().expandedTo(QSize(720, 600)).boundedTo(QSize(1000, 740)));
}

TEditArtistInfoForm::~TEditArtistInfoForm()
{
  for (const QString &file : std::as_const(FOwnFiles))
    QFile::remove(file);
}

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

QAction *TEditArtistInfoForm::Action(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return nullptr;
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
  FInitialPicture = FPictureFile;
  const TArtistInfoType info = mib.GetArtistInfo(AArtistID);
  (info.IsArtist ? FIsArtist : FIsGroup)->setChecked(true);
  UpdateLabels();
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
  FLoadedBiography = info.Biography;
  FBiography->setHtml(info.Biography);
  FShownBiography = FBiography->toHtml();
  UpdateTabCaptions();
}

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
    const int lines = int(FMemos[i]->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    FPages->setTabText(int(i) + 1, lines > 0 ? QStringLiteral("%1 (%2)").arg(caption).arg(lines) : caption);
  }
}

void TEditArtistInfoForm::SetPictureFile(const QString &AFilename)
{
  FPictureFile = AFilename;
  QImage shown;
  if (!AFilename.isEmpty()) {
    // A preview only: read at the box's size, and nothing that claims more than a picture should hold.
    QImageReader reader(AFilename);
    reader.setAllocationLimit(64);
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
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFile) { SetPictureFile(AFile); });
  dialog->open();
}

void TEditArtistInfoForm::PastePicture()
{
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull())
    return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const QString file = KeepPicture(bytes, QStringLiteral("png"));
  if (!file.isEmpty())
    SetPictureFile(file);
}

void TEditArtistInfoForm::LoadBiographyFromFile()
{
  ChooseTextFile(this, [this](const QString &AText) { FBiography->setPlainText(AText); });
}

void TEditArtistInfoForm::OKClicked()
{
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

void TEditArtistInfoForm::SaveChanges()
{
  // A running add job waits while the artist's rows change under it.
  TActionDataModule *actions = TActionDataModule::Instance();
  const bool adding = actions && TTavrinSession::GetInstance()->AddingFiles();
  if (adding)
    actions->AddFiles().PauseAddThread();
  const auto resume = qScopeGuard([actions, adding] {
    if (adding)
      actions->AddFiles().ResumeAddThread();
  });
  // The picture first: one the store refuses leaves the old one, and the rest is stored all the same.
  if (FPictureFile != FInitialPicture) {
    if (FPictureFile.isEmpty()) {
      FModule.DeleteArtistPicture(FArtistID);
    } else if (QFileInfo::exists(FPictureFile) && FPictureFile != FStoredPicturePath) {
      // The picture manager moves what it places into the artist picture folder: a file the user chose is
      // handed over as a copy, so that it stays where the user keeps it.
      QString source = FPictureFile;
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
  // An untouched biography keeps its stored text; the editor's own HTML only when the user changed it.
  const QString html = FBiography->toHtml();
  info.Biography = html == FShownBiography ? FLoadedBiography
                   : FBiography->toPlainText().trimmed().isEmpty() ? QString()
                                                                   : ArtistBiographyBody(html);
  info.IsArtist = FIsArtist->isChecked();
  info.SortOrder = FSortOrder->currentText();
  mib.UpdateArtistInfo(FArtistID, info);
  for (const TRelationPage &page : RelationPages())
    mib.DeleteRelationsForArtistByType(FArtistID, page.Kind.Type, page.Kind.ReverseType);
  if (info.SortOrder != FOldSortOrder)
    mib.UpdateArtistSortOrderInDetail(FArtistID, info.SortOrder);
  for (size_t i = 0; i < RelationPages().size(); ++i)
    for (const QString &line : FMemos[i]->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      if (!line.trimmed().isEmpty())
        mib.AddRelationToArtist(FArtistID, line.trimmed(), RelationPages()[i].Kind.Type,
                                RelationPages()[i].Kind.ReverseType);
  scope.Commit();
}

TEditArtistInfoForm *TEditArtistInfoForm::EditArtistInfo(QWidget *AOwner, IArtistInfoData &AModule,
                                                         int AArtistID, const QString &AArtistName, int ADefaultTab,
                                                         std::function<void(bool)> ADone)
{
  auto *form = new TEditArtistInfoForm(AOwner, AModule);
  try {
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
