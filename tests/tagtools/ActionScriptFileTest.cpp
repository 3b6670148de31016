// Action script files: written, checked by xmllint and read back by its XPath, loaded again; the reader's
// leniency; the list operations of the script manager.
#include "tagtools/actions/ZQActionManager.h"

#include "common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Evaluates AXPath in a separate xmllint process, so the expected values are checked by a parser
// other than the program's own reader. A non-zero exit marks the running test as failed but does
// not end it: the output, perhaps empty, is returned all the same and the next comparison fails
// too.
QString XmllintXPath(const QString &AFile, const QString &AXPath)
{
  QByteArray out, err;
  const int rc = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), AXPath, AFile}, &out, &err);
  EXPECT_EQ(rc, 0) << AXPath.toStdString() << ": " << err.toStdString();
  // xmllint ends a string result with a line break of its own.
  if (out.endsWith('\n'))
    out.chop(1);
  return QString::fromUtf8(out);
}

// Copies the actions out in list order, so that the contents of two managers can be compared with
// one == and a result stays as it was when the manager changes afterwards.
std::vector<TTagActionObject> ScriptActions(const TZ9ActionManager &AManager)
{
  std::vector<TTagActionObject> actions;
  for (int i = 0; i < AManager.ActionCount(); ++i)
    actions.push_back(AManager.GetAction(i).ActionObject);
  return actions;
}

// Sets three fields and leaves the others at the defaults of TTagActionObject. The comparisons of
// whole objects below lean on that: an element missing from a file has to load as the same
// default.
TTagActionObject ScriptAction(uint8_t AKind, uint8_t AField1, const QString &AParam1 = {})
{
  TTagActionObject action;
  action.Action = AKind;
  action.TagField1 = AField1;
  action.StringParam1 = AParam1;
  return action;
}

TEST(ActionScriptFile, RoundTripsEveryFieldAsPureAsciiThatXmllintReadsBack)
{
  if (!HaveProgram(QStringLiteral("xmllint")))
    GTEST_SKIP() << "xmllint missing";
  TTagActionObject full;
  full.Action = taaReplaceText;
  // 255 is the largest value a uint8_t can hold; the file must give it as the decimal text "255",
  // which the XPath check below reads back.
  full.TagField1 = 255;
  full.TagField2 = tfaAlbumArtistSortOrder;
  full.DeleteTagField = tdfPUID;
  // Quotes, ampersand and less-than would end or break an XML attribute if they were written as
  // they are, so this value comes back whole only when the writer escapes them.
  full.StringParam1 = QStringLiteral("a \"quoted\" <b> & 'c' @home");
  // Three ranges of Unicode: U+00FC, two characters beyond Latin-1, and U+1F3B5, which a QString
  // holds as two surrogate code units. A writer that made one character reference of each unit
  // would name lone surrogates, which XML forbids.
  full.StringParam2 = QStringLiteral("\u00fcber \u65e5\u672c \U0001F3B5");
  full.ATagDeleteType = tadtWAV;
  full.AExecTool = 203;
  // The blanks at the start and the end belong to the value. A reader that trimmed attributes
  // would lose them and fail the comparison of the loaded actions.
  full.Prefix = QStringLiteral("  The ");
  full.Suffix = QStringLiteral(" (live)");
  full.CaseSensetive = true;
  TZ9ActionManager manager;
  manager.AddAction(full);
  manager.AddAction(ScriptAction(taaSwitchFields, tfaArtist));
  const QString file = MakeTempDir(QStringLiteral("actionfile")) + QStringLiteral("/script.xml");
  const QString description = QStringLiteral("Swap & <fix> \u00e4");
  manager.SaveActionTemplate(file, description);

  const QByteArray bytes = ReadAll(file);
  // The cast matters: where plain char is signed, a byte above 127 is negative and would pass "<
  // 128".
  for (const char c : bytes)
    EXPECT_TRUE(uchar(c) < 128) << "not ASCII";
  // The prolog names no encoding, so an XML parser takes the file as UTF-8. Pure ASCII is valid
  // UTF-8, which is why the non-ASCII text has to be written as character references.
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\r\n<template id=\"#Tavrin2_action_file\""));
  // Each "\r\n" holds one '\n', so the counts are equal exactly when no line ends in a bare '\n'.
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  EXPECT_EQ(XmllintXPath(file, QStringLiteral("string(/template/@name)")), description);
  // XPath counts from 1: Action[1] is the manager's action 0.
  EXPECT_EQ(XmllintXPath(file, QStringLiteral("string(//Action[1]/Param1/@value)")), full.StringParam1);
  EXPECT_EQ(XmllintXPath(file, QStringLiteral("string(//Action[1]/Param2/@value)")), full.StringParam2);
  // The kind is stored as its number, and taaReplaceText is 11. Renumbering the constants would
  // change what scripts already saved do.
  EXPECT_EQ(XmllintXPath(file, QStringLiteral("string(//Action[1]/@type)")), QStringLiteral("11"));
  EXPECT_EQ(XmllintXPath(file, QStringLiteral("string(//Action[1]/TagField1/@value)")), QStringLiteral("255"));
  EXPECT_EQ(XmllintXPath(file, QStringLiteral("count(//Action)")), QStringLiteral("2"));

  TZ9ActionManager loaded;
  ASSERT_TRUE(loaded.LoadActionTemplate(file));
  EXPECT_EQ(ScriptActions(loaded), ScriptActions(manager));
  // The description is read from the path alone by a static call; no manager has to load the
  // script first.
  EXPECT_EQ(TZ9ActionManager::ReadActionTemplateDescription(file), description);
}

