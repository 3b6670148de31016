#pragma once

// The filename-to-tag engine's lists and two modes as the options dialog edits them, reached through the owner
// of the engine that the program registers; without one the page keeps what is stored.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace tavrin {

struct TFilenameToTagLists
{
  bool FullPathParsing = false;
  bool GreedyMode = false;
  QStringList RemoveList;    // texts removed from a file name before it is parsed
  QStringList RemoveEndList; // texts removed from its end
  QList<QPair<QString, QString>> ReplaceList; // original, replacement
  QStringList UserTemplates; // tried before the program's own templates
  bool operator==(const TFilenameToTagLists &) const = default;
};

class IFilenameToTagSettings
{
public:
  virtual ~IFilenameToTagSettings() = default;
  virtual TFilenameToTagLists Lists() const = 0;
  // Takes the lists, writes the engine's settings file and hands it to the engine again; raises EFileError
  // when the file cannot be written.
  virtual void SetLists(const TFilenameToTagLists &ALists) = 0;
  // The template editor, opened without a nested event loop; ADone gets the edited template on OK only.
  virtual void EditTemplate(QWidget *AOwner, const QString &ATemplate, std::function<void(const QString &)> ADone) = 0;
};

// The registered owner, nullptr when none is. Set and used in the main thread.
IFilenameToTagSettings *FilenameToTagSettings();
void SetFilenameToTagSettings(std::unique_ptr<IFilenameToTagSettings> ASettings);

} // namespace tavrin
