#pragma once

// The filename-to-tag engine as start-up prepares its settings: the program-wide instance loads the settings
// file, converts the old one, and the default settings give the text of a new file.

#include "core/global/StartupManager.h"

namespace tavrin {

class TFN2TStartupEngine : public TFN2TSettingsEngine
{
public:
  void Load(const QString &ASettingsFile) override;
  bool Convert(const QString &AOldFile, const QString &ASettingsFile) override;
  QByteArray Defaults() const override;
};

} // namespace tavrin
