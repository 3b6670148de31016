#pragma once

// The attached pictures of a grid row in their packed cell form: four lines per picture (the picture file, the
// picture type number, the description, "1" when the picture was changed in the grid or "0" as loaded), then a
// summary line "<n> pictures (...)". Saving rewrites a row's pictures only when one of them is flagged changed or
// the list is empty.
//
//   TDataEnterPictureList list = TDataEnterPictureList::FromPacked(cell);
//   list.Add(u"/tmp/front.jpg"_s, 3, u"Front"_s);
//   list.SetChanged();
//   cell = list.Packed();

#include <QString>

#include <vector>

namespace tavrin {

struct TDataEnterPicture
{
  QString File;
  int Type = 0;
  QString Description;
  bool Changed = false;
};

class TDataEnterPictureList
{
public:
  // Incomplete trailing lines and the summary line are not pictures.
  static TDataEnterPictureList FromPacked(const QString &APacked);
  QString Packed() const;

  void Add(const QString &AFile, int AType, const QString &ADescription);
  // A picture the user set: added flagged changed.
  void AddItem(const QString &AFile, int AType, const QString &ADescription);
  void Clear() { FItems.clear(); }
  void SetChanged();
  bool Changed() const;
  const std::vector<TDataEnterPicture> &Items() const { return FItems; }

private:
  std::vector<TDataEnterPicture> FItems;
};

// The pictures of a track as the picture editors exchange them.
using TAPICManager = TDataEnterPictureList;

} // namespace tavrin
