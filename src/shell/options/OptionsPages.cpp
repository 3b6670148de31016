/*
 * Keeps one process-wide list of the options dialog's pages and answers lookups in it by id, in
 * display order and by caption. The list starts with the shell's own entries, and
 * RegisterOptionsPage replaces or appends to it while counting each call. The control table
 * compares that count, through OptionsPagesGeneration, to know when its rows are out of date.
 * Registration has to come first: a pointer from FindOptionsPage points into the list itself, and
 * a later registration can move or overwrite what it points to.
 */
#include "shell/options/OptionsPages.h"

#include "core/translation/TavrinTranslationEngine.h"

#include <algorithm>
#include <tuple>

namespace tavrin {

namespace {

// A negative number skips the lookup, and an empty result from the language file also gives the
// fallback. Page 37 has -1, so it shows "Vorbis" in each language. The fallback is read as
// Latin-1, so keep it to such characters.
QString OptionsPagesText(int AString, const char *AFallback)
{
  const QString s = AString < 0 ? QString() : TTavrinTranslationEngine::GetInstance().SettingsString(AString);
  return s.isEmpty() ? QString::fromLatin1(AFallback) : s;
}

// The shell's own pages; the dialog's own Build steps (SettingsForm.cpp) fill those with more than controls.
std::vector<TOptionsPage> &RegisteredOptionsPages()
{
  using G = TOptionsGroup;
  // These entries set only the first five fields, so Build and Rows start empty.
  static std::vector<TOptionsPage> pages = {
      {0, G::General, 0, 67, "General"},
      {21, G::General, 10, 68, "Sort Order"},
      {8, G::General, 20, 69, "Look and Colors"},
      {28, G::Player, 40, 75, "Party Mode"},
      {9, G::Views, 0, 79, "General"},
      {11, G::Views, 20, 81, "Music Explorer"},
      {19, G::Views, 50, 84, "Music Browser"},
      {7, G::Tools, 10, 87, "Filename To Tag"},
      {13, G::Tools, 20, 88, "File Rename Wizard"},
      {14, G::Tools, 30, 89, "Adding Files"},
      {15, G::Tools, 40, 90, "Automatic Updating"},
      {33, G::PlugIns, 0, 92, "Installed Plug-ins"},
      {16, G::PlugIns, 10, 93, "Download Plug-ins"},
      {1, G::Tags, 0, 95, "Tags"},
      {29, G::Tags, 10, 96, "Custom Fields"},
      {5, G::Tags, 20, 97, "Word Replacer"},
      {6, G::Tags, 30, 98, "Capitalizer"},
      {31, G::Tags, 40, 99, "Multiple Artists"},
      {25, G::Pictures, 0, 101, "General"},
      {4, G::Pictures, 10, 102, "Album Pictures"},
      {26, G::Pictures, 20, 103, "Artist Pictures"},
      {32, G::Advanced, 0, 105, "Advanced"},
      {17, G::Advanced, 10, 106, "Database"},
      {2, G::Advanced, 20, 107, "Paths"},
      {3, G::Advanced, 30, 108, "Proxy"},
      {36, G::Advanced, 40, 109, "Web Service"},
      {37, G::Advanced, 50, -1, "Vorbis"},
  };
  return pages;
}

int &OptionsPagesRegistrations()
{
  static int count = 0;
  return count;
}

} // namespace

int OptionsPagesGeneration() { return OptionsPagesRegistrations(); }

void RegisterOptionsPage(TOptionsPage APage)
{
  // Counted for a replacement too, since the new page may bring other rows.
  ++OptionsPagesRegistrations();
  std::vector<TOptionsPage> &pages = RegisteredOptionsPages();
  auto same = std::find_if(pages.begin(), pages.end(), [&](const TOptionsPage &p) { return p.Id == APage.Id; });
  if (same != pages.end())
    *same = std::move(APage);
  else
    pages.push_back(std::move(APage));
}

std::vector<TOptionsPage> OptionsPages()
{
  std::vector<TOptionsPage> pages = RegisteredOptionsPages();
  // Sorts a copy; pages with equal group and position keep their registration order.
  std::stable_sort(pages.begin(), pages.end(), [](const TOptionsPage &A, const TOptionsPage &B) {
    return std::tie(A.Group, A.Position) < std::tie(B.Group, B.Position);
  });
  return pages;
}

const TOptionsPage *FindOptionsPage(int AId)
{
  for (const TOptionsPage &p : RegisteredOptionsPages())
    if (p.Id == AId)
      return &p;
  return nullptr;
}

QString OptionsPageCaption(int AId)
{
  const TOptionsPage *page = FindOptionsPage(AId);
  return page ? OptionsPagesText(page->Text, page->Caption) : QString();
}

QString OptionsGroupCaption(TOptionsGroup AGroup)
{
  static const std::pair<int, const char *> headings[] = {{66, "General"},   {70, "Player"},   {78, "Views"},
                                                          {85, "Tools"},     {91, "Plug-ins"}, {94, "Tags"},
                                                          {100, "Pictures"}, {104, "Advanced"}};
  // Indexed by the enum's value, so the headings must follow TOptionsGroup's order: Views is 2 and
  // gives {78, "Views"}.
  const auto &[text, caption] = headings[size_t(AGroup)];
  return OptionsPagesText(text, caption);
}

} // namespace tavrin
