#pragma once

// The data-entry grid's parsing by the filename-to-tag engine: file names with the program's own instance and
// the user's filename-to-tag settings, cell texts with an extraction instance of its own over
// "ExtractDataSettings.xml" in the filename-to-tag folder (made from the user's settings file the first time).

#include "tageditor/grid/DataEnterFrame.h"

#include <memory>

namespace tavrin {

class TZQFN2TClass;

class TProgramDataEnterServices : public TDataEnterServices
{
public:
  // AFolder: the filename-to-tag folder (with its trailing "/"); empty for the program's.
  explicit TProgramDataEnterServices(QString AFolder = {});
  ~TProgramDataEnterServices() override;

  bool ParserAvailable() const override { return true; }
  bool ParseByPattern(const QString &AText, const QString &APattern, QStringList &AValues) override;
  bool ParseFilename(const QString &AFilename, QStringList &AValues, QString &ATemplate) override;
  void ParseFilenameVerbose(QWidget *AOwner, const QString &AFilename, TParsedCallback ADone) override;
  bool ParseFilenameByTemplate(const QString &AFilename, const QString &ATemplate, QStringList &AValues) override;
  QStringList ExtractPatterns() override;
  void ExtractCustom(QWidget *AOwner, const QString &AText, std::function<void(const QString &APattern)> ADone) override;
  void AddExtractPattern(const QString &APattern) override;
  void EditFN2TTemplate(QWidget *AOwner, const QString &AFilename, const QString &ATemplate,
                        std::function<void(const QString &ATemplate)> ADone) override;
  // The involved people and musician credits in their editor, the lyrics and biography cells in their long-text
  // dialogs over the focused row; the other fields as the grid's own services.
  void EditField(QWidget *AOwner, const QString &AKey, const QString &AText,
                 std::function<void(const QString &AText)> ADone) override;

private:
  TZQFN2TClass &ExtractEngine();
  // The program's engine over the user's settings as they are now.
  static TZQFN2TClass &FilenameEngine();

  QString FFolder;
  std::unique_ptr<TZQFN2TClass> FExtract;
};

} // namespace tavrin
