/*
 * Turns a template file into a tree of text pieces, commands and placeholders, and renders the
 * values that are put into it. The constructor does all the reading: ReadTemplateLines decodes the
 * file, Parse builds the tree below FTree and registers the loop counters, TidyReportTree prunes
 * it, and SimpleLoopsBelow records how the loops nest. Later a value goes through its own text
 * method to IconRendering or Escape, which fit it to the output kind taken from the template's
 * extension. When a report is saved, PrepareOutputFolders has to run before values are rendered,
 * because the paths it sets decide whether resources are copied beside the page and named relative
 * to it. Unknown commands and loop fields are collected in FErrorList while parsing goes on; a
 * file that cannot be opened raises.
 */
#include "services/reports/template/ReportTemplateParser.h"

#include "core/global/Z9Global.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/FileKinds.h"
#include "foundation/Paths.h"
#include "platform/fileio/SafeFileMove.h"
#include "tags/QWJAudioFile.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>

namespace tavrin::reports {

namespace {

// One word of a lookup table with the enum value it stands for. No entry may have the value 0,
// which FindReportKeyword returns for an unknown word.
struct TKeyword
{
  // Must be lower case, as the words looked up have been lowered and the comparison is exact.
  const char *Word;
  quint8 Value;
};

constexpr TKeyword kReportCommands[] = {{"repeat_begin", tcRepeatBegin}, {"repeat_end", tcRepeatEnd},
                                        {"if_begin", tcIfBegin},         {"else", tcElse},
                                        {"if_end", tcIfEnd},             {"charset", tcCharset}};

// The fields a loop can group by. This list is separate from TemplatePlaceholders and the spelling
// can differ: the loop field is "filename", the placeholder "file_name".
constexpr TKeyword kReportLoopFields[] = {
    {"library", ltLibrary}, {"volume", ltVolume}, {"album", ltAlbum}, {"artist", ltArtist},
    {"album_artist", ltAlbumArtist}, {"track", ltTrack}, {"cd", ltCD}, {"sub_tracks", ltSubTracks},
    {"rec_year", ltRecYear}, {"genre", ltGenre}, {"bitrate", ltBitrate}, {"part_of_series", ltPartOfSeries},
    {"rel_year", ltRelYear}, {"releasetype", ltReleaseType}, {"grouping", ltGrouping},
    {"artist_sort_order", ltArtistSortOrder}, {"album_sort_order", ltAlbumSortOrder},
    {"title_sort_order", ltTitleSortOrder}, {"title", ltTitle}, {"subtitle", ltSubtitle},
    {"sample_rate", ltSampleRate}, {"comment", ltComment}, {"composer", ltComposer}, {"path", ltPath},
    {"filename", ltFilename}, {"rating", ltRating}, {"remix", ltRemix}, {"tags", ltTags}, {"is_vbr", ltIsVBR},
    {"tempo", ltTempo}, {"mood", ltMood}, {"preference", ltPreference}, {"copyright", ltCopyright},
    {"encoded_by", ltEncodedBy}, {"media", ltMedia}, {"produced", ltProduced}, {"publisher", ltPublisher},
    {"software_settings", ltSoftwareSettings}, {"lyricist", ltLyricist}, {"album_subtitle", ltAlbumSubtitle},
    {"language", ltLanguage}, {"original_artist", ltOriginalArtist}, {"original_title", ltOriginalTitle},
    {"original_lyricist", ltOriginalLyricist}, {"original_year", ltOriginalYear},
    {"band_orchestra", ltBandOrchestra}, {"conductor", ltConductor}, {"quality", ltQuality},
    {"catalog_number", ltCatalogNumber}, {"isrc", ltISRC}, {"file_date", ltFileDate},
    {"album_rating", ltAlbumRating}, {"format", ltFormat}, {"time", ltTime}, {"size", ltSize},
    {"album_time", ltAlbumTime}, {"album_size", ltAlbumSize}, {"album_total_tracks", ltAlbumTotalTracks},
    {"album_artist_sort_order", ltAlbumArtistSortOrder}};

// Linear search over the half-open range from ABegin to AEnd. The 0 for no match is what Parse
// takes as an undefined command and LoopFieldOfKeyword casts to a loop type.
quint8 FindReportKeyword(const QString &AWord, const TKeyword *ABegin, const TKeyword *AEnd)
{
  for (const TKeyword *k = ABegin; k != AEnd; ++k)
    if (AWord == QLatin1String(k->Word))
      return k->Value;
  return 0;
}

// The keyword of a command or placeholder text: before the first "(", lower case, trimmed.
QString ReportKeywordOf(const QString &AText)
{
  const qsizetype open = AText.indexOf(QLatin1Char('('));
  return (open < 0 ? AText : AText.left(open)).toLower().trimmed();
}

// Destroys ANode, so the reference and any pointer to it are dead afterwards. The node must have a
// parent that still lists it, since the search result is erased without a check for the end.
void RemoveReportNode(TTemplateNode &ANode)
{
  auto &siblings = ANode.Parent->Children;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto &c) { return c.get() == &ANode; }));
}

