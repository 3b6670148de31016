#pragma once

// Linux paths, compared byte for byte: no case folding, no Unicode normalisation, no trimming. "Music",
// "music", "Music2", "Music " and the NFC and NFD spellings of "Musíc" are five different folders. Folder B is
// folder A or inside it when B equals A or begins with A + "/". Every comparison of paths in the program goes
// through this one module.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::paths {

// A folder as track rows keep it (tblDetail.path): no trailing "/", the root as "/". Empty stays empty.
QString WithoutTrailingSlash(const QString &folder);
// A folder as volume paths keep it (tblVolumePaths.Path): one trailing "/".
QString WithTrailingSlash(const QString &folder);

// Whether `path` is `folder` or lies inside it. A trailing "/" on either side does not count; the root "/"
// holds every absolute path; an empty folder holds nothing.
bool IsSameOrInside(const QString &path, const QString &folder);
// The same without the folder itself.
bool IsStrictlyInside(const QString &path, const QString &folder);
// Whether the two name the same folder (trailing "/" aside).
bool SameFolder(const QString &a, const QString &b);

// The folder of a full file name as a track row keeps it ("/" for a file in the root), and its name part.
QString FolderOf(const QString &fileName);
QString NameOf(const QString &fileName);
// Folder and name joined by one "/".
QString Join(const QString &folder, const QString &name);
// The longest start of `name` whose UTF-8 form takes at most `maxBytes` bytes, cut between code points: a name
// component that fits the file system's 255 bytes.
QString CutToBytes(const QString &name, qsizetype maxBytes);

// When `path` is `oldFolder` or lies inside it: the same path with that leading folder replaced by
// `newFolder`, the rest (a trailing "/" too) unchanged. Otherwise nullopt: only a leading folder is replaced.
std::optional<QString> Rebase(const QString &path, const QString &oldFolder, const QString &newFolder);

// The one form of an absolute file name that look-ups and stored rows use: no "." or empty parts and no
// trailing "/", each ".." taking away the part before it (at the root it stays there, as the kernel has it).
// A relative name comes back as it is.
QString Canonical(const QString &fileName);

// Whether the name is a regular file (or a link to one), asked by stat, which never blocks: a FIFO, socket or
// device blocks or never ends when it is opened and read, so only regular files become entries or are played.
bool IsRegularFile(const QString &fileName);
bool IsRegularFile(const QByteArray &nativeName);

// The mount points of a mountinfo text (proc(5): the fifth field, with its octal escapes decoded).
QStringList MountPoints(const QByteArray &mountinfo);
// The longest of the mount points that holds the path ("/" when none does).
QString MountPointOf(const QString &path, const QStringList &mountPoints);
// The same over /proc/self/mountinfo as it is now.
QString MountPointOf(const QString &path);

} // namespace tavrin::paths
