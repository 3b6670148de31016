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

} // namespace tavrin