// Empty text pieces and the end commands go; an else without children moves to just after its if_begin.
void TidyReportTree(TTemplateNode &AContainer)
{
  auto &children = AContainer.Children;
  // There is no step in the loop header: after an erase the next child has slid into position i,
  // so i advances only past a child that stays.
  for (size_t i = 0; i < children.size();) {
    TTemplateNode &child = *children[i];
    // Children are tidied before the tests below, because an else counts as childless only once
    // its own empty pieces and end commands are gone.
    if (!child.Children.empty())
      TidyReportTree(child);
    // Empty means that no line was ever added. A piece holding one empty string is kept, because
    // that entry records a line break or an empty stretch between two nodes.
    const bool emptyText = child.IsText() && child.Lines.isEmpty();
    if (emptyText || child.CommandKind == tcRepeatEnd || child.CommandKind == tcIfEnd) {
      children.erase(children.begin() + qsizetype(i));
      continue;
    }
    if (child.CommandKind == tcElse && child.Children.empty() && AContainer.CommandKind == tcIfBegin &&
        AContainer.Parent) {
      // Ownership is taken out of the slot first, as the erase would otherwise destroy the node.
      // The caller is walking outer at this moment, but it holds an index and a reference to the
      // node itself, so an insert that reallocates the vector disturbs neither, and its walk comes
      // to the moved else next.
      std::unique_ptr<TTemplateNode> moved = std::move(children[i]);
      children.erase(children.begin() + qsizetype(i));
      auto &outer = AContainer.Parent->Children;
      auto at = std::find_if(outer.begin(), outer.end(), [&](const auto &c) { return c.get() == &AContainer; });
      moved->Parent = AContainer.Parent;
      outer.insert(at + 1, std::move(moved));
      continue;
    }
    ++i;
  }
}

// True when neither this level nor the levels inside its loops hold a second loop among the direct
// children. An album loop around a track loop passes; an album loop followed by a genre loop on
// the same level fails at the second one.
bool SimpleLoopsBelow(const TTemplateNode &ANode)
{
  int loops = 0;
  for (const auto &child : ANode.Children)
    if (child->CommandKind == tcRepeatBegin && ++loops > 1)
      return false;
  for (const auto &child : ANode.Children)
    if (child->CommandKind == tcRepeatBegin && !SimpleLoopsBelow(*child))
      return false;
  return true;
}

