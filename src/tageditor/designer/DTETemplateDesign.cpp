/*
 * Holds a tag editor template in memory as tabs, active fields and unused fields, lets them be
 * edited, and turns them back into a template. Load fills the lists from a file; Save builds the
 * field records anew from them, so in between the order in the lists is what counts. Callers name
 * tabs and fields by position, while a field is tied to its tab by id. Positions shift with edits
 * and have to be fetched again after a change.
 */
#include "tageditor/designer/DTETemplateDesign.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "tageditor/DTETemplate.h"
#include "tageditor/FieldNameTranslator.h"

#include <QFileInfo>

#include <algorithm>

namespace tavrin {

namespace {

// Only the last suffix is replaced: "a.b.tpl" gives "a.b.xml", "list" gives "list.xml", and
// "LIST.XML" stays as it is.
QString DesignXmlName(const QString &AFilename)
{
  const QFileInfo info(AFilename);
  if (info.suffix().compare(u"xml", Qt::CaseInsensitive) == 0)
    return AFilename;
  return info.suffix().isEmpty() ? AFilename + QStringLiteral(".xml")
                                 : AFilename.left(AFilename.size() - info.suffix().size()) + QStringLiteral("xml");
}

// Sorts, drops doubles and keeps what lies within 0 to ACount - 1: with ACount 5, {4, 1, 1, -1, 9}
// becomes {1, 4}. The callers rely on the ascending order when they insert and erase.
std::vector<int> DesignSorted(std::vector<int> APositions, int ACount)
{
  std::sort(APositions.begin(), APositions.end());
  APositions.erase(std::unique(APositions.begin(), APositions.end()), APositions.end());
  APositions.erase(std::remove_if(APositions.begin(), APositions.end(), [ACount](int p) { return p < 0 || p >= ACount; }),
                   APositions.end());
  return APositions;
}

} // namespace

void TDTETemplateDesign::Load(const QString &AFilename)
{
  // Converting and reading come before the first change to a member, so when either throws, the
  // design keeps what it had.
  TDTETemplateManager::ConvertTemplate(AFilename);
  const TDTETemplate t = TDTETemplate::LoadDTETemplate(AFilename);
  const TTEFieldNameTranslator translator;
  FActiveTemplate = AFilename;
  FDescription = t.Description;
  FTabs.clear();
  FActive.clear();
  FUnused.clear();
  for (const TDTETab &tab : t.Tabs) {
    const int id = tab.TabId();
    if (std::none_of(FTabs.begin(), FTabs.end(), [id](const TDTEDesignTab &ATab) { return ATab.Id == id; }))
      FTabs.push_back({tab.Name, id});
  }
  for (const TDTEField &f : t.Fields) {
    TDTEDesignField field{f.ControlName, translator.FindItemByKey(f.ControlName), f.Type, -1};
    if (f.InUseValue() == 1) {
      // An active field with tab value 0 goes to the tab with id 1.
      field.TabId = f.TabValue() == 0 ? 1 : f.TabValue();
      FActive.push_back(field);
    } else {
      FUnused.push_back(field);
    }
  }
  FSelectedTab = 0;
  SortUnused();
  Glo()->Reg()->SetDTE_LastTemplate(AFilename);
}

void TDTETemplateDesign::Save(const QString &AFilename, const QString &ADescription)
{
  FActiveTemplate = DesignXmlName(AFilename);
  FDescription = ADescription;
  TDTETemplate t;
  t.Description = ADescription;
  t.Version = QString::fromLatin1(TDTETemplate::kCurrentVersion);
  for (const TDTEDesignTab &tab : FTabs)
    t.Tabs.push_back({tab.Name, QString::number(tab.Id)});
  for (const TDTEDesignTab &tab : FTabs) {
    // Order numbers start at 0 on each tab and follow FActive: three fields on tabs 1, 2 and 1 get
    // the orders 0, 0 and 1.
    int order = 0;
    for (const TDTEDesignField &f : FActive)
      if (f.TabId == tab.Id)
        t.Fields.push_back({f.DisplayName, f.Key, f.Type, QString::number(order++), QStringLiteral("1"),
                            QString::number(tab.Id)});
  }
  int order = 0;
  for (const TDTEDesignField &f : FUnused)
    t.Fields.push_back({f.DisplayName, f.Key, f.Type, QString::number(order++), QStringLiteral("0"), QStringLiteral("-1")});
  t.SaveToFile(FActiveTemplate);
  Glo()->Reg()->SetDTE_LastTemplate(FActiveTemplate);
}

void TDTETemplateDesign::SelectTab(int APosition)
{
  if (APosition >= 0 && APosition < int(FTabs.size()))
    FSelectedTab = APosition;
}

// Answers -1 when there is no tab at the selected position; AddFields then does nothing.
int TDTETemplateDesign::SelectedTabId() const
{
  return FSelectedTab >= 0 && FSelectedTab < int(FTabs.size()) ? FTabs[size_t(FSelectedTab)].Id : -1;
}

std::vector<int> TDTETemplateDesign::VisibleFields() const
{
  std::vector<int> result;
  const int id = SelectedTabId();
  for (size_t i = 0; i < FActive.size(); ++i)
    if (FActive[i].TabId == id)
      result.push_back(int(i));
  return result;
}

// Blanks alone count as empty, but names are compared untrimmed and case-sensitively. RenameTab
// passes its own position as AExcept, so a tab may keep its name.
QString TDTETemplateDesign::TabNameProblem(const QString &AName, int AExcept) const
{
  if (AName.trimmed().isEmpty())
    return QStringLiteral("A tab needs a name.");
  for (size_t i = 0; i < FTabs.size(); ++i)
    if (int(i) != AExcept && FTabs[i].Name == AName)
      return QStringLiteral("There is already a tab named \"%1\".").arg(AName);
  return {};
}

bool TDTETemplateDesign::NewTab(const QString &AName)
{
  if (!TabNameProblem(AName).isEmpty())
    return false;
  // With ids 1, 2 and 3 the search begins at 3, which is taken, and ends at 4; with ids 1 and 3 it
  // ends at 2 at once.
  int id = int(FTabs.size());
  while (std::any_of(FTabs.begin(), FTabs.end(), [id](const TDTEDesignTab &ATab) { return ATab.Id == id; }))
    ++id;
  FTabs.push_back({AName, id});
  FSelectedTab = int(FTabs.size()) - 1;
  return true;
}

bool TDTETemplateDesign::RenameTab(int APosition, const QString &AName)
{
  if (APosition < 0 || APosition >= int(FTabs.size()) || !TabNameProblem(AName, APosition).isEmpty())
    return false;
  FTabs[size_t(APosition)].Name = AName;
  return true;
}

bool TDTETemplateDesign::DeleteTab(int APosition)
{
  if (FTabs.size() <= 1 || APosition < 0 || APosition >= int(FTabs.size()))
    return false;
  const int id = FTabs[size_t(APosition)].Id;
  for (auto it = FActive.begin(); it != FActive.end();) {
    if (it->TabId == id) {
      FUnused.push_back(*it);
      FUnused.back().TabId = -1;
      it = FActive.erase(it);
    } else {
      ++it;
    }
  }
  FTabs.erase(FTabs.begin() + APosition);
  FSelectedTab = int(FTabs.size()) - 1;
  SortUnused();
  return true;
}

// With A (id 1) before B (id 2), moving A down gives B (id 1) and A (id 2), and A's fields change
// from 1 to 2. Both directions are settled in one expression per field; two passes would turn 1
// into 2 and then back into 1.
void TDTETemplateDesign::MoveTab(int APosition, int ADistance)
{
  const int other = APosition + ADistance;
  if (APosition < 0 || other < 0 || APosition >= int(FTabs.size()) || other >= int(FTabs.size()) || ADistance == 0)
    return;
  TDTEDesignTab &a = FTabs[size_t(APosition)];
  TDTEDesignTab &b = FTabs[size_t(other)];
  std::swap(a.Name, b.Name);
  // The ids stay at their positions: the fields follow their tab's name.
  for (TDTEDesignField &f : FActive)
    f.TabId = f.TabId == a.Id ? b.Id : f.TabId == b.Id ? a.Id : f.TabId;
  FSelectedTab = other;
}

void TDTETemplateDesign::AddFields(std::vector<int> AUnused)
{
  AUnused = DesignSorted(std::move(AUnused), int(FUnused.size()));
  const int id = SelectedTabId();
  if (id < 0 || AUnused.empty())
    return;
  const std::vector<int> visible = VisibleFields();
  // An empty tab's fields go to the end of the list. If the tab's last field is at 4, two new ones
  // land at 5 and 6, in their old order.
  auto at = visible.empty() ? FActive.size() : size_t(visible.back() + 1);
  for (const int u : AUnused) {
    TDTEDesignField field = FUnused[size_t(u)];
    field.TabId = id;
    FActive.insert(FActive.begin() + std::ptrdiff_t(at++), field);
  }
  // Erasing from the back keeps the positions still to come valid; the rest of the list stays
  // sorted.
  for (auto it = AUnused.rbegin(); it != AUnused.rend(); ++it)
    FUnused.erase(FUnused.begin() + *it);
}

void TDTETemplateDesign::AddAll()
{
  std::vector<int> all(FUnused.size());
  for (size_t i = 0; i < all.size(); ++i)
    all[i] = int(i);
  AddFields(all);
}

void TDTETemplateDesign::RemoveFields(std::vector<int> AActive)
{
  AActive = DesignSorted(std::move(AActive), int(FActive.size()));
  // The copies are made while the positions still hold; erasing starts only afterwards.
  for (const int a : AActive) {
    FUnused.push_back(FActive[size_t(a)]);
    FUnused.back().TabId = -1;
  }
  for (auto it = AActive.rbegin(); it != AActive.rend(); ++it)
    FActive.erase(FActive.begin() + *it);
  SortUnused();
}

void TDTETemplateDesign::RemoveAll()
{
  RemoveFields(VisibleFields());
}

std::vector<int> TDTETemplateDesign::MoveFields(std::vector<int> AActive, int ADistance)
{
  AActive = DesignSorted(std::move(AActive), int(FActive.size()));
  // A selection that touches the end of the list in the direction of the move stays put as a
  // whole.
  if (AActive.empty() || (ADistance < 0 && AActive.front() == 0) ||
      (ADistance > 0 && AActive.back() == int(FActive.size()) - 1))
    return AActive;
  const int step = ADistance < 0 ? -1 : 1;
  // Moving up goes through the positions in ascending order: {1, 2} swaps 1 with 0, then 2 with 1,
  // and answers {0, 1}. The other order would swap the selected fields with each other, so moving
  // down runs backwards.
  if (step < 0)
    for (int &p : AActive) {
      std::swap(FActive[size_t(p)], FActive[size_t(p - 1)]);
      --p;
    }
  else
    for (auto it = AActive.rbegin(); it != AActive.rend(); ++it) {
      std::swap(FActive[size_t(*it)], FActive[size_t(*it + 1)]);
      ++*it;
    }
  return AActive;
}

void TDTETemplateDesign::SortUnused()
{
  std::stable_sort(FUnused.begin(), FUnused.end(), [](const TDTEDesignField &a, const TDTEDesignField &b) {
    return QString::localeAwareCompare(a.DisplayName, b.DisplayName) < 0;
  });
}

} // namespace tavrin
