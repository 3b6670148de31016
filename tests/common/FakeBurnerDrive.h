/*
 * Answers the calls of disc::TBurnerDrive from plain fields that a test fills in beforehand.
 * Source() gives the code under test a TDriveSource whose drives point back at those fields. A
 * query copies its field out and passes through Answer() unrecorded, a command passes through
 * Answer() and leaves a line in Calls, and a burn or blank goes through Write(), which plays the
 * progress first. The shared state has no lock, so fields are set before a worker starts and
 * results read once it is done.
 */
#pragma once

// A stand-in for an optical drive: the disc and the capabilities a test gives it, the calls it was given (one line
// each, in order), failures on chosen calls, a script of progress numbers that each write plays, and the PCM that
// each audio track handed to it holds. Every drive opened from one TFakeDrives shares its state, so a test reads
// what a worker did after the worker has ended.

#include "platform/disc/BurnerDrive.h"
#include "platform/disc/IsoTree.h"
#include "services/discs/burn/DeviceSearcher.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace tavrin::test {

struct TFakeDrives
{
  QStringList Addresses{QStringLiteral("/dev/sr7")};
  QStringList Unopenable; // addresses that do not open
  disc::TDeviceInformation Information{QStringLiteral("TSST"), QStringLiteral("DVD Writer"), QStringLiteral("1.02")};
  int DiscType = disc::DISC_TYPE_CDRW;
  bool Blank = true;
  bool Appendable = false;
  std::int64_t Free = 737280000;
  std::int64_t Used = 0;
  disc::TTrackInformation Track{true, true, 0};
  disc::TSupportedWriteModes Modes{true, true, true, false};
  disc::TSupportedReadModes ReadModes{true, true, false, false, false, false};
  QList<disc::TTocEntry> Toc;
  bool BufferUnderrunProtection = true;
  bool TestWrite = true;
  // The speed the drive reports after being set to a speed (none: the query fails); both default to the setting.
  std::function<std::optional<std::uint32_t>(std::uint32_t ASetting)> WriteSpeedAfter;
  std::function<std::optional<std::uint32_t>(std::uint32_t ASetting)> ReadSpeedAfter;
  bool SpeedQueryFails = false;
  // The key is the bare first word of the recorded line: "SetSpeeds" matches "SetSpeeds 8 16",
  // while a key with the arguments in it would not match. Queries that stay out of Calls can be
  // made to fail this way too.
  QMap<QString, disc::TBurnResult> Failures; // by call name
  // Each entry is the three arguments of one callback. Playing does not use the entries up: with
  // three entries, two TrackAtOnceFromFile calls give six callbacks.
  QList<std::tuple<int, std::int64_t, std::int64_t>> Script;
  std::function<void(const QString &ACall)> OnCall; // after the call is recorded, before it answers

  QStringList Calls;
  QList<QByteArray> HandedPcm;
  QStringList HandedFiles;

  // The functions capture this object by address, so it has to stay in place and outlive both the
  // source and the drives opened from it. Addresses and Unopenable are read at each call, so a
  // later change to them takes effect.
  TDriveSource Source()
  {
    TDriveSource source;
    source.Addresses = [this] { return Addresses; };
    source.Open = [this](const QString &AAddress, disc::TBurnResult &AResult) -> std::unique_ptr<disc::TBurnerDrive> {
      if (Unopenable.contains(AAddress)) {
        AResult = disc::TBurnResult::Failure(5, QStringLiteral("busy"));
        return nullptr;
      }
      return std::make_unique<TDrive>(*this, AAddress);
    };
    source.Identity = [](const QString &) { return TVolumeIdentity{QStringLiteral("MY DISC"), QStringLiteral("iso9660")}; };
    return source;
  }

private:
  class TDrive : public disc::TBurnerDrive
  {
  public:
    TDrive(TFakeDrives &AState, QString AAddress) : S(AState), FAddress(std::move(AAddress)) {}

    QString Address() const override { return FAddress; }
    void SetCallback(TCallback ACallback) override { FCallback = std::move(ACallback); }

