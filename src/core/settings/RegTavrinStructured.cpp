// Settings kept as small lists in one value: toolbar layouts, music explorer levels, form sizes, the picture
// exclude list.
#include "foundation/IntegerList.h"
#include "core/settings/RegTavrin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tavrin {

namespace {

const QString kPreferences = QStringLiteral("Preferences");

// Numbers separated by ";"; parts that are not whole numbers are skipped one by one.
void ParseNumbers(const QString &text, TIntegerList &list)
{
  // Whatever the caller's list held is dropped first. Empty text splits into one empty part, which
  // is not a number, so it gives an empty list; "2;x; 10" gives 2 and 10.
  list.Clear();
  for (const QString &part : text.split(QLatin1Char(';'))) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (ok)
      list.Add(n);
  }
}

// The counterpart of ParseNumbers: what it writes reads back as the same list, and an empty list
// becomes empty text.
QString JoinNumbers(const TIntegerList &list)
{
  QStringList parts;
  for (int i = 0; i < list.Count(); ++i)
    parts << QString::number(list[i]);
  return parts.join(QLatin1Char(';'));
}

// The levels below each music explorer root, by root node type.
const struct {
  int root;
  const char *levels;
} NodeContentDefaults[] = {
    {70, "59;4;7"},       {71, "60;7;4"},    {72, "61;5;4"},  {73, "62;63;13;4;7"}, {74, "64;9;4;7"},
    {75, "65;31;4;7"},    {76, "1;13;4"},    {77, "22;13;4"}, {78, "24;13;4"},      {79, "41;59;4;7"},
    {81, "44"},           {82, "42;7"},      {83, "47"},      {84, "55;7"},         {86, "45;46;7"},
    {91, "30;4;7"},       {137, "13;4;7"},   {138, "48"},     {139, "12;43;7"},     {140, "30;31;7"},
    {142, "143;43;7"},
};

// The three lines of a stored form size; a line that is missing or not a number gives -1.
int FormLine(const QStringList &lines, int index)
{
  // An index past the last line skips the conversion, so ok stays false and the answer is -1, the
  // same as for text that is not a number.
  bool ok = false;
  const int n = index < lines.size() ? lines.at(index).trimmed().toInt(&ok) : 0;
  return ok ? n : -1;
}

} // namespace

void TRegTavrin::GetToolbarData(int view, TIntegerList &ids, TIntegerList &captions)
{
  // These views start with a default set of buttons; the others start with no ids. The captions
  // default has nine entries, one for each of the nine default ids, and is used for any view.
  const bool standard = view == 1 || view == 2 || view == 3 || view == 4 || view == 6;
  ParseNumbers(ReadStringDef(KeyPath(kPreferences), QStringLiteral("kvx7maintoolbar_%1").arg(view),
                             standard ? QStringLiteral("2;10;9999;1;9999;3;9999;19;21") : QString()),
               ids);
  ParseNumbers(ReadStringDef(KeyPath(kPreferences), QStringLiteral("kvx7maintoolbar_text_%1").arg(view),
                             QStringLiteral("1;1;0;1;0;1;0;1;1")),
               captions);
}

void TRegTavrin::SetToolbarData(int view, const TIntegerList &ids, const TIntegerList &captions)
{
  // One layout is kept in two values, so the lock is held across both writes to keep another
  // holder of it from writing in between.
  std::lock_guard l(Lock());
  WriteStringValue(KeyPath(kPreferences), QStringLiteral("kvx7maintoolbar_%1").arg(view), JoinNumbers(ids));
  WriteStringValue(KeyPath(kPreferences), QStringLiteral("kvx7maintoolbar_text_%1").arg(view), JoinNumbers(captions));
}

void TRegTavrin::GetMusicLibraryNodeContents(int rootType, TIntegerList &list)
{
  QString def;
  // Root 70 has the default 59, 4, 7. A root that is not in the table keeps an empty default, so
  // with nothing stored the list comes back empty.
  for (const auto &d : NodeContentDefaults)
    if (d.root == rootType)
      def = QLatin1String(d.levels);
  ParseNumbers(ReadStringDef(KeyPath(QStringLiteral("MusicLibrary")), QStringLiteral("mlroot_%1").arg(rootType), def),
               list);
}

