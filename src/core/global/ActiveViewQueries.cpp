/*
 * Keeps one process-wide set of view queries that is not null: the slot starts with the neutral
 * object, and nullptr puts a new one in.
 */
#include "core/global/ActiveViewQueries.h"

namespace tavrin {

namespace {
std::unique_ptr<TActiveViewQueries> &Registered()
{
  static std::unique_ptr<TActiveViewQueries> queries = std::make_unique<TActiveViewQueries>();
  return queries;
}
} // namespace

const TActiveViewQueries &ActiveViewQueries() { return *Registered(); }

void SetActiveViewQueries(std::unique_ptr<TActiveViewQueries> queries)
{
  Registered() = queries ? std::move(queries) : std::make_unique<TActiveViewQueries>();
}

} // namespace tavrin
