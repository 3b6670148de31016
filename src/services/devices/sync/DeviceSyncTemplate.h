#pragma once

// A device synchronisation setup: the target (a folder, an MTP device or an iPod), the items whose tracks go to
// it, the folder structure built there, the picture options of each kind of target and the transcoding choices;
// read from and written to a template file ("#tavrin_device_sync", version "2").

#include "core/global/Z9DataTypes.h"
#include "services/rename/FRW_TemplateHandling.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace tavrin {

enum TDeviceSyncType : std::uint8_t {
  dstUndefined,
  dstPlaylist,       // DatabaseID the playlist, Filename its name
  dstSmartPlaylist,  // Filename the smart playlist's file, Description its name
  dstFolder,         // Filename the folder
  dstActivePlaylist, // the play queue
  dstFile            // Filename the audio file
};

enum TDeviceSyncMode : std::uint8_t { dsmUndefined, dsmFolder, dsmMTPDevice };

struct TDeviceItem
{
  TDeviceSyncType DeviceType = dstUndefined;
  int32_t DatabaseID = 0;
  QString Filename;
  QString Description;
  bool operator==(const TDeviceItem &) const = default;
};

// The target formats the engines take when a template names none.
inline constexpr const char *kDefaultFolderFormats = "*.MP3;*.M4A;*.M4P;*.MP4;*.M4B;*.WAV;*.WAVE;*.FLAC;*.OGG";
inline constexpr const char *kDefaultIPodFormats = "*.MP3;*.M4A;*.M4P;*.MP4;*.M4B;*.WAV;*.WAVE;";

class TDeviceSyncTemplate
{
public:
  TDeviceSyncTemplate();

  void AddDevice(TDeviceSyncType AType, int32_t ADatabaseID, const QString &ADescription, const QString &AFilename);
  void Clear();
  int Count() const { return int(FItems.size()); }
  const TDeviceItem &Item(int AIndex) const { return FItems.at(AIndex); }
  const QList<TDeviceItem> &Items() const { return FItems; }
  void DeleteItem(int AIndex);

  // A missing file, one of another kind or one that is no XML never raise: see the file's comments.
  void LoadTemplate(const QString &AFilename);
  // Raises the file system's error (EFileReplaceError); the old file stays whole on a failure.
  void SaveTemplate(const QString &AFilename, const QString &ADescription);
  // The file's text as SaveTemplate writes it.
  QByteArray ToText() const;

  void CreateDefaultSupportedFormats() { SupportedFileFormats = QString::fromLatin1(kDefaultFolderFormats); }
  void CreateDefaultSupportedFormatsMTP() { CreateDefaultSupportedFormats(); }
  void CreateDefaultSupportedFormatsM4A() { SupportedFileFormats = QString::fromLatin1(kDefaultIPodFormats); }

  TFRW_TemplateHandling &FolderTemplate() { return FFolderTemplate; }
  const TFRW_TemplateHandling &FolderTemplate() const { return FFolderTemplate; }

  QString Version, Description, Filename, DeviceName, DevicePath;
  bool Saved = false;
  TDeviceSyncMode SyncMode = dsmUndefined;
  QString Serial; // an MTP device's serial number, "ipod" and an index, or "folder_on_disc"
  bool DeleteContentsNotPartOfSync = false;
  bool UseTranscoding = false, ForceTranscoding = false;
  QString SupportedFileFormats; // "*.MP3;*.M4A;"
  TEncoderMode EncodingMode = emToWAVE;
  int LAMEPreset = 0;
  QString CustomLAMESettings;
  int OggQuality = 0, FLACCompression = 0;
  bool UseMP3Gain = false, MP3GainTrackGain = false, MP3GainVerbose = false;
  bool UseOGGGain = false, OggGainTrackGain = false, OggGainVerbose = false;
  bool UseFLACGain = false, FLACGainVerbose = false;
  // MTP target
  bool TransferImages = false, TransferThumbnails = false;
  QString DestinationName, DestinationObject;
  // folder target
  bool TransferImagesFolderMode = false, TransferThumbnailsFolderMode = false;
  QString RenameImageToName;
  int ConvertImagesTo = 0; // 0 keep, 1 BMP, 2 JPG, 3 PNG
  // iPod target
  bool TransferImagesIPodMode = true, TransferThumbnailsIPodMode = false;
  int ConvertImagesToIPod = 0;
  bool EjectIpodAfterSync = false;

private:
  void ResetTarget();

  QList<TDeviceItem> FItems;
  TFRW_TemplateHandling FFolderTemplate;
};

} // namespace tavrin
