#pragma once

// The report wizard's template language: a text file (HTML, text, XML or CSV) with commands in HTML comments,
// <!-- {repeat_begin(name, field, desc)} -->, and placeholders in braces, {title}. TAbstractHTMLTemplateParser reads a
// template once into a tree of text pieces, commands and placeholders, keeps the loop counters and the errors it
// met, and turns ratings, qualities, release types and file formats into icons, copying pictures and resources
// beside the output file. Filling the tree from the library's rows is ReportDBTemplateParser.h.
//
// Values are escaped for the template's kind (HTML and XML entities for ".html", ".htm" and ".xml", CSV quoting for
// ".csv", none for text); the markup the program makes itself (picture tags) stays markup with its paths escaped.

#include "base/Exception.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin::reports {

TAVRIN_EXCEPTION(EReportTemplateError, Exception);

// The loop fields, in the order of their stored values (0 to 61).
enum TLoopType : quint8 {
  ltUndefined, ltLibrary, ltVolume, ltAlbum, ltArtist, ltAlbumArtist, ltTrack, ltCD, ltSubTracks, ltRecYear, ltGenre,
  ltBitrate, ltPartOfSeries, ltSituation, ltBPM, ltRelYear, ltReleaseType, ltGrouping, ltArtistSortOrder,
  ltAlbumSortOrder, ltTitleSortOrder, ltTitle, ltSubtitle, ltSampleRate, ltComment, ltComposer, ltPath, ltFilename,
  ltRating, ltRemix, ltTags, ltIsVBR, ltTempo, ltMood, ltPreference, ltCopyright, ltEncodedBy, ltMedia, ltProduced,
  ltPublisher, ltSoftwareSettings, ltLyricist, ltAlbumSubtitle, ltLanguage, ltOriginalArtist, ltOriginalTitle,
  ltOriginalLyricist, ltOriginalYear, ltBandOrchestra, ltConductor, ltQuality, ltCatalogNumber, ltISRC, ltFileDate,
  ltAlbumRating, ltFormat, ltTime, ltSize, ltAlbumTime, ltAlbumSize, ltAlbumTotalTracks, ltAlbumArtistSortOrder
};

// The commands (0: a text piece or a placeholder).
enum TTemplateCommand : quint8 { tcNone, tcRepeatBegin, tcRepeatEnd, tcIfBegin, tcElse, tcIfEnd, tcCharset };

// One node of the parse tree. The root is the document (CommandKind tcNone, no parent).
struct TTemplateNode
{
  QStringList Lines;          // a text piece's lines
  quint8 CommandKind = tcNone;
  quint8 FieldKind = 0;       // a placeholder's keyword, 1-based in TemplatePlaceholders(); 0 otherwise
  QString Argument;           // the loop name, or the placeholder's option word
  TLoopType LoopField = ltTrack;
  bool Ascending = true;
  TTemplateNode *Parent = nullptr;
  std::vector<std::unique_ptr<TTemplateNode>> Children;

  bool IsPlaceholder() const { return FieldKind != 0; }
  bool IsText() const { return CommandKind == tcNone && FieldKind == 0 && Parent; }
  // The placeholder's keyword, lower case; empty for other nodes.
  QString Keyword() const;
};

struct TCounterItem
{
  QString name;
  int counter = 0;
  int total = 0;
};

struct TErrorItem
{
  QString Name;
  QString Desc;
};

// The placeholder keywords (76), in the order FieldKind counts them from 1.
const QStringList &TemplatePlaceholders();
// The loop-field keyword's type, ltUndefined for an unknown word.
TLoopType LoopFieldOfKeyword(const QString &AKeyword);

// What the values of a template are escaped for, from its extension.
enum class TTemplateOutputKind { Text, Markup, Csv };
TTemplateOutputKind TemplateOutputKindOf(const QString &ATemplateFileName);

