/*
 * XORs text with a repeating key made once per process; a second pass restores it, so storing and
 * reading share one routine.
 */
#include "platform/ado/AdoTypes.h"

#include <QRandomGenerator>

namespace tavrin {

namespace {
const QByteArray &ProcessKey()
{
  static const QByteArray key = [] {
    QByteArray k(64, Qt::Uninitialized);
    // The count is in quint32 units: 64 bytes take 16.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(k.data()), k.size() / 4);
    return k;
  }();
  return key;
}

QByteArray Scramble(QByteArray data)
{
  const QByteArray &key = ProcessKey();
  // Byte 64 wraps round to key[0].
  for (qsizetype i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(data[i] ^ key[i % key.size()]);
  return data;
}
} // namespace

void TAdoSecret::Set(const QString &clear)
{
  FData = Scramble(clear.toUtf8());
}

QString TAdoSecret::Reveal() const
{
  return QString::fromUtf8(Scramble(FData));
}

} // namespace tavrin
