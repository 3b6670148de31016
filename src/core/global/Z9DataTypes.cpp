/*
 * Resets album values, ties the session's find-more flag to a request object's lifetime, and
 * binary-searches a string list.
 */
#include "core/global/Z9DataTypes.h"

#include "core/settings/TavrinSession.h"

namespace tavrin {

void TStaticAlbumData::Clear()
{
  AlbumArtistSO.clear();
  AlbumSO.clear();
  Album.clear();
  AlbumSubtitle.clear();
  AlbumArtist.clear();
  Genre.clear();
  Publisher.clear();
  CatalogNumber.clear();
  // A cleared record holds -1 where a newly made one holds 0, so the two compare as different.
  ReleaseType = -1;
  RelYear = -1;
}

TFindMoreFromSameHelper::TFindMoreFromSameHelper(TFindMoreFromSameTypes AType, const QString &AExpression,
                                                 bool AExecTwice)
  : FExpression(AExpression), FFindType(AType), FExecTwice(AExecTwice)
{
  TTavrinSession::GetInstance()->SetFindMoreQueued(true);
}

TFindMoreFromSameHelper::~TFindMoreFromSameHelper()
{
  TTavrinSession::GetInstance()->SetFindMoreQueued(false);
}

// Strings must already be ordered under the same case rule; Sorted is not checked here. An empty
// list gives false and Index 0.
bool TStringListEx::Find(const QString &S, int &Index) const
{
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  bool result = false;
  int low = 0, high = Count() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = Strings[middle].compare(S, cs);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        result = true;
        // Ends the loop at this hit; with dupAccept the search continues leftwards. Finding b in
        // b, b, b gives Index 1 here, 0 with dupAccept.
        if (Duplicates != dupAccept)
          low = middle;
      }
    }
  }
  Index = low;
  return result;
}

} // namespace tavrin
