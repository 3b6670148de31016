#pragma once
// Prepared statements of one connection by their text, the one used last first. A statement is taken out
// while it runs, so a statement that runs the same text again (from a function) prepares its own; the driver
// closes one that fails instead of keeping it. Past the limit the one used longest ago is closed. The key is the
// text as the driver has it at hand: a driver that would convert the text first only to find it kept looks it up
// by the caller's own string.
#include <QByteArray>

#include <cstddef>
#include <vector>

namespace tavrin {

template <class TStatement, auto ACloseStatement, std::size_t ALimit = 48, class TKey = QByteArray>
class TStatementCache
{
public:
  TStatementCache() = default;
  TStatementCache(const TStatementCache &) = delete;
  TStatementCache &operator=(const TStatementCache &) = delete;
  ~TStatementCache() { Clear(); }

  // The kept statement of this text, now the caller's; nullptr when none is kept.
  TStatement *Take(const TKey &ASql)
  {
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
      if (it->Sql == ASql) {
        TStatement *statement = it->Statement;
        FEntries.erase(it);
        return statement;
      }
    return nullptr;
  }

  // Keeps a statement, ready to run again, for its next run.
  void Keep(const TKey &ASql, TStatement *AStatement)
  {
    FEntries.insert(FEntries.begin(), {ASql, AStatement});
    if (FEntries.size() > ALimit) {
      ACloseStatement(FEntries.back().Statement);
      FEntries.pop_back();
    }
  }

  // Closes every kept statement (before their connection closes).
  void Clear()
  {
    for (const TEntry &e : FEntries)
      ACloseStatement(e.Statement);
    FEntries.clear();
  }

private:
  struct TEntry
  {
    TKey Sql;
    TStatement *Statement;
  };
  std::vector<TEntry> FEntries;
};

} // namespace tavrin
