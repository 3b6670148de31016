// The main menu's tag commands while a list is in view: the file browser, the play queue or the album details
// take the command with their own action, so that the hidden library list's selection is never edited; with no
// such list (or one without that action) the command stays with the library list and asks no view.

#include "tageditor/editor/TagEditorCommand.h"
#include "common/GlobalLibraryModules.h"
#include "tageditor/spreadsheet/SpreadsheetTaggerCommand.h"

#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

using TTagRouteView = TToolCommandView;

// Views in view by letter (f file browser, n play queue focused with entries, m music browser, d album details);
// each records the actions it is asked to run.
struct TagRoutingViews : TToolCommandViews
{
  QString State;
  QStringList Ran;
  bool MusicBrowserShown() const override { return State.contains(QLatin1Char('m')); }
  bool NowPlayingFocused() const override { return State.contains(QLatin1Char('n')); }
  int NowPlayingCount() const override { return State.contains(QLatin1Char('n')) ? 2 : 0; }
  bool FileBrowserActive() const override { return State.contains(QLatin1Char('f')); }
  bool ThumbnailsActive() const override { return false; }
  bool AlbumDetailsActive() const override { return State.contains(QLatin1Char('d')); }
  bool ExecuteViewAction(TTagRouteView AView, const QString &AName) override
  {
    static const char *const names[] = {"", "", "NowPlaying", "FileBrowser", "Thumbnails", "AlbumDetails", ""};
    Ran << QStringLiteral("%1 %2").arg(QString::fromLatin1(names[int(AView)]), AName);
    return true;
  }
};

TEST(TagCommandRouting, TheListInViewTakesTheMainMenusTagCommands)
{
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &r) {
    messages << r.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  TActionDataModule actions(nullptr);
  InstallTagEditorCommands(actions, test::GlobalLibraryModules());
  InstallSpreadsheetTaggerCommands(actions, test::GlobalLibraryModules(), {});
  struct Case
  {
    QAction *Action;
    const char *State;
    const char *Ran;
  };
  const Case cases[] = {
      {actions.TagEditorAction, "f", "FileBrowser TagEditorAction"},
      {actions.FileListTaggerAction, "f", "FileBrowser TagEditorSmAction"},
      {actions.FN2TAction, "f", "FileBrowser FN2TAction"},
      {actions.TagExaminerAction, "f", "FileBrowser TagExaminerAction"},
      {actions.TagEditorAction, "m", "NowPlaying EditTagsAction"},
      {actions.FileListTaggerAction, "nf", "NowPlaying TEsmAction"},
      {actions.FN2TAction, "d", "AlbumDetails InternalFN2TAction"},
      {actions.TagExaminerAction, "d", "AlbumDetails InternalTagExaminerAction"},
      {actions.TagExaminerAction, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action->objectName().toStdString() + " [" + c.State + "]");
    auto views = std::make_unique<TagRoutingViews>();
    TagRoutingViews *fake = views.get();
    fake->State = QString::fromLatin1(c.State);
    SetToolCommandViews(std::move(views));
    messages.clear();
    c.Action->trigger();
    EXPECT_EQ(fake->Ran, *c.Ran ? QStringList{QString::fromLatin1(c.Ran)} : QStringList{});
    if (*c.Ran) {
      EXPECT_EQ(messages, QStringList{}); // nothing asked of the library list's selection
    }
  }
  SetToolCommandViews(nullptr);
  SetMessageInterceptor({});
}

} // namespace
} // namespace tavrin::test