// Quotes a value only when it holds a separator, a quote or a line break; the semicolon counts as
// a separator too. Inner quotes are doubled, so 7" mix becomes "7"" mix", while a plain word stays
// as it is.
QString CsvQuoted(const QString &AValue)
{
  static const QString special = QStringLiteral(",;\"\r\n");
  if (std::none_of(AValue.begin(), AValue.end(), [](QChar c) { return special.contains(c); }))
    return AValue;
  QString quoted = AValue;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Builds the result in one pass over the characters, so the ampersands it writes are not escaped a
// second time, as chained replacements could do. Both kinds of quote are replaced as well, which
// lets the result stand inside an attribute value, as ImageTag needs.
QString MarkupEscaped(const QString &AValue)
{
  QString out;
  out.reserve(AValue.size());
  for (QChar c : AValue) {
    switch (c.unicode()) {
    case '&': out += QLatin1String("&amp;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '>': out += QLatin1String("&gt;"); break;
    case '"': out += QLatin1String("&quot;"); break;
    case '\'': out += QLatin1String("&#39;"); break;
    default: out += c;
    }
  }
  return out;
}

// An icon name of the file format of the extension.
const char *FormatIconOf(TQWJAudioFileFileTypes AType)
{
  switch (AType) {
  case aftMPEG: return "mp3.gif";
  case aftOGG: return "ogg16.gif";
  case aftFLAC: return "flac.gif";
  case aftMPEGPlus: return "mpc16.gif";
  case aftWMA: return "wma16.gif";
  case aftMonkey: return "monkey16.gif";
  case aftAAC:
  case aftM4A: return "m4a.gif";
  case aftCDA: return "cda.gif";
  case aftWAVE: return "wav.gif";
  case aftWavePack: return "wavpack.gif";
  // With the empty name FormatText is left with the folder "Tags/" alone as its icon path.
  default: return "";
  }
}

} // namespace

// Undoes the shift made in Parse, which stores the list position plus 1 so that 0 can mean a node
// without a placeholder. A number past the end of the list also gives an empty string.
QString TTemplateNode::Keyword() const
{
  return FieldKind ? TemplatePlaceholders().value(FieldKind - 1) : QString();
}

// The position of a word is its identity: FieldKind holds it plus 1 in a quint8, so the list can
// grow to 255 words at most. The words must be lower case to match what ReportKeywordOf returns.
const QStringList &TemplatePlaceholders()
{
  static const QStringList words = {
      "library", "volume", "artist", "album_artist", "album", "year", "rec_year", "rel_year", "genre", "track",
      "current_track", "total_tracks", "cd", "current_cd", "total_cds", "title", "subtitle", "time", "album_time",
      "size", "album_size", "album_total_tracks", "bitrate", "sample_rate", "link", "comment", "composer", "lyrics",
      "part_of_series", "original_image", "image", "image_name", "path", "file_name", "remix", "bpm", "tempo", "mood",
      "preference", "situation", "copyright", "encoded_by", "media", "produced", "publisher", "software_settings",
      "lyricist", "album_subtitle", "language", "original_artist", "original_title", "original_lyricist",
      "original_year", "band_orchestra", "conductor", "is_vbr", "rating", "tags", "releasetype", "quality",
      "artist_sort_order", "album_sort_order", "title_sort_order", "catalog_number", "grouping", "isrc", "file_date",
      "biography", "album_rating", "format", "album_artist_sort_order", "page_title", "counter", "total", "odd",
      "resource_dir"};
  return words;
}

// Expects a lower-case, trimmed word, as ParseArguments passes it; an unknown word comes back as
// 0, which the caller compares with ltUndefined.
TLoopType LoopFieldOfKeyword(const QString &AKeyword)
{
  return TLoopType(FindReportKeyword(AKeyword, std::begin(kReportLoopFields), std::end(kReportLoopFields)));
}

// Only the last suffix counts, in any case: "list.html.csv" is Csv. Every other extension, or
// none, gives Text, for which Escape changes nothing.
TTemplateOutputKind TemplateOutputKindOf(const QString &ATemplateFileName)
{
  const QString suffix = QFileInfo(ATemplateFileName).suffix().toLower();
  if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("xml"))
    return TTemplateOutputKind::Markup;
  if (suffix == QLatin1String("csv"))
    return TTemplateOutputKind::Csv;
  return TTemplateOutputKind::Text;
}

