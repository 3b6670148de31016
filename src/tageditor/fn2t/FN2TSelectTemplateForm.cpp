/*
 * Lets the user pick one of the templates given for a filename or type another, and hands the
 * choice to a callback. The list and the edit box share one preview: ShowPreview parses the
 * filename with a template and fills the labels, and UserTemplateChanged drops the list's
 * selection so that typed text takes over. ChosenTemplate is read when the dialog finishes. Codes
 * from the menu go in at FStoredCaretPos, which the event filter and InsertCode keep.
 */
#include "tageditor/fn2t/FN2TSelectTemplateForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "platform/fileio/FileReplacer.h"
#include "viewkit/grid/EditDialogs.h"
#include "tageditor/fn2t/FN2TCodeMenu.h"
#include "ui/forms/FormLook.h"
#include "ui/forms/MessageBoxes.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The preview's labels and the values (1 to 42) they show.
struct TFN2TPreviewField
{
  // The object name of the caption; the value's label gets the same with "Value" added, such as
  // "ArtistLabel" and "ArtistLabelValue".
  const char *Name;
  const char *Caption;
  int Value;
};
// PreviewValues returns its texts in this order. Value is the number given to
// TFN2TResultSet::Value, and the rows need not follow it: release year, 14, comes last, after
// recording year, 13.
constexpr TFN2TPreviewField kFN2TPreviewFields[] = {
  {"ArtistLabel", "Artist", 1},           {"TitleLabel", "Title", 3},
  {"SubtitleLabel", "Subtitle", 4},       {"RemixLabel", "Remix", 5},
  {"CommentLabel", "Comment", 6},         {"AlbumLabel", "Album", 7},
  {"CurrentTrackLabel", "Current track", 9}, {"TotalTracksLabel", "Total tracks", 10},
  {"CurrentCDLabel", "Current CD", 11},   {"TotalCDsLabel", "Total CDs", 12},
  {"BPMLabel", "BPM", 15},                {"RecordingYearLabel", "Recording year", 13},
  {"ReleaseYearLabel", "Release year", 14}};

} // namespace

