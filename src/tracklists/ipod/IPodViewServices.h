#pragma once

// What the device track list reaches of the program, handed to its factory by the composition root.

#include <QList>
#include <QString>

#include <functional>

namespace tavrin {

class TIPodDeviceManager;
class TTavrinDataModule;
struct TAdoConnectParams;

// What the play-data command takes into the library with: the program's data module and its connection.
struct TIPodPlayDataLibrary
{
  std::function<TTavrinDataModule *()> DataModule;
  std::function<TAdoConnectParams()> Connection;
};

// The device layer's manager the view reads (nullptr: the registered one), the library's stored ids of a device's
// tracks by its serial (none without it) and the library the device's play data go into (the command is not
// available without it).
struct TIPodViewServices
{
  TIPodDeviceManager *Manager = nullptr;
  std::function<QList<int>(const QString &ASerial)> SyncIDs;
  TIPodPlayDataLibrary PlayData;
};

} // namespace tavrin
