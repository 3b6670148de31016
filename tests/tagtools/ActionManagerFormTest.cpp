// The action manager and its "Select Action" window: the controls follow the list; each kind's panel shows an
// action and reads it back, incomplete choices reading as no action; a script put together through the windows is
// saved (checked by xmllint) and run on MP3 and FLAC files that mutagen reads back; an unreadable script is
// refused with a message and the list kept.
#include "tagtools/actions/ActionScriptRun.h"
#include "tagtools/actions/TagAdjustLists.h"
#include "tagtools/actions/ui/ActionScriptCommands.h"
#include "tagtools/actions/ui/TagAdjustForm.h"
#include "tagtools/actions/ui/TagAdjustOptionForms.h"
#include "tagtools/actions/ui/TagAdjustSelectActionForm.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "common/TestTranslation.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A field left out is 0, which the "set without a field" case uses as no field chosen. Members not
// named here keep what the constructor gives them.
TTagActionObject EditorAction(uint8_t AKind, uint8_t AField1 = 0, uint8_t AField2 = 0)
{
  TTagActionObject a;
  a.Action = AKind;
  a.TagField1 = AField1;
  a.TagField2 = AField2;
  return a;
}

// The Select Action window the editor has open.
TTagAdjustSelectActionForm *OpenSelectAction(QWidget &AEditor)
{
  // The window may appear only after events have run, hence the wait. Asking for a visible one
  // passes over a window that was closed but is still a child of the editor. The result is null if
  // none shows up in time, so callers assert it before use.
  TTagAdjustSelectActionForm *form = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (auto *f : AEditor.findChildren<TTagAdjustSelectActionForm *>())
      if (f->isVisible())
        form = f;
    return form != nullptr;
  }));
  return form;
}

// findText matches the whole text and its case. The assertion leaves only this helper, so after a
// missing name the calling test goes on with the old choice.
void ChooseName(QComboBox &ACombo, const QString &AName)
{
  const int at = ACombo.findText(AName);
  ASSERT_GE(at, 0) << AName.toStdString();
  ACombo.setCurrentIndex(at);
}

// xmllint ends its output with a line break, which is cut off so that values compare exactly. In
// XPath, string() of a missing node is an empty string and no error, so a missing attribute shows
// in the caller's comparison and not in the exit code.
QString EditorXPath(const QString &AFile, const QString &AXPath)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), AXPath, AFile}, &out, &err), 0)
      << err.toStdString();
  if (out.endsWith('\n'))
    out.chop(1);
  return QString::fromUtf8(out);
}

// Writes tone.mp3 and tone.flac into the folder given as argument, with the same title, artist and
// album, so one set of expected values fits both. check=True turns a failed ffmpeg run into an
// exit code other than 0, which the test asserts on.
const char *const kEditorFiles = R"(
import subprocess, sys
d = sys.argv[1]
for ext, codec in (('mp3', ['-c:a', 'libmp3lame', '-id3v2_version', '3']), ('flac', ['-c:a', 'flac'])):
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=0.3', '-ac', '1']
                   + codec + ['-metadata', 'title=Song', '-metadata', 'artist=Beatles', '-metadata', 'album=Record',
                   d + '/tone.' + ext], check=True)
)";

// easy=True gives the same key names for both formats. A missing key is printed as an empty text,
// which is what the test expects of the title after the run. The results are keyed by the path as
// it was passed.
const char *const kEditorRead = R"(
import json, sys, mutagen
out = {}
for p in sys.argv[1:]:
    f = mutagen.File(p, easy=True)
    out[p] = {k: (f.tags[k][0] if k in f.tags else '') for k in ('title', 'artist', 'album')}
print(json.dumps(out))
)";

class ActionManagerForm : public ::testing::Test
{
protected:
  void SetUp() override { TestTranslation(); }
  // A test's interceptor refers to its local variables, so it has to be taken out before another
  // test can raise a message.
  void TearDown() override { SetMessageInterceptor({}); }
};

