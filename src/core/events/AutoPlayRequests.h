#pragma once

// What the desktop's AutoPlay hands the program: an inserted audio CD to rip, or a connected player's or card's
// music to play, add to the library or synchronise. The file manager starts "tavrin --autoplay=<handler> <address>"
// (a "cdda://" address or a mount folder); a program that runs already gets the later process's arguments through
// the single-instance hand-over. Once start-up has finished the handler's event is cast at once with the first
// name; before, the names wait in the session (each followed by CR LF) with the handler's flag until the main
// window replays them, once. Main thread.
//
//   AutoPlayDrop(ahRip, {"cdda://sr0"});   // heCOMRipAudioCD "cdda://sr0", or stored with COMEnqueuedRipCD

#include "core/events/TavrinEvent.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

enum TAutoPlayHandler
{
  ahPlay, // x-content/audio-player: play the folder
  ahRip,  // x-content/audio-cdda: rip the disc
  ahAdd,  // x-content/audio-player: add the folder to the library
  ahSync, // x-content/audio-player: synchronise the device
};

struct TAutoPlayRequest
{
  TAutoPlayHandler Handler = ahPlay;
  QStringList Names;
};

// The request of a command line: "--autoplay=<play|rip|add|sync>" and the names after the program's name that are
// not switches. nullopt without the switch or with an unknown handler.
std::optional<TAutoPlayRequest> AutoPlayRequestOf(const QStringList &AArguments);

// The event a handler casts.
TTavrinEvent AutoPlayEvent(TAutoPlayHandler AHandler);

// A drop on a handler: cast with the first name once start-up has finished, else stored with the handler's flag (a
// later drop replaces the names and adds its flag). An empty list does nothing. True when an event was cast.
bool AutoPlayDrop(TAutoPlayHandler AHandler, const QStringList &ANames);

// The main window's replay after start-up: one event, of the first set flag in the order rip, add, play,
// synchronise, with the first stored name; then the names and every flag are cleared. False when nothing waited.
bool ReplayAutoPlayRequest();

// A drive or folder as the handler's event carries it: "cdda://sr0" names the drive /dev/sr0, a "file://"
// address its local folder; anything else as it stands.
QString AutoPlayLocation(const QString &AName);

} // namespace tavrin
