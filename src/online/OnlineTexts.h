#pragma once

// The translated miscellaneous texts of the online services' windows, with the English text where the language
// file has none.

#include "core/translation/TavrinTranslationEngine.h"

#include <QString>

namespace tavrin {

inline QString OnlineMiscText(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() || text.startsWith(QStringLiteral("<not found")) ? QLatin1String(AFallback) : text;
}

} // namespace tavrin
