/*
 * Keeps a synchronisation setup in memory and carries it to and from its XML template file.
 * LoadTemplate fills the fields from the file, ToText turns them back into text, and SaveTemplate
 * writes that text, so an attribute added to one side needs its partner on the other. The Saved
 * flag links the methods: changes to the item list clear it, a completed load or save sets it. The
 * public fields and the folder template can be changed without touching it, so a caller that does
 * so has to clear it.
 */
#include "DeviceSyncTemplate.h"

#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"

#include <QFileInfo>
#include <QStringList>

namespace tavrin {

namespace {

const QString kTemplateID = QStringLiteral("#tavrin_device_sync");

QString Escaped(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLValue(AText);
}

// Blanks around the number are accepted: " 7 " gives 7. Text that is empty, not a number or too
// large for an int gives the default.
int IntOr(const QString &AText, int ADefault)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : ADefault;
}

// A flag attribute: the default when missing, else true unless it reads "0".
bool FlagOf(const xml::XmlNode &ANode, const char *AName, bool ADefault)
{
  // Just the exact text "0" is false; an attribute that is present but empty, or reads "no",
  // counts as true.
  const QString name = QString::fromLatin1(AName);
  return ANode.HasAttribute(name) ? ANode.Attribute(name) != QLatin1String("0") : ADefault;
}

int IntOf(const xml::XmlNode &ANode, const char *AName, int ADefault)
{
  const QString name = QString::fromLatin1(AName);
  return ANode.HasAttribute(name) ? IntOr(ANode.Attribute(name), ADefault) : ADefault;
}

QString NamePart(const QString &APath)
{
  QString path = APath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // "C:\Music\a.mp3" gives "a.mp3". Without a separator lastIndexOf returns -1, so the cut starts
  // at 0 and the whole text is kept.
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TDeviceSyncTemplate::TDeviceSyncTemplate() = default;

void TDeviceSyncTemplate::AddDevice(TDeviceSyncType AType, int32_t ADatabaseID, const QString &ADescription,
                                    const QString &AFilename)
{
  // The order differs from the parameters: TDeviceItem has the file name before the description.
  // Both are QStrings, so a swap would compile unnoticed.
  FItems.append(TDeviceItem{AType, ADatabaseID, AFilename, ADescription});
  Saved = false;
}

void TDeviceSyncTemplate::Clear()
{
  FItems.clear();
  Saved = false;
}

// AIndex must lie between 0 and Count() - 1, as QList::removeAt requires.
void TDeviceSyncTemplate::DeleteItem(int AIndex)
{
  FItems.removeAt(AIndex);
  Saved = false;
}

void TDeviceSyncTemplate::ResetTarget()
{
  DeviceName.clear();
  DevicePath.clear();
  Saved = false;
}

// Reads a template in place of the present setup. Where it stops early matters: a missing file
// clears the device name and path but keeps the items, a file that does not parse empties the
// items and leaves the target, and a wrong id does both clearings. Filename is set in each of
// these cases.
void TDeviceSyncTemplate::LoadTemplate(const QString &AFilename)
{
  Filename = AFilename;
  if (!QFileInfo(AFilename).isFile()) {
    ResetTarget();
    return;
  }
  FItems.clear();
  // A template is a file the user keeps or was sent: entities are refused.
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(AFilename) || doc.IsEmpty())
    return;
  const xml::XmlNode root = doc.DocumentElement();
  Version = root.HasAttribute(QStringLiteral("version")) ? root.Attribute(QStringLiteral("version")) : QStringLiteral("1");
  if (root.Attribute(QStringLiteral("id")) != kTemplateID) {
    ResetTarget();
    return;
  }
  Description = root.Attribute(QStringLiteral("description"));
  const QList<xml::XmlNode> parts = root.ChildElements();
  // The device element and the item list are found by position, first and second child of the
  // root, while folder rows and transcoding are found by path. ToText must therefore keep writing
  // these two first and in this order.
  const xml::XmlNode device = parts.value(0);
  DeviceName = device.Attribute(QStringLiteral("name"));
  DevicePath = device.Attribute(QStringLiteral("path"));
  // Version "1" knew folder targets only.
  SyncMode = Version == QLatin1String("1") ? dsmFolder : TDeviceSyncMode(IntOf(device, "sync-mode", dsmFolder));
  Serial = device.Attribute(QStringLiteral("serial"));
  DestinationName = device.Attribute(QStringLiteral("destname"));
  DestinationObject = device.Attribute(QStringLiteral("destobjid"));
  RenameImageToName = device.Attribute(QStringLiteral("rename-to-fm"));
  // A file that does not say so removes nothing from the target.
  DeleteContentsNotPartOfSync = FlagOf(device, "delete-items", false);
  UseTranscoding = FlagOf(device, "use-transcoding", true);
  TransferImages = FlagOf(device, "transfer-images", true);
  TransferImagesFolderMode = FlagOf(device, "transfer-images-fm", true);
  TransferImagesIPodMode = FlagOf(device, "transfer-images-ipod", true);
  TransferThumbnails = FlagOf(device, "transfer-thumbs", false);
  ForceTranscoding = FlagOf(device, "force-transcoding", false);
  TransferThumbnailsFolderMode = FlagOf(device, "transfer-thumbs-fm", false);
  TransferThumbnailsIPodMode = FlagOf(device, "transfer-thumbs-ipod", false);
  EjectIpodAfterSync = FlagOf(device, "eject-ipod", false);
  SupportedFileFormats = device.Attribute(QStringLiteral("formats"));
  // After a full load the format list is never empty, so the wider fallback in PrepareMTPSync
  // serves setups that were not filled from a file.
  if (SupportedFileFormats.isEmpty())
    SupportedFileFormats = QStringLiteral("*.MP3;");
  ConvertImagesTo = IntOf(device, "convert-images-to", 0);
  ConvertImagesToIPod = IntOf(device, "convert-images-to-ipod", 0);

  for (const xml::XmlNode &item : parts.value(1).ChildElements()) {
    const QString file = item.Attribute(QStringLiteral("filename"));
    FItems.append(TDeviceItem{TDeviceSyncType(IntOf(item, "type", 0)), IntOf(item, "id", 0), file,
                              item.HasAttribute(QStringLiteral("description")) ? item.Attribute(QStringLiteral("description"))
                                                                               : NamePart(file)});
  }

  FFolderTemplate.ClearObject();
  if (const xml::XmlNode dirs = doc.SelectSingleNode(QStringLiteral("//template/dirfields")); !dirs.IsNull())
    FFolderTemplate.LoadDirectoryNodes(dirs, 0);
  else
    FFolderTemplate.CreateDefaultTemplate();

  // These values stand when the file has no transcoding element; if there is one, the block below
  // sets them again with its own defaults.
  EncodingMode = emToMP3;
  LAMEPreset = 2;
  CustomLAMESettings.clear();
  OggQuality = 3;
  FLACCompression = 4;
  UseMP3Gain = UseOGGGain = UseFLACGain = MP3GainTrackGain = OggGainTrackGain = false;
  MP3GainVerbose = OggGainVerbose = FLACGainVerbose = true;
  if (const xml::XmlNode t = doc.SelectSingleNode(QStringLiteral("//template/transcoding")); !t.IsNull()) {
    // A missing child and a child with an unreadable value both give the default: ogg-quality with
    // the value "x" yields 3.
    const auto value = [&t](const char *AName, int ADefault) {
      const xml::XmlNode child = t.FirstChildElement(QString::fromLatin1(AName));
      return child.IsNull() ? ADefault : IntOf(child, "value", ADefault);
    };
    // Clamped before the cast, so the enum gets a number from 0 to 3: 7 becomes 3 and -2 becomes
    // 0.
    EncodingMode = TEncoderMode(std::clamp(value("encodingmode", 1), 0, 3));
    LAMEPreset = value("lame-preset", 2);
    CustomLAMESettings = t.FirstChildElement(QStringLiteral("lame-custom")).Attribute(QStringLiteral("value"));
    OggQuality = value("ogg-quality", 3);
    FLACCompression = value("flac-compression", 4);
    // These switches are read as numbers, unlike the device flags: 2 is true, but "yes" is no
    // number and falls back to 0, which is false.
    UseMP3Gain = value("use-mp3gain", 0) != 0;
    UseOGGGain = value("use-ogggain", 0) != 0;
    UseFLACGain = value("use-flacgain", 0) != 0;
    MP3GainTrackGain = value("mp3gain-trackgain", 0) != 0;
    OggGainTrackGain = value("ogggain-trackgain", 0) != 0;
    MP3GainVerbose = value("mp3gain-verbose", 0) != 0;
    OggGainVerbose = value("ogggain-verbose", 0) != 0;
    FLACGainVerbose = value("flacgain-verbose", 0) != 0;
  }
  // Reached just after a full load; the early returns above do not set the flag.
  Saved = true;
}

QByteArray TDeviceSyncTemplate::ToText() const
{
  const auto flag = [](bool AValue) { return QString::number(AValue ? 1 : 0); };
  QStringList lines;
  lines << TQWJXMLHelper::GetXMLProcessingInstruction();
  // The version is written as "2" whatever Version holds. A setup loaded from version "1" has
  // SyncMode dsmFolder, is written with sync-mode "1" and reads back as a folder target.
  lines << QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"2\">").arg(kTemplateID, Escaped(Description));
  const std::pair<const char *, QString> device[] = {
      {"name", Escaped(DeviceName)},
      {"path", Escaped(DevicePath)},
      {"sync-mode", QString::number(SyncMode)},
      {"serial", Escaped(Serial)},
      {"delete-items", flag(DeleteContentsNotPartOfSync)},
      {"use-transcoding", flag(UseTranscoding)},
      {"force-transcoding", flag(ForceTranscoding)},
      {"transfer-images", flag(TransferImages)},
      {"transfer-thumbs", flag(TransferThumbnails)},
      {"destname", Escaped(DestinationName)},
      {"destobjid", Escaped(DestinationObject)},
      {"formats", Escaped(SupportedFileFormats)},
      {"transfer-images-fm", flag(TransferImagesFolderMode)},
      {"transfer-thumbs-fm", flag(TransferThumbnailsFolderMode)},
      {"rename-to-fm", Escaped(RenameImageToName)},
      {"convert-images-to", QString::number(ConvertImagesTo)},
      {"transfer-images-ipod", flag(TransferImagesIPodMode)},
      {"transfer-thumbs-ipod", flag(TransferThumbnailsIPodMode)},
      {"convert-images-to-ipod", QString::number(ConvertImagesToIPod)},
      {"eject-ipod", flag(EjectIpodAfterSync)},
  };
  QString line = QStringLiteral("<device");
  // Name and value go into one arg call, which fills both places at once. A value that itself
  // contains "%2" is thus left as it is.
  for (const auto &[name, value] : device)
    line += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
  lines << line + QStringLiteral("/>");
  lines << QStringLiteral("<sync-items>");
  // The numbers are filled in first and the two texts last, in a single call. If the file name
  // went in by itself before the description, a "%4" inside it would be taken for the
  // description's place.
  for (const TDeviceItem &item : FItems)
    lines << QStringLiteral("<sync-item type=\"%1\" id=\"%2\" filename=\"%3\" description=\"%4\"/>")
                 .arg(int(item.DeviceType))
                 .arg(item.DatabaseID)
                 .arg(Escaped(item.Filename), Escaped(item.Description));
  lines << QStringLiteral("</sync-items>");
  QString text = lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
  // The folder rows come with their own line ends.
  text += FFolderTemplate.GetDirectoriesAsXML();
  lines.clear();
  lines << QStringLiteral("<transcoding>");
  const std::pair<const char *, QString> transcoding[] = {
      {"encodingmode", QString::number(EncodingMode)},
      {"lame-preset", QString::number(LAMEPreset)},
      {"lame-custom", Escaped(CustomLAMESettings)},
      {"ogg-quality", QString::number(OggQuality)},
      {"flac-compression", QString::number(FLACCompression)},
      {"use-mp3gain", flag(UseMP3Gain)},
      {"use-ogggain", flag(UseOGGGain)},
      {"use-flacgain", flag(UseFLACGain)},
      {"mp3gain-trackgain", flag(MP3GainTrackGain)},
      {"ogggain-trackgain", flag(OggGainTrackGain)},
      {"mp3gain-verbose", flag(MP3GainVerbose)},
      {"ogggain-verbose", flag(OggGainVerbose)},
      {"flacgain-verbose", flag(FLACGainVerbose)},
  };
  for (const auto &[name, value] : transcoding)
    lines << QStringLiteral("<%1 value=\"%2\"/>").arg(QLatin1String(name), value);
  lines << QStringLiteral("</transcoding>") << QStringLiteral("</template>");
  text += lines.join(QLatin1String("\r\n"));
  return text.toLatin1();
}

void TDeviceSyncTemplate::SaveTemplate(const QString &AFilename, const QString &ADescription)
{
  // Set before ToText, which writes it into the file. Filename and Saved change after the write,
  // so if ReplaceFileContent raises, they still describe the state before the attempt.
  Description = ADescription;
  TFileReplaceOptions options;
  options.CreateFolder = true;
  ReplaceFileContent(AFilename, ToText(), options);
  Filename = AFilename;
  Saved = true;
}

} // namespace tavrin
