#include "browser/explorer/ExplorerNodeCommands.h"

#include "database/explorer/CustomBrowserViewHelper.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin {

bool TExplorerNodeCommands::IsPlayHistoryNode(TMusicLibraryType AType)
{
  return AType == mltPlayingHistoryYear || AType == mltPlayingHistoryMonth || AType == mltPlayingHistoryDay;
}

bool TExplorerNodeCommands::DeletePlayHistory(TAdoConnection &AConnection, TDatabaseType AEngine,
                                              const TMusicLibraryChain &AChain)
{
  if (AChain.isEmpty() || !IsPlayHistoryNode(AChain.last().NodeType))
    return false;
  // The ancestors' ids are the year and month of a month or a day.
  const auto ancestorId = [&AChain](int AUp) {
    const qsizetype i = AChain.size() - 1 - AUp;
    return i >= 0 ? AChain[i].ID : -1;
  };
  using H = TCustomBrowserViewHelper;
  const TMusicLibraryNode &node = AChain.last();
  TSQLCondition statement;
  switch (node.NodeType) {
  case mltPlayingHistoryYear: statement = H::GetTimelineYearQueryDelete(AEngine, node.ID); break;
  case mltPlayingHistoryMonth: statement = H::GetTimelineMonthQueryDelete(AEngine, ancestorId(1), node.ID); break;
  default: statement = H::GetTimelineDayQueryDelete(AEngine, ancestorId(2), ancestorId(1), node.ID); break;
  }
  AConnection.Execute(statement.SQL, statement.Values);
  return true;
}

} // namespace tavrin
