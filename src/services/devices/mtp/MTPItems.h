#pragma once

// The records of the portable-player side (one file to send, one picture, one folder or file found on a player)
// and TMTPHelper's questions over lists of them. Player paths use "/"; names and paths compare ignoring case,
// as the players' file systems do.

#include "platform/mtp/MTPDevice.h"

#include <QList>
#include <QString>

namespace tavrin {

struct TMTPFolderItem
{
  // The local file or picture, or for what was found on a player its "/" path there.
  QString SourcePath;
  // The destination folder's id, or the found object's own.
  QString ObjectID;
  QString ParentID;
  // A found object's name; for a file to send the name it gets on the player (empty: its own).
  QString ObjectName;
  qint64 Size = 0;
  int AlbumID = 0;
  // The name a picture is reported under (the path when empty).
  QString OriginalName;
  // For a file to send: the player's object it takes the place of, removed just before the send.
  QString ReplacesID;

  void CopyFromItem(const TMTPFolderItem &AOther) { *this = AOther; }
};

// A row of the folder browser.
struct TMTPBrowserRow
{
  bool IsFolder = false;
  QString Name, DisplayName, ObjectID;
  int Level = 0;
  qint64 Size = 0;
  bool Initialised = false;
  bool HasChildren = false;
  bool ChildrenLoaded = false;
};

class TMTPHelper
{
public:
  static TMTPBrowserRow MapObjectToData(const mtp::TMTPObject &AObject);
  // The id of the first item whose path is APath; empty when none.
  static QString FindObjectID(const QList<TMTPFolderItem> &AList, const QString &APath);
  // The id of the first item lying directly in AFolder (a path ending in "/"); empty when none.
  static QString FindObjectIDByPath(const QList<TMTPFolderItem> &AList, const QString &AFolder);
  static qint64 GetSizeByID(const QList<TMTPFolderItem> &AList, const QString &AID);
  // "A/B/" gives "A/"; a single element "/".
  static QString GetParentFolder(const QString &APath);
  // "A/B/" gives "B"; "A/" gives "A".
  static QString GetLastFolderName(const QString &APath);
  // The object's path from its storage root ("A/B/" for a folder B in A, "A/t.mp3" for a file); empty on any
  // failure.
  static QString GetFullPath(mtp::TMTPDeviceSession &ADevice, const mtp::TMTPObject &AObject);
};

} // namespace tavrin