QStringList ReadTemplateLines(const QString &AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EReportTemplateError(QStringLiteral("Cannot open the template \"%1\": %2").arg(AFileName, file.errorString()));
  QByteArray bytes = file.readAll();
  QString text;
  // A byte order mark settles the encoding and is cut off, so it does not end up as text in the
  // first line.
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(bytes.mid(3));
  } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    text = decoder.decode(bytes.mid(2));
  } else {
    // Without a mark the bytes are tried as UTF-8, and Latin-1, which accepts any byte, is the
    // fallback. The decoding takes place when the result is assigned to text, so hasError has to
    // be asked after that line.
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(bytes);
    if (utf8.hasError())
      text = QString::fromLatin1(bytes);
  }
  // The pairs must go first; otherwise the next replacement would turn each CR LF into two line
  // breaks and double the lines.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // An empty file splits into one empty string, so it ends as a list without lines.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();  // the break after the last line ends it, as a line list reads it
  return lines;
}

// Empty folder arguments fall back to the global settings. A template that cannot be read raises
// from here, so no parser object comes into being.
TAbstractHTMLTemplateParser::TAbstractHTMLTemplateParser(const QString &AFileName, const QString &AResourcesFolder,
                                                         const QString &ATempFolder)
    : FTemplateFileName(AFileName),
      FResourcesSource(AResourcesFolder.isEmpty() ? Glo()->GetReportWizardResourcesTemplatePath() : AResourcesFolder),
      FTempFolder(ATempFolder.isEmpty() ? Glo()->GetTempPath() : ATempFolder),
      FOutputKind(TemplateOutputKindOf(AFileName))
{
  const TTavrinTranslationEngine &tm = *Glo()->TM();
  FRatingFields = TRatingFields(tm).FieldList();
  FReleaseTypeFields = TReleaseTypeFields(tm).FieldList();
  FQualityTypeFields = TQualityTypeFields(tm).FieldList();
  FPictureTypeList = TPictureTypeList(tm).FieldList();
  // The root must exist before Parse, which hangs everything below it. It has no parent, and that
  // is how the climbing in Parse knows where to stop.
  FTree = std::make_unique<TTemplateNode>();
  Parse(ReadTemplateLines(AFileName));
}

TAbstractHTMLTemplateParser::~TAbstractHTMLTemplateParser() = default;

// Two loops of the same name share one counter, as a second registration changes nothing.
void TAbstractHTMLTemplateParser::RegisterCounter(const QString &AName)
{
  if (!FindCounter(AName))
    FCounterList.push_back({AName, 0, 0});
}

TCounterItem *TAbstractHTMLTemplateParser::FindCounter(const QString &AName)
{
  for (TCounterItem &item : FCounterList)
    if (item.name == AName)
      return &item;
  return nullptr;
}

// An unknown name gives 0 instead of an error, so a counter placeholder naming no loop prints 0,
// and "odd" prints 0 too.
int TAbstractHTMLTemplateParser::CounterOf(const QString &AName) const
{
  for (const TCounterItem &item : FCounterList)
    if (item.name == AName)
      return item.counter;
  return 0;
}

int TAbstractHTMLTemplateParser::TotalOf(const QString &AName) const
{
  for (const TCounterItem &item : FCounterList)
    if (item.name == AName)
      return item.total;
  return 0;
}

