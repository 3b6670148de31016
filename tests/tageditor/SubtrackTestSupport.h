#pragma once

// What the subtrack tests read back: the titles of a file's subtrack rows, and the subtrack XML of a file's tag
// as mutagen reads it.

#include "common/TestSupport.h"
#include "platform/ado/AdoConnection.h"

#include <QStringList>

namespace tavrin::test {

// The titles of the rows below AParent, by their numbers.
inline QStringList SubtrackRowTitles(TAdoConnection &ACon, int AParent)
{
  QStringList out;
  for (auto rows = ACon.Query(QStringLiteral("SELECT title FROM tblDetail WHERE parent_detail_id = ? ORDER BY current_track"),
                              {AParent});
       !rows->Eof(); rows->MoveNext())
    out << rows->Field(0).toString();
  return out;
}

// The text of the "#Tavrin2 MixTag" user text frame of a file (or an ID3v2 tag cache) as mutagen reads it;
// "<none>" without one.
inline QString MutagenMixTag(const QString &AFile)
{
  QByteArray out;
  const int rc = RunProgram(SystemPython(),
                            {QStringLiteral("-c"),
                             QStringLiteral("import sys, mutagen.id3 as m\n"
                                            "try:\n  t = m.ID3(sys.argv[1])\nexcept m.ID3NoHeaderError:\n  t = None\n"
                                            "f = t.getall('TXXX:#Tavrin2 MixTag') if t else []\n"
                                            "sys.stdout.buffer.write((str(f[0].text[0]) if f else '<none>').encode('utf-8'))"),
                             AFile},
                            &out);
  return rc == 0 ? QString::fromUtf8(out) : QStringLiteral("<mutagen failed>");
}

} // namespace tavrin::test
