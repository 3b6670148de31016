#pragma once

// The pages of the options dialog. The shell's own pages are there from the start; a subsystem registers its
// pages from its registration function, which the composition root calls, as tool windows register
// (RegisterToolWindow), with its controls as rows of the control table. The dialog lists the pages by group and,
// within a group, by position, and builds a page from its rows of the control table and then the page's own Build
// step.

#include "shell/options/SettingsControlTable.h"

#include <QString>

#include <functional>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace tavrin {

class TSettingsForm;

// The headings of the page list, in their order.
enum class TOptionsGroup
{
  General,
  Player,
  Views,
  Tools,
  PlugIns,
  Tags,
  Pictures,
  Advanced
};

// What a page's Build step adds to: the dialog (its values and links), the page and its column of controls.
struct TOptionsPageBuild
{
  TSettingsForm &Dialog;
  QWidget *Page;
  QVBoxLayout *Layout;
};

struct TOptionsPage
{
  // The number ShowSettings and GotoPage take, and the page of its rows in the control table.
  int Id = -1;
  TOptionsGroup Group = TOptionsGroup::General;
  // The place within the group: lower first.
  int Position = 0;
  // The caption: the language file's settings string (-1 for none) and the text without one.
  int Text = -1;
  const char *Caption = "";
  // What the page shows below its controls; none for a page of controls only.
  std::function<void(const TOptionsPageBuild &)> Build;
  // The page's controls, which the control table holds after the shell's own (SettingsControlRows.h makes them).
  std::vector<TSettingsControlRow> Rows;
};

// Adds the page, replacing one of the same id.
void RegisterOptionsPage(TOptionsPage APage);
// Counts the registrations: the control table is made again once it changed.
int OptionsPagesGeneration();
// The pages in the order the page list shows them.
std::vector<TOptionsPage> OptionsPages();
// The page of the id; nullptr when none is registered. Pages are registered at start, before any is looked up.
const TOptionsPage *FindOptionsPage(int AId);
// The page's caption in the user's language; empty for an id without a page.
QString OptionsPageCaption(int AId);
// The caption of a group's heading in the user's language.
QString OptionsGroupCaption(TOptionsGroup AGroup);

} // namespace tavrin
