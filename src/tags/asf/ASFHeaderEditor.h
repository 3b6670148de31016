#pragma once

#include "platform/fileio/FileEdit.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

namespace asfguid {
inline constexpr const char *Data = "75B22636-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr const char *Padding = "1806D474-CADF-4509-A4BA-9AABCB96AAE8";
} // namespace asfguid

// Attribute value types as the file numbers them.
enum TASFValueType : quint16 {
  asfText = 0,
  asfBytes = 1,
  asfBool = 2,
  asfDWord = 3,
  asfQWord = 4,
  asfWord = 5,
  asfGUID = 6,
};

// An attribute to store: its value in the file's form (a text ends with a UTF-16 zero).
struct TASFNewAttribute
{
  QString Name;
  quint16 Type = asfText;
  QByteArray Value;
  bool operator==(const TASFNewAttribute &) const = default;
};

QByteArray ASFTextValue(const QString &AText);

// The header of an ASF file taken apart into its objects, for changing the attributes in it. Every object
// other than the attribute objects is kept byte for byte; an attribute object is written anew only when a
// record in it changed. The data object and what follows the header are never touched.
//
// Where new attributes go: Title, Author, Copyright, Description and Rating into the Content Description, any
// other into the Extended Content Description, and a value too long for those (over 65,535 bytes: pictures)
// into the Metadata Library inside the Header Extension, with every other value of its name.
class TASFHeaderEditor
{
public:
  // Reads and checks the header; raises ETagFormat when it cannot be rewritten safely (sizes or counts that do
  // not add up, an attribute object that does not parse, no data object behind the header).
  explicit TASFHeaderEditor(QIODevice &AStream);

  // Removes every attribute whose name is one of ARemove (ignoring case) and stores AAdd. A record that is
  // removed and stored again with the same name, type and value keeps its place, so that storing what the file
  // already holds leaves it byte for byte as it was.
  void Replace(const QStringList &ARemove, const std::vector<TASFNewAttribute> &AAdd);

  // The edits that turn the old file into the new one: the same length when a Padding object (in the Header
  // Extension, else at the top of the header) absorbs the change, else one edit replacing the whole header.
  std::vector<TFileEdit> Edits() const;
  // The new header and the file size it gives.
  QByteArray NewHeader() const;
  qint64 OldHeaderSize() const { return FOldHeader.size(); }
  qint64 NewFileSize() const;

private:
  enum TKind { kOther, kContent, kExtended, kMetadata, kLibrary, kHeaderExtension, kPadding, kFileProperties };
  struct TRecord
  {
    quint16 Language = 0;
    quint16 Stream = 0;
    QString Name;
    quint16 Type = asfText;
    QByteArray Value;
    bool Removed = false;
    bool Added = false;
  };
  struct TObject
  {
    TKind Kind = kOther;
    QByteArray Raw; // the whole object as read (empty for a new one)
    std::vector<TRecord> Records;
    std::vector<TObject> Children; // the Header Extension's objects
    bool Changed = false;
    qint64 PaddingBody = -1; // a padding object's new body size when resized
  };

  static TObject ParseObject(const QByteArray &ARaw, bool AInsideExtension);
  static void ParseRecords(TObject &AObject);
  static QByteArray Render(const TObject &AObject);
  static QByteArray RenderRecords(const TObject &AObject);
  QByteArray RenderHeader(const std::vector<TObject> &AObjects) const;
  TObject *FindOrAdd(TKind AKind);
  bool Place(const TASFNewAttribute &AAttribute, bool ALibrary);

  QByteArray FOldHeader;
  qint64 FFileSize = 0;
  std::vector<TObject> FObjects;
};

} // namespace tavrin
