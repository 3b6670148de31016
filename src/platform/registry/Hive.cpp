/*
 * Keeps a tree of keys and typed values in memory and stores it as a line-based text file. The
 * THive constructor loads the file through Parse, which rebuilds the tree line by line; Serialize
 * walks the tree back into text, and WriteFile puts such text in place of the old file. Find,
 * Create and Remove work on the tree in between, matching names without regard to case. The
 * writing and reading helpers mirror each other, so a change to one needs its counterpart: a
 * single line that Parse refuses makes the whole file count as damaged.
 */
#include "platform/registry/Hive.h"

#include "platform/fileio/FileReplacer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace tavrin {

// Gives the form under which SubKeys and Values are indexed, so "Volume" and "volume" reach the
// same entry while the Name field keeps the spelling for display and saving.
QString HiveFold(const QString &name)
{
  return name.toCaseFolded();
}

// Must give exactly what HiveFold gives, because entries are stored under the one and searched
// with the other. The view ends up on the caller's own characters, on FBuffer or on FFolded, so
// the name passed in has to outlive this object.
THiveFoldedName::THiveFoldedName(QStringView name)
{
  bool capital = false;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if (u >= 0x80) {
      // Outside ASCII, folding follows Unicode's tables (and may change a name's length).
      FFolded = HiveFold(name.toString());
      FView = FFolded;
      return;
    }
    capital = capital || (u >= u'A' && u <= u'Z');
  }
  // Already folded: the view borrows the caller's text and nothing is copied.
  if (!capital) {
    FView = name;
    return;
  }
  // In ASCII, folding turns exactly the capitals A to Z into their small letters.
  FBuffer.resize(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    // For example 'V' (0x56) plus 0x20 becomes 'v' (0x76); digits and punctuation pass unchanged.
    FBuffer[i] = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
  }
  FView = QStringView(FBuffer.constData(), FBuffer.size());
}

// The key stays owned by the map of its parent; the pointer is good only until that entry is
// removed.
THiveKey *THiveKey::SubKey(QStringView name) const
{
  const THiveFoldedName folded(name);
  auto it = SubKeys.find(folded.View());
  return it == SubKeys.end() ? nullptr : it->second.get();
}

const THiveValue *THiveKey::Value(QStringView name) const
{
  const THiveFoldedName folded(name);
  auto it = Values.find(folded.View());
  return it == Values.end() ? nullptr : &it->second;
}

namespace {

const char HexDigits[] = "0123456789abcdef";

// Quoted text: backslash, quote, control characters and lone UTF-16 halves are escaped, so every line stays one
// line and every code unit survives the round trip.
void AppendQuoted(QByteArray &out, const QString &text)
{
  out += '"';
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    const bool pairedHigh = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (pairedHigh) {
      out += QStringView(text).mid(i, 2).toUtf8();
      ++i;
    } else if (c == u'\\') {
      out += "\\\\";
    } else if (c == u'"') {
      out += "\\\"";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\r') {
      out += "\\r";
    } else if (c == u'\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f || QChar::isSurrogate(c)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        out += HexDigits[(c >> shift) & 0xf];
    } else {
      out += QString(QChar(c)).toUtf8();
    }
  }
  out += '"';
}

int HexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at pos (which must hold the opening quote); pos ends after the closing quote.
bool ReadQuoted(const QByteArray &line, qsizetype &pos, QString &result)
{
  // A false return may leave a partly read result and a moved pos. Text after the closing quote is
  // no error here; callers for whom the quoted text must be everything compare pos with the size.
  if (pos >= line.size() || line.at(pos) != '"')
    return false;
  ++pos;
  QByteArray plain; // UTF-8 run between escapes
  result.clear();
  auto flush = [&]() {
    result += QString::fromUtf8(plain);
    plain.clear();
  };
  while (pos < line.size()) {
    const char c = line.at(pos++);
    if (c == '"') {
      flush();
      return true;
    }
    if (c != '\\') {
      plain += c;
      continue;
    }
    if (pos >= line.size())
      return false;
    const char e = line.at(pos++);
    switch (e) {
    case '\\':
      plain += '\\';
      break;
    case '"':
      plain += '"';
      break;
    case 'n':
      plain += '\n';
      break;
    case 'r':
      plain += '\r';
      break;
    case 't':
      plain += '\t';
      break;
    case 'u': {
      if (pos + 4 > line.size())
        return false;
      int code = 0;
      for (int k = 0; k < 4; ++k) {
        const int h = HexValue(line.at(pos + k));
        if (h < 0)
          return false;
        code = code * 16 + h;
      }
      pos += 4;
      // The bytes gathered so far must be decoded before the code unit is appended, or the
      // characters would change their order. The unit goes straight into the QString, which lets a
      // lone surrogate come back unchanged.
      flush();
      result += QChar(char16_t(code));
      break;
    }
    default:
      return false;
    }
  }
  return false;
}

