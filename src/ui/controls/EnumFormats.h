#pragma once

// What a drop offers, read the way the drop handlers ask for it: walk the offered formats by their clipboard
// numbers, test for one, and read it as text, file names, a picture or a URL. Over QMimeData: one table maps the
// numbers to MIME types (dropped files are the local entries of "text/uri-list", texts "text/plain", pictures
// the image types, the URL "text/x-moz-url", "_NETSCAPE_URL" or a non-file entry of the URI list). The
// program's own drags carry one of the "application/x-tavrin-*" types of the second table, beside
// "text/uri-list" for other programs. Reads drops; an own drag is made by MakeOwnDrag or FillOwnDrag.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace tavrin {

// Clipboard format numbers the drop handlers ask for.
enum : int {
  CF_TEXT = 1,
  CF_BITMAP = 2,
  CF_METAFILEPICT = 3,
  CF_OEMTEXT = 7,
  CF_DIB = 8,
  CF_UNICODETEXT = 13,
  CF_ENHMETAFILE = 14,
  CF_HDROP = 15,
  CF_LOCALE = 16,
  CF_URL = 49364, // registered as "UniformResourceLocator"
};

// Storage media of a fetch.
enum : int { TYMED_HGLOBAL = 1, TYMED_GDI = 16, TYMED_MFPICT = 32, TYMED_ENHMF = 64 };

// The program's own drag types; each has a registered format number and an "application/x-tavrin-*" name.
enum TTavrinDragType { tdtTracks, tdtAlbums, tdtArtists, tdtPlaylistEntries, tdtExplorerNodes, tdtPictures,
                       tdtPlaylistNodes };

class TEnumFormats
{
public:
  explicit TEnumFormats(const QMimeData *ADataObject);

  const QMimeData *DataObject() const { return FDataObject; }
  void SetDataObject(const QMimeData *ADataObject);

  bool Reset();
  bool Next();
  bool HasFormat(int AClipFormat);
  bool Valid() const { return FValid; }
  int Count() const { return FCount; }
  // The current format's number (0 when none is current).
  int Format() const;
  // A token for the current format's data in all media of ATymed; 0 when the format is not valid or does not
  // offer them.
  quintptr Handle(int ATymed) const;
  quintptr GlobalHandle() const { return Handle(TYMED_HGLOBAL); }
  quintptr GDIHandle() const { return Handle(TYMED_GDI); }
  quintptr MetafileHandle() const { return Handle(TYMED_MFPICT); }
  quintptr EnhMetafileHandle() const { return Handle(TYMED_ENHMF); }

  // The registered name of a format, or "unknown format (%d)" for the predefined ones.
  static QString GetFormatName(int AFormat);
  // Any offered format read as text.
  QString GetFormatAsText(int AFormat);

  bool HasText() { return HasFormat(CF_TEXT); }
  QString Text();
  bool HasOemText() { return HasFormat(CF_OEMTEXT); }
  QString OemText();
  bool HasWide() { return HasFormat(CF_UNICODETEXT); }
  QString Wide();
  bool HasFilenames() { return HasFormat(CF_HDROP); }
  // The dropped local files in drop order, full names however long.
  QStringList Filenames();
  bool HasDIB() { return HasFormat(CF_DIB); }
  QImage DIB();
  bool HasBitmap() { return HasFormat(CF_BITMAP); }
  QImage Bitmap();
  // Metafiles and the locale have no counterpart in a drop here.
  bool HasMetafile() { return HasFormat(CF_METAFILEPICT); }
  bool HasEnhMetafile() { return HasFormat(CF_ENHMETAFILE); }
  bool HasLocale() { return HasFormat(CF_LOCALE); }
  int Locale() { return 0; }
  // Whether a format named "UniformResourceLocator" is offered; URL reads it.
  bool HasURL();
  QString URL();

  // The program's own drags.
  static QString OwnTypeName(TTavrinDragType AType);
  static int OwnTypeFormat(TTavrinDragType AType);
  bool HasOwnType(TTavrinDragType AType) { return HasFormat(OwnTypeFormat(AType)); }
  QByteArray OwnData(TTavrinDragType AType);
  // An own drag: the payload under its own type, and the files (if any) as "text/uri-list" for other programs.
  static QMimeData *MakeOwnDrag(TTavrinDragType AType, const QByteArray &APayload, const QStringList &AFiles);
  // The same into data of a class of its own (one that carries more than the bytes).
  static void FillOwnDrag(QMimeData &AData, TTavrinDragType AType, const QByteArray &APayload, const QStringList &AFiles);

private:
  QList<int> OfferedFormats() const;

  const QMimeData *FDataObject = nullptr; // the drop's, alive while its handler runs
  QList<int> FFormats;
  int FIndex = -1;
  bool FValid = false;
  int FCount = 0;
  int FURLFormat = 0;
};

} // namespace tavrin
