#pragma once
// PNGs of the drawn battle, written headless into a folder as battle-0000.png, battle-0001.png...

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Video/Video.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/View/BattleViewPainter.h"

namespace TolvarBattle {

class BattleScreenshots {
public:
    BattleScreenshots(std::filesystem::path folder, double every);

    // Makes the folder and starts the video; false, said on stderr, when either fails.
    bool Open(Engine::Resources& resources, Tolvar::LevelView& view);
    // Takes one when the next is due (the first at 0, then one every `every` seconds); false,
    // said on stderr, when the picture cannot be written.
    bool TakeIfDue(double battleTime);
    bool Take(double battleTime);
    int Count() const { return _count; }

private:
    std::filesystem::path _folder;
    double _every;
    double _next = 0.0;
    int _count = 0;
    std::unique_ptr<Engine::IVideo> _video;
    std::unique_ptr<Tolvar::BattleViewPainter> _painter;
};

}  // namespace TolvarBattle
