#pragma once

// The music browser's panel of the left sidebar ("MIB"): a search box with a choice of field, the four
// overviews and the chart chooser. It renders nothing itself: each command is a notification of the browser
// event manager, which the music browser's page view turns into a page. The navigation bar's find-more requests
// reach it through the browse-and-search owner of its view context.

#include "shell/commands/NavigationSources.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewContext.h"
#include "services/musicinfo/pipeline/MIBPageType.h"

#include <QDate>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrin {

class TMIBFrame : public TTavrinAbstractBrowserSubViewFrame, public IViewContext, public INavigationActionOwner
{
public:
  enum TChartMode { cmUndefined, cmRolling, cmDaily, cmWeekly, cmMonthly, cmYearly };

  TMIBFrame();
  ~TMIBFrame() override;

  QString GetViewName() const override;
  void UpdateSettings() override;

  // INavigationActionOwner: the panel runs a search of the request's kind and text; the page commands belong
  // to the page view.
  bool ExecuteNamedAction(const QString &AActionName) override;
  TMIBViewType ActivePage() const override;
  void SearchByHelper(const TFindMoreFromSameHelper &AHelper) override;
  // IViewContext.
  INavigationActionOwner *BrowseAndSearchOwner() override { return this; }

  void SearchActionExecute();
  void ChartShowButtonClick();
  void ComboBox1Change(int AIndex);

  // The page kind of a chart: ARow the chart chooser's item (0-7), AKind 0 artists, 1 albums, 2 tracks.
  static TMIBPageType ChartPageType(int ARow, int AKind);
  // The search kind's bits of the radio buttons, in their order (Artist ... All).
  static int SearchKind(int AButton);
  TChartMode ChartMode() const { return FChartMode; }

protected:
  void CreateAndRegister(bool ARegister) override;

private:
  void ApplyPanelColour();

  QLineEdit *FTextEdit = nullptr;
  QList<QRadioButton *> FKinds;  // Artist, Album, Genre, Publisher, Release Year, Country, Title, All
  QCheckBox *FExactCheckBox = nullptr;
  QAction *FSearchAction = nullptr;
  QComboBox *FComboBox1 = nullptr;
  QComboBox *FComboBox2 = nullptr;
  QDateEdit *FDateTimePicker1 = nullptr;
  QLabel *FForLabel = nullptr;
  QPushButton *FChartShowButton = nullptr;
  TChartMode FChartMode = cmUndefined;
};

// Registers the panel's factory under its view name.
void RegisterMIBFrame();

} // namespace tavrin
