/*
 * Forwards each start-up step to the settings code; load and conversion change the shared
 * instance, while the default text touches no instance.
 */
#include "services/fn2t/FN2TStartupEngine.h"

#include "services/fn2t/ZQFN2TClass.h"

namespace tavrin {

void TFN2TStartupEngine::Load(const QString &ASettingsFile)
{
  TZQFN2TClass::GetInstance().LoadTemplateFile(ASettingsFile);
}

bool TFN2TStartupEngine::Convert(const QString &AOldFile, const QString &ASettingsFile)
{
  TZQFN2TClass::GetInstance().ConvertOldTemplate(AOldFile, ASettingsFile);
  // Failures leave as exceptions, so false is never answered.
  return true;
}

QByteArray TFN2TStartupEngine::Defaults() const
{
  return TZQFN2TSettings::Defaults().ToText(0);
}

} // namespace tavrin
