/*
 * Builds the two editor windows for a row of a rename template and carries values between their
 * widgets and the template structures. The row editor keeps its fields in the table model alone:
 * every change copies the model's vector, alters the copy, sets it back and then calls
 * ListChanged, which brings selection, preview and buttons up to date. Adding and editing open the
 * field editor, whose answer arrives later through a callback. Fields are held by their stored key
 * throughout; the translated name is looked up only for showing.
 */
#include "viewkit/rename/FRWItemEditForms.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/WindowKeys.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

const TTavrinTranslationEngine &FRWEditTexts() { return TTavrinTranslationEngine::GetInstance(); }

QString FRWDialogText(int AIndex) { return FRWEditTexts().FRWDialogString(AIndex); }

// 1..5 for "Custom 1" ... "Custom 5", else 0.
int FRWCustomNumber(const QString &AKey)
{
  // The whole key has to match, case included: "Custom 3" gives 3, while "custom 3", "Custom 6"
  // and "Custom 3 (x)" give 0.
  for (int n = 1; n <= 5; ++n)
    if (AKey == QStringLiteral("Custom %1").arg(n))
      return n;
  return 0;
}

// ANumber must be 1 to 5, as FRWCustomNumber returns it: 3 reads string 85 and, if the user's name
// there is "Mood", gives "Custom 3 (Mood)". The name is filled in last, so a percent sign in it is
// not taken for a placeholder.
QString FRWCustomDisplay(int ANumber)
{
  // "AFEDBEColumns" 83..87 are the user's custom field names.
  return QStringLiteral("Custom %1 (%2)").arg(ANumber).arg(FRWEditTexts().AFEDBEString(82 + ANumber));
}

// Gives both editors the same button row and hands the OK button back through AOK, because the row
// editor enables and disables it later.
void AddFRWOKCancel(TUIBaseForm &AForm, QPushButton *&AOK)
{
  AOK = new QPushButton(QStringLiteral("OK"));
  AOK->setObjectName(QStringLiteral("OKButton"));
  // Being the default button, OK also answers Return pressed in a line edit of the window.
  AOK->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(AOK, &QPushButton::clicked, &AForm, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &AForm, &QDialog::reject);
  AForm.ButtonBar()->addStretch();
  AForm.ButtonBar()->addWidget(AOK);
  AForm.ButtonBar()->addWidget(cancel);
}

} // namespace

// Walks the section by its native strings, since those are the names a template stores; the string
// at the same index in the user's language only supplies the display text. The list is built anew
// on each call, so nothing has to be refreshed when texts change.
std::vector<TFRWFieldChoice> FRWFieldChoices()
{
  const TTavrinTranslationEngine &texts = FRWEditTexts();
  const QString section = QStringLiteral("FRW Strings");
  std::vector<TFRWFieldChoice> choices;
  const int count = texts.StringCountNative(section);
  for (int p = 0; p < count; ++p) {
    const QString native = texts.GetStringByIndexNative(section, p);
    // An empty key is reserved for the placeholder entry of the field box, so an empty string must
    // not become a choice.
    if (native.isEmpty())
      continue;
    // Custom fields go round the translation and take the user's own name for them; the key stays
    // the plain "Custom n".
    if (const int custom = FRWCustomNumber(native))
      choices.push_back({FRWCustomDisplay(custom), native});
    else {
      const QString shown = texts.GetStringByIndex(section, p);
      // A string without a translation is shown in its native form, so that no entry is blank.
      choices.push_back({shown.isEmpty() ? native : shown, native});
    }
  }
  // The order follows the shown text, not the key, and ignores case. Entries with equal texts keep
  // their order in the section because the sort is stable.
  std::stable_sort(choices.begin(), choices.end(), [](const TFRWFieldChoice &A, const TFRWFieldChoice &B) {
    return A.Display.compare(B.Display, Qt::CaseInsensitive) < 0;
  });
  return choices;
}