// The manager is changed directly here, so ListChanged has to be called before the window can show
// the new rows.
TEST_F(ActionManagerForm, ControlsFollowTheListAndTheFocusedRow)
{
  TTagAdjustForm form(nullptr);
  // The order is OK, Clear, Remove, Edit, Up, Down. The controls are asked anew at each call.
  const auto state = [&] {
    return std::vector<bool>{form.OKButton()->isEnabled(), form.ClearAction()->isEnabled(),
                             form.RemoveAction()->isEnabled(), form.EditAction()->isEnabled(),
                             form.UpAction()->isEnabled(), form.DownAction()->isEnabled()};
  };
  EXPECT_EQ(state(), (std::vector<bool>{false, false, false, false, false, false}));
  form.ActionManager().AddAction(EditorAction(taaSwitchFields, tfaTitle, tfaAlbum));
  form.ActionManager().AddAction(EditorAction(taaDeleteAllTags));
  form.ActionManager().AddAction(EditorAction(taaCapitalize));
  form.ListChanged();
  form.FocusRow(0);
  // The first row can't go up and, below, the last can't go down; the other controls are on for
  // both.
  EXPECT_EQ(state(), (std::vector<bool>{true, true, true, true, false, true}));
  form.FocusRow(2);
  EXPECT_EQ(state(), (std::vector<bool>{true, true, true, true, true, false}));
  // Up moves the focused row and follows it; Remove takes the selected one; Clear empties the list.
  form.UpAction()->trigger();
  // The list was Switch, Delete all, Capitalize with the focus on row 2. Up makes it Switch,
  // Capitalize, Delete all with the focus on row 1, so Remove then takes Capitalize and leaves
  // Delete all at index 1.
  EXPECT_EQ(form.FocusedRow(), 1);
  EXPECT_EQ(form.ActionManager().GetAction(1).ActionObject.Action, taaCapitalize);
  EXPECT_EQ(form.VST()->model()->index(0, 0).data().toString(), QStringLiteral("Switch Title with Album"));
  EXPECT_EQ(form.ActionManager().GetAction(0).ToString(), QStringLiteral("Switch Title with Album"));
  form.RemoveAction()->trigger();
  ASSERT_EQ(form.ActionManager().ActionCount(), 2);
  EXPECT_EQ(form.ActionManager().GetAction(1).ActionObject.Action, taaDeleteAllTags);
  form.ClearAction()->trigger();
  EXPECT_EQ(form.ActionManager().ActionCount(), 0);
  EXPECT_EQ(state(), (std::vector<bool>{false, false, false, false, false, false}));
}