TFN2TSelectTemplateForm::TFN2TSelectTemplateForm(QWidget *AOwner, const QString &AFilename,
                                                 const QStringList &ATemplates, TZQFN2TClass &AEngine)
    : QDialog(AOwner), FEngine(AEngine), FFilename(AFilename)
{
  // The loops index FPreview by the table's size, so a row added to the table needs kPreviewCount
  // raised with it.
  static_assert(std::size(kFN2TPreviewFields) == kPreviewCount);
  setObjectName(QStringLiteral("FN2TSelectTemplateForm"));
  setWindowTitle(QStringLiteral("Select Filename To Tag template"));
  resize(560, 480);

  auto *filenameLabel = new QLabel(QStringLiteral("Active &filename"), this);
  filenameLabel->setObjectName(QStringLiteral("ActiveFilenameLabel"));
  // The name as the engine reads it: the file name part, or the whole path when the settings parse that.
  const QString shown = AEngine.Settings().FullPathParsing == 1 ? AFilename : QFileInfo(AFilename).fileName();
  FActiveFilenameEdit = new QLineEdit(AEngine.GetStrippedFilename(shown), this);
  FActiveFilenameEdit->setObjectName(QStringLiteral("ActiveFilenameEdit"));
  FActiveFilenameEdit->setReadOnly(true);
  filenameLabel->setBuddy(FActiveFilenameEdit);

  auto *listLabel = new QLabel(QStringLiteral("&Matching templates"), this);
  listLabel->setObjectName(QStringLiteral("MatchingTemplatesLabel"));
  FTemplateList = new QListWidget(this);
  FTemplateList->setObjectName(QStringLiteral("TemplateListBox"));
  FTemplateList->addItems(ATemplates);
  listLabel->setBuddy(FTemplateList);

  auto *userLabel = new QLabel(QStringLiteral("&User defined template"), this);
  userLabel->setObjectName(QStringLiteral("UserTemplateLabel"));
  FUserTemplateEdit = new QLineEdit(this);
  FUserTemplateEdit->setObjectName(QStringLiteral("UserTemplateEdit"));
  // Moving the caret changes no text and so sends no textChanged; the filter sees the key releases
  // instead.
  FUserTemplateEdit->installEventFilter(this);
  userLabel->setBuddy(FUserTemplateEdit);
  FGreenImage = MakeFN2TPicture(this, "GreenImage", true);
  FRedImage = MakeFN2TPicture(this, "RedImage", false);
  FGreenImage->hide();
  FRedImage->hide();
  QPushButton *codes = MakeFN2TCodesButton(this, [this](const QString &AText) { InsertCode(AText); });
  FCodesMenu = codes->menu();
  FSaveButton = new QPushButton(QStringLiteral("&Save"), this);
  FSaveButton->setObjectName(QStringLiteral("SaveButton"));
  FSaveButton->setToolTip(QStringLiteral("Save user-defined template"));
  // Off until UserTemplateChanged finds a typed template that fits.
  FSaveButton->setEnabled(false);

  auto *preview = new QFormLayout;
  for (size_t i = 0; i < std::size(kFN2TPreviewFields); ++i) {
    auto *caption = new QLabel(QString::fromLatin1(kFN2TPreviewFields[i].Caption), this);
    caption->setObjectName(QString::fromLatin1(kFN2TPreviewFields[i].Name));
    FPreview[i] = new QLabel(this);
    FPreview[i]->setObjectName(QString::fromLatin1(kFN2TPreviewFields[i].Name) + QStringLiteral("Value"));
    FPreview[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    preview->addRow(caption, FPreview[i]);
  }

  const TOKCancelRow buttons = MakeOKCancelRow(this);
  FOKButton = buttons.OK;
  FCancelButton = buttons.Cancel;
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto *user = new QGridLayout;
  user->addWidget(FUserTemplateEdit, 0, 0);
  // Both pictures share this cell; UserTemplateChanged shows one at most.
  user->addWidget(FGreenImage, 0, 1);
  user->addWidget(FRedImage, 0, 1);
  user->addWidget(codes, 0, 2);
  user->addWidget(FSaveButton, 0, 3);
  user->setColumnStretch(0, 1);
  auto *top = new QGridLayout;
  top->addWidget(listLabel, 0, 0);
  top->addWidget(FTemplateList, 1, 0);
  top->addLayout(preview, 1, 1);
  top->setColumnStretch(0, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(filenameLabel);
  layout->addWidget(FActiveFilenameEdit);
  layout->addLayout(top, 1);
  layout->addWidget(userLabel);
  layout->addLayout(user);
  layout->addLayout(buttons.Row);
  // Each call links one pair, so they must run in chain order, each starting from the widget the
  // last one ended with. The read-only filename comes last although it stands at the top.
  setTabOrder(FTemplateList, FUserTemplateEdit);
  setTabOrder(FUserTemplateEdit, codes);
  setTabOrder(codes, FSaveButton);
  setTabOrder(FSaveButton, FOKButton);
  setTabOrder(FOKButton, FCancelButton);
  setTabOrder(FCancelButton, FActiveFilenameEdit);

  // Connected before the first row is made current below, since that signal fills the first
  // preview. ACurrent is null when UserTemplateChanged takes the current row away, which empties
  // the preview.
  connect(FTemplateList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *ACurrent) {
    ShowPreview(ACurrent ? ACurrent->text() : QString());
  });
  connect(FTemplateList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *AItem) {
    if (AItem && AItem->isSelected())
      accept();
  });
  connect(FUserTemplateEdit, &QLineEdit::textChanged, this, [this] { UserTemplateChanged(); });
  connect(FSaveButton, &QPushButton::clicked, this, [this] { SaveUserTemplate(); });
  TTavrinTranslationEngine::GetInstance().Translate(this);
  ApplyFormLook(this);
  // The first fitting template is focused and previewed, so Enter takes it.
  if (FTemplateList->count() > 0)
    FTemplateList->setCurrentRow(0);
  FTemplateList->setFocus();
}

// An AOwner that is not a widget, or is null, gives a dialog without a parent. ADone may be empty.
// The form is also the context of the connection, so the lambda cannot run once the form it points
// to is gone.
TFN2TSelectTemplateForm *TFN2TSelectTemplateForm::SelectFN2TTemplate(QObject *AOwner, const QString &AFilename,
                                                                     const QStringList &ATemplates,
                                                                     TZQFN2TClass &AEngine,
                                                                     std::function<void(const QString &)> ADone)
{
  QWidget *owner = qobject_cast<QWidget *>(AOwner);
  auto *form = new TFN2TSelectTemplateForm(owner, AFilename, ATemplates, AEngine);
  // Answered on every close, an empty text when cancelled: the caller goes on either way.
  connect(form, &QDialog::finished, form, [form, done = std::move(ADone)](int AResult) {
    if (done)
      done(AResult == QDialog::Accepted ? form->ChosenTemplate() : QString());
  });
  OpenEditDialog(form, owner, nullptr);
  return form;
}