// Custom keys are answered directly; any other key builds and sorts the whole choice list to find
// its text. A key that is not in the section comes back unchanged, so a template naming such a
// field still shows something readable.
QString FRWFieldDisplayName(const QString &AKey)
{
  if (const int custom = FRWCustomNumber(AKey))
    return FRWCustomDisplay(custom);
  for (const TFRWFieldChoice &c : FRWFieldChoices())
    if (c.Key == AKey)
      return c.Display;
  return AKey;
}

// ---- Edit Field ----

TFileRenameWizardEditFieldForm::TFileRenameWizardEditFieldForm(QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("FileRenameWizardEditFieldForm")), FChoices(FRWFieldChoices())
{
  setWindowTitle(QStringLiteral("Edit Field"));
  HeaderInfoLabel()->setText(QStringLiteral("Select a field from the Field drop down list and set the preferred settings."));
  auto *grid = new QGridLayout(EmbedPanel());
  // Puts a caption in column 0 and ties it to its editor: the letter after "&" becomes the
  // shortcut that moves the focus there. The editor must therefore exist before its label is made.
  const auto label = [&](const char *AName, const char *ACaption, QWidget *ABuddy, int ARow) {
    auto *l = new QLabel(QString::fromLatin1(ACaption));
    l->setObjectName(QString::fromLatin1(AName));
    l->setBuddy(ABuddy);
    grid->addWidget(l, ARow, 0);
  };
  FFieldComboBox = new QComboBox;
  FFieldComboBox->setObjectName(QStringLiteral("FieldComboBox"));
  // The placeholder sits at index 0 with an empty key, so the real fields start at index 1.
  // SetField and GetField both count on this.
  FFieldComboBox->addItem(FRWDialogText(5), QString());
  for (const TFRWFieldChoice &c : FChoices)
    FFieldComboBox->addItem(c.Display, c.Key);
  FFieldComboBox->setCurrentIndex(0);
  label("FieldLabel", "&Field", FFieldComboBox, 0);
  grid->addWidget(FFieldComboBox, 0, 1, 1, 2);
  FPrefixEdit = new QLineEdit;
  FPrefixEdit->setObjectName(QStringLiteral("PrefixEdit"));
  label("PrefixLabel", "&Prefix", FPrefixEdit, 1);
  grid->addWidget(FPrefixEdit, 1, 1, 1, 2);
  FSuffixEdit = new QLineEdit;
  FSuffixEdit->setObjectName(QStringLiteral("SuffixEdit"));
  label("SuffixLabel", "&Suffix", FSuffixEdit, 2);
  grid->addWidget(FSuffixEdit, 2, 1, 1, 2);
  FExclude = new QRadioButton(QStringLiteral("E&xclude field if empty"));
  FExclude->setObjectName(QStringLiteral("ExcludeRadioButton"));
  FDefaultText = new QRadioButton(QStringLiteral("Set the following &default text if field is empty"));
  FDefaultText->setObjectName(QStringLiteral("DefaultTextRadioButton"));
  auto *group = new QButtonGroup(this);
  group->addButton(FExclude);
  group->addButton(FDefaultText);
  FExclude->setChecked(true);
  grid->addWidget(FExclude, 3, 0, 1, 3);
  grid->addWidget(FDefaultText, 4, 0, 1, 3);
  FDefaultTextEdit = new QLineEdit;
  FDefaultTextEdit->setObjectName(QStringLiteral("DefaultTextEdit"));
  label("DefaultTextLabel", "Default &text", FDefaultTextEdit, 5);
  grid->addWidget(FDefaultTextEdit, 5, 1, 1, 2);
  FLimit = new QSpinBox;
  FLimit->setObjectName(QStringLiteral("LimitLengthSpinEdit"));
  // The range also bounds what SetField loads: a stored limit of 300 would be shown, and given
  // back on OK, as 255.
  FLimit->setRange(0, 255);
  label("LimitLengthLabel", "&Limit length", FLimit, 6);
  grid->addWidget(FLimit, 6, 1);
  auto *limitNote = new QLabel(QStringLiteral("characters (0=disable limit)"));
  limitNote->setObjectName(QStringLiteral("LimitNoteLabel"));
  grid->addWidget(limitNote, 6, 2);
  FPadding = new QSpinBox;
  FPadding->setObjectName(QStringLiteral("PaddingSpinEdit"));
  FPadding->setRange(0, 10);
  label("PaddingLabel", "Pad &numbers with", FPadding, 7);
  grid->addWidget(FPadding, 7, 1);
  auto *padNote = new QLabel(QStringLiteral("leading zeros (0=disable padding)"));
  padNote->setObjectName(QStringLiteral("PaddingNoteLabel"));
  grid->addWidget(padNote, 7, 2);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(8, 1);
  // Listening to one of the two buttons is enough: they exclude each other, so every change of the
  // choice toggles this one as well.
  connect(FExclude, &QRadioButton::toggled, this, [this] { EmptyChoiceChanged(); });
  AddFRWOKCancel(*this, FOKButton);
  // The exclude choice was checked before the signal was connected, so the handler has to run once
  // by hand to disable the default text.
  EmptyChoiceChanged();
  FFieldComboBox->setFocus();
  resize(460, 360);
  AfterConstruction();
}

