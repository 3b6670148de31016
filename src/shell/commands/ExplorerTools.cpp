/*
 * Keeps the one registered tools object in a function-local static, which is made empty the first
 * time either function runs.
 */
#include "shell/commands/ExplorerTools.h"

namespace tavrin {

namespace {

std::shared_ptr<IExplorerTools> &ExplorerToolsHolder()
{
  static std::shared_ptr<IExplorerTools> tools;
  return tools;
}

} // namespace

void SetExplorerTools(std::shared_ptr<IExplorerTools> ATools) { ExplorerToolsHolder() = std::move(ATools); }

IExplorerTools *ExplorerTools() { return ExplorerToolsHolder().get(); }

} // namespace tavrin
