#pragma once

// The search view of the left sidebar ("SimpleSearch"): a word, the fields to search, a length band, exact matching
// and the subtrack search. It never runs SQL: it casts the conditions (their values bound) on the browser event
// manager and the database track list runs them. It also shows the advanced search that is active and offers the
// stored searches in its pop-up menu.
//
// A find-more request (dvgFindMoreFromSame) is read from the event's object, a `TFindMoreRequest`
// (shell/commands/NavigationRequests.h): its field and word are put into the view and searched.

#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "core/helpers/SQLCondition.h"
#include "services/query/SQLSearchManager.h"
#include "shell/views/ViewContext.h"

#include <QList>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tavrin {

class TSimpleSearchBrowserViewFrame : public TTavrinAbstractBrowserSubViewFrame, public IViewContext
{
  Q_OBJECT

public:
  TSimpleSearchBrowserViewFrame();
  ~TSimpleSearchBrowserViewFrame() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  QString GetViewName() const override;
  void ShowView() override;
  void RefreshView() override;
  void UpdateSettings() override;
  // The condition over all the searched fields for a LIKE pattern, on the library's engine, as the navigation
  // bar's search asks the view (its context).
  TSQLCondition AllFieldsCondition(const QString &APattern) const override;

  // The search button.
  void SearchActionExecute();
  TSQLSearchType SearchType() const;
  TSQLSearchLengthArg LengthBand() const;
  // The artist look-up of the similar-artist search; without one the main connection's.
  void SetArtistLookup(TSQLSearchManager::TArtistLookup ALookup) { FArtistLookup = std::move(ALookup); }

  // The stored searches, rebuilt on every pop-up.
  void FillStoredSearchMenu();
  QMenu *FilterTBXPopupMenu() const { return FMenu; }

  QLineEdit *SearchWordEdit() const { return FSearchWordEdit; }
  QPushButton *SearchButton() const { return FSearchButton; }
  QCheckBox *ExactCheckBox() const { return FExactCheckBox; }
  QCheckBox *SubtracksCheckBox() const { return FSubtracksCheckBox; }
  QRadioButton *FieldRadioButton(TSQLSearchType AType) const;
  QRadioButton *LengthRadioButton(TSQLSearchLengthArg ABand) const;
  QPushButton *AdvancedSearchButton() const { return FAdvancedSearchButton; }
  QWidget *BottomPanel() const { return FBottomPanel; }
  QPlainTextEdit *ActiveQueryInfoMemo() const { return FActiveQueryInfoMemo; }
  const TSQLCondition &StoredAdvancedSearch() const { return FStoredAdvancedSearch; }

protected:
  void CreateAndRegister(bool ARegister) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void AdvancedSearchClick();
  void ShowActiveSearch(const QString &ADescription, const TSQLCondition &ASQL);

  QLineEdit *FSearchWordEdit = nullptr;
  QPushButton *FSearchButton = nullptr;
  QCheckBox *FExactCheckBox = nullptr;
  QCheckBox *FSubtracksCheckBox = nullptr;
  QList<QRadioButton *> FFieldButtons;   // in the order of the search types from sstAll
  QList<QRadioButton *> FLengthButtons;  // don't remember, short, medium, long
  QPushButton *FAdvancedSearchButton = nullptr;
  QWidget *FMainPanel = nullptr;
  QWidget *FBottomPanel = nullptr;
  QLabel *FActiveHeader = nullptr;
  QPlainTextEdit *FActiveQueryInfoMemo = nullptr;
  QMenu *FMenu = nullptr;
  TSQLCondition FStoredAdvancedSearch;
  TSQLSearchManager::TArtistLookup FArtistLookup;
  TViewContextRegistration FViewContext{QLatin1String(BrowserViewNames::SimpleSearch), *this};
};

// Registers the view's factory under "SimpleSearch" (from the composition root).
void RegisterSimpleSearchView();

} // namespace tavrin