// Splits what stands between the first "(" and the last ")". For "repeat_begin(tracks, track,
// desc)" the list is "tracks, track, desc": Argument becomes "tracks", LoopField ltTrack and
// Ascending false. Without a closed pair of parentheses the node keeps its defaults.
void TAbstractHTMLTemplateParser::ParseArguments(TTemplateNode &ANode, const QString &AText, bool ACommand)
{
  const qsizetype open = AText.indexOf(QLatin1Char('('));
  const qsizetype close = AText.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close <= open)
    return;
  const QString list = AText.mid(open + 1, close - open - 1);
  const qsizetype first = list.indexOf(QLatin1Char(','));
  if (first < 0) {
    ANode.Argument = list.trimmed();
    return;
  }
  ANode.Argument = list.left(first).trimmed();
  // A placeholder takes one argument; whatever follows its comma is dropped.
  if (!ACommand)
    return;
  const qsizetype second = list.indexOf(QLatin1Char(','), first + 1);
  const QString field = (second < 0 ? list.mid(first + 1) : list.mid(first + 1, second - first - 1)).trimmed().toLower();
  // Only "desc" turns the order round; any other third argument sorts ascending.
  if (second >= 0)
    ANode.Ascending = list.mid(second + 1).trimmed().toLower() != QLatin1String("desc");
  ANode.LoopField = LoopFieldOfKeyword(field);
  if (ANode.LoopField == ltUndefined)
    FErrorList.push_back({QStringLiteral("Undefined LoopField"), QStringLiteral("The LoopField #%1# is undefined").arg(field)});
}

// Cuts each line into text, commands and placeholders from left to right and appends them to the
// current container. After each command or placeholder a new text piece is opened, so piece is
// where the following text goes. A loop, an if and an else become the container for what follows;
// their end commands are appended inside them and then lead back out.
void TAbstractHTMLTemplateParser::Parse(const QStringList &ALines)
{
  static const QString kOpen = QStringLiteral("<!-- {"), kClose = QStringLiteral("} -->");
  TTemplateNode *container = FTree.get();
  auto newPiece = [&](TTemplateNode *AIn) {
    auto piece = std::make_unique<TTemplateNode>();
    piece->Parent = AIn;
    TTemplateNode *raw = piece.get();
    AIn->Children.push_back(std::move(piece));
    return raw;
  };
  TTemplateNode *piece = newPiece(container);
  int openLoops = 0;
  // Text already passed over within the current line that turned out not to be a command or
  // placeholder. It is put before the next text written, so a line is not broken where an unknown
  // brace was skipped.
  QString pending;

  for (const QString &fileLine : ALines) {
    // The inner loop does not run for an empty line, so its break has to be recorded here.
    if (fileLine.isEmpty()) {
      piece->Lines << QString();
      continue;
    }
    QString line = fileLine;
    while (!line.isEmpty()) {
      const qsizetype a = line.indexOf(kOpen);
      const qsizetype b = a >= 0 ? line.indexOf(kClose, a + kOpen.size() - 1) : -1;
      const qsizetype c = line.indexOf(QLatin1Char('{'));
      const qsizetype d = line.indexOf(QLatin1Char('}'));
      // The first "{" of the line decides which branch runs: a command's own brace lies behind its
      // opening, so a < c holds unless another brace comes earlier. In "{title}<!-- {repeat_end}
      // -->" c is 0 and a is 7, so the placeholder is taken first.
      if (a >= 0 && b >= 0 && a < c) {
        const QString text = line.mid(a + kOpen.size(), b - a - kOpen.size()).trimmed();
        const quint8 kind = FindReportKeyword(ReportKeywordOf(text), std::begin(kReportCommands), std::end(kReportCommands));
        // An undefined command is reported but stays in the report as ordinary text, including its
        // comment signs.
        if (!kind) {
          FErrorList.push_back({QStringLiteral("Undefined Command"), QStringLiteral("The Command #%1# is undefined").arg(text)});
          pending += line.left(b + kClose.size());
          line.remove(0, b + kClose.size());
          continue;
        }
        piece->Lines << pending + line.left(a);
        pending.clear();
        line.remove(0, b + kClose.size());
        auto node = std::make_unique<TTemplateNode>();
        node->CommandKind = kind;
        node->Parent = container;
        TTemplateNode *raw = node.get();
        container->Children.push_back(std::move(node));
        if (text.contains(QLatin1Char('(')))
          ParseArguments(*raw, text, true);
        switch (kind) {
        case tcRepeatBegin:
          RegisterCounter(raw->Argument);
          ++openLoops;
          container = raw;
          break;
        case tcRepeatEnd:
          // A repeat_end with no loop open is removed at once and the container stays. After that
          // raw is dangling, and the code below uses container only.
          if (openLoops == 0) {
            RemoveReportNode(*raw);
          } else {
            --openLoops;
            container = container->Parent ? container->Parent : container;
          }
          break;
        case tcIfBegin:
        case tcElse:
          container = raw;
          break;
        case tcIfEnd:
          // An else is a child of its if_begin, so leaving it takes two steps up: to the if_begin,
          // then to the container around it. Without an else only the second step is made.
          if (container->CommandKind == tcElse && container->Parent)
            container = container->Parent;
          if (container->Parent)
            container = container->Parent;
          break;
        default:
          break;
        }
        piece = newPiece(container);
        // The command ended its line. The empty entry keeps that break: without it the next line
        // would become the first entry of the piece, as if it stood directly behind the command.
        if (line.isEmpty())
          piece->Lines << QString();
      } else if (c < 0 || d < 0) {
        piece->Lines << pending + line;
        pending.clear();
        line.clear();
      } else {
        // A "}" before the first "{" closes nothing and is passed over as text. In "a}b{title}" d
        // is 1 and c is 3, so "a}" goes to pending and the next round finds the placeholder and
        // writes "a}b" before it.
        const QString text = c < d ? line.mid(c + 1, d - c - 1).trimmed() : QString();
        const qsizetype field = c < d ? TemplatePlaceholders().indexOf(ReportKeywordOf(text)) : -1;
        // Braces around anything else, such as a style rule, are kept as text: "p {margin:0}
        // {title}" gives the text "p {margin:0} " and then the placeholder.
        if (field < 0) {
          pending += line.left(d + 1);
          line.remove(0, d + 1);
          continue;
        }
        piece->Lines << pending + line.left(c);
        pending.clear();
        auto node = std::make_unique<TTemplateNode>();
        node->FieldKind = quint8(field + 1);
        node->Parent = container;
        if (text.contains(QLatin1Char('(')))
          ParseArguments(*node, text, false);
        container->Children.push_back(std::move(node));
        piece = newPiece(container);
        line.remove(0, d + 1);
        if (line.isEmpty())
          piece->Lines << QString();
      }
    }
    // The line ended in skipped braces with nothing behind them, so no branch above has written
    // them yet.
    if (!pending.isEmpty()) {
      piece->Lines << pending;
      pending.clear();
    }
  }
  TidyReportTree(*FTree);
  // Taken after the tidying, from the final shape of the tree.
  FSimpleLoopStructure = SimpleLoopsBelow(*FTree);
}

