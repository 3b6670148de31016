#include "shell/options/AutoCorrectionSettings.h"

namespace tavrin {

namespace {

std::unique_ptr<IAutoCorrectionSettings> &RegisteredAutoCorrectionSettings()
{
  static std::unique_ptr<IAutoCorrectionSettings> settings;
  return settings;
}

} // namespace

IAutoCorrectionSettings *AutoCorrectionSettings() { return RegisteredAutoCorrectionSettings().get(); }

void SetAutoCorrectionSettings(std::unique_ptr<IAutoCorrectionSettings> ASettings)
{
  RegisteredAutoCorrectionSettings() = std::move(ASettings);
}

} // namespace tavrin
