/*
 * Builds an XSLT stylesheet of numbered variables from one section of the translation and saves it
 * as "labeling.xsl". The MIB, now playing and summary writers pass a marker file name to
 * WriteSkins, which saves the same text into each sub-folder holding that file. The MP3A writer
 * saves straight into the folder it is given, with no search for skins.
 */
#include "core/helpers/LabelingFiles.h"

#include "foundation/Errors.h"
#include "foundation/QWJXMLHelper.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

namespace {

// Nothing else uses this namespace name; skins refer to it by the prefix.
const char kColorNamespace[] = "urn:tavrin:labeling:color";

void SaveLabeling(const QString &folder, const QString &text)
{
  TQWJXMLHelper::SaveUTF8Doc(QDir(folder).filePath(QStringLiteral("labeling.xsl")), text);
}

void WriteSkins(const TTavrinTranslationEngine &engine, const QString &section, const QString &folder,
                const QString &marker)
{
  const QStringList skins = SkinFoldersWith(folder, marker);
  if (skins.isEmpty())
    return;
  // Built once, since the text depends on the section and not on the skin.
  const QString text = LabelingStylesheet(engine, section);
  for (const QString &skin : skins)
    SaveLabeling(skin, text);
}

} // namespace

QString LabelingStylesheet(const TTavrinTranslationEngine &engine, const QString &section)
{
  QStringList lines{TQWJXMLHelper::GetXMLProcessingInstruction(),
                    QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                                   "xmlns:color=\"%1\">")
                        .arg(QLatin1String(kColorNamespace))};
  const int count = engine.StringCount(section);
  // Positions count from 0 and names from 1, padded to three digits: position 0 gives T_001,
  // position 11 gives T_012. The label is put in by the last arg call, so a "%1" within a
  // translation stays as written. A count of zero or less leaves a stylesheet without variables.
  for (int i = 0; i < count; ++i)
    lines << QStringLiteral("<xsl:variable name=\"T_%1\">%2</xsl:variable>")
                 .arg(i + 1, 3, 10, QLatin1Char('0'))
                 .arg(TQWJXMLHelper::PrepareXMLString(engine.GetStringByIndex(section, i)));
  lines << QStringLiteral("</xsl:stylesheet>");
  return lines.join(QLatin1String("\r\n"));
}

// Looks only at direct sub-folders, in name order, and returns their paths joined to skinsFolder.
// A folder that bears the marker's name does not count, and a missing skinsFolder gives an empty
// list.
QStringList SkinFoldersWith(const QString &skinsFolder, const QString &markerFile)
{
  QStringList out;
  const QDir dir(skinsFolder);
  for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (QFileInfo(dir.filePath(name) + QLatin1Char('/') + markerFile).isFile())
      out << dir.filePath(name);
  return out;
}

void CreateMIBLabelingFiles(const TTavrinTranslationEngine &engine, const QString &mibSkinsFolder)
{
  WriteSkins(engine, QStringLiteral("XSL"), mibSkinsFolder, QStringLiteral("artist.xsl"));
}

void CreateNowPlayingLabelingFile(const TTavrinTranslationEngine &engine, const QString &nowPlayingFolder)
{
  WriteSkins(engine, QStringLiteral("NowPlayingXSL"), nowPlayingFolder, QStringLiteral("ear.xsl"));
}

void CreateSummaryLabelingFile(const TTavrinTranslationEngine &engine, const QString &summaryFolder)
{
  WriteSkins(engine, QStringLiteral("SummaryXSL"), summaryFolder, QStringLiteral("summary.xsl"));
}

void CreateMP3ALabelingFile(const TTavrinTranslationEngine &engine, const QString &mp3aFolder)
{
  SaveLabeling(mp3aFolder, LabelingStylesheet(engine, QStringLiteral("MP3AXSL")));
}

} // namespace tavrin
