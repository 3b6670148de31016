/*
 * Reads, writes and seeds the XML file that maps each tag field to its Vorbis comment names.
 * EnsureFile puts the built-in mapping on disk, LoadFromFile turns the file into Fields, and
 * SaveToFile writes Fields back in the same entries/entry/field nesting that the loader walks.
 */
#include "tags/vorbis/VorbisTagContentHandler.h"

#include "foundation/QWJXMLHelper.h"
#include "foundation/xmlParserMS.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentPropertyGetter.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

QString TVorbisTagContentHandler::FileName() { return TQWJAudioFileVorbisCommentPropertyGetter::DefinitionsFile(); }

void TVorbisTagContentHandler::EnsureFile(const QString &AFile)
{
  // An existing file is left alone whatever it holds, so the user's edits survive.
  if (QFileInfo::exists(AFile))
    return;
  TQWJAudioFileVorbisCommentPropertyGetter defaults(nullptr);
  defaults.LoadContentListsFromFile(QString()); // no file: the built-in lists
  QStringList lines;
  defaults.GetContentLists(lines);
  QDir().mkpath(QFileInfo(AFile).absolutePath());
  TQWJXMLHelper::SaveUTF8Doc(AFile, lines.join(QLatin1String("\r\n")));
}

bool TVorbisTagContentHandler::LoadFromFile(const QString &AFile)
{
  // Cleared before the first test, so a failed load cannot leave the previous mapping behind.
  Fields.clear();
  if (!QFileInfo(AFile).isFile())
    return false;
  TxmlParserMS parser;
  const std::unique_ptr<TxmlNode> root = parser.ParseURL(AFile);
  const TxmlNode *entries = root ? root->ChildByName(QStringLiteral("entries")) : nullptr;
  if (!entries)
    return false;
  // Child nodes count from 1. An empty "entries" node still gives true, with no fields.
  for (int i = 1; i <= entries->ChildrenCount(); ++i) {
    const TxmlNode *entry = entries->GetChild(i);
    TVorbisTagFieldObject field{entry->GetAttribute(QStringLiteral("name")), {}};
    for (int j = 1; j <= entry->ChildrenCount(); ++j)
      field.FieldNames << entry->GetChild(j)->GetAttribute(QStringLiteral("name"));
    Fields << field;
  }
  return true;
}

void TVorbisTagContentHandler::SaveToFile(const QString &AFile) const
{
  QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Vorbis Definitions\">"
                                   "<entries>")};
  for (const TVorbisTagFieldObject &f : Fields) {
    lines << QStringLiteral("<entry name=\"%1\">").arg(TQWJXMLHelper::PrepareXMLString(f.Name));
    // Vorbis comment names ignore case, so upper case changes no match.
    for (const QString &name : f.FieldNames)
      lines << QStringLiteral("<field name=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(name.toUpper()));
    lines << QStringLiteral("</entry>");
  }
  lines << QStringLiteral("</entries></xmldata>");
  TQWJXMLHelper::SaveUTF8Doc(AFile, lines.join(QLatin1String("\r\n")));
}

bool TVorbisTagContentHandler::ValidFieldName(const QString &AName)
{
  if (AName.isEmpty())
    return false;
  // "TRACK NUMBER" passes, while "A=B", "~" (0x7E) and accented letters do not.
  for (const QChar c : AName)
    if (c.unicode() < 0x20 || c.unicode() > 0x7D || c == QLatin1Char('='))
      return false;
  return true;
}

} // namespace tavrin
