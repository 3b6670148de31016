/*
 * Builds one device list from the two managers and turns an iPod entry's id back into its index;
 * nothing is kept between calls.
 */
#include "services/devices/sync/SyncDevices.h"

#include <QFileInfo>

namespace tavrin {

QList<TSyncDeviceEntry> BuildSyncDeviceList(ISyncDeviceManager *AMTP, ISyncDeviceManager *AIPods,
                                            const QString &AFolderCaption, bool AWithFolder)
{
  QList<TSyncDeviceEntry> entries;
  if (AMTP) {
    // Refreshed before counting, because the entries are read by the manager's current indexes.
    AMTP->Refresh();
    for (int i = 0; i < AMTP->Count(); ++i) {
      const QString icon = AMTP->IconFile(i);
      const bool hasIcon = !icon.isEmpty() && QFileInfo(icon).isFile();
      entries << TSyncDeviceEntry{AMTP->Serial(i), AMTP->Name(i), 0, hasIcon ? icon : QString()};
    }
  }
  if (AIPods)
    for (int i = 0; i < AIPods->Count(); ++i)
      entries << TSyncDeviceEntry{QStringLiteral("ipod%1").arg(i), AIPods->Name(i), 1, QString()};
  if (AWithFolder)
    entries << TSyncDeviceEntry{QString::fromLatin1(kFolderTargetID), AFolderCaption, 2, QString()};
  return entries;
}

int SyncIpodIndexOf(const QString &AID)
{
  const qsizetype at = AID.indexOf(QLatin1String("ipod"));
  if (at < 0)
    return -1;
  bool ok = false;
  // "ipod2" leaves "2" and answers 2; a bare "ipod" leaves an empty text, which toInt() rejects,
  // so the answer is -1.
  const int index = AID.mid(at + 4).toInt(&ok);
  return ok ? index : -1;
}

} // namespace tavrin