TEST(ActionScriptFile, ControlCharactersAreDropped)
{
  TTagActionObject action = ScriptAction(taaAddField, tfaTitle, QStringLiteral("a\tb\nc\x01"));
  TZ9ActionManager manager, loaded;
  manager.AddAction(action);
  ASSERT_TRUE(loaded.LoadActionTemplateText(TZ9ActionManager::ActionTemplateText({action}, QString())));
  EXPECT_EQ(loaded.GetAction(0).ActionObject.StringParam1, QStringLiteral("abc"));
}

// One manager serves the whole test. Its count goes from 1 to 2 and not to 3, so a successful load
// replaces the list; the refused texts are then measured against the two actions left by the loose
// one.
TEST(ActionScriptFile, ReadsOlderAndLooserFilesAndRefusesOthers)
{
  // A built-in script as stored: no Prefix, Suffix or CaseSensitive.
  const QByteArray builtIn = "<?xml version=\"1.0\"?>\r\n<template id=\"#Tavrin2_action_file\" name=\"Artist - Title\" "
                             "version=\"1.0\">\r\n<Actions>\r\n<Action type=\"6\">\r\n  <Param1 value=\"\"/>\r\n"
                             "  <Param2 value=\"\"/>\r\n  <TagField1 value=\"1\"/>\r\n  <TagField2 value=\"2\"/>\r\n"
                             "  <DeleteTagField value=\"0\"/>\r\n  <DeleteType value=\"0\"/>\r\n"
                             "  <ExecToolType value=\"203\"/>\r\n</Action>\r\n</Actions>\r\n</template>\r\n";
  TZ9ActionManager manager;
  ASSERT_TRUE(manager.LoadActionTemplateText(builtIn));
  ASSERT_EQ(manager.ActionCount(), 1);
  // Prefix, Suffix and CaseSensetive are not set here because the file does not have them: they
  // must load as the defaults. Type 6 is the switch, fields 1 and 2 are artist and title.
  TTagActionObject want;
  want.Action = taaSwitchFields;
  want.TagField1 = tfaArtist;
  want.TagField2 = tfaTitle;
  want.AExecTool = 203;
  EXPECT_EQ(manager.GetAction(0).ActionObject, want);

  // Other case, children in another order, some missing, unknown elements passed over.
  const QByteArray loose = "<TEMPLATE id=\"#Tavrin2_action_file\"><actions><note/><ACTION type=\"1\">"
                           "<casesensitive value=\"1\"/><other value=\"9\"/><param1 value=\"x&#64;y\"/>"
                           "<TAGFIELD1 value=\"4\"/></ACTION><Action type=\"300\"/></actions></TEMPLATE>";
  ASSERT_TRUE(manager.LoadActionTemplateText(loose));
  ASSERT_EQ(manager.ActionCount(), 2);
  // From the loose text: type 1 is taaAddField, field 4 is tfaAlbum, and the reference &#64; has
  // become '@'.
  TTagActionObject first = ScriptAction(taaAddField, tfaAlbum, QStringLiteral("x@y"));
  first.CaseSensetive = true;
  EXPECT_EQ(manager.GetAction(0).ActionObject, first);
  // 300 does not fit the byte that holds a kind. Cut down to a byte it would be 44, another kind;
  // instead the action loads as a default object, and it still counts as an entry of the list.
  EXPECT_EQ(manager.GetAction(1).ActionObject, TTagActionObject{});

  // Each text fails for a reason of its own. The last one is well-formed XML and bears the right
  // id, so it is the entity declaration that gets it refused.
  const std::vector<std::pair<const char *, QByteArray>> refused = {
    {"another id", "<template id=\"#Tavrin2_rename\"><Actions><Action type=\"1\"/></Actions></template>"},
    {"not well formed", "<template id=\"#Tavrin2_action_file\"><Actions>"},
    {"empty", QByteArray()},
    {"entities", "<!DOCTYPE t [<!ENTITY e \"x\">]><template id=\"#Tavrin2_action_file\" name=\"&e;\"/>"},
  };
  for (const auto &[name, text] : refused) {
    EXPECT_FALSE(manager.LoadActionTemplateText(text)) << name;
    // The list may be replaced only once the whole text has been accepted. The cut-off text begins
    // with the right id, so a load that cleared the list first would leave it empty here.
    EXPECT_EQ(manager.ActionCount(), 2) << name << ": the list stays";
  }
  EXPECT_FALSE(manager.LoadActionTemplate(MakeTempDir(QStringLiteral("actionnone")) + QStringLiteral("/none.xml")));
}

