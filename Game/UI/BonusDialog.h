#pragma once
// The consolation after a lost level: it grants the end-of-level gold as it opens, then offers
// to play again.

#include <functional>
#include <memory>
#include <string>

#include "Game/UI/Dialog.h"

namespace Tolvar {

class IStoreManager;

class BonusDialog : public Dialog {
public:
    enum class Result { Close = 0, PlayAgain = 1 };

    std::function<void(Result)> DidHideCallback;

    static BonusDialog* Show(Engine::Object& canvas);

    BonusDialog();

    void Hide(Result result);
    void OnPlayAgainButtonPressed();
    void OnCloseButtonPressed();

protected:
    std::string ScreenName() const override { return "bonus_dialog"; }
    void ResolveServices() override;
    void OnOpened() override;

private:
    std::shared_ptr<IStoreManager> _storeManager;
};

}  // namespace Tolvar
