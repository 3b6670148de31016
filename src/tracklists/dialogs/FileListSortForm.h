#pragma once

// "Sorting & Grouping": up to three sort columns, each ascending or descending, and for the database track list
// one grouping column with its direction. The window only edits the settings; its caller sorts the list again.
// Which list it edits follows the music explorer's view: the database list, the file browser (sorting only),
// or none (the choices are then not stored).

#include "core/global/Z9DataTypes.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace tavrin {

class TFileListSortForm : public TUIBaseForm
{
public:
  explicit TFileListSortForm(QWidget *AOwner = nullptr);

  // Opens the window filled from the settings, without a nested event loop. On OK the choices are stored, then
  // ADone(true); Cancel stores nothing and calls ADone(false). The window frees itself when closed.
  static TFileListSortForm *ChangeFileListSort(QWidget *AOwner, std::function<void(bool)> ADone);

  // The list the window edits, from the session's music explorer view.
  TTranslationColumnType ListKind() const { return FKind; }
  void Fill();
  void Store() const;

  QComboBox *SortComboBox(int ALevel) const { return FSort[ALevel].Combo; }
  QRadioButton *AscRadioButton(int ALevel) const { return FSort[ALevel].Asc; }
  QRadioButton *DescRadioButton(int ALevel) const { return FSort[ALevel].Desc; }
  QWidget *SortPanel(int ALevel) const { return FSort[ALevel].Panel; }
  QComboBox *GroupingComboBox() const { return FGrouping.Combo; }
  QRadioButton *AscGroupingRadioButton() const { return FGrouping.Asc; }
  QRadioButton *DescGroupingRadioButton() const { return FGrouping.Desc; }
  QGroupBox *SortGroupBox() const { return FSortBox; }
  QGroupBox *GroupingGroupBox() const { return FGroupBox; }

private:
  struct TLevel
  {
    QLabel *Label = nullptr;
    QComboBox *Combo = nullptr;
    QWidget *Panel = nullptr;
    QRadioButton *Asc = nullptr;
    QRadioButton *Desc = nullptr;
  };
  TLevel MakeLevel(QWidget *AParent, const QString &ALabel, const QString &AComboName, const QString &APanelName,
                   const QString &AAscName, const QString &ADescName, const QString &AAccessible);
  // Selects the display name of a column id in a level; an id not among the entries leaves it unselected.
  static void ShowLevel(const TLevel &ALevel, const QString &ATranslated, bool AAscending);

  TTranslationColumnType FKind = ttctUndefined;
  QGroupBox *FSortBox = nullptr;
  QGroupBox *FGroupBox = nullptr;
  TLevel FSort[3];
  TLevel FGrouping;
};

} // namespace tavrin
