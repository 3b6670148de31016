#pragma once

// What the Lyrics3 editor keeps of a file, and how it goes to and from the file's Lyrics3 cache: the fields of a
// Lyrics3 v2.00 tag (lyrics with time stamps, the additional information, title, artist, album, author and the
// linked pictures of the IMG field). No widgets: the window and its tests share it.

#include "tags/TagUpdateServices.h"  // TTagSaveError

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace tavrin {

// One linked picture: its path (relative to the audio file's folder or full), its description and its time stamp
// ("[01:30]" or empty).
struct TLyrics3Picture
{
  QString Path;
  QString Description;
  QString TimeStamp;
  bool operator==(const TLyrics3Picture &) const = default;
};

struct TLyrics3Fields
{
  QString Title, Artist, Album, Author;
  QString Lyrics;
  QString AdditionalInfo;
  std::vector<TLyrics3Picture> Pictures;
  bool operator==(const TLyrics3Fields &) const = default;
};

// The IMG field's text: one line per picture, path "||" description "||" time stamp, lines joined by CR LF,
// trailing blanks and line breaks of the whole text removed.
QString Lyrics3PicturesText(const std::vector<TLyrics3Picture> &APictures);
std::vector<TLyrics3Picture> Lyrics3PicturesOf(const QString &AText);
// The time stamp a picture keeps of the dialog's mask text: empty for "00:00", else the text in brackets.
QString Lyrics3PictureStamp(const QString &AMaskText);

// The fields of AFilename, from its Lyrics3 cache when that exists (the file was changed earlier), else from the
// file's own tags. Raises when the file cannot be read.
TLyrics3Fields ReadLyrics3Fields(const QString &AFilename, const QString &ACacheFile);
// Writes the fields as the Lyrics3 tag of ACacheFile, over what the cache (or else the file) holds. Raises when
// the cache cannot be written.
void WriteLyrics3Cache(const QString &AFilename, const QString &ACacheFile, const TLyrics3Fields &AFields);

// One changed file at closing: the audio file, its Lyrics3 cache and its library id (-1 for none).
struct TLyrics3Write
{
  QString Filename;
  QString CacheFile;
  int DatabaseID = -1;
};
// Writes each existing cache into its file through the MPEG writer after the save check, then updates the file's
// library row; a file that fails is passed over and listed in the answer. AProgress is told each file before it
// is written (its index from 0). Runs on any thread: the rows are updated over a connection of its own.
QList<TTagSaveError> ApplyLyrics3Caches(const QList<TLyrics3Write> &AFiles, bool AIgnoreReadOnly,
                                        const std::function<void(int, const QString &)> &AProgress = {});

} // namespace tavrin
