/*
 * Fetches a splitter text by its enum number, so stNoCUEPoints asks for string 2.
 */
#include "tagtools/splitter/SplitterTexts.h"

#include "core/translation/TavrinTranslationEngine.h"

namespace tavrin {

QString SplitterText(TSplitterTextIndex AIndex)
{
  return TTavrinTranslationEngine::GetInstance().GetSectionString(QStringLiteral("MPEGSplitter"), int(AIndex));
}

} // namespace tavrin
