/*
 * Describes two options pages as rows of data, each tying a control to the key of its setting, and
 * hands them to the options dialog. The playlists page also passes AddPlaylistExportCodes, which
 * adds a menu to the built page. That function finds the format's edit by its object name, so the
 * name in PlaylistsPageRows and the one searched for must stay the same.
 */
#include "playlists/options/PlaylistsOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsControlRows.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tavrin {

namespace {

std::vector<TSettingsControlRow> PlayQueuePageRows()
{
  using namespace settingsrows;
  // Both lists below share these choices, so a number means the same action whether the player is
  // stopped or playing. Changing a number changes what an already stored setting selects.
  const std::vector<TControlChoice> kEnqueue = {{"", "Enqueue and Play", 0}, {"", "Enqueue Next", 1}, {"", "Enqueue Last", 2}};
  std::vector<R> t;
  const char *dq = " Default enqueueing option ";
  t.push_back(List(35, dq, "MIBStoppedActionComboBox", "Action when player is stopped", "PREFS_NowPlayingPlayMode", kEnqueue));
  t.push_back(List(35, dq, "MIBPlayingActionComboBox", "Action when player is playing", "PREFS_NowPlayingPlayModePlaying",
                   kEnqueue));
  // Unlike the lists above, each choice here has a control name of its own beside its caption and
  // value.
  t.push_back(Choice(35, "General", "When switching database:", "APChangeDBClearMode",
                     {{"AlwaysClearAPRadioButton", "Clear the Play Queue", 0},
                      {"NeverClearAPRadioButton", "Leave the Play Queue", 1},
                      {"AskActivePlaylistCLearRadioButton", "Ask me", 2}}));
  t.push_back(Flag(35, "General", "ClearPlaylistOnPlayCheckBox", "Clear playlist before adding songs", "PREFS_ClearPlaylistOnAdd"));
  t.push_back(Flag(35, "General", "ConfirmAPClearCheckBox", "Confirm action to clear all contents in the Play Queue",
                   "ConfirmAPClear"));
  t.push_back(Flag(35, "General", "CenterActiveTrackCheckBox", "Center the active track in the Play Queue",
                   "PREFS_PlayerCenterActiveTrack"));
  return t;
}

std::vector<TSettingsControlRow> PlaylistsPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  t.push_back(Text(22, " Playlist export format ", "PLEFEdit", "", "PLSE_ExtendedFormat"));
  t.push_back(Num(22, "Now Playing", "SuggestedItemsQWJSpinEditXP", "Number of suggested tracks:",
                  "PREFS_SuggestedItemsInNowPlaying", 10, 50));
  t.push_back(Num(22, "Now Playing", "NumFavQWJSpinEditXP", "Number of favourite tracks:", "PREFS_FavItemsInNowPlaying", 10, 50));
  return t;
}


// The export format's "Codes" menu: each code goes in where the caret was last in the format's edit.
void AddPlaylistExportCodes(const TOptionsPageBuild &APage)
{
  // The pointer turns null when the edit is destroyed. If the page has no such edit, the button
  // still appears but its entries do nothing.
  const QPointer<QLineEdit> edit = APage.Page->findChild<QLineEdit *>(QStringLiteral("PLEFEdit"));
  auto *codes = new QToolButton(APage.Page);
  codes->setObjectName(QStringLiteral("CodesButton"));
  codes->setText(QStringLiteral("Codes"));
  codes->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(codes);
  // Shared by the menu's actions and the edit's signal, which run long after this function has
  // returned. Until the caret is first reported, codes go in at the start.
  auto caret = std::make_shared<int>(0);
  const std::pair<const char *, const char *> items[] = {
      {"Album", "%alb"},    {"Artist", "%art"}, {"Bitrate", "%bitrate"},   {"Remix", "%rmx"},
      {"Subtitle", "%sti"}, {"Title", "%tit"},  {"Current Track", "%ctr"}, {"Total Tracks", "%ttr"}};
  for (const auto &[caption, code] : items) {
    const QString c = QString::fromLatin1(code);
    menu->addAction(QString::fromLatin1(caption), codes, [edit, caret, c] {
      if (!edit)
        return;
      const QString text = edit->text();
      // The remembered place may lie beyond the present text, so it is brought back into range
      // before the text is split there.
      const int pos = std::clamp(*caret, 0, int(text.size()));
      // With "%art - " and the caret at 7, Title gives "%art - %tit" and the caret goes to 11.
      // setText itself moves the caret to the end, and the signal then overwrites the shared
      // value, so the steps after it count from pos.
      edit->setText(text.left(pos) + c + text.mid(pos));
      edit->setCursorPosition(pos + int(c.size()));
      *caret = pos + int(c.size());
    });
  }
  codes->setMenu(menu);
  APage.Layout->addWidget(codes);
  // The button is the context object, so the connection ends with it.
  if (edit)
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, codes, [caret](int, int APos) { *caret = APos; });
}

} // namespace

void RegisterPlaylistsOptionsPages()
{
  using G = TOptionsGroup;
  // The page numbers 35 and 22 are the ones the rows above carry as their first argument; keep
  // both in step.
  RegisterOptionsPage({35, G::Player, 20, 73, "Play Queue", {}, PlayQueuePageRows()});
  RegisterOptionsPage({22, G::Player, 50, 76, "Playlists", AddPlaylistExportCodes, PlaylistsPageRows()});
}

} // namespace tavrin
