#pragma once

// The filename-to-tag engine as the data-entry grid parses with it: file names by the program's engine over the
// user's filename-to-tag settings as they are now, cell texts by an extraction engine of its own over
// "ExtractDataSettings.xml" in the filename-to-tag folder (made from the user's settings file the first time).
// The values come as the 42 result values (index 0 is value 1). Main thread only.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace tavrin {

class TZQFN2TClass;

class TFN2TParsers
{
public:
  // AFolder: the filename-to-tag folder (with its trailing "/"); empty for the program's. AFilenameEngine: the
  // engine of file names; nullptr for the program's (TZQFN2TClass::GetInstance).
  explicit TFN2TParsers(QString AFolder = {}, TZQFN2TClass *AFilenameEngine = nullptr);
  virtual ~TFN2TParsers();

  // AText by the pattern; false: no match.
  virtual bool ParseByPattern(const QString &AText, const QString &APattern, QStringList &AValues);
  // A file's name by the best template, answered in ATemplate; false when none fits.
  virtual bool ParseFilename(const QString &AFilename, QStringList &AValues, QString &ATemplate);
  using TParsedCallback = std::function<void(bool AFits, const QStringList &AValues, const QString &ATemplate)>;
  // The same where the user chooses among several templates that fit, in the engine's chooser over AOwner (a
  // window): ADone is answered once, at once or after the choice.
  virtual void ParseFilenameVerbose(QObject *AOwner, const QString &AFilename, TParsedCallback ADone);
  // By the template given.
  virtual bool ParseFilenameByTemplate(const QString &AFilename, const QString &ATemplate, QStringList &AValues);
  // The user's own extraction patterns.
  virtual QStringList ExtractPatterns();
  // Keeps a pattern among the user's own (once) and saves them; a failed write is logged, the pattern kept for
  // the session.
  virtual void AddExtractPattern(const QString &APattern);
  // The extraction engine, made on first use.
  TZQFN2TClass &ExtractEngine();

private:
  // The engine of file names over the user's settings as they are now.
  TZQFN2TClass &FilenameEngine();

  QString FFolder;
  TZQFN2TClass *FFilenameEngine;
  std::unique_ptr<TZQFN2TClass> FExtract;
};

} // namespace tavrin