    disc::TBurnResult GetDeviceInformation(disc::TDeviceInformation &A) override
    {
      A = S.Information;
      return Answer(QStringLiteral("GetDeviceInformation"), false);
    }
    disc::TBurnResult GetInsertedDiscType(int &A) override
    {
      A = S.DiscType;
      return Answer(QStringLiteral("GetInsertedDiscType"), false);
    }
    disc::TBurnResult GetSpeeds(disc::TDriveSpeeds &A) override
    {
      // This failure returns ahead of Answer(), so OnCall does not hear of the call.
      if (S.SpeedQueryFails)
        return disc::TBurnResult::Failure(3, QStringLiteral("no speeds"));
      A = FSpeeds;
      return Answer(QStringLiteral("GetSpeeds"), false);
    }
    disc::TBurnResult SetSpeeds(std::uint32_t ARead, std::uint32_t AWrite) override
    {
      // Without a model the drive takes the setting exactly; with one, the model's number becomes
      // the current speed, such as 1764 set and 1411 reported.
      const auto after = [](const auto &AModel, std::uint32_t ASetting) -> std::optional<std::uint32_t> {
        return AModel ? AModel(ASetting) : std::optional<std::uint32_t>(ASetting);
      };
      const auto read = after(S.ReadSpeedAfter, ARead);
      const auto write = after(S.WriteSpeedAfter, AWrite);
      // Both results are checked before either is stored, so a refusal of one speed leaves both
      // current speeds as they were. The refused call reaches neither Calls nor OnCall.
      if (!read || !write)
        return disc::TBurnResult::Failure(4, QStringLiteral("speed refused"));
      FSpeeds.CurrentRead = *read;
      FSpeeds.CurrentWrite = *write;
      // The searcher's probes are not recorded: only a job's setting, after TestUnitReady.
      return FProbed ? Answer(QStringLiteral("SetSpeeds %1 %2").arg(ARead).arg(AWrite))
                 : Answer(QStringLiteral("SetSpeeds"), false);
    }
    disc::TBurnResult ProbeSupportedWriteModes(disc::TSupportedWriteModes &A) override
    {
      A = S.Modes;
      return Answer(QStringLiteral("ProbeSupportedWriteModes"), false);
    }
    disc::TBurnResult ProbeSupportedReadModes(disc::TSupportedReadModes &A) override
    {
      A = S.ReadModes;
      return Answer(QStringLiteral("ProbeSupportedReadModes"), false);
    }
    disc::TBurnResult GetTOCInformation(QList<disc::TTocEntry> &A) override
    {
      A = S.Toc;
      return Answer(QStringLiteral("GetTOCInformation"), false);
    }
    disc::TBurnResult GetBUP(bool &A) override
    {
      A = S.BufferUnderrunProtection;
      return Answer(QStringLiteral("GetBUP"), false);
    }
    disc::TBurnResult GetTestWriteSupport(bool &A) override
    {
      A = S.TestWrite;
      return Answer(QStringLiteral("GetTestWriteSupport"), false);
    }
    disc::TBurnResult GetTrackInformation(disc::TTrackInformation &A) override
    {
      A = S.Track;
      return Answer(QStringLiteral("GetTrackInformation"), false);
    }
    disc::TBurnResult IsDiscBlank(bool &A) override
    {
      A = S.Blank;
      return Answer(QStringLiteral("IsDiscBlank"), false);
    }
    disc::TBurnResult IsDiscAppendable(bool &A) override
    {
      A = S.Appendable;
      return Answer(QStringLiteral("IsDiscAppendable"), false);
    }
    disc::TBurnResult GetDiscFreeSpace(std::int64_t &A) override
    {
      A = S.Free;
      return Answer(QStringLiteral("GetDiscFreeSpace"), false);
    }
    disc::TBurnResult GetDiscUsedSpace(std::int64_t &A) override
    {
      A = S.Used;
      return Answer(QStringLiteral("GetDiscUsedSpace"), false);
    }

