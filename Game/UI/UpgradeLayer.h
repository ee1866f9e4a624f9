#pragma once
// The content of one tab of the upgrade screen (the skills, the skins). The screen shows exactly
// the layer of the selected tab and hands every layer the canvas its dialogs open over.

#include "Engine/Object.h"

namespace Tolvar {

// UpgradeScene::TabType.
enum class UpgradeTabType { Skill = 0, Skin = 1 };

class UpgradeLayer : public Engine::Component {
public:
    virtual Engine::Object* Canvas() const { return _canvas.Get(); }
    virtual void SetCanvas(Engine::Object* canvas) { _canvas = canvas ? canvas->Handle() : Engine::ObjectHandle{}; }
    // Shows or hides the layer's own object.
    virtual void SetActive(bool active) { GetObject().SetActive(active); }
    // The tab the layer belongs to; each kind of layer starts with its own.
    virtual UpgradeTabType Type() const { return _type; }
    virtual void SetType(UpgradeTabType type) { _type = type; }

protected:
    explicit UpgradeLayer(UpgradeTabType type) : _type(type) {}

    Engine::ObjectHandle _canvas;
    UpgradeTabType _type;
};

}  // namespace Tolvar
