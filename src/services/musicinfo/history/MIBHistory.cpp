/*
 * Builds the texts and icon numbers for a page address and moves through the list of addresses
 * visited. A text is picked by page kind: kinds with their own case come first, and the remaining
 * chart kinds are resolved by arithmetic on the enum value, so the numbering of TMIBPageType
 * matters here. The history is a vector with a position in it. GoBack and GoNext move only the
 * position, while AddToHistory cuts off what follows it and appends, unless the navigating flag
 * says the page shown came from the history itself.
 */
#include "services/musicinfo/history/MIBHistory.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "services/musicinfo/pages/ChartPeriod.h"

#include <QDate>

namespace tavrin {

namespace {

QString HistoryText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MIBString(AIndex);
}

QString HistoryTextWith(int AIndex, const QString &AValue)
{
  return FillTemplate(HistoryText(AIndex) + QStringLiteral(": %s"), {AValue});
}

// The status text of the chart kinds (15 to 54); empty for the others.
QString HistoryChartText(TMIBPageType AType, int ADay)
{
  const int type = int(AType);
  if (type >= mtpRolling3MonthChartByArtist && type <= mtpOverallChartByTrack)
    return HistoryText(15 + (type - mtpRolling3MonthChartByArtist) % 4);
  // Kinds run in groups of three, one group per chart period. An offset of 4 gives period ctDaily
  // + 1 (4 / 3) and entry 1 within it (4 % 3).
  if (type >= mptDailyChartByArtist && type <= mptYearChartByTrack)
    return MIBCalendarChartTitle(TChartType(ctDaily + (type - mptDailyChartByArtist) / 3),
                                 (type - mptDailyChartByArtist) % 3, MIBDateOfDay(ADay));
  if (type >= mptLastPlayedTracks && type <= mptPublisherRoot)
    return HistoryText(type - 6);
  return QString();
}

// An unset callback is tested first because calling an empty std::function throws.
QString HistoryName(const std::function<QString(const QString &)> &AGet, const QString &AValue)
{
  return AGet ? AGet(AValue) : QString();
}

QString HistoryName(const std::function<QString(int)> &AGet, int AValue)
{
  return AGet ? AGet(AValue) : QString();
}

// The whole text has to be a number: "12" gives 12, while "id_12" or an empty argument gives 0.
int HistoryAlbumID(const QString &AValue)
{
  bool ok = false;
  const int id = AValue.toInt(&ok);
  return ok ? id : 0;
}

} // namespace

void TMIBHistoryItem::Clear()
{
  FMIBPageType = mptUndefined;
  FArgument1.clear();
  FArgument2 = -1;
}

QString TMIBHistoryItem::StatusString(const TMIBPageNames &ANames) const
{
  switch (FMIBPageType) {
  case mptArtist:
    return HistoryTextWith(1, HistoryName(ANames.ArtistName, FArgument1));
  case mptAlbum:
    return HistoryTextWith(2, HistoryName(ANames.AlbumName, HistoryAlbumID(FArgument1)));
  case mptGenre:
  case mptYear:
  case mptPublisher:
  case mptCountry:
    // The text number follows the distance from mptGenre, so mptGenre itself uses text 3;
    // reordering these kinds in the enum would change their labels.
    return HistoryTextWith(3 + FMIBPageType - mptGenre, FArgument1);
  case mptSearch:
    return HistoryText(7);
  case mptStart:
    return HistoryText(8);
  case mptStatistics:
    return HistoryText(9);
  case mptGenreStyle:
  case mptGenreCategory:
    return HistoryTextWith(10 + FMIBPageType - mptGenreStyle, FArgument1);
  case mptGenreOverview:
    return HistoryText(12);
  case mptTrack:
    return HistoryText(13);
  case mptUndefined:
  case mptBrowseSearch:
    return QString();
  default:
    return HistoryChartText(FMIBPageType, FArgument2);
  }
}

QString TMIBHistoryItem::FavouritesString(const TMIBPageNames &ANames) const
{
  switch (FMIBPageType) {
  case mptArtist:
    return HistoryName(ANames.ArtistName, FArgument1);
  case mptAlbum:
    return HistoryName(ANames.AlbumName, HistoryAlbumID(FArgument1));
  case mptGenre:
  case mptYear:
  case mptPublisher:
  case mptCountry:
  case mptGenreStyle:
  case mptGenreCategory:
    return FArgument1;
  case mptTrack:
    // A track is identified by the integer argument, unlike an album, whose id is parsed from the
    // text argument.
    return HistoryName(ANames.TrackTitle, FArgument2);
  default:
    return StatusString(ANames);
  }
}

int TMIBHistoryItem::GetImageIndexByPageType(TMIBPageType APageType)
{
  switch (APageType) {
  case mptArtist:
  case mptArtistRoot:
    return 183;
  case mptAlbum:
  case mptAlbumsRoot:
    return 184;
  case mptGenre:
    return 381;
  case mptYear:
    return 149;
  case mptPublisher:
  case mptPublisherRoot:
    return 223;
  case mptCountry:
    return 347;
  case mptSearch:
  case mptBrowseSearch:
    return 26;
  case mptGenreStyle:
  case mptGenreCategory:
  case mptGenreOverview:
    return 29;
  case mptTrack:
    return 185;
  default:
    return APageType >= mtpRolling3MonthChartByArtist && APageType <= mptPlayedTracksForPeriod ? 346 : -1;
  }
}

QString TMIBHistoryItem::ToString() const
{
  // The three strings go in through one arg call, so a "%2" inside the first argument stays as it
  // is.
  return QStringLiteral("Type: %1, Arg1: %2, Arg2: %3")
      .arg(QString::number(int(FMIBPageType)), FArgument1, QString::number(FArgument2));
}

void TMIBHistory::AddToHistory(TMIBPageType AType, const QString &AArg1, int AArg2)
{
  if (!FNavigatingWithBackOrNext) {
    // With entries A, B, C and position 0, adding D drops C and B and leaves A, D with position 1.
    // Dropped items are destroyed, so pointers to them end here.
    while (Count() > FPosition + 1)
      FHistoryList.pop_back();
    FHistoryList.push_back(std::make_unique<TMIBHistoryItem>(AType, AArg1, AArg2));
    FPosition = Count() - 1;
  }
  FNavigatingWithBackOrNext = false;
}

void TMIBHistory::GoBack()
{
  if (CanGoBack())
    --FPosition;
}

void TMIBHistory::GoNext()
{
  if (CanGoNext())
    ++FPosition;
}

void TMIBHistory::ClearHistory()
{
  FPosition = -1;
  FHistoryList.clear();
}

const TMIBHistoryItem *TMIBHistory::CurrentItem() const
{
  // The history keeps ownership; the pointer is good until AddToHistory drops the entry or
  // ClearHistory runs.
  return FPosition >= 0 && FPosition < Count() ? FHistoryList[size_t(FPosition)].get() : nullptr;
}

} // namespace tavrin