// Each case fills the panel from an action and reads the panel back. The kind is compared for
// every case, the whole action only where the choice is complete.
TEST_F(ActionManagerForm, EachKindsPanelShowsAnActionAndReadsItBack)
{
  struct TSelectCase
  {
    const char *Name;
    TTagActionObject Action;
    uint8_t WantKind;  // what OK reads; 0 where the choice is incomplete
  };
  TTagActionObject set = EditorAction(taaAddField, tfaGenre);
  set.StringParam1 = QStringLiteral("Jazz");
  // The parameter asks for overwriting. The same sort of action without it, further down in the
  // table, stands for copying into empty fields.
  TTagActionObject copy = EditorAction(taaCopyID3v1ToID3v2);
  copy.StringParam1 = QStringLiteral("Overwrite");
  TTagActionObject replace = EditorAction(taaReplaceText, tfaComment);
  replace.StringParam1 = QStringLiteral("the");
  replace.StringParam2 = QStringLiteral("a");
  replace.CaseSensetive = true;
  // For this kind an undefined field is a complete choice and the kind reads back unchanged,
  // unlike setting a field, where it reads as taaUndefined.
  TTagActionObject affix = EditorAction(taaAppendToField, tfaUndefined);
  affix.Prefix = QStringLiteral("The ");
  affix.Suffix = QStringLiteral(" (live)");
  TTagActionObject append = EditorAction(taaAppendToFieldFromField, tfaTitle, tfaRemix);
  append.Prefix = QStringLiteral(" - ");
  // Clearing a field and removing a tag block keep their choice in members of their own, not in
  // TagField1, so these two actions are filled by hand.
  TTagActionObject clear;
  clear.Action = taaDeleteField;
  clear.DeleteTagField = tdfBPM;
  TTagActionObject block;
  block.Action = taaDeleteTag;
  block.ATagDeleteType = tadtLyrics3;
  const std::vector<TSelectCase> cases = {
      {"set a field", set, taaAddField},
      {"set without a field", EditorAction(taaAddField), taaUndefined},
      {"clear a field", clear, taaDeleteField},
      {"remove a tag block", block, taaDeleteTag},
      {"switch a field with itself", EditorAction(taaSwitchFields, tfaTitle, tfaTitle), taaSwitchFields},
      {"switch with an undefined field", EditorAction(taaSwitchFields, tfaTitle, tfaUndefined), taaUndefined},
      {"copy from a field without a name", EditorAction(taaCopyField, 200, tfaTitle), taaUndefined},
      {"copy tags overwriting", copy, taaCopyID3v1ToID3v2},
      {"copy tags into empty fields", EditorAction(taaCopyID3v2ToID3v1), taaCopyID3v2ToID3v1},
      {"text around no field", affix, taaAppendToField},
      {"replace text", replace, taaReplaceText},
      {"append a field", append, taaAppendToFieldFromField},
      {"no options", EditorAction(taaCalculateBPM), taaCalculateBPM},
  };
  for (const TSelectCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new window for each case, so that no choice from the case before can fill a gap in this
    // one.
    TTagAdjustSelectActionForm form(nullptr);
    EXPECT_FALSE(form.OKButton()->isEnabled());
    form.PopulateFromObject(c.Action);
    // OK is on as soon as a kind is shown, even if its fields are incomplete. That the choice is
    // incomplete shows only when the action is read.
    EXPECT_TRUE(form.OKButton()->isEnabled());
    // Reading starts from an empty action, so the values that match below must have come from the
    // panel.
    const TTagActionObject read = form.ReadAction(TTagActionObject{});
    EXPECT_EQ(read.Action, c.WantKind);
    // An incomplete choice reads as taaUndefined and can't equal the action it was filled from.
    if (c.WantKind != taaUndefined && c.Action.TagField1 <= 50) {
      EXPECT_TRUE(read == c.Action);
    }
  }
  // The overwrite choice shows as its radio button.
  TTagAdjustSelectActionForm form(nullptr);
  form.PopulateFromObject(copy);
  EXPECT_TRUE(form.CopyTagsOptionsForm()->OverwriteButton()->isChecked());
  EXPECT_EQ(form.ActiveForm(), form.CopyTagsOptionsForm());
  // A field value without a name shows no entry chosen.
  form.PopulateFromObject(EditorAction(taaCopyField, 200, tfaTitle));
  // An index of -1 means no entry is chosen. The second box must still be filled, so the unknown
  // value in the first doesn't stop the rest of the panel.
  EXPECT_EQ(form.CopyFieldsForm()->FirstCombo()->currentIndex(), -1);
  EXPECT_EQ(form.CopyFieldsForm()->SecondCombo()->currentText(), QStringLiteral("Title"));
}