TEST(ActionScriptList, AddsReplacesMovesAndRemoves)
{
  TZ9ActionManager manager;
  manager.AddAction(ScriptAction(taaUndefined, tfaTitle));
  EXPECT_EQ(manager.ActionCount(), 0) << "kind 0 is not taken";
  for (uint8_t field : {tfaArtist, tfaTitle, tfaAlbum})
    manager.AddAction(ScriptAction(taaAddField, field));
  // Reads the manager afresh on each call, so one lambda shows the order after each of the steps
  // below.
  const auto fields = [&] {
    QList<int> list;
    for (const TTagActionObject &a : ScriptActions(manager))
      list << a.TagField1;
    return list;
  };
  // Moving the first action up or the last one down does nothing and raises no error, unlike
  // RemoveAction with an index past the end.
  manager.MoveActionUp(0);
  manager.MoveActionDown(2);
  EXPECT_EQ(fields(), (QList<int>{tfaArtist, tfaTitle, tfaAlbum})) << "the ends stay";
  // Index 2 changes places with index 1, so artist, title, album becomes artist, album, title.
  manager.MoveActionUp(2);
  EXPECT_EQ(fields(), (QList<int>{tfaArtist, tfaAlbum, tfaTitle}));
  manager.MoveActionDown(0);
  EXPECT_EQ(fields(), (QList<int>{tfaAlbum, tfaArtist, tfaTitle}));
  // A replacement of kind taaUndefined is ignored just as AddAction ignores it: index 1 keeps
  // tfaArtist, while the valid replacement at index 2 goes in.
  manager.ReplaceAction(1, ScriptAction(taaUndefined, tfaGenre));
  manager.ReplaceAction(2, ScriptAction(taaCopyField, tfaGenre));
  EXPECT_EQ(fields(), (QList<int>{tfaAlbum, tfaArtist, tfaGenre}));
  EXPECT_EQ(manager.GetAction(2).ActionObject.Action, taaCopyField);
  manager.RemoveAction(0);
  EXPECT_EQ(fields(), (QList<int>{tfaArtist, tfaGenre}));
  EXPECT_THROW(manager.RemoveAction(5), std::out_of_range);
  manager.RemoveAllActions();
  EXPECT_EQ(manager.ActionCount(), 0);
}

} // namespace

