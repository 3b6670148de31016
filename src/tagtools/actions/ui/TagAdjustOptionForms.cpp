#include "tagtools/actions/ui/TagAdjustOptionForms.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "tagtools/actions/TagAdjustTask.h"
#include "ui/look/QWJStyleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavrin {

TTagAdjustOptionsForm::TTagAdjustOptionsForm(const QString &AName, const QString &AGroupTitle)
{
  setObjectName(AName);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FGroup = new QGroupBox(AGroupTitle, this);
  FGroup->setObjectName(QStringLiteral("GroupBox"));
  FGrid = new QGridLayout(FGroup);
  FGrid->setColumnStretch(1, 1);
  layout->addWidget(FGroup);
  layout->addStretch(1);
}

void TTagAdjustOptionsForm::Done()
{
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

void TTagAdjustOptionsForm::AddRow(const QString &ALabelName, const QString &ACaption, QWidget *AControl)
{
  auto *label = new QLabel(ACaption, FGroup);
  label->setObjectName(ALabelName);
  label->setBuddy(AControl);
  const int row = FGrid->rowCount();
  FGrid->addWidget(label, row, 0);
  FGrid->addWidget(AControl, row, 1);
}

QComboBox *TTagAdjustOptionsForm::FieldCombo(const QString &AName, const TTagAdjustNameList &AList)
{
  auto *combo = new QComboBox(FGroup);
  combo->setObjectName(AName);
  QStringList names = AList.Names();
  names.sort(Qt::CaseInsensitive);
  combo->addItems(names);
  combo->setCurrentIndex(names.isEmpty() ? -1 : 0);
  return combo;
}

QLineEdit *TTagAdjustOptionsForm::Edit(const QString &AName)
{
  auto *edit = new QLineEdit(FGroup);
  edit->setObjectName(AName);
  return edit;
}

uint8_t ComboField(const QComboBox &ACombo, const TTagAdjustNameList &AList)
{
  return ACombo.currentIndex() < 0 ? 0 : AList.GetFieldByName(ACombo.currentText());
}

void ShowComboField(QComboBox &ACombo, const TTagAdjustNameList &AList, uint8_t AField)
{
  const QString name = AList.GetFieldByID(AField);
  ACombo.setCurrentIndex(name.isEmpty() ? -1 : ACombo.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// ---- Kind 1 ----

TTagAdjustSelectTagFieldForm::TTagAdjustSelectTagFieldForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustSelectTagFieldForm"), QStringLiteral(" Select Tag Field "))
{
  FFieldComboBox = FieldCombo(QStringLiteral("FieldComboBox"), FFields);
  AddRow(QStringLiteral("FieldLabel"), QStringLiteral("&Field:"), FFieldComboBox);
  FContentEdit = Edit(QStringLiteral("ContentEdit"));
  FContentLabel = new QLabel(QStringLiteral("&Content"), FGroup);
  FContentLabel->setObjectName(QStringLiteral("ContentLabel"));
  FContentLabel->setBuddy(FContentEdit);
  FGrid->addWidget(FContentLabel, 1, 0);
  FGrid->addWidget(FContentEdit, 1, 1);
  Done();
}

uint8_t TTagAdjustSelectTagFieldForm::SelectedField() const { return ComboField(*FFieldComboBox, FFields); }
QString TTagAdjustSelectTagFieldForm::Content() const { return FContentEdit->text(); }

void TTagAdjustSelectTagFieldForm::SetSelectedField(uint8_t AField, const QString &AContent)
{
  ShowComboField(*FFieldComboBox, FFields, AField);
  FContentEdit->setText(AContent);
}

void TTagAdjustSelectTagFieldForm::ShowContents()
{
  FContentLabel->show();
  FContentEdit->show();
}

void TTagAdjustSelectTagFieldForm::HideContents()
{
  FContentLabel->hide();
  FContentEdit->hide();
}

// ---- Kind 2 ----

TTagAdjustSelectTagDeleteFieldForm::TTagAdjustSelectTagDeleteFieldForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustSelectTagDeleteFieldForm"), QStringLiteral(" Select Field To Remove"))
{
  FFieldComboBox = FieldCombo(QStringLiteral("FieldComboBox"), FFields);
  AddRow(QStringLiteral("FieldLabel"), QStringLiteral("&Field:"), FFieldComboBox);
  Done();
}

uint8_t TTagAdjustSelectTagDeleteFieldForm::SelectedField() const { return ComboField(*FFieldComboBox, FFields); }
void TTagAdjustSelectTagDeleteFieldForm::SetSelectedField(uint8_t AField) { ShowComboField(*FFieldComboBox, FFields, AField); }

// ---- Kind 3 ----

namespace {

struct TTagDeleteButtonRow
{
  uint8_t Type;
  const char *Name;
  const char *Caption;
};

// In the order they are shown; the type is what the button stands for.
const TTagDeleteButtonRow kTagDeleteButtons[] = {
  {tadtID3v1, "ID3v1RadioButton", "ID3v&1"},
  {tadtID3v2, "ID3v2RadioButton", "ID3v&2"},
  {tadtOgg, "VorbisRadioButton", "&Vorbis Comments"},
  {tadtAPE2, "APEv2RadioButton", "&APEv2"},
  {tadtWMA, "WMARadioButton", "&WMA/ASF"},
  {tadtLyrics3, "Lyrics3RadioButton", "&Lyrics3v2"},
  {tadtWAV, "WAVRadioButton", "WA&V"},
};

} // namespace

TTagAdjustSelectTagDeleteForm::TTagAdjustSelectTagDeleteForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustSelectTagDeleteForm"), QStringLiteral(" Select tags to remove "))
{
  int row = 0;
  for (const TTagDeleteButtonRow &b : kTagDeleteButtons) {
    auto *button = new QRadioButton(QString::fromLatin1(b.Caption), FGroup);
    button->setObjectName(QString::fromLatin1(b.Name));
    FButtons[b.Type - 1] = button;
    FGrid->addWidget(button, row++, 0, 1, 2);
  }
  FButtons[tadtID3v1 - 1]->setChecked(true);
  Done();
}

uint8_t TTagAdjustSelectTagDeleteForm::GetTagToDeleteType() const
{
  for (uint8_t type = tadtID3v1; type <= tadtWAV; ++type)
    if (FButtons[type - 1]->isChecked())
      return type;
  return tadtUndefined;
}

void TTagAdjustSelectTagDeleteForm::SetTagToDeleteType(uint8_t AType)
{
  if (QRadioButton *button = Button(AType))
    button->setChecked(true);
}

// ---- No options ----

TTagAdjustNoOptionsForm::TTagAdjustNoOptionsForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustNoOptionsForm"), QString())
{
  FGroup->setFlat(true);
  auto *label = new QLabel(QStringLiteral("There are no options for this action"), FGroup);
  label->setObjectName(QStringLiteral("NoOptionsLabel"));
  label->setAlignment(Qt::AlignCenter);
  FGrid->addWidget(label, 0, 0, 1, 2);
  Done();
}

// ---- Kinds 6 and 9 ----

TTagAdjustTwoFieldsForm::TTagAdjustTwoFieldsForm(const QString &AName, const QString &AGroupTitle, const QString &AFirst,
                                                 const QString &AFirstCaption, const QString &ASecond,
                                                 const QString &ASecondCaption)
    : TTagAdjustOptionsForm(AName, AGroupTitle)
{
  FFirst = FieldCombo(AFirst + QStringLiteral("ComboBox"), FFields);
  AddRow(AFirst + QStringLiteral("Label"), AFirstCaption, FFirst);
  FSecond = FieldCombo(ASecond + QStringLiteral("ComboBox"), FFields);
  AddRow(ASecond + QStringLiteral("Label"), ASecondCaption, FSecond);
  Done();
}

void TTagAdjustTwoFieldsForm::SetFields(uint8_t AFirst, uint8_t ASecond)
{
  ShowComboField(*FFirst, FFields, AFirst);
  ShowComboField(*FSecond, FFields, ASecond);
}

uint8_t TTagAdjustTwoFieldsForm::FirstField() const { return ComboField(*FFirst, FFields); }
uint8_t TTagAdjustTwoFieldsForm::SecondField() const { return ComboField(*FSecond, FFields); }

TTagAdjustSwitchTagsForm::TTagAdjustSwitchTagsForm()
    : TTagAdjustTwoFieldsForm(QStringLiteral("TagAdjustSwitchTagsForm"), QStringLiteral(" Select Tag Fields "),
                              QStringLiteral("Switch"), QStringLiteral("&Switch"), QStringLiteral("With"),
                              QStringLiteral("&With"))
{
}

TTagAdjustCopyFiledsForm::TTagAdjustCopyFiledsForm()
    : TTagAdjustTwoFieldsForm(QStringLiteral("TagAdjustCopyFiledsForm"), QStringLiteral(" Copy Tag Fields "),
                              QStringLiteral("Copy"), QStringLiteral("&Copy"), QStringLiteral("To"), QStringLiteral("&To"))
{
}

// ---- Kinds 7 and 8 ----

TTagAdjustCopyTagsOptionsForm::TTagAdjustCopyTagsOptionsForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustCopyTagsOptionsForm"), QStringLiteral(" Copy Tags Options "))
{
  auto *picture = new QLabel(FGroup);
  picture->setObjectName(QStringLiteral("NoteImage"));
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  auto *note = new QLabel(
      QStringLiteral("Note: Copying ID3v1 tags to ID3v2 can lead to data loss (Unicode is not supported for ID3v1)"), FGroup);
  note->setObjectName(QStringLiteral("NoteLabel"));
  note->setWordWrap(true);
  FGrid->addWidget(picture, 0, 0);
  FGrid->addWidget(note, 0, 1);
  FOverwrite = new QRadioButton(QStringLiteral("&Overwrite old contents"), FGroup);
  FOverwrite->setObjectName(QStringLiteral("OverwriteRadioButton"));
  FEmptyOnly = new QRadioButton(QStringLiteral("Overwrite only &empty fields"), FGroup);
  FEmptyOnly->setObjectName(QStringLiteral("EmptyOnlyRadioButton"));
  FEmptyOnly->setChecked(true);
  FGrid->addWidget(FOverwrite, 1, 0, 1, 2);
  FGrid->addWidget(FEmptyOnly, 2, 0, 1, 2);
  Done();
}

QString TTagAdjustCopyTagsOptionsForm::Overwrite() const
{
  return FOverwrite->isChecked() ? QStringLiteral("Overwrite") : QString();
}

void TTagAdjustCopyTagsOptionsForm::SetOverwrite(bool AOverwrite)
{
  (AOverwrite ? FOverwrite : FEmptyOnly)->setChecked(true);
}

// ---- Kind 10 ----

TTagAdjustAppendTextForm::TTagAdjustAppendTextForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustAppendTextForm"), QStringLiteral(" Select Tag Field "))
{
  FTagFieldComboBox = FieldCombo(QStringLiteral("TagFieldComboBox"), FFields);
  AddRow(QStringLiteral("FieldLabel"), QStringLiteral("&Field"), FTagFieldComboBox);
  FPrefixEdit = Edit(QStringLiteral("PrefixEdit"));
  AddRow(QStringLiteral("PrefixLabel"), QStringLiteral("&Prefix"), FPrefixEdit);
  FSuffixEdit = Edit(QStringLiteral("SuffixEdit"));
  AddRow(QStringLiteral("SuffixLabel"), QStringLiteral("&Suffix"), FSuffixEdit);
  Done();
}

uint8_t TTagAdjustAppendTextForm::TagField() const { return ComboField(*FTagFieldComboBox, FFields); }
QString TTagAdjustAppendTextForm::Prefix() const { return FPrefixEdit->text(); }
QString TTagAdjustAppendTextForm::Suffix() const { return FSuffixEdit->text(); }

void TTagAdjustAppendTextForm::SetFields(uint8_t AField, const QString &APrefix, const QString &ASuffix)
{
  ShowComboField(*FTagFieldComboBox, FFields, AField);
  FPrefixEdit->setText(APrefix);
  FSuffixEdit->setText(ASuffix);
}

// ---- Kind 11 ----

TTagAdjustReplaceTextForm::TTagAdjustReplaceTextForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustReplaceTextForm"), QStringLiteral(" Replace Text "))
{
  FTagFieldComboBox = FieldCombo(QStringLiteral("TagFieldComboBox"), FFields);
  AddRow(QStringLiteral("FieldLabel"), QStringLiteral("&Field"), FTagFieldComboBox);
  FReplaceEdit = Edit(QStringLiteral("ReplaceEdit"));
  AddRow(QStringLiteral("ReplaceLabel"), QStringLiteral("&Replace"), FReplaceEdit);
  FWithEdit = Edit(QStringLiteral("WithEdit"));
  AddRow(QStringLiteral("WithLabel"), QStringLiteral("&With"), FWithEdit);
  FCaseSensitive = new QCheckBox(QStringLiteral("&Case Sensitive"), FGroup);
  FCaseSensitive->setObjectName(QStringLiteral("CaseSensitiveCheckBox"));
  FGrid->addWidget(FCaseSensitive, FGrid->rowCount(), 1);
  Done();
}

uint8_t TTagAdjustReplaceTextForm::TagField() const { return ComboField(*FTagFieldComboBox, FFields); }
QString TTagAdjustReplaceTextForm::ReplaceText() const { return FReplaceEdit->text(); }
QString TTagAdjustReplaceTextForm::WithText() const { return FWithEdit->text(); }
bool TTagAdjustReplaceTextForm::CaseSensitive() const { return FCaseSensitive->isChecked(); }

void TTagAdjustReplaceTextForm::SetFields(uint8_t AField, const QString &AReplace, const QString &AWith,
                                          bool ACaseSensitive)
{
  ShowComboField(*FTagFieldComboBox, FFields, AField);
  FReplaceEdit->setText(AReplace);
  FWithEdit->setText(AWith);
  FCaseSensitive->setChecked(ACaseSensitive);
}

// ---- Kind 14 ----

TTagAdjustAppendToFieldForm::TTagAdjustAppendToFieldForm()
    : TTagAdjustOptionsForm(QStringLiteral("TagAdjustAppendToFieldForm"), QStringLiteral(" Select Tag Field "))
{
  FTagFieldComboBox = FieldCombo(QStringLiteral("TagFieldComboBox"), FFields);
  AddRow(QStringLiteral("FieldLabel"), QStringLiteral("&Field to append to:"), FTagFieldComboBox);
  FPrefixEdit = Edit(QStringLiteral("PrefixEdit"));
  AddRow(QStringLiteral("PrefixLabel"), QStringLiteral("&Prefix"), FPrefixEdit);
  FSuffixEdit = Edit(QStringLiteral("SuffixEdit"));
  AddRow(QStringLiteral("SuffixLabel"), QStringLiteral("&Suffix"), FSuffixEdit);
  FCopyFromComboBox = FieldCombo(QStringLiteral("TagFieldCopyFromComboBox"), FFields);
  AddRow(QStringLiteral("CopyFromLabel"), QStringLiteral("Field to &copy contents from:"), FCopyFromComboBox);
  Done();
}

uint8_t TTagAdjustAppendToFieldForm::TagField() const { return ComboField(*FTagFieldComboBox, FFields); }
uint8_t TTagAdjustAppendToFieldForm::TagFieldCopyField() const { return ComboField(*FCopyFromComboBox, FFields); }
QString TTagAdjustAppendToFieldForm::Prefix() const { return FPrefixEdit->text(); }
QString TTagAdjustAppendToFieldForm::Suffix() const { return FSuffixEdit->text(); }

void TTagAdjustAppendToFieldForm::SetFields(uint8_t AField, uint8_t ACopyFrom, const QString &APrefix,
                                            const QString &ASuffix)
{
  ShowComboField(*FTagFieldComboBox, FFields, AField);
  ShowComboField(*FCopyFromComboBox, FFields, ACopyFrom);
  FPrefixEdit->setText(APrefix);
  FSuffixEdit->setText(ASuffix);
}

} // namespace tavrin