// Switches the path methods from full paths to paths relative to the page. The base name ends at
// the first dot, so "/out/my.list.html" gives "/out/my_Images/" and "/out/my_Resources/". Only the
// images folder is created here; ResourcePath makes the other when it copies the first file.
void TAbstractHTMLTemplateParser::PrepareOutputFolders(const QString &AOutputFileName)
{
  const QString folder = paths::WithTrailingSlash(paths::FolderOf(AOutputFileName));
  const QString name = paths::NameOf(AOutputFileName);
  const QString base = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
  FSaveToPath = folder;
  FImagesFolder = folder + base + QStringLiteral("_Images/");
  FResourcesFolder = folder + base + QStringLiteral("_Resources/");
  QDir().mkpath(FImagesFolder);
}

// Returns the name under which the page can refer to a resource, copying the file when a report is
// saved. An empty name, an absolute path or one with a ".." part gives an empty string; the parts
// are compared whole, so "a..b.gif" is accepted.
QString TAbstractHTMLTemplateParser::ResourcePath(const QString &ARelative)
{
  const QString relative = QString(ARelative).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.split(QLatin1Char('/')).contains(QLatin1String("..")))
    return QString();
  const QString source = paths::WithTrailingSlash(FResourcesSource) + relative;
  // Without an output folder, or when the source is no file, there is nothing to copy and the
  // source path itself is the answer.
  if (FSaveToPath.isEmpty() || !QFileInfo(source).isFile())
    return source;
  const QString copy = FResourcesFolder + relative;
  // An existing copy is kept; a failing copy leaves the page naming the copy, unreported.
  QDir().mkpath(paths::FolderOf(copy));
  CopyFileNoReplace(source, copy);
  // Works because FResourcesFolder begins with FSaveToPath: with "/out/" the copy
  // "/out/my_Resources/Rating/rating7.gif" becomes "my_Resources/Rating/rating7.gif".
  return copy.mid(FSaveToPath.size());
}

