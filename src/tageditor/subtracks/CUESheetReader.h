#pragma once

// Reading the tracks of a CUE sheet as the subtrack editor takes them: the tracks of the sheet's first FILE, each
// with its start, title and performer. A track starts at its INDEX 01 (INDEX 00 is the pregap before it, and is
// taken only when a track has no INDEX 01); the minutes of a start keep all their digits, so mixes longer than 99
// minutes read right. The sheet's own TITLE and PERFORMER (before the first FILE or TRACK) belong to no track.
//
//   const TCUESheetTracks t = ReadCUESheet(bytes);
//   dataenter::CreateSubtracksFromCUEListData(model, t.Starts, t.Artists, t.Titles, duration);

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

struct TCUESheetTracks
{
  // One entry per track, in sheet order: the start as "mm:ss:ff", the performer and the title (empty when the
  // track has none of its own).
  QStringList Starts, Artists, Titles;
  // The 1-based numbers of the lines that could not be read (an INDEX without a time, a track that starts
  // before the one above it or past the end of the audio, a track without any INDEX); those tracks are left out.
  QList<int> BrokenLines;
};

// The text of a sheet: UTF-16 when its byte order mark says so, else UTF-8 (with or without its byte order mark);
// a sheet that is no valid UTF-8 was written in a legacy 8-bit code page and is read as Latin-1. Keywords are
// read in any case; control characters are dropped from titles and performers.
QString CUESheetText(const QByteArray &AData);

// ACapitalize, when given, corrects every title and performer. ALength, the audio's length in seconds when known
// (above 0), refuses tracks that start after it; starts of 100 hours or more are refused in any case.
TCUESheetTracks ReadCUESheet(const QString &AText, const std::function<QString(const QString &)> &ACapitalize = {},
                             int ALength = 0);
TCUESheetTracks ReadCUESheet(const QByteArray &AData,
                             const std::function<QString(const QString &)> &ACapitalize = {}, int ALength = 0);

} // namespace tavrin
