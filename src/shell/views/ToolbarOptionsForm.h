#pragma once

// "Customize Toolbar": which commands stand on one view's toolbar, in which order, with or without their
// captions. The left list holds the commands not on the toolbar, the right one the toolbar's entries; OK stores
// the layout of the view, "Copy to all views" stores it at once for every view that has such a toolbar.

#include "ui/forms/UIBaseForm.h"

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrin {

class TActionDataModule;
class TKVXToolbarManager;

class TToolbarOptionsForm : public TUIBaseForm
{
public:
  TToolbarOptionsForm(const TActionDataModule &AActions, int AView, QWidget *AOwner = nullptr);
  ~TToolbarOptionsForm() override;

  // Opens the dialog on the view's layout, window-modal without a nested event loop; ADone hears true when the
  // user closed it with OK and the layout was stored. The dialog deletes itself when closed.
  static TToolbarOptionsForm *EditToolbar(const TActionDataModule &AActions, int AView, QWidget *AOwner,
                                          std::function<void(bool AStored)> ADone);

  void Populate();
  void StoreChanges();
  void CopyToAllViews();
  void AddSelected();
  void AddAll();
  void RemoveSelected();
  void RemoveAll();
  void AddSeparator();
  void MoveSelected(bool AUp);
  void ShowTextClicked();
  void UpdateButtons();

  QTreeWidget *AvailableList() const { return FLeft; }
  QTreeWidget *ToolbarList() const { return FRight; }
  QCheckBox *ShowTextCheckBox() const { return FShowText; }
  QPushButton *Button(const char *AName) const;
  // The right list as stored: ids (9999 a separator) and the show-text flags.
  void Layout(QList<int> &AIDs, QList<int> &AFlags) const;

private:
  QTreeWidgetItem *MakeRow(int AID, bool AShowText) const;
  void WriteLayout(int AView) const;
  void MoveAllRows(QTreeWidget *AFrom, QTreeWidget *ATo);

  std::unique_ptr<TKVXToolbarManager> FManager;
  int FView;
  QTreeWidget *FLeft, *FRight;
  QCheckBox *FShowText;
  QPushButton *FOK;
};

} // namespace tavrin
