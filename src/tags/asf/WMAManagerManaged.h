#pragma once

#include "platform/fileio/FileEdit.h"
#include "tags/QWJAudioFileHelper.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

class TQWJID3v2AttachedPictureField;
struct TASFNewAttribute;

// A WMA file could not be written (the header does not parse, WMA support is turned off, no room).
TAVRIN_EXCEPTION(EWMAManager, EQWJAudioFile);

// Attribute data types, numbered as the Windows Media attribute types that stored settings rely on.
enum TWMADataType : int {
  wmaDWord = 0,
  wmaString = 1,
  wmaBinary = 2,
  wmaBool = 3,
  wmaQWord = 4,
  wmaWord = 5,
  wmaGUID = 6,
};

// The picture of a "WM/Picture" attribute, kept in memory.
struct TWMAPicture
{
  QString MIMEType;
  int PictureType = 0; // the ID3v2 numbering
  QString Description;
  QByteArray Data;
  // A picture counts once it has a MIME type and more than a stub of data.
  bool Exists() const { return !MIMEType.isEmpty() && Data.size() > 64; }
};

// The description and text of a "WM/Text" attribute.
struct TWMAUserText
{
  QString Description;
  QString Content;
  bool Exists() const { return !Description.isEmpty() || !Content.isEmpty(); }
};

// One attribute of an ASF file.
struct TWMAAttributeInternal
{
  int DataType = wmaString;
  QString Name;
  QString StringContent;
  bool BooleanContent = false;
  qint32 IntegerContent = 0;
  quint64 QWordContent = 0;
  QByteArray BinaryContent;
  TWMAPicture APIC;
  TWMAUserText TXXX;
};

// Reads the attributes of an ASF file from its Content Description, Extended Content Description, Metadata
// and Metadata Library objects (the last two inside the Header Extension), in that order. Replaces the outside
// attribute manager; every length and count is checked against the object that holds it.
class TWMAManagerManaged
{
public:
  // Reads all attributes of the file. False when the file cannot be opened or is not an ASF file, or WMA
  // support is turned off for the session.
  bool ReadFile(const QString &filename);
  bool ReadStream(QIODevice &stream);

  bool AnyTags() const { return !FAttributes.empty(); }
  int AttributeCount() const { return int(FAttributes.size()); }
  int PictureCount() const;
  TWMAAttributeInternal *GetAttribute(int index) { return FAttributes.at(size_t(index)).get(); }
  const TWMAAttributeInternal *GetAttribute(int index) const { return FAttributes.at(size_t(index)).get(); }
  // The first attribute of that name, ignoring case; null when none.
  TWMAAttributeInternal *GetAttributeByName(const QString &name) const;
  bool AttributeExists(const QString &name) const { return GetAttributeByName(name) != nullptr; }
  int GetFirstPictureIndex() const { return FFirstPicture; }
  int GetNextPictureIndex(int index) const;
  int GetFirstTXXXIndex() const { return FFirstTXXX; }
  int GetNextTXXXIndex(int index) const;

  // List edits kept for the writer.
  void AddStringAttribute(const QString &name, const QString &content);
  // Every attribute of that name becomes a text with that content (a number or Boolean of that name too, or
  // the new value would never reach the file); a new name appends a text attribute.
  void UpdateItem(const QString &name, const QString &content);
  void AddPicture(const TWMAPicture &picture);
  void AddPictureFromAPIC(const TQWJID3v2AttachedPictureField &APIC);
  void ClearAPIC();

  // Writes the list into the file: the file's "WM/Picture", "WM/Track", "WM/TrackNumber" and "Z9/ReleaseYear"
  // attributes and every attribute named like a text of the list go; then each text of the list (never
  // "WM/Track", never an empty one, each name and value once) and each existing picture is stored. Attributes
  // of other types stay as they are. In place when a padding object absorbs the change, else the file is
  // rewritten. Raises EWMAManager when the header cannot be written (the file is then unchanged), when WMA
  // support is turned off, or when the volume has no room; the writing layer's errors pass on.
  TFileEditWay ApplyChanges(const QString &filename, const TFileEditOptions &options = {});
  // Removes every attribute the file holds (this list is not used); the same rules and errors as ApplyChanges,
  // and EWMAManager when the file is no ASF file.
  static TFileEditWay ClearAllTags(const QString &filename, const TFileEditOptions &options = {});

private:
  // The file's attributes named in remove go (ignoring case), those of add are stored.
  static TFileEditWay WriteAttributes(const QString &filename, const QStringList &remove,
                                      const std::vector<TASFNewAttribute> &add, const TFileEditOptions &options);
  void Append(std::unique_ptr<TWMAAttributeInternal> attribute);

  std::vector<std::unique_ptr<TWMAAttributeInternal>> FAttributes;
  int FFirstPicture = -1;
  int FFirstTXXX = -1;
};

} // namespace tavrin
