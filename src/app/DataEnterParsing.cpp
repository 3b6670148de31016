#include "app/DataEnterParsing.h"

#include "core/global/Z9Global.h"
#include "tagtools/fn2t/ZQFN2TClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

namespace {

QStringList DataEnterParsedValues(const TFN2TResultSet &AResult)
{
  QStringList values;
  for (int i = 1; i <= kFN2TValueCount; ++i)
    values << AResult.Value(i);
  return values;
}

} // namespace

TProgramDataEnterServices::TProgramDataEnterServices(QString AFolder) : FFolder(std::move(AFolder)) {}

TProgramDataEnterServices::~TProgramDataEnterServices() = default;

TZQFN2TClass &TProgramDataEnterServices::ExtractEngine()
{
  if (!FExtract) {
    QString folder = FFolder.isEmpty() ? Glo()->GetFN2TTemplatePath() : FFolder;
    if (!folder.endsWith(u'/'))
      folder += u'/';
    const QString file = folder + QStringLiteral("ExtractDataSettings.xml");
    if (!QFileInfo::exists(file)) {
      QDir().mkpath(folder);
      QFile::copy(folder + QStringLiteral("FilenameToTagSettings.xml"), file);
    }
    FExtract = std::make_unique<TZQFN2TClass>(file);
    FExtract->LoadTemplateFile(file);
    FExtract->SetExtractMode(true);
  }
  return *FExtract;
}

bool TProgramDataEnterServices::ParseByPattern(const QString &AText, const QString &APattern, QStringList &AValues)
{
  const TFN2TResultSet result = ExtractEngine().GetResultSetByTemplate(APattern, AText);
  if (!result.Success)
    return false;
  AValues = DataEnterParsedValues(result);
  return true;
}

bool TProgramDataEnterServices::ParseFilename(const QString &AFilename, bool AVerbose, QStringList &AValues,
                                              QString &ATemplate)
{
  TZQFN2TClass &engine = TZQFN2TClass::GetInstance();
  // The user's settings as they are now.
  if (!engine.TemplateFile().isEmpty())
    engine.LoadTemplateFile(QString());
  const TFN2TResultSet result = engine.GetResultSet(AFilename, AVerbose);
  if (!result.Success)
    return false;
  ATemplate = engine.ActiveTemplate();
  AValues = DataEnterParsedValues(result);
  return true;
}

bool TProgramDataEnterServices::ParseFilenameByTemplate(const QString &AFilename, const QString &ATemplate,
                                                        QStringList &AValues)
{
  const TFN2TResultSet result = TZQFN2TClass::GetInstance().GetResultSetByTemplate(ATemplate, AFilename);
  if (!result.Success)
    return false;
  AValues = DataEnterParsedValues(result);
  return true;
}

QStringList TProgramDataEnterServices::ExtractPatterns()
{
  return ExtractEngine().Settings().UserDefinedTemplatesList;
}

} // namespace tavrin
