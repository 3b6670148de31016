#pragma once

// Time stamps in lyrics ("[01:05]" before a line's text, several allowed): how the editors put one into a line,
// find the one at the caret, overwrite it and take it out. Shared by the tag editor's lyrics field and the
// Lyrics3 editor.

#include <QString>

#include <optional>

namespace tavrin {

// The stamp of a position in whole seconds: minutes and seconds with at least two digits each.
QString LyricsTimeStamp(int ASeconds);

// The line with AStamp put in: after its leading bracket groups when it holds "[" and "]", else in front of it.
QString LineWithTimeStamp(const QString &ALine, const QString &AStamp);

// The stamp around the caret of a line (ACaret characters left of it): the "[" nearest the caret from one place
// right of it to five places left, the first "]" from the caret to six places right of it.
struct TLyricsStampAtCaret
{
  // Indexes in the line, counted from 0.
  int Open = -1;
  int Close = -1;
  // The five characters after the "[".
  QString Text;
};
std::optional<TLyricsStampAtCaret> TimeStampAtCaret(const QString &ALine, int ACaret);

// The line with the stamp at the caret taken out; the line as it was when none is there.
QString LineWithoutTimeStamp(const QString &ALine, int ACaret);
// The stamp at the caret overwritten, one character for one, by what stands between the brackets of AStamp; the
// line keeps its length. The line as it was when no stamp with a text is at the caret.
QString LineWithReplacedTimeStamp(const QString &ALine, int ACaret, const QString &AStamp);

} // namespace tavrin