namespace {

TEST(ActionScriptBuiltIn, EveryBuiltInScriptLoadsAsItsOneAction)
{
  struct TBuiltInCase
  {
    // Resource is the key a script is fetched by, Name the description stored inside it; the two
    // differ in spelling and case and are both compared exactly.
    const char *Resource;
    const char *Name;
    uint8_t Type, Field1, Field2, ExecTool;
  };
  const std::vector<TBuiltInCase> cases = {
    {"COPY1TO2", "copy1to2", taaCopyID3v1ToID3v2, 239, 232, 255},
    {"COPY2TO1", "copy2to1", taaCopyID3v2ToID3v1, 239, 232, 255},
    {"S_ALBUM_ALBUMSUBTITLE", "Album - Albumsubtitle", taaSwitchFields, tfaAlbum, tfaAlbumSubtitle, 255},
    {"S_ARTIST_ALBUM", "artist-album", taaSwitchFields, tfaArtist, tfaAlbum, 255},
    {"S_ARTIST_TITLE", "Artist - Title", taaSwitchFields, tfaArtist, tfaTitle, 203},
    {"S_COMMENT_REMIX", "comment-remix", taaSwitchFields, tfaComment, tfaRemix, 255},
    {"S_COMMENT_TITLE", "comment-title", taaSwitchFields, tfaComment, tfaTitle, 255},
    {"S_RECY_RELY", "s_recy_rely", taaSwitchFields, tfaRecordingDate, tfaReleaseDate, 205},
    {"S_TITLE_ALBUM", "title-album", taaSwitchFields, tfaTitle, tfaAlbum, 255},
    {"S_TITLE_REMIX", "title-remix", taaSwitchFields, tfaTitle, tfaRemix, 255},
    {"S_TITLE_SUBTITLE", "title-subtitle", taaSwitchFields, tfaTitle, tfaSubtitle, 255},
  };
  // A built-in script added without a row in this table fails here, before the loop could pass it
  // over.
  ASSERT_EQ(BuiltInActionScriptNames().size(), qsizetype(cases.size()));
  const QString dir = MakeTempDir(QStringLiteral("actionbuiltin"));
  for (const TBuiltInCase &c : cases) {
    SCOPED_TRACE(c.Resource);
    const QByteArray text = BuiltInActionScript(QLatin1String(c.Resource));
    EXPECT_FALSE(text.contains("Prefix")) << "the older form";
    // The script goes through a file because both the loading and the reading of the description
    // are tested by path.
    const QString file = dir + QLatin1Char('/') + QLatin1String(c.Resource) + QStringLiteral(".xml");
    WriteAll(file, text);
    TZ9ActionManager manager;
    ASSERT_TRUE(manager.LoadActionTemplate(file));
    ASSERT_EQ(manager.ActionCount(), 1);
    const TTagActionObject &a = manager.GetAction(0).ActionObject;
    EXPECT_EQ(a.Action, c.Type);
    EXPECT_EQ(a.TagField1, c.Field1);
    EXPECT_EQ(a.TagField2, c.Field2);
    EXPECT_EQ(a.AExecTool, c.ExecTool);
    // Of the kinds in the table, the copy from ID3v1 to ID3v2 alone carries a parameter; the copy
    // the other way has an empty one.
    EXPECT_EQ(a.StringParam1, c.Type == taaCopyID3v1ToID3v2 ? QStringLiteral("Overwrite") : QString());
    EXPECT_EQ(TZ9ActionManager::ReadActionTemplateDescription(file), QLatin1String(c.Name));
  }
  // An unknown name gives empty bytes, not an error. The reader refuses an empty text, so such a
  // mistake shows when the script is loaded.
  EXPECT_TRUE(BuiltInActionScript(QStringLiteral("NONE")).isEmpty());
}

} // namespace