// Typed text comes before the selected row. With neither, the answer is empty, which the caller
// cannot tell from a cancelled dialog.
QString TFN2TSelectTemplateForm::ChosenTemplate() const
{
  if (!FUserTemplateEdit->text().isEmpty())
    return FUserTemplateEdit->text();
  const QList<QListWidgetItem *> selected = FTemplateList->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

// The position the helper returns is kept, so the next code goes in from there.
void TFN2TSelectTemplateForm::InsertCode(const QString &AText)
{
  FStoredCaretPos = InsertFN2TCode(*FUserTemplateEdit, FStoredCaretPos, AText);
}

// One text for each preview row, all empty while no template fits.
QStringList TFN2TSelectTemplateForm::PreviewValues() const
{
  QStringList values;
  for (const QLabel *label : FPreview)
    values << label->text();
  return values;
}

// An empty template never reaches the engine. When nothing fits, each label is emptied, so no
// values of the template shown before remain.
void TFN2TSelectTemplateForm::ShowPreview(const QString &ATemplate)
{
  TFN2TResultSet result;
  if (!ATemplate.isEmpty()) {
    try {
      result = FEngine.GetResultSetByTemplate(ATemplate, FFilename);
    } catch (const std::exception &) {
      result.Success = false;  // an engine failure shows as no match
    }
  }
  for (size_t i = 0; i < std::size(kFN2TPreviewFields); ++i)
    FPreview[i]->setText(result.Success ? result.Value(kFN2TPreviewFields[i].Value) : QString());
}

// Runs for each change of the box, an emptied one included; after that neither text nor row is
// chosen until the user types or picks again.
void TFN2TSelectTemplateForm::UserTemplateChanged()
{
  const QString text = FUserTemplateEdit->text();
  // A template of the user's own takes the place of the focused line.
  FTemplateList->clearSelection();
  // Clearing the selection alone would leave the row current, and a later click on that same row
  // would then send no currentItemChanged and show no preview.
  FTemplateList->setCurrentItem(nullptr, QItemSelectionModel::Clear);
  bool fits = false;
  if (!text.isEmpty()) {
    try {
      // An engine failure counts as a template that does not fit. This matters while typing, when
      // the text is often a half-finished template.
      fits = FEngine.GetResultSetByTemplate(text, FFilename).Success;
    } catch (const std::exception &) {
      fits = false;
    }
    // Needed although clearing the row may already have emptied the preview: with no current row
    // that signal does not come, and the labels would keep the values of the previous text.
    ShowPreview(fits ? text : QString());
  } else {
    ShowPreview(QString());
  }
  // Three states: a fitting text shows green and can be saved, one that does not fit shows red,
  // and an empty box shows neither picture.
  FGreenImage->setVisible(!text.isEmpty() && fits);
  FRedImage->setVisible(!text.isEmpty() && !fits);
  FSaveButton->setEnabled(!text.isEmpty() && fits);
}

// Reached through the save button, which is enabled only for a text that fits. The dialog stays
// open afterwards, and a failure is shown to the user without losing the typed text.
void TFN2TSelectTemplateForm::SaveUserTemplate()
{
  try {
    FEngine.AddUserTemplate(FUserTemplateEdit->text(), true);
  } catch (const std::exception &e) {
    MessageDlg(QStringLiteral("The template could not be saved: %1").arg(QString::fromUtf8(e.what())), mtError,
               QMessageBox::Ok);
  }
}

bool TFN2TSelectTemplateForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Codes go in where the arrow, Home and End keys left the caret.
  if (AWatched == FUserTemplateEdit && FN2TCaretKeyReleased(*AEvent))
    FStoredCaretPos = FUserTemplateEdit->cursorPosition();
  // The filter only watches: the event goes on to the base class whether or not the caret was
  // stored.
  return QDialog::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
