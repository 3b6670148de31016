#pragma once

// "Change Columns" of the play queue: the user chooses which of its columns show, in which order and how wide.
// It edits apcolumns.xml: filled from the file (completed with the default columns), written back on OK in the
// list's order. The view opens it and builds its header again when it was accepted.

#include "playlists/nowplaying/ActivePlaylistColumnManager.h"
#include "ui/forms/UIBaseForm.h"

#include <vector>

class QAction;
class QSpinBox;

namespace tavrin {

class TColumnChooserTree;

class TSelectAPColumnsForm : public TUIBaseForm
{
public:
  TSelectAPColumnsForm(QWidget *AOwner, const QString &AFilename);
  ~TSelectAPColumnsForm() override;

  // The columns in the list's order: visible as checked, the width as edited.
  std::vector<TAPColumn> Columns() const;
  // Writes the list to the file (OK does this).
  void StoreColumns();

  TColumnChooserTree *Tree() const { return FTree; }
  QAction *UpAction() const { return FActUp; }
  QAction *DownAction() const { return FActDown; }
  QAction *AllAction() const { return FActAll; }
  QAction *NoneAction() const { return FActNone; }
  QSpinBox *WidthEdit() const { return FWidth; }

private:
  void UpdateActions();

  QString FFilename;
  // The columns as loaded; a list entry knows its column by the place it was loaded from.
  std::vector<TAPColumn> FRows;
  TColumnChooserTree *FTree = nullptr;
  QAction *FActUp = nullptr, *FActDown = nullptr, *FActAll = nullptr, *FActNone = nullptr;
  QSpinBox *FWidth = nullptr;
};

} // namespace tavrin
