#pragma once

// The editor of the involved people ("TIPL": who did what) and musician credits ("TMCL": who played which
// instrument) of a track: a two-column list of function and name that can be added to, removed from, reordered,
// edited in place (a drop-down of the names and functions the collection already uses), copied, pasted and loaded
// from a text file. The field holds the pairs as text: function, CR LF, name, CR LF, ... without a last break.
//
//   EditPeopleList(owner, TIPLEditMode::emIPL, field->TextContent(), [field](const QString &AText) { ... });

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace tavrin {

enum class TIPLEditMode
{
  emUndefined,
  emIPL,
  emMCL
};

using TPeopleRow = std::pair<QString, QString>; // function, name
using TPeopleRows = std::vector<TPeopleRow>;

// The field's text as rows: cut at each CR LF, the rest after the last one trimmed and kept when not empty, then
// taken in pairs (an odd last line dropped). Rows are not checked for completeness.
TPeopleRows ParsePeopleText(const QString &AText);
// A text file's lines as rows: lines trimmed, taken in pairs, a pair only when both lines are non-empty.
TPeopleRows ParsePeopleFile(const QString &AContent);
// Complete rows only (both parts non-empty after trimming), trimmed, as the field's text.
QString PeopleText(const TPeopleRows &ARows);
bool PeopleRowComplete(const TPeopleRow &ARow);
// One pasted line: split at the first tab, else at the first hyphen, parts trimmed; without either the whole
// line is the name.
TPeopleRow ParsePastedPeopleLine(const QString &ALine);

class TIPLMCLEditForm : public QDialog
{
  Q_OBJECT

public:
  TIPLMCLEditForm(TIPLEditMode AMode, QWidget *AParent = nullptr);

  void SetText(const QString &AText);
  // The exchange text of the list as it stands.
  QString Text() const;
  TPeopleRows Rows() const;

  // Pastes the lines of AText from the first selected row (or the first row) down, adding rows as needed.
  void PasteText(const QString &AText);
  // Replaces the list by the file's pairs.
  bool LoadFromFile(const QString &AFilename);
  void AddRow();
  void RemoveSelected();
  void MoveFocused(int ADelta);
  // Swaps function and name in the selected rows, or in all rows without a selection.
  void SwitchSelected();

  QTreeView *List() const { return FList; }
  QStandardItemModel *Model() const { return FModel; }
  QPushButton *OKButton() const { return FOK; }
  QAction *Action(const char *AName) const;

private:
  void UpdateButtons();
  QList<int> SelectedRowNumbers() const;

  TIPLEditMode FMode;
  QStandardItemModel *FModel;
  QTreeView *FList;
  QPushButton *FOK;
};

// Opens the editor window-modal over AOwner (no waiting loop); ADone gets the new text when the user confirms with
// OK, after the complete rows' functions and names went into the value cache. Cancel leaves everything as it was.
void EditPeopleList(QWidget *AOwner, TIPLEditMode AMode, const QString &AText,
                    std::function<void(const QString &AText)> ADone);

} // namespace tavrin