void TRegTavrin::SetMusicLibraryNodeContents(int rootType, const TIntegerList &list)
{
  WriteStringValue(KeyPath(QStringLiteral("MusicLibrary")), QStringLiteral("mlroot_%1").arg(rootType),
                   JoinNumbers(list));
}

// The order matters: the size is set first, because centring uses it, and the maximized state
// last, so that the normal geometry is in place before the form is maximized. The form's object
// name is the value name, so forms that share a name share a stored size.
void TRegTavrin::SetFormDimensions(QWidget *form)
{
  QStringList lines;
  {
    std::lock_guard l(Lock());
    TRegistry reg(HKEY_CURRENT_USER);
    const QString name = form->objectName();
    if (reg.OpenKeyReadOnly(KeyPath(QStringLiteral("FormsEx"))) && reg.GetDataType(name) == rdString)
      lines = reg.ReadString(name).split(QStringLiteral("\r\n"));
  }
  // A form whose minimum and maximum sizes are equal cannot be resized, so its stored size and
  // state are ignored. It is still centred.
  const bool sizeable = form->minimumSize() != form->maximumSize() && !lines.isEmpty();
  if (sizeable) {
    // A size that is not positive (as stored for a form that was only ever closed maximized) is ignored.
    const int width = FormLine(lines, 0), height = FormLine(lines, 1);
    if (width > 0)
      form->resize(width, form->height());
    if (height > 0)
      form->resize(form->width(), height);
  }
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
  }
  // The state is the third line. When it is missing the form's state is left alone; any number but
  // 1, or unreadable text, clears the maximized flag.
  if (sizeable && lines.size() > 2)
    form->setWindowState(FormLine(lines, 2) == 1 ? (form->windowState() | Qt::WindowMaximized)
                                                 : (form->windowState() & ~Qt::WindowMaximized));
}

void TRegTavrin::StoreFormDimensions(QWidget *form)
{
  std::lock_guard l(Lock());
  const QString key = KeyPath(QStringLiteral("FormsEx"));
  const QString name = form->objectName();
  // These stay -1 for a maximized form with nothing stored before, and SetFormDimensions then
  // skips them and keeps the form's own size.
  int width = -1, height = -1;
  {
    TRegistry reg(HKEY_CURRENT_USER);
    // The old size has to be read before the value is replaced below, or a maximized form would
    // lose it.
    if (reg.OpenKey(key, true) && reg.GetDataType(name) == rdString) {
      const QStringList lines = reg.ReadString(name).split(QStringLiteral("\r\n"));
      width = FormLine(lines, 0);
      height = FormLine(lines, 1);
    }
  }
  // A maximized form keeps the last normal size.
  const bool maximized = form->isMaximized();
  if (!maximized) {
    width = form->width();
    height = form->height();
  }
  WriteStringValue(key, name,
                   QStringLiteral("%1\r\n%2\r\n%3\r\n").arg(width).arg(height).arg(maximized ? 1 : 0));
}

void TRegTavrin::GetDBPicsExcludeListAsList(QStringList &list)
{
  list.clear();
  // Empty entries are dropped, so "a;;b;" gives a and b.
  for (const QString &entry : DBPicsExcludeList().split(QLatin1Char(';'), Qt::SkipEmptyParts))
    list << entry;
}

QString TRegTavrin::GetDBPicsExcludeListAsText()
{
  QStringList list;
  GetDBPicsExcludeListAsList(list);
  QString text;
  // Each entry gets a line end, the last one included; an empty list gives empty text.
  for (const QString &line : list)
    text += line + QStringLiteral("\r\n");
  return text;
}

int TRegTavrin::GetTrackFilterHeight()
{
  std::lock_guard l(Lock());
  TRegistry reg(HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(KeyPath(QStringLiteral("MainToolBar\\LayoutsList\\LastLayout\\TrackFilterTBXDockablePanel"))))
    return 100;
  const QString name = QStringLiteral("DPDockedHeight");
  bool ok = false;
  // The height is stored as text. A missing value, another data type or text that is not a whole
  // number gives 100, the same as a missing key.
  const int height = reg.GetDataType(name) == rdString ? reg.ReadString(name).trimmed().toInt(&ok) : 0;
  return ok ? height : 100;
}

} // namespace tavrin