// The default text can be edited only under its own choice. Going to "exclude" clears it, so text
// typed before is gone when the user switches back.
void TFileRenameWizardEditFieldForm::EmptyChoiceChanged()
{
  const bool exclude = FExclude->isChecked();
  FDefaultTextEdit->setEnabled(!exclude);
  if (exclude)
    FDefaultTextEdit->clear();
}

void TFileRenameWizardEditFieldForm::SetField(const TFRW_Field &AField)
{
  // An empty name selects the placeholder. For a name the box does not hold, findData gives -1,
  // which leaves the box without a selection.
  FFieldComboBox->setCurrentIndex(AField.Name.isEmpty() ? 0 : FFieldComboBox->findData(AField.Name));
  FPrefixEdit->setText(AField.Prefix);
  FSuffixEdit->setText(AField.Suffix);
  (AField.EmptyText.isEmpty() ? FExclude : FDefaultText)->setChecked(true);
  FDefaultTextEdit->setText(AField.EmptyText);
  FLimit->setValue(AField.LimitLength);
  FPadding->setValue(AField.PaddingLength);
}

// Reads the widgets without changing them, so it may be called repeatedly while the window exists.
TFRW_Field TFileRenameWizardEditFieldForm::GetField() const
{
  TFRW_Field f;
  const int at = FFieldComboBox->currentIndex();
  // Index 0 (placeholder) and -1 (no selection) both fall back to entry 1, the first real field in
  // display order. If there are no fields at all, itemData(1) is an invalid value and the name
  // becomes empty.
  f.Name = at <= 0 ? FFieldComboBox->itemData(1).toString() : FFieldComboBox->itemData(at).toString();
  f.Prefix = FPrefixEdit->text();
  f.Suffix = FSuffixEdit->text();
  // EmptyText alone carries the choice: "exclude" and a default text left blank both give an empty
  // string, and SetField shows either as "exclude" the next time.
  f.EmptyText = FDefaultText->isChecked() ? FDefaultTextEdit->text() : QString();
  f.LimitLength = FLimit->value();
  f.PaddingLength = FPadding->value();
  return f;
}

// Returns while the window is still open, which is why ADone is moved into the closing callback.
// The result is read from the form inside that callback, and an empty ADone is allowed. The
// returned pointer is good only until the window closes.
TFileRenameWizardEditFieldForm *TFileRenameWizardEditFieldForm::EditField(QWidget *AOwner, const TFRW_Field &AField,
                                                                         std::function<void(const TFRW_Field &)> ADone)
{
  auto *form = new TFileRenameWizardEditFieldForm(AOwner);
  form->SetField(AField);
  OpenModal(form, AOwner, [form, done = std::move(ADone)](bool AAccepted) {
    if (AAccepted && done)
      done(form->GetField());
  });
  return form;
}

