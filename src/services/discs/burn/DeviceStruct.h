#pragma once

// One optical drive as the burner windows and the eraser know it: what the drive searcher found out about the drive
// and its disc, and the user's choices for the next burn or erase, which travel with the record to the worker.

#include "platform/disc/BurnerDrive.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace tavrin {

enum TWriteMode { TAO = 0, SAO = 1, DAOPQ = 2, DAORawPW = 3 };

struct TWriteModes
{
  bool m_TAO = false;
  bool m_SAO = false;
  bool m_DAOPQ = false;
  bool m_DAORawPW = false;
};

struct TReadModes
{
  bool m_cooked = false;
  bool m_raw = false;
  bool m_PQ = false;
  bool m_rawPQ = false;
  bool m_rawPW = false;
  bool m_raw_rawPW = false;
};

struct CDDVD_SPEED
{
  std::uint32_t ulSpeedInKBps = 0;
  QString pSpeedX;

  bool operator==(const CDDVD_SPEED &) const = default;
};

struct TMediaTrack
{
  int Number = 0;
  std::uint32_t StartAddress = 0;
  std::uint32_t Blocks = 0;
  bool Data = true;

  bool operator==(const TMediaTrack &) const = default;
};

struct TMediaSession
{
  int Number = 0;
  QList<TMediaTrack> Tracks;

  bool operator==(const TMediaSession &) const = default;
};

struct TMediaInfo
{
  QString m_lable;
  QList<TMediaSession> m_sessions;
};

struct TDeviceStruct
{
  QString name; // the drive's address: "/dev/sr0", "stdio:<file>"
  QString vendor;
  QString product;
  QString revision;
  QString letter; // the device path
  QList<CDDVD_SPEED> speeds;
  int selected_speed_index = 0;
  QList<CDDVD_SPEED> read_speeds;
  bool isWritable = false;
  std::uint32_t nextWritableAddress = 0;
  bool allowNextSession = false;
  bool isFullErase = false;
  bool isBlank = false;
  bool isErasable = false;
  int disctype = disc::DISC_TYPE_UNKNOWN;
  std::uint32_t discstatus = 0; // 0 blank, 1 appendable, 2 complete
  std::int64_t free_size = 0;
  std::int64_t used_size = 0;
  int supported_media_formats = 0;
  bool isBUPSupported = false;
  bool isTestWrite = false;
  TReadModes read_modes;
  TWriteModes write_modes;
  TMediaInfo media_info;
  TWriteMode curWriteMode = TAO;
  bool curTestWrite = false;
  bool curVerify = false;
  QString artist;
  QString title;
  QString filesystem;
};

// The write speed chosen for the next job (the fastest when the list has no such entry).
std::uint32_t SelectedWriteSpeed(const TDeviceStruct &ADevice);

// "letter vendor product", as the drive boxes list a drive.
QString DriveCaption(const TDeviceStruct &ADevice);

} // namespace tavrin
