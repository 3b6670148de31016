/*
 * Turns file names and cell texts into flat value lists through two engines: a borrowed one for
 * file names and an owned one, built on first use, for extraction. The automatic file-name calls
 * go through FilenameEngine, which reloads the settings first, while parsing by a given template
 * uses what the engine already holds. The parses that answer a bool leave the caller's output
 * arguments untouched when nothing matches.
 */
#include "services/fn2t/FN2TParsers.h"

#include "services/fn2t/ZQFN2TClass.h"

#include "core/global/Z9Global.h"
#include "foundation/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

// Value numbers start at 1 and list indexes at 0, so number 1 lands at index 0; values not found
// stay as empty strings, which keeps the list at 42 entries.
QStringList FN2TParsedValues(const TFN2TResultSet &AResult)
{
  QStringList values;
  for (int i = 1; i <= kFN2TValueCount; ++i)
    values << AResult.Value(i);
  return values;
}

} // namespace

TFN2TParsers::TFN2TParsers(QString AFolder, TZQFN2TClass *AFilenameEngine)
    : FFolder(std::move(AFolder)), FFilenameEngine(AFilenameEngine ? AFilenameEngine : &TZQFN2TClass::GetInstance())
{
}

TFN2TParsers::~TFN2TParsers() = default;

TZQFN2TClass &TFN2TParsers::ExtractEngine()
{
  if (!FExtract) {
    QString folder = FFolder.isEmpty() ? Glo()->GetFN2TTemplatePath() : FFolder;
    if (!folder.endsWith(u'/'))
      folder += u'/';
    const QString file = folder + QStringLiteral("ExtractDataSettings.xml");
    // The copy is made only while the file is missing, so patterns saved to it later are not
    // overwritten. If there is nothing to copy, the load below ends with empty lists.
    if (!QFileInfo::exists(file)) {
      QDir().mkpath(folder);
      QFile::copy(folder + QStringLiteral("FilenameToTagSettings.xml"), file);
    }
    FExtract = std::make_unique<TZQFN2TClass>(file);
    // The constructor reads the file into the settings only; this load also hands them to the
    // matcher.
    FExtract->LoadTemplateFile(file);
    FExtract->SetExtractMode(true);
  }
  return *FExtract;
}

bool TFN2TParsers::ParseByPattern(const QString &AText, const QString &APattern, QStringList &AValues)
{
  const TFN2TResultSet result = ExtractEngine().GetResultSetByTemplate(APattern, AText);
  if (!result.Success)
    return false;
  AValues = FN2TParsedValues(result);
  return true;
}

TZQFN2TClass &TFN2TParsers::FilenameEngine()
{
  TZQFN2TClass &engine = *FFilenameEngine;
  // Without a file name a reload would empty the four lists, so such an engine keeps what it has.
  if (!engine.TemplateFile().isEmpty())
    engine.LoadTemplateFile(QString());
  return engine;
}

bool TFN2TParsers::ParseFilename(const QString &AFilename, QStringList &AValues, QString &ATemplate)
{
  TZQFN2TClass &engine = FilenameEngine();
  const TFN2TResultSet result = engine.GetResultSet(AFilename);
  if (!result.Success)
    return false;
  ATemplate = engine.ActiveTemplate();
  AValues = FN2TParsedValues(result);
  return true;
}

void TFN2TParsers::ParseFilenameVerbose(QObject *AOwner, const QString &AFilename, TParsedCallback ADone)
{
  TZQFN2TClass &engine = FilenameEngine();
  // The callback holds the engine by reference, and not this object, so the engine has to outlive
  // the user's choice.
  engine.GetResultSet(AOwner, AFilename, true, [&engine, done = std::move(ADone)](const TFN2TResultSet &AResult) {
    done(AResult.Success, AResult.Success ? FN2TParsedValues(AResult) : QStringList(), engine.ActiveTemplate());
  });
}

bool TFN2TParsers::ParseFilenameByTemplate(const QString &AFilename, const QString &ATemplate, QStringList &AValues)
{
  const TFN2TResultSet result = FFilenameEngine->GetResultSetByTemplate(ATemplate, AFilename);
  if (!result.Success)
    return false;
  AValues = FN2TParsedValues(result);
  return true;
}

QStringList TFN2TParsers::ExtractPatterns()
{
  return ExtractEngine().Settings().UserDefinedTemplatesList;
}

void TFN2TParsers::AddExtractPattern(const QString &APattern)
{
  try {
    ExtractEngine().AddUserTemplate(APattern, false);
  } catch (const std::exception &e) {
    // The pattern stays offered for this session; the file keeps what it had.
    AddToLog(QStringLiteral("The extraction patterns could not be saved: %1").arg(QString::fromUtf8(e.what())), elWarning);
  }
}

} // namespace tavrin
