#pragma once

// The option panels of "Select Action", one per kind of action: each shows the settings of its kind and reads
// them back. A field list holds every name of its list (the undefined one included), sorted, the first chosen; a
// field is shown by its name, and an action whose field has no name shows none chosen and reads as undefined.

#include "tagtools/actions/TagAdjustLists.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavrin {

class TTagAdjustOptionsForm : public QWidget
{
public:
  TTagAdjustOptionsForm(const QString &AName, const QString &AGroupTitle);

protected:
  // Finishes the panel: its style and texts.
  void Done();
  // A labelled row of the panel's group; the label's buddy is the control.
  void AddRow(const QString &ALabelName, const QString &ACaption, QWidget *AControl);
  QComboBox *FieldCombo(const QString &AName, const TTagAdjustNameList &AList);
  QLineEdit *Edit(const QString &AName);
  QGroupBox *FGroup;
  QGridLayout *FGrid;
};

// Reads and shows a field value on a combo box filled from AList.
uint8_t ComboField(const QComboBox &ACombo, const TTagAdjustNameList &AList);
void ShowComboField(QComboBox &ACombo, const TTagAdjustNameList &AList, uint8_t AField);

// Kind 1: the field and its new contents.
class TTagAdjustSelectTagFieldForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustSelectTagFieldForm();
  uint8_t SelectedField() const;
  QString Content() const;
  void SetSelectedField(uint8_t AField, const QString &AContent);
  void ShowContents();
  void HideContents();
  QComboBox *FieldComboBox() const { return FFieldComboBox; }
  QLineEdit *ContentEdit() const { return FContentEdit; }

private:
  TTagFieldsActionList FFields;
  QComboBox *FFieldComboBox;
  QLabel *FContentLabel;
  QLineEdit *FContentEdit;
};

// Kind 2: the field to clear.
class TTagAdjustSelectTagDeleteFieldForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustSelectTagDeleteFieldForm();
  uint8_t SelectedField() const;
  void SetSelectedField(uint8_t AField);
  QComboBox *FieldComboBox() const { return FFieldComboBox; }

private:
  TTagDeleteFieldsList FFields;
  QComboBox *FFieldComboBox;
};

// Kind 3: the kind of tag block to remove.
class TTagAdjustSelectTagDeleteForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustSelectTagDeleteForm();
  // The first checked of ID3v1 1, ID3v2 2, Lyrics3v2 3, APEv2 4, Vorbis Comments 5, WMA/ASF 6, WAV 7; else 0.
  uint8_t GetTagToDeleteType() const;
  // Values outside 1..7 change nothing.
  void SetTagToDeleteType(uint8_t AType);
  QRadioButton *Button(uint8_t AType) const { return AType >= 1 && AType <= 7 ? FButtons[AType - 1] : nullptr; }

private:
  QRadioButton *FButtons[7];
};

// Kinds without settings.
class TTagAdjustNoOptionsForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustNoOptionsForm();
};

// The two-field kinds: switch (6) and copy (9).
class TTagAdjustTwoFieldsForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustTwoFieldsForm(const QString &AName, const QString &AGroupTitle, const QString &AFirst,
                          const QString &AFirstCaption, const QString &ASecond, const QString &ASecondCaption);
  void SetFields(uint8_t AFirst, uint8_t ASecond);
  uint8_t FirstField() const;
  uint8_t SecondField() const;
  QComboBox *FirstCombo() const { return FFirst; }
  QComboBox *SecondCombo() const { return FSecond; }

private:
  TTagFieldsActionList FFields;
  QComboBox *FFirst;
  QComboBox *FSecond;
};

class TTagAdjustSwitchTagsForm : public TTagAdjustTwoFieldsForm
{
public:
  TTagAdjustSwitchTagsForm();
  uint8_t SwitchField() const { return FirstField(); }
  uint8_t WithField() const { return SecondField(); }
};

class TTagAdjustCopyFiledsForm : public TTagAdjustTwoFieldsForm
{
public:
  TTagAdjustCopyFiledsForm();
  uint8_t CopyField() const { return FirstField(); }
  uint8_t ToField() const { return SecondField(); }
};

// Kinds 7 and 8: overwrite the old contents or fill only empty fields.
class TTagAdjustCopyTagsOptionsForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustCopyTagsOptionsForm();
  // "Overwrite" when the old contents are overwritten, else empty.
  QString Overwrite() const;
  void SetOverwrite(bool AOverwrite);
  QRadioButton *OverwriteButton() const { return FOverwrite; }
  QRadioButton *EmptyOnlyButton() const { return FEmptyOnly; }

private:
  QRadioButton *FOverwrite;
  QRadioButton *FEmptyOnly;
};

// Kind 10: text before and after a field.
class TTagAdjustAppendTextForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustAppendTextForm();
  uint8_t TagField() const;
  QString Prefix() const;
  QString Suffix() const;
  void SetFields(uint8_t AField, const QString &APrefix, const QString &ASuffix);
  QComboBox *TagFieldComboBox() const { return FTagFieldComboBox; }
  QLineEdit *PrefixEdit() const { return FPrefixEdit; }
  QLineEdit *SuffixEdit() const { return FSuffixEdit; }

private:
  TTagFieldsActionList FFields;
  QComboBox *FTagFieldComboBox;
  QLineEdit *FPrefixEdit;
  QLineEdit *FSuffixEdit;
};

// Kind 11: a text replaced in a field.
class TTagAdjustReplaceTextForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustReplaceTextForm();
  uint8_t TagField() const;
  QString ReplaceText() const;
  QString WithText() const;
  bool CaseSensitive() const;
  void SetFields(uint8_t AField, const QString &AReplace, const QString &AWith, bool ACaseSensitive);
  QComboBox *TagFieldComboBox() const { return FTagFieldComboBox; }
  QLineEdit *ReplaceEdit() const { return FReplaceEdit; }
  QLineEdit *WithEdit() const { return FWithEdit; }
  QCheckBox *CaseSensitiveCheckBox() const { return FCaseSensitive; }

private:
  TTagFieldsActionList FFields;
  QComboBox *FTagFieldComboBox;
  QLineEdit *FReplaceEdit;
  QLineEdit *FWithEdit;
  QCheckBox *FCaseSensitive;
};

// Kind 14: a second field's contents added to a field, with text before and after.
class TTagAdjustAppendToFieldForm : public TTagAdjustOptionsForm
{
public:
  TTagAdjustAppendToFieldForm();
  uint8_t TagField() const;
  uint8_t TagFieldCopyField() const;
  QString Prefix() const;
  QString Suffix() const;
  void SetFields(uint8_t AField, uint8_t ACopyFrom, const QString &APrefix, const QString &ASuffix);
  QComboBox *TagFieldComboBox() const { return FTagFieldComboBox; }
  QComboBox *TagFieldCopyFromComboBox() const { return FCopyFromComboBox; }
  QLineEdit *PrefixEdit() const { return FPrefixEdit; }
  QLineEdit *SuffixEdit() const { return FSuffixEdit; }

private:
  TTagFieldsActionList FFields;
  QComboBox *FTagFieldComboBox;
  QComboBox *FCopyFromComboBox;
  QLineEdit *FPrefixEdit;
  QLineEdit *FSuffixEdit;
};

} // namespace tavrin
