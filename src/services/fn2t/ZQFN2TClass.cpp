/*
 * Holds the settings twice: FSettings, which callers edit and which is saved, and the copy inside
 * the matcher FFN2T, which does the parsing. An edit reaches parsing by being saved and read back,
 * through a save with reload or a later load. The GetResultSet forms also note the template they
 * used in FActiveTemplate. The chooser is one process-wide hook shared by the instances.
 */
#include "services/fn2t/ZQFN2TClass.h"

#include "foundation/Journal.h"
#include "foundation/xmlParserMS.h"
#include "platform/fileio/FileReplacer.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// A static inside a function is made on first use, so the chooser can be set before there is an
// engine; until it is set it is empty and tests false.
TZQFN2TClass::TTemplateChooser &FN2TChooser()
{
  static TZQFN2TClass::TTemplateChooser chooser;
  return chooser;
}

} // namespace

TZQFN2TClass::TZQFN2TClass(const QString &ATemplate) : FTemplateFile(ATemplate)
{
  if (!FTemplateFile.isEmpty() && QFileInfo(FTemplateFile).isFile())
    FSettings.LoadFromFile(FTemplateFile);
}

TZQFN2TClass &TZQFN2TClass::GetInstance()
{
  static TZQFN2TClass instance{QString()};
  return instance;
}

void TZQFN2TClass::SetTemplateChooser(TTemplateChooser AChooser)
{
  FN2TChooser() = std::move(AChooser);
}

void TZQFN2TClass::LoadTemplateFile(const QString &AFilename)
{
  if (!AFilename.isEmpty())
    FTemplateFile = AFilename;
  QString error;
  if (!FSettings.LoadFromFile(FTemplateFile, &error)) {
    AddToLog(QStringLiteral("FN2T settings not read, defaults used: %1: %2").arg(FTemplateFile, error), elWarning);
    const TZQFN2TSettings defaults = TZQFN2TSettings::Defaults();
    // The failed read has already emptied the lists, so they are refilled one by one; the parse
    // and greedy modes stay as they were before it.
    FSettings.RemoveList = defaults.RemoveList;
    FSettings.RemoveEndList = defaults.RemoveEndList;
    FSettings.ReplaceList = defaults.ReplaceList;
    FSettings.UserDefinedTemplatesList = defaults.UserDefinedTemplatesList;
  }
  FFN2T.SetSettings(FSettings);
}

void TZQFN2TClass::SaveTemplateFile(bool AReload)
{
  // Extract mode alters only the number written; FullPathParsing in memory becomes 2 when the file
  // is read back. A failed write throws here, before the reload.
  FSettings.SaveToFile(FTemplateFile, FExtractMode ? 2 : FSettings.FullPathParsing);
  if (AReload) {
    FSettings.LoadFromFile(FTemplateFile);
    FFN2T.LoadSettingsFile(FTemplateFile);
  }
}

bool TZQFN2TClass::AddUserTemplate(const QString &ATemplate, bool AReload)
{
  QStringList &templates = FSettings.UserDefinedTemplatesList;
  if (ATemplate.isEmpty() || templates.contains(ATemplate))
    return false;
  templates << ATemplate;
  SaveTemplateFile(AReload);
  return true;
}

TFN2TResultSet TZQFN2TClass::GetResultSet(const QString &AFilename)
{
  FActiveTemplate = FFN2T.GetBestTemplate(AFilename);
  return FFN2T.ParseFilename(FActiveTemplate, AFilename);
}

void TZQFN2TClass::GetResultSet(QObject *AOwner, const QString &AFilename, bool AVerbose, TResultCallback ADone)
{
  if (!AVerbose) {
    ADone(GetResultSet(AFilename));
    return;
  }
  // No match gives an empty list, and value(0) below then yields an empty template instead of
  // reading out of range.
  const QStringList lines = FFN2T.GetMatchingTemplates(AFilename).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // File name and callback are captured by value because the answer may come after this method has
  // returned; the engine itself is held by pointer.
  const auto parse = [this, AFilename, done = std::move(ADone)](const QString &ATemplate) {
    FActiveTemplate = ATemplate;
    done(FFN2T.ParseFilename(ATemplate, AFilename));
  };
  if (lines.size() >= 2 && FN2TChooser())
    FN2TChooser()(AOwner, AFilename, lines, *this, parse);
  else
    parse(lines.value(0));
}

TFN2TResultSet TZQFN2TClass::GetResultSetByTemplate(const QString &ATemplate, const QString &AFilename) const
{
  return FFN2T.ParseFilename(ATemplate, AFilename);
}

bool TZQFN2TClass::CheckTemplateMatch(const QString &ATemplate, const QString &AFilename) const
{
  return FFN2T.MatchesTemplate(ATemplate, AFilename);
}

QString TZQFN2TClass::GetStrippedFilename(const QString &AFilename) const
{
  return FFN2T.StripFilename(AFilename);
}

void TZQFN2TClass::ConvertOldTemplate(const QString &AFilename, const QString &ANewFile)
{
  TxmlParserMS parser;
  std::unique_ptr<TxmlNode> root = parser.ParseURL(AFilename);
  if (!root)
    throw EFN2TConvertError(QStringLiteral("%1: %2").arg(AFilename, parser.ErrorMessage()));
  QStringList find, replace;
  if (const TxmlNode *options = root->GetChild(1)) {
    for (int i = 1; i <= options->ChildrenCount(); ++i) {
      const TxmlNode *o = options->GetChild(i);
      const QString name = o->GetAttribute(QStringLiteral("name"));
      if (name == QLatin1String("FN2T Replace Original Words"))
        find << o->Value();
      else if (name == QLatin1String("FN2T Replace Replacement Words"))
        replace << o->Value();
      else if (name == QLatin1String("FN2T User Defined Template"))
        FSettings.UserDefinedTemplatesList << o->Value();
      else if (name == QLatin1String("FN2T Remove Words"))
        FSettings.RemoveList << o->Value();
      else if (name == QLatin1String("FN2T Remove Last Words"))
        FSettings.RemoveEndList << o->Value();
    }
  }
  // Originals and replacements come as separate entries and are paired by position: originals a, b
  // with replacements x, y turn a into x and b into y. With unequal counts, such as 3 and 2, the
  // pairs cannot be told and no replacement is taken over.
  if (find.size() == replace.size())
    for (int i = 0; i < find.size(); ++i)
      FSettings.ReplaceList.push_back({find[i], replace[i]});
  FTemplateFile = ANewFile;
  SaveTemplateFile(true);
}

} // namespace tavrin
