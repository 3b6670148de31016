#pragma once

// A combo-box-like picker that opens a tree of libraries and volumes, or of categories, in a pop-up below
// itself. It behaves as a speed button (groups, down, two-state) and shows the chosen entry's picture and
// caption. Opening returns at once; the pop-up's Closed tells the owner that a choice may have been made.

#include "ui/controls/QWJBitmapButton.h"

#include <QIcon>
#include <QList>

namespace tavrin {

class TAdoConnection;
class TTreeDropDownForm;

class TQWJDropDownTree : public TQWJBitmapButton
{
  Q_OBJECT

public:
  explicit TQWJDropDownTree(QWidget *owner = nullptr);
  ~TQWJDropDownTree() override;

  TTreeDropDownForm *Popup() const { return FPopup; }
  const QList<QIcon> &ImageList() const { return FImageList; }
  void SetImageList(const QList<QIcon> &AImages);
  bool UseCheckboxes() const;
  void SetUseCheckboxes(bool v);

  void BuildTree(TAdoConnection *AConnection = nullptr);
  void BuildCategoryTree(TAdoConnection *AConnection = nullptr);
  void EnableCheckBoxes() { SetUseCheckboxes(true); }
  // A comma-separated string of volume ids; items that are no numbers are ignored.
  void CheckItemsFromRegistryString(const QString &AValue);
  void SetLibraryAndVolume(int ALibraryID, int AVolumeID);
  void SetCategoryByID(int ACategoryID);
  void ResetTreeView();

  int SelectionID() const;
  int SelectedLibraryID() const;
  int SelectedVolumeID() const;
  bool IsNoFilterSelected() const;
  QString SelectedVolumesDisplayString() const;
  QString SelectedVolumesString() const;
  QString SelectedVolumesRegistryString() const;

  // Opens the pop-up under the control (its click).
  void DropDown();
  QImage RenderControl();

  QAccessible::Role AccessibleRole() const override { return QAccessible::ComboBox; }
  QString AccessibleCaption() const override { return SelectedVolumesDisplayString(); }

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;

private:
  TTreeDropDownForm *FPopup;
  QList<QIcon> FImageList;
  bool FShowingPopup = false;
  // The press that closed the pop-up by a click on this control must not open it again.
  bool FSwallowClick = false;
};

} // namespace tavrin
