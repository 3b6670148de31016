// Device synchronisation templates: every property, the items in order and the folder rows survive a save and a
// load (the file also read by Python's ElementTree and checked by xmllint), and files written by hand or by older
// versions load with the defaults they should, as a table.
#include "services/devices/sync/DeviceSyncTemplate.h"

#include "common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Every property away from its default.
void FillAll(TDeviceSyncTemplate &T)
{
  // The names and texts below carry characters that XML must escape: the & in the path and the
  // double quotes in the LAME settings. A writer that copies them raw gives a file that no parser
  // accepts.
  T.DeviceName = QStringLiteral("My Player");
  T.DevicePath = QStringLiteral("/media/card/Music & more/");
  T.SyncMode = dsmMTPDevice;
  T.Serial = QStringLiteral("ipod1");
  T.DeleteContentsNotPartOfSync = true;
  T.UseTranscoding = true;
  T.ForceTranscoding = true;
  T.SupportedFileFormats = QStringLiteral("*.MP3;*.FLAC;");
  T.EncodingMode = emToOgg;
  T.LAMEPreset = 7;
  T.CustomLAMESettings = QStringLiteral("-V 2 --comment \"x\"");
  T.OggQuality = 6;
  T.FLACCompression = 8;
  T.UseMP3Gain = T.MP3GainTrackGain = true;
  // The three verbose switches go to false because a file without a transcoding element loads them
  // as true; left at true, a switch that was never written could still compare equal.
  T.MP3GainVerbose = false;
  T.UseOGGGain = T.OggGainTrackGain = true;
  T.OggGainVerbose = false;
  T.UseFLACGain = true;
  T.FLACGainVerbose = false;
  T.TransferImages = T.TransferThumbnails = true;
  T.DestinationName = QStringLiteral("Pictures");
  T.DestinationObject = QStringLiteral("o1A");
  T.TransferImagesFolderMode = T.TransferThumbnailsFolderMode = true;
  T.RenameImageToName = QStringLiteral("folder");
  T.ConvertImagesTo = 3;
  T.TransferImagesIPodMode = false;
  T.TransferThumbnailsIPodMode = true;
  T.ConvertImagesToIPod = 2;
  T.EjectIpodAfterSync = true;
}

// Flattens a template into one list so that a single comparison covers all 33 properties. The two
// enums go in as int and compare by number. A property added to the template needs a line in
// FillAll and an entry here, or its loss in a save goes unnoticed.
QVariantList Properties(const TDeviceSyncTemplate &T)
{
  return {T.DeviceName, T.DevicePath, int(T.SyncMode), T.Serial, T.DeleteContentsNotPartOfSync, T.UseTranscoding,
          T.ForceTranscoding, T.SupportedFileFormats, int(T.EncodingMode), T.LAMEPreset, T.CustomLAMESettings,
          T.OggQuality, T.FLACCompression, T.UseMP3Gain, T.MP3GainTrackGain, T.MP3GainVerbose, T.UseOGGGain,
          T.OggGainTrackGain, T.OggGainVerbose, T.UseFLACGain, T.FLACGainVerbose, T.TransferImages,
          T.TransferThumbnails, T.DestinationName, T.DestinationObject, T.TransferImagesFolderMode,
          T.TransferThumbnailsFolderMode, T.RenameImageToName, T.ConvertImagesTo, T.TransferImagesIPodMode,
          T.TransferThumbnailsIPodMode, T.ConvertImagesToIPod, T.EjectIpodAfterSync};
}

