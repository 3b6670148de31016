/*
 * Keeps the submenu fillers in a hash keyed by menu name: registering a name again replaces its
 * filler, an empty filler erases the entry, and looking up an unknown name yields an empty
 * function.
 */
#include "shell/mainwindow/BrowserViewFrame.h"

#include <QHash>

namespace tavrin {

namespace {

// Only the main thread registers fillers and opens menus.
QHash<QString, TBrowserMenuFiller> &RegisteredBrowserMenuFillers()
{
  static QHash<QString, TBrowserMenuFiller> fillers;
  return fillers;
}

} // namespace

void SetBrowserMenuFiller(const QString &AMenuName, TBrowserMenuFiller AFiller)
{
  if (AFiller)
    RegisteredBrowserMenuFillers().insert(AMenuName, std::move(AFiller));
  else
    RegisteredBrowserMenuFillers().remove(AMenuName);
}

TBrowserMenuFiller BrowserMenuFiller(const QString &AMenuName)
{
  return RegisteredBrowserMenuFillers().value(AMenuName);
}

} // namespace tavrin
