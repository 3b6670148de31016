#pragma once

// The tag editor's dialogs for the data-entry grid, which its windows give their grids: the editors of the
// multi-line fields, "Custom Extraction" over the grid's extraction engine, and the template editor of a row's
// filename-to-tag template.

#include "viewkit/grid/DataEnterFrame.h"

namespace tavrin {

class TProgramDataEnterServices : public TDataEnterServices
{
public:
  void ExtractCustom(QWidget *AOwner, const QString &AText, TZQFN2TClass &AEngine,
                     std::function<void(const QString &APattern)> ADone) override;
  void EditFN2TTemplate(QWidget *AOwner, const QString &AFilename, const QString &ATemplate,
                        std::function<void(const QString &ATemplate)> ADone) override;
  // The involved people and musician credits in their editor, the lyrics and biography cells in their long-text
  // dialogs over the focused row; the other fields as the grid's own services.
  void EditField(QWidget *AOwner, const QString &AKey, const QString &AText,
                 std::function<void(const QString &AText)> ADone) override;
  // The subtrack editor embedded, unless a tag job holds the file.
  void EditSubtracks(QWidget *AOwner, const QString &AFilename, std::function<void(bool AProcessed, int ABPM)> ADone) override;
};

} // namespace tavrin