QString TAbstractHTMLTemplateParser::PicturePath(const QString &AFullPath) const
{
  return FSaveToPath.isEmpty() ? AFullPath : QString(AFullPath).replace(FSaveToPath, QString());
}

// The path is escaped for markup whatever the output kind, as it stands inside an attribute. The
// result is finished output: passing it through Escape again would show the tag as text or quote
// it twice.
QString TAbstractHTMLTemplateParser::ImageTag(const QString &APath) const
{
  const QString tag = QStringLiteral("<img src=\"%1\" border=\"0\">").arg(MarkupEscaped(APath));
  return FOutputKind == TTemplateOutputKind::Csv ? CsvQuoted(tag) : tag;
}

QString TAbstractHTMLTemplateParser::Escape(const QString &AValue) const
{
  switch (FOutputKind) {
  case TTemplateOutputKind::Markup: return MarkupEscaped(AValue);
  case TTemplateOutputKind::Csv: return CsvQuoted(AValue);
  default: return AValue;
  }
}

// Common choice for values that have an icon and a list of names. ResourcePath is called only for
// the two image options, so an icon is copied only if the page refers to it. A description is
// looked up by number; a value that is no number, or one outside ANames, gives an empty text.
QString TAbstractHTMLTemplateParser::IconRendering(const QString &AValue, const QString &AOption,
                                                   const QString &AIcon, const QStringList &ANames)
{
  const QString option = AOption.toLower();
  if (option == QLatin1String("image"))
    return ImageTag(ResourcePath(AIcon));
  if (option == QLatin1String("imagename"))
    return Escape(ResourcePath(AIcon));
  if (option == QLatin1String("description")) {
    bool number = false;
    const int index = AValue.trimmed().toInt(&number);
    return Escape(number ? ANames.value(index) : QString());
  }
  return Escape(AValue);
}

QString TAbstractHTMLTemplateParser::RatingText(const QString &AStored, const QString &AOption)
{
  const int stored = AStored.trimmed().toInt();
  // The range is tested before the cast, which would wrap 300 to 44. Text that is no number has
  // already become 0.
  const int r = stored >= 0 && stored <= 255 ? TQWJClassHelper::DownsizeRating(uint8_t(stored)) : 0;
  const QString option = AOption.toLower();
  if (option == QLatin1String("image") || option == QLatin1String("imagename") || option == QLatin1String("description"))
    return IconRendering(QString::number(r), option, QStringLiteral("Rating/rating%1.gif").arg(r), FRatingFields);
  // The reduced rating counts in halves, so 7 is shown as 3.5. The locale may write a comma, which
  // is why the number still goes through Escape: in a CSV report it has to be quoted.
  return Escape(QLocale().toString(double(r) / 2));
}

QString TAbstractHTMLTemplateParser::QualityText(const QString &AValue, const QString &AOption)
{
  return IconRendering(AValue, AOption, QStringLiteral("Quality/quality%1.gif").arg(AValue), FQualityTypeFields);
}

QString TAbstractHTMLTemplateParser::ReleaseTypeText(const QString &AValue, const QString &AOption)
{
  return IconRendering(AValue, AOption, QStringLiteral("ReleaseType/rt%1.gif").arg(AValue), FReleaseTypeFields);
}

