#pragma once

// The data-entry grid's messages from the language file (section "DataEnter"), the native text when the file
// has none.

#include "core/translation/TavrinTranslationEngine.h"

#include <QString>

namespace tavrin {

inline QString DataEnterText(int AIndex, const char *ANative)
{
  const QString text = TTavrinTranslationEngine::GetInstance().GetSectionString(QStringLiteral("DataEnter"), AIndex);
  return text.isEmpty() || text.startsWith(u'<') ? QString::fromUtf8(ANative) : text;
}

} // namespace tavrin
