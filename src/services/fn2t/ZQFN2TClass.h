#pragma once

// The program's side of the filename-to-tag engine: one engine, its settings and the settings file. The
// process-wide instance (GetInstance) serves the tag editor; the data-entry grid makes one of its own in extract
// mode. Main thread only.

#include "base/Exception.h"
#include "services/fn2t/FN2TEngine.h"
#include "services/fn2t/ZQFN2TSettings.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace tavrin {

TAVRIN_EXCEPTION(EFN2TConvertError, Exception);

class TZQFN2TClass
{
public:
  // The user picks one of the fitting templates (two or more) of a file name, or types one, in a window over
  // AOwner (the window the engine's caller shows; the engine only hands it on); AAnswer gets the choice (empty
  // when cancelled), once, possibly after the chooser has returned.
  using TAnswer = std::function<void(const QString &ATemplate)>;
  using TTemplateChooser = std::function<void(QObject *AOwner, const QString &AFilename, const QStringList &ATemplates,
                                              TZQFN2TClass &AEngine, TAnswer AAnswer)>;
  using TResultCallback = std::function<void(const TFN2TResultSet &AResult)>;

  // The settings file is read into the settings when it exists; the engine is not told.
  explicit TZQFN2TClass(const QString &ATemplate);
  static TZQFN2TClass &GetInstance();

  TZQFN2TSettings &Settings() { return FSettings; }
  const QString &TemplateFile() const { return FTemplateFile; }
  const QString &ActiveTemplate() const { return FActiveTemplate; }
  bool ExtractMode() const { return FExtractMode; }
  void SetExtractMode(bool AValue) { FExtractMode = AValue; }

  // A non-empty AFilename becomes the settings file; the file is read and handed to the engine. A file that is
  // there but no settings document leaves the defaults in use (the file itself is kept) and a journal line.
  void LoadTemplateFile(const QString &AFilename);
  // Writes the settings (parse mode 2 in extract mode); a write that fails raises EFileReplaceError and the
  // file is left as it was. With AReload the file is read back and handed to the engine.
  void SaveTemplateFile(bool AReload);
  // Appends a template to the user's own when it is not empty and not there yet, and saves (SaveTemplateFile);
  // false when nothing was to be added. A failed write raises as SaveTemplateFile does, the template kept in
  // memory.
  bool AddUserTemplate(const QString &ATemplate, bool AReload);
  // The result by the template that fits the file best.
  TFN2TResultSet GetResultSet(const QString &AFilename);
  // Verbose: the user chooses among two or more fitting templates through the chooser (without one the first is
  // taken), and ADone gets the result once they have; otherwise ADone is answered before this returns. The
  // engine must outlive the choice.
  void GetResultSet(QObject *AOwner, const QString &AFilename, bool AVerbose, TResultCallback ADone);
  TFN2TResultSet GetResultSetByTemplate(const QString &ATemplate, const QString &AFilename) const;
  bool CheckTemplateMatch(const QString &ATemplate, const QString &AFilename) const;
  QString GetStrippedFilename(const QString &AFilename) const;
  // Appends the old file's lists to the settings, makes ANewFile the settings file and saves it with reload.
  // An old file that cannot be read raises EFN2TConvertError and nothing is written.
  void ConvertOldTemplate(const QString &AFilename, const QString &ANewFile);

  static void SetTemplateChooser(TTemplateChooser AChooser);

private:
  TFN2TEngine FFN2T;
  QString FTemplateFile;
  TZQFN2TSettings FSettings;
  QString FActiveTemplate;
  bool FExtractMode = false;
};

} // namespace tavrin
