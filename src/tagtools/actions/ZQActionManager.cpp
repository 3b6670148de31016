/*
 * Keeps an ordered list of tag actions, converts it to and from XML script text, and runs it over
 * a file list. Saving and the built-in scripts share one text writer, and loading swaps the list
 * in only after the script has been accepted. A run works on tag caches built from the audio
 * files; removal steps go to the files directly, so caches and files are brought level around each
 * of them. A separate single instance catalogues the script files found in a folder.
 */
#include "tagtools/actions/ZQActionManager.h"

#include "core/xml/TemplateParser.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "tagtools/actions/TagAdjustLists.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <utility>

namespace tavrin {

namespace {

QString ActionEscaped(const QString &AText) { return TQWJXMLHelper::PrepareXMLString(AText); }

// AValue goes in as it stands, so text has to pass through ActionEscaped first, while plain
// numbers need not. Both arguments go to a single arg() call, so a "%1" inside the value is not
// taken for a placeholder.
QString ActionValueLine(const char *AName, const QString &AValue)
{
  return QStringLiteral("  <%1 value=\"%2\"/>").arg(QLatin1String(AName), AValue);
}

// A one-byte field: a decimal number 0..255, anything else 0.
uint8_t ActionByte(const QString &AText)
{
  // Blanks around the number are accepted: " 7 " gives 7, while "256", "-1", "abc" and an empty
  // text give 0.
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok && value >= 0 && value <= 255 ? uint8_t(value) : 0;
}

bool SameActionName(const xml::XmlNode &ANode, const char *AName)
{
  return ANode.Name().compare(QLatin1String(AName), Qt::CaseInsensitive) == 0;
}

// The first matching child in document order wins; without a match the result is a null node,
// which the caller has to test.
xml::XmlNode ActionChild(const xml::XmlNode &AParent, const char *AName)
{
  for (const xml::XmlNode &child : AParent.ChildElements())
    if (SameActionName(child, AName))
      return child;
  return {};
}

// Children may come in any order. Unknown ones are ignored, absent ones leave the default of
// TTagActionObject, and of a repeated one the last counts.
TTagActionObject ReadActionElement(const xml::XmlNode &AElement)
{
  TTagActionObject action;
  // An unusable type becomes 0, taaUndefined. The action still enters the list when loaded, unlike
  // in AddAction, and a run gives it the base task, which does nothing.
  action.Action = ActionByte(AElement.Attribute(QStringLiteral("type")));
  for (const xml::XmlNode &child : AElement.ChildElements()) {
    const QString value = child.Attribute(QStringLiteral("value"));
    if (SameActionName(child, "Param1"))
      action.StringParam1 = value;
    else if (SameActionName(child, "Param2"))
      action.StringParam2 = value;
    else if (SameActionName(child, "TagField1"))
      action.TagField1 = ActionByte(value);
    else if (SameActionName(child, "TagField2"))
      action.TagField2 = ActionByte(value);
    else if (SameActionName(child, "DeleteTagField"))
      action.DeleteTagField = ActionByte(value);
    else if (SameActionName(child, "DeleteType"))
      action.ATagDeleteType = ActionByte(value);
    else if (SameActionName(child, "ExecToolType"))
      action.AExecTool = ActionByte(value);
    else if (SameActionName(child, "Prefix"))
      action.Prefix = value;
    else if (SameActionName(child, "Suffix"))
      action.Suffix = value;
    else if (SameActionName(child, "CaseSensitive"))
      action.CaseSensetive = ActionByte(value) != 0;
  }
  return action;
}

// The root of an action script, or a null node.
xml::XmlNode ActionTemplateRoot(const xml::XmlDocument &ADoc)
{
  const xml::XmlNode root = ADoc.DocumentElement();
  // The element name is matched without regard to case, but the id must match exactly.
  if (root.IsNull() || !SameActionName(root, "template") ||
      root.Attribute(QStringLiteral("id")) != QLatin1String(kActionFileID))
    return {};
  return root;
}

// One row of the built-in table: Resource is the key a script is looked up by, Name the
// description written into it. The numbers are the raw values of the script format, so
// S_ARTIST_TITLE with fields 1 and 2 switches tfaArtist and tfaTitle.
struct TBuiltInActionScript
{
  const char *Resource;
  const char *Name;
  uint8_t Type;
  const char *Param1;
  uint8_t TagField1, TagField2, DeleteTagField, DeleteType, ExecToolType;
};

// The stored values of fields a kind does not use (TagField1 239 of the two copies) have no effect.
const TBuiltInActionScript kBuiltInActionScripts[] = {
  {"COPY1TO2", "copy1to2", taaCopyID3v1ToID3v2, "Overwrite", 239, 232, 1, 255, 255},
  {"COPY2TO1", "copy2to1", taaCopyID3v2ToID3v1, "", 239, 232, 1, 255, 255},
  {"S_ALBUM_ALBUMSUBTITLE", "Album - Albumsubtitle", taaSwitchFields, "", 4, 5, 1, 255, 255},
  {"S_ARTIST_ALBUM", "artist-album", taaSwitchFields, "", 1, 4, 1, 255, 255},
  {"S_ARTIST_TITLE", "Artist - Title", taaSwitchFields, "", 1, 2, 0, 0, 203},
  {"S_COMMENT_REMIX", "comment-remix", taaSwitchFields, "", 39, 6, 1, 255, 255},
  {"S_COMMENT_TITLE", "comment-title", taaSwitchFields, "", 39, 2, 1, 255, 255},
  {"S_RECY_RELY", "s_recy_rely", taaSwitchFields, "", 41, 42, 0, 16, 205},
  {"S_TITLE_ALBUM", "title-album", taaSwitchFields, "", 2, 4, 1, 255, 255},
  {"S_TITLE_REMIX", "title-remix", taaSwitchFields, "", 2, 6, 1, 255, 255},
  {"S_TITLE_SUBTITLE", "title-subtitle", taaSwitchFields, "", 2, 3, 1, 255, 255},
};

} // namespace

QStringList BuiltInActionScriptNames()
{
  QStringList names;
  for (const TBuiltInActionScript &script : kBuiltInActionScripts)
    names << QLatin1String(script.Resource);
  return names;
}

// The script is generated from its row on each call. The key is compared with regard to case, and
// an unknown one gives an empty array.
QByteArray BuiltInActionScript(const QString &AName)
{
  for (const TBuiltInActionScript &script : kBuiltInActionScripts) {
    if (AName != QLatin1String(script.Resource))
      continue;
    TTagActionObject action;
    action.Action = script.Type;
    action.StringParam1 = QLatin1String(script.Param1);
    action.TagField1 = script.TagField1;
    action.TagField2 = script.TagField2;
    action.DeleteTagField = script.DeleteTagField;
    action.ATagDeleteType = script.DeleteType;
    action.AExecTool = script.ExecToolType;
    // Prefix, Suffix and CaseSensitive are left out of these scripts; reading one back leaves
    // those three at their defaults.
    return TZ9ActionManager::ActionTemplateText({action}, QLatin1String(script.Name), false);
  }
  return QByteArray();
}

QString TTagActionClass::ToString() const
{
  return DescribeTagAction(ActionObject, TTagFieldsActionList(), TTagDeleteFieldsList());
}

// Appends to ALines without clearing it, so several actions can be collected in one list. The
// element names must stay in step with those ReadActionElement looks for, since a name it does not
// know is dropped silently on loading.
void TTagActionClass::WriteToFile(QStringList &ALines, bool AWithAffixes) const
{
  const TTagActionObject &a = ActionObject;
  ALines << QStringLiteral("<Action type=\"%1\">").arg(a.Action) << ActionValueLine("Param1", ActionEscaped(a.StringParam1))
         << ActionValueLine("Param2", ActionEscaped(a.StringParam2))
         << ActionValueLine("TagField1", QString::number(a.TagField1))
         << ActionValueLine("TagField2", QString::number(a.TagField2))
         << ActionValueLine("DeleteTagField", QString::number(a.DeleteTagField))
         << ActionValueLine("DeleteType", QString::number(a.ATagDeleteType))
         << ActionValueLine("ExecToolType", QString::number(a.AExecTool));
  if (AWithAffixes)
    ALines << ActionValueLine("Prefix", ActionEscaped(a.Prefix)) << ActionValueLine("Suffix", ActionEscaped(a.Suffix))
           << ActionValueLine("CaseSensitive", QString::number(a.CaseSensetive ? 1 : 0));
  ALines << QStringLiteral("</Action>");
}

void TZ9ActionManager::AddAction(const TTagActionObject &AAction)
{
  // An undefined action is ignored without a report, so the count may be unchanged after the call.
  if (AAction.Action == taaUndefined)
    return;
  auto entry = std::make_unique<TTagActionClass>();
  entry->ActionObject = AAction;
  FActionList.push_back(std::move(entry));
}

void TZ9ActionManager::ReplaceAction(int AIndex, const TTagActionObject &AAction)
{
  if (AAction.Action == taaUndefined)
    return;
  // at() raises std::out_of_range for a bad index; a negative one turns into a huge size_t and is
  // caught the same way. An undefined action returns earlier, before the index is looked at.
  FActionList.at(size_t(AIndex))->ActionObject = AAction;
}

const TTagActionClass &TZ9ActionManager::GetAction(int AIndex) const { return *FActionList.at(size_t(AIndex)); }

void TZ9ActionManager::RemoveAction(int AIndex)
{
  // erase() does not check its iterator, so the index is tested here first.
  if (AIndex < 0 || AIndex >= ActionCount())
    throw std::out_of_range("action index");
  FActionList.erase(FActionList.begin() + AIndex);
}

void TZ9ActionManager::RemoveAllActions() { FActionList.clear(); }

void TZ9ActionManager::MoveActionUp(int AIndex)
{
  // The first entry and indexes outside the list are left alone without an error. Only the
  // pointers are swapped, so a reference obtained from GetAction stays with its action and not
  // with the position.
  if (AIndex > 0 && AIndex < ActionCount())
    std::swap(FActionList[size_t(AIndex)], FActionList[size_t(AIndex - 1)]);
}

void TZ9ActionManager::MoveActionDown(int AIndex)
{
  // The last entry has no successor: with three actions, index 2 changes nothing.
  if (AIndex >= 0 && AIndex + 1 < ActionCount())
    std::swap(FActionList[size_t(AIndex)], FActionList[size_t(AIndex + 1)]);
}

// An empty AActions still gives a complete script with an empty Actions element, which loads again
// as an empty list.
QByteArray TZ9ActionManager::ActionTemplateText(const std::vector<TTagActionObject> &AActions,
                                                const QString &ADescription, bool AWithAffixes)
{
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\"?>")
        << QStringLiteral("<template id=\"%1\" name=\"%2\" version=\"1.0\">")
               .arg(QLatin1String(kActionFileID), ActionEscaped(ADescription))
        << QStringLiteral("<Actions>");
  for (const TTagActionObject &action : AActions) {
    TTagActionClass entry;
    entry.ActionObject = action;
    entry.WriteToFile(lines, AWithAffixes);
  }
  lines << QStringLiteral("</Actions>") << QStringLiteral("</template>");
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

void TZ9ActionManager::SaveActionTemplate(const QString &AFilename, const QString &ADescription) const
{
  std::vector<TTagActionObject> actions;
  for (const auto &entry : FActionList)
    actions.push_back(entry->ActionObject);
  ReplaceFileContent(AFilename, ActionTemplateText(actions, ADescription));
}

// On false the present list is untouched. A valid root without an Actions element counts as
// success and leaves the list empty.
bool TZ9ActionManager::LoadActionTemplateText(const QByteArray &AText)
{
  xml::XmlDocument doc;
  if (!doc.LoadOutsideBytes(AText))
    return false;
  const xml::XmlNode root = ActionTemplateRoot(doc);
  if (root.IsNull())
    return false;
  // Filled aside and moved in at the end, so an exception while reading also keeps the old list.
  std::vector<std::unique_ptr<TTagActionClass>> list;
  const xml::XmlNode actions = ActionChild(root, "Actions");
  if (!actions.IsNull())
    for (const xml::XmlNode &element : actions.ChildElements())
      if (SameActionName(element, "Action")) {
        auto entry = std::make_unique<TTagActionClass>();
        entry->ActionObject = ReadActionElement(element);
        list.push_back(std::move(entry));
      }
  FActionList = std::move(list);
  return true;
}

bool TZ9ActionManager::LoadActionTemplate(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return LoadActionTemplateText(file.readAll());
}

// For the steps add field, delete tag, replace text: the first edits the caches, the second has
// them written to the files, removes the tag there and rebuilds the caches, and the third edits
// the new caches. An exception from a task ends the run, and the errors collected so far are lost
// with it.
QList<TTagSaveError> TZ9ActionManager::RunActions(TToolFileList &AList, const TTagAdjustOptions &AOptions,
                                                  const TActionStep &AOnAction) const
{
  QList<TTagSaveError> errors;
  BuildActionTagCaches(AList);
  const int count = ActionCount();
  bool edited = false;
  for (int n = 0; n < count; ++n) {
    // Reported before the step starts and counted from 1, so the last call has both numbers equal.
    if (AOnAction)
      AOnAction(n + 1, count);
    const TTagActionObject &action = FActionList[size_t(n)]->ActionObject;
    const bool removal = action.Action == taaDeleteTag || action.Action == taaDeleteAllTags;
    if (!removal) {
      CreateTagAdjustTask(action.Action)->AdjustTagsEx(AList, action, AOptions);
      // Set after every step that is no removal, whether or not it changed anything.
      edited = true;
      continue;
    }
    // A removal writes the files themselves: the edits of the steps before it go into the files first, and the
    // steps after it go on from the new files, so no edit is lost. Its failures are the run's.
    if (edited)
      errors += TNonThreadedTagManager::ApplyTagsFromFilelist(AList, false);
    QStringList files;
    AList.GetFileList(files);
    CreateTagAdjustTask(action.Action)->AdjustTags(files, action, AOptions, errors);
    BuildActionTagCaches(AList);
    // The caches now come straight from the files, so a removal following directly has nothing to
    // write first.
    edited = false;
  }
  // Edits made after the last removal are still only in the caches; writing them is left to the
  // caller, and their failures are not in this list.
  return errors;
}

TActionManager &TActionManager::GetInstance()
{
  static TActionManager instance;
  return instance;
}

void TActionManager::ReadTemplates(const QString &AFolder)
{
  // Emptied first, so repeated calls do not add duplicates and a folder without scripts leaves an
  // empty collection.
  FCollection.clear();
  const QString folder = AFolder.isEmpty() ? TTemplateParser::KindFolder(ttActions) : AFolder;
  const QDir dir(folder);
  for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // Opened only to find out whether it can be read, so that an unreadable file is logged; one
    // that fails the check below is passed over without an entry here.
    if (!file.open(QIODevice::ReadOnly)) {
      AddToLog(QStringLiteral("Unable to load file: ") + path, elError);
      continue;
    }
    file.close();
    QString version, description;
    if (!TTemplateParser::VerifyTemplate(path, QLatin1String(kActionFileID), version, description))
      continue;
    TActionManagerItem item;
    item.FFilename = path;
    // A script without a description is listed under its file name, without the folder.
    item.FDescription = description.isEmpty() ? name : description;
    FCollection.push_back(item);
  }
}

// An empty result has several causes: an unreadable file, text that does not parse, another kind
// of template, or a script with no name.
QString TZ9ActionManager::ReadActionTemplateDescription(const QString &AFilename)
{
  xml::XmlDocument doc;
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly) || !doc.LoadOutsideBytes(file.readAll()))
    return QString();
  const xml::XmlNode root = ActionTemplateRoot(doc);
  return root.IsNull() ? QString() : root.Attribute(QStringLiteral("name"));
}

} // namespace tavrin
