#pragma once
// The game's sound clips: the resource path and volume of every sound id that has a clip of
// its own. The four variant ids (Hit, GiantAttack, SoldierDie, GameMusic) have none: the audio
// service plays one of their numbered variants instead. The numbers in the paths are the
// clips' own file names and do not follow the ids.

#include <array>
#include <cstddef>

#include "Game/Services/Audio.h"

namespace Tolvar {

struct SoundRow {
    Audio id;
    const char* path;
    float volume;
};

class SoundTable {
public:
    static constexpr std::size_t RowCount = 30;

    // The rows in the order they are entered.
    static const std::array<SoundRow, RowCount>& Rows();
    // The table handed to the game audio service.
    static CustomAudioTable Create();
};

}  // namespace Tolvar
