#pragma once

// What a track-list cell shows beside its text, decided apart from any painting so that it can be tested: the
// cell's picture (format, stars, quality, release type, popularity, the file's type icon), the tag-kind icons of
// the tags column, the header pictures, and the caption of a group row.

#include "database/VTManager.h"
#include "viewkit/columns/CellText.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tavrin {

class TKVXTrack;

// The picture lists of the resource module a cell draws from; ilExtension is the file type's icon.
enum class TImageListKind : uint8_t { None, Small, Rating, Quality, ReleaseType, Popularity, Extension };

struct TCellImageRef
{
  TImageListKind List = TImageListKind::None;
  int Index = -1;
  bool IsNone() const { return List == TImageListKind::None || (List != TImageListKind::Extension && Index < 0); }
  bool operator==(const TCellImageRef &) const = default;
};

// One tag-kind icon of the tags column: an image of the small list at a distance from the cell's left edge.
struct TTagIcon
{
  int Index;
  int X;
  bool operator==(const TTagIcon &) const = default;
};

// A group row's caption: an optional picture at (2, 1) in the cell, then the text (from TextX on).
struct TGroupCaption
{
  TCellImageRef Image;
  QString Text;
  int TextX = 0;
};

class TCellPainting
{
public:
  // The picture of a cell; AFileBrowser: the music explorer shows the file browser (file names get type icons).
  static TCellImageRef GetImageIndexEx(const TColumnInfo &AColumn, const TKVXTrack &ATrack, bool AFileBrowser);
  // The tag-kind icons of the tags column, by the track's tag bits and file format; at most four.
  static int TagIcons(const TKVXTrack &ATrack, std::array<TTagIcon, 4> &AIcons);
  // The caption of a group row from its stored caption; "<No Data>" where there is nothing to show.
  static TGroupCaption GroupCaption(TVTGroupingType AType, const QString &ACaption, bool AIntegerField,
                                    const TCellTextOptions &AOptions);
  static QString NoData() { return QStringLiteral("<No Data>"); }
};

} // namespace tavrin