QByteArray TypeTag(TRegDataType type)
{
  switch (type) {
  case rdString:
    return "sz";
  case rdExpandString:
    return "expand";
  case rdInteger:
    return "dword";
  case rdBinary:
    return "hex";
  // Written as plain hex like binary data, and therefore read back as rdBinary.
  case rdUnknown:
    break;
  }
  return "hex";
}

// Strings are held as their UTF-16 code units in the machine's byte order, two bytes each and
// without a terminating zero.
QByteArray TextBytes(const QString &text)
{
  return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QString BytesText(const QByteArray &data)
{
  return QString(reinterpret_cast<const QChar *>(data.constData()), data.size() / 2);
}

// Writes the key's own line, then its values, then its subkeys. Values have to come before the
// subkeys, since Parse gives a value line to the key line last seen.
void SerializeKey(QByteArray &out, const THiveKey &key, const QString &path)
{
  out += '[';
  // Key names never hold a backslash, so the escaped path separates cleanly again.
  QByteArray quoted;
  AppendQuoted(quoted, path);
  // Drops the surrounding quotes, as the brackets take their place. Key B under A becomes [A\\B]
  // with the backslash doubled, and the root becomes [].
  out += quoted.mid(1, quoted.size() - 2);
  out += "]\n";
  for (const auto &[folded, value] : key.Values) {
    AppendQuoted(out, value.Name);
    out += '=';
    out += TypeTag(value.Type);
    out += ':';
    switch (value.Type) {
    case rdString:
    case rdExpandString:
      AppendQuoted(out, BytesText(value.Data));
      break;
    case rdInteger: {
      quint32 v = 0;
      std::memcpy(&v, value.Data.constData(), sizeof v);
      // Padded to the eight digits ParseValueLine insists on: 255 is written as 000000ff. Written
      // as a number, it does not depend on the machine's byte order.
      out += QByteArray::number(v, 16).rightJustified(8, '0');
      break;
    }
    default:
      out += value.Data.toHex();
      break;
    }
    out += '\n';
  }
  for (const auto &[folded, sub] : key.SubKeys)
    SerializeKey(out, *sub, path.isEmpty() ? sub->Name : path + QLatin1Char('\\') + sub->Name);
}

bool ParseValueLine(const QByteArray &line, THiveValue &value)
{
  qsizetype pos = 0;
  if (!ReadQuoted(line, pos, value.Name))
    return false;
  if (pos >= line.size() || line.at(pos) != '=')
    return false;
  // The search starts behind the quoted name, so a colon inside the name, as in
  // "a:b"=dword:000000ff, is not mistaken for the separator.
  const qsizetype colon = line.indexOf(':', pos);
  if (colon < 0)
    return false;
  const QByteArray tag = line.mid(pos + 1, colon - pos - 1);
  pos = colon + 1;
  const QByteArray rest = line.mid(pos);
  if (tag == "sz" || tag == "expand") {
    value.Type = tag == "sz" ? rdString : rdExpandString;
    QString text;
    qsizetype p = 0;
    if (!ReadQuoted(rest, p, text) || p != rest.size())
      return false;
    value.Data = TextBytes(text);
    return true;
  }
  if (tag == "dword") {
    bool ok = false;
    const quint32 v = rest.toUInt(&ok, 16);
    if (!ok || rest.size() != 8)
      return false;
    value.Type = rdInteger;
    value.Data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
    return true;
  }
  if (tag == "hex") {
    if (rest.size() % 2 != 0)
      return false;
    // QByteArray::fromHex skips characters that are not hex digits, so they have to be refused
    // beforehand or damaged data would load as shorter data.
    for (char c : rest)
      if (HexValue(c) < 0)
        return false;
    value.Type = rdBinary;
    value.Data = QByteArray::fromHex(rest);
    return true;
  }
  return false;
}

} // namespace

// Fills root as it goes, so after a failure root holds whatever came before the bad line. Repeated
// key lines merge into one key with the first spelling; of repeated values the last one wins.
bool THive::Parse(const QByteArray &text, THiveKey &root, QString *error)
{
  const QList<QByteArray> lines = text.split('\n');
  auto fail = [&](qsizetype index, const char *why) {
    if (error)
      *error = QStringLiteral("line %1: %2").arg(index + 1).arg(QLatin1String(why));
    return false;
  };
  if (lines.isEmpty() || lines.first() != Header)
    return fail(0, "not a registry hive");
  // Every line of a truncated file may still be well formed; only the missing footer reveals that
  // the rest is gone.
  if (!text.endsWith(QByteArray(Footer) + '\n'))
    return fail(lines.size() - 1, "file is cut short");
  THiveKey *current = nullptr;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray &line = lines.at(i);
    if (line.isEmpty() || line.startsWith(';')) // comments, the footer among them
      continue;
    if (line.startsWith('[')) {
      if (!line.endsWith(']'))
        return fail(i, "bad key line");
      // Puts the quotes back so that ReadQuoted can undo the escapes. A bare quote inside, as in
      // [a"b], ends the reading early and is caught by comparing pos with the size.
      QByteArray quoted = '"' + line.mid(1, line.size() - 2) + '"';
      QString path;
      qsizetype pos = 0;
      if (!ReadQuoted(quoted, pos, path) || pos != quoted.size())
        return fail(i, "bad key path");
      current = &root;
      if (!path.isEmpty()) {
        // Splitting comes after unescaping, when the separators are single backslashes again. A
        // leading, trailing or doubled separator yields an empty segment and is refused.
        for (const QString &segment : path.split(QLatin1Char('\\'))) {
          if (segment.isEmpty())
            return fail(i, "empty key name");
          auto &slot = current->SubKeys[HiveFold(segment)];
          if (!slot) {
            slot = std::make_unique<THiveKey>();
            slot->Name = segment;
          }
          current = slot.get();
        }
      }
      continue;
    }
    if (!current)
      return fail(i, "value outside a key");
    THiveValue value;
    if (!ParseValueLine(line, value))
      return fail(i, "bad value line");
    current->Values[HiveFold(value.Name)] = std::move(value);
  }
  return true;
}

