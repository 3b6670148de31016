#pragma once

namespace tavrin {

// The kind of audio file, decided from the extension alone. Ordinals are stored; never reorder.
enum TQWJAudioFileFileTypes {
  aftUnknown, aftMPEG, aftOGG, aftFLAC, aftMPEGPlus, aftWMA, aftMonkey, aftAAC, aftID3v2Cache, aftM4A, aftCDA,
  aftLyrics3Cache, aftCustomMedia, aftWAVE, aftWavePack
};

// The kind of a library item as stored with every track row (4 is reserved and unused).
enum TDatabaseItemTypes {
  ditMPEG, ditFLAC, ditM4A, ditCDAudio, ditReserved_1, ditMPEGPlus, ditOggVorbis, ditWMAASF, ditPlaylist,
  ditMonkeyAudio, ditCustomMedia, ditWAVE, ditWAVEPack
};

// Stored as ordinals in album rows and in every tag format's release-type and quality fields; never reorder.
enum TReleaseType {
  rtUndefined, rtMaxi, rtAlbum, rtAnthology, rtBootleg, rtSampler, rtSoundtrack, rtLivePerformance,
  rtCompilation, rtAudioBook, rtSoundEffects, rtVideo, rtDVD, rtDigital, rtEP
};

enum TTrackQuality { tqUndefined, tqPoor, tqFair, tqGood, tqVeryGood, tqExcellent };

} // namespace tavrin