// Saves one filled template and reads the file three ways: as raw bytes, through LoadTemplate into
// a second object, and with programs that share no code with the writer. A mistake made alike in
// saving and loading would pass the second reading but not the third.
TEST(DeviceSyncTemplateTest, ASavedTemplateLoadsBackWhole)
{
  const QString dir = MakeTempDir(QStringLiteral("device sync"));
  // The test never creates "sub", so SaveTemplate has to make the missing folder itself.
  const QString file = dir + QStringLiteral("/sub/My player.xml");
  TDeviceSyncTemplate saved;
  FillAll(saved);
  // The arguments are type, id, description and file name. One item of each of the five types is
  // added, and the numbers 1 to 5 expected from the Python script below fix how these types are
  // stored in files.
  saved.AddDevice(dstPlaylist, 12, QString(), QStringLiteral("Road \"trip\""));
  saved.AddDevice(dstSmartPlaylist, 0, QStringLiteral("Best <of> @ caf\u00e9"), QStringLiteral("/home/u/smart/best.smp"));
  saved.AddDevice(dstFolder, 0, QString(), QStringLiteral("/music/A & B/"));
  saved.AddDevice(dstActivePlaylist, 0, QString(), QString());
  // The tab is deliberate: an XML parser turns a raw tab inside an attribute into a space, so the
  // name survives only when the tab is written as a character reference.
  saved.AddDevice(dstFile, 0, QString(), QStringLiteral("/music/\u00e9t\u00e9\ttab.mp3"));
  saved.FolderTemplate().CreateDefaultTemplate();
  // The second folder row is changed from the default template. A load that merely created the
  // default rows would also give two rows, but they would not equal these.
  saved.FolderTemplate().Template().DirFields[1].Field[0].Prefix = QStringLiteral("[");
  saved.FolderTemplate().Template().DirFields[1].Field[0].Suffix = QStringLiteral("]");
  saved.FolderTemplate().Template().DirFields[1].Field[0].EmptyText = QStringLiteral("Unknown & Co");
  EXPECT_FALSE(saved.Saved);
  saved.SaveTemplate(file, QStringLiteral("<Mine> & @ caf\u00e9"));
  EXPECT_TRUE(saved.Saved);

  const QByteArray bytes = ReadAll(file);
  // Apart from the line ends, just printable ASCII may appear. A byte of a UTF-8 sequence fails
  // whether char is signed (negative) or unsigned (above 126), and the failure prints its number.
  for (char c : bytes)
    ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<template id=\"#tavrin_device_sync\""));
  // Equal counts mean that no line feed stands without its carriage return.
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  EXPECT_TRUE(bytes.contains("caf&#233;")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("<Mine>"));

  TDeviceSyncTemplate loaded;
  // An item present before the load has to disappear. If loading appended to the list, there would
  // be six items against the five saved.
  loaded.AddDevice(dstFile, 0, QString(), QStringLiteral("/old item"));
  loaded.LoadTemplate(file);
  EXPECT_TRUE(loaded.Saved);
  EXPECT_EQ(loaded.Version, QStringLiteral("2"));
  EXPECT_EQ(loaded.Description, QStringLiteral("<Mine> & @ caf\u00e9"));
  EXPECT_EQ(Properties(loaded), Properties(saved));
  EXPECT_EQ(loaded.Items(), saved.Items());
  EXPECT_EQ(loaded.FolderTemplate().Template().FolderRowCount(), 2);
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(loaded.FolderTemplate().Template().DirFields[size_t(row)],
              saved.FolderTemplate().Template().DirFields[size_t(row)])
        << row;

  // Independent readers: xmllint finds it well formed; ElementTree reads the same values and the device's twenty
  // attributes in their order.
  ASSERT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  QByteArray out, err;
  // The script takes the device element as the root's first child and the items as its second, so
  // it checks the order of the elements too. The 20 device attributes and the 13 transcoding
  // children together account for the 33 values in Properties.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"), QStringLiteral(R"(
import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
print(r.get('description'))
d = r[0]
print(d.tag, len(d.attrib), ','.join(d.attrib))
for i in r[1]:
    print(i.get('type'), i.get('id'), repr(i.get('filename')), i.get('description'))
