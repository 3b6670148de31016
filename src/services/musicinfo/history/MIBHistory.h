#pragma once

// The music-information pages as addresses (a page kind and two arguments), the texts that name a page in the
// status bar and among favourites, and the back-and-forward history of the pages shown. One history serves the
// whole process (the composition root makes it; the view and the browser frame reach it), so it outlives the
// views.
//
//   TMIBHistory history;
//   history.AddToHistory(mptArtist, "id_12", -1);   // after the page has rendered
//   history.GoBack(); history.SetNavigatingWithBackOrNext(true);   // then request CurrentItem() again

#include "services/musicinfo/pipeline/MIBPageType.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

// The names a page's texts need from the library: the artist of an artist argument ("id_12" or a name), an
// album's name by its id, a track's title by its id. Missing ones give empty names.
struct TMIBPageNames
{
  std::function<QString(const QString &)> ArtistName;
  std::function<QString(int)> AlbumName;
  std::function<QString(int)> TrackTitle;
};

class TMIBHistoryItem
{
public:
  TMIBHistoryItem() = default;
  TMIBHistoryItem(TMIBPageType AType, const QString &AArgument1, int AArgument2)
      : FMIBPageType(AType), FArgument1(AArgument1), FArgument2(AArgument2)
  {
  }

  TMIBPageType MIBPageType() const { return FMIBPageType; }
  void SetMIBPageType(TMIBPageType AType) { FMIBPageType = AType; }
  const QString &Argument1() const { return FArgument1; }
  void SetArgument1(const QString &AValue) { FArgument1 = AValue; }
  int Argument2() const { return FArgument2; }
  void SetArgument2(int AValue) { FArgument2 = AValue; }

  void Clear();
  // The status bar's text for the page ("MIB" texts, the names from ANames).
  QString StatusString(const TMIBPageNames &ANames) const;
  // The name of the page among favourites.
  QString FavouritesString(const TMIBPageNames &ANames) const;
  // The page kind's icon in the program's small image list; -1 for none.
  static int GetImageIndexByPageType(TMIBPageType APageType);
  QString ToString() const;

private:
  TMIBPageType FMIBPageType = mptUndefined;
  QString FArgument1;
  int FArgument2 = -1;
};

class TMIBHistory
{
public:
  // Records a page: the entries after the current one go and the page becomes the last and current one; but
  // nothing is recorded by the one call after SetNavigatingWithBackOrNext(true). The flag is off afterwards.
  void AddToHistory(TMIBPageType AType, const QString &AArg1, int AArg2);
  void GoBack();
  void GoNext();
  void ClearHistory();

  int Position() const { return FPosition; }
  int Count() const { return int(FHistoryList.size()); }
  bool CanGoBack() const { return FPosition > 0; }
  bool CanGoNext() const { return FPosition < Count() - 1; }
  // The entry at Position; nullptr when there is none.
  const TMIBHistoryItem *CurrentItem() const;
  const TMIBHistoryItem &Item(int AIndex) const { return *FHistoryList.at(size_t(AIndex)); }
  bool NavigatingWithBackOrNext() const { return FNavigatingWithBackOrNext; }
  void SetNavigatingWithBackOrNext(bool AValue) { FNavigatingWithBackOrNext = AValue; }

private:
  std::vector<std::unique_ptr<TMIBHistoryItem>> FHistoryList;
  int FPosition = -1;
  bool FNavigatingWithBackOrNext = false;
};

// A chart the user picked: its kind and its day (a day number).
struct TMIBRenderHelper
{
  TMIBPageType PageType = mptUndefined;
  int Date = 0;
};

// mibRenderChart carries one.
class TMIBRenderChartRequest : public QObject, public TMIBRenderHelper
{
};

} // namespace tavrin
