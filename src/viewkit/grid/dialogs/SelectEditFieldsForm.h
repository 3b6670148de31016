#pragma once

// "Select Active Edit Fields": which columns a data-entry grid shows, in which order and how wide. The window
// edits one field template of a kind: its rows are the template's columns (ticked when shown), Move Up and Move
// Down reorder them (so does dragging), the width box sizes the selected one, typing a name's first letters finds
// it, Load... takes the columns of another stored template and Save... stores the list as a template of its own.
// OK writes the list to the template the window works on, which is the one it was opened with unless Load... or
// Save... made another one current; the answer names it. Opened over the owner without an event loop of its own.
//
//   TSelectEditFieldsForm::EditFields(grid, templateFile, ttTrackListEditor,
//                                     [](bool AOK, const QString &AFile) { if (AOK) reload(AFile); });

#include "core/xml/TemplateParser.h"  // TTemplateType
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "ui/forms/UIBaseForm.h"

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QSpinBox;

namespace tavrin {

class TColumnChooserTree;

// The picture of a grid field's key in the shared header list; -1 for a key that has none.
int EditFieldImageIndex(QStringView AKey);

class TSelectEditFieldsForm : public TUIBaseForm
{
public:
  using TDone = std::function<void(bool AOK, const QString &AFilename)>;

  TSelectEditFieldsForm(QWidget *AOwner, const QString &AFilename, TTemplateType AType);
  // Opens the window over AOwner; ADone is told once, when it closed: after OK, with the file the list was
  // written to.
  static TSelectEditFieldsForm *EditFields(QWidget *AOwner, const QString &AFilename, TTemplateType AType,
                                           TDone ADone);

  // The template the window works on and its description.
  const QString &Filename() const { return FFilename; }
  const QString &Description() const { return FDescription; }
  // The list now, in its order: ticks and widths as the user set them.
  std::vector<TFieldEditorRow> Rows() const;

  TColumnChooserTree *Tree() const { return FTree; }
  QAction *UpAction() const { return FActUp; }
  QAction *DownAction() const { return FActDown; }
  QAction *AllAction() const { return FActAll; }
  QAction *NoneAction() const { return FActNone; }
  QAction *LoadAction() const { return FActLoad; }
  QAction *SaveAction() const { return FActSave; }
  QSpinBox *WidthEdit() const { return FWidth; }

  // OK: the list into the current template; a failed write is told and keeps the window open.
  void accept() override;

private:
  // The list from a template; false (the list kept) when it cannot be read.
  bool LoadFile(const QString &AFilename);
  bool WriteList();
  void UpdateActions();
  void LoadExecute();
  void SaveExecute();

  QString FFilename;
  QString FDescription;
  TTemplateType FType;
  // The rows as loaded; a list entry knows its row by the line it was loaded from.
  std::vector<TFieldEditorRow> FRows;
  TColumnChooserTree *FTree = nullptr;
  QAction *FActUp = nullptr, *FActDown = nullptr, *FActAll = nullptr, *FActNone = nullptr, *FActLoad = nullptr,
          *FActSave = nullptr;
  QSpinBox *FWidth = nullptr;
};

} // namespace tavrin
