/*
 * Keeps the one set of core windows, which starts as the base class, so callers need no null test;
 * the base class sends its texts to the journal or to qWarning.
 */
#include "core/global/CoreWindows.h"

#include "foundation/Journal.h"

#include <QtGlobal>

namespace tavrin {

namespace {

std::unique_ptr<TCoreWindows> &CoreWindowsSlot()
{
  static std::unique_ptr<TCoreWindows> slot = std::make_unique<TCoreWindows>();
  return slot;
}

} // namespace

void TCoreWindows::ShowReportAnswer(QWidget *, const QString &text, bool isError)
{
  AddToLog(text, isError ? elError : elInfo);
}

// The "%s" format keeps percent signs in the text from being read as format codes.
void TCoreWindows::ShowErrorBox(const QString &text) { qWarning("%s", qUtf8Printable(text)); }

TCoreWindows &CoreWindows() { return *CoreWindowsSlot(); }

void SetCoreWindows(std::unique_ptr<TCoreWindows> windows)
{
  CoreWindowsSlot() = windows ? std::move(windows) : std::make_unique<TCoreWindows>();
}

} // namespace tavrin