// ---- The field list ----

QVariant TFRWFieldListModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= rowCount() || ARole != Qt::DisplayRole)
    return {};
  const TFRW_Field &f = FFields[size_t(AIndex.row())];
  switch (AIndex.column()) {
  case 0: return FRWFieldDisplayName(f.Name);
  case 1: return f.Prefix;
  case 2: return f.Suffix;
  case 3: return f.EmptyText;
  // Zero means the setting is off and is shown as an empty cell; a limit of 12 is shown as "12".
  // Padding below follows the same rule.
  case 4: return f.LimitLength ? QString::number(f.LimitLength) : QString();
  default: return f.PaddingLength ? QString::number(f.PaddingLength) : QString();
  }
}

QVariant TFRWFieldListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  static const char *const kHeaders[] = {"Field", "Prefix", "Suffix", "Empty text", "Limit", "Padding"};
  // The 6 has to agree with columnCount, the caption list and the cases in data when a column is
  // added.
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= 6)
    return {};
  return QString::fromLatin1(kHeaders[ASection]);
}

// A full reset makes the view drop its current row and selection. Every caller in the row editor
// therefore calls ListChanged afterwards with the row to select.
void TFRWFieldListModel::SetFields(std::vector<TFRW_Field> AFields)
{
  beginResetModel();
  FFields = std::move(AFields);
  endResetModel();
}

// ---- Edit File/Folder Item ----

