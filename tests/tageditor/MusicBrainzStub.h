#pragma once

// Hand-written answers of the AcoustID and MusicBrainz services, each from a loopback stub server of the test's
// own. PUID n (PUIDn) is recording n. Recordings 1..3 are the three tracks of "Kind of Blue" (release A, one
// disc); recording 1 is also on "Blue Train" (release B, listed first); recording 4 is on release D, whose answer
// is no JSON; recording 5 is the first track of the two-disc release C. PUIDee answers with an error; every
// fingerprint is PUID 2.
#include "common/LoopbackHttpServer.h"
#include "viewkit/grid/lookup/MusicBrainzLookup.h"

#include <QByteArray>
#include <QString>

namespace tavrin::test {

inline QString MBStubPUID(const char *AN) { return QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(QLatin1String(AN)); }
inline QByteArray MBStubRecording(char AN) { return QByteArray("10000000-0000-4000-8000-00000000000") + AN; }
inline QByteArray MBStubRelease(char AKind) { return QByteArray(1, AKind) + "0000000-0000-4000-8000-000000000001"; }

inline QByteArray MBStubTrack(int APos, const char *ATitle, char ARecording, int AMs)
{
  return "{\"position\":" + QByteArray::number(APos) + ",\"title\":\"" + ATitle + "\",\"length\":" +
         QByteArray::number(AMs) + ",\"recording\":{\"id\":\"" + MBStubRecording(ARecording) + "\"}}";
}

inline QByteArray MBStubReleaseAnswer(char AKind)
{
  const QByteArray head = "{\"id\":\"" + MBStubRelease(AKind) +
                          "\",\"date\":\"1959-08-17\",\"artist-credit\":[{\"name\":\"Miles Davis\",\"joinphrase\":\"\","
                          "\"artist\":{\"name\":\"Miles Davis\",\"sort-name\":\"Davis, Miles\"}}],"
                          "\"label-info\":[{\"catalog-number\":\"CL 1355\",\"label\":{\"name\":\"Columbia\"}}],"
                          "\"release-group\":{\"primary-type\":\"Album\"},";
  switch (AKind) {
  case 'a':
    return head + "\"title\":\"Kind of Blue\",\"media\":[{\"position\":1,\"format\":\"CD\",\"tracks\":[" +
           MBStubTrack(1, "So What", '1', 562000) + "," + MBStubTrack(2, "Freddie Freeloader", '2', 589000) + "," +
           MBStubTrack(3, "Blue in Green", '3', 337000) + "]}]}";
  case 'b':
    return head + "\"title\":\"Blue Train\",\"media\":[{\"position\":1,\"tracks\":[" +
           MBStubTrack(1, "So What (alternate)", '1', 500000) + "]}]}";
  case 'c':
    return head + "\"title\":\"Two Discs\",\"media\":[{\"position\":1,\"tracks\":[" +
           MBStubTrack(1, "First 1", '5', 1000) + "," + MBStubTrack(2, "First 2", '6', 1000) +
           "]},{\"position\":2,\"tracks\":[" + MBStubTrack(1, "Second 1", '7', 1000) + "," +
           MBStubTrack(2, "Second 2", '8', 1000) + "," + MBStubTrack(3, "Second 3", '9', 1000) + "]}]}";
  default:
    return "{\"id\": \"" + MBStubRelease(AKind) + "\", \"media\": [";
  }
}

inline QByteArray MBStubAcoustIDAnswer(const QByteArray &ARequest)
{
  const qsizetype at = ARequest.indexOf("trackid=");
  // A fingerprint is PUID 2.
  if (at < 0)
    return "{\"status\":\"ok\",\"results\":[{\"id\":\"" + MBStubPUID("02").toLatin1() + "\",\"score\":1}]}";
  const QByteArray n = ARequest.mid(at + 8 + 34, 2);
  if (n == "ee")
    return R"({"status":"error","error":{"code":4,"message":"invalid API key"}})";
  const auto release = [](char AKind, const char *ATitle) {
    return "{\"id\":\"" + MBStubRelease(AKind) + "\",\"title\":\"" + ATitle + "\"}";
  };
  QByteArray releases;
  const char recording = n.isEmpty() ? '0' : n.back();
  switch (recording) {
  case '1': releases = release('b', "Blue Train") + "," + release('a', "Kind of Blue"); break;
  case '2': case '3': releases = release('a', "Kind of Blue"); break;
  case '4': releases = release('d', "Broken"); break;
  case '5': releases = release('c', "Two Discs"); break;
  default: break;
  }
  return "{\"status\":\"ok\",\"results\":[{\"id\":\"x\",\"recordings\":[{\"id\":\"" + MBStubRecording(recording) +
         "\",\"releases\":[" + releases + "]}]}]}";
}

inline QByteArray MBStubMusicBrainzAnswer(const QByteArray &ARequest)
{
  const qsizetype at = ARequest.indexOf("/release/");
  return at < 0 ? QByteArray("{}") : MBStubReleaseAnswer(ARequest.at(at + 9));
}

// The two services; the MusicBrainz one held (never answering until released) when AHeld.
struct TMusicBrainzStubs
{
  explicit TMusicBrainzStubs(bool AHeld = false)
      : AcoustID("", "200 OK", "application/json"), MusicBrainz("", "200 OK", "application/json", AHeld)
  {
    AcoustID.SetResponder(MBStubAcoustIDAnswer);
    MusicBrainz.SetResponder(MBStubMusicBrainzAnswer);
  }
  ~TMusicBrainzStubs() { MusicBrainz.Release(); }
  QByteArray AcoustIDAddress() const { return "http://127.0.0.1:" + QByteArray::number(AcoustID.Port()) + "/v2/lookup"; }
  QString MusicBrainzAddress() const
  {
    return QStringLiteral("http://127.0.0.1:%1/ws/2/").arg(MusicBrainz.Port());
  }
  musicbrainz::TServiceAddresses Addresses(int ATimeoutMs = 10000) const
  {
    return {QUrl(QString::fromLatin1(AcoustIDAddress())), QUrl(MusicBrainzAddress()), QStringLiteral("test-key"),
            ATimeoutMs};
  }
  LoopbackHttpServer AcoustID, MusicBrainz;
};

} // namespace tavrin::test
