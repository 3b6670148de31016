/*
 * Atom names are classified by looking them up in fixed tables, and atom fields are written in
 * big-endian order. The tree walk uses the container and known tables to decide where to descend,
 * while the text, number, track, boolean and picture tests sort names by kind of value. The write
 * methods all end in WriteString, so one check there covers failed writes.
 */
#include "tags/mp4/M4AHelper.h"

#include "base/Exception.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace tavrin {

namespace {

// The match is exact in case and length, so "TRAK" is not found.
template <size_t N> bool InAtomTable(const char *const (&table)[N], const QByteArray &name)
{
  return std::any_of(std::begin(table), std::end(table), [&](const char *entry) { return name == entry; });
}

// TM4AAtomTree::Walk descends only into names in both this table and kKnown. Since meta is not in
// this one, the walk lists it as an atom but does not list its children.
const char *const kContainers[] = {"moov", "trak", "mdia", "udta", "minf", "dinf", "stbl"};
const char *const kKnown[] = {"moov", "mvhd", "trak", "tkhd", "mdia", "minf", "dinf", "udta", "stbl", "meta"};
// Some literals are split after \xA9 because a hex escape takes in every hex digit that follows:
// in one piece, "\xA9day" would read d and a as part of the number.
const char *const kText[] = {
    "\xA9nam", "muar", "tit3", "alba", "aART", "remx", "feat", "also", "arso", "tiso", "biog", "orfn", "pref",
    "situ",    "stud", "temp", "otit", "mlng", "pose", "sutr", "rely", "astt", "oyer", "agui", "tmed", "curl",
    "owne",    "pron", "purl", "tipl", "tmcl", "soaa", "\xA9" "cpy", "\xA9" "day", "\xA9" "ART", "\xA9" "gen",
    "labl",    "\xA9" "alb", "\xA9" "cmt", "\xA9" "too", "\xA9" "wrt", "furl", "aurl", "surl", "rurl", "burl",
    "orch",    "cond", "lyrt", "olyr", "rnam", "\xA9" "ope", "\xA9" "url", "\xA9" "enc", "mood", "ISRC", "cat#",
    "\xA9" "grp", "\xA9" "lyr", "puid", "zcf1", "zcf2", "zcf3", "zcf4", "zcf5",
    // The initial key is written as a text item too; without it here, it would read back as raw bytes.
    "tkey"};
const char *const kInteger16[] = {"gnre", "obsc", "rtyp", "qual", "tmpo", "rati"};
const char *const kTrack[] = {"trkn", "disk"};

const struct
{
  const char *Atom;
  const char *Description;
} kDescriptions[] = {
    {"moov", "Movie resource atom"},  {"mvhd", "Movie header atom"},      {"trak", "Track atom"},
    {"tkhd", "Track header atom"},    {"mdia", "Media atom"},             {"mdhd", "Media header atom"},
    {"hdlr", "Handler reference atom"}, {"minf", "Media information atom"}, {"smhd", "Sound media info header atom"},
    {"dinf", "Data information atom"}, {"dref", "Data refrence atom"},    {"stbl", "Sample table atom"},
    {"stsd", "Sample description atom"}, {"stts", "Time-to-sample atom"}, {"stsz", "Sample size atom"},
    {"stsc", "Sample-to-chunk atom"}, {"stco", "Chunk offset atom"},      {"udta", "User defined data atom"},
    {"meta", "Meta data atom"},
};

} // namespace

bool TM4AHelper::IsContainerAtom(const QByteArray &name) { return InAtomTable(kContainers, name); }
bool TM4AHelper::IsKnownAtom(const QByteArray &name) { return InAtomTable(kKnown, name); }
bool TM4AHelper::IsTextAtom(const QByteArray &name) { return InAtomTable(kText, name); }
bool TM4AHelper::IsInteger16Atom(const QByteArray &name) { return InAtomTable(kInteger16, name); }
bool TM4AHelper::IsTrackAtom(const QByteArray &name) { return InAtomTable(kTrack, name); }
bool TM4AHelper::IsBooleanAtom(const QByteArray &name) { return name == "cpil"; }
bool TM4AHelper::IsPictureAtom(const QByteArray &name) { return name == "covr"; }

int TM4AHelper::GetFlagsForTextAtom(const QByteArray &name)
{
  // A name starting with \xA9, or aART in any letter case, gives 1; a text name such as tmed gives
  // 0.
  return name.startsWith('\xA9') || name.compare("aART", Qt::CaseInsensitive) == 0 ? 1 : 0;
}

int TM4AHelper::GetFlagsForInt16Atom(const QByteArray &name) { return name == "tmpo" ? 21 : 0; }

QString TM4AHelper::GetAtomName(const QByteArray &name)
{
  for (const auto &d : kDescriptions)
    if (name == d.Atom)
      return QString::fromLatin1(d.Description);
  return QStringLiteral("<Unknown>");
}

void TM4AHelper::WriteString(QIODevice &AStream, const QByteArray &AString)
{
  // A short write counts as a failure just like an error result of -1, so a partly written field
  // is reported.
  if (AStream.write(AString) != AString.size())
    throw Exception(QStringLiteral("Could not write an MP4 atom: %1").arg(AStream.errorString()));
}

void TM4AHelper::WriteBigEndian(QIODevice &AStream, quint32 ASize)
{
  char b[4];
  // An ASize of 24 goes out as the bytes 00 00 00 18 whatever the host's byte order.
  qToBigEndian(ASize, b);
  WriteString(AStream, QByteArray(b, 4));
}

void TM4AHelper::WriteBigEndian16Bit(QIODevice &AStream, quint16 ASize)
{
  char b[2];
  qToBigEndian(ASize, b);
  WriteString(AStream, QByteArray(b, 2));
}

void TM4AHelper::WriteByte(QIODevice &AStream, quint8 AValue) { WriteString(AStream, QByteArray(1, char(AValue))); }

void TM4AHelper::WriteAtomHeader(QIODevice &AStream, const QByteArray &AName, quint32 ASize)
{
  // The size is written as given; the 8 bytes of this header are not added, so the caller must
  // count them in.
  WriteBigEndian(AStream, ASize);
  // Cutting or padding the name to four bytes keeps the header at 8 bytes: "abc" gets one trailing
  // space.
  WriteString(AStream, AName.left(4).leftJustified(4, ' '));
}

QByteArray TM4AHelper::AtomKey(const QString &display) { return display.toLatin1(); }

} // namespace tavrin