print(r.find('transcoding/lame-custom').get('value'), len(r.find('transcoding')))
print(len(r.findall('dirfields/dir')))
)"),
                        file},
                       &out, &err),
            0)
      << err.constData();
  // An empty description leaves a space at the end of its line, and the last newline gives the
  // empty string that closes the list. The file name is printed with repr, which shows the tab as
  // \t and would show a space if the tab had been lost.
  EXPECT_EQ(QString::fromUtf8(out).split(QLatin1Char('\n')),
            (QStringList{QStringLiteral("<Mine> & @ caf\u00e9"),
                         QStringLiteral("device 20 name,path,sync-mode,serial,delete-items,use-transcoding,"
                                        "force-transcoding,transfer-images,transfer-thumbs,destname,destobjid,formats,"
                                        "transfer-images-fm,transfer-thumbs-fm,rename-to-fm,convert-images-to,"
                                        "transfer-images-ipod,transfer-thumbs-ipod,convert-images-to-ipod,eject-ipod"),
                         QStringLiteral("1 12 'Road \"trip\"' "), QStringLiteral("2 0 '/home/u/smart/best.smp' Best <of> @ caf\u00e9"),
                         QStringLiteral("3 0 '/music/A & B/' "), QStringLiteral("4 0 '' "),
                         QStringLiteral("5 0 '/music/\u00e9t\u00e9\\ttab.mp3' "),
                         QStringLiteral("-V 2 --comment \"x\" 13"), QStringLiteral("2"), QString()}));
}