class TAbstractHTMLTemplateParser
{
public:
  // Reads and parses the template; raises EReportTemplateError when it cannot be read. AResourcesFolder is where
  // the icons and resources are (the report-wizard resources folder when empty), ATempFolder where the preview's
  // pictures go (the program's temporary folder when empty).
  explicit TAbstractHTMLTemplateParser(const QString &AFileName, const QString &AResourcesFolder = QString(),
                                       const QString &ATempFolder = QString());
  virtual ~TAbstractHTMLTemplateParser();
  TAbstractHTMLTemplateParser(const TAbstractHTMLTemplateParser &) = delete;
  TAbstractHTMLTemplateParser &operator=(const TAbstractHTMLTemplateParser &) = delete;

  const TTemplateNode &Document() const { return *FTree; }
  const std::vector<TErrorItem> &Errors() const { return FErrorList; }
  const std::vector<TCounterItem> &Counters() const { return FCounterList; }
  bool SimpleLoopStructure() const { return FSimpleLoopStructure; }
  const QString &TemplateFileName() const { return FTemplateFileName; }
  TTemplateOutputKind OutputKind() const { return FOutputKind; }

  // Counters by loop name; nullptr, and 0 for the values, when no loop has that name.
  TCounterItem *FindCounter(const QString &AName);
  int CounterOf(const QString &AName) const;
  int TotalOf(const QString &AName) const;

  // Sets the output folders for the file <folder>/<base>.<ext>: <base>_Images/ (made now), <base>_Resources/
  // (made when a resource is copied).
  void PrepareOutputFolders(const QString &AOutputFileName);
  const QString &ImagesFolder() const { return FImagesFolder; }
  const QString &ResourcesFolder() const { return FResourcesFolder; }
  const QString &SaveToPath() const { return FSaveToPath; }

  // The path of a resource (relative, e.g. "Rating/rating7.gif"): when saving, the resource copied under the
  // output's resources folder and its path relative to the output file; in the preview the source itself. An
  // absolute name or one holding ".." gives an empty text and copies nothing.
  QString ResourcePath(const QString &ARelative);
  // A picture file written into the images folder (the temporary folder in the preview), as the page names it.
  QString PicturePath(const QString &AFullPath) const;
  // <img src="P" border="0">, the path escaped for the markup.
  QString ImageTag(const QString &APath) const;

  // The renderings of stored values with a placeholder's option ("image", "imagename", "description" or none).
  QString RatingText(const QString &AStored, const QString &AOption);
  QString QualityText(const QString &AValue, const QString &AOption);
  QString ReleaseTypeText(const QString &AValue, const QString &AOption);
  QString FormatText(const QString &AFileName, const QString &AOption);

  // The audio file's lyrics (empty when it is missing or unreadable) and its first attached picture of the type
  // the option names (by its name or number; the front cover otherwise) saved into the picture folder, or the
  // fallback picture.
  QString Lyrics(const QString &AAudioFile) const;
  QString EmbeddedPicture(const QString &AAudioFile, const QString &AOption);

  // A value as it goes into the output of the template's kind.
  QString Escape(const QString &AValue) const;
  // The engine-level placeholders (page_title, counter, total, odd, resource_dir), escaped; false for others.
  bool EngineValue(const TTemplateNode &ANode, QString &AResult);

protected:
  QString FTemplateFileName;
  QString FImagesFolder, FResourcesFolder, FSaveToPath;
  QString FResourcesSource, FTempFolder;
  int FPreviewCounter = 0;
  bool FPreview = true;

private:
  void Parse(const QStringList &ALines);
  void ParseArguments(TTemplateNode &ANode, const QString &AText, bool ACommand);
  void RegisterCounter(const QString &AName);
  QString IconRendering(const QString &AValue, const QString &AOption, const QString &AIcon,
                        const QStringList &ANames);

  std::unique_ptr<TTemplateNode> FTree;
  std::vector<TCounterItem> FCounterList;
  std::vector<TErrorItem> FErrorList;
  bool FSimpleLoopStructure = true;
  TTemplateOutputKind FOutputKind = TTemplateOutputKind::Text;
  QStringList FRatingFields, FReleaseTypeFields, FQualityTypeFields, FPictureTypeList;
};

// The lines of a template file: UTF-8 (a byte-order mark honoured), ISO-8859-1 when it is not valid UTF-8.
QStringList ReadTemplateLines(const QString &AFileName);

} // namespace tavrin::reports
