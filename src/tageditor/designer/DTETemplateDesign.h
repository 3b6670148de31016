#pragma once

// What the tag editor's template designer edits: the tabs (name and id, in the order the tag editor shows them),
// the active fields of all tabs in one list (each carrying its tab's id; a tab's fields stay together, in order)
// and the unused fields, sorted by display name. Loading brings an older template up to date first; saving writes
// the canonical template. Tab names must be neither empty nor taken, so every name stands for one tab.
//
//   TDTETemplateDesign d;
//   d.Load(file);
//   d.SelectTab(1);
//   d.AddFields({0, 2});       // unused fields 0 and 2 onto the selected tab
//   d.Save(file, u"Mine"_s);

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

struct TDTEDesignField
{
  QString Key;          // the field key (ControlName)
  QString DisplayName;  // from the field name table
  QString Type;         // as the template has it
  int TabId = -1;       // -1 in the unused list
};

struct TDTEDesignTab
{
  QString Name;
  int Id = 0;
};

class TDTETemplateDesign
{
public:
  // Converts the file when it is older, then reads it; raises EDTETemplateError. The file becomes the active one.
  void Load(const QString &AFilename);
  // Writes the template (".xml" given to the name) and makes it the active one.
  void Save(const QString &AFilename, const QString &ADescription);

  const QString &ActiveTemplate() const { return FActiveTemplate; }
  const QString &Description() const { return FDescription; }
  const std::vector<TDTEDesignTab> &Tabs() const { return FTabs; }
  const std::vector<TDTEDesignField> &ActiveFields() const { return FActive; }
  const std::vector<TDTEDesignField> &UnusedFields() const { return FUnused; }

  int SelectedTab() const { return FSelectedTab; }
  void SelectTab(int APosition);
  int SelectedTabId() const;
  // The positions in ActiveFields() of the selected tab's fields, in order.
  std::vector<int> VisibleFields() const;

  // Why a tab name cannot be used (empty when it can): empty, or the name of another tab than AExcept.
  QString TabNameProblem(const QString &AName, int AExcept = -1) const;
  // A new tab after the others, selected; its id the smallest free one from its position up. False: bad name.
  bool NewTab(const QString &AName);
  bool RenameTab(int APosition, const QString &AName);
  // The only tab is not deleted (false); otherwise its fields go to the unused list and the last tab is selected.
  bool DeleteTab(int APosition);
  // Exchanges the tab with its neighbour; each keeps its fields, the ids stay at their positions.
  void MoveTab(int APosition, int ADistance);

  // Unused fields (positions in UnusedFields()) after the selected tab's last field; all of them with AddAll.
  void AddFields(std::vector<int> AUnused);
  void AddAll();
  // Active fields (positions in ActiveFields()) to the unused list; RemoveAll: the selected tab's.
  void RemoveFields(std::vector<int> AActive);
  void RemoveAll();
  // Moves the active fields one place up or down among all active fields; answers their new positions.
  std::vector<int> MoveFields(std::vector<int> AActive, int ADistance);

private:
  void SortUnused();

  QString FActiveTemplate;
  QString FDescription;
  std::vector<TDTEDesignTab> FTabs;
  std::vector<TDTEDesignField> FActive;
  std::vector<TDTEDesignField> FUnused;
  int FSelectedTab = 0;
};

} // namespace tavrin
