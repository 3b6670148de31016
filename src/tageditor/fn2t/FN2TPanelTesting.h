#pragma once

// For tests: the panel a tag editor window makes under its page in place of the filename-to-tag frame (an empty
// factory puts the frame back).

#include "tageditor/fn2t/FN2TPanel.h"

#include <functional>

namespace tavrin {

using TFN2TPanelFactory = std::function<TFN2TPanel *(QWidget *AOwner, IFN2TPanelHost &AHost)>;
void SetFN2TPanelFactory(TFN2TPanelFactory AFactory);

} // namespace tavrin