// Goes the whole way: actions are added, cancelled and edited through the windows, the script is
// saved and checked, then the list is run and the files are read back with mutagen.
TEST_F(ActionManagerForm, AScriptPutTogetherInTheWindowsIsSavedAndRunOnFiles)
{
  for (const char *tool : {"ffmpeg", "xmllint"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " missing";
  QString script;
  bool ran = false;
  // The call returns while the window is still open, and the outcome comes later through the
  // callback. It writes to ran and script, which therefore stand before it and must outlive the
  // window.
  TTagAdjustForm *form = TTagAdjustForm::AdjustTags(nullptr, [&](bool ARun, const QString &AScript) {
    ran = ARun;
    script = AScript;
  });
  // Add: switch title and album.
  form->AddAction()->trigger();
  TTagAdjustSelectActionForm *select = OpenSelectAction(*form);
  ASSERT_TRUE(select);
  // The kind's value serves as the index, so the entries of the box have to stand in the order of
  // the enumeration.
  select->ActionComboBox()->setCurrentIndex(taaSwitchFields);
  EXPECT_EQ(select->ActiveForm(), select->SwitchTagsForm());
  ChooseName(*select->SwitchTagsForm()->FirstCombo(), QStringLiteral("Title"));
  ChooseName(*select->SwitchTagsForm()->SecondCombo(), QStringLiteral("Album"));
  select->OKButton()->click();
  // The window's answer may need events to run before it reaches the list, so the count is waited
  // for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ActionManager().ActionCount() == 1; }));
  // Add, then cancel: nothing is added.
  form->AddAction()->trigger();
  select = OpenSelectAction(*form);
  ASSERT_TRUE(select);
  select->ActionComboBox()->setCurrentIndex(taaCapitalize);
  // Nothing is checked at this point. An action added in spite of Cancel would show further down,
  // where the list must have 2 rows.
  select->CancelButton()->click();
  // Add: text before the artist (its blanks trimmed when run).
  form->AddAction()->trigger();
  select = OpenSelectAction(*form);
  ASSERT_TRUE(select);
  select->ActionComboBox()->setCurrentIndex(taaAppendToField);
  ChooseName(*select->AppendTextForm()->TagFieldComboBox(), QStringLiteral("Artist"));
  // The blank at the end is meant: the script must keep it, and the run trims it.
  select->AppendTextForm()->PrefixEdit()->setText(QStringLiteral("The "));
  select->OKButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ActionManager().ActionCount() == 2; }));
  // Edit the first row by Return on the list: the album becomes the remix, the title stays.
  form->FocusRow(0);
  QTest::keyClick(form->VST(), Qt::Key_Return);
  select = OpenSelectAction(*form);
  ASSERT_TRUE(select);
  // The window opens with the row's own values, which shows that Return edits the focused row and
  // doesn't start a new action.
  EXPECT_EQ(select->SwitchTagsForm()->SecondCombo()->currentText(), QStringLiteral("Album"));
  ChooseName(*select->SwitchTagsForm()->SecondCombo(), QStringLiteral("Remix"));
  select->OKButton()->click();
  // An edit leaves the count as it was, so the wait looks at the changed field.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ActionManager().GetAction(0).ActionObject.TagField2 == tfaRemix; }));
  EXPECT_EQ(form->VST()->model()->rowCount(), 2);

  // Saved under a description that needs escaping, and read back by xmllint.
  const QString dir = MakeTempDir(QStringLiteral("editorscript"));
  const QString saved = dir + QStringLiteral("/fix.xml");
  ASSERT_TRUE(form->SaveScript(saved, QStringLiteral("Fix & tidy <2>")));
  // xmllint resolves the escapes, so the text must come back exactly as it was typed.
  EXPECT_EQ(EditorXPath(saved, QStringLiteral("string(/template/@name)")), QStringLiteral("Fix & tidy <2>"));
  EXPECT_EQ(EditorXPath(saved, QStringLiteral("count(/template/Actions/Action)")), QStringLiteral("2"));
  // Kinds and fields are stored as numbers. The two sixes have nothing to do with each other: the
  // first is the kind of the first action, the second its second field.
  EXPECT_EQ(EditorXPath(saved, QStringLiteral("string(//Action[1]/@type)")), QStringLiteral("6"));
  EXPECT_EQ(EditorXPath(saved, QStringLiteral("string(//Action[1]/TagField2/@value)")), QStringLiteral("6"));
  EXPECT_EQ(EditorXPath(saved, QStringLiteral("string(//Action[2]/Prefix/@value)")), QStringLiteral("The "));

  // Run: the list goes to a new script in the temporary folder, which runs on the files.
  form->OKButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }));
  ASSERT_TRUE(QFile::exists(script));
  // The name differs from the one saved above, which shows that the run has a script of its own
  // and doesn't use fix.xml.
  EXPECT_EQ(EditorXPath(script, QStringLiteral("string(/template/@name)")), QStringLiteral("Autosaved template"));
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kEditorFiles), dir}, nullptr, &err, 60000), 0)
      << err.toStdString();
  const QStringList files = {dir + QStringLiteral("/tone.mp3"), dir + QStringLiteral("/tone.flac")};
  QFile in(script);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const TTagUpdateResult result = RunActionScript(in.readAll(), files, TTagAdjustOptions{}, TTagUpdateContext{});
  ASSERT_EQ(result.Files.size(), 2);
  // The outcomes are compared as numbers so that a failure prints readable values, with the reason
  // beside them.
  for (const TTagFileResult &f : result.Files)
    EXPECT_EQ(int(f.Outcome), int(TTagFileOutcome::Written)) << f.Reason.toStdString();
  QByteArray out;
  ASSERT_EQ(RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(kEditorRead)} + files, &out, &err), 0)
      << err.toStdString();
  const QJsonObject tags = QJsonDocument::fromJson(out).object();
  for (const QString &f : files) {
    SCOPED_TRACE(f.toStdString());
    const QJsonObject t = tags.value(f).toObject();
    // The first action switches title and remix. The files have no remix, so the title ends up
    // empty and "Song" moves out of it. "The " loses its blank and is put before "Beatles". The
    // album stays "Record", which also shows that the edit really replaced Album as the second
    // field.
    EXPECT_EQ(t.value(QStringLiteral("title")).toString(), QString());
    EXPECT_EQ(t.value(QStringLiteral("artist")).toString(), QStringLiteral("TheBeatles"));
    EXPECT_EQ(t.value(QStringLiteral("album")).toString(), QStringLiteral("Record"));
  }
}