// Each body in the first table is loaded into a fresh template and judged by its own Check. The
// second table holds files that must not be taken over, and a file that does not exist.
TEST(DeviceSyncTemplateTest, HandWrittenAndOlderFilesLoadWithTheirDefaults)
{
  const QString dir = MakeTempDir(QStringLiteral("device sync files"));
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  const struct
  {
    const char *Name;
    QByteArray Body;
    std::function<void(const TDeviceSyncTemplate &)> Check;
  } cases[] = {
      {"version 1 without sync-mode is a folder template",
       "<template id=\"#tavrin_device_sync\"><device path=\"/m\"/></template>",
       [](const TDeviceSyncTemplate &T) {
         // A missing version attribute reads as "1", while SaveTemplate writes "2".
         EXPECT_EQ(T.Version, QStringLiteral("1"));
         EXPECT_EQ(T.SyncMode, dsmFolder);
         EXPECT_EQ(T.DevicePath, QStringLiteral("/m"));
         // Nothing said about deletion: nothing is deleted.
         EXPECT_FALSE(T.DeleteContentsNotPartOfSync);
         EXPECT_TRUE(T.UseTranscoding && T.TransferImages && T.TransferImagesFolderMode && T.TransferImagesIPodMode);
         EXPECT_FALSE(T.ForceTranscoding || T.TransferThumbnails || T.EjectIpodAfterSync);
         EXPECT_EQ(T.SupportedFileFormats, QStringLiteral("*.MP3;"));
         EXPECT_EQ(T.Count(), 0);
         // The default folder rows, Artist and Album, and the transcoding defaults with the verbose switches on.
         EXPECT_EQ(T.FolderTemplate().Template().FolderRowCount(), 2);
         EXPECT_EQ(T.EncodingMode, emToMP3);
         EXPECT_EQ(T.LAMEPreset, 2);
         EXPECT_EQ(T.OggQuality, 3);
         EXPECT_EQ(T.FLACCompression, 4);
         // The whole transcoding element is absent here, and the switches come out true. The last
         // case of this table has the element without the switches, and there they come out false,
         // so the two kinds of absence must stay apart.
         EXPECT_TRUE(T.MP3GainVerbose && T.OggGainVerbose && T.FLACGainVerbose);
         EXPECT_TRUE(T.Saved);
       }},
      {"a mode that is no number",
       "<template id=\"#tavrin_device_sync\" version=\"2\"><device sync-mode=\"x\" delete-items=\"yes\" "
       "convert-images-to=\"png\" formats=\"\"/></template>",
       [](const TDeviceSyncTemplate &T) {
         EXPECT_EQ(T.SyncMode, dsmFolder);
         // A word such as "yes" counts as true for a switch, but "png" is no number and gives 0
         // for the image format. An empty list of formats falls back to the default like a missing
         // one.
         EXPECT_TRUE(T.DeleteContentsNotPartOfSync);
         EXPECT_EQ(T.ConvertImagesTo, 0);
         EXPECT_EQ(T.SupportedFileFormats, QStringLiteral("*.MP3;"));
       }},
      {"items without descriptions, numbers that are none",
       "<template id=\"#tavrin_device_sync\" version=\"2\"><device sync-mode=\"2\"/><sync-items>"
       "<sync-item type=\"5\" id=\"0\" filename=\"/m/a.mp3\"/><sync-item type=\"x\" id=\"y\" filename=\"C:\\Music\\b.mp3\"/>"
       "<sync-item type=\"4\"/></sync-items></template>",
       [](const TDeviceSyncTemplate &T) {
         EXPECT_EQ(T.SyncMode, dsmMTPDevice);
         ASSERT_EQ(T.Count(), 3);
         // Without a description the item is named after its file: the part behind the last slash,
         // or behind the last backslash for a Windows path, so "C:\Music\b.mp3" gives "b.mp3".
         EXPECT_EQ(T.Item(0), (TDeviceItem{dstFile, 0, QStringLiteral("/m/a.mp3"), QStringLiteral("a.mp3")}));
         EXPECT_EQ(T.Item(1), (TDeviceItem{dstUndefined, 0, QStringLiteral("C:\\Music\\b.mp3"), QStringLiteral("b.mp3")}));
         // An item without a file name is kept, with both texts empty; the active playlist is
         // saved in just that form.
         EXPECT_EQ(T.Item(2), (TDeviceItem{dstActivePlaylist, 0, QString(), QString()}));
       }},
      {"transcoding without its verbose switches",
       "<template id=\"#tavrin_device_sync\" version=\"2\"><device/><sync-items/><transcoding>"
       "<encodingmode value=\"2\"/><lame-preset value=\"q\"/><use-mp3gain value=\"5\"/></transcoding></template>",
       [](const TDeviceSyncTemplate &T) {
         EXPECT_EQ(T.EncodingMode, emToFLAC);
         // The value "q" is no number, so the preset keeps its default of 2, while "5" turns the
         // gain switch on although it is not 1.
         EXPECT_EQ(T.LAMEPreset, 2);
         EXPECT_TRUE(T.UseMP3Gain);
         EXPECT_FALSE(T.MP3GainVerbose || T.OggGainVerbose || T.FLACGainVerbose);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir + QStringLiteral("/t.xml");
    WriteAll(file, head + c.Body);
    TDeviceSyncTemplate t;
    t.LoadTemplate(file);
    EXPECT_EQ(t.Filename, file);
    c.Check(t);
  }

  // No file, another kind of file, no XML, entities declared: the items stay, the target goes, nothing raises.
  const struct
  {
    const char *Name;
    QByteArray Body; // none: no file
    // Says whether the item added before the load is still there afterwards. The missing file
    // leaves it in place; the three files that exist but are refused empty the list.
    bool KeepsItems;
  } refused[] = {
      {"missing", QByteArray(), true},
      {"another kind", head + "<template id=\"#Tavrin2_rename_template\"><device path=\"/x\"/></template>", false},
      {"no XML", "not xml at all", false},
      {"entities", head + "<!DOCTYPE t [<!ENTITY a \"aaaa\">]><template id=\"#tavrin_device_sync\"><device path=\"&a;\"/>"
                          "</template>", false},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.Name);
    const QString file = dir + QStringLiteral("/refused.xml");
    QFile::remove(file);
    // A null body stands for "write no file", which differs from an empty file. The removal before
    // it keeps the cases independent of their order.
    if (!c.Body.isNull())
      WriteAll(file, c.Body);
    TDeviceSyncTemplate t;
    t.DevicePath = QStringLiteral("/before");
    t.AddDevice(dstFolder, 0, QString(), QStringLiteral("/kept"));
    t.LoadTemplate(file);
    EXPECT_EQ(t.Count(), c.KeepsItems ? 1 : 0);
    // The path may be cleared or left alone, but nothing from the refused file may reach it:
    // neither "/x" from the other kind of template nor the text of a declared entity.
    EXPECT_TRUE(t.DevicePath.isEmpty() || t.DevicePath == QLatin1String("/before")) << qPrintable(t.DevicePath);
    EXPECT_NE(t.DevicePath, QStringLiteral("aaaa"));
    // Saved stays false, so a refused load cannot pass for a template that matches its file.
    EXPECT_FALSE(t.Saved);
  }
}

} // namespace
} // namespace tavrin