// Works from the file name alone and does not open the file. Options other than the two image
// ones, "description" included, give the name of the format.
QString TAbstractHTMLTemplateParser::FormatText(const QString &AFileName, const QString &AOption)
{
  const TFileKind *kind = FindFileKind(AFileName);
  const QString icon = QStringLiteral("Tags/") + QLatin1String(kind ? FormatIconOf(kind->FileType) : "");
  const QString option = AOption.toLower();
  if (option == QLatin1String("image") || option == QLatin1String("imagename"))
    return IconRendering(QString(), option, icon, {});
  return Escape(TQWJClassHelperBase::GetFileFormatStringByExtension(AFileName));
}

// A missing or unreadable file gives an empty text, so it does not stop the report.
QString TAbstractHTMLTemplateParser::Lyrics(const QString &AAudioFile) const
{
  if (!QFileInfo(AAudioFile).isFile())
    return QString();
  try {
    TQWJAudioFile file;
    return file.LoadFromFile(AAudioFile) ? file.Lyrics() : QString();
  } catch (const Exception &) {
    return QString();
  }
}

QString TAbstractHTMLTemplateParser::EmbeddedPicture(const QString &AAudioFile, const QString &AOption)
{
  qsizetype type = -1;
  for (qsizetype i = 0; i < FPictureTypeList.size() && type < 0; ++i)
    if (FPictureTypeList[i].compare(AOption.trimmed(), Qt::CaseInsensitive) == 0)
      type = i;
  // The option matched no name in the list, so its leading digits are read: "4 back" gives 4. A
  // number beyond the range tested below is replaced by 3.
  if (type < 0) {
    qsizetype digits = 0;
    while (digits < AOption.size() && AOption[digits].isDigit())
      ++digits;
    type = AOption.left(digits).toInt();
  }
  // ID3v2 knows 21 picture types; the list names them in the user's language.
  if (type < 0 || type >= std::max<qsizetype>(FPictureTypeList.size(), 21))
    type = 3;
  QString saved;
  if (QFileInfo(AAudioFile).isFile()) {
    try {
      TQWJAudioFile file;
      if (file.LoadFromFile(AAudioFile)) {
        // FImagesFolder is empty until PrepareOutputFolders has run, so a preview writes its
        // pictures to the temporary folder.
        const QString folder = FImagesFolder.isEmpty() ? paths::WithTrailingSlash(FTempFolder) : FImagesFolder;
        file.ForEachAttachedPicture([&](const TQWJID3v2AttachedPictureField &APicture, qsizetype AIndex, bool) {
          // The walk goes on after a hit, so the test for an empty name keeps the first saved
          // picture. If a save yields no name, the next picture of the type gets its turn.
          if (saved.isEmpty() && APicture.PictureType() == type)
            saved = APicture.SavePictureToFilename(folder, int(AIndex), QString(), true, FPreview);
        });
      }
    } catch (const Exception &) {
      saved.clear();
    }
  }
  return saved.isEmpty() ? ResourcePath(QStringLiteral("no_album_image.gif")) : PicturePath(saved);
}

// Answers the placeholders that need no row. On false AResult is untouched and the caller has to
// find the value itself. The argument of "counter", "total" and "odd" is the name given to the
// loop in its repeat_begin.
bool TAbstractHTMLTemplateParser::EngineValue(const TTemplateNode &ANode, QString &AResult)
{
  const QString word = ANode.Keyword();
  if (word == QLatin1String("page_title"))
    AResult = Escape(QStringLiteral("Tavrin generated report"));
  else if (word == QLatin1String("counter"))
    AResult = QString::number(CounterOf(ANode.Argument));
  else if (word == QLatin1String("total"))
    AResult = QString::number(TotalOf(ANode.Argument));
  else if (word == QLatin1String("odd"))
    AResult = CounterOf(ANode.Argument) % 2 != 0 ? QStringLiteral("1") : QStringLiteral("0");
  else if (word == QLatin1String("resource_dir"))
    AResult = Escape(ResourcePath(ANode.Argument));
  else
    return false;
  return true;
}

} // namespace tavrin::reports