// The list holds one action beforehand, so a refused load that had emptied or extended it would
// show in the count.
TEST_F(ActionManagerForm, AFileThatIsNoScriptIsRefusedAndTheListKept)
{
  const QString dir = MakeTempDir(QStringLiteral("badscript"));
  const QString bad = dir + QStringLiteral("/bad.xml");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The id is that of an action script, but none of the three elements is closed, so the text
  // isn't well-formed XML.
  f.write("<?xml version=\"1.0\"?><template id=\"#Tavrin2_action_file\"><Actions><Action type=\"6\">");
  f.close();
  QStringList messages;
  // Answers each message at once, so no box waits for a user, and keeps the text for the checks.
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{};
  });
  TTagAdjustForm form(nullptr);
  form.ActionManager().AddAction(EditorAction(taaCapitalize));
  form.ListChanged();
  // missing.xml is never created, so the loop covers a file that can't be read as well as one that
  // can't be parsed. Each must give exactly one message, and it has to name the file.
  for (const QString &file : {bad, dir + QStringLiteral("/missing.xml")}) {
    messages.clear();
    EXPECT_FALSE(form.LoadScript(file));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(file));
    EXPECT_EQ(form.ActionManager().ActionCount(), 1);
  }
  // A run of such a text changes nothing and says why.
  const TTagUpdateResult result = RunActionScript("<nothing/>", {bad}, TTagAdjustOptions{}, TTagUpdateContext{});
  ASSERT_EQ(result.Files.size(), 1);
  EXPECT_EQ(int(result.Files.first().Outcome), int(TTagFileOutcome::Failed));
}

TEST_F(ActionManagerForm, TheMenuOffersTheSavedScriptsUnderTheirDescriptions)
{
  const QString folder = Glo()->GetActionManagerTemplatePath();
  // The entries of the menu are counted below, so scripts left from an earlier run would spoil the
  // test. The folder path ends with a separator, as the file names are added to it directly.
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  TZ9ActionManager script;
  script.AddAction(EditorAction(taaCapitalize));
  script.SaveActionTemplate(folder + QStringLiteral("a.xml"), QStringLiteral("Fix & tidy <2>"));
  // Saved without a description, so the menu has to fall back on the file name.
  script.SaveActionTemplate(folder + QStringLiteral("b.xml"), QString());
  // Another kind's id, and the action id with a blank after it, are no action scripts.
  QFile other(folder + QStringLiteral("c.xml"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("<?xml version=\"1.0\"?>\r\n<template id=\"#Tavrin2_action_file \" name=\"x\"><Actions/></template>\r\n");
  other.close();
  QMenu menu;
  QAction edit(QStringLiteral("Edit Actions..."));
  // The second round fills the same menu again. Entries left over from the first would raise the
  // count above 4: the edit action, the separator and two scripts. The edit action belongs to the
  // test and has to survive the rebuilding.
  for (int round = 0; round < 2; ++round) {
    BuildActionMenu(menu, &edit, {});
    const QList<QAction *> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], &edit);
    EXPECT_TRUE(items[1]->isSeparator());
    // Qt takes a single & in a menu text as the mark of a shortcut key, so it is doubled to be
    // shown as it is.
    EXPECT_EQ(items[2]->text(), QStringLiteral("Fix && tidy <2>"));
    EXPECT_EQ(items[2]->toolTip(), folder + QStringLiteral("a.xml"));
    EXPECT_EQ(items[3]->text(), QStringLiteral("b.xml"));
  }
  QDir(folder).removeRecursively();
}

// The template dialog the window has open.
TSaveWizardTemplateDialogForm *OpenTemplateDialog(QWidget &AWindow)
{
  TSaveWizardTemplateDialogForm *dialog = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // The test opens two dialogs one after the other. Asking for a visible one keeps the first,
    // already closed, from being taken for the second.
    for (auto *d : AWindow.findChildren<TSaveWizardTemplateDialogForm *>())
      if (d->isVisible())
        dialog = d;
    return dialog != nullptr;
  }));
  return dialog;
}

