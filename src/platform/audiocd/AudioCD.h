#pragma once

// The table of contents of an audio CD through libcdio: the system's drives, and the audio tracks of the disc in
// one of them, or of a disc image (a CUE sheet with its BIN file, a cdrdao TOC file, an NRG file). Reading a
// disc blocks the calling thread for as long as the drive takes. The disc's freedb id through libdiscid.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/udisks/UDisks2.h"

#include <optional>

namespace tavrin::audiocd {

struct TAudioCDTrack
{
  int Number = 0;   // as the disc numbers it (1 for the first)
  int Frames = 0;   // 75 a second
  // Whole seconds, rounded to the nearest (a half to even).
  int Seconds() const;
};

struct TAudioCDToc
{
  QString Device;
  int FirstTrack = 0;
  int TrackCount = 0;           // every track of the disc, data tracks too
  QList<TAudioCDTrack> Tracks;  // the audio tracks
  QList<int> Starts;            // the first sector of every track from FirstTrack on, data tracks too
  int LeadOut = 0;              // the lead-out's first sector
};

// The CD drives the system has (in a test build also the disc images TAVRIN_PSEUDO_AUDIO_CDS names); drive index
// i is entry i.
QStringList Drives();
// A drive as the drive lists show it: "(device) maker model" as the drive names itself, or "(device)" alone for a
// disc image or a drive that does not answer.
QString DriveLabel(const QString &ADevice);
// The disc in ADevice (a drive or an image file); nothing, with the reason in AWhy, when it cannot be read.
std::optional<TAudioCDToc> ReadToc(const QString &ADevice, QString &AWhy);
// The disc's freedb (CDDB) id, eight lower-case hexadecimal digits, from every track's start and the lead-out;
// empty for a table of contents that libdiscid refuses (no tracks, more than 99, starts out of order).
QString FreedbId(const TAudioCDToc &AToc);
// The drive ADevice ejects its disc through the storage service, ADone told of the outcome; a disc image (a file)
// is not ejected and ADone is not called. True when the eject was asked for.
bool EjectDisc(udisks::TUDisks2 &AUDisks, const QString &ADevice, udisks::TUDisks2::TDone ADone);

} // namespace tavrin::audiocd