TFilerenameWizardEditForm::TFilerenameWizardEditForm(QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("FilerenameWizardEditForm"))
{
  setWindowTitle(QStringLiteral("Edit File/Folder Item"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the properties for the File/Folder item"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *toolbar = new QToolBar;
  toolbar->setObjectName(QStringLiteral("SpTBXToolbar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FAdd = MakeAction(QStringLiteral("AddFieldAction"), QStringLiteral("&Add Field..."), QKeySequence(Qt::Key_Insert), [this] {
    // The field editor answers in a later event, when this window may be gone, so the callback
    // holds a guarded pointer instead of relying on this.
    const QPointer<TFilerenameWizardEditForm> self(this);
    TFileRenameWizardEditFieldForm::EditField(this, TFRW_Field{}, [self](const TFRW_Field &AField) {
      if (!self)
        return;
      // Fields() is a reference into the model. The change is made on a copy and handed to
      // SetFields, because only that tells the view about it.
      std::vector<TFRW_Field> fields = self->FModel->Fields();
      fields.push_back(AField);
      self->FModel->SetFields(fields);
      self->ListChanged(int(fields.size()) - 1);
    });
  });
  FEdit = MakeAction(QStringLiteral("EditFieldAction"), QStringLiteral("&Edit Field..."), QKeySequence(Qt::Key_F2), [this] {
    const int row = SelectedRow();
    if (row < 0)
      return;
    const QPointer<TFilerenameWizardEditForm> self(this);
    TFileRenameWizardEditFieldForm::EditField(this, FModel->Fields()[size_t(row)], [self, row](const TFRW_Field &AField) {
      // The list is checked again at the time of the answer: the row was chosen before the editor
      // opened and may lie past the end by now.
      if (!self || row >= int(self->FModel->Fields().size()))
        return;
      std::vector<TFRW_Field> fields = self->FModel->Fields();
      fields[size_t(row)] = AField;
      self->FModel->SetFields(fields);
      self->ListChanged(row);
    });
  });
  FRemove = MakeAction(QStringLiteral("RemoveFieldAction"), QStringLiteral("&Remove Field"), QKeySequence(Qt::Key_Delete), [this] {
    const int row = SelectedRow();
    if (row < 0)
      return;
    std::vector<TFRW_Field> fields = FModel->Fields();
    fields.erase(fields.begin() + row);
    FModel->SetFields(fields);
    // Selects the field that moved into the gap, or the new last one. Removing row 2 of three
    // gives min(2, 1) = 1; removing the only row gives min(0, -1) = -1, which selects nothing.
    ListChanged(std::min(row, int(fields.size()) - 1));
  });
  FUp = MakeAction(QStringLiteral("MoveUpAction"), QStringLiteral("Move &Up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                   [this] { MoveSelected(-1); });
  FDown = MakeAction(QStringLiteral("MoveDownAction"), QStringLiteral("Move &Down"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                     [this] { MoveSelected(1); });
  // The first entry is spelled out as a pair so that the type of the list can be deduced; the
  // others convert to it.
  for (const auto &[action, picture] : {std::pair{FAdd, lpAdd}, {FEdit, lpEdit}, {FRemove, lpRemove}, {FUp, lpUp},
                                        {FDown, lpDown}})
    action->setIcon(SmallListPicture(picture));
  for (QAction *a : {FAdd, FEdit, FRemove})
    toolbar->addAction(a);
  toolbar->addSeparator();
  toolbar->addAction(FUp);
  toolbar->addAction(FDown);
  layout->addWidget(toolbar);
  FModel = new TFRWFieldListModel(this);
  FFieldList = new QTreeView;
  FFieldList->setObjectName(QStringLiteral("VST"));
  FFieldList->setModel(FModel);
  FFieldList->setRootIsDecorated(false);
  FFieldList->setUniformRowHeights(true);
  FFieldList->setSelectionMode(QAbstractItemView::SingleSelection);
  FFieldList->header()->setStretchLastSection(false);
  FFieldList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for all sections, which would otherwise overwrite it, and needs the model
  // to be set, since section 0 does not exist before. The field name takes the width the other
  // columns leave.
  FFieldList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Return and the double click trigger the same action as the toolbar, so its test for a selected
  // row covers all three ways.
  EditOnReturn(FFieldList, [this] { FEdit->trigger(); });
  connect(FFieldList, &QTreeView::doubleClicked, this, [this] { FEdit->trigger(); });
  connect(FFieldList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateControls(); });
  layout->addWidget(FFieldList, 1);
  auto *previewLabel = new QLabel(QStringLiteral("Preview:"));
  previewLabel->setObjectName(QStringLiteral("PreviewLabel"));
  FPreview = new QLabel;
  FPreview->setObjectName(QStringLiteral("PreviewTextLabel"));
  // Prefixes and suffixes may contain characters such as "<"; as plain text they appear as typed
  // instead of being read as markup.
  FPreview->setTextFormat(Qt::PlainText);
  auto *previewRow = new QHBoxLayout;
  previewRow->addWidget(previewLabel);
  previewRow->addWidget(FPreview, 1);
  layout->addLayout(previewRow);
  AddFRWOKCancel(*this, FOKButton);
  resize(620, 380);
  AfterConstruction();
  // Uses the model, the preview label and the OK button, so it can only run once all three are
  // made. With an empty list it shows the placeholder text and disables OK.
  ListChanged(-1);
  FFieldList->setFocus();
}

QAction *TFilerenameWizardEditForm::MakeAction(const QString &AName, const QString &ACaption, const QKeySequence &AKey,
                                               std::function<void()> AHandler)
{
  return MakeWindowAction(this, AName, ACaption, AKey, std::move(AHandler));
}

// The current row counts only while it is also selected, because a view can keep a current row
// after it was deselected. Otherwise the answer is -1.
int TFilerenameWizardEditForm::SelectedRow() const
{
  const QModelIndex current = FFieldList->currentIndex();
  return current.isValid() && FFieldList->selectionModel()->isSelected(current) ? current.row() : -1;
}

// A row out of range is ignored and the selection left as it is; ListChanged(-1) relies on this to
// select nothing after a reset.
void TFilerenameWizardEditForm::SelectRow(int ARow)
{
  if (ARow >= 0 && ARow < FModel->rowCount())
    FFieldList->selectionModel()->setCurrentIndex(FModel->index(ARow, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Has to follow every change of the model. The row is selected first because UpdateControls reads
// the selection; the explicit call is still needed when the current row stays the same and only
// the count changed.
void TFilerenameWizardEditForm::ListChanged(int ASelect)
{
  SelectRow(ASelect);
  FPreview->setText(PreviewText());
  UpdateControls();
}

// Of three rows, row 0 can only move down (0 + 1 < 3) and row 2 only up (2 + 1 is not below 3). A
// row without fields cannot be accepted.
void TFilerenameWizardEditForm::UpdateControls()
{
  const int row = SelectedRow();
  const int count = FModel->rowCount();
  FOKButton->setEnabled(count > 0);
  FEdit->setEnabled(row >= 0);
  FRemove->setEnabled(row >= 0);
  FUp->setEnabled(row > 0);
  FDown->setEnabled(row >= 0 && row + 1 < count);
}

void TFilerenameWizardEditForm::MoveSelected(int AStep)
{
  const int row = SelectedRow();
  const int to = row + AStep;
  // The row needs its own test: without a selection, -1 moved down by one gives 0, a valid target.
  if (row < 0 || to < 0 || to >= FModel->rowCount())
    return;
  std::vector<TFRW_Field> fields = FModel->Fields();
  std::swap(fields[size_t(row)], fields[size_t(to)]);
  FModel->SetFields(fields);
  // The selection follows the moved field, so pressing the key again carries the same field
  // further.
  ListChanged(to);
}

void TFilerenameWizardEditForm::LoadNodeInfo(const TFRW_NodeInfo &ANode)
{
  std::vector<TFRW_Field> fields;
  for (int i = 0; i < ANode.Count(); ++i)
    fields.push_back(ANode.Field[size_t(i)]);
  FModel->SetFields(fields);
  ListChanged(fields.empty() ? -1 : 0);
}

// The copy ends with the list or with the slots of node.Field, whichever comes first; slots beyond
// the list keep the value they were created with.
TFRW_NodeInfo TFilerenameWizardEditForm::NodeInfo() const
{
  TFRW_NodeInfo node;
  const std::vector<TFRW_Field> &fields = FModel->Fields();
  for (size_t i = 0; i < fields.size() && i < node.Field.size(); ++i)
    node.Field[i] = fields[i];
  return node;
}

TFRW_Template TFilerenameWizardEditForm::GetTemplate() const
{
  TFRW_Template t;
  t.FileFields = NodeInfo();
  return t;
}

// Two fields "Artist" with suffix " - " and "Title" give "{Artist} - {Title}", with the names as
// displayed. Each field adds at least its braces, so the text is empty only when the list is.
QString TFilerenameWizardEditForm::PreviewText() const
{
  QString text;
  for (const TFRW_Field &f : FModel->Fields())
    text += f.Prefix + QLatin1Char('{') + FRWFieldDisplayName(f.Name) + QLatin1Char('}') + f.Suffix;
  return text.isEmpty() ? FRWDialogText(23) : text;
}

TFilerenameWizardEditForm *TFilerenameWizardEditForm::EditItem(QWidget *AOwner, const TFRW_NodeInfo &ANode,
                                                               std::function<void(const TFRW_NodeInfo &)> ADone)
{
  auto *form = new TFilerenameWizardEditForm(AOwner);
  form->LoadNodeInfo(ANode);
  OpenModal(form, AOwner, [form, done = std::move(ADone)](bool AAccepted) {
    if (AAccepted && done)
      done(form->NodeInfo());
  });
  return form;
}

} // namespace tavrin
