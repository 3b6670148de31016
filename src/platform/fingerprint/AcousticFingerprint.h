#pragma once

// Acoustic fingerprints of audio files and their ids at the AcoustID service. The fingerprint comes from
// chromaprint's fpcalc, run with an argument list and a time limit; the lookup is one HTTPS request. Both
// block the calling thread: call them from a worker, never from the main thread.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavrin::fingerprint {

struct TFingerprint
{
  QByteArray Fingerprint;  // fpcalc's compressed, base64 form
  int Duration = 0;        // whole seconds

  bool operator==(const TFingerprint &) const = default;
};

// The fingerprint of a file; nothing, with the reason in AWhy, when fpcalc is missing, fails or overruns.
std::optional<TFingerprint> Calculate(const QString &AFilename, QString &AWhy, int ATimeoutMs = 120000);

// Reads fpcalc's plain output ("DURATION=..." and "FINGERPRINT=..." lines).
std::optional<TFingerprint> ParseFpcalcOutput(const QByteArray &AOutput);

// The lookup service: the public one, or the address in TAVRIN_ACOUSTID_URL (HTTPS, or plain HTTP to the
// loopback interface only, for a local stand-in).
QUrl LookupAddress();

// The id (36 characters) of the best match; empty, with the reason in AWhy, without a key, without an
// answer, or without a match.
QString Lookup(const TFingerprint &AFingerprint, const QString &AKey, QString &AWhy, int ATimeoutMs = 30000);

// The id of the best-scored result of a lookup answer; empty for an error, no result or an id of another form.
QString BestResultId(const QByteArray &AAnswer);

} // namespace tavrin::fingerprint
