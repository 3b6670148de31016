#pragma once

// Action scripts: an ordered list of batch tag actions that the user composes once and runs over any selection
// of files, read from and written to a small XML file ("#Tavrin2_action_file").

#include "tagtools/actions/TagAdjustTask.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

struct TTagSaveError;

// The root id of an action script file.
inline constexpr const char *kActionFileID = "#Tavrin2_action_file";

// One action of a script.
class TTagActionClass
{
public:
  TTagActionObject ActionObject;

  // The one-line description the action manager lists.
  QString ToString() const;

  // Appends the lines of this action's element to ALines; without AWithAffixes in the older form, which ends
  // at ExecToolType (no Prefix, Suffix or CaseSensitive).
  void WriteToFile(QStringList &ALines, bool AWithAffixes = true) const;
};

class TZ9ActionManager
{
public:
  int ActionCount() const { return int(FActionList.size()); }
  // A copy of AAction at the end / in place of the entry at AIndex; an action of kind 0 is not taken.
  void AddAction(const TTagActionObject &AAction);
  void ReplaceAction(int AIndex, const TTagActionObject &AAction);
  const TTagActionClass &GetAction(int AIndex) const;
  void RemoveAction(int AIndex);
  void RemoveAllActions();
  // Exchanges the entry with the one before / after it; the first (last) entry stays where it is.
  void MoveActionUp(int AIndex);
  void MoveActionDown(int AIndex);

  // The whole list as a script file, lines ended by CR LF, pure ASCII; the file is replaced whole or not at all
  // (raises on failure).
  void SaveActionTemplate(const QString &AFilename, const QString &ADescription) const;
  static QByteArray ActionTemplateText(const std::vector<TTagActionObject> &AActions, const QString &ADescription,
                                       bool AWithAffixes = true);
  // Replaces the list by the actions of a script file. Element names are compared without regard to case, the
  // children of an action may come in any order or be missing, other elements are passed over. False (and the
  // list left as it was) when the file cannot be read, is not well formed, or is no action script.
  bool LoadActionTemplate(const QString &AFilename);
  bool LoadActionTemplateText(const QByteArray &AText);
  // The description a script file was saved with; empty when it is none.
  static QString ReadActionTemplateDescription(const QString &AFilename);

  // Runs the list over AList: writes every file's tag caches from the file, then applies the actions to the
  // caches one after another, in list order. A step that removes tag blocks writes the files: the edits before
  // it are written into the files first and the caches made anew after it; the files either write could not
  // change are returned. The caches are then the caller's to hand to the tag writer. AOnAction is told before each action (1-based,
  // the number of actions).
  using TActionStep = std::function<void(int AAction, int ACount)>;
  QList<TTagSaveError> RunActions(TToolFileList &AList, const TTagAdjustOptions &AOptions,
                                  const TActionStep &AOnAction = {}) const;

private:
  std::vector<std::unique_ptr<TTagActionClass>> FActionList;
};

// One saved script of the action template folder.
class TActionManagerItem
{
public:
  QString Description() const { return FDescription; }
  QString Filename() const { return FFilename; }

private:
  friend class TActionManager;
  QString FDescription;
  QString FFilename;
};

// The saved scripts of the action template folder, as the menu offers them. One for the process.
class TActionManager
{
public:
  static TActionManager &GetInstance();
  // The list made anew from the folder's action scripts, in file name order; a file that cannot be read is
  // passed over with a journal line, a file of another kind silently. A script saved without a description is
  // listed under its file name.
  void ReadTemplates(const QString &AFolder = QString());
  int ActionCount() const { return int(FCollection.size()); }
  const TActionManagerItem &GetAction(int AIndex) const { return FCollection.at(size_t(AIndex)); }

private:
  std::vector<TActionManagerItem> FCollection;
};

// The built-in scripts, one action each, by resource name ("COPY1TO2", "S_ARTIST_TITLE", ...), in the older
// form; an unknown name gives an empty text.
QStringList BuiltInActionScriptNames();
QByteArray BuiltInActionScript(const QString &AName);

} // namespace tavrin
