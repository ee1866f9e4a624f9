#pragma once
// Writes what the game shows as a JSON file, a few times a second, for end-to-end tests and
// tools that drive the real window: the scene, the balances, the open dialogs, where each
// button that can be pressed now is in window pixels, a test advertisement's close button, and
// in a battle its level, mode, standing and both sides, and the tutorial's step and bubbles.

#include <filesystem>

#include "Engine/Component.h"

namespace Tolvar {

class StateFile : public Engine::Component {
public:
    explicit StateFile(std::filesystem::path file) : _file(std::move(file)) {}

protected:
    void LateUpdate(double deltaTime) override;

private:
    void Write();

    std::filesystem::path _file;
    double _sinceWrite = 1e9;
};

// The writer on an object of its own, kept across scene loads.
void AddStateFile(Engine::World& world, const std::filesystem::path& file);

}  // namespace Tolvar
