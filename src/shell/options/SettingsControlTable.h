#pragma once

// The controls of the options dialog as one table: a row per control with its page, group, caption, the setting
// it shows and the kind of value. One load routine reads every row from the settings store into a record of
// control values (no widgets), one save routine writes the record back; the pages make their widgets from the
// same rows when first shown. Steps that are more than "this control shows that setting" are the dialog's own.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tavrin {

class TRegTavrin;
struct TSettingRow;

enum class TControlKind {
  Flag,     // check box: bool
  Number,   // spin edit between Min and Max: int
  Choice,   // radio buttons, one per choice: index of the checked one, -1 none
  List,     // drop-down list of the choices: index, -1 none
  Colour,   // colour button and colour edit: 0x00BBGGRR
  Text,     // line edit: text
  Password, // masked line edit: text, kept protected by the store
  Folder,   // read-only edit with "Browse...": folder
  Program,  // edit with "Browse...": a program file
  Lines,    // several lines: the stored text's lines
};

struct TControlChoice
{
  const char *Object;  // the radio button's name (Choice) or unused (List)
  const char *Caption; // the button's or list entry's caption
  int Stored;          // the value stored for it
};

struct TSettingsControlRow
{
  int Page;
  const char *Group;   // caption of the group box it sits in ("" for none)
  const char *Object;  // the control's name (a Choice's name is its first button's)
  const char *Caption; // check box caption, or the label before the control
  const char *Setting; // property of TRegTavrin; "" for a raw value (below) or a value the dialog keeps itself
  TControlKind Kind;
  int Min = 0, Max = 0;                // Number: the range
  std::vector<TControlChoice> Choices; // Choice, List
  int Fallback = -1;                   // Choice, List: shown for a stored value not among the choices
  const char *RawKey = nullptr;        // raw integer value (the list colours): key below the product key
  const char *RawValue = nullptr;
  int RawDefault = 0;
  bool Hidden = false;                 // loaded and saved, not shown
  const char *Suffix = nullptr;        // text after a number ("seconds.")
  // Lines: how the stored text holds them (Separator between them, or after each when Terminated) and how
  // they are edited (a memo, a list whose entries are typed, a list of folders added through the picker).
  const char *Separator = "\r\n";
  bool Terminated = false;
  enum { Memo, EntryList, FolderList } LinesStyle = Memo;
};

// The control values of the whole dialog, by object name.
using TControlValues = QHash<QString, QVariant>;

class TSettingsControlTable
{
public:
  static const std::vector<TSettingsControlRow> &Rows();
  static const TSettingsControlRow *Find(const QString &AObject);
  // The catalogue row of a table row, nullptr for a raw value or one the dialog keeps itself.
  static const TSettingRow *SettingOf(const TSettingsControlRow &ARow);

  // Reads every row. A number out of its range is clamped, a choice stored outside its list shows its
  // fallback; each with a journal line.
  static TControlValues Load(TRegTavrin &AReg);
  // Writes every row. A choice with nothing chosen leaves its setting as it is.
  static void Save(TRegTavrin &AReg, const TControlValues &AValues);

  // Conversions of one row between the stored and the control value.
  static QVariant ToControl(const TSettingsControlRow &ARow, const QVariant &AStored);
  static QVariant ToStored(const TSettingsControlRow &ARow, const QVariant &AControl);
  static QVariant ReadStored(TRegTavrin &AReg, const TSettingsControlRow &ARow);
  static void WriteStored(TRegTavrin &AReg, const TSettingsControlRow &ARow, const QVariant &AValue);
};

} // namespace tavrin
