#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <vector>

namespace tavrin {

class TQWJAudioFile;

// What a track row's tag columns are made from: the loaded file and the artist text combined from its
// artists (the multiple-artists list, not the plain artist field).
struct TDetailTagSource
{
  const TQWJAudioFile &File;
  QString ArtistText;
};

// How a value that is missing or out of range is stored.
enum class TDetailNullRule {
  Never,          // written as read (texts may be empty)
  NotANumber,     // a text that reads as an integer of 0 or more, else NULL
  OutsideRating,  // 1 to 255 as read; 0 and anything outside 0..255 NULL
  EmptyText,      // blanks trimmed; an empty text NULL
};

// One tag column of tblDetail: where its value comes from, how far a text is cut (in characters, never inside
// one; 0 keeps it whole; kCutToColumnWidth cuts to the column's declared width) and its NULL rule.
struct TDetailTagColumn
{
  const char *Column;
  QVariant (*Source)(const TDetailTagSource &);
  int Cut;
  TDetailNullRule Null;
};

inline constexpr int kCutToColumnWidth = -1;

// The tag columns in the order they are written. The add-files worker maps the same columns.
const std::vector<TDetailTagColumn> &DetailTagColumns();

// A column's stored value: the source read, cut and put through the NULL rule.
QVariant DetailTagValue(const TDetailTagColumn &AColumn, const TDetailTagSource &ASource);

// The declared width of a tblDetail text column in the current schema (0 for other columns).
int DetailColumnWidth(const char *AColumn);

// The first ACount characters (code points) of a text; a character outside the Basic Multilingual Plane is
// never split.
QString CutToCharacters(const QString &AText, int ACount);

// The number of pictures in the file's own tag kind (0 for kinds without one, and for a count past 65535).
qint32 PictureCount(const TQWJAudioFile &AFile);

// The program's own comment frames of the file: description and content, trimmed.
QList<QPair<QString, QString>> NativeComments(const TQWJAudioFile &AFile);

} // namespace tavrin
