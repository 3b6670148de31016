#pragma once

// An iPod classic for the tests: an iPod tree made by libgpod in a folder of the test's own (a SysInfo with the
// model number and a FirewireGuid, which libgpod needs to sign the database), and what its database holds read back
// by the checker program, which links libgpod and none of the program's code.

#include "common/TestSupport.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrin::test {

inline const QString FakeIpodGuid = QStringLiteral("0x000A27001A2B3C4D");

// A fresh iPod tree in a new folder (model "MB147", an 80 GB classic with artwork); its folder, or empty.
inline QString MakeFakeIpod(const QString &AHint = QStringLiteral("ipod"))
{
  const QString root = MakeTempDir(AHint);
  QDir().mkpath(root + QStringLiteral("/iPod_Control/Device"));
  QFile sysinfo(root + QStringLiteral("/iPod_Control/Device/SysInfo"));
  if (!sysinfo.open(QIODevice::WriteOnly))
    return {};
  sysinfo.write("FirewireGuid: " + FakeIpodGuid.toLatin1() + "\n");
  sysinfo.close();
  QByteArray err;
  if (RunProgram(BuildPath(TAVRIN_IPOD_CHECK), {QStringLiteral("init"), root, QStringLiteral("MB147")}, nullptr,
                 &err) != 0)
    return {};
  return root;
}

// The device, its tracks and playlists as libgpod reads them.
inline QJsonObject ReadFakeIpod(const QString &ARoot)
{
  QByteArray out;
  if (RunProgram(BuildPath(TAVRIN_IPOD_CHECK), {QStringLiteral("dump"), ARoot}, &out) != 0)
    return {};
  return QJsonDocument::fromJson(out).object();
}

// The checker's track with this id.
inline QJsonObject CheckedTrack(const QJsonObject &ADump, int AID)
{
  for (const QJsonValue &t : ADump.value(QStringLiteral("tracks")).toArray())
    if (t.toObject().value(QStringLiteral("id")).toInt() == AID)
      return t.toObject();
  return {};
}

// The ids of a playlist, by name, in their order.
inline QList<int> CheckedPlaylist(const QJsonObject &ADump, const QString &AName)
{
  QList<int> ids;
  for (const QJsonValue &p : ADump.value(QStringLiteral("playlists")).toArray())
    if (p.toObject().value(QStringLiteral("name")).toString() == AName)
      for (const QJsonValue &id : p.toObject().value(QStringLiteral("tracks")).toArray())
        ids.append(id.toInt());
  return ids;
}

// An on-the-go list file of the device ("OTGPlaylistInfo", "OTGPlaylistInfo_1", ...) in the layout libgpod reads:
// its header, then the track positions in the master list.
inline bool WriteFakeIpodOTG(const QString &ARoot, const QString &AName, const QList<quint32> &AIndexes)
{
  QFile file(ARoot + QStringLiteral("/iPod_Control/iTunes/") + AName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  auto put = [&file](quint32 AValue) {
    const char bytes[4] = {char(AValue & 0xff), char((AValue >> 8) & 0xff), char((AValue >> 16) & 0xff),
                           char(AValue >> 24)};
    file.write(bytes, 4);
  };
  file.write("mhpo");
  put(0x14);
  put(4);
  put(quint32(AIndexes.size()));
  put(0);
  for (quint32 index : AIndexes)
    put(index);
  return true;
}

// What the library does with its stored ids after a write of the device (the manager's id follower): ids by file,
// moved to the tracks' new ids, those no longer on the device dropped.
inline void FollowStoredIpodIds(QHash<QString, int> &AStored, const QHash<int, int> &AOldToNew)
{
  for (auto it = AStored.begin(); it != AStored.end();)
    if (AOldToNew.contains(it.value())) {
      it.value() = AOldToNew.value(it.value());
      ++it;
    } else
      it = AStored.erase(it);
}

// The ID3v2 comment "iTunNORM" of a file (the iTunes volume normalisation) as mutagen reads it, empty without one.
inline QString ITunNormOf(const QString &AFile)
{
  QByteArray out;
  RunProgram(SystemPython(),
             {QStringLiteral("-c"),
              QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                             "for c in ID3(sys.argv[1]).getall('COMM'):\n"
                             "    if c.desc == 'iTunNORM': print(c.text[0])"),
              AFile},
             &out);
  return QString::fromUtf8(out).chopped(out.endsWith('\n') ? 1 : 0);
}

} // namespace tavrin::test
