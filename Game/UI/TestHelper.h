#pragma once
// A developer's second control panel on the battle screen: it commands the right side of the
// battle by hand (unit purchases and army orders) as the player commands the left, so both
// armies can be driven without the automatic commander. Only a template places it.

#include <vector>

#include "Engine/Object.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/HandlerHost.h"
#include "Game/Data/BattleEnums.h"
#include "Runtime/Core/Observer.h"

namespace Tolvar {

class ButtonBuySoldier;
class IBuySoldierManager;
class IFactionManager;
class LevelView;

class TestHelper : public Engine::Component, public Engine::HandlerHost {
public:
    // Set in the template.
    std::vector<Engine::ComponentHandle<ButtonBuySoldier>> btnBuySoldiers;
    Engine::ComponentHandle<LevelView> levelView;
    // Retreat, defence, attack.
    std::vector<Engine::ComponentHandle<Engine::Button>> btnSelectGameMode;
    bool enableButtonGroup = false;
    Engine::ObjectHandle buttonGroup;

    TestHelper();

    void Buy(SoldierType type);
    void CancelBuy(SoldierType type);
    void OnAttackClicked();
    void OnDefenseClicked();
    void OnRetreatClicked();
    ButtonBuySoldier* GetButtonBuy(SoldierType type) const;
    void InitBuySoldier();
    void UpdateGameMode();
    void UpdateBuyCountChanged(SoldierType type);

protected:
    void Awake() override;
    void Update(double deltaTime) override;
    void OnDestroy() override;

private:
    IFactionManager* Right() const;
    IBuySoldierManager* RightBuyer() const;
    void Bind();

    Ovra::ObserverHandle _handle;
};

}  // namespace Tolvar