namespace {

// Shared by all hives of the process, so no two hives, and no two states of one hive around a
// Remove, carry the same number.
std::atomic<quint64> HiveGenerations{0};

} // namespace

THive::THive(QString path, int fileMode) : FPath(std::move(path)), FFileMode(fileMode), FGeneration(++HiveGenerations)
{
  QFile file(FPath);
  // A file that does not exist yet is no problem to report: the hive simply starts empty.
  if (!file.exists())
    return;
  QString error;
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
  } else {
    const QByteArray text = file.readAll();
    file.close();
    // Parsed into a separate tree first, so that a file failing halfway leaves nothing in FRoot.
    THiveKey parsed;
    if (Parse(text, parsed, &error)) {
      FRoot.SubKeys = std::move(parsed.SubKeys);
      FRoot.Values = std::move(parsed.Values);
      return;
    }
  }
  // Keep the damaged file for the user; the hive starts empty and the next save writes a fresh one.
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = FPath + QStringLiteral(".broken-") + stamp;
  // Two damaged files within one second would get the same name; the later ones end in -2, -3 and
  // so on.
  for (int n = 2; QFileInfo::exists(aside); ++n)
    aside = FPath + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
  if (QFile::rename(FPath, aside))
    FProblem = QStringLiteral("The settings file \"%1\" could not be read (%2); it was kept as \"%3\" and the "
                              "settings start from their defaults.")
                   .arg(FPath, error, aside);
  else
    FProblem = QStringLiteral("The settings file \"%1\" could not be read (%2) nor moved aside; the settings start "
                              "from their defaults.")
                   .arg(FPath, error);
}

THiveKey *THive::Find(const QStringList &segments)
{
  THiveKey *key = &FRoot;
  for (const QString &segment : segments) {
    key = key->SubKey(segment);
    if (!key)
      return nullptr;
  }
  return key;
}

// Makes the missing keys along the path and returns the last one; an existing key keeps its
// spelling, and an empty list gives the root.
THiveKey *THive::Create(const QStringList &segments)
{
  THiveKey *key = &FRoot;
  for (const QString &segment : segments) {
    auto &slot = key->SubKeys[HiveFold(segment)];
    // The index operator has just inserted an empty pointer for a new name. It must be filled at
    // once, since SubKey and SerializeKey expect a key behind each entry.
    if (!slot) {
      slot = std::make_unique<THiveKey>();
      slot->Name = segment;
    }
    key = slot.get();
  }
  return key;
}

// Removes the key with everything below it. The root itself cannot be removed, and a path that is
// not there gives false.
bool THive::Remove(const QStringList &segments)
{
  if (segments.isEmpty())
    return false;
  THiveKey *parent = Find(segments.mid(0, segments.size() - 1));
  if (!parent)
    return false;
  const auto it = parent->SubKeys.find(THiveFoldedName(segments.last()).View());
  if (it == parent->SubKeys.end())
    return false;
  parent->SubKeys.erase(it);
  // Pointers handed out by Find or Create into the removed branch now dangle; the new number marks
  // that change.
  FGeneration = ++HiveGenerations;
  return true;
}

QByteArray THive::Serialize() const
{
  QByteArray out = QByteArray(Header) + '\n';
  SerializeKey(out, FRoot, QString());
  out += QByteArray(Footer) + '\n';
  return out;
}

// Works from bytes made beforehand and does not read the tree. A failed replacement reaches the
// caller as ERegistryException, naming the file and the cause.
void THive::WriteFile(const QByteArray &bytes) const
{
  try {
    ReplaceFileContent(FPath, bytes, {.Mode = unsigned(FFileMode), .CreateFolder = true});
  } catch (const EFileReplaceError &e) {
    throw ERegistryException(QStringLiteral("Cannot save \"%1\": %2").arg(FPath, e.Message()));
  }
}

} // namespace tavrin