    disc::TBurnResult TestUnitReady() override
    {
      // Nothing sets this back, so from here on the speed settings of this drive object are
      // recorded. Another drive opened from the same state starts unprobed.
      FProbed = true;
      return Answer(QStringLiteral("TestUnitReady"));
    }
    disc::TBurnResult SetBUP(bool AOn) override { return Answer(QStringLiteral("SetBUP %1").arg(int(AOn))); }
    disc::TBurnResult SendOPC() override { return Answer(QStringLiteral("SendOPC")); }
    disc::TBurnResult TrackAtOnceFromFile(const disc::TAudioTrack &ATrack, bool ATest) override
    {
      Hand(ATrack);
      return Write(QStringLiteral("TrackAtOnceFromFile %1 %2").arg(QFileInfo(ATrack.FileName).fileName()).arg(int(ATest)));
    }
    disc::TBurnResult SessionAtOnce(const QList<disc::TAudioTrack> &ATracks, bool ATest) override
    {
      for (const auto &track : ATracks)
        Hand(track);
      return Write(QStringLiteral("SessionAtOnce %1 %2").arg(ATracks.size()).arg(int(ATest)));
    }
    disc::TBurnResult DiscAtOncePQFromFile(const QList<disc::TAudioTrack> &ATracks, bool ATest) override
    {
      return Write(QStringLiteral("DiscAtOncePQFromFile %1 %2").arg(ATracks.size()).arg(int(ATest)));
    }
    disc::TBurnResult DiscAtOnceRawPWFromFile(const QList<disc::TAudioTrack> &ATracks, bool ATest) override
    {
      return Write(QStringLiteral("DiscAtOnceRawPWFromFile %1 %2").arg(ATracks.size()).arg(int(ATest)));
    }
    disc::TBurnResult SetCDTextItem(int ATrack, const QString &AArtist, const QString &ATitle) override
    {
      // The two texts go into one arg() call because a chained one would replace a "%3" standing
      // inside the artist.
      return Answer(QStringLiteral("SetCDTextItem %1 %2/%3").arg(ATrack).arg(AArtist, ATitle));
    }
    disc::TBurnResult CloseSession() override { return Answer(QStringLiteral("CloseSession")); }
    disc::TBurnResult TrackAtOnceFromTree(disc::TIsoTree &ATree, bool ATest, bool AMulti) override
    {
      // The image size is recorded only as 1 or 0, which keeps the expected line independent of
      // the exact number of bytes.
      return Write(QStringLiteral("TrackAtOnceFromTree %1 %2 %3").arg(ATree.ImageSize() > 0).arg(int(ATest)).arg(int(AMulti)));
    }
    // Bypasses Answer(), so it cannot be made to fail and does not run OnCall. Called from a
    // progress callback, it stands in Calls before the write it interrupts.
    void Cancel() override { S.Calls << QStringLiteral("Cancel"); }
    disc::TBurnResult Eject() override { return Answer(QStringLiteral("Eject")); }
    // Leaves the state's Blank field alone: IsDiscBlank keeps its answer unless the test changes
    // it, for instance in OnCall.
    disc::TBurnResult Blank(bool AFast) override
    {
      return Write(AFast ? QStringLiteral("Blank fast") : QStringLiteral("Blank full"));
    }

  private:
    // Failures is looked up after OnCall has run, so a hook can still decide the result of the
    // very call it is told about. A query has already copied its value out by then, and a hook's
    // change to that field shows at the next query.
    disc::TBurnResult Answer(const QString &ACall, bool ARecord = true)
    {
      if (ARecord)
        S.Calls << ACall;
      if (S.OnCall)
        S.OnCall(ACall);
      const QString name = ACall.section(u' ', 0, 0);
      return S.Failures.value(name, disc::TBurnResult::Success());
    }
    disc::TBurnResult Write(const QString &ACall)
    {
      // The whole script plays before the call is recorded and answered, so a write set to fail
      // still reports all its progress first.
      for (const auto &[number, first, second] : S.Script)
        if (FCallback)
          FCallback(number, first, second);
      return Answer(ACall);
    }
    // Reads the samples during the call, so they remain available if the file is deleted after the
    // burn.
    void Hand(const disc::TAudioTrack &ATrack)
    {
      S.HandedFiles << ATrack.FileName;
      const disc::TWavPcm pcm = disc::ProbeWavPcm(ATrack.FileName);
      QFile file(ATrack.FileName);
      if (pcm.CDAudio && file.open(QIODevice::ReadOnly) && file.seek(pcm.DataOffset))
        S.HandedPcm << file.read(pcm.DataSize);
      else
        S.HandedPcm << QByteArray();
    }

    TFakeDrives &S;
    QString FAddress;
    TCallback FCallback;
    // The speeds belong to the single drive object, unlike the shared state: a newly opened drive
    // reports these again whatever an earlier one was set to.
    disc::TDriveSpeeds FSpeeds{1760, 1760, 1760, 1760};
    bool FProbed = false;
  };
};

} // namespace tavrin::test
