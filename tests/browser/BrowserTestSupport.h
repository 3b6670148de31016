#pragma once

// What the picture browsers' tests share: a recorder of the field changes handed to the tag commands, a listener
// for the conditions a browser hands to the track lists with one selection event and the times it had them
// cleared; one-colour pictures in memory and in files, and ImageMagick's identify for the size of a file.

#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/events/TrackListRequest.h"

#include "browser/explorer/ExplorerNodeCommands.h"
#include "common/TestSupport.h"
#include "tags/ToolFileList.h"
#include "viewkit/tagging/TrackValueCommandsTesting.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace tavrin::test {

// The field changes a browser hands to the tag commands (Install: in place of their run, until Remove).
class TFieldChangeRecorder
{
public:
  void Install()
  {
    SetFieldOfTracksHook([this](TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles) {
      return ChangeField(AType, AValue, AFiles);
    });
  }
  static void Remove() { SetFieldOfTracksHook({}); }
  bool ChangeField(TTagChangeType AType, const QVariant &AValue, const TToolFileList &AFiles)
  {
    QList<qint64> ids;
    for (int i = 0; i < AFiles.Count(); ++i)
      ids << AFiles.GetDatabaseID(i);
    Changes.push_back({AType, AValue, ids});
    return true;
  }
  struct TChange
  {
    TTagChangeType Type;
    QVariant Value;
    QList<qint64> IDs;
  };
  std::vector<TChange> Changes;
};

class TBrowserCastRecorder : public ITavrinEventListener
{
public:
  explicit TBrowserCastRecorder(TTavrinEvent ASelection) : FSelection(ASelection)
  {
    BrowserEventManager().RegisterListener(this);
  }
  ~TBrowserCastRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("BrowserCastRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    if (AEventType == FSelection) {
      Selected << TTrackListRequest::ConditionOf(AValue);
      Values << AValue;
    } else if (AEventType == dvgClearFileList) {
      ++Clears;
    }
  }
  QList<TSQLCondition> Selected;
  // The values as cast.
  QVariantList Values;
  int Clears = 0;

private:
  TTavrinEvent FSelection;
};

inline QByteArray ColourJpeg(QColor AColour, int ASize = 60)
{
  QImage image(ASize, ASize, QImage::Format_RGB32);
  image.fill(AColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

inline QString WritePicture(const QString &AFolder, const QString &AName, int AWidth, int AHeight, const char *AFormat,
                            QColor AColour = Qt::darkGreen)
{
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  image.fill(AColour);
  const QString file = AFolder + QLatin1Char('/') + AName;
  EXPECT_TRUE(image.save(file, AFormat));
  return file;
}

// identify's "<width>x<height>" of a picture file (the independent look at what the test wrote).
inline QString Identified(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), AFile}, &out);
  return QString::fromLatin1(out).trimmed();
}

// A bitmap file's header that claims AWidth x AHeight pixels over 16 bytes of pixels.
inline QByteArray ClaimingBitmapHeader(qint32 AWidth, qint32 AHeight)
{
  QByteArray header(54, '\0');
  header[0] = 'B';
  header[1] = 'M';
  const auto put32 = [&header](int AAt, qint32 AValue) {
    for (int i = 0; i < 4; ++i)
      header[AAt + i] = char((AValue >> (8 * i)) & 0xFF);
  };
  put32(2, 54 + 16);
  put32(10, 54);
  put32(14, 40);
  put32(18, AWidth);
  put32(22, AHeight);
  header[26] = 1;
  header[28] = 24;
  return header + QByteArray(16, '\x7f');
}

} // namespace tavrin::test