TEST_F(ActionManagerForm, SaveAndLoadGoThroughTheTemplateDialog)
{
  const QString folder = Glo()->GetActionManagerTemplatePath();
  // The later steps take the first XML file in the folder and expect one entry in the dialog, so
  // the folder must start empty.
  QDir(folder).removeRecursively();
  TTagAdjustForm form(nullptr);
  form.show();
  form.ActionManager().AddAction(EditorAction(taaSwitchFields, tfaTitle, tfaAlbum));
  form.ListChanged();
  form.SaveActionScriptAction()->trigger();
  TSaveWizardTemplateDialogForm *dialog = OpenTemplateDialog(form);
  ASSERT_TRUE(dialog);
  dialog->DescriptionEdit()->setText(QStringLiteral("Swap it"));
  dialog->OKButton()->click();
  // The test doesn't choose the file name, so it waits until a script appears and then looks up
  // what it is called.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty(); }));
  const QString saved = folder + QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files).first();
  EXPECT_EQ(TZ9ActionManager::ReadActionTemplateDescription(saved), QStringLiteral("Swap it"));

  // Loaded in place of another list.
  form.ActionManager().RemoveAllActions();
  // Two actions of another kind: neither their count nor their kind fits the saved script. A count
  // of 1 with a switch action can therefore only come from a load that replaced the list.
  form.ActionManager().AddAction(EditorAction(taaCapitalize));
  form.ActionManager().AddAction(EditorAction(taaCapitalize));
  form.ListChanged();
  form.LoadActionScriptAction()->trigger();
  dialog = OpenTemplateDialog(form);
  ASSERT_TRUE(dialog);
  ASSERT_EQ(dialog->ListView()->topLevelItemCount(), 1);
  // The dialog needs a chosen entry before OK can tell which script is meant.
  dialog->ListView()->setCurrentItem(dialog->ListView()->topLevelItem(0));
  dialog->OKButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.ActionManager().ActionCount() == 1; }));
  EXPECT_EQ(form.ActionManager().GetAction(0).ActionObject.Action, taaSwitchFields);
  QDir(folder).removeRecursively();
}

TEST(ActionNameLists, FollowTheEnumerationsAndNameTheCustomFieldsAsTheUserDid)
{
  TestTranslation();
  const TTagAdjustActionList actions;
  const TTagFieldsActionList fields;
  const TTagDeleteFieldsList clearable;
  // The enumerations start at 0, so the last value plus one is the number of names. A value added
  // at the end without its name, or the other way round, fails here.
  EXPECT_EQ(actions.Count(), taaAppendToFieldFromField + 1);
  EXPECT_EQ(fields.Count(), tfaAlbumArtistSortOrder + 1);
  EXPECT_EQ(clearable.Count(), tdfPUID + 1);
  EXPECT_EQ(fields.GetFieldByName(QStringLiteral("Release Year")), tfaReleaseDate);
  // Names are matched with their case, and an unknown one gives tfaUndefined.
  EXPECT_EQ(fields.GetFieldByName(QStringLiteral("release year")), tfaUndefined);
  EXPECT_EQ(clearable.GetFieldByName(QStringLiteral("PUID")), tdfPUID);
  // A number behind the last field gives an empty name.
  EXPECT_EQ(fields.GetFieldByID(300), QString());
  // The names are joined by line breaks, one for each entry, so splitting them must give the count
  // again.
  EXPECT_EQ(fields.GetFields().split(QLatin1Char('\n')).size(), fields.Count());
  TTavrinSession *session = TTavrinSession::GetInstance();
  const QString was = session->CustField2();
  session->SetCustField2(QStringLiteral("Vinyl Shelf"));
  // The list takes the user's names when it is built. The session is shared by the whole process,
  // so the old name can and should go back right after this, before the checks.
  const TTagFieldsActionList named;
  session->SetCustField2(was);
  EXPECT_EQ(named.GetFieldByID(tfaCustom2), QStringLiteral("Vinyl Shelf"));
  EXPECT_EQ(named.GetFieldByName(QStringLiteral("Vinyl Shelf")), tfaCustom2);
  // This list was built before the name was changed, so the new name must not appear in it.
  EXPECT_EQ(clearable.GetFieldByID(tdfCustom2), QStringLiteral("Custom 2"));
}

} // namespace
