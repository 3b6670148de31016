/*
 * Turns a row's packed picture text into a list and back. Packed writes four lines per picture and
 * a closing summary, and FromPacked undoes this by walking the lines in steps of four.
 */
#include "viewkit/grid/DataEnterPictures.h"

#include <QRegularExpression>
#include <QStringList>

namespace tavrin {

TDataEnterPictureList TDataEnterPictureList::FromPacked(const QString &APacked)
{
  TDataEnterPictureList list;
  const QStringList lines = APacked.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // A full group of four is needed: one picture packs to five lines, so i = 0 passes (3 < 5) and i
  // = 4 stops (7 < 5), which leaves out the summary line.
  for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
    bool typeOk = false;
    const int type = lines[i + 1].toInt(&typeOk);
    // Reading ends at a type that is no number; the pictures before it are kept.
    if (!typeOk)
      break;
    list.FItems.push_back({lines[i], type, lines[i + 2], lines[i + 3].trimmed() == u"1"});
  }
  return list;
}

QString TDataEnterPictureList::Packed() const
{
  if (FItems.empty())
    return {};
  QString text;
  for (const TDataEnterPicture &p : FItems)
    text += p.File + QStringLiteral("\r\n") + QString::number(p.Type) + QStringLiteral("\r\n") + p.Description +
            QStringLiteral("\r\n") + (p.Changed ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("\r\n");
  return text + QStringLiteral("%1 pictures (...)").arg(FItems.size());
}

void TDataEnterPictureList::Add(const QString &AFile, int AType, const QString &ADescription)
{
  FItems.push_back({AFile, AType, ADescription, false});
}

void TDataEnterPictureList::AddItem(const QString &AFile, int AType, const QString &ADescription)
{
  FItems.push_back({AFile, AType, ADescription, true});
}

void TDataEnterPictureList::SetChanged()
{
  for (TDataEnterPicture &p : FItems)
    p.Changed = true;
}

bool TDataEnterPictureList::Changed() const
{
  for (const TDataEnterPicture &p : FItems)
    if (p.Changed)
      return true;
  return false;
}

} // namespace tavrin
